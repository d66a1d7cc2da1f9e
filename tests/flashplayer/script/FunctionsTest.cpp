// The byte-code chains keep one instruction group a line, as laid out by hand.
// clang-format off
#include "../support/ScriptFixture.h"
#include "flash/as_array.h"

#include <regex>
#include <sstream>
#include <string>

namespace
{

using flash::as_value;
using namespace flashtest;

// Adds only a suite name to ScriptTest. These tests look at calls: arguments, scope, this and
// super, registers, and what a call must leave as it found it.
class Functions : public ScriptTest
{
};

// Traces the variable name.
Asm traceVar(const char* name)
{
	return Asm().push({S(name)}).a(GetVariable).a(Trace);
}

// Calls the function name with the given arguments (pushed last to first).
Asm callFunction(const char* name, std::initializer_list<Item> args_last_first)
{
	// The first argument has to be on top of the others, since the call pops them from first to
	// last; then come the count and, on top, the name. The result stays on the stack, so callers
	// of this helper add a Trace or a Pop.
	Asm code;
	code.push(args_last_first);
	code.push({I(int(args_last_first.size())), S(name)}).a(CallFunction);
	return code;
}

TEST_F(Functions, ParametersReturnAndMissingArguments)
{
	const Asm add = Asm().push({S("a")}).a(GetVariable).push({S("b")}).a(GetVariable).a(Add2).a(Return);
	// raw() puts the bytes of another chain in place without an End action, which would stop the
	// script after the first call.
	const std::string out = run(Asm().function("add", {"a", "b"}, add)
	                                .raw(callFunction("add", {I(2), I(1)}).bytes()).a(Trace)
	                                .raw(callFunction("add", {I(1)}).bytes()).a(Trace)        // b missing
	                                .raw(callFunction("add", {I(3), I(2), I(1)}).bytes()).a(Trace));
	// With a alone, 1 + undefined is NaN. In the last call a is 1 and b is 2, and the extra 3 is
	// dropped.
	EXPECT_EQ("3\nNaN\n3\n", out);
	EXPECT_EQ(0, env().get_stack_size());
}

TEST_F(Functions, CallFunctionOfANonFunctionGivesUndefined)
{
	EXPECT_EQ("undefined\n", run(Asm().push({I(5), I(1), S("nothing")}).a(CallFunction).a(Trace)));
	// The argument, the count and the name were popped although there was nothing to call.
	EXPECT_EQ(0, env().get_stack_size());
}

TEST_F(Functions, CallFunctionOfAnObjectCallsItsConstructor)
{
	// "made" is traced twice: once as NewObject runs the constructor, and once more as calling the
	// object runs the same function.
	const std::string out = run(Asm()
	                                .function("Maker", {}, Asm().push({S("made")}).a(Trace))
	                                .push({I(0), S("Maker")}).a(NewObject).storeRegister(1).a(Pop)
	                                .push({S("obj")}).push({R(1)}).a(SetVariable)
	                                .push({I(0), S("obj")}).a(CallFunction).a(Pop));
	EXPECT_EQ("made\nmade\n", out);
}

TEST_F(Functions, ReplayedDefinitionKeepsItsIdentity)
{
	// The buffer is kept and executed twice, as a frame played again would be. The second pass
	// must give back the function made by the first, or references held to it would no longer
	// match the name.
	const flash::action_buffer& frame = buffer(Asm().function("f", {}, Asm()).program());
	frame.execute(&env());
	const as_value first = var("f");
	frame.execute(&env());
	EXPECT_EQ(first.to_object(), var("f").to_object());
	// Another buffer with the same bytes makes a new function.
	buffer(Asm().function("f", {}, Asm()).program()).execute(&env());
	EXPECT_NE(first.to_object(), var("f").to_object());
}

TEST_F(Functions, NamedFunctionDefinedInAFunctionBecomesATimelineMember)
{
	// The inner definition runs only when outer is called, so the call is needed before the
	// timeline is looked at.
	run(Asm().function("outer", {}, Asm().function("inner", {}, Asm().push({S("inner ran")}).a(Trace)))
	        .raw(callFunction("outer", {}).bytes()).a(Pop));
	as_value inner;
	EXPECT_TRUE(m_root->m_members.get("inner", &inner));
	EXPECT_TRUE(inner.is_function());
	// -1 means not found: the function did not also become a local.
	EXPECT_EQ(-1, env().find_local("inner", true));
}

TEST_F(Functions, CalleeSeesTheCallersLocalsBeforeTheTimeline)
{
	// reader has no variable of that name itself. Called from caller it finds caller's local, and
	// called from the timeline it finds the member, because the local was dropped when caller
	// returned.
	const std::string out = run(Asm()
	                                .push({S("shared"), S("timeline")}).a(SetVariable)
	                                .function("reader", {}, traceVar("shared"))
	                                .function("caller", {}, Asm().push({S("shared"), S("caller local")}).a(DefineLocal)
	                                                           .raw(callFunction("reader", {}).bytes()).a(Pop))
	                                .raw(callFunction("caller", {}).bytes()).a(Pop)
	                                .raw(callFunction("reader", {}).bytes()).a(Pop));
	EXPECT_EQ("caller local\ntimeline\n", out);
}

TEST_F(Functions, LocalNamesMatchWithCaseMembersWithout)
{
	// "local" and "LOCAL" miss the local "Local" and fall through to undefined, while "MEMBER"
	// still finds the timeline's "Member".
	const std::string out = run(Asm()
	                                .push({S("Member"), S("m")}).a(SetVariable)
	                                .function("f", {}, Asm().push({S("Local"), S("l")}).a(DefineLocal)
	                                                      .raw(traceVar("local").bytes())
	                                                      .raw(traceVar("LOCAL").bytes())
	                                                      .raw(traceVar("Local").bytes())
	                                                      .raw(traceVar("MEMBER").bytes()))
	                                .raw(callFunction("f", {}).bytes()).a(Pop));
	EXPECT_EQ("undefined\nundefined\nl\nm\n", out);
}

TEST_F(Functions, ThisOutsideAndInsideFunctions)
{
	// Outside a function, this is the timeline, whose _target is "/". In a method call it is the
	// object on which the method was found.
	const std::string out = run(Asm()
	                                .push({S("this")}).a(GetVariable).push({S("_target")}).a(GetMember).a(Trace)
	                                .push({S("o"), S("name"), S("object o"), I(1)}).a(InitObject).a(SetVariable)
	                                .push({S("o")}).a(GetVariable).push({S("show")})
	                                .function("", {}, Asm().push({S("this")}).a(GetVariable).push({S("name")})
	                                                      .a(GetMember).a(Trace))
	                                .a(SetMember)
	                                .push({I(0), S("o")}).a(GetVariable).push({S("show")}).a(CallMethod).a(Pop));
	EXPECT_EQ("/\nobject o\n", out);
}

// A parameter named "this" gives way to the call's this, whether or not an
// argument filled it; the other parameters keep their arguments.
TEST_F(Functions, AParameterNamedThisIsTheCallsThis)
{
	// Reads a member of this, so the trace tells the call's object from the argument strings "x"
	// and "y", which have no such member.
	const Asm show = Asm().push({S("this")}).a(GetVariable).push({S("name")}).a(GetMember).a(Trace)
	                     .push({S("b")}).a(GetVariable).a(Trace);
	const struct
	{
		std::vector<std::string> parameters;
		Asm arguments;   // the last first, then the count
		const char* out;
	} cases[] = {
		{{"this", "b"}, Asm().push({S("y"), S("x"), I(2)}), "object o\ny\n"},
		{{"this", "b"}, Asm().push({I(0)}), "object o\nundefined\n"},
		{{"b", "this"}, Asm().push({S("y"), S("x"), I(2)}), "object o\nx\n"},
		{{"b", "this"}, Asm().push({S("x"), I(1)}), "object o\nx\n"},
	};
	for (const auto& c : cases)
	{
		Asm code;
		code.push({S("o"), S("name"), S("object o"), I(1)}).a(InitObject).a(SetVariable)
		    .push({S("o")}).a(GetVariable).push({S("show")}).function("", c.parameters, show).a(SetMember)
		    .raw(c.arguments.bytes()).push({S("o")}).a(GetVariable).push({S("show")}).a(CallMethod).a(Pop);
		EXPECT_EQ(c.out, run(code)) << c.parameters[0] << " " << c.out;
		// The frame of locals must be gone after each call, also when a parameter and the call's
		// this compete for one name.
		EXPECT_EQ(0, env().get_local_frame_top());
	}
}

// A method's super (here null: the object has no prototype) gives way to no
// parameter of that name; a function called without an object has no super,
// and the parameter keeps its argument. The other parameter reads its argument
// either way, and a local the body declares takes its slot.
TEST_F(Functions, AParameterNamedSuperAndTheFrameOrder)
{
	// Traces four things in turn: the type of super, b as the argument gave it, b after the body
	// declared a local of that name, and the name member of this.
	const Asm show = Asm().push({S("super")}).a(GetVariable).a(TypeOf).a(Trace)
	                     .push({S("b")}).a(GetVariable).a(Trace)
	                     .push({S("b"), S("local")}).a(DefineLocal)
	                     .push({S("b")}).a(GetVariable).a(Trace)
	                     .push({S("this")}).a(GetVariable).push({S("name")}).a(GetMember).a(Trace);
	const struct
	{
		std::vector<std::string> parameters;
		// Whether show is called on the object o, or as a plain function that was first copied to
		// the variable f.
		bool method;
		const char* out;
	} cases[] = {
		{{"super", "b"}, true, "null\ny\nlocal\nobject o\n"},
		{{"super", "b"}, false, "string\ny\nlocal\nundefined\n"},
		{{"b", "super"}, true, "null\nx\nlocal\nobject o\n"},
		{{"b", "c"}, true, "null\nx\nlocal\nobject o\n"},
		{{"b", "c"}, false, "undefined\nx\nlocal\nundefined\n"},
	};
	for (const auto& c : cases)
	{
		Asm code;
		code.push({S("o"), S("name"), S("object o"), I(1)}).a(InitObject).a(SetVariable)
		    .push({S("o")}).a(GetVariable).push({S("show")}).function("", c.parameters, show).a(SetMember);
		// Both calls pass "x" first and "y" second. The plain one takes the function out of the
		// object beforehand, so that no object goes along with the call.
		if (c.method)
			code.push({S("y"), S("x"), I(2), S("o")}).a(GetVariable).push({S("show")}).a(CallMethod).a(Pop);
		else
			code.push({S("f"), S("o")}).a(GetVariable).push({S("show")}).a(GetMember).a(SetVariable)
			    .push({S("y"), S("x"), I(2), S("f")}).a(CallFunction).a(Pop);
		EXPECT_EQ(c.out, run(code)) << c.parameters[0] << c.parameters[1] << " " << c.method;
		EXPECT_EQ(0, env().get_local_frame_top());
	}
}

TEST_F(Functions, FunctionsWithoutTheirOwnPrototypeShareOne)
{
	// The member is added through F's prototype and read from an instance of G, which works only
	// if both functions use the same prototype object.
	const std::string out = run(Asm()
	                                .function("F", {}, Asm())
	                                .function("G", {}, Asm())
	                                .push({S("F")}).a(GetVariable).push({S("prototype")}).a(GetMember)
	                                .push({S("added"), S("via F")}).a(SetMember)
	                                .push({I(0), S("G")}).a(NewObject).push({S("added")}).a(GetMember).a(Trace));
	EXPECT_EQ("via F\n", out);
}

// A function's text names it by a number of its own, never by its address: the
// same function always gives the same text, another function another one, and a
// second run of the same script traces the same lines.
TEST_F(Functions, FunctionsConvertToTextWithANumberOfTheirOwn)
{
	// f is traced again after g, so the three lines show both that two functions differ and that
	// one keeps its text.
	const Asm script = Asm()
	                       .function("f", {}, Asm())
	                       .function("g", {}, Asm())
	                       .raw(traceVar("f").bytes()).raw(traceVar("g").bytes()).raw(traceVar("f").bytes());
	const std::string out = run(script);
	std::istringstream lines(out);
	std::string f, g, again;
	std::getline(lines, f);
	std::getline(lines, g);
	std::getline(lines, again);
	// The number is hexadecimal and lower case, with a single 0x.
	const std::regex shape("<function 0x[0-9a-f]+>");
	EXPECT_TRUE(std::regex_match(f, shape)) << f;
	EXPECT_TRUE(std::regex_match(g, shape)) << g;
	EXPECT_NE(f, g);
	EXPECT_EQ(f, again);
	EXPECT_EQ(std::string::npos, out.find("0x0x"));

	// Natives shared by every player are numbered too.
	const flash::as_value native(flash::as_value(new flash::as_object(nullptr)));
	as_value watch;
	// watch comes with the object itself, which was made without a player, so this is a native
	// function and no script made it.
	ASSERT_TRUE(native.to_object()->get_member("watch", &watch));
	EXPECT_TRUE(std::regex_match(std::string(watch.to_string()), shape)) << watch.to_string();
	// Natives and script functions must not be given the same number.
	EXPECT_NE(f, watch.to_string());
}

TEST_F(Functions, CallMethodOfFunctionCallPassesOnlyTheFirstArgument)
{
	// Joins this.tag, a and b with slashes, so one line shows where each argument went.
	const Asm body = Asm().push({S("this")}).a(GetVariable).push({S("tag")}).a(GetMember)
	                     .push({S("/")}).a(Add2).push({S("a")}).a(GetVariable).a(Add2)
	                     .push({S("/")}).a(Add2).push({S("b")}).a(GetVariable).a(Add2).a(Trace);
	// Three arguments are passed to call, with o on top as the first. It becomes this, "first"
	// becomes a, and "second" is not handed on, so b is undefined.
	const std::string out = run(Asm()
	                                .function("f", {"a", "b"}, body)
	                                .push({S("o"), S("tag"), S("O"), I(1)}).a(InitObject).a(SetVariable)
	                                .push({S("second"), S("first")}).push({S("o")}).a(GetVariable)
	                                .push({I(3), S("f")}).a(GetVariable).push({S("call")}).a(CallMethod).a(Pop));
	EXPECT_EQ("O/first/undefined\n", out);
}

TEST_F(Functions, DefineFunction2RegisterLayout)
{
	// Flags 0x0001 (this in a register) and 0x0004 (arguments in a register),
	// three registers: this lands in 1, arguments in 2, the parameter in 3.
	const Asm body = Asm()
	                     .push({R(1), S("tag")}).a(GetMember).a(Trace)
	                     .push({R(2), S("length")}).a(GetMember).a(Trace)
	                     .push({R(3)}).a(Trace)
	                     .push({S("this")}).a(GetVariable).push({S("tag")}).a(GetMember).a(Trace)
	                     .push({S("arguments")}).a(GetVariable).a(Trace)
	                     .push({S("x")}).a(GetVariable).a(Trace);
	// f is stored on o under its own name: of the two "f" pushed, one stays the member's name and
	// the other is turned into the function. It is then called on o with "p1" and "p2".
	const std::string out = run(Asm()
	                                .function2("f", 3, 0x0001 | 0x0004, {{3, "x"}}, body)
	                                .push({S("o"), S("tag"), S("O"), I(1)}).a(InitObject).a(SetVariable)
	                                .push({S("o")}).a(GetVariable).push({S("f"), S("f")}).a(GetVariable).a(SetMember)
	                                .push({S("p2"), S("p1"), I(2), S("o")}).a(GetVariable).push({S("f")})
	                                .a(CallMethod).a(Pop));
	// arguments holds both values though only one parameter is declared. this and arguments can be
	// read by name as well as from their registers, but x lives in register 3 alone and is not
	// found by its name.
	EXPECT_EQ("O\n2\np1\nO\np1,p2\nundefined\n", out);
}

TEST_F(Functions, DefineFunction2SuppressionsAndPreloads)
{
	// Suppress this, arguments and super; preload _root, _parent and _global.
	const uint16_t flags = 0x0002 | 0x0008 | 0x0020 | 0x0040 | 0x0080 | 0x0100;
	// The preloaded values fill the registers from 1 up in the order _root, _parent, _global, with
	// no gap for the suppressed ones.
	const Asm body = Asm()
	                     .push({S("this")}).a(GetVariable).push({S("_target")}).a(GetMember).a(Trace)
	                     .push({R(1), S("_target")}).a(GetMember).a(Trace)
	                     .push({R(2)}).a(Trace)
	                     .push({R(3), S("globalTag")}).a(GetMember).a(Trace);
	// Marks the global object, so that reading the tag through register 3 proves which object was
	// loaded there.
	m_player->get_global()->set_member("globalTag", as_value("G"));
	const std::string out = run(Asm().function2("f", 3, flags, {}, body).raw(callFunction("f", {}).bytes()).a(Pop));
	// "this" falls through to the timeline's standard name; _parent of the main
	// timeline is null.
	EXPECT_EQ("/\n/\nnull\nG\n", out);
}

TEST_F(Functions, ArgumentsOfACallWithoutArgumentsHasNoMembers)
{
	const std::string out = run(Asm()
	                                .function("f", {}, Asm().push({S("arguments")}).a(GetVariable).a(Enumerate2)
	                                                      .a(Trace))
	                                .raw(callFunction("f", {}).bytes()).a(Pop));
	// The end marker comes off first, so there was no name above it, not even length.
	EXPECT_EQ("null\n", out);
}

TEST_F(Functions, RegisterWindowsAreRestoredAfterCalls)
{
	// Writes to register 1, the one that outer uses for its own value.
	const Asm inner = Asm().push({I(99)}).storeRegister(1).a(Pop);
	const Asm outer = Asm().push({I(1)}).storeRegister(1).a(Pop)
	                      .raw(callFunction("inner", {}).bytes()).a(Pop)
	                      .push({R(1)}).a(Trace);
	// Each function asks for two registers, so inner works in a window of its own. If both shared
	// one, outer would read 99 after the call instead of 1.
	const std::string out = run(Asm().function2("inner", 2, 0, {}, inner).function2("outer", 2, 0, {}, outer)
	                                .raw(callFunction("outer", {}).bytes()).a(Pop));
	EXPECT_EQ("1\n", out);
	// Back on the timeline no window and no frame of locals may be left.
	EXPECT_EQ(0, env().get_local_register_count());
	EXPECT_EQ(0, env().get_local_frame_top());
}

TEST_F(Functions, RemovedDefiningClipRunsInTheCallersEnvironment)
{
	// Both timelines have a member called where, so the traced text tells in which environment the
	// body ran.
	TestClip* a = child("a");
	a->set_member("where", as_value("in a"));
	m_root->set_member("where", as_value("in root"));
	// Defined on a's timeline; called from the main timeline.
	runOn(a->m_env, Asm().function("f", {}, traceVar("where")));
	// Copies the function to the main timeline, so that a call from there can find it by name.
	m_root->set_member("f", a->m_env.get_variable("f"));
	EXPECT_EQ("in a\n", run(callFunction("f", {}).a(Pop)));
	// The same function, still held by the main timeline, now has no placed clip to run in and
	// reads the caller's variables.
	a->set_depth(0);   // off the display list
	EXPECT_EQ("in root\n", run(callFunction("f", {}).a(Pop)));
}

TEST_F(Functions, FunctionBodyRunningOffItsEndRestoresTheTarget)
{
	TestClip* a = child("a");
	// The body changes the target and has no End action, so it finishes by running out of bytes.
	// The Play after the call must act on the main timeline again.
	run(Asm().function("f", {}, Asm().setTarget("a")).raw(callFunction("f", {}).bytes()).a(Pop).a(Play));
	EXPECT_EQ("play", m_root->m_log.back());
	EXPECT_TRUE(a->m_log.empty());
}

TEST_F(Functions, IfPastTheEndOfAFunctionBodyEndsTheBody)
{
	// Only 13 bytes follow the If in the body, so an offset of 50 leads well past its end. The
	// jump must end the call and nothing more: the caller goes on and traces "after".
	const std::string out = run(Asm()
	                                .function("f", {}, Asm().push({B(true)}).jumpBy(If, 50).push({S("skipped")})
	                                                      .a(Trace))
	                                .raw(callFunction("f", {}).bytes()).a(Pop)
	                                .push({S("after")}).a(Trace));
	EXPECT_EQ("after\n", out);
	EXPECT_EQ("", m_warnings);
}

TEST_F(Functions, NativeCallersReachScriptFunctionsByName)
{
	// Joins its three arguments in order, so a lost or swapped one shows in the text.
	run(Asm().function("join", {"a", "b", "c"},
	                   Asm().push({S("a")}).a(GetVariable).push({S("b")}).a(GetVariable).a(Add2)
	                       .push({S("c")}).a(GetVariable).a(Add2).a(Return)));
	// The comma and the space in the format only separate the arguments and do not reach the
	// function: 7, "x" and 2.5 join to "7x2.5".
	EXPECT_STREQ("7x2.5", flash::call_method_parsed(&env(), m_root.get_ptr(), "join", "%d, %s %f", 7, "x", 2.5));
	// %ls takes a UTF-16 string and hands it on as UTF-8. The formats need no separator between
	// them, and an empty string still counts as an argument.
	EXPECT_STREQ("hé!", flash::call_method_parsed(&env(), m_root.get_ptr(), "join", "%ls%s%s", u"h\u00e9", "!", ""));
	const as_value args[] = {as_value("p"), as_value("q"), as_value("r")};
	// The array holds the arguments from first to last, unlike the pushes in a script.
	EXPECT_STREQ("pqr", flash::call_method(&env(), m_root.get_ptr(), "join", args, 3).c_str());
	EXPECT_EQ(0, env().get_stack_size());
}

TEST_F(Functions, PathsReadThroughTheGlobalObjectAndWriteOnlyToCharacters)
{
	// settings is a plain object that scripts reach by name through the global object; a is a
	// clip. The two are needed to show the difference in writing.
	m_player->get_global()->set_member("settings", as_value(new flash::as_object(m_player.get_ptr())));
	child("a");
	const std::string out = run(Asm()
	                                .push({S("settings")}).a(GetVariable).push({S("level"), I(3)}).a(SetMember)
	                                .push({S("settings.level")}).a(GetVariable).a(Trace)
	                                .push({S("settings.level"), I(9)}).a(SetVariable)
	                                .push({S("settings.level")}).a(GetVariable).a(Trace)
	                                .push({S("a.x"), I(1)}).a(SetVariable)
	                                .push({S("/a:x")}).a(GetVariable).a(Trace)
	                                .push({S("a/:x")}).a(GetVariable).a(Trace));
	// The second 3 shows that writing 9 to "settings.level" did nothing, since a path can write
	// only to a character. "a.x" was written, and both "/a:x" and "a/:x" read it back.
	EXPECT_EQ("3\n3\n1\n1\n", out);
}

TEST_F(Functions, ConversionsThatRunScriptOnTheSameStackAreSafe)
{
	// A getter defined on a placed clip runs in that clip's environment; it pushes
	// enough values to move the stack while the caller converts an operand.
	TestClip* a = child("a");
	// Leaves 512 values on the stack above whatever the caller had there, so a reference or
	// pointer into the stack that was held during the conversion would no longer be valid.
	Asm many;
	for (int i = 0; i < 64; ++i)
		many.push({I(1), I(2), I(3), I(4), I(5), I(6), I(7), I(8)});
	runOn(a->m_env, Asm().function("g", {}, many.push({S("G")}).a(Return)));
	flash::as_array* arr = new flash::as_array(m_player.get_ptr());
	a->set_member("arr", as_value(arr));
	// An enumerable property element (scripts can unhide one with ASSetPropFlags).
	arr->m_members.add("0", as_value(a->m_env.get_variable("g"), as_value()));
	// Each line turns the array into text, and thus runs the getter, from a different operation:
	// Add2, Trace, Equals and StringAdd, the last with both operands.
	const Asm uses = Asm()
	                     .push({S("arr")}).a(GetVariable).push({S("x")}).a(Add2).a(Trace)
	                     .push({S("arr")}).a(GetVariable).a(Trace)
	                     .push({S("arr")}).a(GetVariable).push({S("G")}).a(Equals).a(Trace)
	                     .push({S("arr")}).a(GetVariable).push({S("arr")}).a(GetVariable).a(StringAdd).a(Trace);
	EXPECT_EQ("Gx\nG\nfalse\nGG\n", runOn(a->m_env, uses));
	// The 512 values that the getter never popped were dropped when it returned, on each of its
	// calls.
	EXPECT_EQ(0, a->m_env.get_stack_size());
}

TEST(PathParsing, SplitsAtTheLastColonOrDot)
{
	const struct
	{
		const char* path;
		bool split;
		const char* target;
		const char* name;
	} cases[] = {
		{"a.b.c", true, "a.b", "c"}, {"a/b/:x", true, "a/b", "x"}, {"/:x", true, "/", "x"},
		{"a:b:c", true, "a:b", "c"}, {"plain", false, "", ""},     {"a/b", false, "", ""},
	};
	for (const auto& c : cases)
	{
		flash::fl_string target, name;
		EXPECT_EQ(c.split, flash::as_environment::parse_path(c.path, &target, &name)) << c.path;
		// Without a split only the false answer is checked; the two strings are left out of the
		// comparison.
		if (c.split)
		{
			EXPECT_STREQ(c.target, target.c_str()) << c.path;
			EXPECT_STREQ(c.name, name.c_str()) << c.path;
		}
	}
}

} // namespace
