/*
 * Checks the engine's float and integer text parsers for both the value read and the place where
 * reading stops. Ordinary and random decimals are compared with the C library, while tables of
 * fixed cases pin down the inputs where the parser differs on purpose, overflows or underflows.
 * The tables run through expectParses, which also requires fast_atof to agree with fast_atof_move.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/fast_atof.h"

using namespace engine::core;

namespace
{

TEST(FastAtof, AgreesWithStrtodOnOrdinaryDecimals)
{
	const char* inputs[] = {
	    "0",         "1",          "-1",  "42",    "3.14159",  "-2.5",    "0.5",       "100.25",  "0.001",
	    "-0.000001", "123456.789", "1.0", "65535", "0.333333", "-17.125", "2.5e3",     "-12.5e2", "1.25e-3",
	    "7.0e-1",    "9.999999",   "0.1", "800.0", "480",      "-0.75",   "1000000.5", "16.0625",
	};
	for (const char* text : inputs) {
		char* end = nullptr;
		const double expected = std::strtod(text, &end);
		// No input reads as -999, so a parser that returns without storing a result is noticed.
		float value = -999.0f;
		const char* stop = fast_atof_move(text, value);
		EXPECT_EQ(end, stop) << text;
		// The relative part allows about 0.25 for 123456.789; the small absolute part keeps the
		// bound above zero when the expected value is 0.
		EXPECT_NEAR(expected, value, std::fabs(expected) * 2e-6 + 1e-9) << text;
	}
}

//! A text, the float it reads as and the characters it consumes.
struct ParseCase
{
	const char* text;
	float value;
	int consumed;
};

template <size_t N>
void expectParses(const ParseCase (&cases)[N])
{
	for (const ParseCase& c : cases) {
		float value = -999.0f;
		const char* stop = fast_atof_move(c.text, value);
		// The comparison is exact, but -0.0f equals 0.0f, so the sign of a zero isn't checked
		// here; the random test compares sign bits.
		EXPECT_EQ(c.value, value) << c.text;
		EXPECT_EQ(c.consumed, stop - c.text) << c.text;
		EXPECT_EQ(c.value, fast_atof(c.text)) << c.text;
	}
}

TEST(FastAtof, DeliberateDifferencesFromStrtod)
{
	const ParseCase cases[] = {
	    {"-12.5e2", -1250.0f, 7}, {"3.", 3.0f, 2},        {"1e5", 1.0f, 1}, // no exponent without a fraction
	    {".25", 0.25f, 3},        {"+1", 0.0f, 0},                          // no plus sign
	    {" 1", 0.0f, 0},                                                    // no leading blanks
	    {"1.5E2", 1.5f, 3},                                                 // lower-case exponent only
	    {"-", -0.0f, 1},          {"abc", 0.0f, 0},       {"2.e2", 200.0f, 4}, {"4.5e", 4.5f, 4},
	    {"0x10", 0.0f, 1},        {"1.5e-2x", 0.015f, 6}, {"inf", 0.0f, 0},
	};
	expectParses(cases);
}

TEST(FastAtof, LongDecimalsReadAsTheNearestFloat)
{
	const ParseCase cases[] = {
	    {"3.14159265358979", 3.14159265358979f, 16},
	    {"0.3333333333333", 0.3333333333333f, 15},
	    {"0.123456789", 0.123456789f, 11},
	    {"99999999999", 99999999999.0f, 11},
	    {"12345678901234567890123", 12345678901234567890123.0f, 23},
	    {"0.5000000000000000000001x", 0.5f, 24},
	    {"0.000000000000000000000000000001234", 1.234e-30f, 35},
	    {"1.0e38", 1e38f, 6},
	    {"1.0e39", std::numeric_limits<float>::infinity(), 6},
	    {"-1.0e39", -std::numeric_limits<float>::infinity(), 7},
	    {"1.0e-50", 0.0f, 7},
	    {"1.5e-45", 1.5e-45f, 7},
	    {"1.0e99999999999999999999", std::numeric_limits<float>::infinity(), 24},
	    {"1.0e-99999999999999999999", 0.0f, 25},
	};
	// Values past the largest float, about 3.4e38, must become infinity and those far below the
	// smallest must become 0. The twenty-digit exponents must still be consumed to the end and
	// must not wrap round to a small exponent.
	expectParses(cases);
}

//! Distance in representable floats between two finite floats of one sign.
int64_t ulpDistance(float a, float b)
{
	// Neighbouring floats of one sign have neighbouring bit patterns, so the difference of the
	// patterns counts the steps between them. Widening to 64 bits keeps the subtraction from
	// overflowing. With mixed signs the result means nothing, which is why the caller asserts
	// equal sign bits first.
	int32_t ia;
	int32_t ib;
	std::memcpy(&ia, &a, sizeof(ia));
	std::memcpy(&ib, &b, sizeof(ib));
	return std::llabs(static_cast<int64_t>(ia) - static_cast<int64_t>(ib));
}

TEST(FastAtof, RandomDecimalsWithinOneUlpOfStrtof)
{
	// Decimals of 1 to 17 digits with the point anywhere, some negative, some
	// with an exponent, in the form the parser reads (a point always present).
	std::mt19937 random(20240611u);
	std::uniform_int_distribution<int> digitCount(1, 17);
	std::uniform_int_distribution<int> digit(0, 9);
	std::uniform_int_distribution<int> coin(0, 1);
	// With up to 17 digits in front of the point, an exponent of 30 reaches about 1e47, and small
	// fractions with -30 fall below the float range, so infinities, denormals and zeros can occur
	// too.
	std::uniform_int_distribution<int> exponentValue(0, 30);
	int beyondOneUlp = 0;
	const int total = 200000;
	for (int n = 0; n < total; ++n) {
		std::string text;
		if (coin(random))
			text += '-';
		const int count = digitCount(random);
		// The upper bound is included: for the digits 123, position 0 gives .123 and position 3
		// gives 123. with the point appended after the loop.
		std::uniform_int_distribution<int> pointAt(0, count);
		const int point = pointAt(random);
		for (int i = 0; i < count; ++i) {
			if (i == point)
				text += '.';
			text += static_cast<char>('0' + digit(random));
		}
		if (point == count)
			text += '.';
		if (coin(random)) {
			text += 'e';
			if (coin(random))
				text += '-';
			text += std::to_string(exponentValue(random));
		}

		char* end = nullptr;
		const float expected = std::strtof(text.c_str(), &end);
		float value = 0.0f;
		const char* stop = fast_atof_move(text.c_str(), value);
		ASSERT_EQ(end, stop) << text;
		ASSERT_EQ(std::signbit(expected), std::signbit(value)) << text;
		const int64_t distance = ulpDistance(expected, value);
		if (distance > 1) {
			++beyondOneUlp;
			ADD_FAILURE() << text << " reads " << value << ", strtof " << expected;
		}
	}
	EXPECT_EQ(0, beyondOneUlp);
}

TEST(Strtol10, ReadsDigitsAndWraps)
{
	const char* end = nullptr;
	// Leading zeros don't switch to octal: 0042 is 42, not 34.
	EXPECT_EQ(42u, strtol10("0042x", &end));
	EXPECT_EQ('x', *end);
	// A minus sign isn't read, so the result is 0 and end stays on the first character.
	EXPECT_EQ(0u, strtol10("-5", &end));
	EXPECT_EQ('-', *end);
	EXPECT_EQ(4294967295u, strtol10("4294967295"));
	// The text is 2^32, one more than 32 bits hold, so the result wraps to 0 instead of stopping
	// at the maximum.
	EXPECT_EQ(0u, strtol10("4294967296"));
	EXPECT_EQ(7u, strtol10("7"));
}

} // namespace
