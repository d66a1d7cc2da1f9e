// URL coding against Python's urllib.parse on random strings, and the edges.
#include "net/url_coding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// url_encode works in place, so the text goes into an fl_string by pointer and length, and the
// result is copied out by its length().
std::string Encoded(const std::string& text)
{
	flash::fl_string s(text.data(), int(text.size()));
	flash::url_encode(&s);
	return std::string(s.c_str(), size_t(s.length()));
}

std::string Decoded(const std::string& text)
{
	flash::fl_string s(text.data(), int(text.size()));
	flash::url_decode(&s);
	return std::string(s.c_str(), size_t(s.length()));
}

std::string Hex(const std::string& bytes)
{
	static const char digits[] = "0123456789abcdef";
	std::string out;
	// The unsigned loop variable keeps both indices within 0 to 15; a negative char would shift to
	// a negative index. 0xE9 gives "e9", high half first.
	for (unsigned char c : bytes) {
		out += digits[c >> 4];
		out += digits[c & 15];
	}
	return out;
}

TEST(UrlCodingTest, Edges)
{
	EXPECT_EQ(Encoded(" "), "%20");
	EXPECT_EQ(Encoded("\xE9"), "%e9");
	EXPECT_EQ(Encoded("a-b_c.d"), "a-b_c.d");
	// A percent sign without two digits after it stays as text.
	EXPECT_EQ(Decoded("100%"), "100%");
	EXPECT_EQ(Decoded("%4"), "%4");
	EXPECT_EQ(Decoded("%41"), "A");
	// The escapes for 0xE9 and for zero leave nothing behind, while the text after an escape
	// stays.
	EXPECT_EQ(Decoded("%e9"), "");
	EXPECT_EQ(Decoded("%00x"), "x");
	EXPECT_EQ(Decoded("a+b%2B"), "a b+");
	EXPECT_EQ(flash::hex_to_int('F'), 15);
	EXPECT_EQ(flash::hex_to_int('g'), -1);
}

TEST(UrlCodingTest, AgreesWithPythonOnRandomStrings)
{
	// The fixed seed, and % in place of a library distribution, give the same strings on each run.
	std::mt19937 random(31);
	// Encoding: printable ASCII and bytes from 0x80. Decoding: ASCII with many
	// escapes, some broken.
	const std::string printable = [] {
		std::string s;
		for (int c = 0x20; c < 0x7F; ++c)
			s += char(c);
		return s;
	}();
	std::vector<std::string> inputs;
	std::ostringstream request;
	for (int i = 0; i < 300; ++i) {
		std::string text;
		const int length = int(random() % 24);
		// Odd cases decode and even ones encode. The checking loop works this out again from the
		// index, so both places must agree.
		const bool decode = i % 2 == 1;
		for (int k = 0; k < length; ++k) {
			const unsigned pick = random() % 10;
			if (!decode && pick == 0)
				text += char(0x80 + random() % 0x80);
			else if (decode && pick < 3) {
				static const char hex[] = "0123456789abcdefABCDEFxz%";
				text += '%';
				// The table holds 22 hex digits and then x, z and %, so 25 leaves out only the
				// terminating zero.
				text += hex[random() % 25];
				text += hex[random() % 25];
			} else
				text += printable[random() % printable.size()];
		}
		inputs.push_back(text);
		request << (decode ? "d " : "e ") << Hex(text) << "\n";
	}
	const std::string dir = VYRE_TEST_BUILD_DIR;
	const std::string in = dir + "/url_coding_in.txt";
	const std::string out = dir + "/url_coding_out.txt";
	// The temporary stream is closed at the end of this statement, so the whole request is on disk
	// before Python reads it.
	std::ofstream(in) << request.str();
	const std::string command = std::string("/usr/bin/python3 ") + VYRE_SOURCE_DIR +
	                            "/tests/flashplayer/net/url_reference.py < " + in + " > " + out;
	ASSERT_EQ(std::system(command.c_str()), 0);
	std::ifstream answers(out);
	for (size_t i = 0; i < inputs.size(); ++i) {
		std::string expected;
		// Answers are matched to inputs by line order; an empty string still takes up a line.
		ASSERT_TRUE(std::getline(answers, expected)) << i;
		const std::string ours = i % 2 == 1 ? Decoded(inputs[i]) : Encoded(inputs[i]);
		EXPECT_EQ(Hex(ours), expected) << (i % 2 == 1 ? "decoding " : "encoding ") << inputs[i];
	}
}

} // namespace
