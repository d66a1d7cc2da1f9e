// Conversions of every attribute kind between its value and the other
// representations.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "AttributeTestUtil.h"
#include "io/CAttributes.h"
#include "io/CBinaryAttribute.h"
#include "io/CBoolAttribute.h"
#include "io/CColorAttribute.h"
#include "io/CColorfAttribute.h"
#include "io/CEnumAttribute.h"
#include "io/CFloatAttribute.h"
#include "io/CIntAttribute.h"
#include "io/CLine2dAttribute.h"
#include "io/CLine3dAttribute.h"
#include "io/CMatrixAttribute.h"
#include "io/CNumbersAttribute.h"
#include "io/CPlaneAttribute.h"
#include "io/CPosition2DAttribute.h"
#include "io/CQuaternionAttribute.h"
#include "io/CRectAttribute.h"
#include "io/CStringAttribute.h"
#include "io/CStringWArrayAttribute.h"
#include "io/CTextureAttribute.h"
#include "video/CNullDriver.h"
#include "io/CTriangleAttribute.h"
#include "io/CUserPointerAttribute.h"
#include "io/CVector3DAttribute.h"

using namespace engine;
using namespace engine::io;
using attrtest::narrow;

namespace
{

// Attributes are reference counted; this keeps a test's one reference.
template <class T>
struct Own
{
	// Must not be null, as the destructor and the arrow operator use it unchecked.
	T* p;
	// Takes over the reference that new created and does not grab another, so the single drop() in
	// the destructor balances it.
	explicit Own(T* a) : p(a) {}
	~Own() { p->drop(); }
	T* operator->() const { return p; }
};

void expectVector(const core::vector3df& v, float x, float y, float z)
{
	EXPECT_FLOAT_EQ(x, v.X);
	EXPECT_FLOAT_EQ(y, v.Y);
	EXPECT_FLOAT_EQ(z, v.Z);
}

} // namespace

TEST(AttributeValue, Integer)
{
	Own<CIntAttribute> a(new CIntAttribute("i", -45));
	EXPECT_EQ(-45.0f, a->getFloat());
	EXPECT_TRUE(a->getBool());
	EXPECT_EQ("-45", narrow(a->getStringW()));
	EXPECT_STREQ("-45", a->getString().c_str());
	// Conversion cuts towards zero, so -2.9 gives -2 and not -3.
	a->setFloat(-2.9f);
	EXPECT_EQ(-2, a->getInt());
	a->setFloat(1e20f);
	EXPECT_EQ(INT_MAX, a->getInt()); // saturates rather than overflowing
	// Parsing stops at the first character that is not a digit; with no leading digits at all, as
	// in "abc" below, the result is 0.
	a->setString("12abc");
	EXPECT_EQ(12, a->getInt());
	a->setString("99999999999");
	EXPECT_EQ(INT_MAX, a->getInt());
	a->setString(u"-7");
	EXPECT_EQ(-7, a->getInt());
	a->setString("abc");
	EXPECT_EQ(0, a->getInt());
	EXPECT_FALSE(a->getBool());
	// Kinds it does not convert to answer neutral values.
	EXPECT_EQ(video::SColor(255, 255, 255, 255), a->getColor());
	EXPECT_TRUE(a->getMatrix().isIdentity());
	// These answers belong to a present attribute of another kind and differ from those for an
	// absent name in CAttributes, where W is 0.
	EXPECT_EQ(1.0f, a->getQuaternion().W);
	// Neutral does not mean zero: the line ends at 1 and the box starts at -1.
	EXPECT_EQ(1.0f, a->getLine2d().End.X);
	EXPECT_EQ(-1.0f, a->getBBox().MinCorner.X);
	EXPECT_EQ(1.0f, a->getPlane().Normal.Y);
	EXPECT_EQ(1, a->getLine3di().End.Z);
	EXPECT_EQ(nullptr, a->getEnum());
	EXPECT_EQ(0u, a->getArray().size());
}

TEST(AttributeValue, Float)
{
	Own<CFloatAttribute> a(new CFloatAttribute("f", 2.75f));
	EXPECT_EQ(2, a->getInt());
	EXPECT_EQ("2.750000", narrow(a->getStringW()));
	// getInt cuts -0.5 to 0, but getBool tests the float itself, so the two disagree about being
	// zero.
	a->setFloat(-0.5f);
	EXPECT_EQ(0, a->getInt());
	EXPECT_TRUE(a->getBool());
	a->setFloat(0.0f);
	EXPECT_FALSE(a->getBool());
	// 1e-40 lies below the smallest normal float, about 1.18e-38, and counts as zero for the bool.
	a->setFloat(1e-40f); // denormal
	EXPECT_FALSE(a->getBool());
	a->setString("-12.5e2");
	EXPECT_FLOAT_EQ(-1250.0f, a->getFloat());
	// The exponent is read after a fraction, as in "-12.5e2" above, but "1e5" stops at the letter
	// and gives 1.
	a->setString("1e5");
	EXPECT_FLOAT_EQ(1.0f, a->getFloat());
	a->setInt(-3);
	EXPECT_FLOAT_EQ(-3.0f, a->getFloat());
	// The float is stored unchanged; the limit to INT_MAX is applied when it is read as an
	// integer.
	a->setFloat(3e9f);
	EXPECT_EQ(INT_MAX, a->getInt());
}

TEST(AttributeValue, Bool)
{
	Own<CBoolAttribute> a(new CBoolAttribute("b", true));
	EXPECT_EQ(1, a->getInt());
	EXPECT_EQ(1.0f, a->getFloat());
	EXPECT_EQ("true", narrow(a->getStringW()));
	// A bool attribute accepts the exact lower-case word; "True" turns it to false. The text kind
	// is looser and reads "TRUE" as true.
	a->setString("True");
	EXPECT_FALSE(a->getBool());
	EXPECT_EQ("false", narrow(a->getStringW()));
	a->setString("true");
	EXPECT_TRUE(a->getBool());
	a->setFloat(1e-40f);
	EXPECT_FALSE(a->getBool());
	// A non-zero integer means true, negative ones included.
	a->setInt(-3);
	EXPECT_TRUE(a->getBool());
	a->setBool(false);
	EXPECT_EQ(0, a->getInt());
}

TEST(AttributeValue, Text)
{
	Own<CStringAttribute> n(new CStringAttribute("n", "TRUE"));
	EXPECT_TRUE(n->getBool());
	EXPECT_EQ(EAT_STRING, n->getType());
	// getInt skips the leading blanks and stops at the point, giving 42.
	n->setString("  42.5xyz");
	EXPECT_EQ(42, n->getInt());
	n->setString("42.5xyz");
	EXPECT_FLOAT_EQ(42.5f, n->getFloat());
	n->setInt(-8);
	EXPECT_STREQ("-8", n->getString().c_str());
	n->setFloat(0.5f);
	EXPECT_STREQ("0.500000", n->getString().c_str());
	// An 8-bit text keeps the low byte of wide characters.
	n->setString(u"\u0141x");
	// U+0141 has the low byte 0x41, which is "A".
	EXPECT_STREQ("Ax", n->getString().c_str());
	// The mode is fixed by the constructor's argument type; assigning wide text later does not
	// switch it.
	EXPECT_FALSE(n->WideMode);

	Own<CStringAttribute> w(new CStringAttribute("w", u"\u0141"));
	EXPECT_TRUE(w->WideMode);
	EXPECT_EQ(u"\u0141", attrtest::wide(w->getStringW()));
	EXPECT_STREQ("A", w->getString().c_str());
	// The byte is widened as a signed char: 0xE9 is -23, which becomes 0xFFE9 in 16 bits and not
	// 0x00E9.
	w->setString("\xE9");
	EXPECT_EQ(u"\xFFE9", attrtest::wide(w->getStringW()));
	// On the attribute itself a null text means empty. Removing the entry on null is done by
	// CAttributes::setAttribute.
	w->setString(static_cast<const char*>(nullptr));
	EXPECT_EQ(0u, w->getStringW().size());
}

TEST(AttributeValue, Binary)
{
	const unsigned char data[] = {0x01, 0xAB};
	Own<CBinaryAttribute> b(new CBinaryAttribute("bin", data, 2));
	EXPECT_EQ(EAT_BINARY, b->getType());
	EXPECT_STREQ("01ab", b->getString().c_str());
	// The bytes start as 9 so that the zeros expected behind the two stored bytes must have been
	// written by the call.
	unsigned char out[4] = {9, 9, 9, 9};
	b->getBinary(out, 4);
	EXPECT_EQ(0x01, out[0]);
	EXPECT_EQ(0xAB, out[1]);
	EXPECT_EQ(0, out[2]);
	EXPECT_EQ(0, out[3]);

	const unsigned char bytes[] = {0x0A, 0xFF};
	b->setBinary(bytes, 2);
	EXPECT_STREQ("0aff", b->getString().c_str());
	// A buffer shorter than the data receives only as many bytes as it asked for.
	unsigned char one[1] = {0};
	b->getBinary(one, 1);
	EXPECT_EQ(0x0A, one[0]);

	// Upper-case and other characters count as 0; a last single digit is x16.
	b->setString("AbZ9c");
	// The text is taken in pairs: "Ab" is 0 and 11, giving 0x0B; "Z9" is 0 and 9, giving 0x09; the
	// lone "c" becomes the high digit, giving 0xC0.
	unsigned char three[3];
	b->getBinary(three, 3);
	EXPECT_EQ(0x0B, three[0]);
	EXPECT_EQ(0x09, three[1]);
	EXPECT_EQ(0xC0, three[2]);
	// A null buffer and a negative size must both be tolerated.
	b->getBinary(nullptr, 4);
	b->getBinary(three, -1);

	// Any text kind carries binary data, also a 16-bit one.
	Own<CStringAttribute> w(new CStringAttribute("w", u""));
	w->setBinary(data, 2);
	EXPECT_EQ("01ab", narrow(w->getStringW()));
	unsigned char back[2] = {0, 0};
	w->getBinary(back, 2);
	EXPECT_EQ(0, std::memcmp(back, data, 2));
}

TEST(AttributeValue, Enumeration)
{
	const char* const literals[] = {"a", "b", "c", nullptr};
	// The text is stored as given, not replaced by the matching literal, so getEnum still answers
	// "B" while the index search finds "b" at 1.
	Own<CEnumAttribute> e(new CEnumAttribute("e", "B", literals));
	EXPECT_EQ(1, e->getInt()); // case ignored
	EXPECT_FLOAT_EQ(1.0f, e->getFloat());
	EXPECT_STREQ("B", e->getEnum());
	// Setting by index stores the literal's own spelling, hence the lower-case "b".
	e->setInt(1);
	EXPECT_STREQ("b", e->getEnum());
	EXPECT_EQ("b", narrow(e->getStringW()));
	// An index outside the list leaves an empty text. That matches no literal, so the index reads
	// back as -1, and being non-zero it also reads as true.
	e->setInt(5);
	EXPECT_STREQ("", e->getEnum());
	EXPECT_EQ(-1, e->getInt());
	EXPECT_TRUE(e->getBool());
	e->setInt(-1);
	EXPECT_STREQ("", e->getEnum());
	e->setFloat(2.7f);
	EXPECT_STREQ("c", e->getEnum());
	// "a" is literal 0, so the bool is false although a valid value is set.
	e->setString("a");
	EXPECT_FALSE(e->getBool());
	e->setString("zzz"); // not a literal, kept anyway
	EXPECT_STREQ("zzz", e->getEnum());
	// setEnum appends literals without clearing.
	const char* const more[] = {"zzz", nullptr};
	// The list becomes a, b, c, zzz, so the text stored before is now found at index 3.
	e->setEnum("zzz", more);
	EXPECT_EQ(4u, e->getLiterals().size());
	EXPECT_EQ(3, e->getInt());
}

TEST(AttributeValue, NumberListText)
{
	Own<CVector3DAttribute> v(new CVector3DAttribute("v", core::vector3df(1, 2, 3)));
	EXPECT_EQ("1.000000, 2.000000, 3.000000", narrow(v->getStringW()));
	// Numbers are picked out of the text wherever they start, and other characters separate them.
	// In "+1 .5" the point does not begin a number, so the second value is 5. In "--3" the first
	// minus alone yields 0 and the second begins -3. "1e5" gives 1 and then 5, while "1.5e2" is
	// read as 150. Values beyond the third are dropped.
	struct Case
	{
		const char* text;
		float x, y, z;
	};
	const Case cases[] = {
	    {"1, 2, 3", 1, 2, 3}, {"1;2", 1, 2, 0},       {"x=4 y=-5", 4, -5, 0}, {"+1 .5", 1, 5, 0},     {"", 0, 0, 0},
	    {"-", 0, 0, 0},       {"1.5e2,7", 150, 7, 0}, {"1e5", 1, 5, 0},       {"9 8 7 6 5", 9, 8, 7}, {"--3", 0, -3, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		// Starting from 7s shows that components missing from the text are set to 0 and do not
		// keep their old value.
		v->setVector(core::vector3df(7, 7, 7));
		v->setString(c.text);
		expectVector(v->getVector(), c.x, c.y, c.z);
	}

	Own<CPosition2DAttribute> p(new CPosition2DAttribute("p", core::position2di(0, 0)));
	// An integer list cuts the fractions towards zero when it stores them, and its text form
	// therefore has no decimals.
	p->setString("3.9, -2.9");
	EXPECT_EQ(3, p->getPosition().X);
	EXPECT_EQ(-2, p->getPosition().Y);
	EXPECT_EQ("3, -2", narrow(p->getStringW()));
}

TEST(AttributeValue, NumberListNumbers)
{
	Own<CVector3DAttribute> v(new CVector3DAttribute("v", core::vector3df(0, 0, 0)));
	EXPECT_FALSE(v->getBool());
	v->setVector(core::vector3df(0, 0, 1e-40f)); // denormals do not count
	EXPECT_FALSE(v->getBool());
	// getBool looks at all the components, while getInt reads just the first, so this vector is
	// true and yet gives 0.
	v->setVector(core::vector3df(0, 0, -2));
	EXPECT_TRUE(v->getBool());
	EXPECT_EQ(0, v->getInt());
	// A single number is spread over all components, and the float and bool setters below do the
	// same.
	v->setInt(4);
	expectVector(v->getVector(), 4, 4, 4);
	v->setFloat(2.5f);
	expectVector(v->getVector(), 2.5f, 2.5f, 2.5f);
	EXPECT_EQ(2, v->getInt());
	v->setBool(true);
	expectVector(v->getVector(), 1, 1, 1);

	Own<CRectAttribute> r(new CRectAttribute("r", core::recti(0, 0, 0, 0)));
	r->setFloat(-1.9f);
	EXPECT_EQ(-1, r->getRect().BottomRight.Y);
	// An empty array counts as a list with all its values missing, so the stored -1 is replaced by
	// 0.
	r->setFloatArray(core::array<float>());
	EXPECT_EQ(0, r->getRect().TopLeft.X);
	core::array<int> ints;
	for (int i = 1; i <= 6; ++i)
		ints.push_back(i);
	r->setIntArray(ints); // extra values are ignored
	EXPECT_EQ(4, r->getRect().BottomRight.Y);
	// The array has as many elements as the attribute has components, whether they are stored as
	// integers or floats.
	const core::array<float> f = r->getFloatArray();
	ASSERT_EQ(4u, f.size());
	EXPECT_FLOAT_EQ(3.0f, f[2]);
	EXPECT_FALSE(r->isFloat());
	EXPECT_TRUE(r->isNumberList());
}

TEST(AttributeValue, NumberListTypedGettersAndSetters)
{
	// A list read as a longer kind fills the missing components with 0.
	Own<CVector3DAttribute> v(new CVector3DAttribute("v", core::vector3df(1, 2, 3)));
	const core::quaternion q = v->getQuaternion();
	EXPECT_EQ(1.0f, q.X);
	EXPECT_EQ(3.0f, q.Z);
	EXPECT_EQ(0.0f, q.W);
	// The list fills the corners in order, so three numbers are used up by CornerA and the other
	// corners get 0.
	const core::triangle3df t = v->getTriangle();
	expectVector(t.CornerA, 1, 2, 3);
	expectVector(t.CornerB, 0, 0, 0);
	EXPECT_EQ(1, v->getPosition().X);
	EXPECT_EQ(2, v->getPosition().Y);
	const core::aabbox3df box = v->getBBox();
	expectVector(box.MinCorner, 1, 2, 3);
	expectVector(box.MaxCorner, 0, 0, 0);
	// The order is start X, start Y, end X, end Y, so the third component lands in End.X and End.Y
	// is missing.
	EXPECT_FLOAT_EQ(3.0f, v->getLine2d().End.X);
	EXPECT_FLOAT_EQ(0.0f, v->getLine2d().End.Y);
	// The vector kind's matrix is a translation.
	const core::matrix4 m = v->getMatrix();
	// Elements 12 to 14 carry the translation and the diagonal stays 1. Other number lists fill
	// the matrix from element 0, as the rect further down shows.
	EXPECT_EQ(1.0f, m[0]);
	EXPECT_EQ(1.0f, m[12]);
	EXPECT_EQ(3.0f, m[14]);
	EXPECT_EQ(1.0f, m[15]);

	// A setter of a shorter kind zeroes the rest.
	v->setPosition(core::position2di(5, 6));
	expectVector(v->getVector(), 5, 6, 0);
	v->setVector2d(core::vector2df(0.5f, 0.25f));
	expectVector(v->getVector(), 0.5f, 0.25f, 0);
	v->setDimension2d(core::dimension2di(640, 480));
	expectVector(v->getVector(), 640, 480, 0);
	// Four values go into three components; the fourth, the end's Y, is dropped.
	v->setLine2d(core::line2d<int>(1, 2, 3, 4));
	expectVector(v->getVector(), 1, 2, 3);
	v->setQuaternion(core::quaternion(4, 5, 6, 7));
	expectVector(v->getVector(), 4, 5, 6);
	// A plane is written as its normal followed by D, so the vector keeps the normal and loses D.
	v->setPlane(core::plane3df(core::vector3df(0, 0, 0), core::vector3df(0, 0, 1)));
	expectVector(v->getVector(), 0, 0, 1);

	// A matrix list overwrites only as many identity elements as it has.
	Own<CRectAttribute> r(new CRectAttribute("r", core::recti(1, 2, 3, 4)));
	// The four values replace elements 0 to 3 and the rest stays identity, so rm[3] is 4 while
	// rm[5] and rm[15] remain 1.
	const core::matrix4 rm = r->getMatrix();
	EXPECT_EQ(1.0f, rm[0]);
	EXPECT_EQ(4.0f, rm[3]);
	EXPECT_EQ(1.0f, rm[5]);
	EXPECT_EQ(1.0f, rm[15]);

	// A rect keeps its four integers; a shorter list read as a rect repeats
	// the first corner.
	EXPECT_EQ(3, r->getRect().BottomRight.X);
	// Parsing sets all four stored values, the two missing ones to 0. The second corner therefore
	// reads as 0 here, unlike for the two-component list below, which has no second corner to
	// read.
	r->setString("10, 20");
	EXPECT_EQ(10, r->getRect().TopLeft.X);
	EXPECT_EQ(20, r->getRect().TopLeft.Y);
	EXPECT_EQ(0, r->getRect().BottomRight.X);
	Own<CPosition2DAttribute> p(new CPosition2DAttribute("p", core::position2di(10, 20)));
	EXPECT_EQ(10, p->getRect().BottomRight.X);
	EXPECT_EQ(20, p->getRect().BottomRight.Y);
	p->setRect(core::recti(7, 8, 9, 10));
	EXPECT_EQ(7, p->getPosition().X);
	EXPECT_EQ(8, p->getPosition().Y);

	// A matrix attribute holds all sixteen elements in index order, so element 15 of the source,
	// 7.5, is also the last entry of the float array.
	Own<CMatrixAttribute> mat(new CMatrixAttribute("m", core::matrix4()));
	core::matrix4 src;
	for (unsigned i = 0; i < 16; ++i)
		src[i] = float(i) * 0.5f;
	mat->setMatrix(src);
	EXPECT_EQ(src, mat->getMatrix());
	EXPECT_EQ(7.5f, mat->getFloatArray()[15]);
	// The box supplies minimum and then maximum, six values in all, so element 5 is the maximum's
	// Z.
	mat->setBBox(core::aabbox3df(core::vector3df(1, 2, 3), core::vector3df(4, 5, 6)));
	EXPECT_EQ(6.0f, mat->getMatrix()[5]);
	EXPECT_EQ(0.0f, mat->getMatrix()[6]); // beyond the six values: zeroed, not identity
	EXPECT_EQ(0.0f, mat->getMatrix()[15]);

	Own<CLine3dAttribute> l(new CLine3dAttribute("l", core::line3df(1, 2, 3, 4, 5, 6)));
	EXPECT_EQ(6.0f, l->getLine3d().End.Z);
	// A triangle has nine values and the line takes six: CornerA becomes the start, CornerB the
	// end, and CornerC is lost.
	l->setTriangle(core::triangle3df(core::vector3df(1, 1, 1), core::vector3df(2, 2, 2), core::vector3df(3, 3, 3)));
	EXPECT_EQ(2.0f, l->getLine3d().End.X);
	l->setLine3d(core::line3d<int>(-1, -2, -3, -4, -5, -6));
	EXPECT_EQ(-6.0f, l->getLine3d().End.Z);
	Own<CLine2dAttribute> l2(new CLine2dAttribute("l2", core::line2df(1, 2, 3, 4)));
	EXPECT_EQ(EAT_LINE2D, l2->getType());
	EXPECT_EQ(4.0f, l2->getLine2d().End.Y);
}

TEST(AttributeValue, Colours)
{
	Own<CColorAttribute> c(new CColorAttribute("c", video::SColor(255, 255, 0, 0)));
	EXPECT_EQ("ffff0000", narrow(c->getStringW()));
	EXPECT_STREQ("ffff0000", c->getString().c_str());
	// The bits are 0xFFFF0000 in both reads. As a signed int that is 4294901760 - 4294967296 =
	// -65536, while the float is made from the unsigned value.
	EXPECT_EQ(-65536, c->getInt());
	EXPECT_FLOAT_EQ(4294901760.0f, c->getFloat());
	const video::SColorf f = c->getColorf();
	EXPECT_FLOAT_EQ(1.0f, f.r);
	EXPECT_FLOAT_EQ(0.0f, f.g);
	EXPECT_FLOAT_EQ(1.0f, f.a);
	EXPECT_FLOAT_EQ(1.0f, c->getVector().X);
	// The eight hex digits are alpha, red, green, blue. An optional 0x prefix and upper-case
	// digits are accepted too.
	c->setString("80402010");
	EXPECT_EQ(video::SColor(0x80402010u), c->getColor());
	c->setString("0x7F00FF00");
	EXPECT_EQ(video::SColor(0x7F00FF00u), c->getColor());
	c->setString("nothing");
	EXPECT_EQ(video::SColor(0u), c->getColor());
	// The integer is taken as the packed bit pattern and not as a quantity to be spread over the
	// channels.
	c->setInt(int(0xFF102030u));
	EXPECT_EQ(0xFF102030u, c->getColor().toARGB8());
	// Channels are scaled by 255 and cut: 0.5 gives 127.5 and then 127, 0.25 gives 63.75 and then
	// 63.
	c->setColor(video::SColorf(0.5f, 0.25f, 0, 1));
	EXPECT_EQ(video::SColor(255, 127, 63, 0), c->getColor());
	// Every colour survives its text form.
	for (unsigned v = 0; v < 256; v += 5) {
		// The mask keeps the blue channel within a byte, since v * 7 reaches 1785.
		const video::SColor col(v, 255 - v, v / 2, (v * 7) & 0xFF);
		c->setColor(col);
		const core::stringc text = c->getString();
		// Cleared first, so the comparison cannot succeed on the colour left from before the text
		// was parsed.
		c->setColor(video::SColor(0u));
		c->setString(text.c_str());
		EXPECT_EQ(col, c->getColor()) << text.c_str();
	}

	Own<CColorfAttribute> cf(new CColorfAttribute("cf", video::SColorf(1, 0, 0, 1)));
	EXPECT_EQ("1.000000, 0.000000, 0.000000, 1.000000", narrow(cf->getStringW()));
	EXPECT_EQ(-65536, cf->getInt());
	// Alpha 0x80 is 128, stored as 128/255. It is not exactly 0.5.
	cf->setInt(int(0x80FF0000u));
	EXPECT_NEAR(128.0f / 255.0f, cf->getColorf().a, 1e-6f);
	// The text order is red, green, blue, alpha, whereas SColor's constructor takes alpha first;
	// the expected colour below therefore lists the missing alpha at the front.
	cf->setString("0.5, 0.25, 1");
	EXPECT_FLOAT_EQ(0.0f, cf->getColorf().a); // a missing alpha is 0
	EXPECT_FLOAT_EQ(0.25f, cf->getColorf().g);
	EXPECT_EQ(video::SColor(0, 127, 63, 255), cf->getColor());

	// Integer lists take colour channels as bytes.
	Own<CRectAttribute> r(new CRectAttribute("r", core::recti()));
	// The list is filled as red, green, blue, alpha. With alpha first in the constructor, (4, 1,
	// 2, 3) puts 1, 2 in the first corner and 3, 4 in the second.
	r->setColor(video::SColor(4, 1, 2, 3));
	EXPECT_EQ(1, r->getRect().TopLeft.X);
	EXPECT_EQ(4, r->getRect().BottomRight.Y);
	EXPECT_EQ(video::SColor(4, 1, 2, 3), r->getColor());
	EXPECT_NEAR(2.0f / 255.0f, r->getColorf().g, 1e-7f);
	// The float channels are scaled to 0..255 before being stored as integers. Cutting 0.5
	// directly would have given 0.
	r->setColor(video::SColorf(1, 0.5f, 0, 0));
	EXPECT_EQ(255, r->getRect().TopLeft.X);
	EXPECT_EQ(127, r->getRect().TopLeft.Y);
}

TEST(AttributeValue, RotationsAndPlanes)
{
	const core::quaternion q(0.0f, 0.0f, 0.70710677f, 0.70710677f); // 90 degrees about Z
	Own<CQuaternionAttribute> qa(new CQuaternionAttribute("q", q));
	const core::matrix4 m = qa->getMatrix();
	EXPECT_EQ(q.getMatrix(), m);
	core::matrix4 plain;
	q.getMatrix(plain);
	// Elements 1 and 4 are compared crosswise because the matrix returned by value is the
	// transpose of the one written through the argument.
	EXPECT_NEAR(plain[1], m[4], 1e-6f); // transposed form
	EXPECT_NEAR(plain[4], m[1], 1e-6f);
	EXPECT_EQ("0.000000, 0.000000, 0.707107, 0.707107", narrow(qa->getStringW()));

	Own<CMatrixAttribute> ma(new CMatrixAttribute("m", plain));
	const core::quaternion back = ma->getQuaternion();
	const core::quaternion expected(plain);
	EXPECT_EQ(expected.X, back.X);
	EXPECT_EQ(expected.Z, back.Z);
	EXPECT_EQ(expected.W, back.W);
	// Only the size of Z is checked, as a quaternion and its negation describe the same rotation.
	EXPECT_NEAR(0.70710677f, std::fabs(back.Z), 1e-5f);

	Own<CTriangleAttribute> t(new CTriangleAttribute(
	    "t", core::triangle3df(core::vector3df(0, 0, 2), core::vector3df(1, 0, 2), core::vector3df(0, 1, 2))));
	// The plane is built from the three corners. All lie at Z = 2, so the normal runs along Z and
	// D has size 2; the signs depend on the corner order, hence the absolute values below.
	const core::plane3df p = t->getPlane();
	EXPECT_EQ(core::plane3df(core::vector3df(0, 0, 2), core::vector3df(1, 0, 2), core::vector3df(0, 1, 2)).Normal,
	          p.Normal);
	EXPECT_NEAR(1.0f, std::fabs(p.Normal.Z), 1e-6f);
	EXPECT_NEAR(2.0f, std::fabs(p.D), 1e-6f);

	Own<CPlaneAttribute> pa(
	    new CPlaneAttribute("p", core::plane3df(core::vector3df(0, 0, 0), core::vector3df(0, 1, 0))));
	EXPECT_EQ(1.0f, pa->getPlane().Normal.Y);
	// Four numbers are the normal's X, Y, Z and then D.
	pa->setString("0, 0, 1, -4");
	EXPECT_EQ(-4.0f, pa->getPlane().D);
}

// A driver that knows one texture, found by its lower-case name.
class OneTextureDriver : public engine::video::CNullDriver
{
public:
	// Keeps the pointer without taking a reference, so the test must keep the texture alive while
	// the driver is in use.
	explicit OneTextureDriver(engine::video::ITexture* texture)
	    : CNullDriver(nullptr, engine::core::dimension2d<int>(800, 480)), Texture(texture)
	{
	}
	engine::video::ITexture* getTexture(const char* name) override
	{
		engine::core::stringc lower(name);
		lower.make_lower();
		// Just the requested name is lowered here. The match relies on the texture reporting its
		// own name in lower case, as "Sky.PNG" does by answering "sky.png".
		return lower == Texture->getName() ? Texture : nullptr;
	}
	engine::video::ITexture* Texture;
};

TEST(AttributeValue, TextureTextIsLookedUpThroughTheDriver)
{
	attrtest::NamedTexture* tex = new attrtest::NamedTexture("Sky.PNG");
	OneTextureDriver* driver = new OneTextureDriver(tex);
	{
		Own<CTextureAttribute> t(new CTextureAttribute("t", nullptr, driver));
		t->setString("SKY.png");
		EXPECT_EQ(tex, t->getTexture());
		// One reference is the test's and one the attribute's; the driver adds none.
		EXPECT_EQ(2, tex->getReferenceCount());
		// A failed lookup does not keep the previous texture: the attribute ends up holding null.
		t->setString("missing.png");
		EXPECT_EQ(nullptr, t->getTexture());
		// A texture is set again first, so the empty text has something to clear.
		t->setString("sky.png");
		t->setString("");
		EXPECT_EQ(nullptr, t->getTexture());
	}
	EXPECT_EQ(1, tex->getReferenceCount());
	driver->drop();
	tex->drop();
}

TEST(AttributeValue, TextureUserPointerAndStringArray)
{
	attrtest::NamedTexture* tex = new attrtest::NamedTexture("Sky.PNG");
	{
		// The attribute takes its own reference and needs no driver when the texture is handed
		// over directly.
		Own<CTextureAttribute> t(new CTextureAttribute("t", tex, nullptr));
		EXPECT_EQ(2, tex->getReferenceCount());
		EXPECT_TRUE(t->getBool());
		EXPECT_STREQ("sky.png", t->getString().c_str());
		EXPECT_EQ("sky.png", narrow(t->getStringW()));
		char out[16];
		t->getString(out);
		EXPECT_STREQ("sky.png", out);
		t->setString("other.png"); // no driver: nothing happens
		EXPECT_EQ(tex, t->getTexture());
		// Null is a valid value: the reference is given back, the bool becomes false and the text
		// empty.
		t->setTexture(nullptr);
		EXPECT_EQ(1, tex->getReferenceCount());
		EXPECT_FALSE(t->getBool());
		EXPECT_STREQ("", t->getString().c_str());
		// Set once more so that the end of the scope checks the release in the attribute's
		// destructor.
		t->setTexture(tex);
		EXPECT_EQ(2, tex->getReferenceCount());
	}
	EXPECT_EQ(1, tex->getReferenceCount());
	tex->drop();

	int target = 0;
	Own<CUserPointerAttribute> u(new CUserPointerAttribute("u", &target));
	EXPECT_TRUE(u->getBool());
	// An int holds just the low 32 bits of a 64-bit address, so getInt cannot be used to restore
	// the pointer. The narrow text form can.
	EXPECT_EQ(int(uint32_t(reinterpret_cast<uintptr_t>(&target))), u->getInt());
	// Large enough for "0x", sixteen hex digits and the terminator, 19 characters; the call is
	// given no size.
	char text[32];
	u->getString(text);
	EXPECT_EQ(0, std::strncmp(text, "0x", 2));
	// Cleared first so that the pointer read back must come from the text.
	u->setUserPointer(nullptr);
	u->setString(text); // the whole 64-bit pointer comes back
	EXPECT_EQ(&target, u->getUserPointer());
	// The narrow text carries the address, but the wide form of this kind is empty.
	EXPECT_EQ(0u, u->getStringW().size());
	u->setString("garbage");
	EXPECT_EQ(nullptr, u->getUserPointer());

	core::array<core::stringw> strings;
	strings.push_back(core::stringw(u"one"));
	strings.push_back(core::stringw(u"two"));
	Own<CStringWArrayAttribute> s(new CStringWArrayAttribute("s", strings));
	strings.push_back(core::stringw(u"three")); // the attribute keeps its own copy
	EXPECT_EQ(2u, s->getArray().size());
	s->setArray(strings);
	EXPECT_EQ(3u, s->getArray().size());
	// A string array has no number or text form, so it answers 0 and an empty text even with three
	// entries in it.
	EXPECT_EQ(0, s->getInt());
	EXPECT_EQ(0u, s->getStringW().size());
}

TEST(AttributeValue, KindsAndTypeNames)
{
	CAttributes list;
	const char* const lits[] = {"x", nullptr};
	list.addInt("int", 0);
	list.addFloat("float", 0);
	list.addString("string", "");
	list.addBool("bool", false);
	list.addEnum("enum", "x", lits);
	list.addColor("color", video::SColor());
	list.addColorf("colorf", video::SColorf());
	list.addVector3d("vector3d", core::vector3df());
	list.addPosition2d("position", core::position2di());
	list.addRect("rect", core::recti());
	list.addMatrix("matrix", core::matrix4());
	list.addQuaternion("quaternion", core::quaternion());
	list.addBox("box3d", core::aabbox3df());
	list.addPlane("plane", core::plane3df());
	list.addTriangle("triangle", core::triangle3df());
	list.addLine2d("line2d", core::line2df());
	list.addLine3d("line3d", core::line3df());
	list.addArray("stringwarray", core::array<core::stringw>());
	list.addBinary("binary", nullptr, 0);
	list.addTexture("texture", nullptr);
	list.addUserPointer("userPointer", nullptr);
	// The expected type numbers run parallel to the add calls above, so a new kind needs its
	// number at the same position here. 9, 19 and 20 do not occur because no call above adds them.
	const int kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23};
	// An assertion and not an expectation, because the loop indexes kinds by the list's count and
	// a longer list would read past its end.
	ASSERT_EQ(int(sizeof(kinds) / sizeof(kinds[0])), list.getAttributeCount());
	for (int i = 0; i < list.getAttributeCount(); ++i) {
		EXPECT_EQ(kinds[i], int(list.getAttributeType(i))) << list.getAttributeName(i);
		// Each kind's type name is the name it was added under here.
		EXPECT_EQ(std::string(list.getAttributeName(i)), narrow(core::stringw(list.getAttributeTypeString(i))));
	}
	// The last argument chooses between float and integer storage and so the reported kind. Both
	// objects live on the stack, so they are not wrapped in Own and not dropped.
	CNumbersAttribute floats("fl", 2, true), ints("il", 2, false);
	EXPECT_EQ(EAT_FLOATARRAY, floats.getType());
	EXPECT_EQ(EAT_INTARRAY, ints.getType());
	EXPECT_EQ(u"floatlist", std::u16string(floats.getTypeString()));
	EXPECT_EQ(u"intlist", std::u16string(ints.getTypeString()));
}
