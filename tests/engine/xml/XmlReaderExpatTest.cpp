// The reader's node stream over real documents, checked against Python's
// expat on the same text (tests/engine/xml/expat_events.py), for the 8- and
// 16-bit readers and for UTF-16 copies with byte-order marks made by iconv.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "XmlTestUtil.h"

using namespace engine;

namespace
{

const char* const kFixtures[] = {"basic.xml", "entities.xml", "whitespace.xml", "unicode.xml", "scene.xml"};

std::string fixturePath(const std::string& name) { return std::string(VYRE_TEST_DATA_DIR) + "/xml/" + name; }

std::string slurp(const std::string& path)
{
	// A file that cannot be opened gives an empty string, which the tests assert against.
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The status is pclose's, so 0 means that the command ran and exited with 0; -1 is stored when the
// pipe cannot be opened.
std::string runCommand(const std::string& cmd, int* status)
{
	std::string out;
	FILE* pipe = popen(cmd.c_str(), "r");
	if (!pipe) {
		*status = -1;
		return out;
	}
	char buf[4096];
	size_t n;
	while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
		out.append(buf, n);
	*status = pclose(pipe);
	return out;
}

// expat's streams for every unit mode of a fixture, from one run of the script.
std::string expat(const std::string& fixture, const char* units)
{
	// The first request for a fixture runs the script once for the four modes and stores each
	// under a key such as "basic.xml|u16"; later requests read the map.
	static std::map<std::string, std::string> cache;
	const std::string key = fixture + "|" + units;
	if (cache.find(key) == cache.end()) {
		int status = 0;
		const std::string out =
		    runCommand("/usr/bin/python3 \"" + std::string(VYRE_SOURCE_DIR) + "/tests/engine/xml/expat_events.py\" \"" +
		                   fixturePath(fixture) + "\" u8 u8w u16 u16n",
		               &status);
		EXPECT_EQ(0, status) << "expat_events.py failed on " << fixture;
		size_t pos = 0;
		// A section is a "== mode" line followed by its events. For "== u8\nAB\n== u16\n", eol is
		// 5 and next is 8, so mode is "u8", end is 9 and the stored body is "AB\n". The search for
		// next starts at eol itself, so an empty section is split off too. No event line may begin
		// with "== ".
		while ((pos = out.find("== ", pos)) != std::string::npos) {
			const size_t eol = out.find('\n', pos);
			const size_t next = out.find("\n== ", eol);
			const std::string mode = out.substr(pos + 3, eol - pos - 3);
			const size_t end = next == std::string::npos ? out.size() : next + 1;
			cache[fixture + "|" + mode] = out.substr(eol + 1, end - eol - 1);
			pos = end;
		}
	}
	return cache[key];
}

// A UTF-16 copy with a byte-order mark, converted by iconv.
std::string utf16Copy(const std::string& fixture, bool bigEndian)
{
	const std::string dir = std::string(VYRE_TEST_BUILD_DIR) + "/xml-utf16";
	std::system(("mkdir -p \"" + dir + "\"").c_str());

	// iconv would turn a UTF-8 mark into a character after the new mark.
	std::string text = slurp(fixturePath(fixture));
	if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
		text.erase(0, 3);
	const std::string plain = dir + "/" + fixture + ".plain";
	// The temporary stream closes the file at the end of this statement, before iconv reads it.
	std::ofstream(plain, std::ios::binary) << text;

	const std::string out = dir + "/" + fixture + (bigEndian ? ".utf16be" : ".utf16le");
	// iconv adds no mark when the byte order is named, so printf writes it: octal 376 377 is FE
	// FF, big-endian. The group's exit status is that of iconv, its last command.
	const std::string cmd = std::string("{ printf '") + (bigEndian ? "\\376\\377" : "\\377\\376") +
	                        "'; iconv -f UTF-8 -t " + (bigEndian ? "UTF-16BE" : "UTF-16LE") + " \"" + plain +
	                        "\"; } > \"" + out + "\"";
	EXPECT_EQ(0, std::system(cmd.c_str())) << cmd;
	return slurp(out);
}

template <class CharT>
void expectMatchesExpat(const std::string& bytes, const std::string& fixture, const char* units,
                        io::ETEXT_FORMAT sourceFormat)
{
	SCOPED_TRACE(fixture + " as " + units);
	auto* reader = xmltest::makeReader<CharT>(bytes);
	ASSERT_NE(nullptr, reader);
	EXPECT_EQ(sourceFormat, reader->getSourceFormat());
	EXPECT_EQ(sizeof(CharT) == 1 ? io::TEXT_FORMAT_UTF8 : io::TEXT_FORMAT_UTF16_LE, reader->getParserFormat());
	const std::string reference = expat(fixture, units);
	// Without this, a failed script and a reader that yields nothing could compare equal.
	ASSERT_FALSE(reference.empty());
	EXPECT_EQ(reference, xmltest::events(reader));
	reader->drop();
}

} // namespace

TEST(XmlReaderExpat, Utf8FilesMatchExpat)
{
	for (const char* fixture : kFixtures) {
		const std::string bytes = slurp(fixturePath(fixture));
		ASSERT_FALSE(bytes.empty()) << fixture;
		// The format follows the mark alone: a file with no mark counts as ASCII even if it holds
		// multi-byte characters.
		const io::ETEXT_FORMAT format =
		    bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? io::TEXT_FORMAT_UTF8 : io::TEXT_FORMAT_ASCII;
		expectMatchesExpat<char>(bytes, fixture, "u8", format);
		expectMatchesExpat<char16_t>(bytes, fixture, "u8w", format);
	}
}

TEST(XmlReaderExpat, Utf16CopiesMatchExpat)
{
	for (const char* fixture : kFixtures) {
		for (bool bigEndian : {false, true}) {
			const std::string bytes = utf16Copy(fixture, bigEndian);
			// Two bytes would be the mark alone, left when iconv wrote nothing.
			ASSERT_GT(bytes.size(), 2u) << fixture;
			const io::ETEXT_FORMAT format = bigEndian ? io::TEXT_FORMAT_UTF16_BE : io::TEXT_FORMAT_UTF16_LE;
			expectMatchesExpat<char16_t>(bytes, fixture, "u16", format);
			// The 8-bit reader keeps the low byte of each 16-bit unit, so U+0141 arrives as 'A'
			// (0x41), which is why it needs its own reference.
			expectMatchesExpat<char>(bytes, fixture, "u16n", format);
		}
	}
}
