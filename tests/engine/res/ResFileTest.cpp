/*
 * Loads small resource images along two paths and checks relocation, refusal of bad input and
 * bounds-checked access. In place, File works on the caller's buffer and leaves the table and the
 * offsets where they are. Through a reader, it builds its own image without the table, so links
 * past the table shrink by the table's size, and the test frees that image with engineFree. Both
 * paths mark a loaded image in the top bit of byte 7. The last test runs an external writer and
 * reads its records back along both paths.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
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

typedef std::vector<unsigned char> Bytes;

// Stores v with the low byte first, whatever the host's byte order, and grows b when the four
// bytes do not fit.
void put32(Bytes& b, size_t at, uint32_t v)
{
	if (b.size() < at + 4)
		b.resize(at + 4);
	for (int i = 0; i < 4; ++i)
		b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Header with the table directly after it (T = 32) and the given entries.
Bytes image(const std::vector<uint32_t>& entries, size_t size)
{
	Bytes b(size, 0);
	std::memcpy(b.data(), "BRES", 4);
	put32(b, 8, 32);
	// The entry count goes to offset 16 and the table's offset to 20. Each entry is the file
	// offset of a slot, a word that itself holds an offset.
	put32(b, 16, uint32_t(entries.size()));
	put32(b, 20, 32);
	for (size_t i = 0; i < entries.size(); ++i)
		put32(b, 32 + 4 * i, entries[i]);
	return b;
}

// Reads from a byte vector; can claim a larger size than it delivers.
class MemoryReader : public res::FileReader
{
public:
	explicit MemoryReader(const Bytes& data) : Data(data), Pos(0), Size(long(data.size())) {}
	MemoryReader(const Bytes& data, long claimedSize) : Data(data), Pos(0), Size(claimedSize) {}
	int read(void* buffer, int size) override
	{
		// Cannot wrap, because seek() and read() keep Pos at or below Data.size(). At the end n is
		// 0, which is how a claimed size that is too large shows up as a short read.
		const size_t n = std::min(size_t(size), Data.size() - Pos);
		std::memcpy(buffer, Data.data() + Pos, n);
		Pos += n;
		return int(n);
	}
	bool seek(long position, bool relative) override
	{
		const long target = relative ? long(Pos) + position : position;
		// The end itself is a valid target. A refused seek leaves Pos where it was.
		if (target < 0 || size_t(target) > Data.size())
			return false;
		Pos = size_t(target);
		return true;
	}
	long getSize() override { return Size; }

private:
	// Held by reference, so the vector must outlive the reader.
	const Bytes& Data;
	size_t Pos;
	long Size;
};

// The worked example: T = 32, N = 3, so the table ends at E = 44. Slot A at
// file offset 48 holds 40 (before E), slot B at 52 holds 100 (after E).
Bytes workedExample()
{
	// Entry 20 names the header's own table offset field as a slot. It holds 32, which lies before
	// E.
	Bytes b = image({20, 48, 52}, 120);
	put32(b, 48, 40);
	put32(b, 52, 100);
	return b;
}

} // namespace

TEST(ResFile, WorkedExampleThroughReaderShiftsOffsetsPastTheTable)
{
	const Bytes data = workedExample();
	MemoryReader reader(data);
	res::File file;
	ASSERT_EQ(0, file.Init(&reader));
	ASSERT_TRUE(file.isLoaded());
	// The table of 3 words is cut out: 120 - 12 = 108.
	EXPECT_EQ(data.size() - 12, file.getImageSize());
	// The slots moved down with the rest of the image: 48 -> 36, 52 -> 40.
	EXPECT_EQ(40u, file.readU32(36)); // before E: unchanged
	EXPECT_EQ(88u, file.readU32(40)); // after E: 100 - 4 * 3
	EXPECT_EQ(0x80u, static_cast<const unsigned char*>(file.getImage())[7]);
	// The image made by Init(&reader) is released here by the test, not left to File.
	engineFree(file.getImage());
}

TEST(ResFile, WorkedExampleInPlaceKeepsOffsets)
{
	Bytes data = workedExample();
	res::File file(data.data(), uint32_t(data.size()));
	ASSERT_TRUE(file.isLoaded());
	EXPECT_EQ(40u, file.readU32(48));
	// The table stays in the buffer, so nothing after it moves and 100 needs no shift.
	EXPECT_EQ(100u, file.readU32(52));
	EXPECT_EQ(0x80u, data[7]);
}

TEST(ResFile, EmptyTableOnlySetsTheFlag)
{
	Bytes data = image({}, 40);
	data[39] = 0x5A;
	Bytes before = data;
	res::File file(data.data(), uint32_t(data.size()));
	ASSERT_TRUE(file.isLoaded());
	// Comparing the whole buffer proves that this bit is the only change.
	before[7] |= 0x80;
	EXPECT_EQ(before, data);
}

TEST(ResFile, SecondInitChangesNothing)
{
	const Bytes original = workedExample();
	MemoryReader reader(original);
	res::File file;
	ASSERT_EQ(0, file.Init(&reader));
	const unsigned char* img = static_cast<const unsigned char*>(file.getImage());
	const Bytes once(img, img + file.getImageSize());
	// The loaded bit has to stop a second relocation: another shift would turn the 88 at offset 40
	// into 76.
	EXPECT_EQ(res::INIT_OK, file.Init());
	EXPECT_EQ(once, Bytes(img, img + file.getImageSize()));
	engineFree(file.getImage());

	// The same in-memory image wrapped twice.
	Bytes data = workedExample();
	res::File first(data.data(), uint32_t(data.size()));
	const Bytes relocated = data;
	res::File second(data.data(), uint32_t(data.size()));
	EXPECT_TRUE(second.isLoaded());
	EXPECT_EQ(relocated, data);
}

TEST(ResFile, BadImagesAreRefusedBothWays)
{
	struct Case
	{
		const char* what;
		Bytes data;
		// The code Init() returns for the in-place path. The reader path answers 1 for every case.
		int inPlace;
	};
	std::vector<Case> cases;
	{
		Bytes b = workedExample();
		b[0] = 'X';
		cases.push_back({"bad magic", b, res::INIT_BAD_MAGIC});
	}
	{
		Bytes b = image({}, 32);
		// Cut down afterwards, because put32 would grow a 20-byte vector again when writing the
		// field at 20.
		b.resize(20);
		cases.push_back({"shorter than a header", b, res::INIT_BAD_IMAGE});
	}
	cases.push_back({"three bytes", Bytes{'B', 'R', 'E'}, res::INIT_BAD_IMAGE});
	{
		Bytes b = image({20}, 40);
		// 4 * 0x40000001 is 4 in 32 bits, so a wrapped size would pass for a table of one entry.
		put32(b, 16, 0x40000001u); // 4 * N wraps in 32 bits
		cases.push_back({"table larger than the image", b, res::INIT_BAD_IMAGE});
	}
	{
		Bytes b = workedExample();
		// Offset 36 is the second table entry. A slot at 118 would need bytes up to 122 of 120.
		put32(b, 36, 118); // slot straddles the end
		cases.push_back({"slot outside the image", b, res::INIT_BAD_IMAGE});
	}
	{
		Bytes b = workedExample();
		// Adding the slot's 4 bytes wraps to 2, so a check on a 32-bit sum would let it through.
		put32(b, 36, 0xFFFFFFFEu);
		cases.push_back({"slot at a huge offset", b, res::INIT_BAD_IMAGE});
	}
	{
		Bytes b = workedExample();
		put32(b, 52, 500);
		cases.push_back({"link past the end", b, res::INIT_BAD_IMAGE});
	}
	{
		Bytes b = workedExample();
		put32(b, 52, 0x80000000u);
		cases.push_back({"link with the sign bit", b, res::INIT_BAD_IMAGE});
	}
	{
		Bytes b = workedExample();
		// 116 + 12 = 128, past the 120 bytes.
		put32(b, 20, 116); // in-place table runs off the end
		cases.push_back({"table offset in image past the end", b, res::INIT_BAD_IMAGE});
	}

	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		Bytes copy = c.data;
		res::File inPlace(copy.data(), uint32_t(copy.size()));
		EXPECT_FALSE(inPlace.isLoaded());
		EXPECT_EQ(c.inPlace, inPlace.Init());
		// Holds only if all checks come before the first write to the buffer.
		EXPECT_EQ(c.data, copy) << "a refused image stays untouched";

		if (std::string(c.what) == "table offset in image past the end")
			continue; // the reader path does not use that field
		MemoryReader reader(c.data);
		res::File viaReader;
		EXPECT_EQ(1, viaReader.Init(&reader));
		EXPECT_FALSE(viaReader.isLoaded());
		EXPECT_EQ(nullptr, viaReader.getImage());
	}
}

TEST(ResFile, ShortReadIsAFailure)
{
	const Bytes data = workedExample();
	// The reader claims 121 or 184 bytes but delivers 120.
	for (long claimed : {long(data.size()) + 1, long(data.size()) + 64}) {
		MemoryReader reader(data, claimed);
		res::File file;
		EXPECT_EQ(1, file.Init(&reader)) << claimed;
		EXPECT_EQ(nullptr, file.getImage());
	}
	MemoryReader none(data, -5);
	res::File file;
	EXPECT_EQ(1, file.Init(&none));
	EXPECT_EQ(1, file.Init(nullptr));
}

TEST(ResFile, AccessorsStayInsideTheImage)
{
	Bytes data = image({20}, 80);
	// Four bytes, so the terminator is copied too. The "xyzw" below fills the image's last four
	// bytes and leaves no room for one.
	std::memcpy(&data[40], "abc", 4);
	std::memcpy(&data[76], "xyzw", 4); // unterminated
	res::File file(data.data(), uint32_t(data.size()));
	ASSERT_TRUE(file.isLoaded());

	EXPECT_STREQ("abc", file.text(40));
	EXPECT_EQ(nullptr, file.text(76));
	EXPECT_EQ(nullptr, file.text(80));
	// Fits exactly: 76 + 4 = 80.
	EXPECT_NE(nullptr, file.at<uint32_t>(76));
	EXPECT_EQ(nullptr, file.at<uint32_t>(61)); // misaligned
	EXPECT_EQ(nullptr, file.at<uint32_t>(80));
	// Aligned, but adding 4 wraps to 0, so the bounds check must not rely on that sum.
	EXPECT_EQ(nullptr, file.at<uint32_t>(0xFFFFFFFCu));

	res::String s{40};
	EXPECT_TRUE(s.equals(file, "abc"));
	EXPECT_FALSE(s.equals(file, "abd"));
	EXPECT_FALSE(res::String{76}.equals(file, "xyzw"));
	// Offset 0 stands for null, not for the start of the image.
	EXPECT_EQ(nullptr, res::String{0}.c_str(file));

	struct Twelve
	{
		uint32_t a, b, c;
	};
	res::vector<Twelve> v{3, 44};
	ASSERT_NE(nullptr, v.get(file, 0));
	EXPECT_EQ(24, reinterpret_cast<const char*>(v.get(file, 2)) - reinterpret_cast<const char*>(v.get(file, 0)));
	// Ends exactly at the image's end: 44 + 3 * 12 = 80. Four elements would end at 92.
	EXPECT_TRUE(v.isValid(file));
	EXPECT_EQ(nullptr, v.get(file, 3)); // 44 + 36 + 12 > 80
	EXPECT_FALSE((res::vector<Twelve>{4, 44}.isValid(file)));
	// 0x40000000 * 12 is 0 in 32 bits, so a wrapped length would look like an empty vector.
	EXPECT_FALSE((res::vector<Twelve>{0x40000000u, 44}.isValid(file)));
	EXPECT_EQ(nullptr, (res::vector<Twelve>{3, 44}.get(file, 0xFFFFFFFFu)));
}

// --- Round trip through the tools writer ----------------------------------

namespace
{

// These records are laid over the image bytes, so member order and sizes must match what the
// writer puts out for records.txt.
struct NodeRec
{
	res::String Name;
	res::Ptr<NodeRec> Parent;
	uint32_t Id;
};

struct MaterialRec
{
	res::String Name;
	res::vector<float> Weights;
	uint16_t A, B;
	char Inline[24];
};

struct SceneRec
{
	uint32_t Tag;
	res::String Name;
	res::vector<NodeRec> Nodes;
	res::Ptr<MaterialRec> Material;
	res::Ptr<NodeRec> Nothing;
	float X, Y;
};

// Runs the writer on the text fixture and returns the image it wrote. A failed run or an
// unreadable output file gives an empty vector, which the caller's size check reports.
Bytes writeFixture()
{
	const char* tools = std::getenv("VYRE_TOOLS_DIR");
	const std::string toolDir = tools ? tools : std::string(VYRE_TEST_BUILD_DIR) + "/../tools";
	const std::string out = std::string(VYRE_TEST_BUILD_DIR) + "/res_records.bres";
	const std::string cmd =
	    "\"" + toolDir + "/bres_writer\" \"" + VYRE_SOURCE_DIR + "/tests/engine/res/data/records.txt\" \"" + out + "\"";
	if (std::system(cmd.c_str()) != 0)
		return Bytes();
	std::ifstream in(out, std::ios::binary);
	return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A failed ASSERT leaves only this function; the calling test goes on.
void checkRecords(const res::File& file)
{
	const SceneRec* scene = file.root<SceneRec>();
	ASSERT_NE(nullptr, scene);
	EXPECT_EQ(0x53434E45u, scene->Tag);
	EXPECT_STREQ("scene-root", scene->Name.c_str(file));
	EXPECT_FLOAT_EQ(1.5f, scene->X);
	EXPECT_FLOAT_EQ(-2.25f, scene->Y);
	EXPECT_TRUE(scene->Nothing.isNull());
	EXPECT_EQ(nullptr, scene->Nothing.get(file));

	ASSERT_EQ(3u, scene->Nodes.size());
	ASSERT_TRUE(scene->Nodes.isValid(file));
	const char* names[] = {"alpha", "beta", "gamma"};
	for (uint32_t i = 0; i < 3; ++i) {
		const NodeRec* node = scene->Nodes.get(file, i);
		ASSERT_NE(nullptr, node);
		EXPECT_TRUE(node->Name.equals(file, names[i]));
		EXPECT_EQ(i + 1, node->Id);
		// Links resolve to addresses inside the image, so a parent can be compared by pointer with
		// the node before it. The first node has none.
		const NodeRec* parent = node->Parent.get(file);
		if (i == 0)
			EXPECT_EQ(nullptr, parent);
		else
			EXPECT_EQ(scene->Nodes.get(file, i - 1), parent);
	}

	const MaterialRec* material = scene->Material.get(file);
	ASSERT_NE(nullptr, material);
	EXPECT_STREQ("metal", material->Name.c_str(file));
	EXPECT_EQ(7, material->A);
	EXPECT_EQ(9, material->B);
	EXPECT_STREQ("inline # not a comment", material->Inline);
	ASSERT_EQ(2u, material->Weights.size());
	ASSERT_TRUE(material->Weights.isValid(file));
	EXPECT_FLOAT_EQ(0.5f, *material->Weights.get(file, 0));
	EXPECT_FLOAT_EQ(0.25f, *material->Weights.get(file, 1));
}

} // namespace

TEST(ResFile, WriterImageLoadsInPlaceAndThroughReader)
{
	const Bytes data = writeFixture();
	ASSERT_GT(data.size(), 32u) << "bres_writer did not run";

	// Loading in place changes the buffer, so it gets a copy and the reader below still sees the
	// file as written.
	Bytes inPlace = data;
	res::File direct(inPlace.data(), uint32_t(inPlace.size()));
	ASSERT_TRUE(direct.isLoaded());
	{
		SCOPED_TRACE("in place");
		checkRecords(direct);
	}

	MemoryReader reader(data);
	res::File read;
	ASSERT_EQ(0, read.Init(&reader));
	{
		SCOPED_TRACE("through reader");
		checkRecords(read);
	}
	engineFree(read.getImage());
}
