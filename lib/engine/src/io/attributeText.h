#ifndef ENGINE_IO_ATTRIBUTETEXT_H_INCLUDED
#define ENGINE_IO_ATTRIBUTETEXT_H_INCLUDED
// Text helpers shared by the attribute kinds.

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/fast_atof.h"
#include "core/string.h"

namespace engine
{
namespace io
{
namespace attrtext
{

//! Decimal integer like atoi, but out-of-range numbers saturate instead of
//! being undefined; null or no digits give 0.
inline int toInt(const char* text)
{
	if (!text)
		return 0;
	const long v = std::strtol(text, 0, 10);
	if (v > INT_MAX)
		return INT_MAX;
	if (v < INT_MIN)
		return INT_MIN;
	return static_cast<int>(v);
}

//! Decimal float by the engine's parser; null gives 0.
inline float toFloat(const char* text)
{
	float out = 0.0f;
	if (text)
		core::fast_atof_move(text, out);
	return out;
}

inline core::stringw widen(const core::stringc& text) { return core::stringw(text.c_str()); }

inline core::stringc narrow(const core::stringw& text) { return core::stringc(text.c_str()); }

//! "%0.6f" text.
inline core::stringw floatText(float value) { return core::stringw(static_cast<double>(value)); }

} // end namespace attrtext
} // end namespace io
} // end namespace engine

#endif
