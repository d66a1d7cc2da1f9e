// The virtual pad's key edges, the tilt read from the acceleration sample, the
// touch queue's scaling and its place in the runtime, and the flight controls.
#include "SpineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

// A tap is a press and a release between two key updates.
TEST(GamePad, TapGetsBothEdgesAtTheNextUpdateAndLeavesTheHeldKeysAtTheOneAfter)
{
    const uint32_t b = 1u << 5;
    GamePad pad;
    // Both calls land before any update, so the press must be remembered even though its release
    // has already arrived. Otherwise a quick tap would be lost.
    pad.KeyboardKeyPressed(b);
    pad.KeyboardKeyReleased(b);
    pad.KeyboardUpdateKeys();
    EXPECT_EQ(pad.GetKeysPressed(), b);
    EXPECT_EQ(pad.GetKeysReleased(), b);
    EXPECT_EQ(pad.GetKeys(), b) << "held during this update";
    EXPECT_EQ(pad.GetKeysHold(), 0u) << "not held for more than one update";

    pad.KeyboardUpdateKeys();
    EXPECT_EQ(pad.GetKeys(), 0u) << "no longer held";
    EXPECT_EQ(pad.GetKeysPressed(), 0u);
    EXPECT_EQ(pad.GetKeysReleased(), 0u) << "no second release edge";
}

TEST(GamePad, TapOfAHeldKeyHasNoPressEdge)
{
    const uint32_t a = 1u << 0;
    GamePad pad;
    pad.KeyboardKeyPressed(a);
    pad.KeyboardUpdateKeys();
    // A key counts as held only from its second update on, so this second call moves it from the
    // press edge to the hold mask.
    pad.KeyboardUpdateKeys();
    ASSERT_EQ(pad.GetKeysHold(), a);

    // The key was already down at the last update, so pressing it again adds no press edge. The
    // release is still reported, and as in a plain tap the key stays in GetKeys for this update
    // and drops out at the next.
    pad.KeyboardKeyPressed(a);
    pad.KeyboardKeyReleased(a);
    pad.KeyboardUpdateKeys();
    EXPECT_EQ(pad.GetKeysPressed(), 0u);
    EXPECT_EQ(pad.GetKeysReleased(), a);
    EXPECT_EQ(pad.GetKeys(), a);
    pad.KeyboardUpdateKeys();
    EXPECT_EQ(pad.GetKeys(), 0u);
}

TEST(GamePad, PressEdgeOnlyAtTheFirstOfTwoUpdatesAndReleaseEdgeOnce)
{
    const uint32_t a = 1u << 0, c = 1u << 9;
    GamePad pad;
    pad.KeyboardKeyPressed(a);
    pad.KeyboardUpdateKeys();
    EXPECT_EQ(pad.GetKeysPressed(), a);
    EXPECT_EQ(pad.GetKeys(), a);
    EXPECT_EQ(pad.GetKeysHold(), 0u);

    pad.KeyboardKeyPressed(a | c);
    pad.KeyboardUpdateKeys();
    EXPECT_EQ(pad.GetKeysPressed(), c) << "a was pressed at the previous update";
    EXPECT_EQ(pad.GetKeysHold(), a);
    EXPECT_EQ(pad.GetKeys(), a | c);

    // A release with no press in the same interval takes the key out of GetKeys at once, unlike a
    // tap, which keeps it there for one update.
    pad.KeyboardKeyReleased(a);
    pad.KeyboardUpdateKeys();
    EXPECT_EQ(pad.GetKeysReleased(), a);
    EXPECT_EQ(pad.GetKeys(), c);
    pad.KeyboardKeyReleased(a);
    pad.KeyboardUpdateKeys();
    EXPECT_EQ(pad.GetKeysReleased(), 0u) << "released at the previous update already";

    // Reset also discards a press that no update has picked up yet, so nothing surfaces
    // afterwards.
    pad.KeyboardKeyPressed(c);
    pad.Reset();
    pad.KeyboardUpdateKeys();
    EXPECT_EQ(pad.GetKeys(), 0u);
    EXPECT_EQ(pad.GetKeysPressed(), 0u);
}

// Resets the shared state on both sides of each test. The screen scale and the acceleration sample
// are globals that the tests write directly, so TearDown also puts them back by hand.
class InputTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetSpine(); }
    void TearDown() override
    {
        ResetSpine();
        g_fScreenScale = 1.0f;
        accBase[0] = accBase[1] = accBase[2] = 0.0f;
    }
};

TEST_F(InputTest, TouchesAreDividedByTheScreenScaleAndTruncated)
{
    CTouchScreen* touches = CTouchScreen::GetInstance();
    g_fScreenScale = 2.0f;
    // The two events fill slots 0 and 1 in order of arrival. At scale 2, 101 gives 50.5 and is
    // stored as 50, while -3 gives -1.5 and is stored as -1, where rounding down would give -2.
    touches->PadTouchEvent(101, 51, 0, 4);
    touches->PadMoveEvent(-3, 7, 4);
    EXPECT_EQ(touches->GetTouch(0).x, 50);
    EXPECT_EQ(touches->GetTouch(0).y, 25);
    EXPECT_EQ(touches->GetTouch(1).x, -1) << "toward zero";
    EXPECT_EQ(touches->GetTouch(1).y, 3);
}

TEST_F(InputTest, TouchScreenLeavesTheRuntimeWhenDestroyed)
{
    Device* device = Device::GetInstance();
    struct Counter : IUpdateable
    {
        void OnUpdate(unsigned) override { ++calls; }
        int calls = 0;
    } after;
    CTouchScreen::GetInstance();
    device->AddUpdateable(&after);
    // PeekInstance returns the current object without creating one, so the check after the delete
    // really sees null. GetInstance would build and register a new one.
    delete CTouchScreen::PeekInstance();
    EXPECT_EQ(CTouchScreen::PeekInstance(), nullptr);
    // A dangling entry would be called here.
    device->UpdateUpdateables(10);
    EXPECT_EQ(after.calls, 1);

    // A new one registers again and is updated once per frame.
    CTouchScreen* touches = CTouchScreen::GetInstance();
    // The queued touch shows whether the new object is updated: the device's pass empties the
    // queue, so the count falls to 0.
    touches->PadTouchEvent(1, 1, 0, 0);
    device->UpdateUpdateables(10);
    EXPECT_EQ(touches->GetTouchCount(), 0);
    // The counter is a local object and the device holds its address, so it must be taken out
    // before the test returns.
    device->RemoveUpdateable(&after);
}

TEST_F(InputTest, TiltAnglesComeFromTheLatestSample)
{
    struct Case
    {
        float x, y, z;
        float leftRight, fwdBack;
    };
    // Left-right is the negated y and ignores the other two axes. Forward-back is the angle of z
    // against x in quarter turns: x = z = 0.5 is an eighth of a turn and gives 0.5, and x = -1 is
    // a half turn and gives 2.
    const Case cases[] = {
        {1.0f, 0.3f, 0.0f, -0.3f, 0.0f},   {0.0f, -0.7f, 1.0f, 0.7f, 1.0f},
        {0.0f, 5.0f, -1.0f, -5.0f, -1.0f}, {-1.0f, 0.0f, 0.0f, 0.0f, 2.0f}, // atan2(-0, -1) is -pi
        {0.5f, 0.0f, 0.5f, 0.0f, 0.5f},
    };
    for (const Case& c : cases) {
        accBase[0] = c.x;
        accBase[1] = c.y;
        accBase[2] = c.z;
        EXPECT_EQ(CTouchScreen::GetPhoneRotLeftRight(), c.leftRight) << c.x << " " << c.y << " " << c.z;
        EXPECT_FLOAT_EQ(CTouchScreen::GetPhoneRotFwdBack(), c.fwdBack) << c.x << " " << c.y << " " << c.z;
    }
    // The loop allows a few units of rounding for this angle; level and a quarter turn must come
    // out exact.
    accBase[0] = 1.0f;
    accBase[2] = 0.0f;
    EXPECT_EQ(CTouchScreen::GetPhoneRotFwdBack(), 0.0f);
    accBase[0] = 0.0f;
    accBase[2] = 1.0f;
    EXPECT_EQ(CTouchScreen::GetPhoneRotFwdBack(), 1.0f) << "exactly a quarter turn";
}

// The flight controls over pad 0.
class ControlsTest : public InputTest
{
protected:
    // The base SetUp runs first, so that the pointers are fetched and the level sample is written
    // after the reset.
    void SetUp() override
    {
        InputTest::SetUp();
        controls = Controls::GetInstance();
        pad = GamePadManager::GetInstance()->GetGamePad(0);
        // Tilt needs its own tests; level and calibrated elsewhere.
        Level();
    }

    // Runs the key update and the controls, as one level update does.
    const engine::core::array<ControlInput>& Step()
    {
        // The keys are updated first because the controls work from the edges and holds that this
        // call produces. The returned list lasts only until the next Step, which refills it.
        pad->KeyboardUpdateKeys();
        controls->Update(10);
        return controls->GetInputs();
    }

    // The phone at rest: flat sideways, upright forward.
    void Level() { SetTiltDegrees(0.0f, 0.0f); }

    // Places the sample so that the damped roll and pitch come out as given.
    static void SetTiltDegrees(float roll, float pitch)
    {
        const double toRadians = 3.14159265358979323846 / 180.0;
        // Undoes the controls' damping by 0.75 and their conversion to degrees: a roll of 30 is
        // stored as 40 degrees, about 0.698.
        accBase[1] = static_cast<float>(roll / 0.75 * toRadians);
        // The controls take the quarter turns for radians.
        const double fwdBack = -pitch / 0.75 * toRadians;
        // Turns the wanted reading back into a real angle, whose cosine and sine become x and z.
        // For a pitch of 30 the reading is -0.698, the angle about -1.097 radians, x about 0.457
        // and z about -0.890. Readings repeat past a half turn, so pitches beyond roughly 86
        // degrees either way would wrap round.
        const double angle = fwdBack * 3.14159265358979323846 / 2.0;
        accBase[0] = static_cast<float>(std::cos(angle));
        accBase[2] = static_cast<float>(std::sin(angle));
    }

    // Copies each input into a row of kind, action and value, which can be compared and printed
    // and outlives the next Step. In these tests kind 0 is a press edge, 1 a held input and 2 a
    // release.
    static std::vector<std::vector<int>> Rows(const engine::core::array<ControlInput>& inputs)
    {
        std::vector<std::vector<int>> rows;
        for (unsigned i = 0; i < inputs.size(); ++i)
            rows.push_back({inputs[i].kind, inputs[i].action, inputs[i].value});
        return rows;
    }

    Controls* controls = nullptr;
    GamePad* pad = nullptr;
};

TEST_F(ControlsTest, KeysGiveTheirActionsInBlockOrder)
{
    // All the keys go down together, so the expected rows fix the order in which the controls
    // examine them as well as the actions. Opposite directions each get a row and do not cancel
    // out.
    const uint32_t all = 0x2000 | 0x4000 | 0x200 | 0x400 | 0x1000 | 0x10000000 | 0x20000000 | 0x8 | 0x80 | 0x100 | 0x4 |
                         0x1 | 0x2 | 0x800;
    pad->KeyboardKeyPressed(all);
    EXPECT_EQ(Rows(Step()), (std::vector<std::vector<int>>{
                                {0, 4, 0}, {0, 5, 0}, {0, 6, 0}, {0, 8, 0}, {0, 9, 0}, {0, 10, 0}, {0, 11, 0}}))
        << "a first press: press edges only";

    EXPECT_EQ(Rows(Step()), (std::vector<std::vector<int>>{{1, 4, 0},
                                                           {1, 5, 0},
                                                           {1, 2, 100},
                                                           {1, 1, -250},
                                                           {1, 1, 250},
                                                           {1, 2, -100},
                                                           {1, 3, 150},
                                                           {1, 3, -150},
                                                           {1, 8, 0},
                                                           {1, 6, 0}}))
        << "held for more than one update";

    pad->KeyboardKeyReleased(all);
    EXPECT_EQ(Rows(Step()), (std::vector<std::vector<int>>{{2, 5, 0}, {2, 4, 0}, {2, 6, 0}, {2, 8, 0}, {2, 7, 0}}));
    EXPECT_TRUE(Rows(Step()).empty()) << "the list holds one update's inputs";
}

TEST_F(ControlsTest, MaskWithItsTopBitSetCountsAsEmpty)
{
    // Bit 31 makes the mask negative as a signed number, and the other key in it is then ignored
    // too. The first Step covers the press mask, the second the hold mask.
    pad->KeyboardKeyPressed(0x80000000u | 0x2000);
    EXPECT_TRUE(Rows(Step()).empty());
    EXPECT_TRUE(Rows(Step()).empty());
}

TEST_F(ControlsTest, JoystickPastItsDeadZoneGivesQuadraticPitchAndRoll)
{
    struct Case
    {
        int x, y;
        std::vector<std::vector<int>> inputs;
    };
    // The dead zone of 8 is taken off first and the rest is squared, times 0.006 for pitch and
    // 0.009 for roll, then truncated. An offset of 8 gives no input, but 9 gives an input with
    // value 0. In the last case 50 squared x 0.006 is 15 and 100 squared x 0.009 is 90.
    const Case cases[] = {
        {0, 20, {{1, 2, 0}}}, // 12 x 0.072 = 0.864
        {0, 40, {{1, 2, 6}}}, // 32 x 0.192 = 6.144
        {0, -40, {{1, 2, -6}}},
        {0, 8, {}},
        {-8, 9, {{1, 2, 0}}},
        {40, 0, {{1, 3, 9}}}, // 32 x 0.288 = 9.216
        {-108, -58, {{1, 2, -15}, {1, 3, -90}}},
    };
    for (const Case& c : cases) {
        controls->SetJoystick(c.x, c.y);
        Step();
        controls->SetJoystick(c.x, c.y);
        EXPECT_EQ(Rows(Step()), c.inputs) << c.x << ", " << c.y;
        // The release and the extra Step clear the hold, so that the next case starts again with a
        // press edge.
        controls->ReleaseJoystick();
        Step();
    }
}

TEST_F(ControlsTest, JoystickActsOnlyOnceHeldForMoreThanAnUpdateAndKeepsItsOffset)
{
    controls->SetJoystick(0, 40);
    EXPECT_TRUE(Rows(Step()).empty()) << "the joystick's first update is its press edge";
    EXPECT_EQ(Rows(Step()), (std::vector<std::vector<int>>{{1, 2, 6}}));
    controls->ReleaseJoystick();
    EXPECT_TRUE(Rows(Step()).empty());
    // Pressed again through its pad bit alone: the offset is still there.
    pad->KeyboardKeyPressed(Controls::kJoystickKey);
    Step();
    EXPECT_EQ(Rows(Step()), (std::vector<std::vector<int>>{{1, 2, 6}}));
}

TEST_F(ControlsTest, TiltCurveFollowsTheSensitivity)
{
    // a = (angle - 0.25) x 3 / 60 chosen so that 1 - cos a = 0.217.
    const float a = std::acos(1.0f - 0.217f);
    // The angle a is about 0.671, so up is about 13.67 and down about -13.17. The curve subtracts
    // 0.25 for both signs, so these two lie equally far from its centre and give results of equal
    // size before the factors.
    const float up = 0.25f + a * 20.0f;
    const float down = 0.25f - a * 20.0f;
    struct Case
    {
        float sensitivity;
        float roll, pitch;
        std::vector<std::vector<int>> inputs;
    };
    // Roll comes before pitch here, the reverse of the joystick. Forward and backward pitch have
    // their own factors and limits, 50 and -80, and each limit guards one direction only. That is
    // why a hugely negative sensitivity passes the limit of 50 and ends at INT32_MIN.
    const Case cases[] = {
        // Sensitivity 2.0: the factors 70 (roll), 180 and 240 (pitch).
        {2.0f, up, down, {{1, 3, 15}, {1, 2, 39}}},   // 15.19, 39.06
        {2.0f, down, up, {{1, 3, -15}, {1, 2, -52}}}, // -52.08
        // Sensitivity 0: 50, 140 and 200.
        {0.0f, up, down, {{1, 3, 10}, {1, 2, 30}}},   // 10.85, 30.38
        {0.0f, down, up, {{1, 3, -10}, {1, 2, -43}}}, // -43.4
        // A quarter turn past the dead zone: the pitch limits.
        {2.0f, 0.0f, 0.25f - 31.4f, {{1, 2, 50}}},
        {2.0f, 0.0f, 0.25f + 31.4f, {{1, 2, -80}}},
        // Within the dead zone nothing; just past it, a small input.
        {2.0f, 0.25f, -0.2f, {}},
        {2.0f, -0.3f, 0.2f, {{1, 3, 0}}},
        // A sensitivity from a damaged settings file: the values saturate, NaN gives 0.
        {std::nanf(""), up, down, {{1, 3, 0}, {1, 2, 50}}},
        {3e38f, up, up, {{1, 3, INT32_MAX}, {1, 2, -80}}},
        {-3e38f, up, down, {{1, 3, INT32_MIN}, {1, 2, INT32_MIN}}},
    };
    for (const Case& c : cases) {
        CSettings::GetInstance()->SetSensibility(c.sensitivity);
        SetTiltDegrees(c.roll, c.pitch);
        // One Step is enough, since tilt has no press edge to wait out as the joystick does.
        EXPECT_EQ(Rows(Step()), c.inputs) << c.sensitivity << " " << c.roll << " " << c.pitch;
    }
}

TEST_F(ControlsTest, TiltIsIgnoredOutsideTheTiltControlType)
{
    SetTiltDegrees(30.0f, 30.0f);
    ASSERT_EQ(Rows(Step()).size(), 2u);
    // The type is stored in the settings and takes effect at the next update. The sample stays
    // tilted throughout, so going back to type 0 brings both inputs back.
    controls->SetControlType(3);
    EXPECT_EQ(CSettings::GetInstance()->GetControlType(), 3);
    EXPECT_TRUE(Rows(Step()).empty());
    controls->SetControlType(0);
    EXPECT_EQ(Rows(Step()).size(), 2u);
}

TEST_F(ControlsTest, CalibrationMakesThePresentAttitudeNeutral)
{
    SetTiltDegrees(30.0f, -20.0f);
    ASSERT_EQ(Rows(Step()).size(), 2u);
    controls->CalibrateAccelerometer();
    EXPECT_TRUE(Rows(Step()).empty());

    // Tilting on from there answers as tilting from level did.
    const float a = std::acos(1.0f - 0.217f);
    // Less the calibrated 30 and -20, this leaves about 13.67 and -13.17, the up and down angles
    // of the sensitivity test, hence the same 15 and 39.
    SetTiltDegrees(30.0f + 0.25f + a * 20.0f, -20.0f + 0.25f - a * 20.0f);
    EXPECT_EQ(Rows(Step()), (std::vector<std::vector<int>>{{1, 3, 15}, {1, 2, 39}}));
}

TEST_F(ControlsTest, HeldPitchKeysBothCountInOrder)
{
    pad->KeyboardKeyPressed(0x8 | 0x4);
    // Uses up the press edge, for which these two keys give no input; their values come only while
    // held.
    Step();
    EXPECT_EQ(Rows(Step()), (std::vector<std::vector<int>>{{1, 2, 100}, {1, 2, -100}}));
}

} // namespace
