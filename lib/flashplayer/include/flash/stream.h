#pragma once
// The SWF reader: bit fields (most significant bit first), little-endian numbers,
// the fixed-point, half-float and variable-length encodings, strings, and tag
// headers with a stack of tag ends so that close_tag() lands on the next tag
// whatever its loader read. It reads through a file it does not own and checks
// no ranges: past the end of the file it reads zeros.
#include "base/array.h"
#include "base/fl_string.h"

#include <cstdint>

namespace flash
{

class fl_file;

class stream
{
public:
	SWF_ALLOCATION_OPERATORS

	explicit stream(fl_file* input);
	~stream();
	stream(const stream&) = delete;
	stream& operator=(const stream&) = delete;

	// Bit fields; n from 0 to 32.
	uint32_t read_uint(int bits);
	int32_t read_sint(int bits);
	bool read_bool() { return read_uint(1) != 0; }

	// These first drop the rest of a partly read byte.
	uint8_t read_u8();
	int8_t read_s8();
	uint16_t read_u16();
	int16_t read_s16();
	uint32_t read_u32();
	int32_t read_s32();
	// Bytes up to a 0, which is consumed and not stored; inside a tag, at most up
	// to the tag's end.
	void read_string(fl_string* str);
	// A one-byte count, then that many bytes.
	void read_string_with_length(fl_string* str);
	void read_string_with_length(int length, fl_string* str);
	// One byte, or a 16-bit value after a byte of 255.
	int read_variable_count();
	// 1 to 5 bytes, seven bits each, least significant first.
	uint32_t read_vu32();

	// These forget the bit state and read whole bytes from the current position.
	float read_fixed();   // 16.16
	float read_float16(); // exponent bias 16
	float read_float();
	double read_double();

	void align()
	{
		m_unused_bits = 0;
		m_current_byte = 0;
	}
	// The position of the next whole byte.
	int get_position() const;
	void set_position(int position);

	// Reads a tag header and returns its code; its end goes on the stack.
	int open_tag();
	// Moves to the end of the innermost open tag.
	void close_tag();
	// The end of the innermost open tag (0 with none open).
	int get_tag_end_position() const;
	int get_open_tag_count() const { return m_tag_stack.size(); }

	fl_file* get_underlying_stream() const { return m_input; }

private:
	fl_file* m_input;
	uint8_t m_current_byte;
	uint8_t m_unused_bits;
	array<int> m_tag_stack;
};

} // namespace flash
