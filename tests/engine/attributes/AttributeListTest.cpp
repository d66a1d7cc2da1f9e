// The attribute list: lookup, adding, setting and reading by name and index,
// and the values answered for absent names.
#include <gtest/gtest.h>

#include <cstring>

#include "AttributeTestUtil.h"
#include "io/CAttributes.h"

using namespace engine;
using namespace engine::io;

// Duplicate names are legal: addInt appends without looking for an existing entry, so a name
// lookup stops at the first match and the later entry can be reached only by index.
TEST(AttributeList, AddingAndLookup)
{
	CAttributes list;
	list.addInt("a", 1);
	list.addInt("a", 1);
	EXPECT_EQ(2, list.getAttributeCount());
	EXPECT_EQ(1, list.getAttributeAsInt("a"));
	// Setting by name changes just the first match. Index 0 becomes 5 while the second "a" at
	// index 1 keeps its 1.
	list.setAttribute("a", 5);
	EXPECT_EQ(5, list.getAttributeAsInt(0));
	EXPECT_EQ(1, list.getAttributeAsInt(1));
	EXPECT_EQ(0, list.findAttribute("a"));
	EXPECT_EQ(-1, list.findAttribute("A")); // names match exactly
	EXPECT_EQ(-1, list.findAttribute("a "));
	EXPECT_FALSE(list.existsAttribute(nullptr));
	EXPECT_STREQ("a", list.getAttributeName(1));
	// With two entries the valid indices are 0 and 1, so one past the end and -1 both answer a
	// null name.
	EXPECT_EQ(nullptr, list.getAttributeName(2));
	EXPECT_EQ(nullptr, list.getAttributeName(-1));

	// Setting under an absent name appends that type's kind; under a
	// present one it converts into the present kind.
	list.setAttribute("f", 2.5f);
	EXPECT_EQ(EAT_FLOAT, list.getAttributeType("f"));
	// The present kind wins over the argument's type: the entry stays an integer and 2.5 is cut to
	// 2.
	list.setAttribute("a", 2.5f);
	EXPECT_EQ(EAT_INT, list.getAttributeType("a"));
	EXPECT_EQ(2, list.getAttributeAsInt("a"));
	list.setAttribute("v", core::vector3df(1, 2, 3));
	// The colour is turned into a vector of red, green and blue scaled to 0..1. SColor takes alpha
	// first, so green is 20 and Y becomes 20/255.
	list.setAttribute("v", video::SColor(0, 10, 20, 30));
	EXPECT_EQ(EAT_VECTOR3D, list.getAttributeType("v"));
	EXPECT_FLOAT_EQ(20.0f / 255.0f, list.getAttributeAsVector3d("v").Y);
	EXPECT_EQ(4, list.getAttributeCount());

	// Invalid indices are ignored.
	list.setAttribute(-1, 9);
	list.setAttribute(99, 9);
	// Index 4 equals the current count. It is refused like any other invalid index and does not
	// append.
	list.setAttribute(4, core::recti(1, 1, 1, 1));
	EXPECT_EQ(4, list.getAttributeCount());
}

TEST(AttributeList, NullTextRemoves)
{
	CAttributes list;
	list.addString("s", "x");
	list.addString("w", u"y");
	list.addInt("keep", 3);
	// The cast selects the narrow text overload. A null text takes the entry out of the list
	// instead of storing an empty string.
	list.setAttribute("s", static_cast<const char*>(nullptr));
	EXPECT_EQ(2, list.getAttributeCount());
	list.setAttribute("w", static_cast<const char16_t*>(nullptr));
	EXPECT_EQ(1, list.getAttributeCount());
	// A null text under an absent name neither creates an entry nor disturbs the others.
	list.setAttribute("absent", static_cast<const char*>(nullptr));
	EXPECT_EQ(1, list.getAttributeCount());
	EXPECT_EQ(3, list.getAttributeAsInt("keep"));

	// Both names were removed above, so these calls append new entries. Narrow and wide text share
	// the one kind EAT_STRING.
	list.setAttribute("s", "text");
	list.setAttribute("w", u"wide");
	EXPECT_EQ(EAT_STRING, list.getAttributeType("w"));
	EXPECT_EQ(u"wide", attrtest::wide(list.getAttributeAsStringW("w")));
	// "keep" is still an integer, so the text is parsed into it and its kind does not change.
	list.setAttribute("keep", "41");
	EXPECT_EQ(41, list.getAttributeAsInt("keep"));
}

TEST(AttributeList, AbsentNamesGiveNeutralValues)
{
	CAttributes list;
	list.addInt("present", 1);
	EXPECT_EQ(EAT_UNKNOWN, list.getAttributeType(-1));
	EXPECT_EQ(EAT_UNKNOWN, list.getAttributeType("x"));
	EXPECT_EQ(u"unknown", std::u16string(list.getAttributeTypeString("x")));
	EXPECT_EQ(u"unknown", std::u16string(list.getAttributeTypeString(5)));
	EXPECT_EQ(0, list.getAttributeAsInt("x"));
	EXPECT_EQ(0.0f, list.getAttributeAsFloat("x"));
	EXPECT_FALSE(list.getAttributeAsBool("x"));
	EXPECT_EQ(0u, list.getAttributeAsString("x").size());
	EXPECT_EQ(0u, list.getAttributeAsStringW(-1).size());
	EXPECT_EQ(0u, list.getAttributeAsArray("x").size());
	EXPECT_EQ(nullptr, list.getAttributeAsEnumeration("x"));
	EXPECT_EQ(nullptr, list.getAttributeAsEnumeration(7));
	EXPECT_EQ(video::SColor(0, 0, 0, 0), list.getAttributeAsColor("x"));
	// The two colour kinds differ when absent: the float colour has alpha 1, the integer colour
	// above has alpha 0.
	EXPECT_EQ(video::SColorf(0, 0, 0, 1), list.getAttributeAsColorf("x"));
	EXPECT_EQ(core::vector3df(0, 0, 0), list.getAttributeAsVector3d("x"));
	EXPECT_EQ(0, list.getAttributeAsPosition2d("x").X);
	EXPECT_EQ(0, list.getAttributeAsRect("x").BottomRight.X);
	EXPECT_TRUE(list.getAttributeAsMatrix("x").isIdentity());
	// An absent quaternion answers Y as 1 and W as 0, which is not the identity rotation, so a
	// caller should test for the name first.
	const core::quaternion q = list.getAttributeAsQuaternion("x");
	EXPECT_EQ(0.0f, q.X);
	EXPECT_EQ(1.0f, q.Y);
	EXPECT_EQ(0.0f, q.W);
	EXPECT_EQ(core::vector3df(0, 0, 0), list.getAttributeAsBox("x").MinCorner);
	EXPECT_EQ(core::vector3df(0, 0, 0), list.getAttributeAsBox("x").MaxCorner);
	EXPECT_EQ(core::vector3df(0, 1, 0), list.getAttributeAsPlane("x").Normal);
	EXPECT_EQ(core::vector3df(0, 0, 0), list.getAttributeAsTriangle("x").CornerC);
	EXPECT_EQ(0.0f, list.getAttributeAsLine2d("x").End.X);
	EXPECT_EQ(core::vector3df(0, 0, 0), list.getAttributeAsLine3d("x").End);
	EXPECT_EQ(nullptr, list.getAttributeAsTexture("x"));
	EXPECT_EQ(nullptr, list.getAttributeAsUserPointer("x"));

	// The buffer starts non-empty so that the empty result can only come from the call writing a
	// terminator.
	char buffer[8] = "garbage";
	list.getAttributeAsString("x", buffer);
	EXPECT_STREQ("", buffer);
	char16_t wbuffer[4] = {u'z', u'z', u'z', 0};
	list.getAttributeAsStringW("x", wbuffer);
	EXPECT_EQ(0, wbuffer[0]);
	// Binary reads differ from text reads here: an absent name leaves the caller's bytes as they
	// were, so the caller has to initialise them.
	unsigned char bytes[2] = {7, 7};
	list.getAttributeAsBinaryData("x", bytes, 2);
	EXPECT_EQ(7, bytes[0]); // nothing written
}

TEST(AttributeList, TextIntoCallerBuffers)
{
	CAttributes list;
	list.addString("s", "a longer text than the inline buffer");
	// The call receives no buffer size, so the caller must provide room for the whole text and its
	// terminator, here 36 characters plus one.
	char buffer[64];
	list.getAttributeAsString("s", buffer);
	EXPECT_STREQ("a longer text than the inline buffer", buffer);
	char16_t wbuffer[64];
	list.getAttributeAsStringW("s", wbuffer);
	EXPECT_EQ(u"a longer text than the inline buffer", std::u16string(wbuffer));
}

TEST(AttributeList, Enumerations)
{
	// The null entry ends the list; it is the only sign of the list's length, as no count is
	// passed.
	const char* const literals[] = {"low", "mid", "high", nullptr};
	const char* const others[] = {"mid", "low", nullptr};
	CAttributes list;
	list.addEnum("e", "mid", literals);
	list.addEnum("byIndex", 2, literals);
	// Index 7 is beyond the three literals, so the entry is created with an empty text.
	list.addEnum("outside", 7, literals);
	list.addInt("notEnum", 1);
	EXPECT_STREQ("mid", list.getAttributeAsEnumeration("e"));
	EXPECT_STREQ("high", list.getAttributeAsEnumeration(1));
	EXPECT_STREQ("", list.getAttributeAsEnumeration("outside"));
	EXPECT_EQ(1, list.getAttributeAsEnumeration("e", literals));
	// An enumeration holds its text, and the index is worked out against the list passed in. "mid"
	// is 1 in literals but 0 in others.
	EXPECT_EQ(0, list.getAttributeAsEnumeration("e", others));
	EXPECT_EQ(-1, list.getAttributeAsEnumeration("byIndex", others)); // text not in the list
	EXPECT_EQ(-1, list.getAttributeAsEnumeration("e", nullptr));
	EXPECT_EQ(-1, list.getAttributeAsEnumeration("notEnum", literals));
	EXPECT_EQ(-1, list.getAttributeAsEnumeration("absent", literals));
	EXPECT_EQ(2, list.getAttributeAsEnumeration(1, literals));
	EXPECT_EQ(1, list.getAttributeAsInt("e"));

	list.setAttribute("e", "HIGH", literals);                     // appends the literals again
	EXPECT_EQ(-1, list.getAttributeAsEnumeration("e", literals)); // exact comparison
	EXPECT_EQ(2, list.getAttributeAsInt("e"));                    // case ignored
	core::array<core::stringc> got;
	list.getAttributeEnumerationLiteralsOfEnumeration("e", got);
	// Three literals from addEnum plus the three appended by the set above; duplicates are kept.
	EXPECT_EQ(6u, got.size());
	core::array<core::stringc> untouched;
	// The element already present shows that a wrong kind or a bad index leaves the output array
	// alone, without even clearing it.
	untouched.push_back(core::stringc("keep"));
	list.getAttributeEnumerationLiteralsOfEnumeration("notEnum", untouched);
	list.getAttributeEnumerationLiteralsOfEnumeration(42, untouched);
	ASSERT_EQ(1u, untouched.size());
	EXPECT_STREQ("keep", untouched[0].c_str());

	list.setAttribute("new", "low", literals);
	EXPECT_EQ(EAT_ENUM, list.getAttributeType("new"));
	// A null literal list is accepted and the text is still replaced.
	list.setAttribute(0, "low", nullptr);
	EXPECT_STREQ("low", list.getAttributeAsEnumeration(0));
}

TEST(AttributeList, HoldsReferences)
{
	// A new texture starts with one reference, the test's own. Counts above 1 below are references
	// held by the list.
	attrtest::NamedTexture* a = new attrtest::NamedTexture("a");
	attrtest::NamedTexture* b = new attrtest::NamedTexture("b");
	{
		CAttributes list;
		list.addTexture("t", a);
		EXPECT_EQ(2, a->getReferenceCount());
		// Replacing the texture releases the old one and takes a reference on the new one: a goes
		// from 2 to 1, b from 1 to 2.
		list.setAttribute("t", b);
		EXPECT_EQ(1, a->getReferenceCount());
		EXPECT_EQ(2, b->getReferenceCount());
		EXPECT_EQ(b, list.getAttributeAsTexture("t"));
		EXPECT_STREQ("b", list.getAttributeAsString("t").c_str());
		list.setAttribute("u", a);
		EXPECT_EQ(2, a->getReferenceCount());
		list.clear();
		EXPECT_EQ(0, list.getAttributeCount());
		EXPECT_EQ(1, a->getReferenceCount());
		EXPECT_EQ(1, b->getReferenceCount());
		// Added again after clear() so that leaving the scope checks the release done by the
		// list's destructor.
		list.addTexture("t", a);
	}
	EXPECT_EQ(1, a->getReferenceCount());
	a->drop();
	b->drop();
}

TEST(AttributeList, BinaryArraysAndPointers)
{
	CAttributes list;
	unsigned char data[3] = {0xDE, 0xAD, 0x01};
	list.addBinary("bin", data, 3);
	EXPECT_STREQ("dead01", list.getAttributeAsString("bin").c_str());
	unsigned char out[4];
	// Four bytes are requested from three stored, and the surplus byte is filled with 0.
	list.getAttributeAsBinaryData("bin", out, 4);
	EXPECT_EQ(0xAD, out[1]);
	EXPECT_EQ(0, out[3]);
	unsigned char other[1] = {0x5A};
	// The new data replaces the old as a whole. One byte remains, so the second byte read is 0 and
	// not the former 0xAD.
	list.setAttribute("bin", other, 1);
	list.getAttributeAsBinaryData(0, out, 2);
	EXPECT_EQ(0x5A, out[0]);
	EXPECT_EQ(0, out[1]);
	list.setAttribute("newbin", other, 1);
	EXPECT_EQ(EAT_BINARY, list.getAttributeType("newbin"));

	core::array<core::stringw> strings;
	strings.push_back(core::stringw(u"x"));
	list.setAttribute("arr", strings);
	// Growing the source array afterwards must not show in the list, which holds its own copy.
	strings.push_back(core::stringw(u"y"));
	EXPECT_EQ(1u, list.getAttributeAsArray("arr").size());
	list.setAttribute("arr", strings);
	// "arr" is at index 2, behind "bin" and "newbin".
	EXPECT_EQ(2u, list.getAttributeAsArray(2).size());

	int x = 0;
	list.setAttribute("ptr", static_cast<void*>(&x));
	EXPECT_EQ(&x, list.getAttributeAsUserPointer("ptr"));
	EXPECT_TRUE(list.getAttributeAsBool("ptr"));
}
