// The conformance runner's children: only an answer followed by a clean exit is
// a verdict; a leak, a crash, another exit status or no answer never is.
#include "../../tools/child_verdicts.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#ifndef __has_feature
#define __has_feature(x) 0
#endif
#if __has_feature(address_sanitizer) || defined(__SANITIZE_ADDRESS__)
#define VYRE_LEAK_CHECKED 1
#else
#define VYRE_LEAK_CHECKED 0
#endif

namespace
{

char* volatile s_lost = nullptr;

void exit_with_one() { _exit(1); }

using child_verdicts::answer;

struct child_case
{
	const char* what;
	answer (*work)();
	bool verdict;       // a verdict is expected
	bool pass;          // and its value
	const char* reason; // otherwise, a part of the reason
};

const child_case s_cases[] = {
    {"passes",
     [] {
	     return answer{true, "", false};
     },
     true, true, ""},
    {"fails with a text",
     [] {
	     return answer{false, "line 3", false};
     },
     true, false, ""},
    {"cannot judge",
     [] {
	     return answer{false, "input.json is not a JSON array", true};
     },
     false, false, "input.json is not a JSON array"},
    {"leaks after passing",
     [] {
	     s_lost = new char[64];
	     s_lost = nullptr;
	     return answer{true, "", false};
     },
     false, false, "sanitizer report"},
    {"exits with 1 before answering", []() -> answer { std::exit(1); }, false, false, "exit status 1"},
    {"exits with 0 before answering", []() -> answer { std::exit(0); }, false, false, "without a verdict"},
    {"exits with 1 after answering",
     [] {
	     std::atexit(exit_with_one);
	     return answer{false, "", false};
     },
     false, false, "exit status 1 after its verdict"},
    {"answers at length",
     [] {
	     return answer{false, std::string(200000, 'x'), false};
     },
     true, false, ""},
    {"is killed",
     []() -> answer {
	     std::raise(SIGTERM);
	     return answer{true, "", false};
     },
     false, false, "signal"},
};

} // namespace

TEST(ChildVerdicts, OnlyAnAnswerFollowedByACleanExitIsAVerdict)
{
	const int count = int(sizeof(s_cases) / sizeof(s_cases[0]));
	const std::vector<child_verdicts::ending> endings =
	    child_verdicts::run(count, count, 60, [](int i) { return s_cases[i].work(); });
	ASSERT_EQ(endings.size(), size_t(count));
	for (int i = 0; i < count; ++i) {
		const child_case& c = s_cases[i];
		const child_verdicts::ending& e = endings[size_t(i)];
		if (!VYRE_LEAK_CHECKED && std::string(c.what) == "leaks after passing")
			continue;
		EXPECT_EQ(e.has_verdict, c.verdict) << c.what << ": " << e.why;
		if (c.verdict) {
			EXPECT_EQ(e.pass, c.pass) << c.what;
			EXPECT_TRUE(e.why.empty()) << c.what;
		} else
			EXPECT_NE(e.why.find(c.reason), std::string::npos) << c.what << ": " << e.why;
	}
	EXPECT_EQ(endings[1].text, "line 3");
	// A long answer is cut, so the child never blocks on a full pipe.
	EXPECT_EQ(endings[7].text.size(), child_verdicts::MAX_ANSWER_TEXT);
}
