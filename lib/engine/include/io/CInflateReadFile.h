#ifndef ENGINE_IO_CINFLATEREADFILE_H_INCLUDED
#define ENGINE_IO_CINFLATEREADFILE_H_INCLUDED
// A deflated archive member read through a raw inflater while it is read, so
// memory stays at the inflater's window and two small buffers whatever size
// the member states. It holds a reference to the file of compressed bytes (a
// window onto the archive) and never reads outside it. Seeking forward
// inflates and discards; seeking back starts again from the member's start.
// The read that reaches the stated size also checks that the stream ends
// there and that the CRC-32 matches; a stream that is damaged, ends early or
// runs long makes that read (and every later one) answer 0, with one warning.

#include <cstdint>

#include "core/string.h"
#include "io/IReadFile.h"

struct z_stream_s;

namespace engine
{
namespace io
{

class CInflateReadFile : public IReadFile
{
public:
	//! packed: the compressed bytes from their start (grabbed); size and crc:
	//! the member's stated uncompressed size and CRC-32.
	CInflateReadFile(IReadFile* packed, long size, uint32_t crc, const char* name);
	~CInflateReadFile() override;

	//! False when the inflater could not be made; such a file reads nothing.
	bool isReady() const { return Stream != nullptr; }

	int read(void* buffer, unsigned int count) override;
	bool seek(long position, bool relative = false) override;
	long getSize() const override;
	long getPos() const override;
	const char* getFileName() const override;

private:
	bool restart();
	bool refill();
	bool inflateInto(unsigned char* out, unsigned int count);
	bool checkEnd();
	void fail(const char* what);

	IReadFile* Packed;
	z_stream_s* Stream;
	core::stringc RequestName;
	long Size;
	long Pos;
	uint32_t ExpectedCrc;
	uint32_t Crc;
	bool Failed;
	unsigned char In[16384];
};

//! A deflated member over packed, or null (with a warning) when no inflater
//! can be made.
IReadFile* createInflateReadFile(const char* name, IReadFile* packed, long size, uint32_t crc);

} // end namespace io
} // end namespace engine

#endif
