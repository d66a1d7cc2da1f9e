// The built game run as a program on the headless host.
#include <gtest/gtest.h>

#include <png.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Starts the built program through the shell and judges it by its exit status, its standard error
// and the files it leaves behind. Each test gets a fresh temporary home, and Run sends standard
// error to a file in it, then hands everything back as an Outcome. An Outcome keeps status -1
// unless the process ended normally. Screenshots, logs and settings all lie in that home, so a
// test has to examine them before TearDown removes it.
struct Outcome
{
    bool exited = false;
    int status = -1;
    std::string stderrText;
};

class VyreExecutableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the directory's name over the X's, so the pattern has to be a writable
        // array and not a string literal.
        char pattern[] = "/tmp/vyre-exe-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
        vyre = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "vyre";
        ASSERT_TRUE(fs::exists(vyre)) << "build the vyre executable first: " << vyre;
    }

    void TearDown() override { fs::remove_all(home); }

    // The environment text comes before the quoted program path, where the shell takes NAME=value
    // as an assignment for this one run. The arguments are pasted in as they are, so callers put
    // their own quotes around paths.
    Outcome Run(const std::string& environment, const std::string& arguments)
    {
        const fs::path errors = home / "stderr.txt";
        const std::string command = environment + " '" + vyre.string() + "' " + arguments + " 2>'" +
                                    errors.string() + "' >/dev/null";
        const int raw = std::system(command.c_str());
        Outcome outcome;
        // std::system returns a raw wait status, or -1 when no child could be started; WEXITSTATUS
        // means something only once both cases are ruled out.
        outcome.exited = raw != -1 && WIFEXITED(raw);
        outcome.status = outcome.exited ? WEXITSTATUS(raw) : -1;
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        outcome.stderrText = text.str();
        return outcome;
    }

    fs::path home;
    fs::path vyre;
};

TEST_F(VyreExecutableTest, HeadlessRunWritesTheLastFrameAsAnImage)
{
    const fs::path shot = home / "shot.png";
    const Outcome outcome =
        Run("", "--headless --frames 300 --home '" + home.string() + "' --screenshot '" + shot.string() + "'");
    ASSERT_TRUE(outcome.exited);
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;

    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, shot.c_str())) << image.message;
    EXPECT_EQ(image.width, 800u);
    EXPECT_EQ(image.height, 480u);
    // The format must be set between the two reads: it tells libpng what to convert to and
    // PNG_IMAGE_SIZE how much to reserve, here 800 x 480 x 4 = 1536000 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
    // The first game state clears every frame to white.
    size_t other = 0;
    // Alpha is counted along with the colours, so only opaque white passes.
    for (unsigned char channel : pixels)
        other += channel != 255;
    EXPECT_EQ(other, 0u);
}

TEST_F(VyreExecutableTest, VerboseShowsTheEngineLogAndQuietDoesNot)
{
    const std::string args = "--headless --frames 3 --home '" + home.string() + "'";
    const Outcome quiet = Run("", args);
    ASSERT_EQ(quiet.status, 0) << quiet.stderrText;
    EXPECT_EQ(quiet.stderrText.find("Engine version"), std::string::npos) << quiet.stderrText;

    const Outcome verbose = Run("", args + " --verbose");
    ASSERT_EQ(verbose.status, 0) << verbose.stderrText;
    EXPECT_NE(verbose.stderrText.find("Engine version 1.4.2"), std::string::npos) << verbose.stderrText;
}

TEST_F(VyreExecutableTest, WithoutEglItSaysSoInOneLineAndFails)
{
    // Points the EGL loader at no vendor, so no EGL display can be had.
    const Outcome outcome = Run("__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/vendor.json",
                                "--headless --frames 10 --home '" + home.string() + "'");
    ASSERT_TRUE(outcome.exited) << "it must not crash";
    if (outcome.status == 0)
        GTEST_SKIP() << "this system's EGL does not take its vendor from the environment";
    EXPECT_EQ(outcome.status, 1);
    ASSERT_FALSE(outcome.stderrText.empty());
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test of the prefix.
    EXPECT_EQ(outcome.stderrText.rfind("vyre: ", 0), 0u) << outcome.stderrText;
    EXPECT_NE(outcome.stderrText.find("EGL"), std::string::npos) << outcome.stderrText;
    // The first newline must also be the last character. With empty text both sides would be npos
    // and agree, which is why emptiness is ruled out first.
    EXPECT_EQ(outcome.stderrText.find('\n'), outcome.stderrText.size() - 1) << "one line: " << outcome.stderrText;
}

TEST_F(VyreExecutableTest, DemoContentRunsFromTheSplashesToTheFrontEnd)
{
    const fs::path content = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "content";
    for (const char* archive : {"data.bar", "vyre_strings.bar"}) {
        ASSERT_TRUE(fs::exists(content / archive)) << "build the game_content target first";
        fs::copy_file(content / archive, home / archive);
    }
    const Outcome outcome = Run("", "--headless --frames 460 --verbose --home '" + home.string() + "'");
    ASSERT_EQ(outcome.status, 0) << outcome.stderrText;
    const std::string& log = outcome.stderrText;
    // Both archives mounted, every table whole: no warning of ours.
    for (const char* warning : {"not mounted", "holds", "missing", "could not be open"})
        EXPECT_EQ(log.find(warning), std::string::npos) << warning << "\n" << log;
    size_t at = 0;
    for (const char* state : {"state GSSplash", "state GSVideo", "state GSMenuSWF"}) {
        // Each search starts where the last state was found, so the three must appear in this
        // order; once one is missing, at is npos and the later ones fail too.
        at = log.find(state, at);
        EXPECT_NE(at, std::string::npos) << state << " in order\n" << log;
    }
    EXPECT_EQ(fs::file_size(home / "Settings"), 18u);
}

} // namespace
