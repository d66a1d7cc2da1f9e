// Frame playback of movie clips: stepping and wrapping, gotos both ways and the
// actions they queue, the goto loop guard, members and events; characters'
// standard members; buttons.
#include "../support/MovieFixture.h"

#include "flash/button.h"
#include "flash/character.h"

#include <algorithm>
#include <limits>

using namespace flashtest;

namespace
{

// Traces the clip's current frame (1-based) and a word.
Asm traceFrame(const std::string& word) { return Asm().push({S(word)}).a(Trace); }

} // namespace

// Fixture for clips on the main timeline. A test builds a Timeline, loads it as a movie, then
// steps it with play(), whose result holds what the scripts traced during those advances.
class Playback : public MovieTest
{
protected:
	// Looks the clip up anew on each call, so after a replacement at that depth it gives the new
	// character. Callers that want the old one must keep the pointer themselves.
	flash::sprite_instance* child(int depth = 1)
	{
		return flash::cast_to<flash::sprite_instance>(timeline()->get_display_list().get_character_at_depth(depth));
	}
};

TEST_F(Playback, AThreeFrameClipStepsAfterItsFirstAdvanceAndWraps)
{
	Timeline inner;
	// Two showFrame tags split the sprite into three frames. The first advance runs frame 0
	// without stepping, so the traces come as f0, f1, f2 and then f0 again at the wrap.
	inner.trace("f0").showFrame().trace("f1").showFrame().trace("f2");
	load(Movie(Timeline().sprite(2, 3, inner).place(1, 2, "c")));
	EXPECT_EQ(play(), "f0\n");
	EXPECT_EQ(child()->get_current_frame(), 0);
	EXPECT_EQ(play(), "f1\n");
	EXPECT_EQ(play(), "f2\n");
	EXPECT_EQ(play(), "f0\n");

	// At the wrap a child that frame 0 does not place (a script's) goes.
	ASSERT_NE(child()->add_empty_movieclip("made", 16384), nullptr);
	// The clip stands at frame 0 here. Two advances bring it to frame 2 without a wrap, so the
	// made clip must still be there, and the next advance wraps and removes it.
	play(2);
	EXPECT_NE(child()->get_display_list().get_character_by_name("made"), nullptr);
	play();
	EXPECT_EQ(child()->get_display_list().get_character_by_name("made"), nullptr);
}

TEST_F(Playback, AOneFrameClipRunsItsActionsOnce)
{
	// With a single frame there is nothing to step to, so three advances must not count as wraps
	// that run the actions again.
	load(Movie(Timeline().sprite(2, 1, Timeline().trace("once")).place(1, 2)));
	EXPECT_EQ(play(3), "once\n");
}

TEST_F(Playback, GoingBackUndoesFramesThenRunsTheTarget)
{
	// Frames 0..4 of the main timeline place a shape at depths 10..14 one by one.
	Timeline t;
	t.shape(1, 5, 5);
	for (int f = 0; f < 5; ++f) {
		t.place(10 + f, 1).trace("frame " + std::to_string(f));
		// The last frame gets no showFrame, so the four tags part exactly the five frames the
		// header states.
		if (f < 4)
			t.showFrame();
	}
	Movie movie(t);
	movie.frames = 5;
	load(movie);
	// The first advance stays on frame 0, so five advances end on frame 4 with all five shapes
	// placed.
	play(5);
	EXPECT_EQ(m_root->get_current_frame(), 4);
	EXPECT_EQ(timeline()->get_display_list().size(), 5);
	m_traces.clear();
	// Frame numbers are 0-based here. Frames 0 and 1 placed depths 10 and 11, so two of the five
	// characters remain.
	timeline()->goto_frame(1);
	EXPECT_EQ(timeline()->get_display_list().size(), 2);
	EXPECT_EQ(m_root->get_current_frame(), 1);
	EXPECT_EQ(timeline()->get_play_state(), flash::character::STOP);
	// The target frame's actions run at the start of the next advance; the undone
	// frames' never.
	EXPECT_EQ(m_traces, "");
	EXPECT_EQ(play(), "frame 1\n");

	// Forwards: skipped frames give their display state only.
	timeline()->goto_frame(4);
	EXPECT_EQ(timeline()->get_display_list().size(), 5);
	EXPECT_EQ(play(), "frame 4\n");
	// A goto to the current frame runs nothing and stops.
	timeline()->set_play_state(flash::character::PLAY);
	// Frame 4 is already current. The state was set back to PLAY just before because the earlier
	// goto left it at STOP, and the check below would otherwise pass whatever this call did.
	timeline()->goto_frame(4);
	EXPECT_EQ(timeline()->get_play_state(), flash::character::STOP);
	EXPECT_EQ(play(), "");
	// Frames out of range only stop.
	timeline()->goto_frame(9);
	EXPECT_EQ(m_root->get_current_frame(), 4);
}

TEST_F(Playback, GotoByTextAndLabelAndCall)
{
	Timeline t;
	t.trace("0").showFrame().trace("1").showFrame().label("third").trace("2");
	Movie movie(t);
	movie.frames = 3;
	load(movie);
	play();
	// Numbers given as text count from 1, unlike the integer form, so "3" means frame index 2 and
	// "1" means index 0.
	timeline()->goto_frame(flash::fl_string("3"));
	EXPECT_EQ(m_root->get_current_frame(), 2);
	timeline()->goto_frame(flash::fl_string("1"));
	EXPECT_EQ(m_root->get_current_frame(), 0);
	EXPECT_TRUE(timeline()->goto_labeled_frame("THIRD"));
	EXPECT_EQ(m_root->get_current_frame(), 2);
	EXPECT_FALSE(timeline()->goto_labeled_frame("nowhere"));

	m_traces.clear();
	// Calling a frame runs its actions at once, without an advance and without moving the
	// timeline. The number 2 and the text "2" both mean index 1 and trace "1", the label reaches
	// index 2 and traces "2", and 9 is out of range and adds nothing.
	timeline()->call_frame_actions(flash::as_value(2));
	timeline()->call_frame_actions(flash::as_value("2"));
	timeline()->call_frame_actions(flash::as_value("third"));
	timeline()->call_frame_actions(flash::as_value(9));
	EXPECT_EQ(m_traces, "1\n1\n2\n");
}

TEST_F(Playback, GotosThatCallEachOtherStopAfterTwelvePasses)
{
	// Frame 1 sends the timeline to frame 2 and frame 2 back to 1, each with play.
	Timeline t;
	t.showFrame().action(Asm().push({S("a")}).a(Trace).gotoFrame(2).a(Play)).showFrame();
	t.action(Asm().push({S("b")}).a(Trace).gotoFrame(1).a(Play));
	Movie movie(t);
	movie.frames = 3;
	load(movie);
	play(2);
	// The timeline has already reached the looping frames, so earlier warnings are dropped and
	// only the next advance is judged.
	m_warnings.clear();
	const std::string out = play();
	EXPECT_TRUE(warned("stop recursive loop gotoAndPlay/gotoAndStop (more than 10)"));
	// Each run of either block traces one line, so counting newlines counts the passes. The bound
	// leaves a little room above twelve.
	EXPECT_LE(std::count(out.begin(), out.end(), '\n'), 14);
}

TEST_F(Playback, EnterFrameHandlersAndInvisibleClips)
{
	load(Movie(Timeline().sprite(2, 2, Timeline().showFrame()).place(1, 2, "c")));
	flash::sprite_instance* c = child();
	// Only the exact spelling turns the enter-frame event on.
	c->set_member("onenterframe", flash::as_value(true));
	// Unlike the enter-frame name, a mouse handler's name counts in any case.
	c->set_member("onRELEASE", flash::as_value(true));
	EXPECT_TRUE(c->has_mouse_handler());
	play(2);
	c->set_visible(false);
	// Taken after hiding the clip, so the three advances that follow must leave it where it is: an
	// invisible clip does not step.
	const int frame = c->get_current_frame();
	play(3);
	EXPECT_EQ(c->get_current_frame(), frame);
	flash::as_value v;
	ASSERT_TRUE(c->get_member("_currentframe", &v));
	// Scripts see frames counted from 1, so index 0 reads as 1.
	EXPECT_EQ(v.to_int(), frame + 1);
	ASSERT_TRUE(c->get_member("enabled", &v));
	EXPECT_TRUE(v.to_bool());
}

TEST_F(Playback, ClipActionsOfButtonEventsAnswerTheNamesScriptsUse)
{
	// PlaceObject2 of sprite 2 at depth 1 with one clip action: roll over (bit 13).
	Bytes place = {0x82};
	putU16(place, 1);
	putU16(place, 2);
	putU16(place, 0);
	// The event mask is written twice: here for the whole list of clip actions, then again in
	// front of the one action it belongs to. That action's code size follows, and a zero mask
	// closes the list.
	putU32(place, 1u << 13);
	const Bytes code = Asm().push({S("over")}).a(Trace).program();
	putU32(place, 1u << 13);
	putU32(place, uint32_t(code.size()));
	place.insert(place.end(), code.begin(), code.end());
	putU32(place, 0);
	load(Movie(Timeline().sprite(2, 1, Timeline()).tag(26, place)));
	flash::sprite_instance* c = child();
	ASSERT_NE(c, nullptr);
	// The handler is the member the menu layer calls, and makes the clip mouse-sensitive.
	flash::as_value handler;
	EXPECT_TRUE(c->get_member("onRollOver", &handler));
	EXPECT_TRUE(c->can_handle_mouse_event());
	m_traces.clear();
	// The handler runs inside the call, so its trace is there without another advance.
	EXPECT_TRUE(c->on_event(flash::event_id(flash::event_id::ROLL_OVER)));
	EXPECT_EQ(m_traces, "over\n");
}

TEST_F(Playback, AChildsNameHidesMembersOfTheSameName)
{
	load(Movie(Timeline().sprite(2, 1, Timeline()).place(1, 2, "stop").place(2, 2, "_x")));
	flash::as_value v;
	// The upper-case spelling still finds the child named "stop", so child names are matched
	// without regard to case and before the clip's own members.
	ASSERT_TRUE(timeline()->get_member("STOP", &v));
	EXPECT_EQ(v.to_object(), child(1));
	ASSERT_TRUE(timeline()->get_member("_x", &v));
	EXPECT_EQ(v.to_object(), child(2));
}

TEST_F(Playback, PlacingTheSameCharacterAndNameMovesIt)
{
	Timeline t;
	// Frame 0 places character 2 as "a", frame 1 repeats depth, character and name with a new
	// position, and frame 2 changes only the name. The second keeps the instance, the third
	// replaces it.
	t.sprite(2, 1, Timeline()).place(3, 2, "a").showFrame();
	t.place(3, 2, "a", 50, 0).showFrame();
	t.place(3, 2, "b");
	Movie movie(t);
	movie.frames = 3;
	load(movie);
	flash::character* first = child(3);
	play(2);
	EXPECT_EQ(child(3), first);
	// Matrices hold twips, 20 to a pixel, so 50 pixels become 1000.
	EXPECT_FLOAT_EQ(first->get_matrix().m_[0][2], 1000.0f);
	play();
	// Only the address of the first character is compared from here on, since the display list may
	// have let go of it.
	EXPECT_NE(child(3), first);
	EXPECT_STREQ(child(3)->get_name().c_str(), "b");
}

TEST_F(Playback, StandardMembersReadAndWriteTheTransforms)
{
	load(Movie(Timeline().sprite(2, 1, Timeline()).place(1, 2, "a")));
	flash::character* c = child();
	flash::as_value v;
	const struct
	{
		// What a freshly placed clip answers. Scale and alpha are percentages, so 100 means
		// unchanged.
		const char* name;
		double value;
	} fresh[] = {{"_x", 0}, {"_xscale", 100}, {"_alpha", 100}, {"_rotation", 0}};
	for (const auto& f : fresh) {
		ASSERT_TRUE(c->get_member(f.name, &v)) << f.name;
		EXPECT_DOUBLE_EQ(v.to_number(), f.value) << f.name;
	}
	ASSERT_TRUE(c->get_member("_target", &v));
	EXPECT_STREQ(v.to_string(), "/a");
	c->set_name("");
	ASSERT_TRUE(c->get_member("_target", &v));
	// A character without a name still needs a path, so the last part falls back to a fixed word.
	EXPECT_STREQ(v.to_string(), "/noname");

	c->set_member("_x", flash::as_value(12.5));
	// 12.5 pixels times 20 gives 250 twips. The infinity written next must not reach the matrix
	// and is stored as 0.
	EXPECT_FLOAT_EQ(c->get_matrix().m_[0][2], 250.0f);
	c->set_member("_x", flash::as_value(std::numeric_limits<double>::infinity()));
	EXPECT_FLOAT_EQ(c->get_matrix().m_[0][2], 0.0f);
	// A shared colour transform is copied, never written through.
	const flash::cxform* shared = &c->get_cxform();
	c->set_member("_alpha", flash::as_value(50));
	EXPECT_NE(&c->get_cxform(), shared);
	// The percentage 50 is kept as the multiplier 0.5, while the identity transform below must
	// still read 1, or other characters sharing it would fade as well.
	EXPECT_FLOAT_EQ(c->get_cxform().m_[3][0], 0.5f);
	EXPECT_FLOAT_EQ(flash::cxform::identity.m_[3][0], 1.0f);
	// An empty clip keeps its scale whatever width it is given.
	c->set_member("_width", flash::as_value(0));
	c->set_member("_width", flash::as_value(-5));
	c->set_member("_width", flash::as_value(30));
	ASSERT_TRUE(c->get_member("_xscale", &v));
	EXPECT_DOUBLE_EQ(v.to_number(), 100.0);
	c->set_member("_visible", flash::as_value(false));
	EXPECT_FALSE(c->get_visible());
}

TEST_F(Playback, ChangingAClipsMatrixReachesItsGrandchildren)
{
	Timeline t;
	t.sprite(3, 1, Timeline()).sprite(2, 1, Timeline().place(1, 3, "grand")).place(1, 2, "c");
	load(Movie(t));
	flash::sprite_instance* c = child();
	flash::character* grand = c->get_display_list().get_character_at_depth(1);
	ASSERT_NE(grand, nullptr);
	// Read once before the move, so that a world matrix kept from this call would show up as stale
	// in the second read. 10 pixels on the parent must then appear as 200 twips here.
	EXPECT_FLOAT_EQ(grand->get_world_matrix().m_[0][2], 0.0f);
	c->set_member("_x", flash::as_value(10));
	EXPECT_FLOAT_EQ(grand->get_world_matrix().m_[0][2], 200.0f);
}

TEST_F(Playback, DeepDisplayTreesAreRefused)
{
	load(Movie());
	flash::sprite_instance* clip = timeline();
	int depth = 0;
	// Ends when a clip is refused and null comes back. The bound of 1000 only keeps the test
	// finite if no limit applies.
	while (clip && depth < 1000) {
		// Each clip goes inside the one before, so the same depth number can be used at every
		// level.
		clip = clip->add_empty_movieclip("deeper", 16384);
		++depth;
	}
	EXPECT_LT(depth, 1000);
	EXPECT_TRUE(warned("display tree deeper"));
	// A tree that has grown to the limit must still advance.
	play(2);
}

namespace
{

// DefineButton2 with one shape record (hit, up, over, down) and the actions.
Bytes button2(int id, int shape, const std::vector<std::pair<uint16_t, Asm>>& actions, bool last_size_zero = true)
{
	Bytes b;
	putU16(b, uint32_t(id));
	b.push_back(0); // not a menu
	// Remembers where the action offset belongs, because its value is known only once the record
	// is written. It stays 0 when there are no actions.
	const size_t offset_at = b.size();
	putU16(b, 0);
	b.push_back(0x0F);
	putU16(b, uint32_t(shape));
	putU16(b, 1);
	const Bytes m = matrixRecord(0, 0);
	b.insert(b.end(), m.begin(), m.end());
	b.insert(b.end(), {0x00}); // colour transform: no fields
	b.push_back(0);            // end of records
	if (actions.empty())
		return b;
	// The offset counts from its own field, not from the start of the tag: 9 bytes plus the matrix
	// for this single record. It is stored low byte first.
	const uint32_t offset = uint32_t(b.size() - offset_at);
	b[offset_at] = uint8_t(offset & 0xFF);
	b[offset_at + 1] = uint8_t(offset >> 8);
	for (size_t i = 0; i < actions.size(); ++i) {
		const Bytes code = actions[i].second.program();
		const bool last = i + 1 == actions.size();
		// An entry's size covers the size field and the condition, two bytes each, besides the
		// code. A size of 0 marks the last entry, whose code then runs to the end of the tag.
		putU16(b, last && last_size_zero ? 0 : uint32_t(code.size() + 4));
		putU16(b, actions[i].first);
		b.insert(b.end(), code.begin(), code.end());
	}
	return b;
}

} // namespace

class Buttons : public Playback
{
protected:
	flash::button_character_instance* button()
	{
		// Gives null when the character at depth 1 is no button, so tests check the result before
		// using it.
		return dynamic_cast<flash::button_character_instance*>(
		    timeline()->get_display_list().get_character_at_depth(1));
	}
	void loadButton(const std::vector<std::pair<uint16_t, Asm>>& actions)
	{
		Timeline t;
		// The shape is defined before the button that uses it, and the button goes to depth 1,
		// where button() looks.
		t.shape(1, 10, 10).tag(34, button2(2, 1, actions)).place(1, 2, "b");
		load(Movie(t));
		play();
	}
};

TEST_F(Buttons, PressAndReleaseChangeStateAndRunActionsAtOnce)
{
	loadButton({{0x0004, traceFrame("press")}, {0x0008, traceFrame("release")}, {0x0040, traceFrame("outside")}});
	flash::button_character_instance* b = button();
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(b->get_mouse_state(), flash::button_character_instance::UP);
	m_traces.clear();
	EXPECT_TRUE(b->on_event(flash::event_id(flash::event_id::PRESS)));
	EXPECT_EQ(b->get_mouse_state(), flash::button_character_instance::DOWN);
	EXPECT_TRUE(b->on_event(flash::event_id(flash::event_id::RELEASE)));
	// A release over the button leaves it OVER, while a release outside, further down, returns it
	// to UP.
	EXPECT_EQ(b->get_mouse_state(), flash::button_character_instance::OVER);
	EXPECT_EQ(m_traces, "press\nrelease\n");
	m_traces.clear();
	b->on_event(flash::event_id(flash::event_id::PRESS));
	b->on_event(flash::event_id(flash::event_id::RELEASE_OUTSIDE));
	EXPECT_EQ(b->get_mouse_state(), flash::button_character_instance::UP);
	EXPECT_EQ(m_traces, "press\noutside\n");
	// No action is bound to rolling out, so the event is reported as not handled.
	EXPECT_FALSE(b->on_event(flash::event_id(flash::event_id::ROLL_OUT)));
	EXPECT_FALSE(b->on_event(flash::event_id(flash::event_id::LOAD)));
}

TEST_F(Buttons, KeyConditionsMatchTheirKeys)
{
	// The key code sits above the low nine bits of the condition, so 13 << 9 is 6656. Codes 13 and
	// 65 equal the key's own code, but condition code 19 does not answer to key 19.
	loadButton({{uint16_t(13 << 9), traceFrame("enter")},
	            {uint16_t(65 << 9), traceFrame("A")},
	            {uint16_t(19 << 9), traceFrame("never")}});
	flash::button_character_instance* b = button();
	ASSERT_NE(b, nullptr);
	EXPECT_TRUE(b->has_keypress_event());
	m_traces.clear();
	m_player->notify_key_event(13, true);
	m_player->notify_key_event(65, true);
	m_player->notify_key_event(19, true);
	// This is a key going up. If it ran the action too, "A" would be traced twice.
	m_player->notify_key_event(65, false);
	EXPECT_EQ(m_traces, "enter\nA\n");
}

TEST_F(Buttons, RecordsAndActionsAsTheTagGivesThem)
{
	// The second action's size is 0: both are read, then reading stops.
	loadButton({{0x0004, traceFrame("one")}, {0x0004, traceFrame("two")}});
	flash::button_character_instance* b = button();
	ASSERT_NE(b, nullptr);
	m_traces.clear();
	b->on_event(flash::event_id(flash::event_id::PRESS));
	EXPECT_EQ(m_traces, "one\ntwo\n");
	// Hits come from the hit records; an invisible button hits nothing.
	EXPECT_TRUE(b->hit_test(100.0f, 100.0f));
	// The shape is 10 pixels wide, which is 200 twips, so x = 300 lies past its edge.
	EXPECT_FALSE(b->hit_test(300.0f, 100.0f));
	EXPECT_EQ(timeline()->get_topmost_mouse_entity(100.0f, 100.0f), b);
	b->set_visible(false);
	EXPECT_EQ(b->get_topmost_mouse_entity(100.0f, 100.0f), nullptr);

	// An action offset of 0: records, no actions.
	load(Movie(Timeline().shape(1, 10, 10).tag(34, button2(2, 1, {})).place(1, 2, "b")), "none.swf");
	ASSERT_NE(button(), nullptr);
	// The press finds no action and is reported as unhandled, yet the button still goes DOWN: its
	// state does not depend on having actions.
	EXPECT_FALSE(button()->on_event(flash::event_id(flash::event_id::PRESS)));
	EXPECT_EQ(button()->get_mouse_state(), flash::button_character_instance::DOWN);
}

TEST_F(Playback, DefinitionsThatPlaceThemselvesStopAtTheCharacterLimit)
{
	// Each instance of sprite 2 places two more of itself: the tree would double
	// at every level.
	Timeline inner;
	inner.place(1, 2, "left").place(2, 2, "right");
	load(Movie(Timeline().sprite(2, 1, inner).place(1, 2, "top")));
	// Checked before any advance, because placing the first frame during loading already builds
	// the tree up to the limit.
	EXPECT_LE(m_player->get_character_count(), flash::MAX_CHARACTERS);
	EXPECT_TRUE(warned("no more are placed"));
	play(2);
	// Lets go of the root and then the player inside the test, so that taking down the large tree
	// is exercised here as well.
	m_root = nullptr;
	m_player = nullptr;
}
