// Every suite ends with what the test world holds let go (ResetSpine, by the table
// kTestWorld), so that the next suite of the shard, in whatever order they run,
// starts as a fresh process does. Checked after each suite's own teardown; a suite
// that leaves one behind fails there, naming it.
#include "SpineTestSupport.h"

#include "flash/player.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class LeftBehindCheck : public ::testing::EmptyTestEventListener
{
    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override
    {
        const std::string names = HeldNow();
        if (names.empty())
            return;
        ADD_FAILURE() << suite.name() << " left behind: " << names << " (its fixture must end with ResetSpine)";
        // The next suite starts clean all the same, so that only this one fails.
        ResetSpine();
    }
};

[[maybe_unused]] const bool kLeftBehindCheckInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftBehindCheck);
    return true;
}();

} // namespace

// A movie opener is process state beside the Flash context: one a suite registers for
// a folder of its own is named by the check above and taken back by ResetSpine, so the
// next suite does not open its movies from that folder.
TEST(TestWorld, AMovieOpenerLeftRegisteredIsNamedAndTakenBack)
{
    ResetSpine();
    flash::register_file_opener_callback([](const char*) -> flash::fl_file* { return nullptr; });
    EXPECT_EQ(HeldNow(), "the movie opener");
    ResetSpine();
    EXPECT_EQ(flash::get_file_opener_callback(), nullptr);
    EXPECT_EQ(HeldNow(), "");
}
