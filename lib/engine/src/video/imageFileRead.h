#pragma once
// Helpers shared by the image loaders: exact reads, little-endian fields, a
// scratch block from the engine allocator and the one refusal line.
#include "ILogger.h"
#include "engineMemory.h"
#include "io/IReadFile.h"
#include "os/Printer.h"

#include <cstddef>
#include <cstdint>

namespace engine
{
namespace video
{
namespace imagefile
{

//! Bytes from the current position to the end of the file.
inline uint64_t remaining(io::IReadFile* file)
{
	const long size = file->getSize(), pos = file->getPos();
	return size > pos && pos >= 0 ? static_cast<uint64_t>(size - pos) : 0;
}

//! Reads exactly count bytes; false when fewer come.
inline bool readExact(io::IReadFile* file, void* buffer, size_t count)
{
	unsigned char* out = static_cast<unsigned char*>(buffer);
	while (count) {
		const unsigned chunk = count > (1u << 30) ? (1u << 30) : static_cast<unsigned>(count);
		const int got = file->read(out, chunk);
		if (got <= 0)
			return false;
		out += got;
		count -= static_cast<size_t>(got);
	}
	return true;
}

inline uint16_t le16(const uint8_t* p)
{
	return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t le32(const uint8_t* p)
{
	return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

//! The one line a loader logs when it gives up on a file.
inline void refuse(const char* why, io::IReadFile* file, ELOG_LEVEL level = ELL_WARNING)
{
	os::Printer::log(why, file->getFileName(), level);
}

//! A block from the engine allocator, freed with the holder.
struct Block
{
	explicit Block(size_t bytes) : Data(bytes ? static_cast<uint8_t*>(engineAlloc(bytes, EMH_DEFAULT)) : nullptr) {}
	~Block() { engineFree(Data); }
	Block(const Block&) = delete;
	Block& operator=(const Block&) = delete;

	uint8_t* Data;
};

} // namespace imagefile
} // namespace video
} // namespace engine
