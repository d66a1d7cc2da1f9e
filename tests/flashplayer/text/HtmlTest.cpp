// The HTML subset's pieces that need no field: tag bodies, colours, sizes and the
// reduction of initial texts.
#include "text/html_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using flash::fl_string;
using flash::html_reader;

TEST(HtmlTag, AttributesNeedSpacesAndQuotes)
{
	struct
	{
		const char* body;
		bool complete;
		const char* name;
		std::vector<std::pair<const char*, const char*>> attributes;
	} cases[] = {
	    {"font face=\"Arial\" SIZE='12'", true, "font", {{"face", "Arial"}, {"size", "12"}}},
	    {"img src=\"pic\"/", true, "img", {{"src", "pic"}}},
	    {"br/", true, "br", {}},
	    // Unquoted, unclosed, or without a space before the name: the parse stops.
	    {"font size=2", false, "font", {}},
	    {"font color=\"#fff size=\"3\"", true, "font", {{"color", "#fff size="}}},
	    {"font face='x' size=\"1", false, "font", {{"face", "x"}}},
	    {"font=\"x\"", false, "font=\"x\"", {}},
	};
	for (const auto& c : cases) {
		flash::stringi_hash<fl_string> table;
		EXPECT_EQ(html_reader::parse_tag(table, c.body), c.complete) << c.body;
		fl_string name;
		ASSERT_TRUE(table.get("name", &name)) << c.body;
		EXPECT_STREQ(name.c_str(), c.name);
		EXPECT_EQ(table.size(), int(c.attributes.size()) + 1) << c.body;
		for (const auto& a : c.attributes) {
			fl_string v;
			EXPECT_TRUE(table.get(a.first, &v)) << c.body << " " << a.first;
			EXPECT_STREQ(v.c_str(), a.second) << c.body;
		}
	}
}

TEST(HtmlTag, ColoursAreOpaqueAndKeepTheirLastEightDigits)
{
	struct
	{
		const char* text;
		uint8_t r, g, b;
	} cases[] = {
	    {"#FF0000", 255, 0, 0},
	    {"255", 0, 0, 255},
	    {"#0x12z4", 0, 0x12, 0x04}, // other characters count as places
	    {"#12345678", 0x34, 0x56, 0x78},
	    // More than 8 digits: the earlier ones no longer shift past 32 bits.
	    {"#FFFFFFFFFF123456", 0x12, 0x34, 0x56},
	    {"4294967295", 255, 255, 255},
	};
	for (const auto& c : cases) {
		const flash::rgba got = html_reader::parse_color(c.text);
		EXPECT_EQ(int(got.m_r), c.r) << c.text;
		EXPECT_EQ(int(got.m_g), c.g) << c.text;
		EXPECT_EQ(int(got.m_b), c.b) << c.text;
		EXPECT_EQ(int(got.m_a), 255) << c.text;
	}
}

TEST(HtmlTag, SizesAreRelativeOrAbsolute)
{
	struct
	{
		const char* text;
		int expect;
	} cases[] = {{"+2", 280},
	             {"150%", 360},
	             {"-2", 200},
	             {"0", 240},
	             {"12", 240},
	             {"30", 600},
	             // Sizes are held to 2^24 twips: nested relative sizes cannot overflow.
	             {"99999999999", 16777216},
	             {"-99999999999", -16777216}};
	for (const auto& c : cases)
		EXPECT_EQ(html_reader::parse_size(c.text, 240), c.expect) << c.text;
}

TEST(RemoveHtml, KeepsTheInnermostElementsText)
{
	struct
	{
		const char* in;
		const char* out;
	} cases[] = {
	    {"<p><font face=\"Arial\">word</font></p>", "word"}, {"word", "word"}, {"<p></p>", ""},
	    {"no closing <b>tag", "no closing <b>tag"},          {"</p>", "</p>"},
	};
	for (const auto& c : cases) {
		fl_string s(c.in);
		flash::removeHTML(s);
		EXPECT_STREQ(s.c_str(), c.out) << c.in;
	}
	// A long text is cut to 511 bytes without splitting a character.
	std::string inner;
	for (int i = 0; i < 300; ++i)
		inner += "\xc3\xa9";
	fl_string s(("<p>" + inner + "</p>").c_str());
	flash::removeHTML(s);
	EXPECT_EQ(s.length(), 510);
}

} // namespace
