/*
 * Checks the smaller built-in classes mainly as script sees them, by making objects, calling their
 * methods and reading members back as text. Where script has no way in, a test casts the value to
 * its C++ class, for example to press keys or read a colour transform. Handlers report by tracing
 * into m_traces, which keeps growing during a test, so tests clear it just before the step they
 * check. The date test replaces real time with a virtual clock that it moves by hand.
 */
#include "../support/ClassFixture.h"
#include "flash/event_id.h"
#include "flash/flash_as_classes/as_broadcaster.h"
#include "flash/flash_as_classes/as_color_transform.h"
#include "flash/flash_as_classes/as_date.h"
#include "flash/flash_as_classes/as_key.h"
#include "flash/flash_as_classes/as_matrix.h"
#include "flash/flash_as_classes/as_point.h"
#include "flash/flash_as_classes/as_textformat.h"
#include "osp/HostControl.h"

#include <cmath>

#include <string>
#include <vector>

namespace
{

using flash::as_object;
using flash::as_value;
using flash::cast_to;
using flash::smart_ptr;
using namespace flashtest;

class SmallClasses : public ClassTest
{
protected:
	// Finds the constructor by walking flash, geom and then the class name, because these classes
	// are not globals. The constructor is invoked directly, with false passed as this.
	as_value geom(const char* name, const std::vector<as_value>& args = {})
	{
		const as_value package = member(member(global("flash"), "geom"), name);
		return invoke(package, as_value(false), args);
	}

	std::string point(const as_value& p) { return str(member(p, "x")) + "," + str(member(p, "y")); }

	// A script object whose handler traces its name.
	smart_ptr<as_object> listener(const char* handler, const char* text)
	{
		// Each call declares "h" again, replacing the variable. Earlier listeners are unaffected,
		// because the function is read from "h" and stored on the object before the next call.
		run(Asm().function("h", {}, Asm().push({S(text)}).a(Trace)));
		smart_ptr<as_object> o(new as_object(m_player.get_ptr()));
		o->set_member(handler, var("h"));
		return o;
	}
};

TEST_F(SmallClasses, PointsAddSubtractNormalizeAndMeasure)
{
	// A 3-4-5 triangle keeps the expected lengths whole.
	const as_value p = geom("Point", {as_value(3), as_value(4)});
	EXPECT_EQ("5", str(member(p, "length")));
	// A single argument is not enough: x stays 0 too.
	EXPECT_EQ("0,0", point(geom("Point", {as_value(3)})));
	const as_value q = geom("Point", {as_value(1), as_value(2)});
	EXPECT_EQ("4,6", point(call(p, "add", {q})));
	EXPECT_EQ("2,2", point(call(p, "subtract", {q})));
	EXPECT_TRUE(call(p, "add", {as_value(1)}).is_undefined());
	// A length of 0 leaves the point as it was and does not collapse it to 0,0.
	call(p, "normalize", {as_value(0)});
	EXPECT_EQ("3,4", point(p));
	// The point changes in place. Its length is 5, so a target of 10 scales it by 2, from 3,4 to
	// 6,8.
	call(p, "normalize", {as_value(10)});
	EXPECT_EQ("6,8", point(p));
	const as_value zero = geom("Point");
	// A zero point has no direction and its length cannot be divided by, so it must stay 0,0.
	call(zero, "normalize", {as_value(1)});
	EXPECT_EQ("0,0", point(zero));
	// Member names ignore case here: writing "X" changes x.
	p.to_object()->set_member("X", as_value(-1));
	EXPECT_EQ("-1,8", point(p));
	EXPECT_TRUE(enumerated(p).empty());
}

TEST_F(SmallClasses, MatricesMapPointsAndCompose)
{
	// The first two arguments weight x and y for the new x, the next two for the new y, and the
	// last two are added. For 1,1 that is 1 + 2 + 5 = 8 and 3 + 4 + 6 = 13.
	const as_value m = geom("Matrix", {as_value(1), as_value(2), as_value(3), as_value(4), as_value(5), as_value(6)});
	EXPECT_EQ("8,13", point(call(m, "transformPoint", {geom("Point", {as_value(1), as_value(1)})})));
	EXPECT_TRUE(member(m, "a").is_undefined()); // entries are not members

	// translate applies after the matrix; scale and rotate too.
	const as_value t = geom("Matrix");
	call(t, "scale", {as_value(2), as_value(3)});
	// The order shows in the numbers: scaling 1,1 gives 2,3 and moving it gives 12,23. Moving
	// first would give 22,63.
	call(t, "translate", {as_value(10), as_value(20)});
	EXPECT_EQ("12,23", point(call(t, "transformPoint", {geom("Point", {as_value(1), as_value(1)})})));
	const as_value copy = call(t, "clone");
	// Inverting works in place, so it is done on the clone. The last check on t proves that the
	// two share no entries.
	call(copy, "invert");
	EXPECT_EQ("1,1", point(call(copy, "transformPoint", {geom("Point", {as_value(12), as_value(23)})})));
	EXPECT_EQ("12,23", point(call(t, "transformPoint", {geom("Point", {as_value(1), as_value(1)})})));

	// concat(n): this matrix first, then n.
	const as_value shift =
	    geom("Matrix", {as_value(1), as_value(0), as_value(0), as_value(1), as_value(5), as_value(0)});
	const as_value twice = geom("Matrix", {as_value(2), as_value(0), as_value(0), as_value(2)});
	// Shift first, then double: (1 + 5) * 2 = 12. The other order would give 1 * 2 + 5 = 7.
	call(shift, "concat", {twice});
	EXPECT_EQ("12,2", point(call(shift, "transformPoint", {geom("Point", {as_value(1), as_value(1)})})));

	const as_value r = geom("Matrix");
	call(r, "rotate", {as_value(M_PI / 2)});
	const as_value turned = call(r, "transformPoint", {geom("Point", {as_value(1), as_value(0)})});
	// A quarter turn takes 1,0 to 0,1, but the cosine of a rounded pi/2 is not exactly zero, so
	// the results are compared with a tolerance.
	EXPECT_NEAR(0.0, member(turned, "x").to_number(), 1e-6);
	EXPECT_NEAR(1.0, member(turned, "y").to_number(), 1e-6);
}

TEST_F(SmallClasses, ColorTransformMembers)
{
	// Without arguments the transform changes nothing: multipliers are 1 and offsets 0. Reading
	// rgb gives undefined, although writing it works, as shown further down.
	const as_value none = geom("ColorTransform");
	EXPECT_EQ("1", str(member(none, "redMultiplier")));
	EXPECT_EQ("0", str(member(none, "redOffset")));
	EXPECT_TRUE(member(none, "rgb").is_undefined());

	// Arguments fill the members in order, and those not given keep their defaults, so
	// alphaMultiplier is still 1.
	const as_value some = geom("ColorTransform", {as_value(0.5), as_value(0.25), as_value(2)});
	EXPECT_EQ("0.5", str(member(some, "RedMultiplier")));
	EXPECT_EQ("2", str(member(some, "blueMultiplier")));
	EXPECT_EQ("1", str(member(some, "alphaMultiplier")));

	// There are eight values to set, four multipliers and four offsets. A ninth argument makes the
	// constructor ignore them all, so the multiplier is 1 and not 7.
	std::vector<as_value> nine(9, as_value(7));
	EXPECT_EQ("1", str(member(geom("ColorTransform", nine), "greenMultiplier")));

	// 16711680 is 0xFF0000. Its bytes become the red, green and blue offsets, while the alpha
	// offset becomes 255 and the alpha multiplier 0.
	some.to_object()->set_member("rgb", as_value(16711680));
	EXPECT_EQ("255", str(member(some, "redOffset")));
	EXPECT_EQ("0", str(member(some, "greenOffset")));
	EXPECT_EQ("255", str(member(some, "alphaOffset")));
	EXPECT_EQ("0", str(member(some, "alphaMultiplier")));
	// The text is converted to a number on writing, which the float check at the end confirms.
	// Unknown names such as "other" become ordinary members.
	some.to_object()->set_member("blueOffset", as_value("12"));
	EXPECT_EQ("12", str(member(some, "blueOffset")));
	some.to_object()->set_member("other", as_value(1));
	EXPECT_EQ("1", str(member(some, "other")));
	// In m_ the first index is the channel, 0 for red and 2 for blue, and the second index 1 picks
	// the offset.
	const flash::cxform c = cast_to<flash::as_color_transform>(some.to_object())->get_cxform();
	EXPECT_EQ(255.0f, float(c.m_[0][1]));
	EXPECT_EQ(12.0f, float(c.m_[2][1]));
}

TEST_F(SmallClasses, KeyStateListenersAndConstants)
{
	const as_value key_value = global("Key");
	flash::as_key* key = cast_to<flash::as_key>(key_value.to_object());
	// An assertion that stops the test, because key is used as a pointer from here on.
	ASSERT_NE(nullptr, key);
	EXPECT_EQ("33", str(member(key_value, "PGDN")));
	EXPECT_EQ("34", str(member(key_value, "pgup")));
	EXPECT_EQ(18u, enumerated(key_value).size()); // constants are enumerable, methods are not

	// Before the first key press the code is 0 and there is no character to report.
	EXPECT_EQ("0", str(call(key_value, "getCode")));
	EXPECT_TRUE(call(key_value, "getAscii").is_undefined());

	smart_ptr<as_object> down = listener("onKeyDown", "down");
	smart_ptr<as_object> up = listener("onKeyUp", "up");
	call(key_value, "addListener", {as_value(down.get_ptr())});
	call(key_value, "addListener", {as_value(down.get_ptr())});
	call(key_value, "addListener", {as_value(up.get_ptr())});
	call(key_value, "addListener", {as_value(3)}); // not an object: ignored
	m_traces.clear();
	key->set_key_down(65);
	EXPECT_EQ("down\n", m_traces); // one entry per object
	EXPECT_EQ("true", str(call(key_value, "isDown", {as_value(65)})));
	key->set_key_up(65);
	EXPECT_EQ("down\nup\n", m_traces);
	// The release does not reset the last key: getCode still gives 65, and getAscii its character
	// "A", while isDown has gone back to false.
	EXPECT_EQ("65", str(call(key_value, "getCode")));
	EXPECT_EQ("A", str(call(key_value, "getAscii")));
	EXPECT_EQ("false", str(call(key_value, "isDown", {as_value(65)})));

	key->set_key_down(40);
	// These calls follow a valid press on purpose: had either code been accepted, the last key
	// would no longer be 40. Asking isDown about such codes must answer false as well.
	key->set_key_down(300); // ignored
	key->set_key_down(-1);
	EXPECT_EQ(40, key->get_last_key_pressed());
	EXPECT_EQ("false", str(call(key_value, "isDown", {as_value(300)})));
	EXPECT_EQ("false", str(call(key_value, "isDown", {as_value(-1)})));
	EXPECT_EQ("false", str(call(key_value, "isToggled", {as_value(40)})));

	call(key_value, "removeListener", {as_value(down.get_ptr())});
	// Pressing 40 above still reached the first listener and traced "down", so that text has to go
	// before the release is checked.
	m_traces.clear();
	key->set_key_up(40);
	EXPECT_EQ("up\n", m_traces);
}

TEST_F(SmallClasses, SelectionSendsSetFocus)
{
	TestClip* clip = child("field");
	// The handler is an ordinary script function stored on the clip, so the trace shows that
	// setFocus really called it.
	run(Asm().function("f", {}, Asm().push({S("focused")}).a(Trace)));
	clip->set_member("onSetFocus", var("f"));
	const as_value selection = global("Selection");
	m_traces.clear();
	EXPECT_EQ("true", str(call(selection, "setFocus", {as_value("field")})));
	EXPECT_EQ("focused\n", m_traces);
	// The target may be given as the clip itself or by name. A name that finds nothing, or no
	// argument, answers false.
	EXPECT_EQ("true", str(call(selection, "setFocus", {as_value(clip)})));
	EXPECT_EQ("false", str(call(selection, "setFocus", {as_value("nothing")})));
	EXPECT_EQ("false", str(call(selection, "setFocus")));
	// Another object as this: no focus.
	EXPECT_EQ("false", str(invoke(member(selection, "setFocus"), as_value(clip), {as_value("field")})));
}

TEST_F(SmallClasses, FlashPackageHoldsGeomAndMouseEvents)
{
	const as_value flash_object = global("flash");
	EXPECT_EQ("click", str(member(member(member(flash_object, "Events"), "MouseEvent"), "CLICK")));
	EXPECT_TRUE(enumerated(flash_object).empty());
	EXPECT_TRUE(global("Point").is_undefined()); // only through the package
	// The type test is exact between these two: the MouseEvent object does not also count as
	// AS_EVENT.
	EXPECT_TRUE(member(member(flash_object, "Events"), "MouseEvent").to_object()->is(flash::AS_MOUSE_EVENT));
	EXPECT_FALSE(member(member(flash_object, "Events"), "MouseEvent").to_object()->is(flash::AS_EVENT));
}

TEST_F(SmallClasses, DateReadsThePlatformClockAtEachCall)
{
	osp::control::HeadlessRun host; // the virtual clock: 2011-06-01 12:00:00 at 0
	// 3 h 25 min 7 s is 12307 s, so the clock moves 12307480 ms, from 12:00:00 to 15:25:07.480.
	// The long long factor keeps the product in 64 bits.
	host.AdvanceBy(((3 * 60 + 25) * 60 + 7) * 1000LL + 480);
	const as_value date = make("Date");
	ASSERT_NE(nullptr, cast_to<flash::as_date>(date.to_object()));
	// Two fields have their own base: getYear counts from 1900, so 2011 reads 111, and the month
	// counts from 1, so June reads 6.
	struct
	{
		const char* getter;
		const char* value;
	} fields[] = {
	    {"getFullYear", "2011"}, {"getYear", "111"},       {"getMonth", "6"},    {"getDate", "1"},
	    {"getDay", "0"},         {"getHours", "15"},       {"getMinutes", "25"}, {"getSeconds", "7"},
	    {"getTime", "480"},      {"getMilliseconds", "0"},
	};
	for (const auto& f : fields)
		EXPECT_EQ(f.value, str(call(date, f.getter))) << f.getter;
	host.AdvanceBy(2000);
	EXPECT_EQ("9", str(call(date, "getSeconds"))); // now, not when made
	// Arguments change nothing.
	EXPECT_EQ("9", str(call(make("Date", {as_value(1999), as_value(1)}), "getSeconds")));
	EXPECT_TRUE(enumerated(date).empty());
}

TEST_F(SmallClasses, BroadcasterListsListenersAndCallsNobody)
{
	smart_ptr<as_object> o(new as_object(m_player.get_ptr()));
	const as_value ov(o.get_ptr());
	call(global("AsBroadcaster"), "initialize", {ov});
	EXPECT_EQ(4u, enumerated(ov).size()); // "_listeners" and the three functions
	// This value refers to the live list and is not a snapshot, so the later checks see listeners
	// being added and removed through it.
	const as_value list = member(ov, "_listeners");
	EXPECT_EQ("0", str(member(list, "length")));
	smart_ptr<as_object> heard = listener("x", "heard");
	call(ov, "addListener", {as_value(heard.get_ptr())});
	// Adding the same object twice must leave one entry, so the length below is 1.
	call(ov, "addListener", {as_value(heard.get_ptr())});
	EXPECT_EQ("1", str(member(list, "length")));
	EXPECT_EQ(heard.get_ptr(), member(list, "0").to_object());
	// An index past the end reads as null, not undefined.
	EXPECT_TRUE(member(list, "5").is_null());
	m_traces.clear();
	// The listener does have a handler named "x", so the empty trace proves that broadcasting
	// calls no one.
	call(ov, "broadcastMessage", {as_value("x")});
	EXPECT_EQ("", m_traces);
	EXPECT_EQ(std::vector<std::string>{"0"}, enumerated(list));
	call(ov, "removeListener", {as_value(heard.get_ptr())});
	EXPECT_EQ("0", str(member(list, "length")));
	// Only one object argument initialises.
	smart_ptr<as_object> p(new as_object(m_player.get_ptr()));
	// With a second argument, initialize does nothing at all, even though the first is a valid
	// object.
	call(global("AsBroadcaster"), "initialize", {as_value(p.get_ptr()), as_value(1)});
	EXPECT_TRUE(member(as_value(p.get_ptr()), "_listeners").is_undefined());
}

TEST_F(SmallClasses, TextFormatStoresItsArgumentsUnconverted)
{
	const as_value none = make("TextFormat");
	EXPECT_TRUE(enumerated(none).empty());
	// A member that was not passed does not exist, which is why a format made without arguments
	// enumerates nothing.
	EXPECT_TRUE(member(none, "size").is_undefined());
	const as_value some = make("TextFormat", {as_value("Arial"), as_value(12), as_value(true)});
	// Only the number of members is compared, three here. The names in the list show which ones
	// are meant.
	EXPECT_EQ((std::vector<std::string>{"font", "size", "color"}).size(), enumerated(some).size());
	EXPECT_EQ("Arial", str(member(some, "font")));
	// The third argument, true, is still a boolean when read back as color: nothing is converted
	// to the type a member suggests.
	EXPECT_TRUE(member(some, "color").is_bool());
	// Arguments beyond the thirteenth are dropped, so fifteen values leave thirteen members.
	std::vector<as_value> many(15, as_value(1));
	EXPECT_EQ(13u, enumerated(make("TextFormat", many)).size());
	EXPECT_NE(nullptr, cast_to<flash::as_textformat>(some.to_object()));
}

TEST_F(SmallClasses, NetConnectionConnectsOnlyToNullAndNetStreamIsNotMade)
{
	const as_value nc = make("NetConnection");
	// The cast picks the object constructor of as_value, giving a null object. Only this argument
	// connects: a text address and a missing argument both answer false.
	EXPECT_EQ("true", str(call(nc, "connect", {as_value(static_cast<as_object*>(nullptr))})));
	EXPECT_EQ("false", str(call(nc, "connect", {as_value("rtmp://host")})));
	EXPECT_EQ("false", str(call(nc, "connect")));
	EXPECT_EQ(std::vector<std::string>{"connect"}, enumerated(nc));
	// No object results from making a NetStream, so the value is undefined.
	EXPECT_TRUE(make("NetStream").is_undefined());
}

} // namespace
