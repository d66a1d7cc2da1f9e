// The built-in classes that act on movies: the MovieClip methods and
// constructor, Color, flash.geom.Transform, MovieClipLoader and Sound, and the
// global functions that reach the root (interval timers, ASSetPropFlags).
#include "../support/MovieFixture.h"
#include "../support/ScriptCall.h"

#include "flash/as_environment.h"
#include "flash/as_function.h"
#include "flash/flash_as_classes/as_sound.h"
#include "flash/sound.h"

#include <string>
#include <vector>

using namespace flashtest;

namespace
{

// What the listener functions heard: "name(arg, arg)" per call.
std::vector<std::string> s_heard;

// A native function carries no data of its own, so the name to record comes in as a template
// argument. hear<TICK> and hear<ON_LOAD_INIT> are thus separate functions that append to one
// shared list.
template <const char* Name>
void hear(const flash::fn_call& fn)
{
	std::string line = std::string(Name) + "(";
	for (int i = 0; i < fn.nargs; ++i) {
		const flash::as_value v = fn.arg(i);
		// undefined and null are spelled out before the text conversion, because the loader tests
		// must tell the two apart.
		line += (i ? ", " : "") + std::string(v.is_undefined() ? "undefined" : v.is_null() ? "null" : v.to_string());
	}
	s_heard.push_back(line + ")");
}

// Named arrays are needed here: C++ does not accept a string literal as the template argument of
// hear.
const char ON_LOAD_START[] = "onLoadStart";
const char ON_LOAD_ERROR[] = "onLoadError";
const char ON_LOAD_INIT[] = "onLoadInit";
const char ON_LOAD_PROGRESS[] = "onLoadProgress";
const char ON_LOAD_COMPLETE[] = "onLoadComplete";
const char TICK[] = "tick";

// A sound handler that records what it is asked to do.
class RecordingSoundHandler : public flash::sound_handler
{
public:
	// The fixed id 42 lets a test recognize the sample later, both in the Sound object and in the
	// recorded calls.
	int create_sound(const void*, int, int, format_type, int, bool) override { return 42; }
	void append_sound(int, const void*, int) override {}
	void play_sound(int id, int loops) override
	{
		calls.push_back("play " + std::to_string(id) + " " + std::to_string(loops));
	}
	void stop_sound(int id) override { calls.push_back("stop " + std::to_string(id)); }
	void delete_sound(int id) override { calls.push_back("delete " + std::to_string(id)); }
	bool is_open() override { return true; }

	// One list for play, stop and delete, so that their order can be compared too.
	std::vector<std::string> calls;
};

} // namespace

// Loads small movies built in memory, calls the built-in methods on their clips as a script would,
// and reads the effects back from the clip, the display list or the root. invoke, call and make
// run in the main timeline's environment, so a movie must be loaded before they are used. Listener
// functions report into one list at file level, which the tests read through heard().
class MovieClasses : public MovieTest
{
protected:
	void SetUp() override
	{
		MovieTest::SetUp();
		// The list outlives the fixture; without this a test would see the calls of the one before
		// it.
		s_heard.clear();
	}

	// Fetched anew for each use, since a test may load a second movie and with it another main
	// timeline.
	flash::as_environment& env() { return *timeline()->get_environment(); }

	flash::as_value global(const char* name)
	{
		flash::as_value v;
		m_player->get_global()->get_member(name, &v);
		return v;
	}

	flash::as_value invoke(const flash::as_value& function, const flash::as_value& self,
	                       const std::vector<flash::as_value>& args)
	{
		return callFunction(env(), function, self, args);
	}

	// A method of an object called as a script calls it.
	flash::as_value call(const flash::as_value& self, const char* name, const std::vector<flash::as_value>& args = {})
	{
		flash::as_value method;
		// The caller must pass a value that holds an object, as its members are read directly.
		self.to_object()->get_member(name, &method);
		return invoke(method, self, args);
	}

	// The constructor is called as a plain function, so the new object is its return value. What
	// comes back is also how a refusal shows: undefined, null or no clip.
	flash::as_value make(const char* name, const std::vector<flash::as_value>& args = {})
	{
		return invoke(global(name), flash::as_value(false), args);
	}

	static flash::as_value member(const flash::as_value& object, const char* name)
	{
		flash::as_value v;
		object.to_object()->get_member(name, &v);
		// A property arrives as a holder, not as its value. It has to be read against the object
		// it belongs to, or the test would compare the holder itself.
		if (v.is_property()) {
			flash::as_value read;
			v.get_property(object, &read);
			return read;
		}
		return v;
	}

	flash::as_value root() { return flash::as_value(timeline()); }

	// A plain object whose members are the given native functions.
	flash::as_value listenerObject(std::initializer_list<std::pair<const char*, flash::as_c_function_ptr>> handlers)
	{
		// Each function is stored under the event's name, which is where a loader or setInterval
		// looks it up.
		flash::as_object* o = new flash::as_object(m_player.get_ptr());
		for (const auto& h : handlers)
			o->set_member(h.first, flash::as_value(new flash::as_c_function(m_player.get_ptr(), h.second)));
		return flash::as_value(o);
	}

	// A three-frame movie holding a one-frame sprite (id 2) placed at file depth 1
	// as "clip", exported as "Symbol".
	void loadClipMovie(int version = 8)
	{
		// Definitions live in the movie's dictionary, not inside sprites.
		Timeline t;
		// The shape is defined before the sprite that places it, and the sprite before it is
		// exported and placed. The three showFrame calls make the frames that the goto tests move
		// between.
		t.shape(3, 10, 10)
		    .sprite(2, 1, Timeline().place(1, 3))
		    .exportAs(2, "Symbol")
		    .place(1, 2, "clip")
		    .showFrame()
		    .showFrame()
		    .showFrame();
		Movie movie(t);
		// Matches the three showFrame calls above.
		movie.frames = 3;
		movie.version = version;
		// The version is part of the name, so movies of different versions are separate files. The
		// loader test looks up the size of movie8.swf under this name.
		load(movie, "movie" + std::to_string(version) + ".swf");
		// The main timeline is still on frame index 0 after this, and the goto test starts from
		// there.
		play();
	}

	// Looked up by name on each call, so after a loader has replaced the clip this gives the
	// loaded movie.
	flash::as_value clip() { return member(root(), "clip"); }

	static std::vector<std::string> heard() { return s_heard; }
};

TEST_F(MovieClasses, ScriptDepthsAreDisplayListDepthsLess16384)
{
	loadClipMovie();
	// The clip sits at file depth 1, and 1 - 16384 = -16383.
	EXPECT_EQ(call(clip(), "getDepth").to_number(), -16383);

	// An empty clip answers 0; a clip made at depth 5 makes the next one 6.
	flash::as_value made = call(clip(), "createEmptyMovieClip", {flash::as_value("inner"), flash::as_value(0)});
	EXPECT_EQ(call(made, "getNextHighestDepth").to_number(), 0);
	EXPECT_EQ(call(made, "getDepth").to_number(), 0);
	call(made, "createEmptyMovieClip", {flash::as_value("deeper"), flash::as_value(5)});
	EXPECT_EQ(call(made, "getNextHighestDepth").to_number(), 6);
	// Compared as objects: the lookup must give the very clip just made, not an equal one.
	EXPECT_EQ(call(made, "getInstanceAtDepth", {flash::as_value(5)}).to_object(), member(made, "deeper").to_object());
	EXPECT_TRUE(call(made, "getInstanceAtDepth", {flash::as_value(4)}).is_null());
	EXPECT_TRUE(call(made, "getInstanceAtDepth").is_null());

	// Wrong argument counts make nothing.
	EXPECT_TRUE(call(made, "createEmptyMovieClip", {flash::as_value("x")}).is_undefined());
	EXPECT_TRUE(call(made, "attachMovie", {flash::as_value("Symbol"), flash::as_value("x")}).is_undefined());
	// createTextField reports the missing arguments with null, where the two clip makers above
	// answer undefined.
	EXPECT_TRUE(call(made, "createTextField", {flash::as_value("t")}).is_null());
}

// Depths at the end of the integer range: the script offset wraps as the 16-bit
// depths do instead of overflowing.
TEST_F(MovieClasses, ScriptDepthsAtTheEndOfTheIntegerRangeWrap)
{
	loadClipMovie();
	const flash::as_value huge(1e10); // the integer conversion saturates
	flash::as_value made = call(clip(), "createEmptyMovieClip", {flash::as_value("far"), huge});
	ASSERT_NE(made.to_object(), nullptr);
	// The sum has the low 16 bits 0x3FFF, which is 16383, and taking the offset off again gives
	// 16383 - 16384 = -1.
	EXPECT_EQ(call(made, "getDepth").to_number(), -1); // 2147483647 + 16384 in 16 bits
	// The lookup answers null for this number although a clip has just been made with it.
	EXPECT_TRUE(call(clip(), "getInstanceAtDepth", {huge}).is_null());
	EXPECT_NE(call(clip(), "duplicateMovieClip", {flash::as_value("copy"), huge}).to_object(), nullptr);
	EXPECT_NE(call(made, "attachMovie", {flash::as_value("Symbol"), flash::as_value("a"), huge}).to_object(), nullptr);
	call(made, "swapDepths", {flash::as_value(-1e10)});
	// Here the low 16 bits are 0x4000, which is 16384, so the script sees 0.
	EXPECT_EQ(call(made, "getDepth").to_number(), 0); // -2147483648 + 16384 in 16 bits
}

// Sizes read in whole pixels from a clip scaled past the integer range.
TEST_F(MovieClasses, HugeSizesReadWithoutOverflow)
{
	loadClipMovie();
	flash::as_object* c = clip().to_object();
	// The scale is a percentage: 10 px times 1e12 / 100 is 1e11 px, well past 2147483647, where
	// the reading stops.
	c->set_member("_xscale", flash::as_value(1e12));
	c->set_member("_yscale", flash::as_value(-1e12));
	EXPECT_EQ(member(clip(), "_width").to_number(), 2147483647.0);
	// A negative scale mirrors the clip, but its height is an extent and reads as positive.
	EXPECT_EQ(member(clip(), "_height").to_number(), 2147483647.0);
}

TEST_F(MovieClasses, GotosCountFramesFrom1)
{
	loadClipMovie();
	flash::sprite_instance* main = timeline();
	const flash::as_value self = root();
	// A boolean is no frame: the call neither moves the playhead nor stops it.
	call(self, "gotoAndStop", {flash::as_value(true)});
	EXPECT_EQ(main->get_current_frame(), 0);
	EXPECT_EQ(main->get_play_state(), flash::character::PLAY);

	call(self, "gotoAndStop", {flash::as_value(3)});
	// Frame 3 for the script is index 2 inside the player; _currentframe below turns it back into
	// 3.
	EXPECT_EQ(main->get_current_frame(), 2);
	EXPECT_EQ(main->get_play_state(), flash::character::STOP);
	EXPECT_EQ(member(self, "_currentframe").to_number(), 3);

	// On the last frame nextFrame only stops.
	call(self, "play");
	call(self, "nextFrame");
	EXPECT_EQ(main->get_current_frame(), 2);
	EXPECT_EQ(main->get_play_state(), flash::character::STOP);
	call(self, "prevFrame");
	EXPECT_EQ(main->get_current_frame(), 1);
	// Text that holds a number is taken as a frame number, so "1" leads to index 0.
	call(self, "gotoAndPlay", {flash::as_value("1")});
	EXPECT_EQ(main->get_current_frame(), 0);
	EXPECT_EQ(main->get_play_state(), flash::character::PLAY);
	call(self, "stop");
	EXPECT_EQ(main->get_play_state(), flash::character::STOP);

	// Frame numbers beyond the integer range, as numbers or text, go nowhere.
	for (const flash::as_value& far : {flash::as_value(-1e10), flash::as_value("-1e10"), flash::as_value(1e10)}) {
		call(self, "gotoAndPlay", {far});
		// Index 0 is where the playhead already stood, so a value clamped to the last frame would
		// show up here.
		EXPECT_EQ(main->get_current_frame(), 0);
	}
	m_warnings.clear();
	// The native entry takes a frame value as well, and must leave the playhead where it is.
	main->call_frame_actions(flash::as_value(-1e10));
	EXPECT_EQ(main->get_current_frame(), 0);
}

TEST_F(MovieClasses, SwapDepthsMovesOrExchangesClipsOfOneParent)
{
	loadClipMovie();
	const flash::as_value self = root();
	// Depths of a and b through the steps below: 1 and 2 at first, then 7 and 2, 2 and 7, and 7
	// and 2 again.
	flash::as_value a = call(self, "createEmptyMovieClip", {flash::as_value("a"), flash::as_value(1)});
	flash::as_value b = call(self, "createEmptyMovieClip", {flash::as_value("b"), flash::as_value(2)});

	// A free depth: the clip moves there.
	call(a, "swapDepths", {flash::as_value(7)});
	EXPECT_EQ(call(a, "getDepth").to_number(), 7);
	EXPECT_TRUE(call(self, "getInstanceAtDepth", {flash::as_value(1)}).is_null());

	// An occupied depth or another clip: the two exchange depths.
	call(a, "swapDepths", {flash::as_value(2)});
	EXPECT_EQ(call(a, "getDepth").to_number(), 2);
	EXPECT_EQ(call(b, "getDepth").to_number(), 7);
	call(a, "swapDepths", {b});
	EXPECT_EQ(call(a, "getDepth").to_number(), 7);
	EXPECT_EQ(call(b, "getDepth").to_number(), 2);
	// The display list has to follow the exchange, not just the depth each clip reports.
	EXPECT_EQ(call(self, "getInstanceAtDepth", {flash::as_value(7)}).to_object(), a.to_object());

	// A clip of another parent: nothing changes.
	flash::as_value nested = call(a, "createEmptyMovieClip", {flash::as_value("n"), flash::as_value(3)});
	// nested is a child of a, while b is a child of the main timeline, so their depths belong to
	// different lists.
	call(b, "swapDepths", {nested});
	EXPECT_EQ(call(b, "getDepth").to_number(), 2);
	EXPECT_EQ(call(nested, "getDepth").to_number(), 3);
}

TEST_F(MovieClasses, DuplicateAttachAndRemoveClips)
{
	loadClipMovie();
	const flash::as_value self = root();
	flash::as_object* init = new flash::as_object(m_player.get_ptr());
	const flash::as_value init_value(init);
	// The marker member: a clip that received the init object reads speed as 7, one that did not
	// reads undefined.
	init->set_member("speed", flash::as_value(7));

	// Three arguments copy the init object, four do not (duplicate); attachMovie
	// copies it from its fourth argument.
	flash::as_value copy =
	    call(clip(), "duplicateMovieClip", {flash::as_value("copy"), flash::as_value(10), init_value});
	ASSERT_TRUE(copy.to_object());
	EXPECT_EQ(member(copy, "speed").to_number(), 7);
	flash::as_value copy2 = call(clip(), "duplicateMovieClip",
	                             {flash::as_value("copy2"), flash::as_value(11), init_value, flash::as_value(1)});
	EXPECT_TRUE(member(copy2, "speed").is_undefined());
	// attachMovie finds the sprite by its export name "Symbol" and places it under the clip it is
	// called on, here the main timeline.
	flash::as_value attached =
	    call(self, "attachMovie", {flash::as_value("Symbol"), flash::as_value("att"), flash::as_value(12), init_value});
	ASSERT_TRUE(attached.to_object());
	EXPECT_EQ(member(attached, "speed").to_number(), 7);
	EXPECT_EQ(call(attached, "getDepth").to_number(), 12);
	EXPECT_TRUE(
	    call(self, "attachMovie", {flash::as_value("Nothing"), flash::as_value("n"), flash::as_value(13)}).is_null());

	// The removal takes effect at once for lookups by name, and must leave copy2, made from the
	// same clip, in place.
	call(copy, "removeMovieClip");
	EXPECT_TRUE(member(self, "copy").is_undefined());
	EXPECT_TRUE(member(self, "copy2").to_object());
}

TEST_F(MovieClasses, HitTestsInPixelsDragsAndFrameRate)
{
	loadClipMovie();
	// The clip's 10 px square at the origin.
	EXPECT_TRUE(call(clip(), "hitTest", {flash::as_value(5), flash::as_value(5)}).to_bool());
	// 11 lies just beyond the right edge of the 10 px square.
	EXPECT_FALSE(call(clip(), "hitTest", {flash::as_value(11), flash::as_value(5)}).to_bool());
	// Coordinates that are not numbers test the point (0, 0).
	EXPECT_TRUE(call(clip(), "hitTest", {flash::as_value("x"), flash::as_value("y")}).to_bool());
	// A single string is a target path. The clip is tested against itself here, and a path that
	// leads nowhere gives false.
	EXPECT_TRUE(call(clip(), "hitTest", {flash::as_value("_root.clip")}).to_bool());
	EXPECT_FALSE(call(clip(), "hitTest", {flash::as_value("_root.nothing")}).to_bool());
	EXPECT_FALSE(call(clip(), "hitTest").to_bool());

	call(clip(), "startDrag");
	// The drag is kept by the root rather than by the clip, so it is read from there.
	EXPECT_EQ(m_root->get_drag_state().m_character.get_ptr(), clip().to_object());
	call(root(), "stopDrag"); // not the dragged clip
	EXPECT_EQ(m_root->get_drag_state().m_character.get_ptr(), clip().to_object());
	call(clip(), "stopDrag");
	EXPECT_EQ(m_root->get_drag_state().m_character.get_ptr(), nullptr);

	// Any clip sets the whole movie's rate.
	call(clip(), "setFPS", {flash::as_value(24)});
	EXPECT_FLOAT_EQ(m_root->get_frame_rate(), 24.0f);
}

TEST_F(MovieClasses, TheMovieClipConstructorMakesAnUnplacedClip)
{
	loadClipMovie();
	flash::as_value made = make("MovieClip");
	flash::sprite_instance* clip = flash::cast_to<flash::sprite_instance>(made.to_object());
	ASSERT_NE(clip, nullptr);
	// The clip knows the main timeline as its parent although it was not placed in that timeline's
	// display list.
	EXPECT_EQ(clip->get_parent(), timeline());
	EXPECT_EQ(clip->get_depth(), 0);
	EXPECT_EQ(timeline()->get_display_list().get_character_by_name(""), nullptr);

	// Clips, placed or not, are MovieClip instances.
	const flash::as_function* ctor = global("MovieClip").to_function();
	EXPECT_TRUE(clip->is_instance_of(ctor));
	// Written with this-> because the local variable clip hides the method of the same name.
	EXPECT_TRUE(this->clip().to_object()->is_instance_of(ctor));
}

// Clips a script makes count against the player's characters like placed ones:
// a loop of new MovieClip() within one script's budget made hundreds of
// thousands of them.
TEST_F(MovieClasses, TheMovieClipConstructorStopsAtTheCharacterLimit)
{
	loadClipMovie();
	// Holds the clips so that they stay alive and keep counting until the limit is reached.
	std::vector<flash::as_value> made;
	// Starts from the present count, since the characters of the loaded movie already take part of
	// the limit.
	for (int i = m_player->get_character_count(); i < flash::MAX_CHARACTERS; ++i)
		made.push_back(make("MovieClip"));
	// Reaching the limit exactly is still allowed; the warning belongs to the next attempt.
	EXPECT_FALSE(warned("characters alive")) << m_warnings;
	EXPECT_NE(flash::cast_to<flash::sprite_instance>(made.back().to_object()), nullptr);
	EXPECT_EQ(flash::cast_to<flash::sprite_instance>(make("MovieClip").to_object()), nullptr);
	EXPECT_TRUE(warned("characters alive")) << m_warnings;
	// The refused clip leaves no trace in the count.
	EXPECT_EQ(m_player->get_character_count(), flash::MAX_CHARACTERS);
	// Once clips go, the constructor makes them again.
	made.clear();
	m_player->set_as_garbage();
	m_player->clear_garbage();
	EXPECT_NE(flash::cast_to<flash::sprite_instance>(make("MovieClip").to_object()), nullptr);
}

TEST_F(MovieClasses, ColorChangesTheClipsMultipliers)
{
	loadClipMovie();
	flash::as_value color = make("Color", {clip()});
	ASSERT_TRUE(color.to_object());
	// A raw pointer to the clip, so it is not used after the clip is removed near the end.
	flash::character* target = flash::cast_to<flash::character>(clip().to_object());
	// Untouched multipliers of 1 read as 255 per channel, which makes 0xFFFFFF or 16777215.
	EXPECT_EQ(call(color, "getRGB").to_number(), 16777215);

	flash::cxform offsets = target->get_cxform();
	// The first index is the channel (red, green, blue, alpha), the second selects the multiplier
	// (0) or the offset (1). This red offset must survive setRGB.
	offsets.m_[0][1] = 10;
	target->set_cxform(offsets);
	// 3368601 is 0x336699, so the channels are 51, 102 and 153, stored as the multipliers 0.2, 0.4
	// and 0.6.
	call(color, "setRGB", {flash::as_value(3368601)});
	EXPECT_EQ(call(color, "getRGB").to_number(), 3368601);
	EXPECT_FLOAT_EQ(target->get_cxform().m_[0][1], 10);
	// setRGB carries no alpha, so that multiplier keeps its 1.
	EXPECT_FLOAT_EQ(target->get_cxform().m_[3][0], 1);

	// setTransform starts from the transform the Color was made with.
	flash::as_object* values = new flash::as_object(m_player.get_ptr());
	const flash::as_value values_value(values);
	values->set_member("ra", flash::as_value(50));
	values->set_member("rb", flash::as_value(0));
	values->set_member("gb", flash::as_value(51));
	call(color, "setTransform", {values_value});
	// The repeated call proves the starting point: halving the current value again would give 0.25
	// instead of 0.5.
	call(color, "setTransform", {values_value});
	EXPECT_FLOAT_EQ(target->get_cxform().m_[0][0], 0.5f);
	// gb is given on the 0 to 255 scale and arrives in the green multiplier: 51 / 255 = 0.2.
	EXPECT_FLOAT_EQ(target->get_cxform().m_[1][0], 0.2f);

	flash::as_value read = call(color, "getTransform");
	// The multiplier 0.5 passes through a whole channel value first: 0.5 * 255 = 127.5 becomes
	// 128, and 128 / 255 reads as about 50.2 percent. rb gives the same 128 directly.
	EXPECT_DOUBLE_EQ(member(read, "ra").to_number(), 128.0 / 255.0 * 100.0);
	EXPECT_EQ(member(read, "rb").to_number(), 128);
	EXPECT_EQ(member(read, "ba").to_number(), 100);
	EXPECT_EQ(member(read, "bb").to_number(), 255);

	// Anything but one character makes no Color; a Color outlives its clip inertly.
	EXPECT_TRUE(make("Color", {flash::as_value("clip")}).is_undefined());
	EXPECT_TRUE(make("Color").is_undefined());
	// Removed, the clip goes with the next garbage collection.
	call(clip(), "removeMovieClip");
	// Thirty steps leave time for that collection to happen before the Color is asked again.
	play(30);
	EXPECT_TRUE(call(color, "getRGB").is_undefined());
	// With its clip gone the Color has nothing to write to, and the call has to return quietly.
	call(color, "setRGB", {flash::as_value(0)});
}

TEST_F(MovieClasses, TransformWritesAColorTransformIntoTheClip)
{
	loadClipMovie();
	flash::as_value geom = member(global("flash"), "geom");
	flash::as_value transform = invoke(member(geom, "Transform"), flash::as_value(false), {clip()});
	ASSERT_TRUE(transform.to_object());
	// Until a script assigns a color transform, the member reads null, whatever the clip's own
	// transform is.
	EXPECT_TRUE(member(transform, "colorTransform").is_null());

	flash::as_value ct =
	    invoke(member(geom, "ColorTransform"), flash::as_value(false),
	           {flash::as_value(0.5), flash::as_value(1), flash::as_value(1), flash::as_value(1), flash::as_value(20)});
	// Setting the member does two things: it writes the values into the clip and keeps the object
	// for later reads.
	transform.to_object()->set_member("colorTransform", ct);
	flash::character* target = flash::cast_to<flash::character>(clip().to_object());
	// The first argument is the red multiplier, taken as a fraction and not as a percentage; the
	// fifth is the red offset.
	EXPECT_FLOAT_EQ(target->get_cxform().m_[0][0], 0.5f);
	EXPECT_FLOAT_EQ(target->get_cxform().m_[0][1], 20);
	// Reading gives back the same object, not a copy.
	EXPECT_EQ(member(transform, "colorTransform").to_object(), ct.to_object());

	// Another value leaves the clip as it was; the other members read undefined.
	transform.to_object()->set_member("colorTransform", flash::as_value(3));
	EXPECT_FLOAT_EQ(target->get_cxform().m_[0][0], 0.5f);
	transform.to_object()->set_member("matrix", ct);
	EXPECT_TRUE(member(transform, "matrix").is_undefined());
	EXPECT_TRUE(member(transform, "pixelBounds").is_undefined());

	// A wrong argument gives null, while a call without arguments gives undefined.
	EXPECT_TRUE(invoke(member(geom, "Transform"), flash::as_value(false), {flash::as_value(1)}).is_null());
	EXPECT_TRUE(invoke(member(geom, "Transform"), flash::as_value(false), {}).is_undefined());
}

TEST_F(MovieClasses, LoaderReportsAStartThenInitProgressAndCompleteNextFrame)
{
	loadClipMovie();
	addFile("child.swf", Movie(Timeline().trace("child runs").showFrame()).bytes());
	flash::as_value loader = make("MovieClipLoader");
	const flash::as_value listen = listenerObject({{"onLoadStart", hear<ON_LOAD_START>},
	                                               {"onLoadInit", hear<ON_LOAD_INIT>},
	                                               {"onLoadProgress", hear<ON_LOAD_PROGRESS>},
	                                               {"onLoadComplete", hear<ON_LOAD_COMPLETE>}});
	EXPECT_TRUE(call(loader, "addListener", {listen}).to_bool());
	EXPECT_TRUE(call(loader, "loadClip", {flash::as_value("child.swf"), clip()}).to_bool());
	// The start is reported from within loadClip itself, before the target is known to the
	// listener.
	EXPECT_EQ(heard(), std::vector<std::string>({"onLoadStart(undefined)"}));

	// Loaded and total bytes are both the full file size, because the file is read in one go.
	const int bytes = int(m_files["child.swf"].size());
	const std::string counts = std::to_string(bytes) + ", " + std::to_string(bytes);
	// One step delivers the other three events in a fixed order, with init ahead of progress and
	// complete.
	play();
	EXPECT_EQ(heard(), std::vector<std::string>({"onLoadStart(undefined)", "onLoadInit(null)",
	                                             "onLoadProgress(null, " + counts + ")",
	                                             "onLoadComplete(null, " + counts + ")"}));
	// The loaded movie took the target's place and name.
	flash::sprite_instance* loaded = flash::cast_to<flash::sprite_instance>(clip().to_object());
	ASSERT_NE(loaded, nullptr);
	// The player hands out the same definition for the same file, so comparing pointers identifies
	// what was loaded.
	EXPECT_EQ(loaded->get_movie_definition(), m_player->create_movie_in_workdir("child.swf"));
	EXPECT_EQ(loaded->get_depth(), 1);

	// Its records are done: the loader leaves the root's advance listeners.
	play();
	EXPECT_EQ(m_root->get_advance_listeners().size(), 0);
}

TEST_F(MovieClasses, LoaderRefusalsAndAnUnheardLoader)
{
	loadClipMovie();
	flash::as_value loader = make("MovieClipLoader");
	const flash::as_value listen =
	    listenerObject({{"onLoadStart", hear<ON_LOAD_START>}, {"onLoadError", hear<ON_LOAD_ERROR>}});
	call(loader, "addListener", {listen});

	// A missing file and a name outside the working directory fail alike.
	EXPECT_FALSE(call(loader, "loadClip", {flash::as_value("missing.swf"), clip()}).to_bool());
	// The file does exist, so the failure below comes from its name and not from its absence.
	addFile("../out.swf", Movie().bytes());
	EXPECT_FALSE(call(loader, "loadClip", {flash::as_value("../out.swf"), clip()}).to_bool());
	// The name is refused before an attempt to open the file.
	EXPECT_EQ(m_opens["../out.swf"], 0);
	EXPECT_EQ(heard(),
	          std::vector<std::string>({"onLoadError(undefined, URLNotFound)", "onLoadError(undefined, URLNotFound)"}));
	// Emptied so that the check below covers just the calls with wrong argument counts, which
	// answer false and tell the listener nothing.
	s_heard.clear();
	EXPECT_FALSE(call(loader, "loadClip", {flash::as_value("child.swf")}).to_bool());
	EXPECT_FALSE(call(loader, "loadClip", {flash::as_value("a"), clip(), flash::as_value(1)}).to_bool());
	EXPECT_FALSE(call(loader, "addListener").to_bool());
	EXPECT_TRUE(heard().empty());
	EXPECT_TRUE(call(loader, "getProgress", {flash::as_value(1)}).is_null());
	flash::as_value progress = call(loader, "getProgress", {root()});
	// The size belongs to the file the given clip came from, here the main movie loaded by
	// loadClipMovie.
	EXPECT_EQ(member(progress, "bytesTotal").to_number(), double(m_files["movie8.swf"].size()));

	// Without addListener a loader never advances: the target stays.
	addFile("child.swf", Movie().bytes());
	flash::as_value quiet = make("MovieClipLoader");
	const flash::as_object* before = clip().to_object();
	EXPECT_TRUE(call(quiet, "loadClip", {flash::as_value("child.swf"), clip()}).to_bool());
	// Two steps are more than the single one a loader with a listener needed to replace its
	// target.
	play(2);
	EXPECT_EQ(clip().to_object(), before);
}

TEST_F(MovieClasses, SoundsPlayNothingWithoutAHandler)
{
	loadClipMovie();
	flash::as_value sound = make("Sound", {clip()});
	ASSERT_TRUE(sound.to_object());
	for (const char* name : {"start", "stop", "setVolume", "loadSound"})
		EXPECT_TRUE(call(sound, name, {flash::as_value(50), flash::as_value(1)}).is_undefined()) << name;
	call(sound, "attachSound", {flash::as_value("Symbol")}); // not a sound
	call(sound, "attachSound", {flash::as_value("missing")});
	// -1 means that no sample is attached; neither a sprite's export name nor an unknown name
	// changes it.
	EXPECT_EQ(flash::cast_to<flash::as_sound>(sound.to_object())->m_id, -1);
	EXPECT_TRUE(member(sound, "position").is_undefined());
}

TEST_F(MovieClasses, SoundsPlayTheirAttachedSampleThroughAnInstalledHandler)
{
	RecordingSoundHandler handler;
	// The player keeps this pointer to a local object, so it must be taken back before the test
	// ends. uninstall is declared after handler and is therefore destroyed first, even when an
	// assertion leaves the test early.
	flash::set_sound_handler(&handler);
	struct Uninstall
	{
		~Uninstall() { flash::set_sound_handler(nullptr); }
	} uninstall;

	// DefineSound 9: raw 16-bit mono samples, exported as "snd".
	Bytes define = {9, 0, 0x06};
	// The sample count, 2, followed by four bytes: two 16-bit samples, low byte first, with the
	// values 1 and 2.
	putU32(define, 2);
	define.insert(define.end(), {1, 0, 2, 0});
	load(Movie(Timeline().tag(14, define).exportAs(9, "snd").showFrame()), "sound.swf");
	flash::as_value sound = make("Sound");
	// The export name is "snd", so this also shows that it is found without regard to case.
	call(sound, "attachSound", {flash::as_value("SND")});
	// The id that create_sound returned, which the later calls pass back to the handler.
	EXPECT_EQ(flash::cast_to<flash::as_sound>(sound.to_object())->m_id, 42);

	// The loop count is the second argument; the first, an offset, is not used.
	call(sound, "start", {flash::as_value(1.5), flash::as_value(3)});
	call(sound, "start");
	call(sound, "stop");
	// A start without arguments asks for 0 loops. The comparison covers the order and shows that
	// nothing was deleted meanwhile.
	EXPECT_EQ(handler.calls, std::vector<std::string>({"play 42 3", "play 42 0", "stop 42"}));
}

TEST_F(MovieClasses, IntervalTimersJoinTheRootsAdvanceListeners)
{
	loadClipMovie();
	const flash::as_value target = listenerObject({{"tick", hear<TICK>}});
	flash::as_value timer =
	    invoke(global("setInterval"), flash::as_value(false), {target, flash::as_value("tick"), flash::as_value(10)});
	ASSERT_TRUE(timer.to_object());
	// Creating the timer is enough to register it; no step has been played yet.
	EXPECT_EQ(m_root->get_advance_listeners().size(), 1);
	play(3);
	EXPECT_TRUE(heard().empty()); // a timer never calls its function
	invoke(global("clearInterval"), flash::as_value(false), {timer});
	// clearInterval takes the timer out at once, without waiting for the next step.
	EXPECT_EQ(m_root->get_advance_listeners().size(), 0);
}

TEST_F(MovieClasses, SetPropFlagsWithThreeArgumentsClearsAllBitsInVersion5Only)
{
	for (int version : {5, 6}) {
		// The calls run in the environment of the movie just loaded, and its version decides how a
		// missing clear mask is read.
		loadClipMovie(version);
		flash::as_object* o = new flash::as_object(m_player.get_ptr());
		const flash::as_value object(o);
		o->set_member("a", flash::as_value(1));
		// With four arguments both versions do the same: set 4, clear nothing, so a holds 4.
		invoke(global("ASSetPropFlags"), flash::as_value(false),
		       {object, flash::as_value(flash::as_value()), flash::as_value(4), flash::as_value(0)});
		invoke(global("ASSetPropFlags"), flash::as_value(false), {object, flash::as_value(), flash::as_value(1)});
		flash::as_value a;
		o->m_members.get("a", &a);
		// Version 5 clears all three bits before setting 1, so 4 becomes 0 and then 1. Version 6
		// clears none, and 4 | 1 = 5.
		EXPECT_EQ(a.get_flags(), version == 5 ? 1 : 5) << "version " << version;
	}
}
