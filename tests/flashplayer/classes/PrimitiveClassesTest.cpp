// The byte-code chains keep one instruction group a line, as laid out by hand.
// clang-format off
#include "../support/ClassFixture.h"
#include "flash/as_array.h"

#include <string>
#include <vector>

namespace
{

using flash::as_value;
using namespace flashtest;

// Adds one helper to the shared fixture. Calling methods, making objects, running byte code and
// turning values into text all come from ClassTest.
class PrimitiveClasses : public ClassTest
{
protected:
	// The array's elements "0", "1", ... joined with "|".
	std::string elements(const as_value& array)
	{
		// The cast gives null for a value that holds no array. The marker text then makes the
		// comparison fail with a readable message where using the pointer would crash.
		flash::as_array* a = flash::cast_to<flash::as_array>(array.to_object());
		if (!a)
			return "<not an array>";
		std::string out;
		const int n = a->size();
		// Elements are read through their index as a member name, the way script reaches them. An
		// empty array and an array holding one empty string both come out as "", so a test that
		// must tell them apart has to look at size().
		for (int i = 0; i < n; ++i)
			out += (i ? "|" : "") + str(member(array, std::to_string(i).c_str()));
		return out;
	}
};

// One table row: call method on self with args, then compare the result as text. An undefined
// result reads "<undefined>", while undefined joined inside concat reads "undefined".
struct MethodCase
{
	as_value self;
	const char* method;
	std::vector<as_value> args;
	const char* expected;
};

// "é" is two bytes in UTF-8, "€" three.
const char* const e_acute = "\xC3\xA9";

TEST_F(PrimitiveClasses, StringMethods)
{
	// Six bytes but five characters: c, a, f, the two-byte é at index 3, then s at index 4. Rows
	// using it show which methods count bytes and which count characters.
	const std::string cafe = std::string("caf") + e_acute + "s";
	// The "2" is a separate literal because a hex escape takes in every hex digit that follows, so
	// "\xAC2" would be read as one oversized escape.
	const std::string euro = std::string("1\xE2\x82\xAC") + "2";
	// Negative starts differ by method: slice counts from the end, so slice(-3) of "hello" is
	// "llo", while substring and substr raise them to 0, so substr(-2, 2) is "he". Number.toString
	// drops the fraction in base 2, turning 2.5 into "10", and gives "" for the bases 1 and 37.
	// The -2147483648 row matters because its positive counterpart does not fit a signed 32-bit
	// integer.
	const MethodCase cases[] = {
		{as_value("hello"), "toString", {}, "hello"},
		{as_value(""), "fromCharCode", {as_value(104), as_value(105), as_value(233)}, "hi\xC3\xA9"},
		{as_value(cafe.c_str()), "charCodeAt", {as_value(3)}, "233"},
		{as_value(cafe.c_str()), "charCodeAt", {as_value(4)}, "115"},
		{as_value(cafe.c_str()), "charCodeAt", {as_value(5)}, "NaN"},
		{as_value(cafe.c_str()), "charCodeAt", {as_value(-1)}, "NaN"},
		{as_value(cafe.c_str()), "length", {}, "6"},   // bytes, not characters
		{as_value("ab"), "concat", {as_value(1), as_value(), as_value(true)}, "ab1undefinedtrue"},
		{as_value("hello world"), "indexOf", {as_value("o")}, "4"},
		{as_value("hello world"), "indexOf", {as_value("o"), as_value(5)}, "7"},
		{as_value("hello world"), "indexOf", {as_value("z")}, "-1"},
		{as_value("hello world"), "indexOf", {}, "-1"},
		{as_value("hello world"), "indexOf", {as_value("h"), as_value(-5)}, "0"},    // start kept in the text
		{as_value("hello world"), "indexOf", {as_value("h"), as_value(500)}, "-1"},
		{as_value(cafe.c_str()), "indexOf", {as_value("s")}, "4"},   // a code-point index
		{as_value(cafe.c_str()), "indexOf", {as_value("s"), as_value(5)}, "4"},   // start in bytes
		{as_value("hello world"), "lastIndexOf", {as_value("o")}, "7"},
		{as_value("hello world"), "lastIndexOf", {as_value("l"), as_value(4)}, "9"},   // where the search begins
		{as_value("hello world"), "lastIndexOf", {as_value("q")}, "-1"},
		{as_value("aaa"), "lastIndexOf", {as_value("aa")}, "1"},
		{as_value("abc"), "lastIndexOf", {as_value("")}, "3"},
		{as_value("hello"), "slice", {as_value(-3)}, "llo"},
		{as_value("hello"), "slice", {as_value(1), as_value(-1)}, "ell"},
		{as_value("hello"), "slice", {as_value(3), as_value(1)}, ""},
		{as_value("hello"), "slice", {}, "hello"},
		{as_value(euro.c_str()), "slice", {as_value(1), as_value(2)}, "\xE2\x82\xAC"},
		{as_value("hello"), "substring", {as_value(3), as_value(1)}, "el"},
		{as_value("hello"), "substring", {as_value(-2), as_value(99)}, "hello"},
		{as_value(euro.c_str()), "substring", {as_value(1)}, "\xE2\x82\xAC" "2"},
		{as_value("hello"), "substr", {as_value(1), as_value(0)}, "<undefined>"},
		{as_value("hello"), "substr", {as_value(-2), as_value(2)}, "he"},
		{as_value("hello"), "substr", {as_value(1), as_value(3)}, "ell"},
		{as_value("hello"), "substr", {as_value(3)}, "lo"},
		{as_value("hello"), "substr", {as_value(5)}, "<undefined>"},
		{as_value("hello"), "substr", {}, "<undefined>"},
		{as_value(euro.c_str()), "substr", {as_value(1), as_value(1)}, "\xE2\x82\xAC"},
		{as_value("MiXeD"), "toLowerCase", {}, "mixed"},
		{as_value("MiXeD"), "toUpperCase", {}, "MIXED"},
		{as_value(cafe.c_str()), "toUpperCase", {}, "CAF\xC3\xA9S"},   // the case maps of single bytes only
		{as_value(cafe.c_str()), "charAt", {as_value(3)}, e_acute},
		{as_value(cafe.c_str()), "charAt", {as_value(9)}, "<undefined>"},
		{as_value(42), "toString", {}, "42"},
		{as_value(255), "toString", {as_value(16)}, "FF"},
		{as_value(35), "toString", {as_value(36)}, "Z"},
		{as_value(32), "toString", {as_value(36)}, "W"},
		{as_value(0), "toString", {as_value(2)}, "0"},
		{as_value(2.5), "toString", {as_value(2)}, "10"},
		{as_value(10), "toString", {as_value(1)}, ""},
		{as_value(10), "toString", {as_value(37)}, ""},
		{as_value(-255), "toString", {as_value(16)}, "-FF"},
		{as_value(-2147483648.0), "toString", {as_value(2)}, "-10000000000000000000000000000000"},
		{as_value(1.0 / 3.0), "toString", {}, "0.33333333333333"},
		{as_value(5), "valueOf", {}, "<undefined>"},
		{as_value(true), "toString", {}, "true"},
		{as_value(false), "toString", {}, "false"},
		{as_value(true), "valueOf", {}, "<undefined>"},
	};
	// The failure message names the value and the method but not the arguments, so rows sharing
	// both are told apart by their expected text.
	for (const MethodCase& c : cases)
		EXPECT_EQ(c.expected, str(call(c.self, c.method, c.args))) << str(c.self) << "." << c.method;
}

TEST_F(PrimitiveClasses, NanToStringAndStringLengthReachedFromScript)
{
	// The stack is built bottom up: argument count 0, the object, then the method name on top.
	// ToNumber turns undefined into NaN in place, so toString is called on a NaN primitive.
	EXPECT_EQ("NaN\n", run(Asm().push({I(0), Undef()}).a(ToNumber).push({S("toString")}).a(CallMethod).a(Trace)));
	EXPECT_EQ("3\n", run(Asm().push({S("abc"), S("length")}).a(GetMember).a(Trace)));
	// C(0) and C(1) index the constant pool, so this reads the length of "foo". The next check
	// does the same with a pool declared inside a function body, where the lookup has to use that
	// pool.
	EXPECT_EQ("3\n", run(Asm().pool({"foo", "length"}).push({C(0), C(1)}).a(GetMember).a(Trace)));
	EXPECT_EQ("3\n", run(Asm().function("f", {}, Asm().pool({"foo", "length"}).push({C(0), C(1)}).a(GetMember).a(Trace))
	                          .push({I(0), S("f")}).a(CallFunction)));
}

TEST_F(PrimitiveClasses, Split)
{
	// An empty piece in the middle is kept, but one after a last delimiter is dropped: "a,b,"
	// gives two elements. A missing or empty delimiter cuts between characters, not bytes, so é
	// stays whole.
	const MethodCase cases[] = {
		{as_value("a,,b"), "split", {as_value(",")}, "a||b"},
		{as_value("a,b,"), "split", {as_value(",")}, "a|b"},
		{as_value("abc"), "split", {}, "a|b|c"},
		{as_value("a,b"), "split", {as_value(","), as_value(1)}, "a"},
		{as_value("a,b,c"), "split", {as_value(","), as_value(0)}, ""},
		{as_value(""), "split", {as_value(",")}, ""},
		{as_value(""), "split", {as_value(","), as_value(1)}, ""},
		{as_value("a--b--c"), "split", {as_value("--")}, "a|b|c"},
		{as_value("abc"), "split", {as_value("x")}, "abc"},
		{as_value((std::string("x") + e_acute + "y").c_str()), "split", {as_value("")}, "x|\xC3\xA9|y"},
	};
	for (const MethodCase& c : cases)
		EXPECT_EQ(c.expected, elements(call(c.self, c.method, c.args))) << str(c.self) << " " << c.args.size();
	// An empty text with a limit of 1 holds one empty element.
	const as_value one = call(as_value(""), "split", {as_value(","), as_value(1)});
	// The size has to be checked directly, since elements() prints "" for no elements and for a
	// single empty one.
	EXPECT_EQ(1, flash::cast_to<flash::as_array>(one.to_object())->size());
}

TEST_F(PrimitiveClasses, ConstructorsAnswerPrimitives)
{
	EXPECT_EQ("", str(make("String")));
	// The text alone would not prove this, because an object could also print as "". The
	// constructor must answer a string primitive.
	EXPECT_TRUE(make("String").is_string());
	EXPECT_EQ("12", str(make("String", {as_value(12)})));
	// With two arguments Number ignores both and gives 0. The single argument below is converted.
	EXPECT_EQ("0", str(make("Number", {as_value(1), as_value(2)})));
	EXPECT_EQ("2.5", str(make("Number", {as_value("2.5")})));
	EXPECT_EQ("false", str(make("Boolean")));
	EXPECT_EQ("true", str(make("Boolean", {as_value("x")})));
}

} // namespace
