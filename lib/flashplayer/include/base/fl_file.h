#pragma once
// The player's file: a table of functions over any byte source plus an error
// code (0 none, 1 could not be opened). Opening by name goes through the game's
// fs_* hooks; the read-ahead buffer and the zlib inflater are files of their own
// over another file, which they do not own. Short reads of the number readers
// give zero for the missing bytes.
#include "base/swf_memory.h"

#include <cstdint>

namespace flash
{

class membuf;

class fl_file
{
public:
	SWF_ALLOCATION_OPERATORS

	typedef int (*read_func)(void* destination, int bytes, void* data);
	typedef int (*write_func)(const void* source, int bytes, void* data);
	typedef int (*seek_func)(int position, void* data);
	typedef int (*seek_to_end_func)(void* data);
	typedef int (*tell_func)(const void* data);
	typedef bool (*get_eof_func)(void* data);
	typedef int (*close_func)(void* data);

	enum error_code
	{
		FL_NO_ERROR = 0,
		FL_OPEN_ERROR = 1,
	};

	// Through the game's hooks; on failure the table stays empty and the error
	// code is FL_OPEN_ERROR.
	fl_file(const char* name, const char* mode);
	fl_file(void* data, read_func read, write_func write, seek_func seek, seek_to_end_func seek_to_end, tell_func tell,
	        get_eof_func get_eof, close_func close);
	~fl_file();
	fl_file(const fl_file&) = delete;
	fl_file& operator=(const fl_file&) = delete;

	// Calls the close function on the source and clears the table.
	void close();

	int get_error() const { return m_error; }
	void* get_app_data() const { return m_data; }

	int read_bytes(void* destination, int bytes);
	uint8_t read8();
	uint8_t read_byte() { return read8(); }
	uint16_t read_le16();
	uint32_t read_le32();

	int write_bytes(const void* source, int bytes);
	int write_byte(uint8_t value) { return write_bytes(&value, 1); }
	int write_le16(uint16_t value);
	int write_le32(uint32_t value);
	int write_float32(float value);
	// The text's bytes including its terminating zero.
	int write_string(const char* text);
	// Formats into at most 999 characters and writes them.
	int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

	int get_position() const;
	// 0 on success, 4 on failure (the source's answer).
	int set_position(int position);
	int go_to_end();
	bool get_eof() const;

	// Reads into the buffer from its start until n bytes (n = -1: the buffer's
	// size) or the end, an error, or an empty read. Answers the bytes read.
	int read_fully(membuf* buffer, int n = -1);
	// Appends the rest of the file, or at most limit bytes of it (limit >= 0), the
	// buffer doubling as bytes arrive. Answers the bytes added.
	int copy_to(membuf* buffer, int limit = -1);
	// Copies the other file byte by byte until its end or error.
	int copy_from(fl_file* source);
	// Copies n bytes in chunks of at most 4096; answers the number copied.
	int copy_bytes(fl_file* source, int n);
	// Bytes up to the terminator (stored as 0; answers the length) or max bytes
	// (the last becomes 0; answers -1).
	int read_string(char* buffer, int max, char terminator);

private:
	void* m_data;
	read_func m_read;
	write_func m_write;
	seek_func m_seek;
	seek_to_end_func m_seek_to_end;
	tell_func m_tell;
	get_eof_func m_get_eof;
	close_func m_close;
	int m_error;
};

// A new file reading source through a 4096-byte read-ahead buffer; writes are
// dropped. Closing it frees the buffer, not source. Delete it before source.
fl_file* get_buffered_file(fl_file* source);

namespace zlib_adapter
{
// A new file delivering the zlib-decompressed content of source from its current
// position on. Reading back behind the position re-inflates from the start.
// Closing it leaves source right after the compressed bytes it consumed.
fl_file* make_inflater(fl_file* source);
} // namespace zlib_adapter

} // namespace flash
