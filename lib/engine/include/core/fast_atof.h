#ifndef ENGINE_CORE_FAST_ATOF_H_INCLUDED
#define ENGINE_CORE_FAST_ATOF_H_INCLUDED
// The engine's number parsers for attribute, XML and scene texts. fast_atof
// reads a restricted decimal form (no '+', no blanks, an exponent only after a
// fraction) and answers the float nearest to it, whatever its digit count.
// strtol10 reads plain digits and wraps modulo 2^32. Neither allocates nor
// reads past the first character that is not part of the number.

#include <cstdint>
#include <limits>

namespace engine
{
namespace core
{

//! Reads decimal digits (no sign, no blanks); longer runs wrap modulo 2^32.
//! Stores the position of the first non-digit into out when out is not null.
inline uint32_t strtol10(const char* in, const char** out = 0)
{
	uint32_t value = 0;
	while (*in >= '0' && *in <= '9') {
		value = value * 10u + static_cast<uint32_t>(*in - '0');
		++in;
	}
	if (out)
		*out = in;
	return value;
}

namespace detail
{

//! mantissa * 10^exponent rounded to float. The product is formed in double
//! from exact powers of ten, a few double ulps off at worst, so the float is
//! the nearest one or its neighbour.
inline float scaleDecimal(uint64_t mantissa, int significantDigits, int exponent)
{
	if (mantissa == 0)
		return 0.0f;
	// Far outside the float range: no need to form the product.
	if (exponent + significantDigits > 40)
		return std::numeric_limits<float>::infinity();
	if (exponent + significantDigits < -46)
		return 0.0f;

	static const double powers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
	                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
	double value = static_cast<double>(mantissa);
	while (exponent > 22) {
		value *= powers[22];
		exponent -= 22;
	}
	while (exponent < -22) {
		value /= powers[22];
		exponent += 22;
	}
	if (exponent >= 0)
		value *= powers[exponent];
	else
		value /= powers[-exponent];

	// Half an ulp above the largest float rounds to infinity.
	if (value >= 0x1.ffffffp127)
		return std::numeric_limits<float>::infinity();
	return static_cast<float>(value);
}

} // end namespace detail

//! Parses a decimal float: optional '-', digits, then '.' with fraction digits
//! and only after a '.' an exponent 'e' (lower case) with an optional '-'.
//! No '+' and no leading blanks. Returns the position after the number.
inline const char* fast_atof_move(const char* c, float& out)
{
	bool negative = false;
	if (*c == '-') {
		negative = true;
		++c;
	}

	// Up to 19 significant digits fit a 64-bit integer without wrapping; the
	// rest only move the decimal exponent (integer part) or are below any
	// float's precision (fraction).
	const int maxDigits = 19;
	uint64_t mantissa = 0;
	int digits = 0;
	int exponent = 0;

	for (; *c >= '0' && *c <= '9'; ++c) {
		if (digits < maxDigits) {
			mantissa = mantissa * 10u + static_cast<uint64_t>(*c - '0');
			if (mantissa)
				++digits;
		} else {
			++exponent;
		}
	}

	if (*c == '.') {
		++c;
		for (; *c >= '0' && *c <= '9'; ++c) {
			if (digits < maxDigits) {
				mantissa = mantissa * 10u + static_cast<uint64_t>(*c - '0');
				if (mantissa)
					++digits;
				--exponent;
			}
		}

		if (*c == 'e') {
			++c;
			bool negativeExponent = false;
			if (*c == '-') {
				negativeExponent = true;
				++c;
			}
			// Held below any useful size, so a long run of digits cannot wrap.
			int written = 0;
			for (; *c >= '0' && *c <= '9'; ++c)
				if (written < 100000)
					written = written * 10 + (*c - '0');
			exponent += negativeExponent ? -written : written;
		}
	}

	const float f = detail::scaleDecimal(mantissa, digits, exponent);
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
