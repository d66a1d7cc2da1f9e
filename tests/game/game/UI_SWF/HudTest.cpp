// The in-flight HUD over the demo mission, headless: its movie as the build
// writes it, its touch controls pressed at their screen places, the radio
// dialogue, the objective box and the alerts. Sections, in order:
//   the fixture        the demo mission flown in, taps, the pad's keys
//   screens            calibration, scheme, tutorial, the death and retry
//   controls           each control's keys, the cockpit's layout, the
//                      tutorial's highlights, fire and flares
//   layout             alerts and pop-ups, the messages drawn apart, the
//                      label and banners clear of the aim, the jet and icons
//   flights            a failed mission's radio line, a second mission
//   dialogue           pages typed out and voiced, the objective box's pages
#include "GameRun.h"

#include "GameStates/GSLoadLevel.h"
#include "scene/ISceneManager.h"
#include "CSoundManager.h"
#include "CSoundPackDef.h"
#include "bai/SoundTestSupport.h"
#include "strings/MenuStringManager.h"
#include "game/CEngine.h"
#include "GameStates/GSUnloadLevel.h"
#include "game/Animations/AnimationManager.h"
#include "game/Animations/AnimationNode.h"
#include "game/Controllers/PlayerController.h"
#include "game/Controls.h"
#include "game/Levels/Triggers/CTriggerMultiWave.h"
#include "game/Levels/Triggers/CTriggerUnitWave.h"
#include "game/Levels/UnitTemplate.h"
#include "game/Messages/MissionMessages.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Scene3d.h"
#include "game/Tracking/Statistics.h"
#include "game/Tracking/TutorialTracking.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/UI_SWF/SWFInGameMenu.h"
#include "game/UI_SWF/SWFLoadMenu.h"
#include "menufx/FlashUtils.h"
#include "io/CAttributes.h"
#include "video/IImage.h"
#include "video/IVideoDriver.h"
#include "os/Timer.h"

#include "IUpdateable.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

class HudTest : public GameRun
{
protected:
    void SetUp() override
    {
        GameRun::SetUp();
        const fs::path movies = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "content" / "movies";
        for (const char* movie : {"VYREhud.swf", "VYREload.swf", "VYREDebriefingMenu.swf"})
            fs::copy_file(movies / movie, fs::path(run->home()) / movie);
    }

    SWFHudMenu* Hud() { return Game()->m_hud; }
    MenuFX* Movie() { return Hud()->m_pMenuFX; }
    CLevel* Level() { return CLevel::GetInstance(); }
    PlayerController* Player() { return static_cast<PlayerController*>(Level()->m_playerController); }
    std::string Top() { return Movie() && Movie()->GetCurrentState() ? Movie()->GetCurrentState()->GetName() : ""; }
    std::string Text(const char* path)
    {
        const char* text = Movie()->GetText(path);
        return text ? text : "(none)";
    }

    void Tap(int x, int y)
    {
        run->TouchPressed(x, y, 3);
        RunFrames(2);
        run->TouchReleased(x, y, 3);
        RunFrames(2);
    }

    // Loads the demo mission and flies into it: the HUD's calibration screen
    // (tilt control) waits for its tap.
    void Fly()
    {
        ASSERT_NO_FATAL_FAILURE(Launch());
        run->Foreground();
        Enter(new GSLoadLevel());
        ASSERT_NO_FATAL_FAILURE(RunUntilLoaded());
        run->TouchReleased(5, 5, 0);
        ASSERT_TRUE(RunUntil("GSLevel", 10));
        RunFrames(1);
    }

    // Flies in and taps the calibration screen's start.
    void Start()
    {
        Fly();
        ASSERT_EQ(Top(), "HUD_CALIBRATE");
        Tap(400, 240);
        RunFrames(2);
        ASSERT_TRUE(Level()->m_running);
    }

    // An enemy of the demo's first template, spawned now and shown at once,
    // out of its wave (which would hold it back till its time).
    CDynamicObject* SpawnEnemy()
    {
        CLevel* level = Level();
        for (UnitTemplate* t : level->m_unitTemplates) {
            if (t->m_kind != "Enemy")
                continue;
            level->LoadObject(t);
            if (ObjectController* unit = level->FindObjController(t->m_spawnedControllerIndex)) {
                CDynamicObject* e = unit->GetObject();
                e->m_waveTrigger = nullptr;
                e->SetVisible(true);
                return e;
            }
        }
        return nullptr;
    }
    // A world point 30000 ahead of the camera that the screen shows at (x, y).
    engine::core::vector3df ScreenPoint(float x, float y)
    {
        const CCameraControl& camera = Level()->m_cameraControl;
        const engine::core::vector3df forward = -camera.m_back;
        const engine::core::vector3df right = camera.m_up.crossProduct(forward);
        const engine::core::vector3df p0 = camera.m_position + forward * 30000.f;
        const engine::core::position2d<int> s0 = Scene3d::GetScreenPos(p0);
        const engine::core::position2d<int> sr = Scene3d::GetScreenPos(p0 + right * 1000.f);
        const engine::core::position2d<int> su = Scene3d::GetScreenPos(p0 + camera.m_up * 1000.f);
        const float a = float(sr.X - s0.X), b = float(su.X - s0.X), c = float(sr.Y - s0.Y), d = float(su.Y - s0.Y);
        const float det = a * d - b * c;
        const float ex = x - float(s0.X), ey = y - float(s0.Y);
        const float u = (ex * d - b * ey) / det, v = (a * ey - c * ex) / det;
        return p0 + right * (u * 1000.f) + camera.m_up * (v * 1000.f);
    }
    // The unit moved to where the screen shows (x, y), and one frame run.
    void FlyTo(CDynamicObject* unit, float x, float y)
    {
        unit->m_position = unit->m_prevPosition = ScreenPoint(x, y);
        RunFrames(1);
    }
    // The banners shown and where they are drawn, by clip name.
    std::map<std::string, SWFHudMenu::Box> ShownBanners()
    {
        std::map<std::string, SWFHudMenu::Box> shown;
        for (const SWFHudMenu::Banner& banner : Hud()->Banners()) {
            bool visible = true;
            for (flash::character* c = banner.clip; c; c = c->get_parent())
                visible = visible && c->get_visible();
            if (!visible)
                continue;
            const flash::rect r = FlashUtils::GetAbsoluteBoundingRect(banner.clip);
            shown[banner.clip->get_name().c_str()] = SWFHudMenu::Box{r.m_x_min, r.m_y_min, r.m_x_max, r.m_y_max};
        }
        return shown;
    }
    // The clock, the warning, the event and the pop-up hidden.
    void HideBanners()
    {
        HUDBase* controls = Hud()->GetActiveState();
        controls->DisplayTimeLeftMessage(-1);
        for (const char* line : {"time_left_message", "lock_alert_message", "target_hit_message"})
            Movie()->SetVisible(controls->Child(line), false);
        Movie()->SetVisible("HUD_POPUP", false);
    }

    // Keys pressed by the controls since the last call, as the pad sees them.
    uint32_t PadKeys()
    {
        GamePad* pad = GamePadManager::GetInstance()->GetGamePad(0);
        pad->KeyboardUpdateKeys();
        return pad->GetKeys();
    }
};

TEST_F(HudTest, TheCalibrationScreenStartsTheMissionAndTheHealthFollowsThePlayer)
{
    Fly();
    EXPECT_EQ(Top(), "HUD_CALIBRATE");
    EXPECT_EQ(Text("HUD_Calibrate.btnCalibrate.text"), "Hold the phone as you will fly and tap here to start");
    EXPECT_TRUE(Movie()->IsVisible("BGBlack"));
    RunFrames(20);
    EXPECT_FALSE(Level()->m_running) << "the flight waits for the calibration";
    Tap(400, 240);
    RunFrames(2);
    ASSERT_TRUE(Level()->m_running);
    EXPECT_EQ(Top(), "HUD_ACCEL");
    EXPECT_FALSE(Movie()->IsVisible("BGBlack"));
    EXPECT_TRUE(Movie()->IsVisible("HUD_ACCEL"));
    EXPECT_EQ(Hud()->GetRectCount(), 7) << "the tilt scheme's rectangles";

    EXPECT_EQ(Text("HUD_ACCEL.btnStatus.energyText"), std::to_string(int(Player()->m_energy)));
    Player()->m_energy -= 17.5f;
    RunFrames(1);
    EXPECT_EQ(Text("HUD_ACCEL.btnStatus.energyText"), std::to_string(int(Player()->m_energy)));
}

// The scheme chosen in the pause menu's options is the one the HUD carries
// when the flight resumes (it took the scheme just left).
TEST_F(HudTest, TheSchemeChosenInFlightIsTheOneTheHudShows)
{
    Fly();
    Tap(400, 240);
    ASSERT_EQ(Top(), "HUD_ACCEL");
    run->Background();
    run->Foreground();
    RunFrames(1);
    MenuFX* pause = Game()->m_inGameMenu->m_pMenuFX;
    ASSERT_NE(pause, nullptr);
    pause->OnFSCommand("PushMenu", "Option");
    RunFrames(1);
    pause->OnFSCommand("switch", "control");
    EXPECT_EQ(Controls::GetInstance()->GetControlType(), 3);
    EXPECT_EQ(Top(), "HUD_MIX_1");
    pause->OnFSCommand("switch", "control");
    EXPECT_EQ(Controls::GetInstance()->GetControlType(), 0);
    EXPECT_EQ(Top(), "HUD_ACCEL");
}

// The tutorial's text is shown in its box, which the game closes by its OK.
TEST_F(HudTest, TheTutorialScreenShowsItsText)
{
    Fly();
    Tap(400, 240);
    Hud()->ShowTutorialMessage(212);
    EXPECT_EQ(Top(), "tutorial");
    EXPECT_EQ(Text("tutorial.text"), "Hold the phone as you will fly and tap here to start");
    EXPECT_TRUE(Game()->IsPaused());
    Hud()->HideTutorialMessage();
    EXPECT_EQ(Top(), "HUD_ACCEL");
    EXPECT_FALSE(Game()->IsPaused());
}

// The demo mission starts over the sea. The lose camera frames a crash at the
// screen's middle, where the death message's panel lies: pushed at the crash,
// the panel hid the whole explosion (the splash and the fireballs). The HUD
// hides at once, the panel waits for the explosion, and a tutorial box due
// after the death (the training's first step comes 500 ms after its stage)
// never shows over it.
TEST_F(HudTest, ACrashIntoTheSeaShowsItsExplosionBeforeTheDeathMessage)
{
    Start();
    CLevel* level = Level();
    CDynamicObject* aircraft = Player()->GetObject();
    float sea = 0.f;
    ASSERT_TRUE(level->TerrainHeight(aircraft->m_position, sea));
    ASSERT_LT(sea, 1000.f) << "the start lies over the sea";
    const engine::core::vector3df below(aircraft->m_position.X, aircraft->m_position.Y, sea - 300.f);
    aircraft->m_prevPosition = aircraft->m_position = below;
    RunFrames(1);
    ASSERT_TRUE(Player()->IsDead());
    const int death = Player()->m_deathTime;
    EXPECT_NEAR(Player()->m_crashPoint.Z, sea, 50.f) << "the crash is at the sea's surface";
    EXPECT_FALSE(Movie()->IsVisible("HUD_ACCEL")) << "the flight's HUD hides at once";
    EXPECT_EQ(Hud()->m_deathMessage, PlayerController::kCrashedText);
    Hud()->ShowTutorialMessage(212);

    AnimationManager* pool = level->m_animationManager;
    ASSERT_NE(pool, nullptr);
    bool impactSeen = false;
    int fireballsSeen = 0;
    int panelAt = -1;
    while (panelAt < 0 && int(level->m_currentTime) - death < PlayerController::kRetryDelayMs) {
        RunFrames(1);
        EXPECT_NE(Top(), "tutorial");
        EXPECT_FALSE(Game()->IsPaused()) << "no tutorial box pauses the lose camera";
        if (Top() == "HUD_CALIBRATE") {
            panelAt = int(level->m_currentTime) - death;
            break;
        }
        // The explosion: the impact (the pool's first kind) at the crash
        // point, then the fireballs above it, all over the sea.
        int fireballs = 0;
        for (unsigned i = 0; i < pool->GetCount(); ++i) {
            AnimationNode* anim = pool->GetNode(i);
            if (!anim->GetSceneNode() || !anim->GetSceneNode()->isVisible())
                continue;
            EXPECT_GE(anim->GetSceneNode()->getPosition().Z, sea - 1.f);
            if (i < unsigned(AnimationManager::INSTANCES_PER_ANIM[0]))
                impactSeen = true;
            else
                ++fireballs;
        }
        fireballsSeen = std::max(fireballsSeen, fireballs);
    }
    EXPECT_TRUE(impactSeen);
    EXPECT_EQ(fireballsSeen, 3) << "the three fireballs show before the panel";
    EXPECT_NEAR(panelAt, PlayerController::kDeathPanelDelayMs, 50) << "within a frame of its delay";
    EXPECT_EQ(Text("HUD_Calibrate.btnCalibrate.text"), "YOU CRASHED") << "a dive into the sea is a crash";
}

// Two failures at once (two missile units reaching the player) pushed two
// message panels, and the retry took one away: the flight resumed under
// "MISSION FAILED". A death whose panel still waits is respawned from with
// the flight's HUD on top too.
TEST_F(HudTest, TheRetryAfterASecondFailureOrAnEarlyRespawnShowsTheFlightsHud)
{
    Start();
    Level()->ForceMissionFail();
    Level()->ForceMissionFail();
    EXPECT_EQ(Top(), "HUD_CALIBRATE");
    Level()->Respawn();
    RunFrames(2);
    EXPECT_EQ(Top(), "HUD_ACCEL");

    Hud()->ShowDeathMessage(187, PlayerController::kDeathPanelDelayMs);
    RunFrames(2);
    Level()->Respawn();
    RunFrames(2);
    EXPECT_EQ(Top(), "HUD_ACCEL");
    EXPECT_TRUE(Movie()->IsVisible("HUD_ACCEL"));
    for (int i = 0; i < 300; ++i)
        Hud()->Update(10);
    EXPECT_EQ(Top(), "HUD_ACCEL") << "no panel comes later";
}

// A tutorial box pauses the flight until its close mark is tapped; left
// untouched it closes itself, so an idle trainee flies on (under the
// training's clock) instead of waiting forever. A key pressed or a tap
// elsewhere keeps it up. (The HUD's own update, half a second at a time.)
TEST_F(HudTest, AnUntouchedTutorialBoxClosesItselfAndResumesTheFlight)
{
    Start();
    GamePad* pad = GamePadManager::GetInstance()->GetGamePad(0);
    struct Case
    {
        const char* what;
        bool key, tap;
    };
    const Case cases[] = {{"untouched", false, false}, {"a key pressed", true, false}, {"a tap", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hud()->ShowTutorialMessage(212);
        ASSERT_EQ(Top(), "tutorial");
        ASSERT_TRUE(Game()->IsPaused());
        int shown = 0, elapsed = 0;
        bool touched = false;
        for (int step = 0; step < 1000 && SWFHudMenu::m_bShowingTutorial; ++step) {
            shown = Hud()->m_tutorialShownMs;
            if (!touched && shown > SWFHudMenu::kTutorialBoxMs / 2 && (c.key || c.tap)) {
                touched = true;
                if (c.key) {
                    pad->KeyboardKeyPressed(2048);
                    pad->KeyboardUpdateKeys();
                    Hud()->Update(500);
                    pad->KeyboardKeyReleased(2048);
                    pad->KeyboardUpdateKeys();
                } else {
                    Tap(400, 100);
                }
                EXPECT_LT(Hud()->m_tutorialShownMs, 100) << "the count starts again";
                EXPECT_EQ(Top(), "tutorial");
                elapsed = 0;
                continue;
            }
            Hud()->Update(500);
            elapsed += 500;
        }
        EXPECT_FALSE(SWFHudMenu::m_bShowingTutorial);
        EXPECT_EQ(elapsed, SWFHudMenu::kTutorialBoxMs) << "closed once shown that long untouched";
        EXPECT_EQ(Top(), "HUD_ACCEL");
        EXPECT_FALSE(Game()->IsPaused());
    }
}

// Each control pressed where the screen shows it: the key bits the flight reads
// or the command that reaches the game.
TEST_F(HudTest, EachControlSendsItsKeysOrItsCommand)
{
    Start();
    struct KeyCase
    {
        const char* control;
        int x, y;
        uint32_t whileHeld;
        uint32_t afterRelease;
    };
    const KeyCase keys[] = {
        {"cannon", 735, 340, HUDBase::kKeyCannon, 0},         {"yaw left", 280, 450, HUDBase::kKeyYawLeft, 0},
        {"yaw right", 515, 450, HUDBase::kKeyYawRight, 0},    {"speed knob up", 740, 100, 0, HUDBase::kKeyAfterburner},
        {"speed knob down", 740, 280, 0, HUDBase::kKeyBrake}, {"weapon tap", 690, 410, 0, HUDBase::kKeyFire},
    };
    SWFHudMenu* hud = Hud();
    for (const KeyCase& c : keys) {
        PadKeys();
        hud->OnTouch(c.x, c.y, 9);
        EXPECT_EQ(PadKeys() & ~HUDBase::kKeyAfterburner & ~HUDBase::kKeyBrake, c.whileHeld) << c.control;
        hud->OnUnTouch(c.x, c.y, 9);
        EXPECT_EQ(PadKeys() & (c.afterRelease | c.whileHeld), c.afterRelease) << c.control;
        hud->Update(16);
        hud->OnTouch(740, 170, 9);
        hud->OnUnTouch(740, 170, 9);
        hud->Update(16);
        EXPECT_EQ(PadKeys() & (HUDBase::kKeyFire | c.whileHeld), 0u) << c.control << ": released again";
    }

    // The movie's buttons, tapped through the whole touch path.
    CCameraControl& camera = Level()->m_cameraControl;
    ASSERT_EQ(camera.GetControlType(), 1);
    Tap(645, 26);
    EXPECT_EQ(camera.GetControlType(), 8) << "OffModeCam";
    Tap(645, 26);
    Tap(645, 26);
    EXPECT_EQ(camera.GetControlType(), 1) << "1, 8, 2 and back";

    // A tap near the centre looks around while held.
    run->TouchPressed(420, 250, 4);
    RunFrames(2);
    EXPECT_EQ(camera.GetControlType(), 5) << "free look";
    run->TouchMoved(460, 230, 4);
    RunFrames(2);
    EXPECT_EQ(camera.m_freeLookX, 40);
    EXPECT_EQ(camera.m_freeLookY, 20);
    run->TouchReleased(460, 230, 4);
    RunFrames(2);
    EXPECT_EQ(camera.GetControlType(), 1);

    Tap(745, 26);
    EXPECT_TRUE(Game()->IsPaused()) << "enterIGM";
    EXPECT_EQ(static_cast<GameState*>(Game()->GetCurrentState())->GetCurrentMenu(),
              static_cast<SWFMenu*>(Game()->m_inGameMenu));
}

// The cockpit view: the touch controls leave the cockpit's instruments in
// view (the weapons covered the dials, the joystick the left display), their
// touch places follow them, and the chase view has them back where they were.
// The instruments' places are those make_cockpits.sh draws, on the screen
// (the picture is drawn 12 pixels left, the aircraft level).
TEST_F(HudTest, InTheCockpitViewTheControlsLeaveTheInstrumentsInView)
{
    Start();
    CCameraControl& camera = Level()->m_cameraControl;
    ASSERT_NE(Level()->m_cockpitTexture, nullptr) << "the demo aircraft has its cockpit picture";
    const flash::rect instruments[] = {
        flash::rect(58, 214, 380, 470),                                   // the left display
        flash::rect(348, 452, 352, 458),                                  // the up-front display and its keys
        flash::rect(600, 648, 392, 440),                                  // the dials
        flash::rect(682, 726, 410, 454), flash::rect(588, 678, 452, 462), // the caution lights
    };
    const char* const controls[] = {
        "btnSpeedBase", "btn_flares", "btnGun",    "btn_fire1",  "b_fire2",     "b_fire3",           "b_fire4",
        "weaponPlate",  "weaponDrag", "btnTarget", "btnYawLeft", "btnYawRight", "Joystick_LeftBase", "Joystick_Left"};
    auto overlap = [](const flash::rect& a, const flash::rect& b) {
        return a.m_x_min < b.m_x_max && b.m_x_min < a.m_x_max && a.m_y_min < b.m_y_max && b.m_y_min < a.m_y_max;
    };
    for (const char* name : {"HUD_ACCEL", "HUD_MIX_1"}) {
        SCOPED_TRACE(name);
        if (std::string(Hud()->GetActiveState()->GetName()) != name) {
            Controls::GetInstance()->SetControlType(3);
            Hud()->SwitchControls();
        }
        HUDBase* scheme = Hud()->GetActiveState();
        const flash::rect gunBefore = FlashUtils::GetAbsoluteBoundingRect(scheme->Child("btnGun"));
        camera.SetControlType(2);
        RunFrames(2);
        ASSERT_TRUE(camera.m_cockpitVisible);
        ASSERT_EQ(camera.m_yawLean, 0);
        for (const char* control : controls) {
            flash::character* c = scheme->Child(control);
            if (!c)
                continue;
            const flash::rect box = FlashUtils::GetAbsoluteBoundingRect(c);
            for (const flash::rect& instrument : instruments)
                EXPECT_FALSE(overlap(box, instrument))
                    << control << " at " << box.m_x_min << "," << box.m_y_min << " covers the instrument at "
                    << instrument.m_x_min << "," << instrument.m_y_min;
        }
        // The raised speed bar stands clear under the pause and camera buttons
        // (it touched the pause button): a gap a finger tells apart.
        const flash::rect speedBar = FlashUtils::GetAbsoluteBoundingRect(scheme->Child("btnSpeedBase"));
        for (const char* above : {"btnPause", "btnCamera"}) {
            const flash::rect button = FlashUtils::GetAbsoluteBoundingRect(scheme->Child(above));
            if (speedBar.m_x_min < button.m_x_max && button.m_x_min < speedBar.m_x_max)
                EXPECT_GE(speedBar.m_y_min - button.m_y_max, 12.f) << "the speed bar under " << above;
        }
        // The raised target button between the target display and the joystick.
        const flash::rect target = FlashUtils::GetAbsoluteBoundingRect(scheme->Child("btnTarget"));
        EXPECT_FALSE(overlap(target, FlashUtils::GetAbsoluteBoundingRect(Movie()->Find("targetDisplay"))));
        if (flash::character* joystick = scheme->Child("Joystick_LeftBase"))
            EXPECT_FALSE(overlap(target, FlashUtils::GetAbsoluteBoundingRect(joystick)));
        // The controls answer where they are drawn.
        const flash::point gun = FlashUtils::GetAbsoluteCenter(scheme->Child("btnGun"));
        const flash::point fire = FlashUtils::GetAbsoluteCenter(scheme->Child("btn_fire1"));
        const flash::rect speed = FlashUtils::GetAbsoluteBoundingRect(scheme->Child("btnSpeedBase"));
        struct KeyCase
        {
            const char* control;
            int x, y;
            uint32_t whileHeld, afterRelease;
        };
        const KeyCase keys[] = {
            {"cannon", int(gun.m_x), int(gun.m_y), HUDBase::kKeyCannon, 0},
            {"speed knob up", 740, int(speed.m_y_min) + 2, 0, HUDBase::kKeyAfterburner},
            {"speed knob down", 740, int(speed.m_y_max) - 2, 0, HUDBase::kKeyBrake},
            {"weapon tap", int(fire.m_x), int(fire.m_y), 0, HUDBase::kKeyFire},
        };
        for (const KeyCase& c : keys) {
            PadKeys();
            Hud()->OnTouch(c.x, c.y, 9);
            EXPECT_EQ(PadKeys() & ~HUDBase::kKeyAfterburner & ~HUDBase::kKeyBrake, c.whileHeld) << c.control;
            Hud()->OnUnTouch(c.x, c.y, 9);
            EXPECT_EQ(PadKeys() & (c.afterRelease | c.whileHeld), c.afterRelease) << c.control;
            Hud()->Update(16);
        }
        camera.SetControlType(1);
        RunFrames(2);
        const flash::rect gunAfter = FlashUtils::GetAbsoluteBoundingRect(scheme->Child("btnGun"));
        EXPECT_FLOAT_EQ(gunAfter.m_y_min, gunBefore.m_y_min) << "back in the chase view";
        EXPECT_FLOAT_EQ(gunAfter.m_x_min, gunBefore.m_x_min);
    }
}

// The tutorial's marks on the HUD: the speed bar's two ends blink with the
// tracker's lit flag until the speed control is touched, and the camera
// button plays "pressed" as a hint every 500 ms.
TEST_F(HudTest, TheTutorialBlinksTheSpeedBarAndHintsAtTheCameraButton)
{
    Start();
    TutorialTracking* tracking = TutorialTracking::GetInstance();
    const char* const highlights[] = {"HUD_ACCEL.speedHighlightUp", "HUD_ACCEL.speedHighlightDown",
                                      "HUD_MIX_1.speedHighlightUp", "HUD_MIX_1.speedHighlightDown"};
    for (const char* path : highlights)
        ASSERT_FALSE(Movie()->IsVisible(path)) << path;
    struct Step
    {
        const char* what;
        int dt;
        bool touchSpeed;
        bool shown;
    };
    const Step steps[] = {
        {"the step's first second", 1000, false, false},
        {"lit", 501, false, true},
        {"still lit", 400, false, true},
        {"dark", 100, false, false},
        {"lit again", 500, false, true},
        {"the speed control touched", 10, true, false},
        {"no more blinking", 1000, false, false},
    };
    tracking->StartTrackingAction(TutorialTracking::STEP_SPEED);
    for (const Step& step : steps) {
        if (step.touchSpeed)
            tracking->OnSpeed();
        tracking->Update(step.dt);
        for (const char* path : highlights)
            EXPECT_EQ(Movie()->IsVisible(path), step.shown) << step.what << ": " << path;
    }

    flash::character* camera = Movie()->Find("HUD_ACCEL.btnCamera");
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(camera->get_current_frame(), 0);
    tracking->StartTrackingAction(TutorialTracking::STEP_CAMERA);
    tracking->Update(1000);
    tracking->Update(500);
    EXPECT_EQ(camera->get_current_frame(), 0) << "no hint before 501 ms";
    tracking->Update(1);
    EXPECT_EQ(tracking->m_cameraHints, 1);
    EXPECT_EQ(camera->get_current_frame(), 1) << "pressed";
    EXPECT_EQ(Movie()->Find("HUD_MIX_1.btnCamera")->get_current_frame(), 0) << "only the active scheme's";
    for (int i = 0; i < 60 && camera->get_current_frame() != 0; ++i)
        RunFrames(1);
    EXPECT_EQ(camera->get_current_frame(), 0) << "back at rest";
    EXPECT_EQ(camera->get_play_state(), flash::character::STOP);
}

TEST_F(HudTest, ATapOnFireAndOnFlaresFiresAndTheCountersFollow)
{
    Start();
    const int missiles = Player()->CurrentWeapon().m_ammo;
    ASSERT_GT(missiles, 0);
    RunFrames(1);
    EXPECT_EQ(Text("HUD_ACCEL.btn_fire1.counter.text"), std::to_string(missiles));
    Tap(690, 410);
    RunFrames(2);
    EXPECT_EQ(Player()->CurrentWeapon().m_ammo, missiles - 1);
    EXPECT_EQ(Text("HUD_ACCEL.btn_fire1.counter.text"), std::to_string(missiles - 1));

    Weapon* flares = Player()->m_weaponPack.GetFlareWeapon();
    ASSERT_NE(flares, nullptr);
    const int count = flares->m_ammo;
    EXPECT_FALSE(Movie()->IsVisible("HUD_ACCEL.btn_flares")) << "shown while a missile is locked on";
    MsgObject warning{};
    warning.type = MSG_MISSILE_WARNING_ON;
    Hud()->OnMessage(&warning);
    EXPECT_TRUE(Movie()->IsVisible("HUD_ACCEL.btn_flares"));
    Tap(637, 346);
    RunFrames(1);
    EXPECT_EQ(flares->m_ammo, count - 1);
    EXPECT_EQ(Text("HUD_ACCEL.btn_flares.counter.text"), std::to_string(count - 1));
}

TEST_F(HudTest, AnAlertOfLowerRankWaitsAndAPopUpDuringACinematicComesBackAfterIt)
{
    Start();
    HUDBase* controls = Hud()->GetActiveState();
    controls->DisplayMissileMessage(3);
    EXPECT_EQ(Text("HUD_ACCEL.lock_alert_message.text"), "PULL UP");
    controls->DisplayMissileMessage(0);
    EXPECT_EQ(controls->m_alert, 3) << "a lower alert does not replace a higher one";
    controls->DisplayMissileMessage(6);
    EXPECT_FALSE(Movie()->IsVisible("HUD_ACCEL.lock_alert_message"));
    controls->DisplayMissileMessage(0);
    EXPECT_EQ(Text("HUD_ACCEL.lock_alert_message.text"), "MISSILE INCOMING");

    Hud()->StartCinematic();
    Level()->m_cinematic = true;
    controls->DisplayPopupMessage(0);
    controls->DisplayPopupMessage(1);
    EXPECT_FALSE(Movie()->IsVisible("HUD_POPUP"));
    Level()->m_cinematic = false;
    Hud()->EndCinematic();
    EXPECT_EQ(Top(), "HUD_ACCEL");
    EXPECT_TRUE(Movie()->IsVisible("HUD_POPUP"));
    EXPECT_EQ(Text("HUD_POPUP.btnPopup.text"), "NEW OBJECTIVE") << "the last number wins";

    // The cooldown mask of a cooldown of 0 is full, not a division by zero.
    EXPECT_EQ(HUDBase::CooldownFrame(1000, 0, 100), 99);
    EXPECT_EQ(HUDBase::CooldownFrame(3000, 6000, 100), 49);
    EXPECT_EQ(HUDBase::CooldownFrame(9000, 6000, 100), 99);
}

// Every message the HUD can show at once, in both control schemes, is drawn
// apart from the others: the clock, a warning, an event, the stage's pop-up,
// the radio box and the objective, the health and the target display (they
// were stacked over the screen's middle). The marked target's label, asked
// for anywhere (over the health box, a message, the radio box, the buttons),
// is drawn clear of all of them, and where nothing is in its way it stays
// where asked.
TEST_F(HudTest, MessagesShownTogetherAreDrawnApartAndTheTargetsLabelKeepsClearOfTheFixedHud)
{
    Start();
    for (const char* name : {"HUD_ACCEL", "HUD_MIX_1"}) {
        SCOPED_TRACE(name);
        if (std::string(Hud()->GetActiveState()->GetName()) != name) {
            Controls::GetInstance()->SetControlType(3);
            Hud()->SwitchControls();
        }
        HUDBase* scheme = Hud()->GetActiveState();
        ASSERT_STREQ(scheme->GetName(), name);
        scheme->DisplayTimeLeftMessage(75000);
        for (int type : {3, 11}) { // "PULL UP", then "TARGET DESTROYED"
            scheme->DisplayMissileMessage(type);
        }
        scheme->DisplayPopupMessage(1);
        Hud()->ShowDialog(Hud()->kCalibrateText);
        Hud()->m_dialog->SetText("Destroy the enemy wave");
        RunFrames(3);
        const std::string p = std::string(name) + ".";
        const std::vector<std::string> shown = {
            p + "time_left_message", p + "lock_alert_message", p + "target_hit_message",
            "HUD_POPUP.btnPopup",    "HUD_DIALOG.btnDialog",   "HUD_DIALOG.btnAvatars",
            p + "btnInfo",           p + "btnStatus",          p + "btnPause",
            p + "btnCamera",         "targetDisplay",          "targetName"};
        Movie()->SetVisible("targetDisplay", true);
        Movie()->SetVisible("targetName", true);
        std::vector<flash::rect> boxes;
        for (const std::string& path : shown) {
            flash::character* c = Movie()->Find(path.c_str());
            ASSERT_NE(c, nullptr) << path;
            for (flash::character* up = c; up; up = up->get_parent())
                ASSERT_TRUE(up->get_visible()) << path << " is shown";
            boxes.push_back(FlashUtils::GetAbsoluteBoundingRect(c));
        }
        auto overlap = [](const flash::rect& a, const flash::rect& b) {
            return a.m_x_min < b.m_x_max && b.m_x_min < a.m_x_max && a.m_y_min < b.m_y_max && b.m_y_min < a.m_y_max;
        };
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(overlap(boxes[i], boxes[j])) << shown[i] << " and " << shown[j];

        // The label is the target read-out's plate; the fixed HUD adds the
        // touch controls to the boxes above. Nothing of the marks in the way.
        Hud()->SetKeepOut({});
        for (const char* control : {"btnTarget", "btnSpeedBase", "btnGun", "btn_fire1", "btnYawLeft", "btnYawRight"})
            boxes.push_back(FlashUtils::GetAbsoluteBoundingRect(scheme->Child(control)));
        struct Ask
        {
            int x, y;
            const char* where;
        };
        const Ask asks[] = {{40, 30, "over the health box"},    {100, 80, "over the objective"},
                            {380, 130, "over the messages"},    {300, 30, "over the radio box"},
                            {700, 20, "over the pause button"}, {780, 470, "at the bottom-right corner"},
                            {250, 430, "over an arrow"}};
        for (const Ask& ask : asks) {
            const SWFHudMenu::Box icon{float(ask.x - 16), float(ask.y - 16), float(ask.x + 17), float(ask.y + 17)};
            Hud()->SetTargetLabel(icon, "MiG-29\n3,473m");
            const SWFHudMenu::Box drawn = Hud()->LabelBox();
            ASSERT_GT(drawn.Width(), 20.f) << ask.where;
            const flash::rect r(drawn.x0, drawn.x1, drawn.y0, drawn.y1);
            for (size_t i = 0; i < boxes.size(); ++i)
                EXPECT_FALSE(overlap(r, boxes[i])) << "asked " << ask.where << ", the label meets " << i;
            EXPECT_GE(r.m_x_min, 0.f) << ask.where;
            EXPECT_GE(r.m_y_min, 0.f) << ask.where;
            EXPECT_LE(r.m_x_max, 800.f) << ask.where;
            EXPECT_LE(r.m_y_max, 480.f) << ask.where;
        }
        // In the open, the label stays by its target: right of its icon,
        // above its middle, its text inside its plate.
        const SWFHudMenu::Box icon{284, 334, 317, 367};
        Hud()->SetTargetLabel(icon, "MiG-29\n3,473m");
        const SWFHudMenu::Box plate = Hud()->LabelBox();
        EXPECT_FLOAT_EQ(plate.x0, icon.x1 + 6.f);
        EXPECT_FLOAT_EQ(plate.y1, (icon.y0 + icon.y1) * 0.5f);
        const SWFHudMenu::Box field = SWFHudMenu::FieldBox(Movie()->Find("targetInfo.text"));
        EXPECT_GE(field.x0, plate.x0);
        EXPECT_GE(field.y0, plate.y0);
        EXPECT_GT(plate.Width(), 40.f);
        EXPECT_LT(plate.Width(), field.Width()) << "the plate fits the text, not the whole field";
        Hud()->HideDialog();
    }
}

// The marks of a flight as drawn: an enemy, the player's target, where the
// label was drawn across the aim (flight_look's dogfight) or over the jet
// (mission 6), with the clock, a warning, an event and the pop-up appearing;
// then enemies under the banners' own places (missions 7 and 10). The label and
// the banners meet none of the aim, the player's jet and the icons on screen,
// each read from what the frame drew (the marks' list, the aim's clip, the
// jet's projected model).
TEST_F(HudTest, TheLabelAndTheBannersAsTheyAppearCoverNoneOfTheAimTheJetOrAThreatsIcon)
{
    Start();
    CLevel* level = Level();
    PlayerController* player = Player();
    struct Scene
    {
        const char* what;
        std::vector<std::pair<float, float>> enemies; // the first is the target
    };
    const Scene scenes[] = {
        {"the target left of and under the aim", {{375.f, 258.f}}},
        {"the target over the jet's nose", {{400.f, 345.f}, {440.f, 380.f}}},
        {"enemies under the pop-up and the warning", {{300.f, 288.f}, {420.f, 290.f}, {400.f, 131.f}}},
    };
    std::vector<CDynamicObject*> enemies;
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.what);
        HideBanners();
        while (enemies.size() < scene.enemies.size()) {
            CDynamicObject* e = SpawnEnemy();
            ASSERT_NE(e, nullptr) << "the demo mission has an enemy template";
            ASSERT_TRUE(e->GetVisible());
            enemies.push_back(e);
        }
        // The enemies in place, then the banners shown over them.
        for (int frame = 0; frame < 4; ++frame) {
            if (frame == 1) {
                HUDBase* controls = Hud()->GetActiveState();
                controls->DisplayTimeLeftMessage(75000);
                controls->DisplayMissileMessage(0);  // "MISSILE INCOMING"
                controls->DisplayMissileMessage(11); // "TARGET DESTROYED"
                controls->DisplayPopupMessage(0);    // "CHECKPOINT REACHED"
            }
            for (size_t k = 0; k < enemies.size(); ++k) {
                const std::pair<float, float> p =
                    k < scene.enemies.size() ? scene.enemies[k] : std::pair<float, float>(-500.f, -500.f);
                enemies[k]->m_position = enemies[k]->m_prevPosition = ScreenPoint(p.first, p.second);
            }
            player->SetTargetObject(enemies[0]);
            player->m_locked = true;
            RunFrames(1);
        }
        // What the frame showed.
        const SWFHudMenu::Box aim = Hud()->AimBox();
        const SWFHudMenu::Box jet = level->PlayerJetBox();
        ASSERT_GT(aim.Width(), 20.f);
        ASSERT_GT(jet.Width(), 60.f) << "the chase view shows the jet";
        std::vector<SWFHudMenu::Box> mustShow = {aim, jet};
        int icons = 0;
        for (const CLevel::HudMark& m : level->HudMarks())
            if (!m.arrow && m.kind == CLevel::HudMark::kEnemy) {
                mustShow.push_back(SWFHudMenu::Box{float(m.x - 16), float(m.y - 16), float(m.x + 17), float(m.y + 17)});
                ++icons;
            }
        EXPECT_EQ(icons, int(scene.enemies.size())) << "every enemy on screen";
        const SWFHudMenu::Box label = Hud()->LabelBox();
        ASSERT_GT(label.Width(), 20.f) << "the target is labelled";
        for (const SWFHudMenu::Box& b : mustShow)
            EXPECT_FALSE(label.Overlaps(b)) << "the label covers " << b.x0 << "," << b.y0;
        int banners = 0;
        for (const SWFHudMenu::Banner& banner : Hud()->Banners()) {
            if (!banner.clip->get_visible())
                continue;
            ++banners;
            const flash::rect r = FlashUtils::GetAbsoluteBoundingRect(banner.clip);
            const SWFHudMenu::Box drawn{r.m_x_min, r.m_y_min, r.m_x_max, r.m_y_max};
            for (const SWFHudMenu::Box& b : mustShow)
                EXPECT_FALSE(drawn.Overlaps(b))
                    << "a banner at " << drawn.x0 << "," << drawn.y0 << " covers " << b.x0 << "," << b.y0;
            EXPECT_FALSE(drawn.Overlaps(label)) << "a banner covers the label";
        }
        EXPECT_EQ(banners, 4) << "the clock, the warning, the event and the pop-up";
    }
}

// A banner is read where it appeared: an enemy's icon crossing under the
// clock, the warning and the event (flight_look's dogfight, where the event
// hopped down and back as an icon passed) moves none of them; one that appears
// over the icon is placed clear of it once and stays there after the icon has
// gone, until it is hidden, when it goes home.
TEST_F(HudTest, AShownBannerHoldsItsPlaceAsAnIconPassesUnderIt)
{
    Start();
    CDynamicObject* enemy = SpawnEnemy();
    ASSERT_NE(enemy, nullptr) << "the demo mission has an enemy template";
    auto fly = [&](float x, float y) { FlyTo(enemy, x, y); };
    // Where the enemy's icon was drawn this frame (an empty box when none).
    auto icon = [&]() {
        for (const CLevel::HudMark& m : Level()->HudMarks())
            if (!m.arrow && m.kind == CLevel::HudMark::kEnemy)
                return SWFHudMenu::Box{float(m.x - 16), float(m.y - 16), float(m.x + 17), float(m.y + 17)};
        return SWFHudMenu::Box{};
    };
    HUDBase* controls = Hud()->GetActiveState();
    fly(120.f, 300.f);
    controls->DisplayTimeLeftMessage(75000);
    controls->DisplayMissileMessage(0);  // "MISSILE INCOMING"
    controls->DisplayMissileMessage(11); // "TARGET DESTROYED"
    fly(120.f, 300.f);
    const std::map<std::string, SWFHudMenu::Box> homes = ShownBanners();
    ASSERT_EQ(homes.size(), 3u) << "the clock, the warning and the event";
    const SWFHudMenu::Box event = homes.at("target_hit_message");

    // Across the screen under the event line, then up under the other two.
    bool passedUnder = false;
    for (float x = 200.f; x <= 600.f; x += 16.f) {
        fly(x, (event.y0 + event.y1) * 0.5f);
        passedUnder = passedUnder || icon().Overlaps(event);
        const std::map<std::string, SWFHudMenu::Box> now = ShownBanners();
        ASSERT_EQ(now.size(), 3u) << "at x " << x;
        for (const auto& [name, box] : homes) {
            EXPECT_FLOAT_EQ(now.at(name).x0, box.x0) << name << " with the icon at x " << x;
            EXPECT_FLOAT_EQ(now.at(name).y0, box.y0) << name << " with the icon at x " << x;
        }
    }
    for (float y = event.y1; y >= homes.at("time_left_message").y0; y -= 8.f) {
        fly(400.f, y);
        for (const auto& [name, box] : ShownBanners())
            EXPECT_FLOAT_EQ(box.y0, homes.at(name).y0) << name << " with the icon at y " << y;
    }
    EXPECT_TRUE(passedUnder) << "the icon crossed the event's place";

    // The event hidden, then shown again with the icon on its home: placed
    // clear of it, and held there once the icon has gone.
    const float under = (event.y0 + event.y1) * 0.5f;
    Movie()->SetVisible(controls->Child("target_hit_message"), false);
    fly(400.f, under);
    ASSERT_EQ(ShownBanners().count("target_hit_message"), 0u);
    controls->DisplayMissileMessage(11);
    fly(400.f, under);
    ASSERT_TRUE(icon().Overlaps(event)) << "the icon lies on the event's home";
    const SWFHudMenu::Box placed = ShownBanners().at("target_hit_message");
    EXPECT_FALSE(placed.Overlaps(icon())) << "the event appeared at " << placed.x0 << "," << placed.y0;
    for (const auto& [name, box] : ShownBanners())
        if (name != "target_hit_message")
            EXPECT_FALSE(placed.Overlaps(box)) << "the event appeared over " << name;
    for (int frame = 0; frame < 10; ++frame) {
        fly(120.f, 300.f);
        EXPECT_FLOAT_EQ(ShownBanners().at("target_hit_message").y0, placed.y0) << "frame " << frame;
    }
    Movie()->SetVisible(controls->Child("target_hit_message"), false);
    fly(120.f, 300.f);
    controls->DisplayMissileMessage(11);
    fly(120.f, 300.f);
    EXPECT_FLOAT_EQ(ShownBanners().at("target_hit_message").y0, event.y0) << "home again, the way clear";
}

// The clock shown while an icon lies on its own place (flight_look, where it
// then stayed away for the rest of the flight, under the warning and the event):
// placed clear of the icon and held there while it is read, though the icon
// leaves at once; then home in one move once it has been shown a while and its
// home is free; and held at home when the icon comes back under it.
TEST_F(HudTest, TheClockPlacedAwayGoesHomeInOneMoveOnceItsHomeIsFree)
{
    Start();
    CDynamicObject* enemy = SpawnEnemy();
    ASSERT_NE(enemy, nullptr) << "the demo mission has an enemy template";
    auto fly = [&](float x, float y) { FlyTo(enemy, x, y); };
    SWFHudMenu::Box home;
    for (const SWFHudMenu::Banner& banner : Hud()->Banners())
        if (std::string(banner.clip->get_name().c_str()) == "time_left_message")
            home = banner.home;
    ASSERT_GT(home.Width(), 100.f);
    const float onHomeX = home.x0 + 60.f, onHomeY = (home.y0 + home.y1) * 0.5f;
    fly(onHomeX, onHomeY);
    Hud()->GetActiveState()->DisplayTimeLeftMessage(75000);
    fly(onHomeX, onHomeY);
    const SWFHudMenu::Box placed = ShownBanners().at("time_left_message");
    ASSERT_NE(placed.y0, home.y0) << "placed clear of the icon on its home";
    const long long shown = run->Now();

    // The icon gone at once: the clock is read where it appeared, then goes
    // home once, and stays there as the icon comes back.
    struct Move
    {
        long long at;
        SWFHudMenu::Box to;
    };
    std::vector<Move> moves;
    SWFHudMenu::Box last = placed;
    while (run->Now() - shown < 6000) {
        const bool back = run->Now() - shown > 4500;
        if (back)
            fly(onHomeX, onHomeY);
        else
            fly(120.f, 300.f);
        const SWFHudMenu::Box now = ShownBanners().at("time_left_message");
        if (now.x0 != last.x0 || now.y0 != last.y0)
            moves.push_back(Move{run->Now() - shown, now});
        last = now;
    }
    ASSERT_EQ(moves.size(), 1u) << "one move";
    EXPECT_FLOAT_EQ(moves[0].to.x0, home.x0);
    EXPECT_FLOAT_EQ(moves[0].to.y0, home.y0) << "the move goes home";
    EXPECT_GE(moves[0].at, SWFHudMenu::kBannerSettleMs) << "not before it has been read where it appeared";
    EXPECT_LE(moves[0].at, SWFHudMenu::kBannerSettleMs + 200) << "soon after, its home free since";
}

// A mark that passes under a banner held in its place stays in view: the
// enemy's yellow icon under the clock's dark plate is drawn again over it.
TEST_F(HudTest, AnIconUnderAHeldBannerIsDrawnOverItsPlate)
{
    Start();
    CDynamicObject* enemy = SpawnEnemy();
    ASSERT_NE(enemy, nullptr) << "the demo mission has an enemy template";
    auto fly = [&](float x, float y) { FlyTo(enemy, x, y); };
    fly(120.f, 300.f);
    Hud()->GetActiveState()->DisplayTimeLeftMessage(75000);
    fly(120.f, 300.f);
    const SWFHudMenu::Box clock = ShownBanners().at("time_left_message");
    // Into its plate's left end, clear of the text in its middle.
    fly(clock.x0 + 30.f, (clock.y0 + clock.y1) * 0.5f);
    fly(clock.x0 + 30.f, (clock.y0 + clock.y1) * 0.5f);
    ASSERT_FLOAT_EQ(ShownBanners().at("time_left_message").y0, clock.y0) << "held in its place";
    SWFHudMenu::Box icon;
    for (const CLevel::HudMark& m : Level()->HudMarks())
        if (!m.arrow && m.kind == CLevel::HudMark::kEnemy)
            icon = SWFHudMenu::Box{float(m.x - 16), float(m.y - 16), float(m.x + 17), float(m.y + 17)};
    ASSERT_TRUE(icon.Overlaps(clock)) << "the icon lies under the clock";

    // The frame as presented: the icon's pixels inside the plate are its own
    // colour (red or yellow), which the plate's dark blue and the white text
    // are not.
    engine::video::IImage* shot = CEngine::s_driver->createScreenShot();
    ASSERT_NE(shot, nullptr);
    const int x0 = int(std::max(icon.x0, clock.x0)), x1 = int(std::min(icon.x1, clock.x1));
    const int y0 = int(std::max(icon.y0, clock.y0)), y1 = int(std::min(icon.y1, clock.y1));
    int marked = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const engine::video::SColor c = shot->getPixel(x, y);
            marked += c.getRed() > 150 && c.getBlue() < 100 ? 1 : 0;
        }
    shot->drop();
    EXPECT_GT(marked, 20) << "the icon's pixels over the plate, of " << (x1 - x0) * (y1 - y0);
}

// The label's move off the fixed HUD's boxes, by itself: the least move that
// clears every box and stays on screen, through a corner of two boxes.
TEST(HudLabelTest, TheLabelMovesTheLeastThatClearsEveryBoxOnScreen)
{
    using Box = SWFHudMenu::Box;
    const std::vector<Box> column = {{10, 10, 160, 46}, {10, 52, 180, 106}};
    struct Case
    {
        Box asked;
        Box expected;
        const char* what;
    };
    const Case cases[] = {
        {{300, 300, 460, 338}, {300, 300, 460, 338}, "in the open: unmoved"},
        {{20, 20, 180, 58}, {20, 106, 180, 144}, "over both boxes: below the column, nearer than beside it"},
        {{100, 90, 260, 128}, {100, 106, 260, 144}, "over the lower box's foot: just below it"},
        {{-40, -10, 120, 28}, {0, 106, 160, 144}, "off the screen's corner: onto it, then below the column"},
        {{700, 460, 860, 498}, {640, 442, 800, 480}, "past the bottom-right: back on screen"},
    };
    for (const Case& c : cases) {
        const Box b = SWFHudMenu::ClearOf(c.asked, column, 800.f, 480.f);
        EXPECT_FLOAT_EQ(b.x0, c.expected.x0) << c.what;
        EXPECT_FLOAT_EQ(b.y0, c.expected.y0) << c.what;
        EXPECT_FLOAT_EQ(b.x1, c.expected.x1) << c.what;
        EXPECT_FLOAT_EQ(b.y1, c.expected.y1) << c.what;
    }
    // Nowhere to go (a box over the whole screen): left where asked, on screen.
    const Box b = SWFHudMenu::ClearOf({-10, 5, 150, 43}, {{0, 0, 800, 480}}, 800.f, 480.f);
    EXPECT_FLOAT_EQ(b.x0, 0.f);
    EXPECT_FLOAT_EQ(b.y0, 5.f);
}

// A failed mission's retry menu comes up with the flight still dead: the
// checkpoint's radio line (here the demo's first, shown by its start) starts
// only once "Last checkpoint" is chosen, and never on "End mission" (the
// respawn ran as the menu opened and replayed the line under it).
TEST_F(HudTest, AFailedMissionsRadioLineWaitsForTheRetryMenusAnswer)
{
    Start();
    MenuFX* menu = Game()->m_inGameMenu->m_pMenuFX;
    ASSERT_NE(menu, nullptr);
    auto retryMenu = [&] {
        return menu->GetCurrentState() && std::string(menu->GetCurrentState()->GetName()) == "CheckpointOrMain";
    };
    for (const char* answer : {"LoadCheckpoint", "EndMission"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(Hud()->m_dialogActive) << "the start's radio line";
        const int line = Hud()->m_dialogId;
        Level()->ForceMissionFail();
        EXPECT_FALSE(Hud()->m_dialogActive);
        for (int i = 0; i < 1000 && !retryMenu(); ++i)
            RunFrames(1);
        ASSERT_TRUE(retryMenu());
        RunFrames(10);
        EXPECT_FALSE(Hud()->m_dialogActive) << "no radio line under the retry menu";
        EXPECT_TRUE(Player()->IsDead());
        menu->OnFSCommand(answer, "");
        RunFrames(1);
        if (std::string(answer) == "EndMission") {
            EXPECT_FALSE(Hud()->m_dialogActive) << "none on the way out";
            break;
        }
        RunFrames(2);
        EXPECT_FALSE(Player()->IsDead());
        EXPECT_TRUE(Hud()->m_dialogActive) << "the checkpoint's line with the retry";
        EXPECT_EQ(Hud()->m_dialogId, line);
    }
}

// Two missions in one run: the unload leaves nothing of the first (its scene
// and terrain node, its camera, a fade it was in) and the second loads and
// starts as the first did: the loading screen's last line, the camera on the
// aircraft, its engine loops, no keys held.
TEST_F(HudTest, ASecondMissionInOneRunStartsAsTheFirstDid)
{
    struct Snapshot
    {
        std::string loading;
        bool fadeAfterLoad = true;
        int camera = -1;
        bool cameraOnAircraft = false;
        bool engines[3] = {};
        uint32_t keys = 1;
        int controlType = -1;
    };
    auto fly = [&](Snapshot& s) {
        Enter(new GSLoadLevel());
        ASSERT_NO_FATAL_FAILURE(RunUntilLoaded());
        const char* text =
            Game()->m_loadingMenu->m_pMenuFX ? Game()->m_loadingMenu->m_pMenuFX->GetText("mcLoading.text") : nullptr;
        s.loading = text ? text : "(none)";
        s.fadeAfterLoad = Level()->m_fadeActive;
        run->TouchReleased(5, 5, 0);
        ASSERT_TRUE(RunUntil("GSLevel", 10));
        RunFrames(1);
        ASSERT_EQ(Top(), "HUD_CALIBRATE");
        Tap(400, 240);
        RunFrames(10);
        ASSERT_TRUE(Level()->m_running);
        CCameraControl& camera = Level()->m_cameraControl;
        s.camera = camera.GetControlType();
        s.cameraOnAircraft = camera.GetNodeTarget() == Level()->GetPlayerAircraft();
        const int loops[] = {soundrow::kPlaneNormalThrust, soundrow::kPlaneAfterburner, soundrow::kPlaneBrakes};
        for (int i = 0; i < 3; ++i)
            s.engines[i] = IS_SOUND_PLAYING(loops[i]);
        s.keys = PadKeys();
        s.controlType = Controls::GetInstance()->GetControlType();
    };
    ASSERT_NO_FATAL_FAILURE(Launch());
    run->Foreground();
    Snapshot first, second;
    ASSERT_NO_FATAL_FAILURE(fly(first));
    const char* ready = MenuStringManager::getString(146, Game()->m_menuStrings);
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(first.loading, ready);
    EXPECT_FALSE(first.fadeAfterLoad);
    EXPECT_EQ(first.camera, 1);
    EXPECT_TRUE(first.cameraOnAircraft);

    // Left in the middle of a fade.
    Level()->m_fadeActive = true;
    Enter(new GSUnloadLevel());
    RunFrames(2);
    ASSERT_FALSE(Level()->m_loaded);
    EXPECT_EQ(Level()->m_terrainNode, nullptr);
    EXPECT_EQ(Level()->m_playerController, nullptr);
    EXPECT_EQ(Level()->m_cameraControl.GetControlType(), 0);
    EXPECT_EQ(CEngine::s_scene->getRootSceneNode()->getChildren().size(), 0u) << "the scene is empty";
    ASSERT_TRUE(RunUntil("GSMenuSWF", 10));

    ASSERT_NO_FATAL_FAILURE(fly(second));
    EXPECT_EQ(second.loading, first.loading);
    EXPECT_EQ(second.fadeAfterLoad, first.fadeAfterLoad);
    EXPECT_EQ(second.camera, first.camera);
    EXPECT_EQ(second.cameraOnAircraft, first.cameraOnAircraft);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(second.engines[i], first.engines[i]) << "engine loop " << i;
    EXPECT_EQ(second.keys, first.keys);
    EXPECT_EQ(second.controlType, first.controlType);
}

TEST_F(HudTest, DialoguePagesTypeOutSegmentByFrameAndAnEmptyPageEnds)
{
    Start();
    SWFHudMenu* hud = Hud();
    CSettings::GetInstance()->SetVoiceEnabled(false);
    hud->StartDialogue(0, "{^3:Bogeys high\nEngage}");
    ASSERT_TRUE(hud->m_dialogActive);
    EXPECT_EQ(Movie()->Find("HUD_DIALOG.btnAvatars")->get_current_frame(), 2) << "speaker 3";
    EXPECT_EQ(hud->m_pageNumber, 1);
    // 30 ms per character without a voice; a 500 ms frame after 30 ms ones counts 30.
    hud->Update(30);
    hud->Update(30);
    EXPECT_EQ(Text("HUD_DIALOG.btnDialog.dialogText.text"), "Bo");
    hud->Update(500);
    EXPECT_EQ(Text("HUD_DIALOG.btnDialog.dialogText.text"), "Bog");
    for (int i = 0; i < 9; ++i)
        hud->Update(30);
    EXPECT_EQ(Text("HUD_DIALOG.btnDialog.dialogText.text"), "Bogeys high");
    EXPECT_EQ(hud->m_segmentNumber, 1);
    // At least 1000 ms after the last character, then the next line of the page.
    for (int i = 0; i < 32; ++i)
        hud->Update(30);
    EXPECT_EQ(hud->m_segmentNumber, 1);
    for (int i = 0; i < 4; ++i)
        hud->Update(30);
    EXPECT_EQ(hud->m_segmentNumber, 2);
    EXPECT_EQ(hud->m_pageNumber, 1) << "one page";
    for (int i = 0; i < 10; ++i)
        hud->Update(30);
    EXPECT_EQ(Text("HUD_DIALOG.btnDialog.dialogText.text"), "Engage");
    hud->SkipDialog();
    EXPECT_FALSE(hud->m_dialogActive) << "the last segment skipped ends it";
    EXPECT_FALSE(Movie()->IsVisible("HUD_DIALOG.btnDialog"));

    for (const char* text : {"{}", "{^2:}", "", "{}{}", "\n\n"}) {
        hud->StartDialogue(0, text);
        for (int i = 0; i < 200 && hud->m_dialogActive; ++i)
            hud->Update(30);
        EXPECT_FALSE(hud->m_dialogActive) << '"' << text << '"';
    }
}

// The first radio line has a voice clip in the voice-line table, but this home has no
// sound files: its page types out at the pace of a page without a voice and ends,
// where it used to wait for the clip for ever.
TEST_F(HudTest, APageWhoseVoiceClipCannotBeReadEndsAtThePaceOfOneWithout)
{
    Start();
    SWFHudMenu* hud = Hud();
    CSettings::GetInstance()->SetVoiceEnabled(true);
    ASSERT_GE(MenuStringManager::getVfxIndex(0, 0), 0) << "the first line names a clip";
    hud->StartDialogue(0, "{^1:Tower to all flights}");
    ASSERT_TRUE(hud->m_dialogActive);
    EXPECT_EQ(hud->m_voiceClip, -1);
    int frames = 0;
    for (; frames < 1000 && hud->m_dialogActive; ++frames)
        hud->Update(30);
    EXPECT_FALSE(hud->m_dialogActive);
    // 20 characters at 30 ms, then at least 1000 ms.
    EXPECT_LE(frames, 60);
}

// With its clip in the home (a 3 s tone made by sox), the same page is spoken: the clip,
// not loaded before, is loaded by the page, plays (the sound manager's queue starts
// it), and paces the page: its characters over 70 % of the clip, then 30 % more.
TEST_F(HudTest, APageWithAReadableVoiceClipLoadsAndPlaysItAtItsPace)
{
    Start();
    ASSERT_GE(MenuStringManager::getVfxIndex(0, 0), 0) << "the first line names a clip";
    const unsigned index = unsigned(MenuStringManager::getVfxIndex(0, 0));
    const fs::path file = fs::path(run->home()) / CSoundPackDef::s_sounds[index].name;
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(soundtest::MakeAdpcm(file.string(), 22050, 1, "3", "sine 600"));
    SWFHudMenu* hud = Hud();
    CSettings::GetInstance()->SetVoiceEnabled(true);
    VyreGame* game = VyreGame::GetInstance();
    ASSERT_FALSE(game->IsSoundLoaded(index));
    hud->StartDialogue(0, "{^1:Tower to all flights}");
    EXPECT_EQ(hud->m_voiceClip, int(index));
    EXPECT_NEAR(game->GetAudioLength(index), 3.0f, 0.05f);
    int frames = 0;
    bool played = false;
    for (; frames < 1000 && hud->m_dialogActive; ++frames) {
        game->OnUpdate(30);
        hud->Update(30);
        played = played || game->GetSoundStatus(index) == 0;
    }
    EXPECT_TRUE(played);
    EXPECT_FALSE(hud->m_dialogActive);
    // Without the clip the page took about 1.6 s.
    EXPECT_NEAR(frames * 30, 3000, 150);
}

TEST_F(HudTest, TheObjectiveBoxPagesEveryThreeSecondsAndShowsProgressWithoutDividingByZero)
{
    Start();
    CSWFDialog box(Movie()->Find("HUD_ACCEL.btnInfo.text"), 40, 3000);
    const std::string text = "Destroy the bombers before they reach the harbour and then return to the carrier "
                             "for landing at once";
    ASSERT_EQ(text.size(), 100u);
    box.SetText(text);
    EXPECT_EQ(box.GetPageCount(), 3);
    std::vector<std::string> pages;
    for (int i = 0; i < 5; ++i) {
        box.Update();
        pages.push_back(box.GetShownText());
        engine::os::Timer::setGameStartTime(engine::os::Timer::getGameStartTime() - 3001);
    }
    EXPECT_EQ(pages[0], "Destroy the bombers before they");
    EXPECT_EQ(pages[1], "reach the harbour and then return");
    EXPECT_EQ(pages[2], "to the carrier for landing at once");
    EXPECT_EQ(pages[3], pages[0]) << "round again";
    EXPECT_EQ(pages[4], pages[1]);
    EXPECT_EQ(Text("HUD_ACCEL.btnInfo.text"), pages[4]);

    engine::io::CAttributes* attributes = new engine::io::CAttributes();
    CTriggerMultiWave waves(nullptr, attributes);
    CTriggerUnitWave wave(nullptr, attributes);
    attributes->drop();
    waves.m_spawned = true;
    waves.m_initialEnergy = 4;
    waves.m_currentEnergy = 2;
    EXPECT_EQ(SWFHudMenu::ObjectiveWithProgress("Destroy the waves.", &waves), "Destroy the waves: 50%");
    waves.m_initialEnergy = 0;
    EXPECT_EQ(SWFHudMenu::ObjectiveWithProgress("Destroy the waves.", &waves), "Destroy the waves: 100%")
        << "a zero total";
    wave.m_spawned = true;
    wave.m_defend = true;
    wave.m_initialEnergy = 0;
    wave.m_currentEnergy = 30;
    EXPECT_EQ(SWFHudMenu::ObjectiveWithProgress("Defend the convoy.", &wave), "Defend the convoy: 100%")
        << "a zero spawn health";
    wave.m_initialEnergy = 120;
    EXPECT_EQ(SWFHudMenu::ObjectiveWithProgress("Defend the convoy.", &wave), "Defend the convoy: 25%");
    // The last character is a whole one, not its last byte (a Japanese full stop is three).
    EXPECT_EQ(SWFHudMenu::ObjectiveWithProgress("\u8266\u968a\u3092\u5b88\u308c\u3002", &wave),
              "\u8266\u968a\u3092\u5b88\u308c: 25%");
    EXPECT_EQ(SWFHudMenu::ObjectiveWithProgress("Fly on.", nullptr), "Fly on.");
}

// The objective box's pages: as few as the limit allows, cut between words (in
// Japanese between phrases) and even, so that none is a lone word.
TEST(ObjectivePages, CutBetweenPhrasesAsEvenlyAsTheLimitAllows)
{
    struct Case
    {
        const char* text;
        int limit;
        std::vector<std::string> pages;
    } cases[] = {
        {"", 40, {}},
        {"Sink the frigates", 40, {"Sink the frigates"}},
        // 43 characters: "out" alone on the second page before.
        {"Sink the frigates before the clock runs out", 40, {"Sink the frigates before", "the clock runs out"}},
        {"Versenke die Fregatten, bevor die Zeit abläuft", 40, {"Versenke die Fregatten,", "bevor die Zeit abläuft"}},
        // A number stays with the word before it.
        {"Protect the supply column on its way: 100%", 40, {"Protect the supply", "column on its way: 100%"}},
        // A word longer than a page is cut where it must be.
        {"Aaaaaaaaaaaa bb", 10, {"Aaaaaaaaaa", "aa bb"}},
        // Japanese: after a particle that meets the next word, or after punctuation.
        {"\u6575\u306e\u7de8\u968a\u3092\u64c3\u7834\u305b\u3088",
         6,
         {"\u6575\u306e\u7de8\u968a\u3092", "\u64c3\u7834\u305b\u3088"}},
        {"\u8266\u968a\u3092\u5b88\u308c\u3001\u6e2f\u306b\u623b\u308c\u3002",
         8,
         {"\u8266\u968a\u3092\u5b88\u308c\u3001", "\u6e2f\u306b\u623b\u308c\u3002"}},
        // Never before a prolonged sound or a small kana.
        {"\u30ec\u30fc\u30c0\u30fc\u3092\u30c1\u30a7\u30c3\u30af",
         5,
         {"\u30ec\u30fc\u30c0\u30fc\u3092", "\u30c1\u30a7\u30c3\u30af"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSWFDialog::Pages(c.text, c.limit), c.pages) << c.text;
}

// The demo mission played with its script's touches, the HUD watched all the
// way to the debriefing, is MissionScriptTest's road: one sanitized flight
// checks both the mission's rules and what the screens show.

} // namespace
