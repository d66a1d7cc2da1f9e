/*
 * Puts one file interface over a set of callbacks and an opaque data pointer, which come either
 * from the player's file hooks or from the caller. The typed reads and writes, all little-endian,
 * and the bulk copies go through read_bytes and write_bytes. A file that failed to open or has
 * been closed has null callbacks, so its calls move no data and it reports end of file. The second
 * half wraps another fl_file in a 4096-byte read-ahead buffer by supplying its own callbacks.
 */
#include "base/fl_file.h"

#include "base/log.h"
#include "base/membuf.h"
#include "base/player_hooks.h"
#include "base/swf_memory.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace flash
{

// The error is set in advance and cleared only after the open succeeds, so a failed open leaves
// the callbacks null and the error in place.
fl_file::fl_file(const char* name, const char* mode)
    : m_data(nullptr),
      m_read(nullptr),
      m_write(nullptr),
      m_seek(nullptr),
      m_seek_to_end(nullptr),
      m_tell(nullptr),
      m_get_eof(nullptr),
      m_close(nullptr),
      m_error(FL_OPEN_ERROR)
{
	m_data = fs_open_func(name, mode);
	if (!m_data)
		return;
	m_read = fs_read_func;
	m_write = fs_write_func;
	m_seek = fs_seek_func;
	m_seek_to_end = fs_seek_to_end_func;
	m_tell = fs_tell_func;
	m_get_eof = fs_get_eof_func;
	m_close = fs_close_func;
	m_error = FL_NO_ERROR;
}

// The close callback, if there is one, is handed the data pointer and is where its resources can
// be released.
fl_file::fl_file(void* data, read_func read, write_func write, seek_func seek, seek_to_end_func seek_to_end,
                 tell_func tell, get_eof_func get_eof, close_func close)
    : m_data(data),
      m_read(read),
      m_write(write),
      m_seek(seek),
      m_seek_to_end(seek_to_end),
      m_tell(tell),
      m_get_eof(get_eof),
      m_close(close),
      m_error(FL_NO_ERROR)
{
}

fl_file::~fl_file() { close(); }

void fl_file::close()
{
	if (m_close)
		m_close(m_data);
	// Clearing the pointers makes a second close harmless, which matters because the destructor
	// closes too.
	m_data = nullptr;
	m_read = nullptr;
	m_write = nullptr;
	m_seek = nullptr;
	m_seek_to_end = nullptr;
	m_tell = nullptr;
	m_get_eof = nullptr;
	m_close = nullptr;
}

int fl_file::read_bytes(void* destination, int bytes)
{
	if (!m_read || bytes <= 0)
		return 0;
	return m_read(destination, bytes, m_data);
}

uint8_t fl_file::read8()
{
	uint8_t b[1] = {0};
	read_bytes(b, 1);
	return b[0];
}

// Bytes that cannot be read stay 0: if only 0x34 is left, the result is 0x0034. A caller that must
// tell this from real data has to check for the end of the file.
uint16_t fl_file::read_le16()
{
	uint8_t b[2] = {0, 0};
	read_bytes(b, 2);
	return uint16_t(b[0] | (b[1] << 8));
}

uint32_t fl_file::read_le32()
{
	uint8_t b[4] = {0, 0, 0, 0};
	read_bytes(b, 4);
	return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

int fl_file::write_bytes(const void* source, int bytes)
{
	if (!m_write || bytes <= 0)
		return 0;
	return m_write(source, bytes, m_data);
}

int fl_file::write_le16(uint16_t value)
{
	const uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
	return write_bytes(b, 2);
}

// Shifts fix the byte order on any host: 0x12345678 is written as 78 56 34 12.
int fl_file::write_le32(uint32_t value)
{
	const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
	return write_bytes(b, 4);
}

int fl_file::write_float32(float value)
{
	// Copies the bit pattern without converting the value, so 1.0f becomes 0x3F800000.
	uint32_t bits;
	std::memcpy(&bits, &value, 4);
	return write_le32(bits);
}

// The terminating 0 is written too, so "ab" takes three bytes. Null writes nothing.
int fl_file::write_string(const char* text) { return text ? write_bytes(text, int(std::strlen(text)) + 1) : 0; }

int fl_file::printf(const char* format, ...)
{
	char buffer[1000];
	va_list args;
	va_start(args, format);
	// Output is cut at 999 characters. The terminating 0 is not written to the file.
	std::vsnprintf(buffer, sizeof(buffer), format, args);
	va_end(args);
	return write_bytes(buffer, int(std::strlen(buffer)));
}

int fl_file::get_position() const { return m_tell ? m_tell(m_data) : 0; }

int fl_file::set_position(int position) { return m_seek ? m_seek(position, m_data) : 4; }

int fl_file::go_to_end() { return m_seek_to_end ? m_seek_to_end(m_data) : 4; }

// With no callback the answer is true, which ends the read loops of a closed file.
bool fl_file::get_eof() const { return m_get_eof ? m_get_eof(m_data) : true; }

// A negative n asks for as many bytes as the buffer already holds. The buffer grows when it is too
// small but is not cut after a short read, so only the returned number of bytes is new.
int fl_file::read_fully(membuf* buffer, int n)
{
	if (!buffer)
		return 0;
	if (n < 0)
		n = buffer->size();
	if (buffer->size() < n && !buffer->resize(n))
		return 0;
	unsigned char* out = static_cast<unsigned char*>(buffer->data());
	if (!out)
		return 0;
	int total = 0;
	while (total < n && !get_eof() && get_error() == FL_NO_ERROR) {
		const int got = read_bytes(out + total, n - total);
		if (got <= 0)
			break;
		total += got;
	}
	return total;
}

// Appends to what the buffer already holds; a negative limit means up to the end of the file.
// Starting empty with full reads, the steps are 4096, 4096, 8192 and 16384 bytes.
int fl_file::copy_to(membuf* buffer, int limit)
{
	if (!buffer)
		return 0;
	int total = 0;
	while ((limit < 0 || total < limit) && !get_eof()) {
		// The buffer grows (doubling) as bytes arrive, so a limit the file does
		// not reach is never allocated.
		const int start = buffer->size();
		int64_t step = start < 4096 ? 4096 : start;
		if (limit >= 0 && step > limit - total)
			step = limit - total;
		if (!buffer->resize(int(std::min<int64_t>(start + step, INT_MAX)))) {
			log_warning("file copy: no memory for %lld bytes\n", (long long)(start + step));
			break;
		}
		const int asked = buffer->size() - start;
		const int got = read_bytes(static_cast<unsigned char*>(buffer->data()) + start, asked);
		// Cuts the buffer back to the bytes that arrived, so a short read leaves no unset tail.
		buffer->resize(start + (got > 0 ? got : 0));
		if (got <= 0)
			break;
		total += got;
	}
	return total;
}

int fl_file::copy_from(fl_file* source)
{
	if (!source)
		return 0;
	int total = 0;
	while (!source->get_eof() && source->get_error() == FL_NO_ERROR) {
		uint8_t b;
		if (source->read_bytes(&b, 1) != 1)
			break;
		write_byte(b);
		++total;
	}
	return total;
}

int fl_file::copy_bytes(fl_file* source, int n)
{
	if (!source)
		return 0;
	uint8_t chunk[4096];
	int copied = 0;
	while (copied < n) {
		const int want = n - copied < 4096 ? n - copied : 4096;
		const int got = source->read_bytes(chunk, want);
		if (got <= 0)
			break;
		// A short write ends the copy. The source has then already moved past the whole chunk, so
		// its position can be ahead of the returned count.
		const int written = write_bytes(chunk, got);
		if (written > 0)
			copied += written < got ? written : got;
		if (written < got)
			break;
	}
	return copied;
}

// Returns the length without the terminator; the end of the file also ends the string. If max
// characters come without a terminator the result is -1 and the last one gives way to the 0: with
// max 4, "abcdef" yields "abc" and the file stands after the d.
int fl_file::read_string(char* buffer, int max, char terminator)
{
	if (!buffer || max <= 0)
		return -1;
	for (int i = 0; i < max; ++i) {
		uint8_t b = 0;
		if (read_bytes(&b, 1) != 1) {
			buffer[i] = 0;
			return i;
		}
		if (char(b) == terminator) {
			buffer[i] = 0;
			return i;
		}
		buffer[i] = char(b);
	}
	buffer[max - 1] = 0;
	return -1;
}

namespace
{

// The read-ahead buffer over another file.
struct buffered_source
{
	SWF_ALLOCATION_OPERATORS

	fl_file* source;
	// The source stands at buffer_position + offset + available, the end of the held bytes. This
	// holds only while nobody else moves the source.
	unsigned char buffer[4096];
	int buffer_position; // source position of buffer[0]
	int available;       // bytes of the buffer after offset
	int offset;
};

int buffered_read(void* destination, int bytes, void* data)
{
	buffered_source* b = static_cast<buffered_source*>(data);
	unsigned char* out = static_cast<unsigned char*>(destination);
	int total = 0;
	while (bytes > 0) {
		// Refills only once the buffer is used up, taking the source's position first because the
		// read moves it.
		if (b->available == 0) {
			b->buffer_position = b->source->get_position();
			b->offset = 0;
			const int got = b->source->read_bytes(b->buffer, int(sizeof(b->buffer)));
			b->available = got > 0 ? got : 0;
			if (b->available == 0)
				break;
		}
		const int n = bytes < b->available ? bytes : b->available;
		std::memcpy(out + total, b->buffer + b->offset, size_t(n));
		b->offset += n;
		b->available -= n;
		total += n;
		bytes -= n;
	}
	return total;
}

// The buffered view is read-only, so writes report 0 bytes.
int buffered_write(const void*, int, void*) { return 0; }

int buffered_seek(int position, void* data)
{
	buffered_source* b = static_cast<buffered_source*>(data);
	// A target within the held bytes, their end included, only moves the offset. With 30 bytes
	// held from position 100, seeking to 105 gives offset 5 and 25 available, and the source is
	// not touched.
	const int held_end = b->buffer_position + b->offset + b->available;
	if (position >= b->buffer_position && position <= held_end) {
		const int total = b->offset + b->available;
		b->offset = position - b->buffer_position;
		b->available = total - b->offset;
	} else {
		b->source->set_position(position);
		b->buffer_position = b->source->get_position();
		b->available = 0;
		b->offset = 0;
	}
	return b->buffer_position + b->offset;
}

int buffered_seek_to_end(void* data)
{
	buffered_source* b = static_cast<buffered_source*>(data);
	const int result = b->source->go_to_end();
	b->buffer_position = b->source->get_position();
	b->available = 0;
	b->offset = 0;
	return result;
}

int buffered_tell(const void* data)
{
	const buffered_source* b = static_cast<const buffered_source*>(data);
	return b->buffer_position + b->offset;
}

bool buffered_get_eof(void* data)
{
	buffered_source* b = static_cast<buffered_source*>(data);
	// The source may reach its end while bytes are still waiting here, so both must be exhausted.
	return b->available == 0 && b->source->get_eof();
}

int buffered_close(void* data)
{
	// Frees the buffer only. The source stays open and belongs to whoever passed it in.
	delete static_cast<buffered_source*>(data);
	return 0;
}

} // namespace

// The source must outlive the returned file, which the caller deletes.
fl_file* get_buffered_file(fl_file* source)
{
	if (!source)
		return nullptr;
	buffered_source* b = new buffered_source;
	if (!b)
		return nullptr;
	b->source = source;
	b->buffer_position = source->get_position();
	b->available = 0;
	b->offset = 0;
	fl_file* file = new fl_file(b, buffered_read, buffered_write, buffered_seek, buffered_seek_to_end, buffered_tell,
	                            buffered_get_eof, buffered_close);
	if (!file)
		delete b;
	return file;
}

} // namespace flash
