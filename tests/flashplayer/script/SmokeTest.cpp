/*
 * Runs two tiny programs end to end: an addition, and a variable round trip.
 */
#include "../support/ScriptFixture.h"

namespace
{
using namespace flashtest;

TEST_F(ScriptTest, Smoke)
{
	EXPECT_EQ("3\n", run(Asm().push({I(1), I(2)}).a(Add2).a(Trace)));
	EXPECT_EQ("hello\n", run(Asm().push({S("x"), S("hello")}).a(SetVariable).push({S("x")}).a(GetVariable).a(Trace)));
}
}
