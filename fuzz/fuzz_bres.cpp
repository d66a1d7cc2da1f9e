// Loads arbitrary bytes as a resource image, in place and through a reader,
// and follows every word of a loaded image as a link.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engineMemory.h"
#include "res/File.h"
#include "res/FileReader.h"
#include "res/Ptr.h"
#include "res/String.h"
#include "res/vector.h"

using namespace engine;

namespace
{

class BytesReader : public res::FileReader
{
public:
	BytesReader(const uint8_t* data, size_t size, long claimed) : Data(data), Size(size), Pos(0), Claimed(claimed) {}
	int read(void* buffer, int size) override
	{
		if (size <= 0)
			return 0;
		size_t n = size_t(size);
		if (n > Size - Pos)
			n = Size - Pos;
		std::memcpy(buffer, Data + Pos, n);
		Pos += n;
		return int(n);
	}
	bool seek(long position, bool relative) override
	{
		const long target = relative ? long(Pos) + position : position;
		if (target < 0 || size_t(target) > Size)
			return false;
		Pos = size_t(target);
		return true;
	}
	long getSize() override { return Claimed; }

private:
	const uint8_t* Data;
	size_t Size;
	size_t Pos;
	long Claimed;
};

struct Pair
{
	uint32_t a, b, c;
};

void follow(const res::File& file)
{
	if (!file.isLoaded())
		return;
	volatile uint32_t sink = 0;
	const uint32_t size = file.getImageSize();
	const uint32_t* root = file.root<uint32_t>();
	if (root)
		sink = sink + *root;
	for (uint32_t off = 0; off + 8 <= size; off += 4) {
		const res::vector<Pair>* v = file.at<res::vector<Pair>>(off);
		if (!v)
			continue;
		const res::String s{v->Count};
		if (const char* text = s.c_str(file))
			sink = sink + uint32_t(std::strlen(text));
		const res::Ptr<uint32_t> p{v->Offset};
		if (const uint32_t* target = p.get(file))
			sink = sink + *target;
		if (v->isValid(file) && v->Count)
			sink = sink + v->get(file, v->Count - 1)->c;
		if (const Pair* e = v->get(file, 1))
			sink = sink + e->a;
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	if (size > (1u << 20))
		return 0;

	// In place, twice (the second load must leave the image alone).
	std::vector<unsigned char> image(data, data + size);
	res::File inPlace(image.data(), uint32_t(size));
	follow(inPlace);
	inPlace.Init();
	follow(inPlace);

	// Through a reader, honest and claiming more than it has.
	for (long claimed : {long(size), long(size) + 16}) {
		BytesReader reader(data, size, claimed);
		res::File read;
		if (read.Init(&reader) == 0)
			follow(read);
		engineFree(read.getImage());
	}
	return 0;
}
