#pragma once
// UTF-8 in the Flash player: texts are runs of bytes, decoded one code point at a
// time. Sequences of 1 to 6 bytes are accepted (the first UTF-8 definition);
// anything malformed decodes as U+FFFD.
#include <cstdint>

namespace flash
{

// Decodes the character at *cursor and advances past it. A 0 byte answers 0 and
// leaves the cursor on it (also when it interrupts a sequence). An invalid lead or
// continuation byte, an overlong form, a surrogate and U+FFFE/U+FFFF answer
// 0xFFFD; an offending continuation byte is not consumed.
uint32_t decode_next_unicode_character(const char** cursor);

// Appends the 1 to 6 bytes of code point ucs at buffer[*index] and advances
// *index; values with bit 31 set append nothing. The buffer needs room for 6.
void encode_unicode_character(char* buffer, int* index, uint32_t ucs);

// Copies the zero-terminated source into destination (at most destination_size
// bytes, terminator included), replacing a space followed by "!", ":", ";" or "?"
// with a no-break space (C2 A0) and each marker character with the byte 0x11.
// Source and destination may be the same buffer. Answers the length written.
int format_utf_text(const char* source, char* destination, int destination_size, char marker);

} // namespace flash
