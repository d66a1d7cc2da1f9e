// Rules of the XML reader that no reference parser shares: its blank-text,
// comment and entity rules, text conversion between widths, number access to
// attributes, and malformed or cut-off input.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "XmlTestUtil.h"

using namespace engine;
using xmltest::events;
using xmltest::makeReader;

namespace
{

template <class CharT>
std::string stream(const std::string& bytes)
{
	auto* reader = makeReader<CharT>(bytes);
	if (!reader)
		return "(no reader)";
	const std::string out = events(reader);
	reader->drop();
	return out;
}

std::string utf16le(const std::u16string& text)
{
	std::string out("\xFF\xFE", 2);
	for (char16_t c : text) {
		out += char(c & 0xFF);
		out += char(c >> 8);
	}
	return out;
}

} // namespace

TEST(XmlReader, NodeRulesOfTheReader)
{
	struct Case
	{
		const char* input;
		const char* nodes;
	};
	const Case cases[] = {
	    // Empty elements with and without a blank before the slash.
	    {"<a/>", "ELEMENT a EMPTY\nEND a\n"},
	    {"<a />", "ELEMENT a EMPTY\nEND a\n"},
	    {"<a x='1'/>", "ELEMENT a EMPTY\nATTR x = 1\nEND a\n"},
	    // Up to two blanks between tags are dropped, three make a text node.
	    {"<a>  </a>", "ELEMENT a\nEND a\n"},
	    {"<a>   </a>", "ELEMENT a\nTEXT    \nEND a\n"},
	    {"<a> x</a>", "ELEMENT a\nTEXT  x\nEND a\n"},
	    // Entities: the five predefined ones only; numeric references stay.
	    {"<a v=\"&lt;&amp;&gt;\"/>", "ELEMENT a EMPTY\nATTR v = <&>\nEND a\n"},
	    {"<a v=\"a&amp;b\"/>", "ELEMENT a EMPTY\nATTR v = a&b\nEND a\n"},
	    {"<a v=\"&foo; &#65;\"/>", "ELEMENT a EMPTY\nATTR v = &foo; &#65;\nEND a\n"},
	    {"<a v=\"x&lt\"/>", "ELEMENT a EMPTY\nATTR v = x&lt\nEND a\n"},
	    {"<a>&lt;b&gt; &amp;amp;</a>", "ELEMENT a\nTEXT <b> &amp;\nEND a\n"},
	    // An '&' among the last two characters is not looked at.
	    {"<a v=\"ab&\"/>", "ELEMENT a EMPTY\nATTR v = ab&\nEND a\n"},
	    // Comments count brackets; a lone '>' ends them early.
	    {"<!-- <b> -->", "COMMENT  <b> \n"},
	    {"<!-- a > b --><x/>", "COMMENT  \nTEXT  b -->\nELEMENT x EMPTY\nEND x\n"},
	    {"<!>", "COMMENT \n"},
	    // CDATA keeps its text as it is.
	    {"<![CDATA[&lt;<x>]]>", "CDATA &lt;<x>\n"},
	    // End tags keep what stands between '/' and '>'.
	    {"<a></a >", "ELEMENT a\nEND a \n"},
	    // Blanks around '=' and either quote.
	    {"<a x = \"1\" y='2\"'/>", "ELEMENT a EMPTY\nATTR x = 1\nATTR y = 2\"\nEND a\n"},
	    // Declarations and instructions carry no data.
	    {"<?xml version=\"1.0\"?><a/>", "UNKNOWN\nELEMENT a EMPTY\nEND a\n"},
	    // Text after the last tag is never reported.
	    {"<a/>trailing", "ELEMENT a EMPTY\nEND a\n"},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(c.nodes, stream<char>(c.input)) << c.input;
		EXPECT_EQ(c.nodes, stream<char16_t>(c.input)) << c.input;
	}
}

TEST(XmlReader, MalformedInputEndsCleanly)
{
	struct Case
	{
		std::string input;
		const char* nodes;
	};
	const Case cases[] = {
	    {"<a><b>text", "ELEMENT a\nELEMENT b\n"}, // unclosed, text lost at the end
	    {"<a", "ELEMENT a\n"},                    // tag cut before '>'
	    {"<", "ELEMENT \n"},
	    {"<a x=\"1\" y=\"unterminated", "ELEMENT \nATTR x = 1\n"}, // cut in a value: name not updated
	    {"<a x", "ELEMENT \n"},                                    // cut before the quote
	    {"<a x=", "ELEMENT \n"},
	    {"<a /", "ELEMENT a EMPTY\nEND a\n"},
	    {"</", "END \n"},
	    {"</a", "END a\n"},
	    {"<?xml", "UNKNOWN\n"},
	    {"<!-- never closed", "COMMENT \n"},
	    {"<!", "COMMENT \n"},
	    {"<![CDATA[never closed]>", "CDATA \n"},
	    {"<![", "CDATA \n"},
	    {"<a>&amp</a>", "ELEMENT a\nTEXT &amp\nEND a\n"},
	    {"<a>&;&&lt</a>", "ELEMENT a\nTEXT &;&&lt\nEND a\n"},
	    {std::string("<a>x\0<b/></a>", 13), "ELEMENT a\n"}, // a zero unit ends the text
	    {"<>", "ELEMENT \n"},
	    {"<x a>", "ELEMENT \n"}, // attribute name runs to the end
	    {"\xFF\xFE", ""},
	    {"\xFE\xFF<", ""},
	    {"\xEF\xBB\xBF", ""},
	    {"\xEF\xBB", ""},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(c.nodes, stream<char>(c.input)) << c.input;
		EXPECT_EQ(c.nodes, stream<char16_t>(c.input)) << c.input;
	}
}

TEST(XmlReader, CutOffAttributeKeepsPreviousName)
{
	auto* reader = makeReader<char>("<first/><second a='1' b='2");
	ASSERT_TRUE(reader->read());
	ASSERT_TRUE(reader->read());
	EXPECT_STREQ("first", reader->getNodeName());
	ASSERT_TRUE(reader->read());
	EXPECT_EQ(io::XML_NODE_ELEMENT, reader->getNodeType());
	EXPECT_STREQ("first", reader->getNodeName());
	EXPECT_EQ(1, reader->getAttributeCount());
	EXPECT_STREQ("1", reader->getAttributeValue("a"));
	EXPECT_FALSE(reader->read());
	EXPECT_FALSE(reader->read());
	reader->drop();
}

TEST(XmlReader, TruncatedMultiByteText)
{
	// UTF-16 with an odd byte count: the half unit at the end is dropped.
	const std::string full = utf16le(u"<a>\u00e9</a>");
	EXPECT_EQ("ELEMENT a\nTEXT \\x{e9}\nEND a\n", stream<char16_t>(full.substr(0, full.size() - 1)));
	EXPECT_EQ("ELEMENT a\nTEXT \\x{e9}\nELEMENT \n", stream<char16_t>(full.substr(0, full.size() - 5)));

	// UTF-16 BE cut in the middle of a surrogate pair.
	const std::string be("\xFE\xFF\x00<\x00"
	                     "a\x00>\xD8\x34",
	                     10);
	EXPECT_EQ("ELEMENT a\n", stream<char16_t>(be));

	// UTF-8 cut inside a multi-byte sequence: the bytes are kept unit by unit.
	EXPECT_EQ("ELEMENT a EMPTY\nATTR v = \\x{ffc3}\nEND a\n", stream<char16_t>("<a v='\xC3'/>"));
	EXPECT_EQ("ELEMENT a\nTEXT x\\x{e2}\\x{82}\nELEMENT \n", stream<char>("<a>x\xE2\x82<"));
}

TEST(XmlReader, SourceFormatsAndConversion)
{
	{
		auto* r = makeReader<char16_t>(utf16le(u"<a v='\u0141'/>"));
		EXPECT_EQ(io::TEXT_FORMAT_UTF16_LE, r->getSourceFormat());
		EXPECT_EQ(io::TEXT_FORMAT_UTF16_LE, r->getParserFormat());
		ASSERT_TRUE(r->read());
		EXPECT_EQ(u"\u0141", std::u16string(r->getAttributeValue(u"v")));
		r->drop();
	}
	{
		auto* r = makeReader<char>(utf16le(u"<a v='\u0141'/>"));
		EXPECT_EQ(io::TEXT_FORMAT_UTF8, r->getParserFormat());
		ASSERT_TRUE(r->read());
		EXPECT_STREQ("A", r->getAttributeValue("v")); // low byte of U+0141
		r->drop();
	}
	{
		auto* r = makeReader<char16_t>("<a v='\xE9'/>");
		EXPECT_EQ(io::TEXT_FORMAT_ASCII, r->getSourceFormat());
		ASSERT_TRUE(r->read());
		EXPECT_EQ(0xFFE9, r->getAttributeValue(0)[0]);
		r->drop();
	}
	{
		auto* r = makeReader<char>("\xEF\xBB\xBF<a/>");
		EXPECT_EQ(io::TEXT_FORMAT_UTF8, r->getSourceFormat());
		ASSERT_TRUE(r->read());
		EXPECT_STREQ("a", r->getNodeName());
		r->drop();
	}
	// UTF-32 in both byte orders; the 16-bit reader keeps the low 16 bits.
	{
		const std::string be("\x00\x00\xFE\xFF\x00\x00\x00<\x00\x00\x00"
		                     "b\x00\x01\x00"
		                     "c\x00\x00\x00>",
		                     20);
		auto* r = makeReader<char16_t>(be);
		EXPECT_EQ(io::TEXT_FORMAT_UTF32_BE, r->getSourceFormat());
		ASSERT_TRUE(r->read());
		EXPECT_EQ(u"bc", std::u16string(r->getNodeName()));
		r->drop();
		const std::string le("\xFF\xFE\x00\x00<\x00\x00\x00z\x00\x00\x00/\x00\x00\x00>\x00\x00\x00", 20);
		r = makeReader<char16_t>(le);
		EXPECT_EQ(io::TEXT_FORMAT_UTF32_LE, r->getSourceFormat());
		EXPECT_EQ("ELEMENT z EMPTY\nEND z\n", events(r));
		r->drop();
	}
}

TEST(XmlReader, AttributeAccess)
{
	auto* r =
	    makeReader<char>("<a f='2.9' n='-2.9' big='99999999999' e='1.5e2' Name='x' name='y' nbig='-99999999999'/>");
	ASSERT_TRUE(r->read());
	EXPECT_EQ(2, r->getAttributeValueAsInt("f"));
	EXPECT_EQ(-2, r->getAttributeValueAsInt("n"));
	EXPECT_EQ(0, r->getAttributeValueAsInt("missing"));
	EXPECT_EQ(0.0f, r->getAttributeValueAsFloat("missing"));
	EXPECT_FLOAT_EQ(150.0f, r->getAttributeValueAsFloat("e"));
	EXPECT_EQ(-2, r->getAttributeValueAsInt(1));
	EXPECT_FLOAT_EQ(2.9f, r->getAttributeValueAsFloat(0));
	// A value out of int range saturates instead of overflowing.
	EXPECT_EQ(INT_MAX, r->getAttributeValueAsInt("big"));
	EXPECT_EQ(INT_MIN, r->getAttributeValueAsInt("nbig"));
	EXPECT_EQ(99999999999.0f, r->getAttributeValueAsFloat("big"));
	// Names match exactly, case included.
	EXPECT_STREQ("x", r->getAttributeValue("Name"));
	EXPECT_STREQ("y", r->getAttributeValue("name"));
	EXPECT_EQ(nullptr, r->getAttributeValue("NAME"));
	EXPECT_EQ(nullptr, r->getAttributeValue("nam"));
	EXPECT_EQ(nullptr, r->getAttributeValue(static_cast<const char*>(nullptr)));
	EXPECT_STREQ("", r->getAttributeValueSafe("absent"));
	// Indices are unsigned: negative ones are absent.
	EXPECT_EQ(nullptr, r->getAttributeName(-1));
	EXPECT_EQ(nullptr, r->getAttributeValue(-1));
	EXPECT_EQ(nullptr, r->getAttributeName(7));
	EXPECT_EQ(0, r->getAttributeValueAsInt(-1));
	EXPECT_EQ(0.0f, r->getAttributeValueAsFloat(99));
	ASSERT_TRUE(r->read());
	EXPECT_EQ(io::XML_NODE_ELEMENT_END, r->getNodeType());
	EXPECT_EQ(0, r->getAttributeCount());
	EXPECT_STREQ("a", r->getNodeName());
	r->drop();
}

TEST(XmlReader, EmptyOrMissingSource)
{
	auto* r = makeReader<char>("");
	ASSERT_NE(nullptr, r);
	EXPECT_EQ(io::XML_NODE_NONE, r->getNodeType());
	EXPECT_FALSE(r->read());
	EXPECT_STREQ("", r->getNodeName());
	r->drop();
	auto* w = makeReader<char16_t>("");
	EXPECT_FALSE(w->read());
	w->drop();
	EXPECT_EQ(nullptr, io::createIXMLReader(nullptr));
	EXPECT_EQ(nullptr, io::createIXMLReaderUTF8(nullptr));
}

TEST(XmlReader, ReaderReleasesTheFileAfterConstruction)
{
	std::string text = "<a/>";
	io::IReadFile* file = io::createMemoryReadFile(&text[0], long(text.size()), "a.xml", false);
	io::IXMLReader* r = io::createIXMLReader(file);
	EXPECT_EQ(1, file->getReferenceCount());
	text = "<zzzz/>"; // the reader holds its own copy
	ASSERT_TRUE(r->read());
	EXPECT_EQ(u"a", std::u16string(r->getNodeName()));
	r->drop();
	file->drop();
}
