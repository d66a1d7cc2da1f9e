// The conformance runner on movies written here: input events read as JSON
// (keys by name or character, typed characters, presses at their position), a
// movie's own folder taken as a corpus of one and named as the list names it,
// --why, and an unreadable input.json as an unexpected result.
#include "../flashplayer/support/MovieFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace flashtest;

namespace
{

// DefineButton2 over shape 1 with (condition, actions) pairs.
Bytes button(const std::vector<std::pair<uint16_t, Asm>>& actions)
{
	Bytes b;
	putU16(b, 2);
	b.push_back(0);
	const size_t offset_at = b.size();
	putU16(b, 0);
	b.push_back(0x0F); // hit, down, over, up
	putU16(b, 1);
	putU16(b, 1);
	const Bytes m = matrixRecord(0, 0);
	b.insert(b.end(), m.begin(), m.end());
	b.push_back(0); // colour transform without fields
	b.push_back(0); // end of records
	const uint32_t offset = uint32_t(b.size() - offset_at);
	b[offset_at] = uint8_t(offset & 0xFF);
	b[offset_at + 1] = uint8_t(offset >> 8);
	for (size_t i = 0; i < actions.size(); ++i) {
		const Bytes code = actions[i].second.program();
		putU16(b, i + 1 == actions.size() ? 0 : uint32_t(code.size() + 4));
		putU16(b, actions[i].first);
		b.insert(b.end(), code.begin(), code.end());
	}
	return b;
}

// Traces each key code the Key object's listeners hear, "char a" when a button
// hears the typed character "a", and "press" when it is pressed.
Bytes keysMovie()
{
	const Asm on_key = Asm().push({I(0), S("Key")}).a(GetVariable).push({S("getCode")}).a(CallMethod).a(Trace);
	const Asm script = Asm()
	                       .push({S("listener"), I(0)})
	                       .a(InitObject)
	                       .a(SetVariable)
	                       .function("onKey", {}, on_key)
	                       .push({S("listener")})
	                       .a(GetVariable)
	                       .push({S("onKeyDown"), S("onKey")})
	                       .a(GetVariable)
	                       .a(SetMember)
	                       .push({S("listener")})
	                       .a(GetVariable)
	                       .push({I(1), S("Key")})
	                       .a(GetVariable)
	                       .push({S("addListener")})
	                       .a(CallMethod)
	                       .a(Pop);
	Timeline t;
	t.shape(1, 10, 10)
	    .tag(34, button({{uint16_t('a' << 9), Asm().push({S("char a")}).a(Trace)},
	                     {uint16_t(0x0004), Asm().push({S("press")}).a(Trace)}}))
	    .place(1, 2, "b")
	    .action(script)
	    .showFrame();
	Movie movie(t);
	movie.frames = 1;
	return movie.bytes();
}

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class SwfConformance : public ::testing::Test
{
protected:
	void SetUp() override
	{
		std::string templ = std::string(VYRE_TEST_BUILD_DIR) + "/swf_conformance_XXXXXX";
		ASSERT_NE(mkdtemp(&templ[0]), nullptr);
		m_root = templ;
	}

	void TearDown() override { std::system(("rm -rf '" + m_root + "'").c_str()); }

	// A movie folder below the root, with the keys movie, a reference output and
	// an input.json.
	std::string movie(const std::string& name, const std::string& output, const std::string& input)
	{
		std::string path = m_root;
		size_t at = 0;
		while (at != std::string::npos) {
			at = name.find('/', at + 1);
			path = m_root + "/" + name.substr(0, at);
			mkdir(path.c_str(), 0755);
		}
		const Bytes swf = keysMovie();
		write(path + "/test.swf", std::string(swf.begin(), swf.end()));
		write(path + "/test.toml", "num_frames = 1\n");
		write(path + "/output.txt", output);
		write(path + "/input.json", input);
		return path;
	}

	// Runs the runner; answers its output and sets its exit status.
	std::string run(const std::string& arguments, int* status)
	{
		const char* tools = std::getenv("VYRE_TOOLS_DIR");
		const std::string command = std::string(tools ? tools : ".") + "/swf_conformance " + arguments + " 2>&1";
		FILE* out = popen(command.c_str(), "r");
		std::string text;
		char buffer[4096];
		size_t n;
		while (out && (n = std::fread(buffer, 1, sizeof(buffer), out)) > 0)
			text.append(buffer, n);
		const int raw = out ? pclose(out) : -1;
		*status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
		return text;
	}

	std::string m_root;
};

const char* const INPUT = R"([
  { "type": "KeyDown", "key": { "Char": "a" } },
  { "type": "TextInput", "codepoint": "a" },
  { "type": "KeyUp", "key": { "Char": "a" } },
  { "type": "KeyDown", "key": "LeftShift" },
  { "type": "MouseDown", "pos": [5, 5], "btn": "Left" },
  { "type": "MouseUp", "pos": [5, 5], "btn": "Left" },
  { "type": "SetClipboardText", "text": "x" }
])";

} // namespace

TEST_F(SwfConformance, InputEventsAreReadAsJsonAndAMovieFolderIsACorpusOfOne)
{
	const std::string dir = movie("keys", "65\nchar a\n16\npress\n", INPUT);
	int status = -1;
	const std::string out = run("'" + dir + "' --report", &status);
	EXPECT_EQ(status, 0) << out;
	EXPECT_NE(out.find("pass keys\n"), std::string::npos) << out;
	EXPECT_NE(out.find("1 movies, 1 passed"), std::string::npos) << out;
}

TEST_F(SwfConformance, AFolderIsNamedAsTheListNamesItAndWhyShowsTheFirstDifference)
{
	// A listed name: the list applies, so a failure is expected and --why shows it.
	const std::string dir = movie("avm1/add2", "65\nchar b\n", INPUT);
	int status = -1;
	const std::string out = run("'" + dir + "' --why", &status);
	EXPECT_EQ(status, 0) << out;
	EXPECT_NE(out.find("avm1/add2: line 2\n  expected: char b\n  got:      char a\n  listed:   "), std::string::npos)
	    << out;
	EXPECT_NE(out.find("0 passed, 1 failed as expected, 0 unexpected"), std::string::npos) << out;
}

TEST_F(SwfConformance, AnUnreadableInputIsUnexpectedEvenForAListedMovie)
{
	const std::string dir = movie("avm1/add2", "anything\n", R"([{ "type": "KeyDown", )");
	int status = -1;
	const std::string out = run("'" + dir + "'", &status);
	EXPECT_EQ(status, 1) << out;
	EXPECT_NE(out.find("unexpected fail avm1/add2: input.json is not a JSON array"), std::string::npos) << out;
}
