#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "core/fast_atof.h"

using namespace engine::core;

namespace
{

TEST(FastAtof, AgreesWithStrtodOnOrdinaryDecimals)
{
	const char* inputs[] = {
		"0", "1", "-1", "42", "3.14159", "-2.5", "0.5", "100.25", "0.001", "-0.000001",
		"123456.789", "1.0", "65535", "0.333333", "-17.125", "2.5e3", "-12.5e2", "1.25e-3",
		"7.0e-1", "9.999999", "0.1", "800.0", "480", "-0.75", "1000000.5", "16.0625",
	};
	for (const char* text : inputs)
	{
		char* end = nullptr;
		const double expected = std::strtod(text, &end);
		float value = -999.0f;
		const char* stop = fast_atof_move(text, value);
		EXPECT_EQ(end, stop) << text;
		EXPECT_NEAR(expected, value, std::fabs(expected) * 2e-6 + 1e-9) << text;
	}
}

TEST(FastAtof, DeliberateDifferencesFromStrtod)
{
	struct Case
	{
		const char* text;
		float value;
		int consumed;
	};
	const Case cases[] = {
		{ "-12.5e2", -1250.0f, 7 },
		{ "3.", 3.0f, 2 },
		{ "1e5", 1.0f, 1 },   // no exponent without a fraction
		{ ".25", 0.25f, 3 },
		{ "+1", 0.0f, 0 },    // no plus sign
		{ " 1", 0.0f, 0 },    // no leading blanks
		{ "1.5E2", 1.5f, 3 }, // lower-case exponent only
		{ "-", -0.0f, 1 },
		{ "abc", 0.0f, 0 },
		{ "2.e2", 200.0f, 4 },
		{ "4.5e", 4.5f, 4 },
		{ "0x10", 0.0f, 1 },
		{ "1.5e-2x", 0.015f, 6 },
		{ "inf", 0.0f, 0 },
	};
	for (const Case& c : cases)
	{
		float value = -999.0f;
		const char* stop = fast_atof_move(c.text, value);
		EXPECT_FLOAT_EQ(c.value, value) << c.text;
		EXPECT_EQ(c.consumed, stop - c.text) << c.text;
		EXPECT_FLOAT_EQ(c.value, fast_atof(c.text)) << c.text;
	}
}

TEST(FastAtof, FractionIsScaledBySingleTableEntry)
{
	// fraction 25 times the float 0.01: the result has the float table's rounding
	EXPECT_EQ(1.0f + 25.0f * 0.01f, fast_atof("1.25"));
	EXPECT_EQ(123456789.0f * 1e-9f, fast_atof("0.123456789"));
}

TEST(FastAtof, VeryLongFractionsStayInsideTheScaleTable)
{
	// digits past the fifteenth are consumed and ignored
	float value = 0.0f;
	const char* text = "0.5000000000000000000001x";
	const char* stop = fast_atof_move(text, value);
	EXPECT_EQ('x', *stop);
	EXPECT_GT(value, 0.0f);
	EXPECT_LT(value, 1.0f);
}

TEST(Strtol10, ReadsDigitsAndWraps)
{
	const char* end = nullptr;
	EXPECT_EQ(42u, strtol10("0042x", &end));
	EXPECT_EQ('x', *end);
	EXPECT_EQ(0u, strtol10("-5", &end));
	EXPECT_EQ('-', *end);
	EXPECT_EQ(4294967295u, strtol10("4294967295"));
	EXPECT_EQ(0u, strtol10("4294967296"));
	EXPECT_EQ(7u, strtol10("7"));
}

} // namespace
