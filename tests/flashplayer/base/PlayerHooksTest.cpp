/*
 * Runs the player's file and font hooks against a real engine file system. The fixture makes a
 * scratch directory the working directory and registers the file system with the hooks, so that
 * the relative names in the tests resolve there.
 */
#include "base/fl_file.h"
#include "base/player_hooks.h"
#include "io/CFileSystem.h"
#include "menufx/player_hooks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace
{

// Files through the game's hooks land in the engine's working directory.
class PlayerHooks : public ::testing::Test
{
protected:
	void SetUp() override
	{
		fileSystem = new engine::io::CFileSystem();
		directory = std::string(VYRE_TEST_BUILD_DIR) + "/hooks/";
		std::remove((directory + "empty.bin").c_str());
		std::system(("mkdir -p " + directory).c_str());
		// Read before the change, since TearDown needs the old directory to go back to.
		previous = fileSystem->getWorkingDirectory();
		fileSystem->changeWorkingDirectoryTo(directory.c_str());
		SetPlayerFileSystem(fileSystem);
	}
	void TearDown() override
	{
		fileSystem->changeWorkingDirectoryTo(previous.c_str());
		// The hooks must lose their pointer before the drop, or they would keep one to a destroyed
		// file system.
		SetPlayerFileSystem(nullptr);
		fileSystem->drop();
	}

	engine::io::CFileSystem* fileSystem = nullptr;
	std::string directory;
	std::string previous;
};

TEST_F(PlayerHooks, FilesOpenReadSeekAndReportTheirEnd)
{
	{
		// The inner scope closes the stream, so the ten bytes are on disk before the player opens
		// the file.
		std::ofstream out(directory + "movie.bin", std::ios::binary);
		out << "0123456789";
	}
	std::ofstream(directory + "empty.bin").close();

	flash::fl_file file("movie.bin", "rb");
	ASSERT_EQ(flash::fl_file::FL_NO_ERROR, file.get_error());
	EXPECT_EQ(0, file.set_position(4));
	EXPECT_FALSE(file.get_eof());
	EXPECT_EQ(4, file.get_position());
	EXPECT_EQ('4', file.read8());
	EXPECT_EQ(0, file.go_to_end());
	EXPECT_TRUE(file.get_eof());

	void* empty = fs_open_func("empty.bin", "rb");
	ASSERT_NE(nullptr, empty);
	// An empty file is at its end before any read.
	EXPECT_TRUE(fs_get_eof_func(empty));
	EXPECT_EQ(0, fs_tell_func(empty));
	EXPECT_EQ(0, fs_close_func(empty));
	EXPECT_EQ(0, fs_close_func(nullptr));

	flash::fl_file missing("no such movie.swf", "rb");
	EXPECT_EQ(flash::fl_file::FL_OPEN_ERROR, missing.get_error());
	EXPECT_EQ(0, missing.read8());
}

TEST_F(PlayerHooks, OverlongPathsAreRefused)
{
	const std::string name(600, 'n');
	EXPECT_EQ(nullptr, fs_open_func(name.c_str(), "rb"));
}

TEST(PlayerHooksFont, EveryFontIsArial)
{
	char buffer[256];
	ASSERT_TRUE(get_fontfile("_sans", true, true, buffer, sizeof(buffer)));
	EXPECT_STREQ("Arial.ttf", buffer);
	ASSERT_TRUE(get_fontfile("Courier", false, false, buffer, sizeof(buffer)));
	EXPECT_STREQ("Arial.ttf", buffer);
	// Arial.ttf needs ten bytes with its closing zero, so a buffer of 4 is refused.
	EXPECT_FALSE(get_fontfile("x", false, false, buffer, 4));
}

} // namespace
