// The display list: depth order, the name index, removal and its events, moves,
// and masks when drawing.
#include "../support/MovieFixture.h"
#include "../support/NullRenderHandler.h"

#include "flash/display_list.h"
#include "flash/image.h"
#include "flash/render.h"
#include "flash/sprite_definition.h"

#include <string>
#include <vector>

using namespace flashtest;

namespace
{

// Records the drawing calls the display list makes.
class RecordingHandler : public NullRenderHandler
{
public:
	// Only the calls overridden here reach the log, so a test can compare it with an exact list
	// and other drawing calls don't disturb it.
	void begin_display(flash::rgba, int, int, int, int, float, float, float, float) override { log.push_back("begin"); }
	void end_display() override { log.push_back("end"); }
	void begin_submit_mask() override { log.push_back("mask"); }
	void end_submit_mask() override { log.push_back("end mask"); }
	void disable_mask() override { log.push_back("disable mask"); }
	void set_blend_mode(int mode) override { log.push_back("blend " + std::to_string(mode)); }

	std::vector<std::string> log;
};

// A character that records its drawing and its events.
class Probe : public flash::character
{
public:
	// Each probe has no parent and the character id 1, which the removal by id below relies on.
	// The log is the caller's, shared by the probes given it, so it shows the order of events
	// across characters.
	Probe(flash::player* owner, const char* name, std::vector<std::string>* log)
	    : flash::character(owner, nullptr, 1), m_log(log)
	{
		set_name(name);
	}
	void display() override { m_log->push_back(std::string("draw ") + get_name().c_str()); }
	// Logs the name and then the handler, as in "p onUnload", and reports the event as handled.
	bool on_event(const flash::event_id& id) override
	{
		m_log->push_back(std::string(get_name().c_str()) + " " + id.get_function_name().c_str());
		return true;
	}
	// A probe has no children to clear; the entry only shows when the list asked for it.
	void clear_display_objects() override { m_log->push_back(std::string(get_name().c_str()) + " cleared"); }
	bool get_accept_anim_moves() const override { return m_accept_moves; }

	std::vector<std::string>* m_log;
	// False stands for a child that a script has taken over, which timeline moves must leave
	// alone.
	bool m_accept_moves = true;
};

} // namespace

class DisplayList : public MovieTest
{
protected:
	// m_probes keeps a reference of its own, so the returned pointer stays valid after the list
	// lets the character go and a test can still read its depth.
	Probe* probe(const char* name)
	{
		m_probes.push_back(new Probe(m_player.get_ptr(), name, &m_log));
		return m_probes.back().get_ptr();
	}
	// The null pointers give no transforms. A clip depth of 0 makes an ordinary child; a higher
	// one makes the child a mask up to that depth.
	void add(Probe* p, int depth, bool replace = false, uint16_t clip_depth = 0)
	{
		m_list.add_display_object(p, uint16_t(depth), replace, nullptr, nullptr, nullptr, 0.0f, clip_depth);
	}
	// Writes the children in list order, as in "a@1 c@3", so one comparison checks both the order
	// and the depths.
	std::string depths() const
	{
		std::string out;
		for (int i = 0; i < m_list.size(); ++i)
			out += std::string(out.empty() ? "" : " ") + m_list.get_character(i)->get_name().c_str() + "@" +
			       std::to_string(m_list.get_character(i)->get_depth());
		return out;
	}

	flash::display_list m_list;
	std::vector<flash::smart_ptr<Probe>> m_probes;
	std::vector<std::string> m_log;
};

TEST_F(DisplayList, ChildrenAreKeptInDepthOrder)
{
	// On an empty list the insertion index is 0, and the highest depth already starts at 16384.
	EXPECT_EQ(m_list.find_display_index(7), 0);
	EXPECT_EQ(m_list.get_highest_depth(), 16384);
	add(probe("e"), 5);
	add(probe("a"), 1);
	add(probe("c"), 3);
	EXPECT_EQ(depths(), "a@1 c@3 e@5");
	// A second character at a taken depth goes before the first unless replacing.
	add(probe("c2"), 3);
	EXPECT_EQ(depths(), "a@1 c2@3 c@3 e@5");
	// Replacing takes the first of the two at depth 3, which is c2; c stays behind it.
	add(probe("c3"), 3, true);
	EXPECT_EQ(depths(), "a@1 c3@3 c@3 e@5");

	// Pairs of depth and index over the depths 1, 3, 3, 5: the index is that of the first child
	// not below the depth. Depth 2 gives 1, and depth 6 gives 4, the end of the list.
	const int expected_index[][2] = {{1, 0}, {2, 1}, {6, 4}, {0, 0}};
	for (const auto& c : expected_index)
		EXPECT_EQ(m_list.find_display_index(c[0]), c[1]) << c[0];
	// Unlike find_display_index, this wants a child at exactly that depth.
	EXPECT_EQ(m_list.get_display_index(2), -1);
	EXPECT_EQ(m_list.get_highest_depth(), 16384);
	add(probe("top"), 20000);
	// The answer is one above the top child, but not less than 16384: the depths up to 5 left it
	// there, and 20000 gives 20001.
	EXPECT_EQ(m_list.get_highest_depth(), 20001);
}

TEST_F(DisplayList, TheNameIndexFindsTheFirstPlacedAndForgetsRemovedOnes)
{
	Probe* first = probe("twin");
	Probe* second = probe("twin");
	add(first, 2);
	add(second, 4);
	EXPECT_EQ(m_list.get_character_by_name_i("TWIN"), first);
	m_list.remove_display_object(first);
	// The lookup that ignores case does not pass on to the second twin once the first is gone,
	// while the exact one still finds it.
	EXPECT_EQ(m_list.get_character_by_name_i("twin"), nullptr);
	EXPECT_EQ(m_list.get_character_by_name("twin"), second);
	EXPECT_EQ(m_list.get_character_by_name("Twin"), nullptr);
	// A renamed child that leaves is never found under its old name.
	Probe* renamed = probe("old");
	add(renamed, 6);
	// By the time of removal the child answers to "new", so forgetting it by its current name
	// alone would leave "old" leading to it.
	renamed->set_name("new");
	m_list.remove_display_object(renamed);
	EXPECT_EQ(m_list.get_character_by_name_i("old"), nullptr);
}

TEST_F(DisplayList, RemovalEmptiesTheChildThenUnloadsIt)
{
	Probe* p = probe("p");
	add(p, 1);
	// Drops whatever placing logged, so that the comparison sees the removal alone.
	m_log.clear();
	// An id of -1 removes whatever stands at the depth; the probe's own id is 1.
	m_list.remove_display_object(1, -1);
	const std::vector<std::string> expected = {"p cleared", "p onKillFocus", "p onUnload"};
	EXPECT_EQ(m_log, expected);
	// Leaving the list resets the child's depth as well.
	EXPECT_EQ(p->get_depth(), 0);
	EXPECT_EQ(m_list.size(), 0);
	// By id: only a matching id goes.
	add(probe("q"), 3);
	m_list.remove_display_object(3, 99);
	EXPECT_EQ(m_list.size(), 1);
	m_list.remove_display_object(3, 1);
	EXPECT_EQ(m_list.size(), 0);
}

TEST_F(DisplayList, MovesChangeOnlyWhatTheyGive)
{
	Probe* p = probe("p");
	flash::matrix placed;
	placed.m_[0][2] = 100.0f;
	m_list.add_display_object(p, 1, false, nullptr, &placed, nullptr, 0.0f, 0);
	m_list.move_display_object(1, nullptr, nullptr, nullptr, 0.5f, 0);
	// The addresses are compared: the child refers to the caller's matrix rather than a copy, and
	// a move with a null matrix keeps that reference.
	EXPECT_EQ(&p->get_matrix(), &placed);
	EXPECT_FLOAT_EQ(p->get_ratio(), 0.5f);
	// A child a script has taken over keeps everything, even its ratio.
	p->m_accept_moves = false;
	flash::matrix other;
	m_list.move_display_object(1, nullptr, &other, nullptr, 0.25f, 0);
	EXPECT_EQ(&p->get_matrix(), &placed);
	EXPECT_FLOAT_EQ(p->get_ratio(), 0.5f);
	// A replace where nothing stands places with the identities.
	Probe* r = probe("r");
	m_list.replace_display_object(r, 9, nullptr, nullptr, nullptr, 0.0f, 0);
	EXPECT_TRUE(r->get_matrix().is_identity());
	EXPECT_EQ(m_list.get_character_at_depth(9), r);
	// A replace at a taken depth takes the old child's private transforms as copies.
	Probe* s = probe("s");
	flash::matrix moved;
	moved.m_[1][2] = 40.0f;
	// set_matrix gives r a matrix of its own, where placing with a pointer only refers to the
	// caller's. The different addresses below show that s does not share it.
	r->set_matrix(moved);
	m_list.replace_display_object(s, 9, nullptr, nullptr, nullptr, 0.0f, 0);
	EXPECT_FLOAT_EQ(s->get_matrix().m_[1][2], 40.0f);
	EXPECT_NE(&s->get_matrix(), &r->get_matrix());
}

TEST_F(DisplayList, AMaskCoversTheDepthsUpToItsClipDepth)
{
	RecordingHandler handler;
	// The handler is a local and the pointer a global, so it is reset before the test ends.
	flash::s_render_handler = &handler;
	add(probe("mask"), 1, false, 3);
	add(probe("two"), 2);
	add(probe("three"), 3);
	add(probe("four"), 4);
	Probe* hidden = probe("hidden");
	add(hidden, 5);
	hidden->set_visible(false);
	Probe* transparent = probe("transparent");
	add(transparent, 6);
	flash::cxform clear;
	// Zeroing this one factor makes the child fully transparent, and the list then skips its
	// display call just as it does for the hidden one.
	clear.m_[3][0] = 0.0f;
	transparent->set_cxform(clear);
	m_log.clear();
	m_list.display();
	flash::s_render_handler = nullptr;
	const std::vector<std::string> drawing = {"draw mask", "draw two", "draw three", "draw four"};
	EXPECT_EQ(m_log, drawing);
	// The mask at depth 1 has clip depth 3, so it covers "two" and "three" and is disabled once
	// for "four". This log is separate from the probes', so the order between the two is left to
	// the next test.
	const std::vector<std::string> calls = {"mask", "end mask", "disable mask"};
	EXPECT_EQ(handler.log, calls);
}

TEST_F(DisplayList, NestedMasksEndInnermostFirstEachAboveItsOwnClipDepth)
{
	// Mask calls and drawing in one log.
	struct SharedLog : RecordingHandler
	{
		explicit SharedLog(std::vector<std::string>* out) : out(out) {}
		void begin_submit_mask() override { out->push_back("mask"); }
		void end_submit_mask() override { out->push_back("end mask"); }
		void disable_mask() override { out->push_back("disable mask"); }
		std::vector<std::string>* out;
	} handler(&m_log);
	flash::s_render_handler = &handler;
	add(probe("outer"), 1, false, 10);
	add(probe("inner"), 2, false, 5);
	add(probe("both"), 3);
	add(probe("outer only"), 6);
	add(probe("none"), 11);
	m_log.clear();
	m_list.display();
	flash::s_render_handler = nullptr;
	// Each mask is drawn between its own begin and end calls. The inner one reaches depth 5 and
	// ends before the child at 6; the outer one reaches 10 and ends before the child at 11. Each
	// mask gets one disable call.
	const std::vector<std::string> expected = {
	    "mask",      "draw outer",   "end mask",        "mask",         "draw inner", "end mask",
	    "draw both", "disable mask", "draw outer only", "disable mask", "draw none"};
	EXPECT_EQ(m_log, expected);
}

TEST_F(DisplayList, SwappingAndChangingDepths)
{
	Probe* a = probe("a");
	Probe* b = probe("b");
	add(a, 1);
	add(b, 2);
	m_list.change_character_depth(a, 10);
	EXPECT_EQ(depths(), "b@2 a@10");
	// set_depth changes only the number, so the list now holds b@10 before a@2. swap_characters
	// then exchanges their places, which puts the order back in step with the depths.
	a->set_depth(2);
	b->set_depth(10);
	m_list.swap_characters(a, b);
	EXPECT_EQ(depths(), "a@2 b@10");
}

TEST_F(DisplayList, AClipsBoundsAndHitTests)
{
	// A 10 px square at the origin of a clip placed at (100, 100) px.
	// Definitions live in the movie's dictionary, not inside sprites.
	load(Movie(Timeline().shape(3, 10, 10).sprite(2, 1, Timeline().place(1, 3)).place(1, 2, "clip", 100, 100)));
	flash::sprite_instance* clip =
	    flash::cast_to<flash::sprite_instance>(timeline()->get_display_list().get_character_at_depth(1));
	ASSERT_NE(clip, nullptr);
	// Sizes and hit tests are in twips, 20 to a pixel: the square is 200 wide and, placed at 100
	// px, spans 2000 to 2200. Both edges count as inside, and 2201 is out.
	EXPECT_FLOAT_EQ(clip->get_width(), 200.0f);
	EXPECT_TRUE(clip->hit_test(2000.0f, 2000.0f, false));
	EXPECT_TRUE(clip->hit_test(2200.0f, 2200.0f, false));
	EXPECT_FALSE(clip->hit_test(2201.0f, 2000.0f, false));
	// The topmost mouse entity of a clip without handlers is the shape.
	flash::character* shape = clip->get_display_list().get_character_at_depth(1);
	EXPECT_EQ(timeline()->get_topmost_mouse_entity(2100.0f, 2100.0f), shape);
	// With a press handler the clip takes the events of what is inside it.
	clip->set_member("onPress", flash::as_value(true));
	EXPECT_EQ(timeline()->get_topmost_mouse_entity(2100.0f, 2100.0f), clip);
	EXPECT_EQ(timeline()->get_topmost_mouse_entity(0.0f, 0.0f), nullptr);
	// An empty clip has no size.
	flash::sprite_instance* empty = timeline()->add_empty_movieclip("empty", 16384);
	ASSERT_NE(empty, nullptr);
	EXPECT_EQ(empty->get_width(), 0.0f);
	flash::as_value v;
	// Reads the height the way a script does, through the member name, to check that the property
	// agrees with the native size.
	ASSERT_TRUE(empty->get_member("_height", &v));
	EXPECT_EQ(v.to_number(), 0.0);
}
