// The byte-code chains keep one instruction group a line, as laid out by hand.
// clang-format off
#include "../support/ClassFixture.h"
#include "flash/flash_as_classes/as_global.h"

#include <set>
#include <string>
#include <vector>

namespace
{

using flash::as_object;
using flash::as_value;
using namespace flashtest;

// Exercises the global object's functions in two ways: native calls through the fixture, and byte
// code whose trace output is compared where script behavior matters. Results are mostly compared
// as text, so numbers, booleans and NaN can share one table. Member flags and timer settings are
// read from the native objects instead. Objects stay in a smart_ptr or as_value while a test needs
// them, because a collection pass can remove what nothing holds.
class GlobalObject : public ClassTest
{
};

TEST_F(GlobalObject, HoldsEveryBuiltInHiddenAndFoundWithoutRegardToCase)
{
	// The name is streamed into the failure text, since a bare undefined check would not tell
	// which entry is missing.
	for (const char* name : {"trace", "Object", "Sound", "Array", "MovieClip", "TextFormat", "MovieClipLoader",
	                         "String", "Number", "Boolean", "Color", "Date", "Selection", "ASSetPropFlags",
	                         "NetStream", "NetConnection", "Math", "Key", "AsBroadcaster", "flash", "setInterval",
	                         "clearInterval", "getVersion", "parseFloat", "parseInt", "isNaN", "$version"})
		EXPECT_FALSE(global(name).is_undefined()) << name;
	// The entries above exist, yet enumeration yields none of them. A global registered without
	// its hidden flag fails here.
	EXPECT_TRUE(enumerated(as_value(m_player->get_global())).empty());
	EXPECT_TRUE(global("LoadVars").is_undefined());
	EXPECT_TRUE(global("XMLSocket").is_undefined());
	// Scripts reach it as Math.PI.
	EXPECT_EQ("3.1415926535898\n", run(Asm().push({S("Math")}).a(GetVariable).push({S("PI")}).a(GetMember).a(Trace)));
}

TEST_F(GlobalObject, VersionIsWinWhileTheGlobalEntryReadsFlash)
{
	EXPECT_EQ("WIN", str(invoke(global("getVersion"), as_value())));
	EXPECT_STREQ("WIN", flash::get_flash_version());
	EXPECT_EQ("flash", str(global("$version")));
}

// One call and its expected text. An empty args list is a call without arguments, which differs
// from a list holding one undefined value.
struct ParseCase
{
	const char* function;
	std::vector<as_value> args;
	// Text rather than a number, because NaN never compares equal to itself.
	const char* expected;
};

TEST_F(GlobalObject, ParseIntParseFloatAndIsNaN)
{
	// The argument count is part of the result: parseFloat and isNaN answer NaN and true for zero
	// or two arguments, while parseInt accepts a second one. Leading blanks pass but trailing
	// characters do not, so "  -7" gives -7 and "12px" gives NaN.
	const ParseCase cases[] = {
		{"parseInt", {as_value("12")}, "12"},
		{"parseInt", {as_value("12"), as_value(16)}, "12"},   // the radix is not used
		{"parseInt", {as_value("0x1A")}, "NaN"},
		{"parseInt", {as_value("12px")}, "NaN"},
		{"parseInt", {as_value("")}, "NaN"},
		{"parseInt", {as_value("  -7")}, "-7"},
		{"parseInt", {}, "NaN"},
		{"parseInt", {as_value("3.5")}, "NaN"},
		{"parseFloat", {as_value("1.5e3")}, "1500"},
		{"parseFloat", {as_value("1.5e3"), as_value(1)}, "NaN"},
		{"parseFloat", {as_value(" -2.25")}, "-2.25"},
		{"parseFloat", {as_value("2.5x")}, "NaN"},
		{"parseFloat", {}, "NaN"},
		{"isNaN", {}, "true"},
		{"isNaN", {as_value()}, "true"},
		{"isNaN", {as_value("abc")}, "false"},   // unparsable text converts to 0
		{"isNaN", {as_value(1), as_value(2)}, "true"},
		{"isNaN", {as_value(7)}, "false"},
	};
	for (const ParseCase& c : cases)
		EXPECT_EQ(c.expected, str(invoke(global(c.function), as_value(), c.args))) << c.function;
}

TEST_F(GlobalObject, AsSetPropFlagsChangesMemberFlags)
{
	flash::smart_ptr<as_object> o(new as_object(m_player.get_ptr()));
	o->set_member("a", as_value(1));
	o->set_member("b", as_value(2));
	// Starts with two bits set, 4 | 2 = 6, so that hiding the member can be seen to add a bit and
	// keep the others: 6 | 1 = 7.
	as_value read_only(3);
	read_only.set_flags(as_value::READ_ONLY | as_value::DONT_DELETE);
	o->set_member("c", read_only);
	// Goes straight to the member table, because the flags belong to the stored value.
	auto flags = [&](const char* name) {
		as_value v;
		o->m_members.get(name, &v);
		return int(v.get_flags());
	};
	// The cast selects the object constructor of as_value. A null object in place of a name list
	// addresses the members of the whole object.
	const as_value null_names(static_cast<as_object*>(nullptr));

	// Both masks 0: every member is hidden.
	invoke(global("ASSetPropFlags"), as_value(), {as_value(o.get_ptr()), null_names, as_value(0), as_value(0)});
	EXPECT_EQ(1, flags("a"));
	EXPECT_EQ(1, flags("b"));
	EXPECT_EQ(7, flags("c"));

	// A name list: only its string members count; set 4, clear 1.
	flash::smart_ptr<as_object> names(new as_object(m_player.get_ptr()));
	names->set_member("0", as_value("a"));
	names->set_member("1", as_value(5));
	names->set_member("2", as_value("missing"));
	invoke(global("ASSetPropFlags"), as_value(), {as_value(o.get_ptr()), as_value(names.get_ptr()), as_value(4), as_value(1)});
	// a had 1: clearing 1 and setting 4 leaves 4. b is not in the list and keeps its 1.
	EXPECT_EQ(4, flags("a"));
	EXPECT_EQ(1, flags("b"));

	// A string is no name list: with three arguments (not a version 5 movie) the
	// clear mask is 0.
	invoke(global("ASSetPropFlags"), as_value(), {as_value(o.get_ptr()), as_value("b"), as_value(2)});
	// The set mask 2 reaches a as well as b, so "b" did not act as a name: 4 | 2 = 6 and 1 | 2 =
	// 3.
	EXPECT_EQ(6, flags("a"));
	EXPECT_EQ(3, flags("b"));

	// Without an object nothing happens.
	invoke(global("ASSetPropFlags"), as_value(), {as_value(), null_names, as_value(7)});
	// Masks keep their low three bits.
	invoke(global("ASSetPropFlags"), as_value(), {as_value(o.get_ptr()), null_names, as_value(8), as_value(0xF8)});
	EXPECT_EQ(7, flags("a"));   // both masks 0 again: hidden
}

// Arguments are pushed last first, then their count and the function name. x is 1 before the call;
// the later write of 2 is dropped without stopping the script, so the trace still runs.
TEST_F(GlobalObject, MembersMadeReadOnlyByAScriptKeepTheirValue)
{
	// ASSetPropFlags(o, null, 4) makes every member read-only.
	const std::string out = run(Asm()
	                                .push({S("o"), I(0)}).a(InitObject).a(SetVariable)
	                                .push({S("o")}).a(GetVariable).push({S("x"), I(1)}).a(SetMember)
	                                .push({I(4), Null(), S("o")}).a(GetVariable).push({I(3), S("ASSetPropFlags")})
	                                .a(CallFunction).a(Pop)
	                                .push({S("o")}).a(GetVariable).push({S("x"), I(2)}).a(SetMember)
	                                .push({S("o")}).a(GetVariable).push({S("x")}).a(GetMember).a(Trace));
	EXPECT_EQ("1\n", out);
}

TEST_F(GlobalObject, SetIntervalMakesTimersOnlyFromAnObjectAndAMethodName)
{
	flash::smart_ptr<as_object> o(new as_object(m_player.get_ptr()));
	const as_value method = global("trace");
	o->set_member("tick", method);
	// Object and method name alone are not enough: without an interval the answer is null.
	EXPECT_TRUE(invoke(global("setInterval"), as_value(), {as_value(o.get_ptr()), as_value("tick")}).is_null());

	const as_value made = invoke(global("setInterval"), as_value(),
	                             {as_value(o.get_ptr()), as_value("tick"), as_value(250), as_value("x"), as_value(2)});
	flash::as_timer* timer = flash::cast_to<flash::as_timer>(made.to_object());
	ASSERT_NE(nullptr, timer);
	// The interval is given in milliseconds and kept in seconds: 250 / 1000 = 0.25.
	EXPECT_FLOAT_EQ(0.25f, timer->get_interval());
	EXPECT_EQ(method.to_object(), timer->get_function().to_object());
	// What follows the interval is kept in order as arguments for the function, here "x" and 2.
	ASSERT_EQ(2, timer->get_extra_args().size());
	EXPECT_EQ("x", str(timer->get_extra_args()[0]));
	EXPECT_TRUE(timer->is(flash::AS_OBJECT));
	// Advancing calls nothing.
	m_traces.clear();
	// One second is four intervals of 0.25, so the empty trace is not a matter of too little time.
	timer->advance(1.0f);
	EXPECT_EQ("", m_traces);
	// The value setInterval returned is the timer object itself, and that object is what
	// clearInterval takes.
	invoke(global("clearInterval"), as_value(), {made});

	// A function first: its member named "100" is looked up, and there is none.
	EXPECT_TRUE(invoke(global("setInterval"), as_value(), {method, as_value(100), as_value("x")}).is_null());
	// Neither object nor function: the value itself is the candidate.
	EXPECT_TRUE(invoke(global("setInterval"), as_value(), {as_value(3), as_value(100), as_value(1)}).is_null());
}

TEST_F(GlobalObject, TimersHeldOnlyByTheirListenersAreCollected)
{
	flash::smart_ptr<as_object> o(new as_object(m_player.get_ptr()));
	o->set_member("tick", global("trace"));
	// Watches the timer without keeping it alive; a smart_ptr here would make the last check fail.
	flash::weak_ptr<as_object> timer;
	{
		// The inner scope ends this strong reference before the collection runs.
		const as_value made = invoke(global("setInterval"), as_value(), {as_value(o.get_ptr()), as_value("tick"), as_value(1)});
		timer = made.to_object();
		EXPECT_TRUE(timer.get_ptr());
	}
	// Marking comes first, then clearing removes what is still marked. The object o is held by the
	// test throughout, and that does not save the timer.
	m_player->set_as_garbage();
	m_player->clear_garbage();
	EXPECT_FALSE(timer.get_ptr());
}

} // namespace
