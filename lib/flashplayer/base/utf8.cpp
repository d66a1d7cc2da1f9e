#include "base/utf8.h"

#include "base/swf_memory.h"

#include <cstring>

namespace flash
{

uint32_t decode_next_unicode_character(const char** cursor)
{
	const unsigned char* p = reinterpret_cast<const unsigned char*>(*cursor);
	const uint32_t lead = p[0];
	if (lead == 0)
		return 0;
	++*cursor;
	if (lead < 0x80)
		return lead;

	// Lead bytes of 2 to 6 byte sequences: the bits that mark them, the bits of
	// the value they carry, and the smallest value each length may encode.
	static const struct
	{
		uint32_t mark_mask;
		uint32_t mark;
		uint32_t value_mask;
		uint32_t minimum;
	} leads[] = {
	    {0xE0, 0xC0, 0x1F, 0x80},     {0xF0, 0xE0, 0x0F, 0x800},     {0xF8, 0xF0, 0x07, 0x10000},
	    {0xFC, 0xF8, 0x03, 0x200000}, {0xFE, 0xFC, 0x01, 0x4000000},
	};
	int more = 0;
	uint32_t ucs = 0;
	uint32_t minimum = 0;
	for (int k = 0; k < 5 && more == 0; ++k)
		if ((lead & leads[k].mark_mask) == leads[k].mark) {
			more = k + 1;
			ucs = lead & leads[k].value_mask;
			minimum = leads[k].minimum;
		}
	if (more == 0)
		return 0xFFFD;

	for (int i = 0; i < more; ++i) {
		const unsigned char c = reinterpret_cast<const unsigned char*>(*cursor)[0];
		if (c == 0)
			return 0;
		if ((c & 0xC0) != 0x80)
			return 0xFFFD;
		ucs = (ucs << 6) | (c & 0x3F);
		++*cursor;
	}
	if (ucs < minimum || (ucs >= 0xD800 && ucs <= 0xDFFF) || ucs == 0xFFFE || ucs == 0xFFFF)
		return 0xFFFD;
	return ucs;
}

void encode_unicode_character(char* buffer, int* index, uint32_t ucs)
{
	if (ucs & 0x80000000u)
		return;
	int i = *index;
	if (ucs <= 0x7F)
		buffer[i++] = char(ucs);
	else {
		// The largest value of 2 to 6 byte sequences, and their lead bytes' marks.
		static const uint32_t largest[] = {0x7FF, 0xFFFF, 0x1FFFFF, 0x3FFFFFF, 0x7FFFFFFF};
		static const uint8_t marks[] = {0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
		int more = 1;
		while (ucs > largest[more - 1])
			++more;
		buffer[i++] = char(marks[more - 1] | (ucs >> (6 * more)));
		for (int k = more - 1; k >= 0; --k)
			buffer[i++] = char(0x80 | ((ucs >> (6 * k)) & 0x3F));
	}
	*index = i;
}

int format_utf_text(const char* source, char* destination, int destination_size, char marker)
{
	if (!source || !destination || destination_size < 1)
		return 0;
	// An in-place call grows the text ahead of what is still to be read: read
	// from a copy then.
	char* copy = nullptr;
	const size_t source_length = std::strlen(source);
	if (destination < source + source_length + 1 && source < destination + destination_size) {
		copy = static_cast<char*>(SwfAlloc(source_length + 1, swf::MEMHINT_DEFAULT));
		if (!copy) {
			destination[0] = 0;
			return 0;
		}
		std::memcpy(copy, source, source_length + 1);
		source = copy;
	}

	int out = 0;
	const int last = destination_size - 1;
	for (const char* p = source; *p; ++p) {
		const char next = p[1];
		if (*p == ' ' && (next == '!' || next == ':' || next == ';' || next == '?')) {
			if (out + 2 > last)
				break;
			destination[out++] = char(0xC2);
			destination[out++] = char(0xA0);
		} else {
			if (out + 1 > last)
				break;
			destination[out++] = *p == marker ? char(0x11) : *p;
		}
	}
	destination[out] = 0;
	SwfFree(copy);
	return out;
}

} // namespace flash
