/*
 * Keeps an integer colour as four numbers and passes it through one 32-bit ARGB word for its text,
 * int and float forms. Text is written as eight hex digits and read back by a tolerant parser.
 */
#include "io/CColorAttribute.h"

#include <cstdio>

namespace engine
{
namespace io
{

CColorAttribute::CColorAttribute(const char* name, video::SColor value) : CNumbersAttribute(name, 4, true)
{
	setColor(value);
}

core::stringw CColorAttribute::getStringW() const
{
	char text[16];
	std::snprintf(text, sizeof(text), "%08x", getColor().toARGB8());
	return core::stringw(text);
}

core::stringc CColorAttribute::getString() const { return core::stringc(getStringW().c_str()); }

// Skips leading blanks and an optional 0x, then stops at the first non-hex character or after
// eight digits. "0xff00" gives 0x0000ff00, and null or text without hex digits gives 0.
void CColorAttribute::setString(const char* text)
{
	unsigned word = 0;
	if (text) {
		const char* p = text;
		while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
			++p;
		if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
			p += 2;
		for (int digits = 0; digits < 8; ++digits, ++p) {
			unsigned d;
			if (*p >= '0' && *p <= '9')
				d = unsigned(*p - '0');
			else if (*p >= 'a' && *p <= 'f')
				d = unsigned(*p - 'a' + 10);
			else if (*p >= 'A' && *p <= 'F')
				d = unsigned(*p - 'A' + 10);
			else
				break;
			word = (word << 4) | d;
		}
	}
	setColor(video::SColor(word));
}

int CColorAttribute::getInt() const { return static_cast<int>(getColor().toARGB8()); }

float CColorAttribute::getFloat() const { return static_cast<float>(getColor().toARGB8()); }

void CColorAttribute::setInt(int value) { setColor(video::SColor(static_cast<unsigned>(value))); }

void CColorAttribute::setFloat(float value) { setInt(core::toS32(value)); }

} // end namespace io
} // end namespace engine
