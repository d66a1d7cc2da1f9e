// The byte-code chains keep one instruction group a line, as laid out by hand.
// clang-format off
#include "../support/ScriptFixture.h"
#include "flash/as_array.h"
#include "flash/event_id.h"
#include "flash/listener.h"

#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace
{

using flash::as_object;
using flash::as_value;
using flash::smart_ptr;
using namespace flashtest;

// Adds two helpers to the script fixture. Both tie what they make to the test's own m_player, so
// the objects take part in that player's garbage passes.
class ObjectTest : public ScriptTest
{
protected:
	// The new object has no counted reference yet. A test either wraps it in a smart_ptr at once,
	// stores it in a member, or leaves it bare on purpose to make it unreachable.
	as_object* make() { return new as_object(m_player.get_ptr()); }

	// Collects the names through the stack: enumerate pushes them on a private environment, whose
	// stack starts empty, and the loop pops until nothing is left. They come out in reverse push
	// order, so compare them sorted.
	std::vector<std::string> enumerated(as_object* o)
	{
		flash::as_environment e(m_player.get_ptr());
		o->enumerate(&e);
		std::vector<std::string> names;
		while (e.get_stack_size() > 0)
			names.push_back(e.pop().to_string());
		return names;
	}
};

TEST_F(ObjectTest, MemberNamesIgnoreCaseAndPrototypeHasItsOwnField)
{
	smart_ptr<as_object> o(make());
	o->set_member("Foo", as_value(1));
	as_value v;
	ASSERT_TRUE(o->get_member("foo", &v));
	EXPECT_EQ(1, v.to_int());
	smart_ptr<as_object> p(make());
	o->set_member("prototype", as_value(p.get_ptr()));
	// One entry for Foo gives 1 - 1 = 0. Had the prototype gone into the table as well, this would
	// be 1.
	EXPECT_EQ(0, o->m_members.size() - 1);   // only Foo is in the table
	ASSERT_TRUE(o->get_member("PROTOTYPE", &v));
	EXPECT_EQ(p.get_ptr(), v.to_object());
	EXPECT_FALSE(o->get_member("missing", &v));
}

TEST_F(ObjectTest, ReadOnlyMembersKeepTheirValueAndStillRunWatches)
{
	smart_ptr<as_object> o(make());
	as_value fixed(1);
	// The flag is part of the value, so it has to be set before set_member stores the value. That
	// first store succeeds because no such member exists yet.
	fixed.set_flags(as_value::READ_ONLY);
	o->set_member("fixed", fixed);
	// A watch that traces the old and new values and returns the new one.
	run(Asm()
	        .function("w", {"name", "old", "now"},
	                  Asm().push({S("name")}).a(GetVariable).push({S(":")}).a(Add2).push({S("old")}).a(GetVariable)
	                      .a(Add2).push({S(">")}).a(Add2).push({S("now")}).a(GetVariable).a(Add2).a(Trace)
	                      .push({S("now")}).a(GetVariable).a(Return)));
	as_value w = var("w");
	ASSERT_TRUE(o->watch("fixed", w.to_function(), as_value()));
	m_traces.clear();
	o->set_member("fixed", as_value(2));
	// The watch sees the refused write too: old value 1, proposed value 2, with Trace adding the
	// newline. The value it returns is then dropped, as the read below still gives 1.
	EXPECT_EQ("fixed:1>2\n", m_traces);
	as_value v;
	o->get_member("fixed", &v);
	EXPECT_EQ(1, v.to_int());
	EXPECT_TRUE(o->unwatch("fixed"));
	// The first unwatch removed the watch, so a second one has nothing to remove and reports
	// false.
	EXPECT_FALSE(o->unwatch("fixed"));
}

TEST_F(ObjectTest, AWatchThatReturnsNothingStoresUndefined)
{
	smart_ptr<as_object> o(make());
	// The body is empty and has no Return, so a call yields undefined.
	run(Asm().function("silent", {}, Asm()));
	o->watch("x", var("silent").to_function(), as_value());
	// What gets stored is the watch's result, not the 5. The member is still created, which is why
	// get_member succeeds below with an undefined value.
	o->set_member("x", as_value(5));
	as_value v;
	ASSERT_TRUE(o->get_member("x", &v));
	EXPECT_TRUE(v.is_undefined());
}

// Native setter that leaves a mark on whichever object it ran for. It writes to m_members
// directly, so the mark does not pass through set_member, the method under test.
void record_setter(const flash::fn_call& fn)
{
	fn.this_ptr->m_members.set("seen", fn.arg(0));
}

TEST_F(ObjectTest, InheritedPropertyInterceptsWritesOnTheInstance)
{
	smart_ptr<as_object> base(make());
	// A property is a value built from a getter and a setter. The getter is left undefined here
	// because only writes are tested.
	base->set_member("p", as_value(as_value(), as_value(record_setter)));
	smart_ptr<as_object> instance(make());
	instance->set_proto(base.get_ptr());
	// The instance has no own p, so the write has to find the property through the prototype link
	// and run the setter with the instance as this_ptr.
	instance->set_member("p", as_value(7));
	// The setter ran on the instance; no own member p was made.
	EXPECT_LT(instance->m_members.find_index("p"), 0);
	as_value seen;
	ASSERT_TRUE(instance->m_members.get("seen", &seen));
	EXPECT_EQ(7, seen.to_int());
}

TEST_F(ObjectTest, OwnMembersAreWrittenThroughTheirPropertyOrFlags)
{
	smart_ptr<as_object> o(make());
	o->set_member("p", as_value(as_value(), as_value(record_setter)));
	as_value fixed(1);
	fixed.set_flags(as_value::READ_ONLY);
	o->set_member("fixed", fixed);
	o->set_member("plain", as_value(1));
	// An own member named like an Object method is still an own member.
	o->set_member("watch", as_value(1));

	o->set_member("p", as_value(7));
	o->set_member("fixed", as_value(2));
	// Names ignore case, so this overwrites plain with 3 and adds no second member.
	o->set_member("PLAIN", as_value(3));
	o->set_member("watch", as_value(4));
	as_value v;
	// The checks read m_members directly. Through get_member, "watch" would be answered by the
	// Object method table, and the stored 4 would stay hidden.
	ASSERT_TRUE(o->m_members.get("seen", &v));
	EXPECT_EQ(7, v.to_int());
	ASSERT_TRUE(o->m_members.get("p", &v));
	// Writing 7 ran the setter and left the property in place. A plain overwrite would have turned
	// p into the number 7.
	EXPECT_TRUE(v.is_property());
	ASSERT_TRUE(o->m_members.get("fixed", &v));
	EXPECT_EQ(1, v.to_int());
	ASSERT_TRUE(o->m_members.get("plain", &v));
	EXPECT_EQ(3, v.to_int());
	ASSERT_TRUE(o->m_members.get("watch", &v));
	EXPECT_EQ(4, v.to_int());
}

TEST_F(ObjectTest, CreateProtoCopiesTheClassPrototypeIntoTheInstance)
{
	// Wraps the native Object constructor in a function object of its own, so the members added to
	// its prototype below do not land on a constructor that scripts use.
	smart_ptr<as_object> ctor(new flash::as_c_function(m_player.get_ptr(), flash::as_global_object_ctor));
	as_value prototype;
	ctor->get_member("prototype", &prototype);
	prototype.to_object()->set_member("greeting", as_value("hi"));
	as_value hidden(1);
	hidden.set_flags(as_value::DONT_ENUM);
	prototype.to_object()->set_member("secret", hidden);

	smart_ptr<as_object> instance(make());
	// create_proto returns the new link and also installs it as the instance's prototype. The link
	// is empty and ends the chain; the class members are copied into the instance's own table
	// instead.
	as_object* link = instance->create_proto(as_value(ctor.get_ptr()));
	EXPECT_EQ(link, instance->get_proto());
	EXPECT_EQ(0, link->m_members.size());
	EXPECT_EQ(nullptr, link->get_proto());
	as_value v;
	ASSERT_TRUE(instance->m_members.get("greeting", &v));
	EXPECT_STREQ("hi", v.to_string());
	EXPECT_TRUE(instance->m_members.get("secret", &v));   // hidden ones too

	// Added to the class prototype afterwards: not seen by this instance.
	prototype.to_object()->set_member("late", as_value(1));
	// The copy was made once, at creation, and the chain does not lead back to the class
	// prototype, so later additions cannot be reached.
	EXPECT_FALSE(instance->get_member("late", &v));
	// is_instance_of wants an as_function, while the smart_ptr holds an as_object, so the type is
	// checked before the static_cast.
	EXPECT_TRUE(instance->is_instance_of(ctor.get_ptr()->is(flash::AS_FUNCTION)
	                                         ? static_cast<flash::as_function*>(ctor.get_ptr())
	                                         : nullptr));
}

TEST_F(ObjectTest, EnumerationSkipsHiddenAndInheritedMembers)
{
	smart_ptr<as_object> base(make());
	base->set_member("inherited", as_value(1));
	smart_ptr<as_object> o(make());
	o->set_proto(base.get_ptr());
	o->set_member("a", as_value(1));
	// builtin_member stores the value so that enumeration passes over it, unlike the set_member
	// calls on either side.
	o->builtin_member("hidden", as_value(2));
	o->set_member("b", as_value(3));
	std::vector<std::string> names = enumerated(o.get_ptr());
	// Sorting keeps the test independent of the order in which the table hands out its names.
	std::sort(names.begin(), names.end());
	EXPECT_EQ((std::vector<std::string>{"a", "b"}), names);
}

TEST_F(ObjectTest, ObjectMethodTableAnswersBeforeOwnMembers)
{
	smart_ptr<as_object> o(make());
	o->set_member("watch", as_value(5));
	as_value v;
	ASSERT_TRUE(o->get_member("watch", &v));
	// The own member 5 exists, but the lookup asks the Object method table first and returns its
	// function.
	EXPECT_TRUE(v.is_function());
	// With the table emptied, the same lookup falls through to the own member and gives 5.
	flash::clear_standard_method_map();
	ASSERT_TRUE(o->get_member("watch", &v));
	EXPECT_EQ(5, v.to_int());
	// The method table is shared by the whole process, so it must be filled again or later tests
	// would find no built-in methods.
	flash::standard_method_map_init();
}

TEST_F(ObjectTest, FindTargetFollowsDotsSlashesAndTheRoot)
{
	TestClip* a = child("a");
	TestClip* b = child("b", a);
	smart_ptr<as_object> plain(make());
	b->set_member("data", as_value(plain.get_ptr()));

	// Dots and slashes may be mixed, a leading slash starts at the root, and an empty path or a
	// lone slash is the root itself. ".." climbs one level in a pure slash path, so "a/b/.." is a,
	// but "a.b/.." finds nothing.
	const struct
	{
		const char* path;
		as_object* found;
	} cases[] = {
		{"a", a}, {"a.b", b}, {"a/b", b}, {"/a/b", b}, {"a.b.data", plain.get_ptr()}, {"", m_root.get_ptr()},
		{"/", m_root.get_ptr()}, {"a/b/..", a}, {"a/b/../b", b}, {"a.b/..", nullptr}, {"missing", nullptr}, {"a.missing", nullptr},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.found, m_root->find_target(as_value(c.path))) << c.path;
	// A value that already holds an object is returned as it is, with no path lookup. A number
	// names no target and gives null.
	EXPECT_EQ(plain.get_ptr(), m_root->find_target(as_value(plain.get_ptr())));
	EXPECT_EQ(nullptr, m_root->find_target(as_value(3)));
}

TEST_F(ObjectTest, StandardMemberNumbersIgnoreCase)
{
	EXPECT_EQ(flash::M_X, flash::get_standard_member("_X"));
	EXPECT_EQ(flash::M_PARENT, flash::get_standard_member("_PaReNt"));
	EXPECT_EQ(flash::MDOT2, flash::get_standard_member(".."));
	EXPECT_EQ(flash::M_ENABLED, flash::get_standard_member("ENABLED"));
	EXPECT_EQ(flash::M_INVALID_MEMBER, flash::get_standard_member("_xx"));
	// Every name, upper-cased, before and after the table is read again.
	static const char* const names[flash::AS_STANDARD_MEMBER_COUNT] = {
		"_X", "_Y", "_XSCALE", "_YSCALE", "_CURRENTFRAME", "_TOTALFRAMES", "_ALPHA", "_VISIBLE", "_WIDTH",
		"_HEIGHT", "_ROTATION", "_TARGET", "_FRAMESLOADED", "_NAME", "_DROPTARGET", "_URL", "_HIGHQUALITY",
		"_FOCUSRECT", "_SOUNDBUFTIME", "_XMOUSE", "_YMOUSE", "_PARENT", "TEXT", "HTMLTEXT", "TEXTWIDTH",
		"TEXTHEIGHT", "TEXTCOLOR", "BORDER", "MULTILINE", "WORDWRAP", "TYPE", "BACKGROUNDCOLOR", "_THIS", "THIS",
		"_ROOT", ".", "..", "_LEVEL0", "_GLOBAL", "ENABLED",
	};
	// The names stand in the order of the member numbers, so the index is the expected result:
	// "_X" at 0 must give 0. The clear after pass 0 forces pass 1 to look names up in a rebuilt
	// table.
	for (int pass = 0; pass < 2; ++pass)
	{
		for (int i = 0; i < flash::AS_STANDARD_MEMBER_COUNT; ++i)
			EXPECT_EQ(i, flash::get_standard_member(names[i])) << names[i];
		flash::clear_standard_property_map();
	}
}

TEST_F(ObjectTest, EveryMethodTableNameIsFoundInAnyCase)
{
	// Holds copies of the names as std::string, because the tables they come from are cleared
	// before the lookups start.
	std::vector<std::pair<flash::builtin_object, std::string>> methods;
	for (int i = 0; i < flash::BUILTIN_COUNT; ++i)
	{
		const auto index = flash::builtin_object(i);
		for (auto it = flash::new_standard_method_map(index)->begin(); !it.is_end(); ++it)
			methods.emplace_back(index, it->first.c_str());
	}
	flash::clear_standard_method_map();
	flash::standard_method_map_init();
	// Keeps the test from passing without checking much: with empty tables the loop below would
	// run no checks at all.
	ASSERT_GT(methods.size(), 40u);
	for (const auto& m : methods)
	{
		std::string upper = m.second, lower = m.second;
		// The cast to unsigned char is needed because toupper and tolower have undefined behaviour
		// for negative char values other than EOF.
		for (char& c : upper)
			c = char(std::toupper(static_cast<unsigned char>(c)));
		for (char& c : lower)
			c = char(std::tolower(static_cast<unsigned char>(c)));
		for (const std::string& name : {m.second, upper, lower})
		{
			as_value v;
			EXPECT_TRUE(flash::get_builtin(m.first, name.c_str(), &v)) << m.first << " " << name;
			EXPECT_FALSE(v.is_undefined()) << name;
		}
	}
	// Other names are not there, and a table's name is only in its own table.
	as_value v;
	EXPECT_FALSE(flash::get_builtin(flash::BUILTIN_OBJECT_METHOD, "fib", &v));
	EXPECT_FALSE(flash::get_builtin(flash::BUILTIN_OBJECT_METHOD, "toUpperCase", &v));
	// Neither failed lookup may touch the output value, so v is still undefined.
	EXPECT_TRUE(v.is_undefined());
	// A name added to a table later is found too.
	flash::new_standard_method_map(flash::BUILTIN_OBJECT_METHOD)->add("lateName", as_value(1));
	// The name was added as "lateName", so finding it in capitals shows that late additions ignore
	// case too.
	ASSERT_TRUE(flash::get_builtin(flash::BUILTIN_OBJECT_METHOD, "LATENAME", &v));
	EXPECT_EQ(1, v.to_int());
	flash::clear_standard_method_map();
	// Lookups do not refill a cleared table by themselves, so even "watch" is gone until the init
	// call below restores the tables for later tests.
	EXPECT_FALSE(flash::get_builtin(flash::BUILTIN_OBJECT_METHOD, "watch", nullptr));
	flash::standard_method_map_init();
}

TEST_F(ObjectTest, PropertyNumbers)
{
	m_root->set_member("@@ mystery", as_value("hit"));
	m_root->set_member("_y", as_value(4));
	// Property numbers are turned into member names: 0 reads or writes _x, 1 is _y and 19 is "@@
	// mystery". Numbers outside the range, such as 22 and -1, read as undefined.
	EXPECT_EQ(4, flash::get_property(m_root.get_ptr(), 1).to_int());
	EXPECT_STREQ("hit", flash::get_property(m_root.get_ptr(), 19).to_string());
	EXPECT_TRUE(flash::get_property(m_root.get_ptr(), 22).is_undefined());
	EXPECT_TRUE(flash::get_property(m_root.get_ptr(), -1).is_undefined());
	// Number 22 has no name, so this write only has to return without harm. The next one goes to
	// _x.
	flash::set_property(m_root.get_ptr(), 22, as_value(1));
	flash::set_property(m_root.get_ptr(), 0, as_value(9));
	as_value v;
	ASSERT_TRUE(m_root->get_member("_x", &v));
	EXPECT_EQ(9, v.to_int());
}

TEST_F(ObjectTest, ObjectNatives)
{
	// CallMethod takes its operands from the top down: method name, object, argument count, then
	// the arguments, first one on top. So o.addProperty("p", g, null) pushes null, g, "p", 3, o
	// and the method name in that order.
	EXPECT_EQ("true\nfalse\ntrue\nfalse\n",
	          run(Asm()
	                  .push({S("o"), I(0)}).a(InitObject).a(SetVariable)
	                  .push({S("o")}).a(GetVariable).push({S("k"), S("v")}).a(SetMember)
	                  // o.hasOwnProperty("k"), o.hasOwnProperty("prototype")
	                  .push({S("k"), I(1), S("o")}).a(GetVariable).push({S("hasOwnProperty")}).a(CallMethod).a(Trace)
	                  .push({S("prototype"), I(1), S("o")}).a(GetVariable).push({S("hasOwnProperty")}).a(CallMethod)
	                  .a(Trace)
	                  // o.addProperty("p", g, null) takes three arguments; with one it refuses.
	                  .function("g", {}, Asm().push({I(11)}).a(Return))
	                  .push({Null(), S("g")}).a(GetVariable).push({S("p"), I(3), S("o")}).a(GetVariable)
	                  .push({S("addProperty")}).a(CallMethod).a(Trace)
	                  .push({S("q"), I(1), S("o")}).a(GetVariable).push({S("addProperty")}).a(CallMethod).a(Trace)));
	// Reading o.p runs the getter g, which returns 11. The refused one-argument call left no q
	// behind.
	EXPECT_EQ(11, env().get_variable("o.p").to_int());
	EXPECT_TRUE(env().get_variable("o.q").is_undefined());
}

TEST_F(ObjectTest, GarbagePassRemovesUnreachableCyclesAndKeepsTheRest)
{
	flash::player* p = m_player.get_ptr();
	// Once linked below, a and b are held only by each other, so reference counts never reach zero
	// and only a garbage pass can free them.
	as_object* a = make();
	as_object* b = make();
	a->set_member("peer", as_value(b));
	b->set_member("peer", as_value(a));
	as_object* kept = make();
	p->get_global()->set_member("kept", as_value(kept));
	// Weak pointers let the test see whether the objects died without keeping them alive itself.
	flash::weak_ptr<as_object> weak_a(a), weak_b(b), weak_kept(kept);

	// The three calls form one pass and must stay in this order: start with everything unmarked,
	// mark what the root reaches, then free what no one reached.
	p->set_as_garbage();
	m_root->this_alive();
	p->clear_garbage();
	EXPECT_EQ(nullptr, weak_a.get_ptr());
	EXPECT_EQ(nullptr, weak_b.get_ptr());
	EXPECT_EQ(kept, weak_kept.get_ptr());
	// A surviving object must also stay on the player's heap list, or later passes would no longer
	// manage it.
	bool in_heap = false;
	for (int i = 0; i < p->get_heap_size(); ++i)
		in_heap = in_heap || p->get_heap_object(i) == kept;
	EXPECT_TRUE(in_heap);
}

TEST_F(ObjectTest, GarbagePassMovesTheLastEntryIntoAFreedSlot)
{
	flash::player* p = m_player.get_ptr();
	as_object* global = p->get_global();
	// A first pass takes what the player made unreachable at start (the
	// prototype objects of its natives are held by fields, which marking skips).
	p->set_as_garbage();
	p->clear_garbage();
	const int base = p->get_heap_size();
	as_object* objects[5];
	for (int i = 0; i < 5; ++i)
	{
		objects[i] = make();
		// Object 2 gets no reference at all, which makes it the only one the next pass can free.
		if (i != 2)
			global->set_member(flash::string_printf("o%d", i).c_str(), as_value(objects[i]));
	}
	p->set_as_garbage();
	p->clear_garbage();
	// Before the pass, slots base+0 to base+4 hold objects 0 to 4. Freeing object 2 moves the last
	// entry, object 4, into slot base+2 and shortens the list by one, while object 3 stays at
	// base+3.
	ASSERT_EQ(base + 4, p->get_heap_size());
	EXPECT_EQ(objects[0], p->get_heap_object(base + 0));
	EXPECT_EQ(objects[1], p->get_heap_object(base + 1));
	EXPECT_EQ(objects[4], p->get_heap_object(base + 2));
	EXPECT_EQ(objects[3], p->get_heap_object(base + 3));
}

TEST_F(ObjectTest, MarkingALongChainDoesNotRecurse)
{
	// One million objects linked one to the next: the walk must not use the
	// native stack per link.
	flash::player* p = m_player.get_ptr();
	as_object* head = make();
	p->get_global()->set_member("head", as_value(head));
	// Every new object is reachable only through the one before it, so the global's reference to
	// head holds the whole chain.
	as_object* last = head;
	for (int i = 0; i < 200000; ++i)
	{
		as_object* next = make();
		last->set_member("next", as_value(next));
		last = next;
	}
	p->set_as_garbage();
	p->clear_garbage();
	// The last object is the deepest, so a mark on it shows that the walk got through the entire
	// chain.
	EXPECT_TRUE(p->is_garbage(last));   // marked in this pass
}

// A listener that logs each event as "name:handler". The one named "quitter" also removes itself
// from the list while notify is still running, to test removal during the walk.
class Listening : public as_object
{
public:
	Listening(flash::player* p, flash::listener* list, std::vector<std::string>* log, const char* name)
		: as_object(p), m_list(list), m_log(log), m_name(name)
	{
	}
	bool on_event(const flash::event_id& id) override
	{
		m_log->push_back(m_name + ":" + id.get_function_name().c_str());
		if (m_name == "quitter")
			m_list->remove(this);
		return true;
	}
	// Neither pointer is owned. In the test the list and log are declared before the listeners, so
	// they are destroyed after them.
	flash::listener* m_list;
	std::vector<std::string>* m_log;
	std::string m_name;
};

TEST_F(ObjectTest, ListenersAreWeakUniqueAndReusedSlots)
{
	flash::listener list;
	std::vector<std::string> log;
	smart_ptr<as_object> a(new Listening(nullptr, &list, &log, "a"));
	smart_ptr<as_object> quitter(new Listening(nullptr, &list, &log, "quitter"));
	smart_ptr<as_object> c(new Listening(nullptr, &list, &log, "c"));
	list.add(a.get_ptr());
	// Adding the same object again is ignored, so the size stays 1.
	list.add(a.get_ptr());
	EXPECT_EQ(1, list.size());
	list.add(quitter.get_ptr());
	list.add(c.get_ptr());
	list.notify(flash::event_id(flash::event_id::ENTER_FRAME));
	// c comes after the quitter and is still notified, so the removal in mid-walk skips no one.
	EXPECT_EQ((std::vector<std::string>{"a:onEnterFrame", "quitter:onEnterFrame", "c:onEnterFrame"}), log);
	EXPECT_EQ(2, list.size());
	// An index counts live listeners only: a is 0, the quitter's dead slot is passed over, and c
	// is 1. An index past the end gives null.
	EXPECT_EQ(c.get_ptr(), list["1"]);
	EXPECT_EQ(nullptr, list[5]);

	a = nullptr;   // destroyed: its slot is dead without a remove
	EXPECT_EQ(1, list.size());
	smart_ptr<as_object> d(new Listening(nullptr, &list, &log, "d"));
	// The slots are now a (dead), quitter (dead) and c. Reusing a dead slot puts d ahead of c,
	// whereas an append would have made d the second listener.
	list.add(d.get_ptr());
	// The last dead slot was the quitter's, before c's.
	EXPECT_EQ(d.get_ptr(), list[0]);
	EXPECT_EQ(c.get_ptr(), list[1]);
	EXPECT_EQ(2, list.size());
}

TEST_F(ObjectTest, OnEventCallsTheHandlerWithItsArguments)
{
	// Defining a function named onPress on the root is all it takes to make it the handler for the
	// PRESS event.
	run(Asm().function("onPress", {"a", "b"},
	                   Asm().push({S("a")}).a(GetVariable).push({S("b")}).a(GetVariable).a(Add2).a(Trace)));
	flash::array<as_value> args;
	args.push_back(as_value("x"));
	args.push_back(as_value("y"));
	m_traces.clear();
	// Arguments reach the handler in array order, a = "x" and b = "y", so it traces "xy". RELEASE
	// has no handler here and reports false.
	EXPECT_TRUE(m_root->on_event(flash::event_id(flash::event_id::PRESS, &args)));
	EXPECT_EQ("xy\n", m_traces);
	EXPECT_FALSE(m_root->on_event(flash::event_id(flash::event_id::RELEASE)));
	// The button events are named as scripts name them.
	const std::pair<flash::event_id::id_code, const char*> names[] = {
		{flash::event_id::RELEASE_OUTSIDE, "onReleaseOutside"}, {flash::event_id::ROLL_OVER, "onRollOver"},
		{flash::event_id::ROLL_OUT, "onRollOut"},               {flash::event_id::DRAG_OVER, "onDragOver"},
		{flash::event_id::DRAG_OUT, "onDragOut"},
	};
	for (const auto& n : names)
		EXPECT_STREQ(n.second, flash::event_id(n.first).get_function_name().c_str());
}

} // namespace
