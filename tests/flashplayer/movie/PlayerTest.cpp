// The player's movie cache and loading: one read per name in any letter case,
// names confined to the working directory, imports and their cycles, and the
// garbage collection of clips; the root's frame clock.
#include "../support/MovieFixture.h"

#include "flash/as_environment.h"
#include "flash/movie_def_impl.h"
#include "flash/render.h"

#include <limits>

using namespace flashtest;

class PlayerMovies : public MovieTest
{
};

TEST_F(PlayerMovies, TheCacheReadsEachNameOnceInAnyLetterCase)
{
	addFile("Menu.swf", Movie(Timeline().trace("hi")).bytes());
	flash::movie_definition* first = m_player->create_movie("Menu.swf");
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(m_player->create_movie("Menu.swf"), first);
	EXPECT_EQ(m_player->create_movie("MENU.SWF"), first);
	EXPECT_EQ(m_opens["Menu.swf"], 1);
	EXPECT_EQ(m_opens["MENU.SWF"], 0);

	EXPECT_EQ(m_player->load_file("missing.swf"), nullptr);
	EXPECT_EQ(m_opens["missing.swf"], 1);
	// A failed open is not cached: the next try opens again.
	EXPECT_EQ(m_player->create_movie("missing.swf"), nullptr);
	EXPECT_EQ(m_opens["missing.swf"], 2);
}

TEST_F(PlayerMovies, WithoutAnOpenerNothingIsReadOrCached)
{
	flash::register_file_opener_callback(nullptr);
	addFile("a.swf", Movie().bytes());
	EXPECT_EQ(m_player->create_movie("a.swf"), nullptr);
	EXPECT_EQ(m_player->get_chardef_library().size(), 0);
}

TEST_F(PlayerMovies, NamesStayInsideTheWorkingDirectory)
{
	struct Case
	{
		const char* path;
		bool confined;
	};
	const Case cases[] = {
	    {"menu.swf", true},      {"menus/hud.swf", true}, {"a..b.swf", true},       {"./x.swf", true},
	    {"/etc/passwd", false},  {"\\x.swf", false},      {"../x.swf", false},      {"a/../../x.swf", false},
	    {"a\\..\\x.swf", false}, {"c:x.swf", false},      {"file:///x.swf", false}, {"", false},
	    {"dir/..", false},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(flash::player::is_confined_path(c.path), c.confined) << c.path;
		addFile(c.path, Movie().bytes());
		m_opens.clear();
		const bool loaded = m_player->create_movie(c.path) != nullptr;
		EXPECT_EQ(loaded, c.confined) << c.path;
		// A refused name is never opened.
		EXPECT_EQ(m_opens[c.path], c.confined ? 1 : 0) << c.path;
	}
	// Names a movie gives are joined to the work directory only once confined.
	m_player->set_workdir("menus/");
	addFile("menus/child.swf", Movie().bytes());
	EXPECT_NE(m_player->create_movie_in_workdir("child.swf"), nullptr);
	EXPECT_EQ(m_player->create_movie_in_workdir("../menus/child.swf"), nullptr);
}

TEST_F(PlayerMovies, ImportsShareTheSourceDefinitionsAndEndTheirCycles)
{
	// lib.swf exports a sprite; a.swf imports it and places it.
	Timeline lib;
	lib.sprite(1, 1, Timeline().trace("library clip")).exportAs(1, "Clip");
	addFile("lib.swf", Movie(lib).bytes());
	Timeline a;
	a.importFrom("lib.swf", 7, "Clip").place(1, 7, "c");
	load(Movie(a), "a.swf");
	ASSERT_NE(m_root, nullptr);
	EXPECT_EQ(play(), "library clip\n");
	flash::movie_definition* source = m_player->create_movie("lib.swf");
	EXPECT_EQ(m_root->get_movie_definition()->get_character_def(7), source->get_exported_resource("CLIP"));

	// b imports from c, which imports from b: reading ends with a warning.
	addFile("b.swf", Movie(Timeline().importFrom("c.swf", 1, "x").trace("b")).bytes());
	addFile("c.swf", Movie(Timeline().importFrom("b.swf", 2, "y")).bytes());
	EXPECT_NE(m_player->create_movie("b.swf"), nullptr);
	EXPECT_TRUE(warned("import cycle"));
	EXPECT_EQ(m_opens["b.swf"], 1);
	// A movie importing itself.
	m_warnings.clear();
	addFile("self.swf", Movie(Timeline().importFrom("self.swf", 1, "x")).bytes());
	EXPECT_NE(m_player->create_movie("self.swf"), nullptr);
	EXPECT_TRUE(warned("import cycle"));
	// An import that cannot be opened is tried again under the work directory.
	m_player->set_workdir("sub/");
	m_opens.clear();
	addFile("d.swf", Movie(Timeline().importFrom("gone.swf", 1, "x")).bytes());
	m_player->create_movie("d.swf");
	EXPECT_EQ(m_opens["gone.swf"], 1);
	EXPECT_EQ(m_opens["sub/gone.swf"], 1);
}

TEST_F(PlayerMovies, ARemovedClipWithItsEnvironmentIsCollected)
{
	Timeline inner;
	inner.trace("clip");
	load(Movie(Timeline().sprite(2, 1, inner).place(1, 2, "c")));
	play();
	flash::sprite_instance* clip =
	    flash::cast_to<flash::sprite_instance>(timeline()->get_display_list().get_character_at_depth(1));
	ASSERT_NE(clip, nullptr);
	// The clip's environment targets the clip: a cycle that counting alone never ends.
	clip->get_environment();
	flash::weak_ptr<flash::sprite_instance> gone(clip);
	timeline()->remove_display_object(clip);
	EXPECT_NE(gone.get_ptr(), nullptr);
	m_player->set_as_garbage();
	timeline()->alive();
	m_player->clear_garbage();
	// The parent's list holds what it last advanced until it advances again.
	play();
	EXPECT_EQ(gone.get_ptr(), nullptr);
}

TEST_F(PlayerMovies, AClipOnTheStageSurvivesCollection)
{
	load(Movie(Timeline().sprite(2, 1, Timeline()).place(1, 2, "c")));
	flash::weak_ptr<flash::character> child(timeline()->get_display_list().get_character_at_depth(1));
	timeline()->get_environment();
	for (int i = 0; i < 3; ++i) {
		m_player->set_as_garbage();
		timeline()->alive();
		m_player->clear_garbage();
	}
	EXPECT_NE(child.get_ptr(), nullptr);
	// The player's teardown ends the cycles of what is left.
	m_root = nullptr;
	m_player = nullptr;
	EXPECT_EQ(child.get_ptr(), nullptr);
}

TEST_F(PlayerMovies, AMovieAFrameLoadsIntoLevelZeroStaysInTheHeap)
{
	// The frame's advance ends with a garbage pass run from the old root: the new
	// root's timeline is the player's and must stay in the heap, or the cycle its
	// environment makes outlives the player.
	addFile("child.swf", Movie(Timeline().trace("child frame")).bytes());
	load(Movie(Timeline().action(Asm().getUrl("child.swf", "_level0"))));
	play();
	flash::root* loaded = m_player->get_root();
	ASSERT_NE(loaded, m_root.get_ptr());
	flash::weak_ptr<flash::character> child(loaded->get_root_movie());
	loaded->get_root_movie()->get_environment();
	m_root = nullptr;
	m_player = nullptr;
	EXPECT_EQ(child.get_ptr(), nullptr);
}

class RootClock : public MovieTest
{
protected:
	// A long playing timeline at 16 fps; its current frame counts the frames played.
	void SetUp() override
	{
		MovieTest::SetUp();
		Movie movie;
		movie.rate = 16 << 8;
		movie.frames = 200;
		load(movie);
	}
	int frame() const { return m_root->get_current_frame(); }
};

TEST_F(RootClock, TheFirstCallPlaysAFrameThenTimeAccumulates)
{
	m_root->advance(0.03125f);
	EXPECT_EQ(frame(), 0); // first advance: frame 0 was run at load
	EXPECT_FLOAT_EQ(m_root->get_time_remainder(), 0.03125f);
	m_root->advance(0.03125f);
	EXPECT_EQ(frame(), 1);
	m_root->advance(0.03125f);
	EXPECT_EQ(frame(), 1);
	m_root->advance(0.03125f);
	EXPECT_EQ(frame(), 2);
}

TEST_F(RootClock, WithoutCatchUpALongCallPlaysOneFrameWithItEight)
{
	m_root->advance(0.0625f); // the first frame, accumulator back to 0
	m_root->advance(0.5f);
	EXPECT_EQ(frame(), 1);
	EXPECT_FLOAT_EQ(m_root->get_time_remainder(), 0.0f);
	m_root->advance(0.5f, true);
	EXPECT_EQ(frame(), 9);
	// A suspended host's hours are not played out.
	m_root->advance(3600.0f, true);
	EXPECT_LT(frame(), 9 + 101);
	// Nonsense times play nothing.
	const int now = frame();
	m_root->advance(-1.0f);
	m_root->advance(std::numeric_limits<float>::quiet_NaN());
	EXPECT_EQ(frame(), now);
}

TEST_F(RootClock, FrameRatesOutsideOneTo120AreIgnored)
{
	const float frame_time = m_root->get_frame_time();
	m_root->set_frame_rate(0.5f);
	m_root->set_frame_rate(200.0f);
	m_root->set_frame_rate(-5.0f);
	EXPECT_FLOAT_EQ(m_root->get_frame_time(), frame_time);
	m_root->set_frame_rate(120.0f);
	EXPECT_FLOAT_EQ(m_root->get_frame_time(), 1.0f / 120.0f);
	EXPECT_FLOAT_EQ(m_root->get_frame_rate(), 120.0f);
	m_root->set_frame_rate(1.0f);
	EXPECT_FLOAT_EQ(m_root->get_frame_rate(), 1.0f);
}

TEST_F(RootClock, FlashVarsBackgroundViewportAndVersion)
{
	m_root->set_flash_vars("a=1,b=hello");
	flash::as_value v;
	ASSERT_TRUE(timeline()->get_member("a", &v));
	EXPECT_STREQ(v.to_string(), "1");
	EXPECT_TRUE(v.is_string());
	ASSERT_TRUE(timeline()->get_member("B", &v));
	EXPECT_STREQ(v.to_string(), "hello");
	m_root->set_flash_vars("c=1,d");
	EXPECT_TRUE(timeline()->get_member("c", &v));
	EXPECT_FALSE(timeline()->get_member("d", &v));

	m_root->set_background_alpha(1.5f);
	EXPECT_EQ(m_root->get_background_color().m_a, 255);
	m_root->set_background_alpha(-1.0f);
	EXPECT_EQ(m_root->get_background_color().m_a, 0);

	ASSERT_TRUE(timeline()->get_member("$version", &v));
	EXPECT_STREQ(v.to_string(), "WIN");

	Movie small;
	small.width = 400;
	small.height = 240;
	load(small, "small.swf");
	m_root->set_display_viewport(0, 0, 800, 480);
	EXPECT_FLOAT_EQ(m_root->get_pixel_scale(), 2.0f);
}

TEST_F(RootClock, FlashVarsReachTheFirstFrame)
{
	m_player->set_flash_vars("greeting=hello");
	load(Movie(Timeline().action(Asm().push({S("greeting")}).a(GetVariable).a(Trace))), "vars.swf");
	EXPECT_EQ(play(), "hello\n");
}

TEST_F(PlayerMovies, MoviesLoadIntoClipsAndIntoLevelZero)
{
	addFile("child.swf", Movie(Timeline().trace("child frame")).bytes());
	Timeline t;
	t.sprite(2, 1, Timeline()).place(1, 2, "slot");
	t.action(Asm().getUrl("child.swf", "slot"));
	load(Movie(t));
	// The clip is replaced by the loaded movie, which runs its first frame in the
	// same advance, once.
	EXPECT_EQ(play(), "child frame\n");
	EXPECT_EQ(play(), "");
	flash::character* slot = timeline()->get_display_list().get_character_at_depth(1);
	ASSERT_NE(slot, nullptr);
	EXPECT_STREQ(slot->get_name().c_str(), "slot");
	EXPECT_EQ(slot->get_id(), -1);
	// Absolute names fail as missing files do.
	timeline()->get_environment()->load_file("/child.swf", flash::as_value("slot"));
	EXPECT_EQ(timeline()->get_display_list().get_character_at_depth(1), slot);

	// Into level 0: the player's root becomes the new movie's, and the player
	// keeps it when the old root goes.
	timeline()->get_environment()->load_file("child.swf", flash::as_value("_level0"));
	flash::root* loaded = m_player->get_root();
	ASSERT_NE(loaded, m_root.get_ptr());
	m_root = nullptr;
	ASSERT_EQ(m_player->get_root(), loaded);
	m_traces.clear();
	loaded->advance(loaded->get_frame_time());
	EXPECT_EQ(m_traces, "child frame\n");
}
