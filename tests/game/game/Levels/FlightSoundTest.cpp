// What a player hears of a flight: the running application on the headless host,
// its sound captured through the phone's output stage. The engine is heard in every
// second of three missions' first seconds of flight (the first mission's training
// for 20 s; the second's and the eighth's opening cinematics of 4 s over the flight,
// and 4 s after each); two kills a
// second apart are both heard. Each home holds only the sound files its test listens
// to, so the capture is theirs alone; a null driver stands in for the video driver
// (nothing here needs pixels, and frames cost little without them).
#include "EnemyUnit.h"
#include "GameRun.h"

#include "GameStates/GSLoadLevel.h"
#include "game/CEngine.h"
#include "game/Controllers/UnitController.h"
#include "game/Levels/CLevel.h"

#include "video/CNullDriver.h"
#include "video/IImage.h"
#include "video/SDummyTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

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
    {
    }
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
    // effects, loads the mission and starts its flight with the calibration tap; the
    // capture's size then marks the flight's first frame.
    void Fly(int mission, std::initializer_list<const char*> sounds)
    {
        const fs::path effects = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "content" / "sound" / "effects";
        fs::create_directories(fs::path(run->home()) / "sound");
        for (const char* name : sounds) {
            const fs::path file = effects / (std::string(name) + ".msadpcm");
            ASSERT_TRUE(fs::exists(file)) << "build the game_content target first: " << file;
            fs::copy_file(file, fs::path(run->home()) / "sound" / file.filename());
        }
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
INSTANTIATE_TEST_SUITE_P(Missions, EngineAtTakeOffTest,
                         ::testing::Values(TakeOff{0, 20}, TakeOff{1, 8}, TakeOff{7, 8}),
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

} // namespace
