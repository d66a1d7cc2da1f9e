/*
 * Percent-encodes and decodes a string in place, building the result apart and then replacing the
 * caller's text.
 */
#include "net/url_coding.h"

#include <cstring>
#include <string>

namespace flash
{
namespace
{
const char kSpecial[] = "$&+,/:=?@ \"<>#%{}|\\^~[]`";
const char kHex[] = "0123456789abcdef";
} // namespace

// The -1 lets url_decode tell a real escape from a stray percent sign, which it keeps as it
// stands.
int hex_to_int(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

void url_encode(fl_string* text)
{
	if (!text)
		return;
	std::string out;
	const char* s = text->c_str();
	const int length = text->size();
	out.reserve(size_t(length));
	for (int i = 0; i < length; ++i) {
		const unsigned char c = static_cast<unsigned char>(s[i]);
		// Zero is tested first because strchr would also match the terminator of kSpecial.
		if (c >= 0x80 || (c && std::strchr(kSpecial, c))) {
			out += '%';
			out += kHex[c >> 4];
			out += kHex[c & 15];
		} else
			out += char(c);
	}
	*text = fl_string(out.data(), int(out.size()));
}

void url_decode(fl_string* text)
{
	if (!text)
		return;
	std::string out;
	const char* s = text->c_str();
	const int length = text->size();
	out.reserve(size_t(length));
	for (int i = 0; i < length; ++i) {
		const char c = s[i];
		if (c == '+')
			out += ' ';
		else if (c == '%' && i + 2 < length && hex_to_int(s[i + 1]) >= 0 && hex_to_int(s[i + 2]) >= 0) {
			// "%41" gives 4 * 16 + 1 = 65, the letter A.
			const int value = hex_to_int(s[i + 1]) * 16 + hex_to_int(s[i + 2]);
			// Escapes for zero or for 0x80 and above are consumed without output.
			if (value != 0 && value < 0x80)
				out += char(value);
			i += 2;
		} else
			out += c;
	}
	*text = fl_string(out.data(), int(out.size()));
}
} // namespace flash
