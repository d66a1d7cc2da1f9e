/*
 * Writes log messages to standard error, each prefixed with a level name. UTF-16 messages are
 * converted to UTF-8 and passed to the narrow overloads, which drop levels below LogLevel and
 * those from ELL_NONE up.
 */
#include "CStdErrLogger.h"

#include <cstdio>
#include <string>

namespace engine
{
namespace
{

const char* levelName(ELOG_LEVEL level)
{
	switch (level) {
	case ELL_WARNING: return "warning";
	case ELL_ERROR: return "error";
	default: return "info";
	}
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string narrow(const char16_t* text)
{
	std::string out;
	// A null pointer gives an empty string, so the UTF-16 overloads accept null.
	if (!text)
		return out;
	for (const char16_t* p = text; *p; ++p) {
		char32_t c = *p;
		// Reading p[1] stays in bounds because *p is not the terminator; at worst p[1] is the
		// terminator, which fails the range test.
		if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
			// The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
			c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(p[1]) - 0xDC00);
			++p;
		} else if (c >= 0xD800 && c <= 0xDFFF) {
			c = 0xFFFD;
		}
		if (c < 0x80) {
			out += char(c);
		} else if (c < 0x800) {
			out += char(0xC0 | (c >> 6));
			out += char(0x80 | (c & 0x3F));
		} else if (c < 0x10000) {
			out += char(0xE0 | (c >> 12));
			out += char(0x80 | ((c >> 6) & 0x3F));
			out += char(0x80 | (c & 0x3F));
		} else {
			out += char(0xF0 | (c >> 18));
			out += char(0x80 | ((c >> 12) & 0x3F));
			out += char(0x80 | ((c >> 6) & 0x3F));
			out += char(0x80 | (c & 0x3F));
		}
	}
	return out;
}

} // namespace

void CStdErrLogger::log(const char* text, ELOG_LEVEL level)
{
	if (level < LogLevel || level >= ELL_NONE)
		return;
	std::fprintf(stderr, "engine %s: %s\n", levelName(level), text ? text : "");
}

void CStdErrLogger::log(const char* text, const char* hint, ELOG_LEVEL level)
{
	if (level < LogLevel || level >= ELL_NONE)
		return;
	std::fprintf(stderr, "engine %s: %s: %s\n", levelName(level), text ? text : "", hint ? hint : "");
}

void CStdErrLogger::log(const char16_t* text, const char16_t* hint, ELOG_LEVEL level)
{
	// The temporary strings live until the call returns, so both pointers stay valid.
	log(narrow(text).c_str(), narrow(hint).c_str(), level);
}

void CStdErrLogger::log(const char16_t* text, ELOG_LEVEL level) { log(narrow(text).c_str(), level); }

} // namespace engine
