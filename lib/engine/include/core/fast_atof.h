#ifndef ENGINE_CORE_FAST_ATOF_H_INCLUDED
#define ENGINE_CORE_FAST_ATOF_H_INCLUDED

#include <cmath>
#include <cstdint>

namespace engine
{
namespace core
{

//! Scale of a fraction with d digits: entry d is 10^-d (entry 0 adds nothing).
const float fast_atof_table[16] = {
	0.f,
	0.1f,
	0.01f,
	0.001f,
	0.0001f,
	0.00001f,
	0.000001f,
	0.0000001f,
	0.00000001f,
	0.000000001f,
	0.0000000001f,
	0.00000000001f,
	0.000000000001f,
	0.0000000000001f,
	0.00000000000001f,
	0.000000000000001f
};

//! Reads decimal digits (no sign, no blanks); longer runs wrap modulo 2^32.
//! Stores the position of the first non-digit into out when out is not null.
inline uint32_t strtol10(const char* in, const char** out = 0)
{
	uint32_t value = 0;
	while (*in >= '0' && *in <= '9')
	{
		value = value * 10u + static_cast<uint32_t>(*in - '0');
		++in;
	}
	if (out)
		*out = in;
	return value;
}

//! Parses a decimal float: optional '-', digits, then '.' with fraction digits
//! and only after a '.' an exponent 'e' (lower case) with an optional '-'.
//! No '+' and no leading blanks. Returns the position after the number.
inline const char* fast_atof_move(const char* c, float& out)
{
	bool negative = false;
	if (*c == '-')
	{
		negative = true;
		++c;
	}

	float f = static_cast<float>(strtol10(c, &c));

	if (*c == '.')
	{
		++c;
		// At most 15 fraction digits have a scale; further digits are consumed
		// and ignored.
		const char* start = c;
		const char* end = c;
		while (*end >= '0' && *end <= '9' && end - start < 15)
			++end;
		uint32_t fraction = 0;
		for (const char* p = start; p != end; ++p)
			fraction = fraction * 10u + static_cast<uint32_t>(*p - '0');
		const int digits = static_cast<int>(end - start);
		f += static_cast<float>(fraction) * fast_atof_table[digits];
		c = end;
		while (*c >= '0' && *c <= '9')
			++c;

		if (*c == 'e')
		{
			++c;
			bool negativeExponent = false;
			if (*c == '-')
			{
				negativeExponent = true;
				++c;
			}
			float exponent = static_cast<float>(strtol10(c, &c));
			if (negativeExponent)
				exponent = -exponent;
			f *= std::pow(10.0f, exponent);
		}
	}

	out = negative ? -f : f;
	return c;
}

inline float fast_atof(const char* c)
{
	float result;
	fast_atof_move(c, result);
	return result;
}

} // end namespace core
} // end namespace engine

#endif
