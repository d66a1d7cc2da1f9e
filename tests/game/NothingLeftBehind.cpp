// Every suite ends with the game's singletons and engine let go (ResetSpine), so
// that the next suite of the shard, in whatever order they run, starts as a fresh
// process does. Checked after each suite's own teardown; a suite that leaves one
// behind fails there, naming it.
#include "SpineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> LeftBehind()
{
    struct Held
    {
        const char* name;
        const void* pointer;
    };
    const Held held[] = {
        {"the game", VyreGame::GetInstance()},
        {"the touch screen", CTouchScreen::PeekInstance()},
        {"the game pads", GamePadManager::PeekInstance()},
        {"the controls", Controls::PeekInstance()},
        {"the settings", CSettings::PeekInstance()},
        {"the level", CLevel::PeekInstance()},
        {"the effects", GameFx::PeekInstance()},
        {"the hangar scene", Hangar3DScene::PeekInstance()},
        {"the scene wrapper", Scene3d::PeekInstance()},
        {"the statistics", Statistics::PeekInstance()},
        {"the achievements", AchievementsManager::PeekInstance()},
        {"the tutorial tracking", TutorialTracking::PeekInstance()},
        {"the profile manager", CProfileManager::PeekInstance()},
        {"the video player", GSVideo::pBPlayer},
        {"the platform device", Device::s_instance},
        {"the accelerometer player", __pAccelPlayer},
        {"the engine device", CEngine::s_device},
        {"the engine driver", CEngine::s_driver},
        {"the engine scene", CEngine::s_scene},
    };
    std::vector<std::string> names;
    for (const Held& h : held)
        if (h.pointer)
            names.push_back(h.name);
    return names;
}

class LeftBehindCheck : public ::testing::EmptyTestEventListener
{
    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override
    {
        std::string names;
        for (const std::string& name : LeftBehind())
            names += (names.empty() ? "" : ", ") + name;
        if (names.empty())
            return;
        ADD_FAILURE() << suite.name() << " left behind: " << names << " (its fixture must end with ResetSpine)";
        // The next suite starts clean all the same, so that only this one fails.
        ResetSpine();
    }
};

[[maybe_unused]] const bool kLeftBehindCheckInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftBehindCheck);
    return true;
}();

} // namespace
