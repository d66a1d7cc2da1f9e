/*
 * Pins the random generator and the caseless compare to exact results. The generator's state is
 * shared, so each Randomizer test calls reset() first.
 */
#include "os/Randomizer.h"
#include "os/stricmp.h"

#include <gtest/gtest.h>

namespace
{

TEST(Randomizer, FirstValuesFromTheStartSeed)
{
	engine::os::Randomizer::reset();
	EXPECT_EQ(632802407, engine::os::Randomizer::rand());
	EXPECT_EQ(1669591634, engine::os::Randomizer::rand());
}

TEST(Randomizer, ValuesStayInsideTheModulus)
{
	engine::os::Randomizer::reset();
	for (int i = 0; i < 100000; ++i) {
		const int v = engine::os::Randomizer::rand();
		ASSERT_GE(v, 1);
		ASSERT_LE(v, 2147483398);
	}
}

TEST(Stricmp, ComparesLoweredBytesAsUnsigned)
{
	struct Case
	{
		const char* a;
		const char* b;
		int expected;
	};
	// Expected is the difference of the first unequal bytes: 'b' - 0 = 98, and 0xE9 - 'a' = 233 -
	// 97 = 136.
	const Case cases[] = {
	    {"Node", "nODE", 0}, {"a", "b", -1}, {"ab", "a", 98}, {"\xE9", "a", 136}, {"", "", 0},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.expected, engine::stricmp(c.a, c.b)) << c.a << " / " << c.b;
}

} // namespace
