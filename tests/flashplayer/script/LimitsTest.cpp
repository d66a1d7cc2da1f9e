// The byte-code chains keep one instruction group a line, as laid out by hand.
// clang-format off
#include "../support/ScriptFixture.h"

#include <string>

namespace
{

using flash::as_value;
using namespace flashtest;

class Limits : public ScriptTest
{
protected:
	// After a stopped script, the next one runs normally on the same player.
	void expectNextScriptRuns()
	{
		m_warnings.clear();
		EXPECT_EQ("next\n", run(Asm().push({S("next")}).a(Trace)));
		EXPECT_EQ("", m_warnings);
	}
};

TEST_F(Limits, RecursionStopsAt256Levels)
{
	// f(n) traces n every 100 levels and calls itself with n + 1.
	const Asm body = Asm()
	                     .push({S("n")}).a(GetVariable).push({I(100)}).a(Modulo).push({I(0)}).a(Equals).a(Not)
	                     .ifTrue("skip").push({S("n")}).a(GetVariable).a(Trace).label("skip")
	                     .push({S("n")}).a(GetVariable).a(Increment).push({I(1), S("f")}).a(CallFunction).a(Pop);
	const std::string out = run(Asm().function("f", {"n"}, body)
	                                .push({I(0), I(1), S("f")}).a(CallFunction).a(Pop)
	                                .push({S("after")}).a(Trace));
	EXPECT_EQ("0\n100\n200\n", out);   // the script ends with the chain
	EXPECT_TRUE(warned("256 levels")) << m_warnings;
	EXPECT_EQ(0, env().get_stack_size());
	EXPECT_EQ(0, env().get_local_frame_top());
	expectNextScriptRuns();
}

TEST_F(Limits, RecursionThroughAGetterStops)
{
	// A getter that reads its own property.
	const std::string out = run(Asm()
	                                .function("g", {}, Asm().push({S("this")}).a(GetVariable).push({S("p")})
	                                                      .a(GetMember).a(Return))
	                                .push({S("o"), I(0)}).a(InitObject).a(SetVariable)
	                                .push({Null(), S("g")}).a(GetVariable).push({S("p"), I(3), S("o")})
	                                .a(GetVariable).push({S("addProperty")}).a(CallMethod).a(Pop)
	                                .push({S("o")}).a(GetVariable).push({S("p")}).a(GetMember).a(Trace));
	EXPECT_EQ("", out);
	EXPECT_TRUE(warned("256 levels")) << m_warnings;
	expectNextScriptRuns();
}

TEST_F(Limits, EndlessLoopStopsAtTheActionBudget)
{
	flash::set_action_limit(10000);
	const std::string out = run(Asm()
	                                .push({S("i"), I(0)}).a(SetVariable)
	                                .label("top").push({S("i"), S("i")}).a(GetVariable).a(Increment).a(SetVariable)
	                                .jump("top"));
	EXPECT_EQ("", out);
	EXPECT_TRUE(warned("10000 actions")) << m_warnings;
	// Each pass is 5 actions: about 2000 passes ran.
	const int passes = var("i").to_int();
	EXPECT_GE(passes, 1990);
	EXPECT_LE(passes, 2000);
	expectNextScriptRuns();
}

TEST_F(Limits, TheBudgetCoversCalledFunctions)
{
	flash::set_action_limit(5000);
	const Asm spin = Asm().label("top").jump("top");
	run(Asm().function("spin", {}, spin).push({I(0), S("spin")}).a(CallFunction).push({S("unreached")}).a(Trace));
	EXPECT_EQ("", m_traces);
	EXPECT_TRUE(warned("5000 actions")) << m_warnings;
	EXPECT_EQ(0, env().get_local_frame_top());
	expectNextScriptRuns();
}

TEST_F(Limits, NativeWorkIsChargedToTheBudget)
{
	flash::set_action_limit(3000);
	// An array of 2000 elements read for its length again and again: each
	// reading walks every element.
	Asm code;
	code.push({S("a")});
	for (int i = 0; i < 2000; i += 500)
	{
		Asm chunk;
		for (int k = 0; k < 500; ++k)
			chunk.push({I(k)});
		code.raw(chunk.bytes());
	}
	code.push({I(2000)}).a(InitArray).a(SetVariable);
	code.label("top").push({S("a")}).a(GetVariable).push({S("length")}).a(GetMember).a(Pop).jump("top");
	run(code);
	EXPECT_TRUE(warned("3000 actions")) << m_warnings;
	expectNextScriptRuns();
}

// The actions counted are those run (End included), whatever work was charged
// beside them.
TEST_F(Limits, ActionsRunAreCountedApartFromChargedWork)
{
	// 3 actions, 6 a pass over 100 passes, End.
	run(Asm()
	        .push({I(0)}).storeRegister(1).a(Pop)
	        .label("top")
	        .push({R(1)}).a(Increment).storeRegister(1).push({I(100)}).a(Less).ifTrue("top"));
	EXPECT_EQ(3 + 100 * 6 + 1, flash::get_script_actions());
	// A text of 6400 bytes costs 400 units each time it is copied onto the stack.
	const std::string text(6400, 'x');
	const Asm read = Asm().push({S("t")}).a(GetVariable).a(Pop);
	run(Asm().push({S("t"), S(text)}).a(SetVariable).raw(read.bytes()).raw(read.bytes()).raw(read.bytes()));
	EXPECT_EQ("", m_warnings);
	EXPECT_EQ(2 + 3 * 3 + 1, flash::get_script_actions());
	// Past the budget, the action that finds it spent counts and stops the script.
	flash::set_action_limit(40);
	run(Asm().push({S("t"), S(text)}).a(SetVariable).raw(read.bytes()));
	EXPECT_TRUE(warned("after 40 actions")) << m_warnings;
	EXPECT_EQ(2, flash::get_script_actions());
	expectNextScriptRuns();
}

// A pooled name pushed and read at once (a local in the function, a timeline
// variable outside) counts as the two actions it is: every budget, one past each
// action, stops the script at that action and nothing after it runs.
TEST_F(Limits, APooledNameAndItsReadCountAsTwoActions)
{
	const Item v = C(0), f = C(1), out = C(2);
	// function f(v) { return v + v } out = f(v) with v = 20
	const Asm body = Asm().push({v}).a(GetVariable).push({v}).a(GetVariable).a(Add2).a(Return);
	const Asm code = Asm()
	                     .pool({"v", "f", "out"})
	                     .function("f", {"v"}, body)
	                     .push({v, I(20)}).a(SetVariable)
	                     .push({out}).push({v}).a(GetVariable).push({I(1), f}).a(CallFunction).a(SetVariable);
	// ConstantPool, DefineFunction, 2, Push, Push, GetVariable, Push, CallFunction,
	// the body's 6, SetVariable, End.
	const int all = 17;
	run(code);
	EXPECT_EQ(40, var("out").to_int());
	EXPECT_EQ(all, flash::get_script_actions());
	for (int limit = 1; limit < all; ++limit)
	{
		SCOPED_TRACE(limit);
		env().set_variable("out", as_value());
		m_warnings.clear();
		flash::set_action_limit(limit);
		run(code);
		EXPECT_TRUE(warned("after " + std::to_string(limit) + " actions")) << m_warnings;
		EXPECT_EQ(limit + 1, flash::get_script_actions());
		// Only End is left out when the budget covers all the rest.
		EXPECT_EQ(limit == all - 1, var("out").to_int() == 40);
		EXPECT_EQ(0, env().get_local_frame_top());
	}
	flash::set_action_limit(flash::DEFAULT_ACTION_LIMIT);
	expectNextScriptRuns();
}

// A number pushed for the operation after it, and a comparison with the Not
// and If after it, count as the actions they are: every budget stops the script
// where the same code stops when run inside a with block (which takes each
// action on its own), with the same output and variables.
TEST_F(Limits, OperationsOnNumbersCountOneActionAtATime)
{
	// i = 0; do { trace(i); i = i + 1 } while (!(i > 2));
	// do { i = i - 0.5; trace(i) } while (1 < i); trace(i * 2 < 3)
	const Asm code = Asm()
	                     .push({S("i"), I(0)}).a(SetVariable)
	                     .label("up")
	                     .push({S("i")}).a(GetVariable).a(Trace)
	                     .push({S("i"), S("i")}).a(GetVariable).push({I(1)}).a(Add2).a(SetVariable)
	                     .push({S("i")}).a(GetVariable).push({I(2)}).a(Greater).a(Not).ifTrue("up")
	                     .label("down")
	                     .push({S("i"), S("i")}).a(GetVariable).push({D(0.5)}).a(Subtract).a(SetVariable)
	                     .push({S("i")}).a(GetVariable).a(Trace)
	                     .push({I(1), S("i")}).a(GetVariable).a(Less2).ifTrue("down")
	                     .push({S("i")}).a(GetVariable).push({I(2)}).a(Multiply).push({I(3)}).a(Less).a(Trace);
	// Push, InitObject, SetVariable, Push, GetVariable, With.
	const int before = 6;
	const Asm in_with = Asm().push({S("o"), I(0)}).a(InitObject).a(SetVariable).push({S("o")}).a(GetVariable).with(code);
	const std::string out = run(code);
	EXPECT_EQ("0\n1\n2\n2.5\n2\n1.5\n1\ntrue\n", out);
	const int all = int(flash::get_script_actions());
	EXPECT_EQ(out, run(in_with));
	EXPECT_EQ(before + all, flash::get_script_actions());
	for (int limit = 1; limit < all; ++limit)
	{
		SCOPED_TRACE(limit);
		env().set_variable("i", as_value());
		m_warnings.clear();
		flash::set_action_limit(before + limit);
		const std::string expected = run(in_with);
		const as_value i = var("i");
		EXPECT_TRUE(warned("after " + std::to_string(before + limit) + " actions")) << m_warnings;
		env().set_variable("i", as_value());
		m_warnings.clear();
		flash::set_action_limit(limit);
		EXPECT_EQ(expected, run(code));
		EXPECT_TRUE(warned("after " + std::to_string(limit) + " actions")) << m_warnings;
		EXPECT_EQ(limit + 1, flash::get_script_actions());
		EXPECT_EQ(std::string(i.to_string()), std::string(var("i").to_string()));
		EXPECT_EQ(0, env().get_stack_size());
	}
	flash::set_action_limit(flash::DEFAULT_ACTION_LIMIT);
	expectNextScriptRuns();
}

TEST_F(Limits, TextDoublingIsBoundedByTheBudget)
{
	flash::set_action_limit(100000);
	// s = s + s forever: a few dozen passes would ask for terabytes.
	run(Asm()
	        .push({S("s"), S("0123456789")}).a(SetVariable)
	        .label("top")
	        .push({S("s"), S("s")}).a(GetVariable).push({S("s")}).a(GetVariable).a(Add2).a(SetVariable)
	        .jump("top"));
	EXPECT_TRUE(warned("script stopped")) << m_warnings;
	EXPECT_LE(var("s").to_tu_string().length(), 100000);
	EXPECT_GE(var("s").to_tu_string().length(), 100000 / 4);
	expectNextScriptRuns();
}

// What a script piles onto its stack is bounded: one Push of thousands of
// values, or copies of a long text, would otherwise hold gigabytes after a few
// thousand cheap actions.
TEST_F(Limits, ValuesPiledOnTheStackAreBounded)
{
	const std::string long_text(4000, 'x');
	const struct
	{
		const char* what;
		Asm setup;
		Asm pile;   // leaves its values on the stack
	} cases[] = {
		{"a push of 2000 values", Asm(), Asm().a(Push, Bytes(2000, 2))},   // type 2: null
		{"copies of a long text", Asm().push({S(long_text)}), Asm().a(PushDuplicate)},
		{"reads of a long text", Asm().push({S("t"), S(long_text)}).a(SetVariable),
		 Asm().push({S("t")}).a(GetVariable)},
	};
	for (const auto& c : cases)
	{
		m_warnings.clear();
		flash::set_action_limit(20000);
		// The pass count goes to a register: the stack and the variables hold the pile.
		run(Asm().raw(c.setup.bytes()).push({I(0)}).storeRegister(1).a(Pop)
		        .label("top").raw(c.pile.bytes())
		        .push({R(1)}).a(Increment).storeRegister(1).a(Pop).jump("top"));
		EXPECT_TRUE(warned("script stopped")) << c.what << ": " << m_warnings;
		// Unbounded, about 20000 / 6 passes ran, each piling up kilobytes.
		const int passes = env().global_register(1)->to_int();
		EXPECT_LE(passes, 100) << c.what;
		EXPECT_GE(passes, 1) << c.what;
		expectNextScriptRuns();
	}
}

struct BadInput
{
	const char* what;
	Bytes bytes;
};

Bytes longAction(uint8_t code, const Bytes& data)
{
	return Asm().a(code, data).bytes();
}

TEST_F(Limits, BadByteCodeEndsTheScriptWithALogLine)
{
	Bytes cut_string;
	cut_string.push_back(0);   // type 0
	cut_string.push_back('a');
	cut_string.push_back('b');
	Bytes function_past_end;
	putString(function_past_end, "f");
	putU16(function_past_end, 0);
	putU16(function_past_end, 500);
	Bytes function_cut_params;
	putString(function_cut_params, "f");
	putU16(function_cut_params, 60000);
	putString(function_cut_params, "a");

	const BadInput cases[] = {
		{"cut header", {Push, 0x05}},
		{"length past the buffer", {Push, 0x40, 0x00, 7}},
		{"push text without end", longAction(Push, cut_string)},
		{"push double cut short", longAction(Push, Bytes{6, 1, 2, 3, 4})},
		{"push register byte missing", longAction(Push, Bytes{4})},
		{"function body past the buffer", longAction(DefineFunction, function_past_end)},
		{"function parameters past the action", longAction(DefineFunction, function_cut_params)},
		{"jump operand missing", longAction(Jump, Bytes{})},
		{"if operand cut short", Asm().push({B(true)}).a(If, Bytes{1}).bytes()},
		{"push constant index missing", longAction(Push, Bytes{9, 0})},
		{"goto text without end", longAction(GotoLabel, Bytes{'x'})},
		{"geturl target missing", longAction(GetURL, Bytes{'u', 0})},
		{"jump before the buffer", Asm().jumpBy(Jump, -100).bytes()},
		{"call count beyond the stack", Asm().push({I(1000000), S("f")}).a(CallFunction).bytes()},
		{"method count beyond the stack", Asm().push({I(50), I(0), S("m")}).a(CallMethod).bytes()},
		{"new count beyond the stack", Asm().push({D(1e9), S("Object")}).a(NewObject).bytes()},
		{"new method count beyond the stack", Asm().push({I(7), I(0), S("m")}).a(NewMethod).bytes()},
		{"array count beyond the stack", Asm().push({I(1), D(1e9)}).a(InitArray).bytes()},
		{"object count beyond the stack", Asm().push({S("k"), I(1), I(2)}).a(InitObject).bytes()},
	};
	for (const BadInput& c : cases)
	{
		m_warnings.clear();
		Bytes program = c.bytes;
		program.push_back(0x96);   // what follows never runs
		buffer(program).execute(&env());
		EXPECT_TRUE(warned("script stopped")) << c.what << ": " << m_warnings;
		EXPECT_EQ(0, env().get_stack_size()) << c.what;
		expectNextScriptRuns();
	}
}

TEST_F(Limits, RegistersOutsideAFunctionsWindowEndTheScript)
{
	const struct
	{
		const char* what;
		Asm body;
	} cases[] = {
		{"store", Asm().push({I(1)}).storeRegister(3)},
		{"push", Asm().push({R(200)})},
	};
	for (const auto& c : cases)
	{
		m_warnings.clear();
		run(Asm().function2("f", 2, 0, {}, c.body).push({I(0), S("f")}).a(CallFunction)
		        .push({S("unreached")}).a(Trace));
		EXPECT_EQ("", m_traces) << c.what;
		EXPECT_TRUE(warned("register")) << c.what << ": " << m_warnings;
		EXPECT_EQ(0, env().get_local_register_count());
		expectNextScriptRuns();
	}
	// A parameter register beyond the count, and preloads that do not fit.
	m_warnings.clear();
	run(Asm().function2("p", 1, 0, {{4, "x"}}, Asm()).push({I(7), I(1), S("p")}).a(CallFunction));
	EXPECT_TRUE(warned("register")) << m_warnings;
	m_warnings.clear();
	run(Asm().function2("q", 0, 0x0001, {}, Asm()).push({I(0), S("q")}).a(CallFunction));
	EXPECT_TRUE(warned("register")) << m_warnings;
	expectNextScriptRuns();
}

TEST_F(Limits, ALongPrototypeChainEndsTheLookup)
{
	// Extends in a loop makes each class prototype link to the previous one.
	flash::set_action_limit(1000000);
	run(Asm()
	        .function("C", {}, Asm())
	        .push({S("i"), I(0)}).a(SetVariable)
	        .label("top")
	        .push({S("C")}).a(GetVariable).push({S("C")}).a(GetVariable).a(Extends)
	        .push({S("i"), S("i")}).a(GetVariable).a(Increment).a(SetVariable)
	        .push({S("i")}).a(GetVariable).push({I(5000)}).a(Less).ifTrue("top")
	        .push({S("C")}).a(GetVariable).push({S("prototype")}).a(GetMember)
	        .push({S("nowhere")}).a(GetMember).a(Trace));
	EXPECT_EQ("undefined\n", m_traces);
	EXPECT_TRUE(warned("prototype chain")) << m_warnings;
}

TEST_F(Limits, ArrayJoinedIntoItselfDoesNotRecurse)
{
	const std::string out = run(Asm()
	                                .push({I(2), I(1), I(2)}).a(InitArray).storeRegister(1).a(Pop)
	                                .push({R(1), S("2"), R(1)}).a(SetMember)
	                                .push({R(1)}).a(Trace));
	EXPECT_EQ("1,2,\n", out);
}

TEST_F(Limits, ArraysNestedBeyondTheLimitConvertWithoutExhaustingTheStack)
{
	// a = []; 100000 times a = [a]; then a as text.
	// Each level's conversion converts the next one: one native call per level
	// ran the thread out of stack.
	flash::set_action_limit(2000000);
	const std::string out = run(Asm()
	                                .push({S("a"), I(0)}).a(InitArray).a(SetVariable)
	                                .push({I(0)}).storeRegister(1).a(Pop)
	                                .label("top")
	                                .push({S("a"), S("a")}).a(GetVariable).push({I(1)}).a(InitArray).a(SetVariable)
	                                .push({R(1)}).a(Increment).storeRegister(1)
	                                .push({I(100000)}).a(Less).ifTrue("top")
	                                .push({S("a")}).a(GetVariable).a(Trace)
	                                .push({I(7), I(1)}).a(InitArray).a(Trace));
	EXPECT_TRUE(warned("nested")) << m_warnings;
	// The conversion gives up below the limit; the next text is whole again.
	EXPECT_EQ("\n7\n", out);
	expectNextScriptRuns();
}

} // namespace
