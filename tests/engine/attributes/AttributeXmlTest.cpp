// Attribute lists read from and written to XML elements.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "../io/IoTestSupport.h"
#include "../xml/XmlTestUtil.h"
#include "AttributeTestUtil.h"
#include "io/CAttributes.h"
#include "io/IXMLWriter.h"

using namespace engine;
using namespace engine::io;
using attrtest::narrow;

namespace
{

// Writes XML into a 16-bit string, escaping attribute values.
class StringXMLWriter : public IXMLWriter
{
public:
	// Every method here only appends to this text. It can also be set directly, which is how
	// utf16() turns ready-made markup into file bytes.
	std::u16string Out;

	// CAttributes::write() calls this when its second argument is true. With the default arguments
	// the text starts at the list's own tag.
	void putHeader() override { Out += u"<?xml version=\"1.0\"?>"; }

	// Takes up to five name and value pairs. The first null name ends them, so a pair after a gap
	// is not written. A null value under a valid name still gives an attribute, with empty text.
	void putElement(const char16_t* name, bool empty, const char16_t* n1, const char16_t* v1, const char16_t* n2,
	                const char16_t* v2, const char16_t* n3, const char16_t* v3, const char16_t* n4, const char16_t* v4,
	                const char16_t* n5, const char16_t* v5) override
	{
		const char16_t* names[] = {n1, n2, n3, n4, n5};
		const char16_t* values[] = {v1, v2, v3, v4, v5};
		Out += u"<";
		Out += name;
		for (int i = 0; i < 5 && names[i]; ++i)
			attribute(names[i], values[i]);
		// The blank before the slash is part of the exact text that WriterCallsInOrder compares,
		// so changing it breaks that test.
		Out += empty ? u" />" : u">";
	}

	// The form for elements with any number of attributes. Names and values are paired by index
	// and the shorter list sets the end, so three names with two values give two attributes.
	void putElementLists(const char16_t* name, bool empty, const core::array<core::stringw>& names,
	                     const core::array<core::stringw>& values) override
	{
		Out += u"<";
		Out += name;
		for (unsigned i = 0; i < names.size() && i < values.size(); ++i)
			attribute(names[i].c_str(), values[i].c_str());
		Out += empty ? u" />" : u">";
	}

	void putClosingTag(const char16_t* name) override
	{
		Out += u"</";
		Out += name;
		Out += u">";
	}

	void putLineBreak() override { Out += u"\n"; }

	// The text as a UTF-16 LE file with its mark.
	std::string file() const
	{
		// The length is given so that exactly the two mark bytes are taken. They must come first,
		// because they tell a reader the byte order of the rest.
		std::string bytes("\xFF\xFE", 2);
		for (char16_t c : Out) {
			// The low byte goes first, to match the mark: '<' (0x003C) becomes 3C 00 and U+0141
			// becomes 41 01.
			bytes += char(c & 0xFF);
			bytes += char(c >> 8);
		}
		return bytes;
	}

private:
	// Writes one name="value" pair with a leading blank. The name goes out as given, so it must
	// already be a valid XML name; only the value is escaped.
	void attribute(const char16_t* name, const char16_t* value)
	{
		Out += u" ";
		Out += name;
		Out += u"=\"";
		// The loop walks the source text and not Out, so the '&' of an entity just written is not
		// escaped a second time. A null value is read as the empty string.
		for (const char16_t* p = value ? value : u""; *p; ++p) {
			switch (*p) {
			case u'&': Out += u"&amp;"; break;
			case u'<': Out += u"&lt;"; break;
			case u'>': Out += u"&gt;"; break;
			// An unescaped double quote would end the value early, since values are written
			// between double quotes.
			case u'"': Out += u"&quot;"; break;
			case u'\'': Out += u"&apos;"; break;
			default: Out += *p; break;
			}
		}
		Out += u"\"";
	}
};

// Encodes raw markup. The text is assigned to Out without passing through attribute(), so nothing
// is escaped and a test must write its own entities where it needs them.
std::string utf16(const std::u16string& text)
{
	StringXMLWriter w;
	w.Out = text;
	return w.file();
}

// Reads the first attribute list of an XML text.
bool readList(CAttributes& list, const std::string& bytes, bool currentOnly = false, const char16_t* tag = nullptr)
{
	// The reader is counted by reference and this function holds the reference, so it is dropped
	// once the list has been read. The result is kept in a local because the reader must live
	// until read() returns.
	IXMLReader* reader = xmltest::makeReader<char16_t>(bytes);
	const bool ok = list.read(reader, currentOnly, tag);
	reader->drop();
	return ok;
}

} // namespace

TEST(AttributeXml, ReadsChildrenInOrder)
{
	CAttributes list;
	ASSERT_TRUE(readList(list, utf16(u"<attributes>\n"
	                                 u"  <int name=\"Id\" value=\"7\"/>\n"
	                                 u"  <vector3d name=\"Position\" value=\"1, 2, 3\"/>\n"
	                                 u"  <bool name=\"Visible\" value=\"false\"/>\n"
	                                 u"</attributes>\n")));
	// This is an assertion because the checks below use indices 0 to 2, which need three entries
	// to exist.
	ASSERT_EQ(3, list.getAttributeCount());
	EXPECT_EQ(EAT_INT, list.getAttributeType(0));
	EXPECT_EQ(EAT_VECTOR3D, list.getAttributeType(1));
	EXPECT_EQ(EAT_BOOL, list.getAttributeType(2));
	EXPECT_EQ(7, list.getAttributeAsInt("Id"));
	EXPECT_EQ(core::vector3df(1, 2, 3), list.getAttributeAsVector3d("Position"));
	EXPECT_FALSE(list.getAttributeAsBool("Visible"));
}

// Of the six elements directly under the list, two become attributes: the float and the string.
// "Int" is passed over because element names are matched with their case. The element nested in
// the float, the comment, the processing instruction and the loose text add nothing.
TEST(AttributeXml, KindsNotReadFromXmlAreSkipped)
{
	CAttributes list;
	list.addInt("before", 1); // reading clears the list first
	ASSERT_TRUE(readList(list, utf16(u"<attributes>"
	                                 u"<userPointer name=\"p\" value=\"0x10\"/>"
	                                 u"<floatlist name=\"fl\" value=\"1, 2\"/>"
	                                 u"<intlist name=\"il\" value=\"1, 2\"/>"
	                                 u"<Int name=\"case\" value=\"1\"/>"
	                                 u"<float name=\"kept\" value=\"0.5\"><nested/></float>"
	                                 u"<!-- comment --><?pi?>text"
	                                 u"<string/>"
	                                 u"</attributes>")));
	ASSERT_EQ(2, list.getAttributeCount());
	// The kept float is entry 0 although four elements stand before it: skipped elements leave no
	// gaps in the indices.
	EXPECT_STREQ("kept", list.getAttributeName(0));
	EXPECT_FLOAT_EQ(0.5f, list.getAttributeAsFloat(0));
	// Missing name and value count as empty.
	EXPECT_STREQ("", list.getAttributeName(1));
	EXPECT_EQ(EAT_STRING, list.getAttributeType(1));
	EXPECT_FALSE(list.existsAttribute("before"));
}

TEST(AttributeXml, StringArrays)
{
	CAttributes list;
	// The capture is set up before the read, so the last check can show that missing counts, a
	// negative count and odd value names are all accepted without a warning.
	iotest::ScopedLogCapture log;
	ASSERT_TRUE(
	    readList(list, utf16(u"<attributes>"
	                         u"<stringwarray name=\"a\" count=\"2\" value0=\"first\"/>"
	                         u"<stringwarray name=\"none\"/>"
	                         u"<stringwarray name=\"neg\" count=\"-4\"/>"
	                         u"<stringwarray name=\"order\" count=\"4\" value3=\"d\" value01=\"no\" value1=\"b\""
	                         u" value1=\"later\" value4=\"past\" value=\"no\" valuex=\"no\"/>"
	                         u"</attributes>")));
	const core::array<core::stringw> a = list.getAttributeAsArray("a");
	// The count decides the size, not the values present: count is 2 and only value0 is given, so
	// the second string exists and is empty.
	ASSERT_EQ(2u, a.size());
	EXPECT_EQ(u"first", attrtest::wide(a[0]));
	EXPECT_EQ(0u, a[1].size());
	// A missing count and a negative one both give an empty array.
	EXPECT_EQ(0u, list.getAttributeAsArray("none").size());
	EXPECT_EQ(0u, list.getAttributeAsArray("neg").size());
	// Values in any order; the first of a name wins; only "value<n>" in plain
	// decimal below the count is taken.
	const core::array<core::stringw> order = list.getAttributeAsArray("order");
	ASSERT_EQ(4u, order.size());
	EXPECT_EQ(u"", attrtest::wide(order[0]));
	// Index 1 tells three rules apart. "value01" comes first in the element, so reading it as 1
	// would give "no", and letting a later duplicate win would give "later".
	EXPECT_EQ(u"b", attrtest::wide(order[1]));
	EXPECT_EQ(u"", attrtest::wide(order[2]));
	// value3 is the first value in the element and still lands at index 3. value4 is dropped,
	// since a count of 4 ends at index 3.
	EXPECT_EQ(u"d", attrtest::wide(order[3]));
	EXPECT_TRUE(log.warnings().empty());
}

TEST(AttributeXml, StringArrayCountsBeyondTheElementAreCut)
{
	// An element can fill as many strings as it has attributes; beyond that a
	// few empty ones are made and the rest of a stated count is cut, with one
	// warning per element.
	CAttributes list;
	// Catches the one warning expected for each cut element.
	iotest::ScopedLogCapture log;
	ASSERT_TRUE(readList(list, utf16(u"<attributes>"
	                                 u"<stringwarray name=\"huge\" count=\"2000000000\" value1=\"x\"/>"
	                                 u"<stringwarray name=\"wide\" count=\"65536\"/>"
	                                 u"<stringwarray name=\"fits\" count=\"10\" value9=\"last\"/>"
	                                 u"</attributes>")));
	const core::array<core::stringw> huge = list.getAttributeAsArray("huge");
	// The limit is the element's attribute count plus 8. This element has name, count and value1,
	// so 2000000000 is cut to 3 + 8 = 11 strings.
	EXPECT_EQ(3u + 8u, huge.size());
	EXPECT_EQ(u"x", attrtest::wide(huge[1]));
	// Only name and count are present, so 65536 is cut to 2 + 8 = 10.
	EXPECT_EQ(2u + 8u, list.getAttributeAsArray("wide").size());
	const core::array<core::stringw> fits = list.getAttributeAsArray("fits");
	// With three attributes the limit is 11, so a count of 10 is kept whole. value9 then fills the
	// last place, and no warning is due.
	ASSERT_EQ(10u, fits.size());
	EXPECT_EQ(u"last", attrtest::wide(fits[9]));
	// Two warnings for three elements, in document order; the size is asserted because both
	// entries are indexed next.
	ASSERT_EQ(2u, log.warnings().size());
	EXPECT_NE(std::string::npos, log.warnings()[0].find("huge"));
	EXPECT_NE(std::string::npos, log.warnings()[1].find("wide"));
}

TEST(AttributeXml, StringChildIsEightBit)
{
	CAttributes list;
	// U+00E9 keeps its low byte E9, and U+0141 keeps 41, which is 'A'. When the text is widened
	// again, the byte E9 comes back as U+FFE9, its sign bit extended, and not as U+00E9.
	ASSERT_TRUE(readList(list, utf16(u"<attributes><string name=\"s\" value=\"\u00e9\u0141\"/></attributes>")));
	ASSERT_EQ(1, list.getAttributeCount());
	// The 8-bit text keeps the low byte of each character.
	EXPECT_EQ(u"\uFFE9A", attrtest::wide(list.getAttributeAsStringW("s")));
	// The literal is split because a \x escape takes every hex digit that follows it; written in
	// one piece, the 'A' would become part of the escape.
	EXPECT_EQ("\xE9"
	          "A",
	          std::string(list.getAttributeAsString("s").c_str()));
}

TEST(AttributeXml, ElementNameAndCurrentElement)
{
	// Two lists in one document with different attribute names, so the name found shows which list
	// was read.
	const std::string text = utf16(u"<root><props><int name=\"a\" value=\"1\"/></props>"
	                               u"<attributes><int name=\"b\" value=\"2\"/></attributes></root>");
	{
		// Without currentOnly the first element named as asked ends the list.
		CAttributes list;
		// The reader has not moved yet: read() itself goes past <root> to the element asked for,
		// and it stops before the second list, which keeps the count at 1.
		ASSERT_TRUE(readList(list, text, false, u"props"));
		ASSERT_EQ(1, list.getAttributeCount());
		EXPECT_EQ(1, list.getAttributeAsInt("a"));
	}
	{
		// The reader must stand on the element; here it stands before the first node.
		CAttributes list;
		// This entry shows that a read that fails has still cleared the list. A caller cannot
		// count on keeping the old contents.
		list.addInt("gone", 0);
		EXPECT_FALSE(readList(list, text, true));
		EXPECT_EQ(0, list.getAttributeCount());
	}
	{
		IXMLReader* reader = xmltest::makeReader<char16_t>(text);
		CAttributes list;
		// read() runs first in the condition, so the reader moves on before the name is looked at.
		// The loop stops with the reader standing on the element, as currentOnly needs.
		while (reader->read() && std::u16string(reader->getNodeName()) != u"attributes") {
		}
		ASSERT_TRUE(list.read(reader, true));
		EXPECT_EQ(2, list.getAttributeAsInt("b"));
		EXPECT_FALSE(list.existsAttribute("a"));
		// The reader is left after the list's end tag.
		ASSERT_TRUE(reader->read());
		// A single step from where read() stopped reaches </root>, so the list's own end tag has
		// been used up and nothing after it was skipped.
		EXPECT_EQ(XML_NODE_ELEMENT_END, reader->getNodeType());
		EXPECT_EQ(u"root", std::u16string(reader->getNodeName()));
		reader->drop();
	}
	{
		// An empty element ends at its generated end tag.
		IXMLReader* reader = xmltest::makeReader<char16_t>(utf16(u"<attributes/><int name=\"x\" value=\"1\"/>"));
		// One step puts the reader on <attributes/>.
		ASSERT_TRUE(reader->read());
		CAttributes list;
		ASSERT_TRUE(list.read(reader, true));
		// If the empty element were not seen as closed, the int after it would be taken as a child
		// and the count would be 1.
		EXPECT_EQ(0, list.getAttributeCount());
		reader->drop();
	}
	CAttributes list;
	// A null reader or writer is answered with false.
	EXPECT_FALSE(list.read(nullptr));
	EXPECT_FALSE(list.write(nullptr));
}

TEST(AttributeXml, SceneFileFixture)
{
	// Binary mode hands over the bytes as stored. Translating line ends could damage 16-bit text.
	std::ifstream in(std::string(VYRE_TEST_DATA_DIR) + "/xml/scene.xml", std::ios::binary);
	// The extra parentheses round the first argument are needed: without them the line would
	// declare a function named bytes.
	const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	IXMLReader* reader = xmltest::makeReader<char16_t>(bytes);
	while (reader->read() && std::u16string(reader->getNodeName()) != u"attributes") {
	}
	CAttributes list;
	// The loop above has left the reader on the list's start tag, so only this element is read.
	ASSERT_TRUE(list.read(reader, true));
	ASSERT_EQ(5, list.getAttributeCount());
	EXPECT_STREQ("hangar", list.getAttributeAsString("Name").c_str());
	EXPECT_EQ(-1, list.getAttributeAsInt("Id"));
	EXPECT_EQ(core::vector3df(0, 12.5f, -3.25f), list.getAttributeAsVector3d("Position"));
	EXPECT_TRUE(list.getAttributeAsBool("Visible"));
	EXPECT_EQ(video::SColor(0xFF80FF00u), list.getAttributeAsColor("Tint"));

	// The next list is the material's, then the user data's empty one.
	while (reader->read() && std::u16string(reader->getNodeName()) != u"attributes") {
	}
	// The same list object is used for all three reads. Each read clears it first, so a value from
	// the previous list cannot satisfy a check here.
	ASSERT_TRUE(list.read(reader, true));
	EXPECT_STREQ("solid", list.getAttributeAsEnumeration("Type"));
	EXPECT_FLOAT_EQ(20.0f, list.getAttributeAsFloat("Shininess"));
	while (reader->read() && std::u16string(reader->getNodeName()) != u"attributes") {
	}
	ASSERT_TRUE(list.read(reader, true));
	EXPECT_EQ(0, list.getAttributeCount());
	reader->drop();
}

TEST(AttributeXml, WrittenListReadsBackEqual)
{
	CAttributes list;
	// The null entry ends the table; addEnum is given no count.
	const char* const literals[] = {"solid", "transparent", nullptr};
	core::array<core::stringw> strings;
	strings.push_back(core::stringw(u"alpha"));
	strings.push_back(core::stringw(u""));
	// Contains a double quote, an ampersand, a less-than sign and an apostrophe, each of which has
	// to survive escaping and parsing.
	strings.push_back(core::stringw(u"quote\" amp& lt< apos'"));
	core::matrix4 m;
	// Sixteen different values from -7.5 to 7.5, so swapped elements would be noticed. Halves are
	// exact in binary, which lets the matrices be compared without a tolerance.
	for (unsigned i = 0; i < 16; ++i)
		m[i] = float(i) - 7.5f;
	// Holds a zero byte and bytes above 0x7F, so a conversion that stops at zero or mishandles the
	// sign would show.
	const unsigned char bytes[] = {0x00, 0x7F, 0x80, 0xFF};

	list.addInt("int", -123456);
	list.addFloat("float", -0.125f);
	list.addString("string", "plain <text> & \"quotes\"");
	// Plain ASCII is needed here: a string child is read back as 8-bit text, so other characters
	// would not return unchanged.
	list.addString("wide", u"ascii only");
	list.addBool("bool", true);
	list.addEnum("enum", "transparent", literals);
	list.addColor("color", video::SColor(0x80FF4010u));
	list.addColorf("colorf", video::SColorf(0.5f, 0.25f, 1.0f, 0.75f));
	list.addVector3d("vector3d", core::vector3df(1.5f, -2.25f, 1000.0f));
	list.addPosition2d("position", core::position2di(-5, 7));
	list.addRect("rect", core::recti(1, 2, 300, 400));
	list.addMatrix("matrix", m);
	list.addQuaternion("quaternion", core::quaternion(0.5f, -0.5f, 0.25f, 0.75f));
	list.addBox("box3d", core::aabbox3df(core::vector3df(-1, -2, -3), core::vector3df(4, 5, 6)));
	// The plane goes through (0, 0, 3) with normal (0, 0, 1), so D is minus their dot product, -3,
	// as checked below.
	list.addPlane("plane", core::plane3df(core::vector3df(0, 0, 3), core::vector3df(0, 0, 1)));
	list.addTriangle(
	    "triangle", core::triangle3df(core::vector3df(1, 2, 3), core::vector3df(4, 5, 6), core::vector3df(7, 8, 9.5f)));
	list.addLine2d("line2d", core::line2df(0.5f, 1.5f, 2.5f, 3.5f));
	list.addLine3d("line3d", core::line3df(-1, -2, -3, 1, 2, 3));
	list.addArray("stringwarray", strings);
	list.addBinary("binary", const_cast<unsigned char*>(bytes), 4);
	list.addTexture("texture", nullptr);
	// Two entries with one name and different types. They are entries 21 and 22, and the checks at
	// the end fetch them by index because a name cannot tell them apart.
	list.addString("same name", "first");
	list.addInt("same name", 2);

	StringXMLWriter writer;
	ASSERT_TRUE(list.write(&writer, true, u"props"));
	// A position of 0 means that the header is present and is the very start of the text.
	EXPECT_EQ(0u, writer.Out.find(u"<?xml"));

	CAttributes back;
	// The element name must be the one given to write().
	ASSERT_TRUE(readList(back, writer.file(), false, u"props"));
	// The written text is shown on a mismatch, and the test stops, since the loop indexes both
	// lists with the same numbers.
	ASSERT_EQ(list.getAttributeCount(), back.getAttributeCount()) << narrow(core::stringw(writer.Out.c_str()));
	for (int i = 0; i < list.getAttributeCount(); ++i) {
		SCOPED_TRACE(list.getAttributeName(i));
		EXPECT_STREQ(list.getAttributeName(i), back.getAttributeName(i));
		EXPECT_EQ(list.getAttributeType(i), back.getAttributeType(i));
		// Comparing the text form covers each attribute type with one check, whatever its value
		// class.
		EXPECT_EQ(attrtest::wide(list.getAttributeAsStringW(i)), attrtest::wide(back.getAttributeAsStringW(i)));
	}
	// Typed values come back as they were.
	EXPECT_EQ(-123456, back.getAttributeAsInt("int"));
	EXPECT_EQ(-0.125f, back.getAttributeAsFloat("float"));
	EXPECT_STREQ("plain <text> & \"quotes\"", back.getAttributeAsString("string").c_str());
	EXPECT_EQ(-1, back.getAttributeAsInt("enum")); // literals are not written, only the text
	EXPECT_STREQ("transparent", back.getAttributeAsEnumeration("enum"));
	EXPECT_EQ(video::SColor(0x80FF4010u), back.getAttributeAsColor("color"));
	EXPECT_EQ(video::SColorf(0.5f, 0.25f, 1.0f, 0.75f), back.getAttributeAsColorf("colorf"));
	EXPECT_EQ(core::vector3df(1.5f, -2.25f, 1000.0f), back.getAttributeAsVector3d("vector3d"));
	EXPECT_EQ(-5, back.getAttributeAsPosition2d("position").X);
	EXPECT_EQ(400, back.getAttributeAsRect("rect").BottomRight.Y);
	EXPECT_EQ(m, back.getAttributeAsMatrix("matrix"));
	EXPECT_EQ(0.75f, back.getAttributeAsQuaternion("quaternion").W);
	EXPECT_EQ(core::vector3df(4, 5, 6), back.getAttributeAsBox("box3d").MaxCorner);
	EXPECT_EQ(-3.0f, back.getAttributeAsPlane("plane").D);
	EXPECT_EQ(9.5f, back.getAttributeAsTriangle("triangle").CornerC.Z);
	EXPECT_EQ(3.5f, back.getAttributeAsLine2d("line2d").End.Y);
	EXPECT_EQ(core::vector3df(1, 2, 3), back.getAttributeAsLine3d("line3d").End);
	const core::array<core::stringw> arr = back.getAttributeAsArray("stringwarray");
	ASSERT_EQ(3u, arr.size());
	EXPECT_EQ(u"quote\" amp& lt< apos'", attrtest::wide(arr[2]));
	unsigned char out[4];
	back.getAttributeAsBinaryData("binary", out, 4);
	EXPECT_EQ(0, std::memcmp(out, bytes, 4));
	EXPECT_EQ(nullptr, back.getAttributeAsTexture("texture"));
	EXPECT_STREQ("first", back.getAttributeAsString(21).c_str());
	EXPECT_EQ(2, back.getAttributeAsInt(22));
}

TEST(AttributeXml, WriterCallsInOrder)
{
	CAttributes list;
	list.addInt("n", 3);
	core::array<core::stringw> strings;
	strings.push_back(core::stringw(u"v"));
	list.addArray("a", strings);
	// A user pointer is written, here with an empty value for null, but its element is skipped on
	// reading. Adding one to the round-trip list above would make the two counts differ.
	list.addUserPointer("p", nullptr);
	StringXMLWriter writer;
	// With the defaults, the element is named "attributes". Each child and both list tags are
	// followed by one line break, and children keep the order in which they were added.
	ASSERT_TRUE(list.write(&writer));
	EXPECT_EQ(u"<attributes>\n"
	          u"<int name=\"n\" value=\"3\" />\n"
	          u"<stringwarray name=\"a\" count=\"1\" value0=\"v\" />\n"
	          u"<userPointer name=\"p\" value=\"\" />\n"
	          u"</attributes>\n",
	          writer.Out);
}
