// The menu layer over the player: path lookups, pointer events with their frame
// labels and deferred clicks, the menu stack, fscommand routing, and stopping
// the layer while a movie still plays.
#include "../support/MovieFixture.h"

#include "flash/player.h"
#include "flash/root.h"
#include "flash/sprite_instance.h"
#include "menufx/FlashUtils.h"
#include "menufx/MenuFX.h"
#include "menufx/RenderFX.h"

#include <string>
#include <vector>

using namespace flashtest;

namespace
{

// A 100 x 40 button clip: frame 0 idle, "pressed", "released" playing two frames
// to a stop.
Timeline LabelledButton()
{
	Timeline t;
	t.place(1, 1).action(Asm().a(Stop)).showFrame();
	t.label("pressed").action(Asm().a(Stop)).showFrame();
	t.label("released").showFrame();
	t.showFrame();
	t.action(Asm().a(Stop)).showFrame();
	return t;
}

Timeline PlainButton()
{
	Timeline t;
	t.place(1, 1).action(Asm().a(Stop)).showFrame();
	return t;
}

// A state clip with "show" / "hide" / "focus_out" / "focus_in" labels, each
// stopping at once, holding one child.
Timeline StateClip(int childId, const std::string& childName, int x, int y, bool focusLabels)
{
	Timeline t;
	t.place(1, childId, childName, x, y).action(Asm().a(Stop)).showFrame();
	t.label("show").action(Asm().a(Stop)).showFrame();
	t.label("hide").showFrame();
	t.action(Asm().a(Stop)).showFrame();
	if (focusLabels) {
		t.label("focus_out").action(Asm().a(Stop)).showFrame();
		t.label("focus_in").action(Asm().a(Stop)).showFrame();
	}
	return t;
}

// The script sets an onRelease handler that sends an fscommand.
Asm HandlerOn(const std::string& clip, const std::string& child, const std::string& event, const std::string& command)
{
	return Asm()
	    .push({S(clip)})
	    .a(GetVariable)
	    .push({S(child)})
	    .a(GetMember)
	    .push({S(event)})
	    .function("", {}, Asm().getUrl("FSCommand:" + command, child))
	    .a(SetMember);
}

Movie MenuMovie()
{
	Timeline root;
	root.shape(1, 100, 40);
	root.sprite(2, 5, LabelledButton());
	root.sprite(3, 1, PlainButton());
	root.sprite(4, 6, StateClip(2, "btnA", 100, 100, true));
	root.sprite(5, 4, StateClip(3, "btnPlain", 300, 100, false));
	// "HUD_DIALOG" > unnamed > "inner" > "btnDialog"; a second "btnDialog" at the top.
	Timeline inner;
	inner.place(1, 3, "btnDialog", 0, 0).showFrame();
	root.sprite(6, 1, inner);
	Timeline unnamed;
	unnamed.place(1, 6, "inner").showFrame();
	root.sprite(7, 1, unnamed);
	Timeline dialog;
	dialog.place(1, 7).showFrame();
	root.sprite(8, 1, dialog);
	root.place(1, 4, "MenuA").place(2, 5, "MenuB").place(3, 8, "HUD_DIALOG", 0, 300);
	root.place(4, 3, "btnDialogue", 600, 0);
	root.place(5, 3, "btnDialog", 700, 0);
	root.action(HandlerOn("MenuA", "btnA", "onRelease", "released"));
	root.action(HandlerOn("MenuB", "btnPlain", "onPress", "pressed"));
	root.action(HandlerOn("MenuB", "btnPlain", "onDragOver", "over"));
	root.showFrame();
	Movie movie(root);
	movie.width = 800;
	movie.height = 480;
	return movie;
}

struct Recorded
{
	int type;
	std::string name;
};

class RecordingListener : public RenderFX::EventListener
{
public:
	void OnEvent(RenderFX::Event& event) override
	{
		events.push_back({event.type, event.name});
		if (event.type == handle)
			event.handled = true;
		// As the game's menus do: the focus follows a finger onto a button.
		if (follow && event.type == RenderFX::EVENT_ROLL_OVER)
			follow->SetFocus(event.target, event.controller);
	}
	void OnFSCommand(const char* command, const char* argument) override
	{
		commands.push_back(std::string(command) + "(" + argument + ")");
	}
	bool CanHandleEvent(RenderFX::Event&) override { return true; }

	std::string Types() const
	{
		std::string out;
		for (const Recorded& r : events)
			out += std::to_string(r.type) + " ";
		return out;
	}

	std::vector<Recorded> events;
	std::vector<std::string> commands;
	int handle = -1;
	RenderFX* follow = nullptr;
};

class RecordingState : public MenuFX::State
{
public:
	RecordingState(const char* name, std::string* log) : MenuFX::State(name), m_log(log) {}
	void Create() override { *m_log += std::string(GetName()) + ".Create "; }
	void Show() override { *m_log += std::string(GetName()) + ".Show "; }
	void Hide() override { *m_log += std::string(GetName()) + ".Hide "; }
	void GotFocus() override { *m_log += std::string(GetName()) + ".GotFocus "; }
	void LostFocus() override { *m_log += std::string(GetName()) + ".LostFocus "; }
	void OnEvent(RenderFX::Event& event) override
	{
		*m_log += std::string(GetName()) + ".Event" + std::to_string(event.type) + " ";
	}
	void OnFSCommand(const char* command, const char* argument) override
	{
		*m_log += std::string(GetName()) + ".Command(" + command + ") ";
	}

private:
	std::string* m_log;
};

class MenuLayerTest : public MovieTest
{
protected:
	void SetUp() override
	{
		MovieTest::SetUp();
		// The layer builds the method tables itself.
		flash::clear_standard_method_map();
		RenderFX::InitializationParameters parameters;
		parameters.glyphTextureWidth = 256;
		parameters.glyphTextureHeight = 256;
		parameters.flag = true;
		RenderFX::Initialize(parameters);
		// Movies come from memory.
		flash::register_file_opener_callback(&MovieTest::open);
		addFile("menus/menu.swf", MenuMovie().bytes());
	}
	void TearDown() override
	{
		fx.Unload();
		menu.Unload();
		RenderFX::Finalize();
		flash::standard_method_map_init();
		MovieTest::TearDown();
	}

	// A sample at (x, y) and a frame of play.
	void Touch(RenderFX& target, float x, float y, bool pressed, int index = 0)
	{
		RenderFX::Cursor cursor;
		cursor.x = x;
		cursor.y = y;
		cursor.pressed = pressed ? 1 : 0;
		target.UpdateCursor(cursor, index);
	}

	flash::sprite_instance* Sprite(RenderFX& target, const char* path)
	{
		flash::character* ch = target.Find(path);
		return ch ? flash::cast_to<flash::sprite_instance>(ch) : nullptr;
	}

	RenderFX fx;
	MenuFX menu;
	RecordingListener listener;
};

TEST_F(MenuLayerTest, LoadSetsTheWorkDirectoryFromTheLastSeparator)
{
	ASSERT_TRUE(fx.Load("menus/menu.swf"));
	EXPECT_STREQ(fx.GetPlayer()->get_workdir(), "menus/");
	EXPECT_EQ(fx.GetContext(), fx.GetFlashRoot());
	EXPECT_EQ(RenderFX::FromPlayer(fx.GetPlayer()), &fx);

	addFile("plain.swf", MenuMovie().bytes());
	RenderFX other;
	ASSERT_TRUE(other.Load("plain.swf"));
	EXPECT_STREQ(other.GetPlayer()->get_workdir(), "") << "no separator: left alone";

	RenderFX missing;
	EXPECT_FALSE(missing.Load("nothing.swf"));
	EXPECT_EQ(missing.GetContext(), nullptr);
	EXPECT_EQ(missing.Find("MenuA"), nullptr);
	missing.Update(16);
	missing.Render();
}

// Files that are no movie fail to load; a movie cut short loads what it holds.
// Each says why in a warning.
TEST_F(MenuLayerTest, BadMovieFilesFailOrLoadWithAWarningThatSaysWhy)
{
	const Bytes whole = MenuMovie().bytes();
	Movie packed = MenuMovie();
	packed.compressed = true;
	const Bytes compressed = packed.bytes();
	Bytes hugeLength = whole;
	for (int i = 4; i < 8; ++i)
		hugeLength[size_t(i)] = 0xFF;
	struct Case
	{
		const char* name;
		Bytes bytes;
		bool loads;
		const char* warning;
	};
	const Case cases[] = {
	    {"empty", {}, false, "0 bytes, too short for a header"},
	    {"five bytes", Bytes(whole.begin(), whole.begin() + 5), false, "5 bytes, too short for a header"},
	    {"header length 0xFFFFFFFF", hugeLength, false, "movie of 4294967295 bytes refused"},
	    {"cut in half", Bytes(whole.begin(), whole.begin() + long(whole.size() / 2)), true,
	     "movie cut: the file holds"},
	    {"compressed, cut in half", Bytes(compressed.begin(), compressed.begin() + long(compressed.size() / 2)), true,
	     "movie cut: its compressed data holds"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		m_warnings.clear();
		addFile(c.name, c.bytes);
		RenderFX bad;
		EXPECT_EQ(bad.Load(c.name), c.loads);
		EXPECT_TRUE(warned(c.warning)) << m_warnings;
		bad.Update(16);
		bad.Render();
	}
	m_warnings.clear();
	RenderFX missing;
	EXPECT_FALSE(missing.Load("nothing.swf"));
	EXPECT_TRUE(warned("movie 'nothing.swf' cannot be opened")) << m_warnings;

	// Whole movies, plain and compressed, load without a warning.
	m_warnings.clear();
	addFile("packed.swf", compressed);
	RenderFX good;
	EXPECT_TRUE(good.Load("packed.swf"));
	EXPECT_TRUE(fx.Load("menus/menu.swf"));
	EXPECT_EQ(m_warnings, "");
}

TEST_F(MenuLayerTest, PathsFindTheShallowestMatchThroughAnyClips)
{
	ASSERT_TRUE(fx.Load("menus/menu.swf"));
	flash::character* top = fx.Find("btnDialog");
	ASSERT_NE(top, nullptr);
	EXPECT_EQ(top->get_parent(), fx.GetFlashRoot()) << "the shallower of the two";
	flash::character* deep = fx.Find("HUD_DIALOG.btnDialog");
	ASSERT_NE(deep, nullptr);
	EXPECT_NE(deep, top);
	EXPECT_EQ(deep->get_parent()->get_name(), "inner");
	EXPECT_EQ(fx.Find("HUD_DIALOG.btnDia"), nullptr) << "a segment is a whole name";
	EXPECT_EQ(fx.Find("MenuA.btnA"), fx.Find("btnA"));
	EXPECT_EQ(fx.Find("MenuB.btnA"), nullptr);
	EXPECT_EQ(fx.Find(static_cast<const char*>(nullptr)), nullptr);

	// Invisible characters are skipped with what they hold.
	fx.SetVisible("MenuA", false);
	const flash::array<flash::character*>& visible = fx.FindCharacters(fx.GetFlashRoot(), "btn", 1);
	for (int i = 0; i < visible.size(); ++i)
		EXPECT_NE(visible[i]->get_name(), "btnA");
	EXPECT_EQ(visible.size(), 4) << "btnPlain, btnDialog twice, btnDialogue";
}

TEST_F(MenuLayerTest, CharacterOperationsKeepTransformsAndIgnoreWhatTheyDoNotFit)
{
	ASSERT_TRUE(fx.Load("menus/menu.swf"));
	flash::character* clip = fx.Find("MenuB");
	// A rotated, scaled clip and a mirrored, stretched one keep their 2 x 2 part.
	const float forms[2][3] = {{2.0f, 2.0f, 0.5f}, {-2.0f, 3.0f, 0.0f}};
	for (const float* form : forms) {
		flash::matrix m;
		m.set_scale_rotation(form[0], form[1], form[2]);
		clip->set_matrix(m);
		fx.SetPosition(clip, 100.0f, 50.0f);
		const flash::matrix& placed = clip->get_matrix();
		EXPECT_FLOAT_EQ(placed.m_[0][2], 2000.0f);
		EXPECT_FLOAT_EQ(placed.m_[1][2], 1000.0f);
		for (int r = 0; r < 2; ++r)
			for (int c = 0; c < 2; ++c)
				EXPECT_NEAR(placed.m_[r][c], m.m_[r][c], 1e-4f) << form[0] << " " << r << c;
	}

	flash::sprite_instance* a = Sprite(fx, "MenuA.btnA");
	a->set_play_state(flash::character::STOP);
	EXPECT_FALSE(fx.PlayAnim(a, "nolabel"));
	EXPECT_EQ(a->get_play_state(), flash::character::STOP);
	EXPECT_TRUE(fx.PlayAnim("MenuA.btnA", "released"));
	EXPECT_EQ(a->get_play_state(), flash::character::PLAY);
	EXPECT_EQ(fx.GetText("MenuA"), nullptr) << "not a text field";
	fx.SetText("MenuA", "x");
	EXPECT_FALSE(FlashUtils::PlayAnim(&fx, "MenuA", "nothing"));
}

TEST_F(MenuLayerTest, ATapOnALabelledButtonClicksOnceItsAnimationStops)
{
	ASSERT_TRUE(fx.Load("menus/menu.swf"));
	fx.Update(1); // the handlers are set by frame 0's actions
	fx.SetEventListener(&listener);
	fx.SetVisible("MenuA", true);
	Touch(fx, 120, 110, true);
	EXPECT_EQ(listener.Types(), "0 8 4 ") << "focus in, roll over, press";
	EXPECT_EQ(Sprite(fx, "btnA")->get_current_frame(), 1) << "\"pressed\" played";
	Touch(fx, 120, 110, false);
	EXPECT_EQ(listener.Types(), "0 8 4 6 ");
	EXPECT_EQ(listener.commands, std::vector<std::string>{"released(btnA)"}) << "onRelease ran";
	EXPECT_EQ(fx.GetController(0).deferredClick.get_ptr(), fx.Find("btnA"));
	fx.Update(1);
	EXPECT_EQ(listener.Types(), "0 8 4 6 ") << "still animating";
	for (int i = 0; i < 5; ++i)
		fx.Update(100);
	EXPECT_EQ(listener.Types(), "0 8 4 6 2 ") << "clicked once stopped";
	EXPECT_EQ(fx.GetController(0).deferredClick.get_ptr(), nullptr);
}

TEST_F(MenuLayerTest, PointerEdgesOnAPlainButton)
{
	ASSERT_TRUE(fx.Load("menus/menu.swf"));
	fx.Update(1); // the handlers are set by frame 0's actions
	fx.SetEventListener(&listener);
	fx.SetVisible("MenuB", true);

	// No labels: clicked right after the release.
	Touch(fx, 310, 110, true);
	Touch(fx, 310, 110, false);
	EXPECT_EQ(listener.Types(), "0 8 4 6 2 ");
	EXPECT_EQ(listener.commands, std::vector<std::string>{"pressed(btnPlain)"});

	// Sliding off while pressed: drag, then release outside and the focus goes.
	listener.events.clear();
	Touch(fx, 310, 110, true);
	Touch(fx, 320, 110, true);
	EXPECT_EQ(fx.GetController(0).dragged.get_ptr(), fx.Find("btnPlain"));
	Touch(fx, 600, 300, true);
	Touch(fx, 600, 300, false);
	EXPECT_EQ(listener.Types(), "4 5 9 5 7 1 ");
	EXPECT_EQ(fx.GetController(0).focused.get_ptr(), nullptr);

	// A handled press keeps the script method from running but not the label.
	listener.events.clear();
	listener.commands.clear();
	listener.handle = RenderFX::EVENT_PRESS;
	Touch(fx, 310, 110, true);
	EXPECT_TRUE(listener.commands.empty());
	Touch(fx, 310, 110, false);

	// A disabled controller changes nothing.
	listener.events.clear();
	fx.GetController(1).enabled = false;
	Touch(fx, 310, 110, true, 1);
	EXPECT_TRUE(listener.events.empty());
}

// A finger that is down arriving on the button a lift there would send shows it
// pressed, as a press does ("pressed" played, onDragOver run); arriving on one that
// a lift would not send (the focus stayed on the pressed button) shows nothing.
TEST_F(MenuLayerTest, AFingerArrivingOnTheButtonALiftWouldSendShowsItPressed)
{
	ASSERT_TRUE(fx.Load("menus/menu.swf"));
	fx.Update(1); // the handlers are set by frame 0's actions
	fx.SetEventListener(&listener);
	fx.SetVisible("MenuA", true);
	fx.SetVisible("MenuB", true);
	flash::sprite_instance* a = Sprite(fx, "btnA");
	ASSERT_NE(a, nullptr);

	// Off the pressed button and back: a lift there would send it.
	Touch(fx, 310, 110, true);
	Touch(fx, 320, 110, true);
	Touch(fx, 600, 300, true);
	listener.commands.clear();
	Touch(fx, 312, 110, true);
	EXPECT_EQ(listener.commands, std::vector<std::string>{"over(btnPlain)"});
	Touch(fx, 312, 110, false);
	EXPECT_EQ(listener.events.back().type, RenderFX::EVENT_CLICKED);

	// Onto another button while the focus stays on the one pressed: nothing shows
	// there; back onto the pressed one, it shows pressed again.
	Touch(fx, 120, 110, true);
	Touch(fx, 125, 110, true);
	fx.GotoFrame(a, 0, false);
	listener.commands.clear();
	Touch(fx, 310, 110, true);
	EXPECT_EQ(fx.GetController(0).focused.get_ptr(), a);
	EXPECT_TRUE(listener.commands.empty());
	Touch(fx, 120, 110, true);
	EXPECT_EQ(a->get_current_frame(), 1) << "\"pressed\" played";
	Touch(fx, 600, 300, true);
	Touch(fx, 600, 300, false);

	// Where the focus follows the finger, the button it arrives on shows pressed.
	listener.follow = &fx;
	Touch(fx, 120, 110, true);
	Touch(fx, 125, 110, true);
	listener.commands.clear();
	Touch(fx, 310, 110, true);
	EXPECT_EQ(fx.GetController(0).focused.get_ptr(), fx.Find("btnPlain"));
	EXPECT_EQ(listener.commands, std::vector<std::string>{"over(btnPlain)"});
	Touch(fx, 310, 110, false);
	EXPECT_EQ(listener.events.back().type, RenderFX::EVENT_CLICKED) << "the lift sent the button shown pressed";
}

TEST_F(MenuLayerTest, FsCommandsWithoutAListenerAreDropped)
{
	ASSERT_TRUE(fx.Load("menus/menu.swf"));
	fx.Update(1); // the handlers are set by frame 0's actions
	fx.SetVisible("MenuB", true);
	Touch(fx, 310, 110, true);
	Touch(fx, 310, 110, false);
	fx.Update(16);
	fx.FSCommand("x", "y");
}

TEST_F(MenuLayerTest, TheMenuStackShowsCoversAndHidesStateClips)
{
	std::string log;
	RecordingState a("MenuA", &log), b("MenuB", &log), missing("NoClip", &log);
	ASSERT_TRUE(menu.Load("menus/menu.swf"));
	MenuFX::State* states[] = {&a, &b, &missing};
	menu.RegisterStates(states, 3);
	EXPECT_EQ(log, "MenuA.Create MenuB.Create ");
	EXPECT_EQ(missing.GetCharacter(), nullptr);
	EXPECT_FALSE(a.GetCharacter()->get_visible());

	log.clear();
	menu.OnFSCommand("dropped", "");
	EXPECT_EQ(log, "") << "empty stack";
	EXPECT_EQ(menu.PushMenu("nobody"), nullptr);

	menu.PushMenu("MenuA");
	EXPECT_EQ(log, "MenuA.Show MenuA.GotFocus ");
	EXPECT_TRUE(a.GetCharacter()->get_visible());
	EXPECT_EQ(menu.GetContext(), a.GetCharacter());
	log.clear();
	menu.PushMenu("MenuB");
	EXPECT_EQ(log, "MenuA.LostFocus MenuB.Show MenuB.GotFocus ");
	EXPECT_EQ(a.GetStatus(), MenuFX::STATUS_COVERED);
	EXPECT_TRUE(a.GetCharacter()->get_visible());

	// Events inside a covered state's clip go to that state.
	RenderFX::Event event(RenderFX::EVENT_ROLL_OVER, menu.Find("MenuA.btnA"), 0);
	log.clear();
	menu.OnEvent(event);
	menu.OnFSCommand("Go", "");
	EXPECT_EQ(log, "MenuA.Event8 MenuB.Command(Go) ");

	log.clear();
	menu.PopMenu();
	EXPECT_EQ(log, "MenuB.LostFocus MenuB.Hide MenuA.GotFocus ");
	EXPECT_EQ(b.GetStatus(), MenuFX::STATUS_HIDING);
	EXPECT_EQ(a.GetStatus(), MenuFX::STATUS_REFOCUSED);
	EXPECT_TRUE(b.GetCharacter()->get_visible()) << "until its hide animation stops";
	for (int i = 0; i < 4; ++i)
		menu.Update(100);
	EXPECT_FALSE(b.GetCharacter()->get_visible());

	log.clear();
	menu.SwitchMenu("MenuB");
	EXPECT_EQ(log, "MenuA.LostFocus MenuA.Hide MenuB.Show MenuB.GotFocus ");
	EXPECT_EQ(menu.GetStackSize(), 1);
	EXPECT_EQ(a.GetStatus(), MenuFX::STATUS_HIDING);

	menu.PopAll();
	EXPECT_EQ(menu.GetCurrentState(), nullptr);
	EXPECT_EQ(menu.GetContext(), menu.GetFlashRoot());
	menu.PopMenu();
	menu.SwitchMenu("MenuA");
	EXPECT_EQ(menu.GetCurrentState(), &a) << "a switch on an empty stack pushes";
	menu.Unload();
}

// A state shown (pushed, switched to, or back on top) has its first frame decode
// every picture it draws; the display observer sees each movie drawn, after it is.
TEST_F(MenuLayerTest, AStateShownHasItsFirstFrameDecodeAllItsPictures)
{
	std::string log;
	RecordingState a("MenuA", &log), b("MenuB", &log);
	ASSERT_TRUE(menu.Load("menus/menu.swf"));
	MenuFX::State* states[] = {&a, &b};
	menu.RegisterStates(states, 2);
	static std::vector<RenderFX*> drawn;
	drawn.clear();
	RenderFX::SetDisplayObserver([](RenderFX& movie) {
		drawn.push_back(&movie);
		EXPECT_FALSE(movie.GetPlayer()->decodes_all_next_frame()) << "observed before the frame was drawn";
	});
	flash::player* player = menu.GetPlayer();
	EXPECT_FALSE(player->decodes_all_next_frame());
	const std::vector<std::pair<const char*, void (*)(MenuFX&)>> changes = {
	    {"push", [](MenuFX& m) { m.PushMenu("MenuA"); }},
	    {"push over", [](MenuFX& m) { m.PushMenu("MenuB"); }},
	    {"pop", [](MenuFX& m) { m.PopMenu(); }},
	    {"switch", [](MenuFX& m) { m.SwitchMenu("MenuB"); }},
	};
	for (const auto& change : changes) {
		change.second(menu);
		EXPECT_TRUE(player->decodes_all_next_frame()) << change.first;
		menu.Render();
		EXPECT_FALSE(player->decodes_all_next_frame()) << change.first << ": only the first frame";
	}
	menu.Update(16);
	EXPECT_FALSE(player->decodes_all_next_frame()) << "an update shows no new state";
	RenderFX::SetDisplayObserver(nullptr);
	EXPECT_EQ(drawn, std::vector<RenderFX*>(changes.size(), &menu));
	menu.Unload();
}

TEST_F(MenuLayerTest, StoppingTheLayerKeepsTheContextOfAPlayingMovie)
{
	ASSERT_TRUE(fx.Load("menus/menu.swf"));
	flash::player_context* context = fx.GetPlayer()->get_context();
	ASSERT_EQ(context, RenderFX::GetDefaultContext());
	RenderFX::Finalize();
	EXPECT_FALSE(RenderFX::IsInitialized());
	// The player still reads its context's glyph provider.
	EXPECT_NE(fx.GetPlayer()->get_context()->m_glyph_provider, nullptr);
	fx.Update(16);
	fx.Render();
	fx.Unload();
	RenderFX::InitializationParameters parameters;
	RenderFX::Initialize(parameters);
	EXPECT_TRUE(RenderFX::IsInitialized());
}

TEST_F(MenuLayerTest, EventPathsJoinTheNamedAncestors)
{
	ASSERT_TRUE(fx.Load("menus/menu.swf"));
	RenderFX::Event deep(RenderFX::EVENT_CLICKED, fx.Find("HUD_DIALOG.btnDialog"), 0);
	EXPECT_STREQ(deep.GetCharacterPath(), "HUD_DIALOG.inner.btnDialog");
	RenderFX::Event none(RenderFX::EVENT_CLICKED, nullptr, 0);
	EXPECT_STREQ(none.GetCharacterPath(), "");
}

TEST_F(MenuLayerTest, AbsoluteGeometryIgnoresTheParentsScale)
{
	ASSERT_TRUE(fx.Load("menus/menu.swf"));
	flash::character* parent = fx.Find("MenuA");
	flash::matrix m;
	m.set_scale_rotation(2.0f, 2.0f, 0.0f);
	m.m_[0][2] = 200.0f;
	m.m_[1][2] = 400.0f;
	parent->set_matrix(m);
	const flash::rect r = FlashUtils::GetAbsoluteBoundingRect(fx.Find("MenuA.btnA"));
	EXPECT_FLOAT_EQ(r.m_x_min, 110.0f);
	EXPECT_FLOAT_EQ(r.m_x_max, 210.0f);
	EXPECT_FLOAT_EQ(r.m_y_min, 120.0f);
	EXPECT_FLOAT_EQ(r.m_y_max, 160.0f);
	const flash::point centre = FlashUtils::GetAbsoluteCenter(fx.Find("MenuA.btnA"));
	EXPECT_FLOAT_EQ(centre.m_x, 160.0f);
	EXPECT_FLOAT_EQ(centre.m_y, 140.0f);
	EXPECT_EQ(FlashUtils::GetAbsolutePosition(nullptr).m_x, 0.0f);
	EXPECT_EQ(FlashUtils::GetFrameIDFromName(fx.Find("btnA"), "released"), 2);
	EXPECT_EQ(FlashUtils::GetFrameIDFromName(fx.Find("btnA"), "none"), -1);
}

} // namespace
