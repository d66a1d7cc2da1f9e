// The byte-code chains keep one instruction group a line, as laid out by hand.
// clang-format off
#include "../support/ClassFixture.h"
#include "base/fl_random.h"
#include "flash/as_array.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{

using flash::as_value;
using namespace flashtest;

// Pins down the results of Math functions, the forms of the Array constructor, the order in which
// elements join and the handling of huge lengths. Tables of arguments and expected text drive
// native calls through the fixture. Byte code is run where an operator such as InstanceOf or the
// script's action budget is involved. The random test relies on generator state outside the
// fixture, so it seeds that state before drawing.
class MathArray : public ClassTest
{
protected:
	// With args left out the function receives no arguments at all, which is how random is drawn.
	as_value math(const char* name, const std::vector<as_value>& args = {})
	{
		return call(global("Math"), name, args);
	}
};

TEST_F(MathArray, ConstantsAndFunctions)
{
	// Compared as numbers, because the text form keeps 14 significant digits (3.1415926535898) and
	// would hide a small error.
	EXPECT_DOUBLE_EQ(M_PI, member(global("Math"), "PI").to_number());
	EXPECT_DOUBLE_EQ(M_E, member(global("math"), "E").to_number());
	EXPECT_DOUBLE_EQ(M_SQRT1_2, member(global("Math"), "SQRT1_2").to_number());
	EXPECT_DOUBLE_EQ(M_LOG10E, member(global("Math"), "LOG10E").to_number());

	// Halves round upward: -2.5 + 0.5 is -2, while -2.6 + 0.5 is -2.1 and goes down to -3. In max
	// and min a comparison with NaN fails, so the second argument is the answer, whether it is the
	// number or the NaN.
	struct Case
	{
		const char* name;
		std::vector<as_value> args;
		const char* expected;
	} cases[] = {
		{"abs", {as_value(-3)}, "3"},
		{"ceil", {as_value(1.2)}, "2"},
		{"floor", {as_value(-1.2)}, "-2"},
		{"round", {as_value(-2.5)}, "-2"},
		{"round", {as_value(2.5)}, "3"},
		{"round", {as_value(-2.6)}, "-3"},
		{"max", {as_value(1), as_value(2)}, "2"},
		{"max", {as_value(), as_value(1)}, "1"},   // NaN first: the second
		{"max", {as_value(1), as_value()}, "NaN"},
		{"min", {as_value(), as_value(1)}, "1"},
		{"min", {as_value(1), as_value()}, "NaN"},
		{"min", {as_value(-1), as_value(2)}, "-1"},
		{"atan2", {as_value(1), as_value(0)}, "1.5707963267949"},   // y first
		{"pow", {as_value(2), as_value(10)}, "1024"},
		{"sqrt", {as_value(16)}, "4"},
		{"sqrt", {as_value(-1)}, "NaN"},
		{"exp", {as_value(0)}, "1"},
		{"log", {as_value(1)}, "0"},
		{"sin", {as_value(0)}, "0"},
		{"cos", {as_value(0)}, "1"},
		{"abs", {}, "NaN"},   // a missing argument is undefined
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.expected, str(math(c.name, c.args))) << c.name;
}

TEST_F(MathArray, RandomFollowsThePlayersGenerator)
{
	// A second generator with the same seed predicts the sequence. It stays in step as long as
	// each call of random consumes exactly one number.
	flash::fl_random::generator reference(777);
	flash::fl_random::seed_random(777);
	for (int i = 0; i < 200; ++i)
	{
		const double r = math("random").to_number();
		EXPECT_GE(r, 0.0);
		EXPECT_LE(r, 1.0);
		// The divisor is the largest 32-bit unsigned value, so a draw of that value gives exactly
		// 1.0. That is why the upper bound above is inclusive.
		EXPECT_DOUBLE_EQ(reference.next_random() / 4294967295.0, r);
	}
}

TEST_F(MathArray, ArrayConstructorForms)
{
	// One number is a length, cut to a whole number (2.9 gives 2) and taken as 0 when negative.
	// One string also gives an empty array and is not kept as an element. Two or more arguments
	// become the elements, even when they are numbers.
	struct Case
	{
		std::vector<as_value> args;
		int length;
		const char* text;
	} cases[] = {
		{{}, 0, ""},
		{{as_value(3)}, 3, "undefined,undefined,undefined"},
		{{as_value(2.9)}, 2, "undefined,undefined"},
		{{as_value("x")}, 0, ""},
		{{as_value(-4)}, 0, ""},
		{{as_value("a"), as_value("b"), as_value("c")}, 3, "a,b,c"},
		{{as_value(5), as_value(6)}, 2, "5,6"},
	};
	for (const auto& c : cases)
	{
		const as_value a = make("Array", c.args);
		EXPECT_EQ(c.length, call(a, "length").to_int());
		EXPECT_EQ(c.text, str(call(a, "toString")));
		// Plain conversion to text must agree with the toString method checked above.
		EXPECT_EQ(c.text, str(a));
	}
}

TEST_F(MathArray, ArraysKnowTheirConstructor)
{
	// new Array(): instanceof Array, for arrays from InitArray and split too.
	const std::string out = run(Asm()
	                                .push({I(0), S("Array")}).a(NewObject).push({S("Array")}).a(GetVariable).a(InstanceOf).a(Trace)
	                                .push({I(0)}).a(InitArray).push({S("Array")}).a(GetVariable).a(InstanceOf).a(Trace)
	                                .push({I(0), S("a,b"), S("split")}).a(CallMethod).push({S("Array")}).a(GetVariable)
	                                .a(InstanceOf).a(Trace)
	                                .push({I(0), S("Object")}).a(NewObject).push({S("Array")}).a(GetVariable).a(InstanceOf).a(Trace));
	// The closing false comes from new Object() and shows that the operator does not simply answer
	// true.
	EXPECT_EQ("true\ntrue\ntrue\nfalse\n", out);
}

TEST_F(MathArray, ElementsJoinInTheTextualOrderOfTheirNames)
{
	std::vector<as_value> values;
	for (int i = 0; i <= 10; ++i)
		values.push_back(as_value(i));
	const as_value a = make("Array", values);
	// Names compare as strings, so "10" falls between "1" and "2". Eleven elements are the fewest
	// that reveal this.
	EXPECT_EQ("0,1,10,2,3,4,5,6,7,8,9", str(a));

	// push stores only its first argument; a named member counts and joins.
	const as_value b = make("Array", {as_value("x"), as_value("y")});
	// The answer is the new length: two elements plus the one that was stored.
	EXPECT_EQ(3, call(b, "push", {as_value("z"), as_value("w")}).to_int());
	EXPECT_EQ("x,y,z", str(b));
	b.to_object()->set_member("foo", as_value("bar"));
	EXPECT_EQ(4, call(b, "length").to_int());
	// "foo" sorts after the digits, so its value joins last.
	EXPECT_EQ("x,y,z,bar", str(b));

	const as_value empty = make("Array");
	EXPECT_TRUE(call(empty, "pop").is_undefined());
	// Popping an empty array leaves the length at 0.
	EXPECT_EQ(0, call(empty, "length").to_int());
	const as_value c = make("Array", {as_value(1), as_value(2)});
	EXPECT_EQ("2", str(call(c, "pop")));
	EXPECT_EQ("1", str(c));
}

TEST_F(MathArray, HugeLengthsStayWithinTheBudget)
{
	// The budget is far below the 1e9 elements requested, so filling the array runs out of it.
	flash::set_action_limit(100000);
	// new Array(4294967295 saturated, then 1e9): the script stops at once.
	const std::string out = run(Asm()
	                                .push({D(1e9), I(1), S("Array")}).a(NewObject).a(Pop)
	                                .push({S("after")}).a(Trace));
	// Nothing is traced because the script ends inside the constructor and does not reach the
	// Trace after it.
	EXPECT_EQ("", out);
	EXPECT_TRUE(warned("script stopped"));

	// Writing length changes nothing: it is a property without a setter.
	m_warnings.clear();
	const std::string set = run(Asm()
	                                .push({S("a"), I(0), S("Array")}).a(NewObject).a(SetVariable)
	                                .push({S("a")}).a(GetVariable).push({S("length"), D(4294967295.0)}).a(SetMember)
	                                .push({S("a")}).a(GetVariable).push({S("length")}).a(GetMember).a(Trace));
	EXPECT_EQ("0\n", set);
	// The ignored write is silent, and the 4294967295 does not start a fill that would use up the
	// budget.
	EXPECT_EQ("", m_warnings);
}

} // namespace
