// Forms and their controls: ownership by containers, the frame's current form, and
// input going to the form's controls instead of the frame while it is shown.
#include "FakeApp.h"

#include "osp/HostControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace Osp::Ui;
using namespace Osp::Ui::Controls;
using osp::control::HeadlessRun;
using Osp::Graphics::Point;
using Osp::Graphics::Rectangle;
using osptest::FakeApp;

namespace {

// Notes the touches and keys a control's listeners get, by the control's name.
struct Probe : ITouchEventListener, IKeyEventListener {
    // One log for the controls that share this probe, so a test also checks the order between
    // them.
    std::vector<std::string> seen;
    // Filled by build(). A control missing here is logged with an empty name.
    std::map<const Control*, std::string> names;
    std::function<void(const Control&)> onRelease;

    // The point is relative to the control's own top left corner, not to the screen, and may be
    // negative once the finger has left the control.
    void note(const char* what, const Control& c, const Point& p)
    {
        seen.push_back(std::string(what) + " " + names[&c] + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    void OnTouchDoublePressed(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchFocusIn(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchFocusOut(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchLongPressed(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchMoved(const Control& c, const Point& p, const TouchEventInfo&) override { note("moved", c, p); }
    void OnTouchPressed(const Control& c, const Point& p, const TouchEventInfo&) override { note("pressed", c, p); }
    void OnTouchReleased(const Control& c, const Point& p, const TouchEventInfo&) override
    {
        // Logged before the callback, because onRelease may delete the control c refers to.
        note("released", c, p);
        if (onRelease) onRelease(c);
    }
    void OnKeyPressed(const Control& c, KeyCode k) override
    {
        seen.push_back("key " + names[&c] + " " + std::to_string(k));
    }
    void OnKeyReleased(const Control&, KeyCode) override {}
    void OnKeyLongPressed(const Control&, KeyCode) override {}
};

// Counts deletions of the controls it is part of.
struct CountedButton : Button {
    // Keeps a reference to the counter, which must therefore outlive the button.
    explicit CountedButton(int& deleted) : deleted(deleted) {}
    ~CountedButton() override { ++deleted; }
    int& deleted;
};

// SetUp starts the application and build() makes the form but leaves it out of the frame, so each
// test decides when it is added and made current.
struct OspForm : ::testing::Test {
    void SetUp() override
    {
        // A set-up left by another suite's test would reach this application too.
        FakeApp::setup() = nullptr;
        // If the start fails, gtest skips the test body, so the tests can use frame unchecked.
        ASSERT_TRUE(run.Initialize(&FakeApp::Create));
        frame = FakeApp::current()->frame;
    }
    // The video player's layout: a form with a full-screen overlay panel holding a
    // slider and two buttons.
    void build()
    {
        // Made with new because containers delete what they hold. The pointers kept in the fixture
        // do not own anything and dangle once the form is gone.
        form = new Form();
        ASSERT_EQ(form->Construct(0), E_SUCCESS);
        panel = new OverlayPanel();
        ASSERT_EQ(panel->Construct(Rectangle(0, 0, 800, 480)), E_SUCCESS);
        slider = new Slider();
        ASSERT_EQ(slider->Construct(Rectangle(100, 405, 600, 40)), E_SUCCESS);
        play = new Button();
        ASSERT_EQ(play->Construct(Rectangle(20, 415, 60, 60), "||"), E_SUCCESS);
        exit = new Button();
        ASSERT_EQ(exit->Construct(Rectangle(720, 415, 60, 60), "X"), E_SUCCESS);
        // Each control gets the probe separately, so the log shows which of them took a touch.
        for (Control* c : std::vector<Control*>{slider, play, exit}) {
            ASSERT_EQ(panel->AddControl(*c), E_SUCCESS);
            c->AddTouchEventListener(probe);
        }
        ASSERT_EQ(form->AddControl(*panel), E_SUCCESS);
        panel->AddTouchEventListener(probe);
        form->AddTouchEventListener(probe);
        form->AddKeyEventListener(probe);
        probe.names = {{form, "form"}, {panel, "panel"}, {slider, "slider"}, {play, "play"}, {exit, "exit"}};
    }
    // Picks presses, releases and keys that reached the application through the frame. Moves are
    // left out, so they do not change the counts the tests compare.
    std::vector<std::string> appTouches() const
    {
        std::vector<std::string> out;
        for (const auto& c : FakeApp::current()->calls)
            if (c.what.rfind("pressed", 0) == 0 || c.what.rfind("released", 0) == 0 || c.what.rfind("key", 0) == 0)
                out.push_back(c.what);
        return out;
    }

    HeadlessRun run;
    Frame* frame = nullptr;
    Probe probe;
    Form* form = nullptr;
    OverlayPanel* panel = nullptr;
    Slider* slider = nullptr;
    Button* play = nullptr;
    Button* exit = nullptr;
};

TEST_F(OspForm, TheCurrentFormTakesTouchesAndKeysFromTheFrame)
{
    build();
    ASSERT_EQ(frame->AddControl(*form), E_SUCCESS);
    // Adding a form does not make it current; SetCurrentForm is a separate step.
    EXPECT_EQ(frame->GetCurrentForm(), nullptr);
    run.TouchPressed(10, 10);
    run.TouchReleased(10, 10);
    EXPECT_EQ(appTouches().size(), 2u) << "an added form that is not current takes nothing";

    ASSERT_EQ(frame->SetCurrentForm(*form), E_SUCCESS);
    // Hidden controls are passed over: the panel takes the touch.
    run.TouchPressed(30, 420);
    // The play button starts at 20,415, so the press at 30,420 is logged as 10,5 and this release
    // as 11,6.
    run.TouchReleased(31, 421);
    play->SetShowState(true);
    slider->SetShowState(false);
    exit->SetShowState(false);
    // The panel starts at 0,0, so it logs the screen position unchanged. This press gets no
    // release, and the next press must still look for its control afresh.
    run.TouchPressed(730, 420);  // the exit button is hidden: the panel
    // Keys have no position and go to the form, even though the panel took the last touch.
    run.KeyPressed(KEY_SIDE_UP);
    panel->SetShowState(false);
    run.TouchPressed(300, 100);  // nothing shown there: the form itself
    run.TouchReleased(300, 100);
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"pressed play 10,5", "released play 11,6", "pressed panel 730,420",
                                                    "key form 1", "pressed form 300,100", "released form 300,100"}));
    // These are the two calls from before the form became current.
    EXPECT_EQ(appTouches().size(), 2u) << "nothing reached the frame meanwhile";
}

TEST_F(OspForm, MovesAndTheReleaseFollowTheControlThatTookThePress)
{
    build();
    frame->AddControl(*form);
    frame->SetCurrentForm(*form);
    // The exit button starts at 720,415, so the press is 10,15. The later points lie outside it
    // but stay with it: 400,100 becomes -320,-315 and 10,10 becomes -710,-405.
    run.TouchPressed(730, 430);
    run.TouchMoved(400, 100);
    run.TouchReleased(10, 10);
    EXPECT_EQ(probe.seen,
              (std::vector<std::string>{"pressed exit 10,15", "moved exit -320,-315", "released exit -710,-405"}));
}

TEST_F(OspForm, TouchingASliderMovesItsValueToTheFinger)
{
    build();
    frame->AddControl(*form);
    frame->SetCurrentForm(*form);
    // The slider runs from x 100 and is 600 wide, with values 0 to 100 rounded to the nearest. 697
    // is 597 pixels in, about 99.5 percent or a little more, and gives 100 where cutting off would
    // give 99. 693 is 593 in and gives 99.
    struct Case {
        int x;
        int value;
    } cases[] = {{100, 0}, {699, 100}, {400, 50}, {130, 5}, {697, 100}, {693, 99}};
    for (const Case& c : cases) {
        run.TouchPressed(c.x, 420);
        // Checked before the release, since the press alone must move the value.
        EXPECT_EQ(slider->GetValue(), c.value) << c.x;
        run.TouchReleased(c.x, 420);
    }
    // A touch beside it leaves it; dragging from it keeps moving it, even outside.
    run.TouchPressed(50, 420);
    // x 50 is left of the slider, so the value stays at 99 from the last case.
    run.TouchReleased(50, 420);
    EXPECT_EQ(slider->GetValue(), 99);
    run.TouchPressed(400, 420);
    // The point is above the slider, but the press began on it, so x still counts: 150 of 600
    // pixels is 25.
    run.TouchMoved(250, 300);
    EXPECT_EQ(slider->GetValue(), 25);
    run.TouchReleased(250, 300);

    // A value outside the range is refused, not clamped. A changed range does clamp the value
    // already held, here from 25 up to 30.
    EXPECT_EQ(slider->SetValue(101), E_OUT_OF_RANGE);
    EXPECT_EQ(slider->SetRange(10, 5), E_INVALID_ARG);
    ASSERT_EQ(slider->SetRange(30, 40), E_SUCCESS);
    EXPECT_EQ(slider->GetValue(), 30) << "clamped into the new range";
}

TEST_F(OspForm, ContainersOwnTheirControlsAndTheFrameForgetsARemovedForm)
{
    int deleted = 0;
    build();
    auto* extra = new CountedButton(deleted);
    extra->Construct(Rectangle(0, 0, 10, 10));
    EXPECT_EQ(panel->AddControl(*extra), E_SUCCESS);
    // A control has one owner. With two, it would be deleted twice.
    EXPECT_EQ(form->AddControl(*extra), E_OBJ_ALREADY_EXIST);
    // The form already holds the panel. Putting it inside the panel would make a ring in which
    // each owns the other.
    EXPECT_EQ(panel->AddControl(*form), E_INVALID_ARG) << "an ancestor";
    EXPECT_EQ(form->AddControl(*form), E_INVALID_ARG);
    EXPECT_EQ(frame->SetCurrentForm(*form), E_OBJ_NOT_FOUND) << "not the frame's";
    frame->AddControl(*form);
    frame->SetCurrentForm(*form);
    // The slider, play, exit and extra.
    EXPECT_EQ(panel->GetControlCount(), 4);

    // Deleted directly, a control leaves its container.
    delete play;
    // The button's destructor has to take it out of the panel, or the removal below would delete
    // it a second time.
    EXPECT_EQ(panel->GetControlCount(), 3);
    form->RemoveAllControls();  // the panel, its slider, exit and extra buttons
    // The extra button was inside the panel, so this shows that deletion reaches the controls of a
    // deleted container.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(form->GetControlCount(), 0);
    EXPECT_EQ(form->RemoveControl(*form), E_OBJ_NOT_FOUND);

    // The frame must drop its current form along with the form itself, or the next touch would go
    // to a deleted object.
    ASSERT_EQ(frame->RemoveControl(*form), E_SUCCESS);
    EXPECT_EQ(frame->GetCurrentForm(), nullptr);
    run.TouchPressed(5, 5);
    EXPECT_EQ(appTouches().size(), 1u) << "touches reach the frame again";
}

TEST_F(OspForm, AListenerMayDeleteTheFormThatItsTouchReached)
{
    build();
    frame->AddControl(*form);
    frame->SetCurrentForm(*form);
    Probe second;
    // Added after the probe, so the probe gets the release first and deletes the button before
    // this listener's turn.
    exit->AddTouchEventListener(second);
    probe.onRelease = [&](const Control& c) {
        // Removing the form deletes the exit button while its own listeners are being called. The
        // loop over them must notice and stop.
        if (&c == exit) frame->RemoveControl(*form);
    };
    run.TouchPressed(730, 430);
    run.TouchReleased(730, 430);
    EXPECT_EQ(frame->GetCurrentForm(), nullptr);
    EXPECT_EQ(second.seen.size(), 1u) << "the press only: the release stopped at the deleted control";
    // The button that took the press is gone. Nothing is expected here except that the move does
    // not touch it.
    run.TouchMoved(1, 1);
}

TEST_F(OspForm, TheOverlayPanelDescribesASixteenBitBuffer)
{
    // Lives on the stack and belongs to no container. It has no buffer to describe until Construct
    // succeeds.
    OverlayPanel p;
    Osp::Graphics::BufferInfo info;
    EXPECT_EQ(p.GetBackgroundBufferInfo(info), E_INVALID_STATE);
    // An empty width is refused and leaves the panel unconstructed, so the next Construct can
    // still succeed.
    EXPECT_EQ(p.Construct(Rectangle(0, 0, 0, 480)), E_INVALID_ARG);
    ASSERT_EQ(p.Construct(Rectangle(0, 0, 800, 480)), E_SUCCESS);
    ASSERT_EQ(p.GetBackgroundBufferInfo(info), E_SUCCESS);
    EXPECT_EQ(info.width, 800);
    EXPECT_EQ(info.height, 480);
    // Bytes in a row: 800 pixels of 16 bits are 800 * 2 = 1600.
    EXPECT_EQ(info.pitch, 1600);
    EXPECT_EQ(info.bitsPerPixel, 16);
    EXPECT_NE(info.pPixels, nullptr);
}

}  // namespace
