// What a player hears of a flight: the running application on the headless host,
// its sound captured through the phone's output stage. The engine is heard in every
// second of three missions' first seconds of flight (the first mission's training
// for 20 s; the second's and the eighth's opening cinematics of 4 s over the flight,
// and 4 s after each); two kills a second apart are both heard; the engine tells the
// throttle; a radio line ducks the engine in a glide, not a kill; the missile alarm
// sounds while a missile homes on the player, and only then.
// Each home holds only the sound files its test listens
// to, so the capture is theirs alone; a null driver stands in for the video driver
// (nothing here needs pixels, and frames cost little without them).
#include "EnemyUnit.h"
#include "GameRun.h"
#include "bai/SoundTestSupport.h"

#include "CSoundPackDef.h"

#include "GameStates/GSLoadLevel.h"
#include "game/CEngine.h"
#include "game/Controllers/PlayerController.h"
#include "game/Controllers/UnitController.h"
#include "game/Levels/CLevel.h"
#include "game/Messages/MissionMessages.h"
#include "game/UI_SWF/HUDBase.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/Weapons/MissileController.h"
#include "game/Weapons/WeaponMath.h"
#include "game/Effects/FxCommon.h"
#include "game/Objects/CDynamicObject.h"
#include "strings/MenuStringManager.h"

#include "video/CNullDriver.h"
#include "video/IImage.h"
#include "video/SDummyTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
typedef engine::core::vector3d<float> vec3;

constexpr int kRate = 22050;

// A null driver whose textures exist, with the image's size (a mission's loading asks
// for them).
class TextureKeepingDriver : public engine::video::CNullDriver
{
public:
    explicit TextureKeepingDriver(engine::io::IFileSystem* fs)
        : CNullDriver(fs, engine::core::dimension2d<int>(800, 480))
    {}
    engine::video::ITexture* createDeviceDependentTexture(engine::video::IImage* image, const char* name) override
    {
        return new engine::video::SDummyTexture(name, image->getDimension());
    }
};

// dBFS of the samples [from, to) of a capture.
double Level(const std::vector<int16_t>& c, size_t from, size_t to)
{
    to = std::min(to, c.size());
    if (from >= to)
        return -200.0;
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(c[i]) * double(c[i]);
    return 10.0 * std::log10(std::max(sum / double(to - from), 1e-3) / (32768.0 * 32768.0));
}

class FlightSoundTest : public GameRun
{
protected:
    void TearDown() override
    {
        ResetSpine();
        if (driver)
            driver->drop();
        GameRun::TearDown();
    }

    // Starts the application over a home whose sound folder holds only the named
    // effects (and what more adds to it), loads the mission and starts its flight with
    // the calibration tap; the capture's size then marks the flight's first frame.
    void Fly(int mission, std::initializer_list<const char*> sounds,
             const std::function<void(const fs::path& folder)>& more = nullptr)
    {
        const fs::path effects = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "content" / "sound" / "effects";
        const fs::path folder = fs::path(run->home()) / "sound";
        fs::create_directories(folder);
        for (const char* name : sounds) {
            const fs::path file = effects / (std::string(name) + ".msadpcm");
            ASSERT_TRUE(fs::exists(file)) << "build the game_content target first: " << file;
            fs::copy_file(file, folder / file.filename());
        }
        if (more)
            ASSERT_NO_FATAL_FAILURE(more(folder));
        run->SetOutputStage(true);
        ASSERT_NO_FATAL_FAILURE(Launch());
        driver = new TextureKeepingDriver(CEngine::s_device->getFileSystem());
        CEngine::s_driver = driver;
        run->Foreground();
        Game()->m_selectedMission = mission;
        Enter(new GSLoadLevel());
        ASSERT_NO_FATAL_FAILURE(RunUntilLoaded());
        run->TouchReleased(5, 5, 0);
        ASSERT_TRUE(RunUntil("GSLevel", 10));
        // The calibration screen's tap a second on, away from the screen's middle (where
        // a press in flight turns to free look, and so would start the engine itself).
        Fly(1000);
        run->TouchPressed(200, 240, 0);
        Fly(50);
        run->TouchReleased(200, 240, 0);
        CLevel* level = CLevel::GetInstance();
        for (int i = 0; i < 100 && !level->m_running; ++i)
            RunFrames(1);
        ASSERT_TRUE(level->m_running) << "the calibration tap starts the flight";
        flightStart = run->capturedAudio().size();
    }

    // Runs frames for ms of the game's time.
    void Fly(long long ms)
    {
        const long long until = run->Now() + ms;
        while (run->Now() < until)
            RunFrames(1);
    }

    const std::vector<int16_t>& Capture() const { return run->capturedAudio(); }

    TextureKeepingDriver* driver = nullptr;
    size_t flightStart = 0;
};

// A mission by index and the seconds of its flight listened to.
struct TakeOff
{
    int mission;
    int seconds;
};

// The engine loops alone, from the first second of flight, in each second listened
// to: the level set its view while loading, and every loading step silenced what played.
class EngineAtTakeOffTest : public FlightSoundTest, public ::testing::WithParamInterface<TakeOff>
{
};

TEST_P(EngineAtTakeOffTest, TheEngineIsHeardInEverySecondOfTheFirstSecondsOfFlight)
{
    const int seconds = GetParam().seconds;
    ASSERT_NO_FATAL_FAILURE(
        Fly(GetParam().mission, {"sfx_plane_normal_thrust", "sfx_plane_afterburner", "sfx_plane_brakes"}));
    // (and half a second more, for the buffers still on their way out)
    Fly(seconds * 1000 + 500);
    const std::vector<int16_t>& c = Capture();
    ASSERT_GE(c.size(), flightStart + size_t(seconds) * kRate);
    for (int second = 0; second < seconds; ++second) {
        const size_t at = flightStart + size_t(second) * kRate;
        EXPECT_GT(Level(c, at, at + kRate), -45.0) << "second " << second << " of the flight";
    }
    int clipped = 0;
    for (size_t i = flightStart; i < c.size(); ++i)
        clipped += c[i] >= 32767 || c[i] <= -32768;
    EXPECT_EQ(clipped, 0);
}

// The first mission (its training) for 20 s; the second and the eighth, each opening
// with a cinematic of 4 s over the flight, through it and as long again after it.
INSTANTIATE_TEST_SUITE_P(Missions, EngineAtTakeOffTest, ::testing::Values(TakeOff{0, 20}, TakeOff{1, 8}, TakeOff{7, 8}),
                         [](const ::testing::TestParamInfo<TakeOff>& info) {
                             return "Mission" + std::to_string(info.param.mission + 1);
                         });

// Two aircraft shot down a second apart near the camera: the second explosion starts
// while the first has died away, so each is heard (a sound that still played would
// not start again).
TEST_F(FlightSoundTest, TwoKillsASecondApartAreBothHeard)
{
    ASSERT_NO_FATAL_FAILURE(Fly(0, {"sfx_plane_explosion"}));
    Fly(1000);
    CLevel* level = CLevel::GetInstance();
    std::vector<size_t> kills;
    for (int k = 0; k < 2; ++k) {
        const vec3 at = level->m_cameraControl.m_position + vec3(2000.f * float(k + 1), 3000.f, 500.f);
        UnitController* controller = AddEnemyUnit(level, at, 0);
        kills.push_back(Capture().size());
        controller->OutEnergy();
        Fly(1000);
    }
    Fly(1000);
    // Onsets: a 20 ms window 15 dB over the one 60 ms before it, and loud.
    const std::vector<int16_t>& c = Capture();
    const size_t w = kRate / 50;
    std::vector<double> onsets;
    for (size_t at = kills[0] + 3 * w; at + w <= c.size(); at += w) {
        const double now = Level(c, at, at + w), before = Level(c, at - 3 * w, at - 2 * w);
        if (now > -40.0 && now > before + 15.0 && (onsets.empty() || double(at) / kRate - onsets.back() > 0.3))
            onsets.push_back(double(at) / kRate);
    }
    ASSERT_EQ(onsets.size(), 2u) << "each kill's explosion starts";
    EXPECT_NEAR(onsets[1] - onsets[0], 1.0, 0.1);
    EXPECT_NEAR(onsets[0], double(kills[0]) / kRate, 0.4) << "the first starts with its kill";
}

// The strongest tone between lo and hi Hz over the samples [from, to) of a capture.
double Whine(const std::vector<int16_t>& c, size_t from, size_t to, double lo, double hi)
{
    double best = 0.0, at = 0.0;
    const double n = double(to - from);
    for (double f = lo; f <= hi; f += 2.0) {
        double re = 0.0, im = 0.0;
        for (size_t i = from; i < to; ++i) {
            const double phase = 2.0 * M_PI * f * double(i - from) / kRate;
            const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i - from) / n);
            re += c[i] * window * std::cos(phase);
            im += c[i] * window * std::sin(phase);
        }
        if (re * re + im * im > best) {
            best = re * re + im * im;
            at = f;
        }
    }
    return at;
}

// The engine tells the throttle (the second mission, once its opening cinematic has
// handed over to the chase view): the afterburner 3 dB or more over cruise, idle 3 dB
// or more under it, and the cruise loop's whine (2380 Hz in its file) falling with
// the speed as the aircraft slows from the afterburner's to cruise's.
TEST_F(FlightSoundTest, TheEngineIsLouderWithTheAfterburnerQuieterAtIdleAndItsWhineFollowsTheSpeed)
{
    ASSERT_NO_FATAL_FAILURE(Fly(1, {"sfx_plane_normal_thrust", "sfx_plane_afterburner", "sfx_plane_brakes"}));
    CDynamicObject* player = CLevel::GetInstance()->GetPlayerAircraft();
    // The level over the last ms of a stretch of ms, in a speed state.
    const auto hold = [&](int state, float speed, long long ms, long long last) {
        player->SetSpeedToReach(speed);
        player->SetPlaneSpeedState(state);
        Fly(ms - last);
        const size_t from = Capture().size();
        Fly(last);
        return std::make_pair(from, Capture().size());
    };
    const auto cruise = hold(1, player->m_defaultSpeed, 5000, 1500);
    ASSERT_EQ(fx::CameraType(), 1) << "the chase view";
    const auto burner = hold(2, player->m_afterburnerSpeed, 6000, 1500);
    const float fast = player->m_speed;
    // Back to cruise: the flame spools down within 2 s, the speed falls for longer.
    const auto slowing = hold(1, player->m_defaultSpeed, 2500, 500);
    const float slowingSpeed = player->m_speed;
    const auto cruiseAgain = hold(1, player->m_defaultSpeed, 4000, 500);
    const auto idle = hold(0, player->m_minSpeed, 6000, 1500);

    const std::vector<int16_t>& c = Capture();
    const auto level = [&](const std::pair<size_t, size_t>& span) { return Level(c, span.first, span.second); };
    EXPECT_GT(level(burner) - level(cruise), 3.0) << "the afterburner over cruise (dB)";
    EXPECT_GT(level(cruise) - level(idle), 3.0) << "idle under cruise (dB)";
    ASSERT_GT(fast, slowingSpeed + 1000.f);
    ASSERT_GT(slowingSpeed, player->m_defaultSpeed + 1000.f) << "still slowing";
    const double high = Whine(c, slowing.first, slowing.second, 1900, 2600);
    const double low = Whine(c, cruiseAgain.first, cruiseAgain.second, 1900, 2600);
    EXPECT_GT(high, low + 40.0) << "the whine while faster (Hz)";
    EXPECT_NEAR(low, 2380 * 0.9, 20.0) << "at cruise (Hz)";
}

// Radio lines over the flight, their clips silent and the engine's loops a steady tone
// at about the bed's level (so that the capture holds the engine's level and the
// explosions alone): the engine
// glides down under a line and back after it, no 50 ms window more than 3 dB from the
// one before (where it stepped 9 dB at once), and a kill under a line peaks within
// 3 dB of one in the clear.
TEST_F(FlightSoundTest, ARadioLineGlidesTheEngineDownAndLeavesAKillAsLoud)
{
    ASSERT_NO_FATAL_FAILURE(Fly(1, {"sfx_plane_explosion"}, [](const fs::path& folder) {
        for (const char* loop : {"sfx_plane_normal_thrust", "sfx_plane_afterburner", "sfx_plane_brakes"})
            ASSERT_TRUE(soundtest::MakeAdpcm((folder / (std::string(loop) + ".msadpcm")).string(), 22050, 1, "4",
                                             "sine 1000 vol 0.1"));
        const fs::path silence = folder / "silence.wav";
        ASSERT_TRUE(soundtest::MakeAdpcm(silence.string(), 22050, 1, "3", "sine 500 vol 0"));
        for (const CSoundPackDef::SRow& row : CSoundPackDef::s_sounds)
            if (std::strncmp(row.name, "sound/e_qz_m02_", 15) == 0)
                fs::copy_file(silence, folder.parent_path() / row.name);
    }));
    VyreGame* game = Game();
    // Frames until the duck is (or is not) on, up to ms; where the capture then ends.
    const auto flyUntilDucked = [&](bool ducked, long long ms) {
        const long long until = run->Now() + ms;
        while (run->Now() < until && (game->GetDuckedFor() >= 0) != ducked)
            RunFrames(1);
        return Capture().size();
    };
    CLevel* level = CLevel::GetInstance();
    const auto kill = [&] {
        const vec3 at = level->m_cameraControl.m_position + vec3(2000.f, 3000.f, 500.f);
        AddEnemyUnit(level, at, 0)->OutEnergy();
        return Capture().size();
    };
    // The second mission opens on two lines; once they are over, a kill in the clear,
    // then a line of our own with a kill a second into it.
    flyUntilDucked(false, 15000);
    flyUntilDucked(true, 3000);
    const size_t lineEnd = flyUntilDucked(false, 15000);
    ASSERT_LT(game->GetDuckedFor(), 0) << "the opening lines end";
    Fly(1200);
    const size_t clearKill = kill();
    Fly(2500);
    ASSERT_LT(game->GetDuckedFor(), 0);
    // The mission's last line with a clip, spoken now.
    int line = -1;
    for (int d = 0; d < VyreGame::kDialogueStrings; ++d) {
        const int clip = MenuStringManager::getVfxIndex(d, 0);
        if (clip >= 0 && std::strncmp(CSoundPackDef::s_sounds[clip].name, "sound/e_qz_m02_", 15) == 0)
            line = d;
    }
    ASSERT_GE(line, 0);
    game->m_hud->ShowDialog(line);
    const size_t lineStart = flyUntilDucked(true, 500);
    ASSERT_GE(game->GetDuckedFor(), 0) << "the line ducks the beds";
    Fly(1000);
    EXPECT_LT(game->GetDuckFactor(), 0.4f);
    const size_t duckedKill = kill();
    Fly(1000);

    const std::vector<int16_t>& c = Capture();
    const size_t w = kRate / 20;
    // Where the engine glides, window by window: round the opening line's end, and
    // from a second before ours to the kill under it.
    double largest = 0.0;
    const std::pair<size_t, size_t> spans[] = {{lineEnd - kRate / 2, lineEnd + kRate}, {lineStart - kRate, duckedKill}};
    for (const auto& span : spans)
        for (size_t at = span.first + w; at + w <= span.second; at += w)
            largest = std::max(largest, std::abs(Level(c, at, at + w) - Level(c, at - w, at)));
    EXPECT_LT(largest, 3.0) << "the largest step of the engine between 50 ms windows (dB)";
    const double before = Level(c, lineStart - kRate, lineStart);
    const double under = Level(c, duckedKill - kRate / 2, duckedKill);
    EXPECT_NEAR(before - under, 9.1, 1.0) << "ducked to 0.35 under the line";
    EXPECT_NEAR(Level(c, lineEnd + kRate / 2, lineEnd + kRate), before, 1.0) << "back up after the opening line";

    const auto peak = [&](size_t from) {
        int p = 0;
        for (size_t i = from; i < std::min(c.size(), from + kRate); ++i)
            p = std::max(p, std::abs(int(c[i])));
        return 20.0 * std::log10(std::max(p, 1) / 32768.0);
    };
    const double ducked = peak(duckedKill), clear = peak(clearKill);
    EXPECT_GT(clear, -30.0) << "the kill is heard";
    EXPECT_NEAR(ducked, clear, 3.0) << "peaks under the line and in the clear (dBFS)";
}

// The missile alarm in the eighth mission's flight (after its opening cinematic), over a
// home whose only sound is the alarm's (the capture holds the alarm alone): enemy
// aircraft armed with missiles set behind the player, facing the way he flies, with him
// as their target. The mission's own units are disarmed frame by frame, so that only
// the test's fire at him.
class MissileAlarmTest : public FlightSoundTest
{
protected:
    void SetUp() override
    {
        FlightSoundTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Fly(7, {"sfx_enemy_launch"}));
        level = CLevel::GetInstance();
        player = static_cast<PlayerController*>(level->m_playerController);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(Game()->m_hud, nullptr);
        controls = Game()->m_hud->GetActiveState();
        ASSERT_NE(controls, nullptr);
        // Past the opening cinematic, which holds the HUD's alerts back.
        for (int frame = 0; frame < 1000 && level->m_cinematic; ++frame)
            Frame();
        ASSERT_FALSE(level->m_cinematic);
        Frames(1000);
        ASSERT_TRUE(player->m_lockedMissiles.empty());
        ASSERT_FALSE(Game()->IsPaused());
    }
    // One frame; then the mission's units hold their fire.
    void Frame()
    {
        RunFrames(1);
        for (ObjectController* c : level->GetControllers())
            if (auto* unit = dynamic_cast<UnitController*>(c))
                if (std::find(ours.begin(), ours.end(), unit) == ours.end())
                    unit->m_weaponType = 0;
    }
    void Frames(long long ms)
    {
        for (const long long until = run->Now() + ms; run->Now() < until;)
            Frame();
    }
    UnitController* Chaser(int weapon)
    {
        UnitController* unit = AddEnemyUnit(level, level->GetPlayerAircraft()->m_position, 0);
        ours.push_back(unit);
        unit->m_weaponType = weapon;
        unit->m_canAttackPlayer = true;
        unit->m_target = level->GetPlayerAircraft()->m_index;
        unit->m_cooldownTime = 300;
        Behind(unit);
        return unit;
    }
    // 5000 behind the player, heading his way, in its firing run at its next update.
    void Behind(UnitController* unit)
    {
        const CDynamicObject* me = level->GetPlayerAircraft();
        CDynamicObject* o = unit->GetObject();
        o->m_rotation = me->m_rotation;
        o->RecomputeAxes();
        o->m_position = o->m_prevPosition = me->m_position - me->m_forward * 5000.f;
        unit->m_mode = UnitController::MODE_FIRE;
    }
    static bool Alarm() { return weapons::IsGameSoundPlaying(soundrow::kEnemyLaunch); }

    CLevel* level = nullptr;
    PlayerController* player = nullptr;
    HUDBase* controls = nullptr;
    std::vector<UnitController*> ours;
};

// The capture lags the game by the buffers on their way out.
constexpr size_t kOutputLag = kRate / 2;

// Units in their firing run that launch nothing (one whose last missile, fired at
// nothing, still flies; one with a gun) raise neither the alert nor the alarm, however
// often they try.
TEST_F(MissileAlarmTest, AUnitThatCannotLaunchRaisesNoAlarm)
{
    UnitController* missiles = Chaser(1);
    auto* earlier = new MissileController(missiles, nullptr, 15000, vec3(), MISSILE_UNIT, -1);
    missiles->m_missileInFlight = earlier->m_index;
    UnitController* gun = Chaser(3);
    const size_t from = Capture().size();
    int tries = 0;
    bool alerted = false, alarmed = false;
    for (const long long until = run->Now() + 6000; run->Now() < until;) {
        Frame();
        tries += missiles->m_mode == UnitController::MODE_COOLDOWN;
        alerted |= controls->m_alert == ALERT_MISSILE_INCOMING;
        alarmed |= Alarm();
        for (UnitController* unit : {missiles, gun})
            if (unit->m_mode != UnitController::MODE_COOLDOWN)
                Behind(unit);
    }
    Frames(500);
    EXPECT_GT(tries, 10) << "frames the missile unit cooled down after a try";
    EXPECT_EQ(gun->m_mode, UnitController::MODE_FIRE);
    EXPECT_EQ(missiles->m_missileInFlight, earlier->m_index) << "no second missile";
    EXPECT_TRUE(player->m_lockedMissiles.empty());
    EXPECT_FALSE(alerted);
    EXPECT_FALSE(alarmed);
    EXPECT_LT(Level(Capture(), from, Capture().size()), -70.0) << "nothing heard (dBFS)";
}

// A missile launched at the player sounds the alarm while it homes on him; however it
// ends, the alarm stops within a frame and stays silent, while the HUD still shows the
// incoming alert that would have held it for 5 s.
TEST_F(MissileAlarmTest, AnAlarmEndsWithItsMissile)
{
    struct Ending
    {
        const char* how;
        std::function<void(MissileController*)> end;
    };
    const Ending endings[] = {
        {"hit",
         [this](MissileController* m) {
             const CDynamicObject* me = player->GetObject();
             CDynamicObject* o = m->GetObject();
             o->m_position = o->m_prevPosition = me->m_position - me->m_forward * 100.f;
             o->m_forward = me->m_forward;
         }},
        {"decoyed", [this](MissileController*) { player->FireFlares(); }},
        {"missed", [](MissileController* m) { m->m_lifetime = 1; }},
        {"destroyed", [this](MissileController* m) { level->RemoveObjController(m); }},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.how);
        ASSERT_FALSE(Alarm());
        UnitController* unit = Chaser(1);
        for (int frame = 0; frame < 10 && unit->m_missileInFlight < 0; ++frame) {
            Frame();
            if (unit->m_missileInFlight < 0)
                Behind(unit);
        }
        const int index = unit->m_missileInFlight;
        auto* missile = dynamic_cast<MissileController*>(level->FindObjController(index));
        ASSERT_NE(missile, nullptr) << "the unit launched";
        // No second missile from it.
        unit->m_weaponType = 0;
        Frames(1200);
        ASSERT_TRUE(Alarm()) << "while the missile homes on the player";
        EXPECT_GT(Level(Capture(), Capture().size() - kRate / 2, Capture().size()), -40.0) << "the alarm heard";
        const float energy = player->m_energy;
        e.end(missile);
        const auto homing = [&] {
            ObjectController* m = level->FindObjController(index);
            return m && m->m_active && m->GetTargetObject() == level->GetPlayerAircraft();
        };
        for (int frame = 0; frame < 30 && homing(); ++frame)
            Frame();
        ASSERT_FALSE(homing()) << "the missile ended";
        const size_t endedAt = Capture().size();
        EXPECT_EQ(controls->m_alert, ALERT_MISSILE_INCOMING) << "the HUD's alert still holds";
        if (Alarm())
            Frame();
        EXPECT_FALSE(Alarm()) << "stopped within a frame of the missile's end";
        if (std::string(e.how) == "hit")
            EXPECT_LT(player->m_energy, energy) << "the missile hit";
        bool again = false;
        for (const long long until = run->Now() + 2500; run->Now() < until;) {
            Frame();
            again |= Alarm();
        }
        EXPECT_FALSE(again);
        EXPECT_LT(Level(Capture(), endedAt + kOutputLag, Capture().size()), -70.0) << "silent after it (dBFS)";
        unit->OutEnergy();
    }
}

} // namespace
