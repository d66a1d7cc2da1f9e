/*
 * Presents a deflated ZIP member as a plain readable file, inflating on demand from a packed
 * source. The zlib stream, input buffer, position and running CRC advance together, so data comes
 * out strictly forwards. A backward seek restarts from the first byte, and a forward one inflates
 * and discards. A read that reaches the stated size also checks the stream's end and its CRC. A
 * failure is final: later reads give 0 and seeks give false.
 */
#include "io/CInflateReadFile.h"

#include <cstring>
#include <new>

#include <zlib.h>

#include "os/Printer.h"

namespace engine
{
namespace io
{

CInflateReadFile::CInflateReadFile(IReadFile* packed, long size, uint32_t crc, const char* name)
    : Packed(packed),
      Stream(nullptr),
      RequestName(name),
      Size(size < 0 ? 0 : size),
      Pos(0),
      ExpectedCrc(crc),
      Crc(0),
      Failed(false)
{
	if (Packed)
		Packed->grab();
	z_stream* stream = new (std::nothrow) z_stream;
	if (!stream)
		return;
	std::memset(stream, 0, sizeof(*stream));
	// Negative window bits tell zlib to expect raw deflate data without header or checksum, so the
	// CRC has to be kept here.
	if (inflateInit2(stream, -MAX_WBITS) != Z_OK) {
		delete stream;
		return;
	}
	// Set after inflateInit2 succeeds, so a null Stream marks an object that cannot be read and
	// the destructor ends just a stream that was started.
	Stream = stream;
	restart();
}

CInflateReadFile::~CInflateReadFile()
{
	if (Stream) {
		inflateEnd(Stream);
		delete Stream;
	}
	if (Packed)
		Packed->drop();
}

void CInflateReadFile::fail(const char* what)
{
	// Logs the first failure and keeps quiet about later ones.
	if (!Failed) {
		core::stringc text(what);
		text += ": ";
		text += RequestName;
		os::Printer::log(text.c_str(), ELL_WARNING);
	}
	Failed = true;
}

bool CInflateReadFile::restart()
{
	if (!Stream || !Packed || inflateReset(Stream) != Z_OK || !Packed->seek(0)) {
		fail("Cannot read ZIP member");
		return false;
	}
	Stream->next_in = In;
	// Discards packed bytes left from the old position, so the next inflate begins with a refill
	// from the start of the source.
	Stream->avail_in = 0;
	Pos = 0;
	Crc = 0;
	return true;
}

// The next compressed bytes; their end before the stream's is a failure.
bool CInflateReadFile::refill()
{
	const int got = Packed->read(In, sizeof(In));
	if (got <= 0) {
		fail("ZIP member ends before its stated size");
		return false;
	}
	Stream->next_in = In;
	Stream->avail_in = static_cast<uInt>(got);
	return true;
}

// Fills out with exactly count bytes of the member, or fails.
bool CInflateReadFile::inflateInto(unsigned char* out, unsigned int count)
{
	Stream->next_out = out;
	Stream->avail_out = count;
	while (Stream->avail_out > 0) {
		if (Stream->avail_in == 0 && !refill())
			return false;
		const int err = inflate(Stream, Z_NO_FLUSH);
		// A stream end with the output full is accepted here; checkEnd settles whether it came at
		// the right place.
		if (err == Z_STREAM_END && Stream->avail_out > 0) {
			fail("ZIP member does not inflate to its stated size");
			return false;
		}
		if (err != Z_OK && err != Z_STREAM_END) {
			fail("ZIP member cannot be inflated");
			return false;
		}
	}
	// The CRC covers the inflated bytes and moves with Pos, after the whole count has been
	// delivered.
	Crc = static_cast<uint32_t>(crc32(Crc, out, count));
	Pos += count;
	return true;
}

// At the stated size: the stream must end here, with the stated CRC.
bool CInflateReadFile::checkEnd()
{
	// One byte of room lets the stream run to its end marker; if that byte gets filled, the member
	// is longer than stated.
	unsigned char spare;
	for (;;) {
		Stream->next_out = &spare;
		Stream->avail_out = 1;
		const int err = inflate(Stream, Z_NO_FLUSH);
		if (Stream->avail_out == 0) {
			fail("ZIP member does not inflate to its stated size");
			return false;
		}
		if (err == Z_STREAM_END)
			break;
		// Z_BUF_ERROR means that no progress was possible, here for lack of input, and is cured by
		// the refill below.
		if (err != Z_OK && err != Z_BUF_ERROR) {
			fail("ZIP member cannot be inflated");
			return false;
		}
		if (Stream->avail_in == 0 && !refill())
			return false;
	}
	if (Crc != ExpectedCrc) {
		fail("ZIP member fails its CRC check");
		return false;
	}
	return true;
}

int CInflateReadFile::read(void* buffer, unsigned int count)
{
	if (!Stream || Failed || Pos >= Size)
		return 0;
	unsigned int n = count;
	if (static_cast<long>(n) > Size - Pos)
		n = static_cast<unsigned int>(Size - Pos);
	if (n == 0)
		return 0;
	if (!inflateInto(static_cast<unsigned char*>(buffer), n))
		return 0;
	// The last read gives 0 if the final check fails, even though buffer has already been filled.
	if (Pos == Size && !checkEnd())
		return 0;
	return static_cast<int>(n);
}

bool CInflateReadFile::seek(long position, bool relative)
{
	if (!Stream || Failed)
		return false;
	if (relative) {
		// Comparing with the remaining distance avoids overflow in Pos + position.
		if (position > Size - Pos || position < -Pos)
			return false;
		position += Pos;
	}
	if (position < 0 || position > Size)
		return false;
	if (position < Pos && !restart())
		return false;
	// Forward: inflate and discard, through the same checks as a read.
	unsigned char scratch[4096];
	// A skip of 10000 bytes runs as 4096, 4096 and 1808.
	while (Pos < position) {
		const long step =
		    position - Pos < static_cast<long>(sizeof(scratch)) ? position - Pos : static_cast<long>(sizeof(scratch));
		if (read(scratch, static_cast<unsigned int>(step)) != step)
			return false;
	}
	return true;
}

long CInflateReadFile::getSize() const { return Size; }

long CInflateReadFile::getPos() const { return Pos; }

const char* CInflateReadFile::getFileName() const { return RequestName.c_str(); }

IReadFile* createInflateReadFile(const char* name, IReadFile* packed, long size, uint32_t crc)
{
	if (!packed)
		return nullptr;
	CInflateReadFile* file = new CInflateReadFile(packed, size, crc, name);
	if (!file->isReady()) {
		os::Printer::log("Cannot start inflating ZIP member", name, ELL_WARNING);
		file->drop();
		return nullptr;
	}
	return file;
}

} // end namespace io
} // end namespace engine
