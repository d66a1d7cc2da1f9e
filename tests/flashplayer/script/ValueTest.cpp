/*
 * Pins down how as_value turns into text, numbers and booleans, and how it compares, copies and
 * counts references. Tests of plain values run without a player and pass null where an object
 * wants one. Property tests use the script fixture, because getters and scope lookups need a
 * player and an environment. Those tests share one getter and its global call counter, so each
 * resets the counter before it starts.
 */
#include "../support/ScriptFixture.h"
#include "flash/as_array.h"
#include "flash/builtins.h"

#include <cmath>
#include <limits>

namespace
{

using flash::as_value;
using namespace flashtest;

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

TEST(AsValueText, NumbersFormatWithFourteenSignificantDigits)
{
	// 0.1 + 0.2 is slightly above 0.3, and fourteen digits round the excess away. 99999999999999
	// has fourteen digits and prints whole, while 1e14 needs fifteen and switches to an exponent.
	// 123456789012345 lies exactly between two results, and the tie goes to the even digit 4.
	const struct
	{
		double number;
		const char* text;
	} cases[] = {
	    {1.0 / 3.0, "0.33333333333333"},
	    {1e21, "1e+21"},
	    {100, "100"},
	    {-0.0, "-0"},
	    {0.1 + 0.2, "0.3"},
	    {123456789012345678.0, "1.2345678901235e+17"},
	    {-2.5, "-2.5"},
	    {nan, "NaN"},
	    {inf, "inf"},
	    {-inf, "-inf"},
	    {1e-7, "1e-07"},
	    // Whole numbers around the switch to exponents (values as Python's "%.14g" prints them).
	    {0, "0"},
	    {7, "7"},
	    {-10, "-10"},
	    {99999999999999.0, "99999999999999"},
	    {-99999999999999.0, "-99999999999999"},
	    {1e14, "1e+14"},
	    {-1e14, "-1e+14"},
	    {123456789012345.0, "1.2345678901234e+14"},
	    {4294967296.0, "4294967296"},
	    {-2147483648.0, "-2147483648"},
	};
	for (const auto& c : cases)
		EXPECT_STREQ(c.text, as_value(c.number).to_string()) << c.number;
}

TEST(AsValueText, OtherKinds)
{
	EXPECT_STREQ("undefined", as_value().to_string());
	EXPECT_STREQ("true", as_value(true).to_string());
	// The cast selects the object constructor, which a bare nullptr would not do clearly.
	EXPECT_STREQ("null", as_value(static_cast<flash::as_object*>(nullptr)).to_string());
	flash::smart_ptr<flash::as_object> o(new flash::as_object(nullptr));
	EXPECT_STREQ("[object Object]", as_value(o.get_ptr()).to_string());
	const flash::fl_string constant("pooled");
	const as_value c(&constant);
	// Comparing addresses shows that the value refers to the pooled string and holds no copy, so
	// the constant must outlive c.
	EXPECT_EQ(&constant, &c.to_tu_string());
	EXPECT_STREQ("string", c._typeof());
}

TEST(AsValueNumber, TextThatIsNotAWholeNumberIsZero)
{
	// The whole text has to parse: leading spaces are allowed, but a trailing space or "px" makes
	// the result 0. "0x1A" is read as hexadecimal, 16 + 10 = 26, and "1e400" overflows to
	// infinity.
	const struct
	{
		const char* text;
		double number;
	} cases[] = {
	    {"abc", 0}, {"12px", 0}, {"", 0}, {"12 ", 0}, {"  12", 12}, {"-3.5e2", -350}, {"0x1A", 26}, {"1e400", inf},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.number, as_value(c.text).to_number()) << '"' << c.text << '"';
	EXPECT_TRUE(std::isnan(as_value().to_number()));
	EXPECT_EQ(1.0, as_value(true).to_number());
	EXPECT_EQ(0.0, as_value(static_cast<flash::as_object*>(nullptr)).to_number());
}

TEST(AsValueNumber, IntegerConversionTruncatesAndSaturates)
{
	EXPECT_EQ(-2, as_value(-2.9).to_int());
	EXPECT_EQ(0, as_value(nan).to_int());
	EXPECT_EQ(2147483647, as_value(1e12).to_int());
	// The lowest int is written as a subtraction because 2147483648 does not fit in an int
	// literal.
	EXPECT_EQ(-2147483647 - 1, as_value(-inf).to_int());
}

TEST(AsValueBool, NaNIsTrueAndEveryNonEmptyTextIsTrue)
{
	EXPECT_TRUE(as_value(nan).to_bool());
	EXPECT_FALSE(as_value(0.0).to_bool());
	EXPECT_FALSE(as_value(-0.0).to_bool());
	// Text is judged by its length, not by its meaning, so "0" and "false" are both true.
	EXPECT_TRUE(as_value("0").to_bool());
	EXPECT_TRUE(as_value("false").to_bool());
	EXPECT_FALSE(as_value("").to_bool());
	EXPECT_FALSE(as_value().to_bool());
	EXPECT_FALSE(as_value(static_cast<flash::as_object*>(nullptr)).to_bool());
}

TEST(AsValueEquality, TheLeftOperandDecides)
{
	flash::smart_ptr<flash::as_object> o(new flash::as_object(nullptr));
	const as_value null_value(static_cast<flash::as_object*>(nullptr));
	// The left operand picks the comparison, so swapping sides can change the answer. "1.0" == 1
	// compares text with "1" and fails; 1 == "1.0" compares numbers and holds. 0 == "abc" holds
	// because "abc" converts to 0.
	const struct
	{
		as_value left;
		as_value right;
		bool equal;
	} cases[] = {
	    {as_value(), null_value, false},
	    {null_value, as_value(), false},
	    {as_value(), as_value(), true},
	    {null_value, as_value(""), true},
	    {null_value, as_value("anything"), true},
	    {as_value("1"), as_value(1), true},
	    {as_value(1), as_value("1"), true},
	    {as_value("1.0"), as_value(1), false}, // the right operand's text is "1"
	    {as_value(1), as_value("1.0"), true},
	    {as_value(true), as_value("x"), true},
	    {as_value(true), as_value(1), false}, // different kinds, neither a string
	    {as_value(0), as_value("abc"), true},
	    {as_value(nan), as_value(nan), false},
	    {as_value("abc"), as_value("ABC"), false},
	    {as_value(o.get_ptr()), as_value(o.get_ptr()), true},
	    {as_value(o.get_ptr()), as_value("[object Object]"), false},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.equal, c.left == c.right) << c.left.to_string() << " == " << c.right.to_string();
}

TEST(AsValueFlags, TravelWithValuesAndUndefinedClearsThem)
{
	as_value hidden(5);
	hidden.set_flags(as_value::DONT_ENUM | as_value::READ_ONLY);
	as_value copy;
	copy = hidden;
	EXPECT_EQ(hidden.get_flags(), copy.get_flags());
	copy = as_value();
	EXPECT_EQ(0, copy.get_flags());
	as_value plain(1);
	// Puts the flags back first, so that the next assignment has something to clear. Assigning a
	// value without flags must overwrite the old ones, not merge with them.
	copy = hidden;
	copy = plain;
	EXPECT_EQ(0, copy.get_flags());
}

TEST(AsValueOwnership, ObjectValuesCountReferences)
{
	flash::as_object* o = new flash::as_object(nullptr);
	{
		as_value a(o);
		EXPECT_EQ(1, o->get_ref_count());
		as_value b(a);
		EXPECT_EQ(2, o->get_ref_count());
		b = as_value(o); // the same object: no change
		EXPECT_EQ(2, o->get_ref_count());
		// Changing a to another kind gives up its reference, leaving b as the only holder.
		a.set_bool(true);
		EXPECT_EQ(1, o->get_ref_count());
		// b alone keeps o, and o the text assigned to b.
		o->m_ctor.set_string("a text long enough for the heap");
		// The source lives inside o, and b holds the last reference to o. The assignment must
		// secure the text before it releases o, or it would read from a destroyed member. After
		// this line o must not be used.
		b = o->m_ctor;
		EXPECT_STREQ("a text long enough for the heap", b.to_string());
	}
}

class AsValueProperties : public ScriptTest
{
};

// Global because the getter is a plain native function and can carry no state of its own.
int g_getter_calls = 0;

void counting_getter(const flash::fn_call& fn)
{
	++g_getter_calls;
	fn.result->set_int(42);
}

TEST_F(AsValueProperties, CopyingABoundPropertyReadsItsGetter)
{
	g_getter_calls = 0;
	// The braces matter: with parentheses this line would declare a function instead of a value.
	const as_value property{as_value(counting_getter), as_value()};
	EXPECT_TRUE(property.is_property());
	as_value shared;
	shared = property; // no target: shared, not read
	EXPECT_TRUE(shared.is_property());
	EXPECT_EQ(0, g_getter_calls);

	flash::smart_ptr<flash::as_object> o(new flash::as_object(m_player.get_ptr()));
	o->set_member("answer", property);
	as_value member;
	ASSERT_TRUE(o->get_member("answer", &member));
	EXPECT_TRUE(member.is_property());
	// Reading the property through an object binds it to that object, which the getter then runs
	// on. The shared copy above had no target, so it stayed a property.
	EXPECT_EQ(o.get_ptr(), member.get_property_target());
	as_value read;
	// Assigning from a bound property runs the getter and stores its result, so read is the plain
	// number 42. The conversions on member below read through it in the same way.
	read = member;
	EXPECT_TRUE(read.is_number());
	EXPECT_EQ(42, read.to_int());
	EXPECT_EQ(42.0, member.to_number());
	EXPECT_STREQ("42", member.to_string());
	EXPECT_STREQ("number", member._typeof());
}

TEST_F(AsValueProperties, NamesReadThroughTheScopeRunTheGetterOnce)
{
	g_getter_calls = 0;
	const as_value property{as_value(counting_getter), as_value()};
	flash::smart_ptr<flash::as_object> scope(new flash::as_object(m_player.get_ptr()));
	scope->set_member("inWith", property);
	m_root->set_member("onTarget", property);
	m_player->get_global()->set_member("onGlobal", property);
	flash::array<flash::with_stack_entry> with;
	with.push_back(flash::with_stack_entry(scope.get_ptr(), 100));
	int calls = 0;
	// Each name exists in just one place: the with object, the target or the global object.
	// Together they cover the three steps of the lookup.
	for (const char* name : {"inWith", "onTarget", "onGlobal"}) {
		const as_value v = env().get_variable(name, with);
		EXPECT_TRUE(v.is_number()) << name;
		EXPECT_EQ(42, v.to_int()) << name;
		// The count may rise by one per name. A second getter run while the result is passed out,
		// or in the checks on v, would break this.
		EXPECT_EQ(++calls, g_getter_calls) << name;
	}
	const as_value missing = env().get_variable("nowhere", with);
	EXPECT_TRUE(missing.is_undefined());
	EXPECT_EQ(0, missing.get_flags());
	EXPECT_EQ(calls, g_getter_calls);
}

TEST(AsValueInstance, PrimitivesAreInstancesOfTheirConstructorsAndObject)
{
	// These are fresh wrappers without a player, so a match cannot depend on v sharing a
	// constructor object with one.
	flash::smart_ptr<flash::as_c_function> number(new flash::as_c_function(nullptr, flash::as_global_number_ctor));
	flash::smart_ptr<flash::as_c_function> object(new flash::as_c_function(nullptr, flash::as_global_object_ctor));
	flash::smart_ptr<flash::as_c_function> string(new flash::as_c_function(nullptr, flash::as_global_string_ctor));
	EXPECT_TRUE(as_value(1).is_instance_of(number.get_ptr()));
	EXPECT_TRUE(as_value(1).is_instance_of(object.get_ptr()));
	EXPECT_FALSE(as_value(1).is_instance_of(string.get_ptr()));
	EXPECT_TRUE(as_value("s").is_instance_of(string.get_ptr()));
	EXPECT_FALSE(as_value().is_instance_of(object.get_ptr()));
}

} // namespace
