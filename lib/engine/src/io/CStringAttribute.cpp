/*
 * Keeps one text, 8-bit or 16-bit, and converts it on request to numbers, a boolean or bytes. The
 * constructor used decides WideMode, which selects the text that both setString overloads write
 * and the getters read. Numbers and binary data are formatted as text and stored through
 * setString.
 */
#include "io/CStringAttribute.h"

#include <cstring>

#include "attributeText.h"

namespace engine
{
namespace io
{

CStringAttribute::CStringAttribute(const char* name, const char* text) : WideMode(false)
{
	AttrName = name;
	setString(text);
}

CStringAttribute::CStringAttribute(const char* name, const char16_t* text) : WideMode(true)
{
	AttrName = name;
	setString(text);
}

int CStringAttribute::getInt() const { return attrtext::toInt(getString().c_str()); }

float CStringAttribute::getFloat() const { return attrtext::toFloat(getString().c_str()); }

// Only the word "true", in any letter case, counts; "1" is false.
bool CStringAttribute::getBool() const { return getString().equals_ignore_case(core::stringc("true")); }

core::stringc CStringAttribute::getString() const { return WideMode ? attrtext::narrow(WideText) : NarrowText; }

core::stringw CStringAttribute::getStringW() const { return WideMode ? WideText : attrtext::widen(NarrowText); }

void CStringAttribute::setInt(int value) { setString(core::stringc(value).c_str()); }

void CStringAttribute::setFloat(float value) { setString(attrtext::floatText(value).c_str()); }

void CStringAttribute::setString(const char* text)
{
	if (WideMode)
		WideText = core::stringw(text);
	else
		NarrowText = text;
}

void CStringAttribute::setString(const char16_t* text)
{
	if (WideMode)
		WideText = text;
	else
		NarrowText = core::stringc(text);
}

// Writes two lowercase hex digits per byte, high half first, so 0x2F becomes "2f". Null data or a
// size of 0 or less stores an empty text.
void CStringAttribute::setBinary(const void* data, int size)
{
	static const char digits[] = "0123456789abcdef";
	const unsigned char* bytes = static_cast<const unsigned char*>(data);
	core::stringc hex;
	for (int i = 0; bytes && i < size; ++i) {
		hex.append(digits[bytes[i] >> 4]);
		hex.append(digits[bytes[i] & 0x0F]);
	}
	// Through the attribute's own width, so a 16-bit text keeps the data too.
	setString(hex.c_str());
}

void CStringAttribute::getBinary(void* out, int maxSize) const
{
	if (!out || maxSize <= 0)
		return;
	unsigned char* bytes = static_cast<unsigned char*>(out);
	// Zeroing first leaves a defined tail when the text holds fewer than maxSize bytes.
	std::memset(bytes, 0, static_cast<size_t>(maxSize));

	const core::stringc text = getString();
	const char* p = text.c_str();
	// Accepts the digits setBinary writes; other characters count as 0.
	auto digit = [](char c) -> unsigned {
		if (c >= '0' && c <= '9')
			return unsigned(c - '0');
		if (c >= 'a' && c <= 'f')
			return unsigned(c - 'a' + 10);
		return 0;
	};
	for (int i = 0; i < maxSize && *p; ++i) {
		unsigned value = digit(*p++) << 4;
		// With an odd number of digits the last one fills the high half: "a" gives 0xA0.
		if (*p)
			value |= digit(*p++);
		bytes[i] = static_cast<unsigned char>(value);
	}
}

} // end namespace io
} // end namespace engine
