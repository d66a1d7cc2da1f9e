// The byte-code chains keep one instruction group a line, as laid out by hand.
// clang-format off
#include "../support/ScriptFixture.h"

#include <string>
#include <vector>

namespace
{

using flash::as_value;
using namespace flashtest;

// Adds nothing to ScriptTest but a suite name. The tests build byte code with Asm, run it on the
// fixture's environment and compare the traced text or the logs kept by the test clips.
class Actions : public ScriptTest
{
};

// x is pushed first, so y lies on top of the stack when the operation runs, and x is the left
// operand: {I(7), I(2), Subtract, "5"} is 7 - 2.
struct BinaryCase
{
	Item x;
	Item y;
	uint8_t op;
	// The traced text without its line end, which the loop adds.
	const char* traced;
};

TEST_F(Actions, ArithmeticComparisonAndBitOperations)
{
	// The rows pin this player's own conversions. A string that is not wholly a number counts as 0
	// in Add, so "2px" + 3 gives 3. A shift count keeps its low 8 bits, so 256 shifts by 0, while
	// 32 stays 32 and pushes every bit out. BitRShift fills with the sign, hence -1 by 40 stays
	// -1. BitURShift clamps to 0..4294967295 and gives a signed result: 4294967295 by 0 reads -1,
	// and 1e20 by 1 is 4294967295 >> 1 = 2147483647.
	const BinaryCase cases[] = {
		{I(1), I(2), Add, "3"},
		{S("2"), S("3"), Add, "5"},
		{S("2px"), I(3), Add, "3"},
		{I(7), I(2), Subtract, "5"},
		{D(1.5), I(4), Multiply, "6"},
		{I(1), I(0), Divide, "inf"},
		{I(-1), I(0), Divide, "-inf"},
		{I(0), I(0), Divide, "NaN"},
		{I(7), I(3), Modulo, "1"},
		{I(-7), I(3), Modulo, "-1"},
		{D(5.5), I(2), Modulo, "1.5"},
		{I(5), I(0), Modulo, "undefined"},
		{S("a"), I(1), Add2, "a1"},
		{I(1), S("2"), Add2, "12"},
		{I(1), I(2), Add2, "3"},
		{B(true), I(1), Add2, "2"},
		{Undef(), I(1), Add2, "NaN"},
		{Null(), S("x"), Add2, "nullx"},
		{B(true), B(false), And, "false"},
		{I(2), S("x"), And, "true"},
		{I(0), B(true), Or, "true"},
		{S(""), I(0), Or, "false"},
		{I(6), I(3), BitAnd, "2"},
		{I(6), I(3), BitOr, "7"},
		{I(6), I(3), BitXor, "5"},
		{D(1e12), I(1), BitAnd, "1"},   // saturates to 2147483647
		{I(1), I(31), BitLShift, "-2147483648"},
		{I(1), I(32), BitLShift, "0"},
		{I(1), I(256), BitLShift, "1"},   // low 8 bits of the count
		{I(-8), I(1), BitRShift, "-4"},
		{I(-1), I(40), BitRShift, "-1"},
		{I(8), I(40), BitRShift, "0"},
		{I(-1), I(0), BitURShift, "0"},   // negatives become 0
		{D(4294967295.0), I(0), BitURShift, "-1"},
		{D(4294967295.0), I(28), BitURShift, "15"},
		{D(1e20), I(1), BitURShift, "2147483647"},
		{S("1"), I(1), Equals, "true"},
		{Undef(), Null(), Equals, "false"},
		{Null(), S(""), Equals2, "true"},
		{I(0), S("abc"), StrictEquals, "true"},
		{I(1), I(2), Less, "true"},
		{S("10"), S("9"), Less, "false"},
		{Undef(), I(1), Less, "false"},
		{S("10"), I(9), Less2, "true"},   // x a string: text order
		{I(9), S("10"), Less2, "true"},   // x a number: number order
		{S("b"), S("a"), Greater, "true"},
		{I(3), I(2), Greater, "true"},
		{Undef(), I(2), Greater, "false"},
		{S("abc"), S("abc"), StringEquals, "true"},
		{I(1), S("1"), StringEquals, "true"},
		{S("a"), S("b"), StringLess, "true"},
		{S("b"), S("a"), StringGreater, "true"},
		{S("a"), S("b"), StringAdd, "ab"},
		{I(1), I(2), StringAdd, "12"},
		{I(7), D(0.5), Subtract, "6.5"},
		{S("7"), D(0.5), Subtract, "6.5"},
		{D(0.25), D(-0.25), Less2, "false"},
		{I(3), F(1.5f), Add2, "4.5"},
	};
	// The rows share one environment, so a value left behind by one operation would lie under the
	// operands of the next.
	for (const BinaryCase& c : cases)
	{
		EXPECT_EQ(std::string(c.traced) + "\n", run(Asm().push({c.x, c.y}).a(c.op).a(Trace)))
		    << "op 0x" << std::hex << int(c.op);
		// Two operands go in and one result comes out, which Trace takes. Any other depth means
		// that the operation popped or pushed a wrong number of values.
		EXPECT_EQ(0, env().get_stack_size());
		// y pushed alone, just before the operation, gives the same.
		EXPECT_EQ(std::string(c.traced) + "\n", run(Asm().push({c.x}).push({c.y}).a(c.op).a(Trace)))
		    << "op 0x" << std::hex << int(c.op) << " after a push of y alone";
		EXPECT_EQ(0, env().get_stack_size());
	}
}

// x and y are stacked as in BinaryCase. taken is the answer after the Nots, not that of the bare
// comparison: for {I(2), I(2), Less, 1, true}, 2 < 2 is false and the one Not makes the If jump.
struct BranchCase
{
	Item x;
	Item y;
	uint8_t op;
	int nots;
	bool taken;
};

// A comparison, any Not after it and the If that takes its answer.
TEST_F(Actions, ComparisonsBranch)
{
	// Undefined less than 2 counts as false, so one Not takes the branch. "10" against 9 in Less2
	// is compared as text, which is true, and the Not turns it down. Two Nots must give the first
	// answer back.
	const BranchCase cases[] = {
		{I(1), I(2), Less, 0, true},
		{I(2), I(2), Less, 0, false},
		{I(2), I(2), Less, 1, true},
		{D(2.5), I(2), Greater, 1, false},
		{D(2.5), I(2), Greater, 2, true},
		{I(1), D(1.5), Less2, 1, false},
		{Undef(), I(2), Less, 1, true},
		{S("b"), S("a"), Greater, 0, true},
		{S("10"), I(9), Less2, 1, false},
	};
	for (const BranchCase& c : cases)
	{
		// Both ways leave the same two values on the stack. They differ in whether the comparison
		// follows a Push of both operands or a Push of y alone.
		for (bool alone : {false, true})
		{
			Asm code = alone ? Asm().push({c.x}).push({c.y}) : Asm().push({c.x, c.y});
			code.a(c.op);
			for (int i = 0; i < c.nots; ++i)
				code.a(Not);
			// The fall-through path traces "no" and must then jump to "end"; without that jump it
			// would run on into the other branch and trace "yes" as well.
			code.ifTrue("yes").push({S("no")}).a(Trace).jump("end").label("yes").push({S("yes")}).a(Trace).label("end");
			EXPECT_EQ(c.taken ? "yes\n" : "no\n", run(code)) << "op 0x" << std::hex << int(c.op) << " nots " << c.nots;
			// The If pops its condition whether or not it jumps, so both paths end with an empty
			// stack.
			EXPECT_EQ(0, env().get_stack_size());
		}
	}
}

// One operand, one operation and the text of the result, again without the line end.
struct UnaryCase
{
	Item y;
	uint8_t op;
	const char* traced;
};

TEST_F(Actions, UnaryOperations)
{
	// ToInteger rounds down, so -1.5 gives -2, and it saturates at 2147483647. StringLength counts
	// characters: the six bytes of its row are three of them. CharToAscii reads only the first
	// byte, as a signed one: 0xC3 is 195, and 195 - 256 = -61. AsciiToChar keeps the low 8 bits,
	// so 321 is 65, "A". RandomNumber has only 0 to give below 1, and a negative limit gives 0
	// too.
	const UnaryCase cases[] = {
		{I(1), Increment, "2"},
		{S("x"), Increment, "1"},
		{I(1), Decrement, "0"},
		{I(0), Not, "true"},
		{S("0"), Not, "false"},
		{D(-1.5), ToInteger, "-2"},
		{D(2.9), ToInteger, "2"},
		{D(1e20), ToInteger, "2147483647"},
		{S("12px"), ToNumber, "0"},
		{S(" 12"), ToNumber, "12"},
		{D(1.5), ToString, "1.5"},
		{S("h\xC3\xA9\xE2\x82\xAC"), StringLength, "3"},
		{S("A"), CharToAscii, "65"},
		{S("\xC3\xA9"), CharToAscii, "-61"},
		{S(""), CharToAscii, "0"},
		{I(65), AsciiToChar, "A"},
		{I(321), AsciiToChar, "A"},
		{I(0), AsciiToChar, ""},
		{I(1), TypeOf, "number"},
		{S("s"), TypeOf, "string"},
		{B(true), TypeOf, "boolean"},
		{Undef(), TypeOf, "undefined"},
		{Null(), TypeOf, "null"},
		{I(1), RandomNumber, "0"},
		{I(-5), RandomNumber, "0"},
	};
	for (const UnaryCase& c : cases)
		EXPECT_EQ(std::string(c.traced) + "\n", run(Asm().push({c.y}).a(c.op).a(Trace)))
		    << "op 0x" << std::hex << int(c.op);
}

TEST_F(Actions, TypeOfObjectsAndFunctions)
{
	// InitObject pops a member count of 0 and pushes an empty object. A function defined with an
	// empty name is left on the stack rather than stored under a name, which is what gives the
	// second TypeOf its operand.
	EXPECT_EQ("object\nfunction\n", run(Asm()
	                                        .push({I(0)}).a(InitObject).a(TypeOf).a(Trace)
	                                        .function("", {}, Asm()).a(TypeOf).a(Trace)));
}

TEST_F(Actions, StringExtractCountsBytes)
{
	// "a", "é" (two bytes), "b": index 2 and count 2 are exactly the bytes of é.
	EXPECT_EQ("\xC3\xA9\n", run(Asm().push({S("a\xC3\xA9" "b"), I(2), I(2)}).a(StringExtract).a(Trace)));
	EXPECT_EQ("ab\n", run(Asm().push({S("abc"), I(0), I(2)}).a(StringExtract).a(Trace)));   // index 0 from the start
	// Indexes count from 1, so 3 is the last byte of "abc"; the count of 99 is cut down to the one
	// byte that is left.
	EXPECT_EQ("c\n", run(Asm().push({S("abc"), I(3), I(99)}).a(StringExtract).a(Trace)));
	// A start past the end gives the empty string, not undefined, so only the line end is traced.
	EXPECT_EQ("\n", run(Asm().push({S("abc"), I(9), I(1)}).a(StringExtract).a(Trace)));
	// A negative count also gives the empty string; it does not mean "up to the end".
	EXPECT_EQ("\n", run(Asm().push({S("abc"), I(1), I(-1)}).a(StringExtract).a(Trace)));
}

TEST_F(Actions, RandomNumbersStayBelowTheLimit)
{
	// Draws 1000 numbers with a limit of 10 and leaves for "bad" at the first that is not less
	// than 10. The name i is pushed twice for the increment: GetVariable turns the upper one into
	// the value, and the lower one stays as the name for SetVariable.
	const std::string out = run(Asm()
	                                .push({S("i"), I(0)}).a(SetVariable)
	                                .label("loop")
	                                .push({I(10)}).a(RandomNumber).push({I(10)}).a(Less).a(Not).ifTrue("bad")
	                                .push({S("i"), S("i")}).a(GetVariable).a(Increment).a(SetVariable)
	                                .push({S("i")}).a(GetVariable).push({I(1000)}).a(Less).ifTrue("loop")
	                                .push({S("ok")}).a(Trace).jump("end")
	                                .label("bad").push({S("bad")}).a(Trace)
	                                .label("end"));
	EXPECT_EQ("ok\n", out);
}

TEST_F(Actions, StackOperations)
{
	// The push leaves 2 on top. StackSwap brings 1 up, so 1 is traced first.
	EXPECT_EQ("1\n2\n", run(Asm().push({I(1), I(2)}).a(StackSwap).a(Trace).a(Trace)));
	EXPECT_EQ("7\n7\n", run(Asm().push({I(7)}).a(PushDuplicate).a(Trace).a(Trace)));
	// Pop drops the 2 on top, and Trace then finds the 1 below it.
	EXPECT_EQ("1\n", run(Asm().push({I(1), I(2)}).a(Pop).a(Trace)));
	EXPECT_EQ("", run(Asm().a(Pop).a(Pop)));   // an empty stack: nothing
	// Two pops of an empty stack must leave its depth at 0, not below.
	EXPECT_EQ(0, env().get_stack_size());
	// StoreRegister copies the top value without popping it. The first 5 traced is the one pushed
	// back from register 0, the second is the original.
	EXPECT_EQ("5\n5\n", run(Asm().push({I(5)}).storeRegister(0).push({R(0)}).a(Trace).a(Trace)));
	// Relies on the run just before, which left 5 in register 0; this script stores nothing
	// itself.
	EXPECT_EQ("5\n", run(Asm().push({R(0)}).a(Trace)));   // global registers outlive the script
}

TEST_F(Actions, RegistersOutsideTheFourGlobalOnesStoreNothingAndReadUndefined)
{
	// The Pop removes the 9 that StoreRegister leaves on the stack. Without it a failed read of
	// register 5 would be harder to tell from the leftover operand.
	EXPECT_EQ("undefined\n", run(Asm().push({I(9)}).storeRegister(5).a(Pop).push({R(5)}).a(Trace)));
	// An unusable register number is passed over in silence: no warning is logged either for the
	// store or for the read.
	EXPECT_EQ("", m_warnings);
}

TEST_F(Actions, PushEveryType)
{
	Bytes data = {10};   // an unknown type: only the type byte
	Asm code;
	// Nine values of the known types, with both truth values and two integers, in one Push action.
	code.push({S("s"), F(1.5f), Null(), Undef(), B(true), B(false), D(-2.25), I(-7), I(2147483647)});
	code.a(Push, data);
	// Nine traces for nine values: the unknown type pushed nothing, or the first trace would show
	// it and "s" would be left on the stack.
	for (int i = 0; i < 9; ++i)
		code.a(Trace);
	// The lines run backwards through the push, since Trace takes the value pushed last first.
	EXPECT_EQ("2147483647\n-7\n-2.25\nfalse\ntrue\nundefined\nnull\n1.5\ns\n", run(code));
	EXPECT_EQ(0, env().get_stack_size());
}

TEST_F(Actions, ConstantPoolFillsOncePerBuffer)
{
	// C(n) pushes entry n of the pool. C(1) is on top after the first push, so "second" comes
	// before "first". After the second pool, C(0) must still give "first".
	const std::string out = run(Asm()
	                                .pool({"first", "second"})
	                                .push({C(0), C(1)}).a(Trace).a(Trace)
	                                .pool({"other"})   // a second pool: ignored
	                                .push({C(0)}).a(Trace)
	                                .push({C(7)}).a(Trace));   // out of range: 0
	EXPECT_EQ("second\nfirst\nfirst\n0\n", out);
}

TEST_F(Actions, ConstantPoolRunsAgainWithoutChange)
{
	const Asm code = Asm().pool({"a"}).push({C(0)}).a(Trace);
	// One buffer is kept and executed twice, so that the second pass meets a pool which is already
	// filled. Two separate buffers would each start with an empty pool and not show this.
	const flash::action_buffer& b = buffer(code.program());
	b.execute(&env());
	b.execute(&env());
	EXPECT_EQ("a\na\n", m_traces);
}

TEST_F(Actions, ConstantPoolWithACutStringFillsInvalid)
{
	// The pool announces three strings but holds one whole string and the start of another. Entry
	// 1 has no terminator and entry 2 has no bytes at all; both become "<invalid>", and the whole
	// entry 0 before them is kept.
	Bytes data;
	putU16(data, 3);
	putString(data, "ok");
	data.push_back('x');   // no terminator before the end of the action
	EXPECT_EQ("ok\n<invalid>\n<invalid>\n",
	          run(Asm().a(ConstantPool, data).push({C(2), C(1), C(0)}).a(Trace).a(Trace).a(Trace)));
	EXPECT_EQ("", m_warnings);
}

TEST_F(Actions, VariablesAndLocals)
{
	// SetVariable takes the value from the top and the name from below it, so the name is pushed
	// first.
	EXPECT_EQ("1\n", run(Asm().push({S("v"), I(1)}).a(SetVariable).push({S("v")}).a(GetVariable).a(Trace)));
	// A timeline member, found in any case.
	EXPECT_EQ(1, env().get_variable("V").to_int());
	// DefineLocal outside a function adds a local of the environment.
	run(Asm().push({S("loc"), I(2)}).a(DefineLocal).push({S("loc2")}).a(DefineLocal2));
	// find_local gives the index of the local, and a negative number if there is none.
	EXPECT_GE(env().find_local("loc", true), 0);
	EXPECT_GE(env().find_local("loc2", true), 0);
	as_value member;
	// The same name is not a member of the timeline, which shows that DefineLocal made a local and
	// did not fall back to SetVariable's way.
	EXPECT_FALSE(m_root->get_member("loc", &member));
	// A later script on the same environment still reads the local, since no function call was
	// there to drop it.
	EXPECT_EQ("2\n", run(Asm().push({S("loc")}).a(GetVariable).a(Trace)));
}

TEST_F(Actions, DeleteLeavesTheMemberWithUndefined)
{
	// Delete takes the member's name from the top and the object from below. It answers true for a
	// member that exists, and false both for a missing one and for a value that is not an object,
	// here the number 3.
	const std::string out = run(Asm()
	                                .push({S("o"), I(0)}).a(InitObject).a(SetVariable)
	                                .push({S("o")}).a(GetVariable).push({S("k"), I(1)}).a(SetMember)
	                                .push({S("o")}).a(GetVariable).push({S("k")}).a(Delete).a(Trace)
	                                .push({S("o")}).a(GetVariable).push({S("nothing")}).a(Delete).a(Trace)
	                                .push({I(3), S("k")}).a(Delete).a(Trace));
	EXPECT_EQ("true\nfalse\nfalse\n", out);
	as_value o = var("o");
	as_value k;
	// Looks in m_members itself, because a script's GetMember gives undefined for a missing member
	// as well and could not tell the two apart.
	ASSERT_TRUE(o.to_object()->m_members.get("k", &k));
	EXPECT_TRUE(k.is_undefined());
}

TEST_F(Actions, Delete2ClearsALocalOrTheTargetMember)
{
	// Delete2 takes a name only and looks it up itself. The variable t reads undefined afterwards,
	// and a name that was never set answers false.
	EXPECT_EQ("true\nundefined\nfalse\n", run(Asm()
	                                              .push({S("t"), I(4)}).a(SetVariable)
	                                              .push({S("t")}).a(Delete2).a(Trace)
	                                              .push({S("t")}).a(GetVariable).a(Trace)
	                                              .push({S("never")}).a(Delete2).a(Trace)));
	as_value t;
	// The entry for t is still in the timeline's table; only its value was cleared.
	EXPECT_TRUE(m_root->m_members.get("t", &t));
	EXPECT_TRUE(t.is_undefined());
}

TEST_F(Actions, GetAndSetMemberOnObjectsAndPrimitives)
{
	// Member names match without case: "Name" is set and "NAME" finds it. The SetMember on the
	// number 3 must still pop its three operands, although it stores nothing.
	const std::string out = run(Asm()
	                                .push({S("o"), I(0)}).a(InitObject).a(SetVariable)
	                                .push({S("o")}).a(GetVariable).push({S("Name"), S("x")}).a(SetMember)
	                                .push({S("o")}).a(GetVariable).push({S("NAME")}).a(GetMember).a(Trace)
	                                .push({S("o")}).a(GetVariable).push({S("missing")}).a(GetMember).a(Trace)
	                                .push({I(3), S("k"), I(1)}).a(SetMember)   // not an object: nothing
	                                .push({I(3), S("k")}).a(GetMember).a(Trace));
	EXPECT_EQ("x\nundefined\nundefined\n", out);
}

TEST_F(Actions, GetMemberAsksResolveOnAMiss)
{
	// The object has no member "anything", so its __resolve function is called with that name, and
	// what it returns stands as the member's value. The function has no name and thus stays on the
	// stack as the value for SetMember.
	const std::string out = run(Asm()
	                                .push({S("o"), I(0)}).a(InitObject).a(SetVariable)
	                                .push({S("o")}).a(GetVariable).push({S("__resolve")})
	                                .function("", {"name"}, Asm().push({S("got ")}).push({S("name")}).a(GetVariable)
	                                                            .a(Add2).a(Return))
	                                .a(SetMember)
	                                .push({S("o")}).a(GetVariable).push({S("anything")}).a(GetMember).a(Trace));
	EXPECT_EQ("got anything\n", out);
}

TEST_F(Actions, InitObjectMembersAreHiddenAndInitArrayKeepsTheOrder)
{
	// InitObject pops the count of 2, then the value and name pairs, and leaves the object above
	// the name "o" for SetVariable. The loop duplicates each enumerated value because Equals uses
	// one up, and null marks the end. A visible member would be traced ahead of the "2" read
	// through "o.b".
	const std::string out = run(Asm()
	                                .push({S("o"), S("a"), I(1), S("b"), I(2), I(2)}).a(InitObject).a(SetVariable)
	                                .push({S("o")}).a(Enumerate)
	                                .label("next").a(PushDuplicate).push({Null()}).a(Equals).ifTrue("done").a(Trace)
	                                .jump("next").label("done").a(Pop)
	                                .push({S("o.b")}).a(GetVariable).a(Trace)
	                                .push({I(3), I(2), I(1), I(3)}).a(InitArray).a(Trace));
	// Nothing enumerated (hidden members); the array's first element is the
	// first value popped.
	EXPECT_EQ("2\n1,2,3\n", out);
}

TEST_F(Actions, EnumerateListsMembersAfterTheEndMarker)
{
	// Enumerate2 takes the object itself, where Enumerate takes a variable's name. The null marker
	// is pushed before the names, so the names come off first and null ends them. A member added
	// by SetMember is listed, unlike those given to InitObject.
	const std::string out = run(Asm()
	                                .push({S("o"), I(0)}).a(InitObject).a(SetVariable)
	                                .push({S("o")}).a(GetVariable).push({S("only"), I(1)}).a(SetMember)
	                                .push({S("o")}).a(GetVariable).a(Enumerate2)
	                                .a(Trace).a(Trace));
	EXPECT_EQ("only\nnull\n", out);
}

TEST_F(Actions, NewObjectWithScriptAndNativeConstructorsAndUnknownClasses)
{
	// The constructor pushes "x" twice: one is the member's name, the other is turned into the
	// parameter's value, so this.x becomes 5. NewObject takes the class name from the top, then
	// the argument count, then the arguments. The instance is kept in register 1, and the Pop
	// clears the copy on the stack.
	const std::string out = run(Asm()
	                                .function("Point", {"x"}, Asm().push({S("this")}).a(GetVariable)
	                                                              .push({S("x"), S("x")}).a(GetVariable).a(SetMember))
	                                .push({I(5), I(1), S("Point")}).a(NewObject).storeRegister(1).a(Pop)
	                                .push({R(1), S("x")}).a(GetMember).a(Trace)
	                                .push({R(1), S("Point")}).a(GetVariable).a(InstanceOf).a(Trace)
	                                .push({I(0), S("Object")}).a(NewObject).a(TypeOf).a(Trace)
	                                .push({I(0), S("NoSuchClass")}).a(NewObject).a(Trace));
	EXPECT_EQ("5\ntrue\nobject\nundefined\n", out);
}

TEST_F(Actions, NewMethodByNameAndByFunction)
{
	// GetVariable replaces only the name "lib" on top, so the argument count of 0 stays below the
	// object, where NewMethod looks for it.
	const std::string out = run(Asm()
	                                .push({S("lib"), I(0)}).a(InitObject).a(SetVariable)
	                                .push({S("lib")}).a(GetVariable).push({S("Maker")})
	                                .function("", {}, Asm().push({S("this")}).a(GetVariable)
	                                                      .push({S("made"), B(true)}).a(SetMember))
	                                .a(SetMember)
	                                .push({I(0), S("lib")}).a(GetVariable).push({S("Maker")}).a(NewMethod)
	                                .push({S("made")}).a(GetMember).a(Trace)
	                                .push({I(0), S("lib")}).a(GetVariable).push({S("none")}).a(NewMethod).a(Trace));
	// A missing method gives null here, while NewObject with an unknown class gives undefined.
	EXPECT_EQ("true\nnull\n", out);
}

// Base with base.prototype.hello, and Derived extending it; the body of Derived
// is given.
Asm classes(const Asm& derived_body)
{
	// Base gets a fresh prototype before hello is set. Functions without one of their own share a
	// single prototype, so hello would otherwise land on that shared object. Extends has to come
	// before NewObject, which runs derived_body as the constructor. The instance is left in
	// register 1, where the code appended by the tests reads it.
	return Asm()
	    .function("Base", {}, Asm())
	    .push({S("Base")}).a(GetVariable).push({S("prototype")})
	    .push({I(0)}).a(InitObject).a(SetMember)
	    .push({S("Base")}).a(GetVariable).push({S("prototype")}).a(GetMember)
	    .push({S("hello"), S("base says hi")}).a(SetMember)
	    .function("Derived", {}, derived_body)
	    .push({S("Derived")}).a(GetVariable).push({S("Base")}).a(GetVariable).a(Extends)
	    .push({I(0), S("Derived")}).a(NewObject).storeRegister(1).a(Pop);
}

// CastOp takes the object from the top and the class from below it. It gives the very same object
// if that is an instance of the class, which StrictEquals with register 1 checks, and null if not,
// as for the number 3. InstanceOf between two numbers is false.
TEST_F(Actions, ExtendsInstanceOfAndCast)
{
	// Instances copy the own members of their class prototype only: without a
	// super() call the base's members are not reached.
	const std::string out = run(classes(Asm())
	                                .push({R(1), S("hello")}).a(GetMember).a(Trace)
	                                .push({R(1), S("Derived")}).a(GetVariable).a(InstanceOf).a(Trace)
	                                .push({R(1), S("Base")}).a(GetVariable).a(InstanceOf).a(Trace)
	                                .push({S("Base")}).a(GetVariable).push({R(1)}).a(CastOp)
	                                .push({R(1)}).a(StrictEquals).a(Trace)
	                                .push({S("Base")}).a(GetVariable).push({I(3)}).a(CastOp).a(Trace)
	                                .push({I(1), I(2)}).a(InstanceOf).a(Trace));
	EXPECT_EQ("undefined\ntrue\ntrue\ntrue\nnull\nfalse\n", out);
}

TEST_F(Actions, SuperConstructorCallGivesTheBaseMembers)
{
	// super() compiles to CallMethod of an empty name on the local "super".
	const Asm body = Asm().push({I(0), S("super")}).a(GetVariable).push({S("")}).a(CallMethod).a(Pop);
	// Here the constructor of Derived runs body, so the base's hello is found on the instance; the
	// test before, with an empty body, reads undefined at the same place. In the last chain
	// InitObject uses up only the upper 0, and the lower one serves as the argument count.
	const std::string out = run(classes(body)
	                                .push({R(1), S("hello")}).a(GetMember).a(Trace)
	                                // Without a live self link: the constructor call is refused.
	                                .push({I(0), I(0)}).a(InitObject).push({Undef()}).a(CallMethod).a(Trace));
	EXPECT_EQ("base says hi\nundefined\n", out);
}

TEST_F(Actions, MovieControlActsOnTheTarget)
{
	// Gives the label "intro" the frame index 4, so a jump by label can be told from the jumps by
	// number in the log.
	m_root->m_labels["intro"] = 4;
	run(Asm()
	        .a(NextFrame).a(NextFrame).a(PrevFrame).a(Play).a(Stop)
	        .gotoFrame(7).gotoLabel("intro").gotoLabel("missing")
	        .push({I(3)}).gotoFrame2(false)
	        .push({S("intro")}).gotoFrame2(true)
	        .push({S("9")}).gotoFrame2(true)
	        .push({S("nowhere")}).gotoFrame2(true)
	        .push({Undef()}).gotoFrame2(true)
	        .push({B(true)}).gotoFrame2(true)
	        .push({S("2")}).a(Call)
	        .push({I(1)}).a(WaitForFrame2));
	// Gotos to unknown labels, to undefined and to true leave no entry, not even the "play" that
	// GotoFrame2 asks for. A string of digits such as "9" is taken as a number. WaitForFrame2 has
	// no entry either.
	const std::vector<std::string> expected = {
		"goto 1", "goto 2", "goto 1", "play", "stop", "goto 7", "goto 4",
		"goto 3", "stop",    // GotoFrame2 with 3 goes to index 3, not 2
		"goto 4", "play", "goto 9", "play", "call 2",
	};
	EXPECT_EQ(expected, m_root->m_log);
	// The operands of the gotos that went nowhere were popped all the same.
	EXPECT_EQ(0, env().get_stack_size());
}

TEST_F(Actions, SetTargetChangesTheTargetUntilTheScriptEnds)
{
	// The script goes to a, back to the main timeline by an empty path, and to a again by
	// SetTarget2, so each clip's log shows which actions reached it.
	TestClip* a = child("a");
	const flash::action_buffer& b = buffer(Asm().setTarget("a").a(Play).setTarget("").a(Stop)
	                                           .push({S("a")}).a(SetTarget2).a(NextFrame).program());
	b.execute(&env());
	EXPECT_EQ((std::vector<std::string>{"play", "goto 1"}), a->m_log);
	EXPECT_EQ((std::vector<std::string>{"stop"}), m_root->m_log);
	// The End action returns at once: the target stays changed.
	EXPECT_EQ(a, env().get_target());
	// Puts the target back by hand, since the next part has to start on the main timeline to show
	// that it ends there.
	env().set_target(m_root.get_ptr());

	// Running off the end restores it.
	const Bytes no_end = Asm().setTarget("a").bytes();
	// bytes() has no End action after it, where program() adds one, so this script stops by
	// running out of bytes.
	buffer(no_end).execute(&env());
	EXPECT_EQ(m_root.get_ptr(), env().get_target());

	// An unresolved path leaves the target as it was.
	run(Asm().setTarget("nothing").a(Play));
	// The last entry of the main timeline was "stop" until now, so a "play" at the end can only
	// come from this script.
	EXPECT_EQ("play", m_root->m_log.back());
}

TEST_F(Actions, PropertiesByNumber)
{
	TestClip* a = child("a");
	// Property 13 is the name: setting it changes what get_name returns. The clip still answers to
	// the path "a" afterwards, and reading 13 gives the new name. Number 19 and a path that finds
	// no clip both read undefined.
	run(Asm()
	        .push({S("a"), I(13), S("renamed")}).a(SetProperty)
	        .push({S("a"), I(13)}).a(GetProperty).a(Trace)
	        .push({S("a"), I(19)}).a(GetProperty).a(Trace)
	        .push({S("nobody"), I(13)}).a(GetProperty).a(Trace));
	EXPECT_STREQ("renamed", a->get_name().c_str());
	EXPECT_EQ("renamed\nundefined\nundefined\n", m_traces);
}

TEST_F(Actions, CloneRemoveAndDrag)
{
	TestClip* a = child("a");
	// CloneSprite takes its source either as a path or as the clip itself. StartDrag pops the
	// target, then two flags, and four bounds only if the second flag is true.
	run(Asm()
	        .push({S("a"), S("copy"), I(5)}).a(CloneSprite)
	        .push({S("a")}).a(GetVariable).push({S("copy2"), I(6)}).a(CloneSprite)
	        .push({S("a")}).a(RemoveSprite)
	        .push({B(false), B(true), S("a")}).a(StartDrag)
	        .push({I(1), I(2), I(3), I(4), B(true), B(false), S("a")}).a(StartDrag)
	        .push({B(false), B(false), S("nobody")}).a(StartDrag)
	        .a(EndDrag));
	EXPECT_EQ((std::vector<std::string>{"clone copy 5", "clone copy2 6"}), a->m_log);
	// The first drag has its second flag false, so it is logged with the bounds 0 0 1 1; the other
	// carries the pushed 1 2 3 4. The drag of "nobody" has no entry.
	EXPECT_EQ((std::vector<std::string>{"remove a", "drag a 1 0 0 0 1 1", "drag a 0 1 1 2 3 4", "stop drag"}),
	          m_root->m_log);
	// Holds only if StartDrag pops the bounds exactly when they are there, and the operands of an
	// unknown target too.
	EXPECT_EQ(0, env().get_stack_size());
}

TEST_F(Actions, WithBlocksNestToEightLevels)
{
	// Nine objects o1..o9, each with a member named after it; nine With blocks
	// nested inside each other, the innermost reading each name.
	Asm make;
	for (int i = 1; i <= 9; ++i)
	{
		const std::string name = "o" + std::to_string(i);
		make.push({S(name), S("m" + std::to_string(i)), S(name), I(1)}).a(InitObject).a(SetVariable);
	}
	// The same nine reads stand in the innermost block, so the trace lists which of the objects
	// are in scope there.
	Asm body;
	for (int i = 1; i <= 9; ++i)
		body.push({S("m" + std::to_string(i))}).a(GetVariable).a(Trace);
	Asm nested = body;
	// Wraps from the inside out: o9 goes around the reads first and o1 last, so o1 is the
	// outermost block when the script runs.
	for (int i = 9; i >= 1; --i)
	{
		Asm outer;
		outer.push({S("o" + std::to_string(i))}).a(GetVariable).with(nested);
		nested = outer;
	}
	run(make);
	const std::string out = run(nested);
	// The ninth block is not opened, so m9 is not found, but its bytes still run: the other eight
	// names are read from inside it.
	EXPECT_EQ("o1\no2\no3\no4\no5\no6\no7\no8\nundefined\n", out);
	EXPECT_EQ(0, env().get_stack_size());
}

TEST_F(Actions, WithBlockEndsByPosition)
{
	// Inside the block v is looked up on o first, for writing as well as for reading. The
	// assignment therefore changes o.v to "set" and leaves the timeline's v at "outer", as the two
	// reads after the block show.
	const std::string out = run(Asm()
	                                .push({S("o"), S("v"), S("inner"), I(1)}).a(InitObject).a(SetVariable)
	                                .push({S("v"), S("outer")}).a(SetVariable)
	                                .push({S("o")}).a(GetVariable)
	                                .with(Asm().push({S("v")}).a(GetVariable).a(Trace)
	                                          .push({S("v"), S("set")}).a(SetVariable))
	                                .push({S("v")}).a(GetVariable).a(Trace)
	                                .push({S("o.v")}).a(GetVariable).a(Trace));
	EXPECT_EQ("inner\nouter\nset\n", out);
}

// A with block that ends at an If: the If that jumps back inside the block's
// bytes finds it closed, as names read after the jump show.
TEST_F(Actions, AWithBlockEndingAtABranchIsClosedByIt)
{
	// The body ends with the result of n < 2 on the stack, for the If that follows the block. n is
	// no member of o, so its count is kept on the timeline and goes on after the block is closed.
	const Asm body = Asm()
	                     .push({S("v")}).a(GetVariable).a(Trace)
	                     .push({S("n"), S("n")}).a(GetVariable).a(Increment).a(SetVariable)
	                     .push({S("n")}).a(GetVariable).push({I(2)}).a(Less);
	// The If is 5 bytes long (code, two of length, two of offset) and its offset counts from its
	// end, so minus the body's size minus 5 lands on the body's first byte, after the With action.
	// The first pass traces "inner" and makes n 1, so the If jumps. The second traces "outer",
	// makes n 2 and falls through.
	const std::string out = run(Asm()
	                                .push({S("o"), S("v"), S("inner"), I(1)}).a(InitObject).a(SetVariable)
	                                .push({S("v"), S("outer"), S("n"), I(0)}).a(SetVariable).a(SetVariable)
	                                .push({S("o")}).a(GetVariable)
	                                .with(body)
	                                .jumpBy(If, int16_t(-int(body.bytes().size()) - 5)));
	EXPECT_EQ("inner\nouter\n", out);
}

TEST_F(Actions, JumpsAndBranches)
{
	EXPECT_EQ("yes\n", run(Asm().push({B(true)}).ifTrue("yes").push({S("no")}).a(Trace).jump("end")
	                          .label("yes").push({S("yes")}).a(Trace).label("end")));
	EXPECT_EQ("no\n", run(Asm().push({I(0)}).ifTrue("yes").push({S("no")}).a(Trace).jump("end")
	                         .label("yes").push({S("yes")}).a(Trace).label("end")));
	// A jump past the end ends the script quietly.
	EXPECT_EQ("", run(Asm().jumpBy(Jump, 1000).push({S("x")}).a(Trace)));
	// Neither the branches nor the jump out of the script logged a warning.
	EXPECT_EQ("", m_warnings);
}

TEST_F(Actions, TraceOfEveryKind)
{
	// The last value pushed is traced first, so the expected lines run from right to left through
	// the push.
	EXPECT_EQ("undefined\nnull\ntrue\n1.5\n", run(Asm().push({D(1.5), B(true), Null(), Undef()})
	                                                  .a(Trace).a(Trace).a(Trace).a(Trace)));
}

TEST_F(Actions, GetTimeCountsFromThePlayersStart)
{
	// The time itself changes from run to run, so only its sign and its type are checked.
	const std::string out = run(Asm().a(GetTime).push({I(0)}).a(Less).a(Trace).a(GetTime).a(TypeOf).a(Trace));
	EXPECT_EQ("false\nnumber\n", out);
}

// Global because the callback is a plain function, with no way to hand it the fixture.
std::vector<std::string> g_commands;

void record_fscommand(flash::character* movie, const char* command, const char* args)
{
	// One line for each call, as "path command|arguments", so a comparison shows the movie as well
	// as the text.
	g_commands.push_back(std::string(movie ? movie->get_target_path().c_str() : "none") + " " + command + "|" + args);
}

TEST_F(Actions, FSCommandUrlsReachTheCallback)
{
	// The list outlives a test, so it is emptied before anything is counted.
	g_commands.clear();
	run(Asm().getUrl("FSCommand:quit", "now"));   // no callback: nothing
	flash::register_fscommand_callback(record_fscommand);
	TestClip* a = child("a");
	run(Asm().getUrl("FSCommand:start", "level 3")
	        .push({S("FSCommand:back"), S("")}).getUrl2()
	        .getUrl("fscommand:lower", "x")
	        .setTarget("a").getUrl("FSCommand:fromchild", "y"));
	// "fscommand:lower" is missing, as the prefix must match in case. The command sent with a as
	// the target still reports "/", the main timeline.
	EXPECT_EQ((std::vector<std::string>{"/ start|level 3", "/ back|", "/ fromchild|y"}), g_commands);
	EXPECT_TRUE(a->m_log.empty());
}

TEST_F(Actions, EmptyUrlUnloadsTheTarget)
{
	TestClip* a = child("a");
	// GetURL2 takes its address and target from the stack and must act like the first call. The
	// middle one names no target and so means the current one, the main timeline.
	run(Asm().getUrl("", "a").getUrl("", "").push({S(""), S("a")}).getUrl2());
	// A placed clip leaves its parent; the main timeline empties itself.
	EXPECT_EQ((std::vector<std::string>{"remove a", "clear", "remove a"}), m_root->m_log);
	EXPECT_TRUE(a->m_log.empty());
}

TEST_F(Actions, SteppedOverCodesChangeNothing)
{
	Asm code;
	// A marker below all that follows: a code that popped, pushed or changed a value would alter
	// the single line traced at the end.
	code.push({I(1)});
	// Codes below 0x80 are one byte long and carry no data.
	const uint8_t plain[] = {0x01, 0x02, 0x03, 0x09, 0x16, 0x19, 0x1A, 0x1B, 0x1E, 0x1F, 0x2D, 0x2E, 0x2F, 0x36,
	                         0x38, 0x39, 0x56, 0x5F, 0x6A, 0x7F, 0x08, 0x2A, 0x2C, 0x31, 0x35, 0x37, 0x45};
	for (uint8_t c : plain)
		code.a(c);
	// Codes from 0x80 up carry a length, and the interpreter must use it to step over the three
	// data bytes. Otherwise it would run those bytes as actions.
	const uint8_t long_codes[] = {0x82, 0x84, 0x85, 0x86, 0x89, 0x8A, 0x8F, 0x90, 0x93, 0x95, 0x97, 0x98, 0x9C, 0xA0, 0xFF};
	for (uint8_t c : long_codes)
		code.a(c, Bytes{1, 2, 3});
	code.a(Trace);
	EXPECT_EQ("1\n", run(code));
	EXPECT_EQ("", m_warnings);
}

TEST_F(Actions, MissingOperandsReadAsUndefined)
{
	// Both operands are missing: undefined added to undefined as numbers is NaN, while StringAdd
	// joins the word twice.
	EXPECT_EQ("NaN\n", run(Asm().a(Add).a(Trace)));
	EXPECT_EQ("undefinedundefined\n", run(Asm().a(StringAdd).a(Trace)));
	EXPECT_EQ("", m_warnings);
}

} // namespace
