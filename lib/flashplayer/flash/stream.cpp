/*
 * Decodes movie data from an fl_file as bit fields, little-endian numbers, strings and tag
 * headers. Bit reads share m_current_byte and m_unused_bits, the unread low part of the last byte
 * taken; byte-sized reads drop that remainder and start at the file's next byte. open_tag pushes a
 * tag's end position on m_tag_stack and close_tag pops it and jumps there, however much of the tag
 * was read, so the two calls must pair up, also when tags nest.
 */
#include "flash/stream.h"

#include "base/fl_file.h"
#include "base/membuf.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace flash
{

stream::stream(fl_file* input) : m_input(input), m_current_byte(0), m_unused_bits(0) {}

stream::~stream() { m_tag_stack.release_buffer(); }

// Bits are taken from the high end of each byte. Reading 5 bits from 0xB4 (10110100) gives 10110 =
// 22 and leaves 100 with m_unused_bits 3; the next read starts with those three. A count of zero
// or less returns 0 without touching the input, and more than 32 is read as 32.
uint32_t stream::read_uint(int bits)
{
	if (bits <= 0)
		return 0;
	if (bits > 32)
		bits = 32;
	uint32_t value = 0;
	int wanted = bits;
	while (wanted > 0) {
		if (m_unused_bits == 0) {
			m_current_byte = m_input->read8();
			m_unused_bits = 8;
		}
		if (m_unused_bits > wanted) {
			const int shift = m_unused_bits - wanted;
			value |= uint32_t(m_current_byte >> shift);
			// The consumed high bits must be cleared, since the next read uses m_current_byte
			// unmasked.
			m_current_byte &= uint8_t((1 << shift) - 1);
			m_unused_bits = uint8_t(shift);
			wanted = 0;
		} else {
			wanted -= m_unused_bits;
			value |= uint32_t(m_current_byte) << wanted;
			m_current_byte = 0;
			m_unused_bits = 0;
		}
	}
	return value;
}

int32_t stream::read_sint(int bits)
{
	// Sign extension: the 5-bit value 10110 is 22 with its top bit set, so filling the bits above
	// gives -10. A 32-bit value needs no filling, and shifting by 32 would be undefined.
	uint32_t value = read_uint(bits);
	if (bits > 0 && bits < 32 && (value & (1u << (bits - 1))))
		value |= ~0u << bits;
	int32_t result;
	std::memcpy(&result, &value, 4);
	return result;
}

uint8_t stream::read_u8()
{
	align();
	return m_input->read8();
}

int8_t stream::read_s8() { return int8_t(read_u8()); }

uint16_t stream::read_u16()
{
	align();
	return m_input->read_le16();
}

int16_t stream::read_s16() { return int16_t(read_u16()); }

uint32_t stream::read_u32()
{
	align();
	return m_input->read_le32();
}

int32_t stream::read_s32()
{
	const uint32_t bits = read_u32();
	int32_t value;
	std::memcpy(&value, &bits, 4);
	return value;
}

namespace
{
// Bytes gathered for a string: the first ones on the stack, a longer text in a
// buffer that grows by half, then copied once, so a long text reads in linear time.
class string_gatherer
{
public:
	void add(char c)
	{
		// The chunk is flushed only when one more character arrives, so a text of up to 64
		// characters never touches m_spill.
		if (m_used == int(sizeof(m_chunk))) {
			m_spill.append(m_chunk, m_used);
			m_used = 0;
		}
		m_chunk[m_used++] = c;
	}

	void store(fl_string* str)
	{
		// Once something has spilled, the tail still in m_chunk must follow it to complete the
		// text.
		if (m_spill.size() > 0)
			m_spill.append(m_chunk, m_used);
		const char* text = m_spill.size() > 0 ? static_cast<const char*>(m_spill.data()) : m_chunk;
		const int n = m_spill.size() > 0 ? m_spill.size() : m_used;
		if (str->resize(n) && n > 0)
			std::memcpy(&(*str)[0], text, size_t(n));
	}

private:
	char m_chunk[64];
	int m_used = 0;
	membuf m_spill;
};
} // namespace

void stream::read_string(fl_string* str)
{
	align();
	// Inside a tag the string ends at the tag's end at the latest, so a tag
	// without its terminator cannot read the rest of the movie.
	int64_t left = m_tag_stack.size() > 0 ? int64_t(m_tag_stack.back()) - get_position() : INT64_MAX;
	string_gatherer text;
	// The terminator is consumed but not stored. When the position is already at the tag's end,
	// nothing is read and the string becomes empty.
	while (left-- > 0) {
		const char c = char(m_input->read8());
		if (c == 0)
			break;
		text.add(c);
	}
	text.store(str);
}

void stream::read_string_with_length(fl_string* str)
{
	align();
	const int length = m_input->read8();
	read_string_with_length(length, str);
}

void stream::read_string_with_length(int length, fl_string* str)
{
	align();
	// A NUL byte is left out, as appending one to a string does nothing.
	string_gatherer text;
	// Skipped NUL bytes still count towards length, so the stream advances by the full length even
	// if the string comes out shorter.
	for (int i = 0; i < length; ++i)
		if (const char c = char(m_input->read8()))
			text.add(c);
	text.store(str);
}

int stream::read_variable_count()
{
	// 0xFF is an escape for a 16-bit count: the bytes FF 2C 01 give 300.
	const int count = read_u8();
	return count == 0xFF ? read_u16() : count;
}

// Seven bits per byte, lowest group first; the high bit says another byte follows. Each test looks
// for that bit where the shift has put it, and the next mask removes it. AC 02 gives 0x2C + (2 <<
// 7) = 300. Of a fifth byte only the low four bits fit.
uint32_t stream::read_vu32()
{
	uint32_t value = read_u8();
	if (!(value & 0x80))
		return value;
	value = (value & 0x7F) | (uint32_t(read_u8()) << 7);
	if (!(value & 0x4000))
		return value;
	value = (value & 0x3FFF) | (uint32_t(read_u8()) << 14);
	if (!(value & 0x200000))
		return value;
	value = (value & 0x1FFFFF) | (uint32_t(read_u8()) << 21);
	if (!(value & 0x10000000))
		return value;
	return (value & 0xFFFFFFF) | (uint32_t(read_u8()) << 28);
}

float stream::read_fixed()
{
	m_unused_bits = 0;
	// 16.16 fixed point: 0x00018000 gives 1.5.
	const uint32_t bits = m_input->read_le32();
	int32_t value;
	std::memcpy(&value, &bits, 4);
	return float(double(value) / 65536.0);
}

float stream::read_float16()
{
	m_unused_bits = 0;
	const uint32_t u = m_input->read_le16();
	const uint32_t sign = (u & 0x8000u) << 16;
	const uint32_t exponent = (u >> 10) & 0x1F;
	const uint32_t mantissa = (u & 0x3FFu) << 13;
	uint32_t bits = sign | mantissa;
	// The exponent is rebased by 111, so 0x4000 (exponent 16, mantissa 0) becomes 127 and reads as
	// 1.0. Exponent 31 becomes 142, an ordinary number and not infinity.
	if (exponent != 0)
		bits |= (exponent + 111) << 23;
	float value;
	std::memcpy(&value, &bits, 4);
	return value;
}

float stream::read_float()
{
	m_unused_bits = 0;
	const uint32_t bits = m_input->read_le32();
	float value;
	std::memcpy(&value, &bits, 4);
	return value;
}

double stream::read_double()
{
	m_unused_bits = 0;
	unsigned char bytes[8] = {0};
	m_input->read_bytes(bytes, 8);
	uint64_t bits = 0;
	// Assembling from the last byte down reads little-endian data whatever the byte order of the
	// machine.
	for (int i = 7; i >= 0; --i)
		bits = (bits << 8) | bytes[i];
	double value;
	std::memcpy(&value, &bits, 8);
	return value;
}

int stream::get_position() const { return m_input->get_position(); }

void stream::set_position(int position)
{
	align();
	m_input->set_position(position);
}

int stream::open_tag()
{
	align();
	const int header = m_input->read_le16();
	// The low six bits hold the length and the rest the code: 0x0243 is tag 9 with 3 bytes. A
	// length of 0x3F means that the real one follows in 32 bits.
	const int code = header >> 6;
	int64_t length = header & 0x3F;
	if (length == 0x3F) {
		const uint32_t bits = m_input->read_le32();
		int32_t signed_length;
		std::memcpy(&signed_length, &bits, 4);
		length = signed_length;
	}
	// The end counts from behind the header. The 64-bit sum cannot overflow, and it is clamped
	// because the stack holds int.
	int64_t end = int64_t(get_position()) + length;
	if (end > INT_MAX)
		end = INT_MAX;
	if (end < INT_MIN)
		end = INT_MIN;
	m_tag_stack.push_back(int(end));
	return code;
}

void stream::close_tag()
{
	if (m_tag_stack.size() == 0)
		return;
	const int end = m_tag_stack.back();
	m_tag_stack.pop_back();
	m_input->set_position(end);
	m_unused_bits = 0;
}

// The 0 given outside a tag means no limit to read_filter_list, but makes tag_entries stop at
// once.
int stream::get_tag_end_position() const { return m_tag_stack.size() > 0 ? m_tag_stack.back() : 0; }

} // namespace flash
