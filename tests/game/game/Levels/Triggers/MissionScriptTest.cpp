// The demo mission played through its script in the running application on
// the headless host: from the front end into the mission, through its training
// (its route left to the campaign script), where the first enemy wave attacks
// the player and falls to the player's missiles and the second meets the
// cannon and the kill-all key, stage by stage to its end, the debriefing and
// back to the front end. The touches, the pad's keys
// and the waits for each screen come from a script file of the repository. Every frame of the fight
// keeps the mission's rules: energy never below zero, the bullet pool whole,
// every missile's turn within its rate; each kill is reported once. The same run
// watches the HUD and the screens around it (the loading screen's progress, the
// calibration, the radio line, the objective, the debriefing's figures): one
// sanitized flight of the road serves both.
// (The second mission is played by the built game: VyreExecutableTest.)
#include "DemoHome.h"
#include "PlayedWhole.h"
#include "SpineTestSupport.h"

#include "game/Controllers/ObjectController.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Weapons/CPoolObjects.h"
#include "game/Weapons/MissileController.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/Triggers/CTriggerUnitWave.h"
#include "game/Levels/UnitTemplate.h"
#include "game/Controllers/PlayerController.h"
#include "game/Tracking/Statistics.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/UI_SWF/SWFLoadMenu.h"
#include "game/UI_SWF/SWFMenu.h"
#include "menufx/MenuFX.h"
#include "GameStates/GSLoadLevel.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The text of a file.
std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MissionScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSpine();
        run = std::make_unique<osp::control::HeadlessRun>();
        CopyDemoContent(run->home());
        const fs::path movies = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "content" / "movies";
        for (const char* movie : {"VYREhud.swf", "VYREload.swf", "VYREDebriefingMenu.swf"})
            fs::copy_file(movies / movie, fs::path(run->home()) / movie);
        ASSERT_TRUE(run->Initialize(RiviDeru11::CreateInstance));
        run->Foreground();
    }
    void TearDown() override
    {
        ResetSpine();
        run.reset();
    }

    std::string State() const
    {
        VyreGame* game = VyreGame::GetInstance();
        return game && game->GetCurrentState() ? game->GetCurrentState()->GetName() : "";
    }

    // The rules every frame of a mission keeps.
    void CheckFrame()
    {
        CLevel* level = CLevel::PeekInstance();
        if (!level || !level->m_running)
            return;
        ++missionFrames;
        for (ObjectController* c : level->GetControllers()) {
            if (!c)
                continue;
            ASSERT_GE(c->m_energy, 0.f) << "controller " << c->m_index;
            MissileController* missile = dynamic_cast<MissileController*>(c);
            if (missile && missile->m_active) {
                ASSERT_LE(missile->m_lastTurn, missile->TurnLimit(level->m_dt) + 1e-6f) << "missile " << c->m_index;
                missiles.insert(c->m_index);
                if (missile->m_owner && missile->m_owner->GetControllerType() != CONTROLLER_PLAYER)
                    enemyMissiles.insert(c->m_index);
            }
        }
        if (level->m_bulletPool) {
            for (int i = 0; i < CPoolObjects::kBulletCount; ++i)
                ASSERT_NE(nullptr, level->m_bulletPool->GetBulletAt(i)) << "shell " << i;
        }
    }

    // Plays the script (as the executable does: its waits, touches and pad keys) until
    // the states end with the given ones (or endMs), noting each state change.
    void Play(const fs::path& script, const std::vector<std::string>& until, long long endMs)
    {
        std::string message;
        ASSERT_TRUE(run->PlayScript(ReadFile(script), &message)) << script << ": " << message;
        while (run->Now() < endMs) {
            ASSERT_NE(run->RunToNextEvent(), osp::control::Event::None);
            ASSERT_EQ(run->failure(), "");
            CheckFrame();
            if (HasFatalFailure())
                return;
            if (watchScreens)
                WatchScreens();
            if (states.empty() || states.back() != State()) {
                states.push_back(State());
                times.push_back(run->Now());
            }
            if (states.size() >= until.size() &&
                std::vector<std::string>(states.end() - until.size(), states.end()) == until)
                return;
        }
    }

    // The log's messages (without tag and line) that contain any of the texts, in order.
    std::vector<std::string> Messages(std::initializer_list<const char*> texts) const
    {
        std::vector<std::string> out;
        for (const std::string& line : run->logLines())
            for (const char* text : texts)
                if (line.find(text) != std::string::npos) {
                    out.push_back(line.substr(line.find(": ") + 2));
                    break;
                }
        return out;
    }

    // What the screens show along the road, noted frame by frame.
    struct Screens
    {
        std::string loading, prompt, dialogue, objective, health, missionName, airKills;
        bool targetShown = false, calibrated = false, debriefed = false;
    };

    void WatchScreens()
    {
        VyreGame* game = VyreGame::GetInstance();
        const std::string state = State();
        if (state == "GSLoadLevel" && game->m_loadingMenu && game->m_loadingMenu->m_pMenuFX) {
            const char* text = game->m_loadingMenu->m_pMenuFX->GetText("mcLoading.text");
            if (text && *text)
                (std::string(text).rfind("Loading", 0) == 0 ? seen.loading : seen.prompt) = text;
        }
        MenuFX* hud = game->m_hud ? game->m_hud->m_pMenuFX : nullptr;
        CLevel* level = CLevel::PeekInstance();
        if (state == "GSLevel" && hud && level) {
            const std::string top = hud->GetCurrentState() ? hud->GetCurrentState()->GetName() : "";
            seen.calibrated = seen.calibrated || (top == "HUD_CALIBRATE" && !level->m_running);
            auto* player = static_cast<PlayerController*>(level->m_playerController);
            if (level->m_running && player) {
                auto text = [hud](const char* path) {
                    const char* t = hud->GetText(path);
                    return std::string(t ? t : "(none)");
                };
                // The first radio page, as far as it has typed out.
                const std::string line = text("HUD_DIALOG.btnDialog.dialogText.text");
                if (seen.objective.empty() && hud->IsVisible("HUD_DIALOG.btnDialog") &&
                    line.size() > seen.dialogue.size() && line.compare(0, seen.dialogue.size(), seen.dialogue) == 0)
                    seen.dialogue = line;
                const std::string box = text("HUD_ACCEL.btnInfo.text");
                if (!box.empty() && box != "(none)")
                    seen.objective = box;
                // Nothing hits the player in the first seconds of the flight.
                if (seen.health.empty() && ++runningFrames == 10)
                    seen.health =
                        text("HUD_ACCEL.btnStatus.energyText") + " of " + std::to_string(int(player->m_energy));
                seen.targetShown = seen.targetShown || hud->IsVisible("targetDisplay");
            }
        }
        if (state == "GSDebriefing" && !seen.debriefed) {
            SWFMenu* debriefing = static_cast<GameState*>(game->GetCurrentState())->GetCurrentMenu();
            MenuFX* menu = debriefing ? debriefing->m_pMenuFX : nullptr;
            // Each answer lasts until the next GetText.
            const char* name = menu ? menu->GetText("XPMenu.mcMissionName.text") : nullptr;
            seen.missionName = name ? name : "";
            const char* kills = menu ? menu->GetText("XPMenu.mcKillAir.mcCount.text") : nullptr;
            seen.airKills = kills ? kills : "";
            seen.debriefed = !seen.missionName.empty() && !seen.airKills.empty();
            if (seen.debriefed)
                airKillsCounted = Statistics::GetInstance()->m_missionCounters[0];
        }
    }

    std::unique_ptr<osp::control::HeadlessRun> run;
    bool watchScreens = false;
    Screens seen;
    int runningFrames = 0;
    int airKillsCounted = -1;
    std::vector<std::string> states;
    std::vector<long long> times;
    int missionFrames = 0;
    std::set<int> missiles, enemyMissiles;
};

TEST_F(MissionScriptTest, TheDemoMissionPlaysToItsDebriefingAndBackToTheFrontEnd)
{
    const std::vector<std::string> expected = {"GSSplash", "GSVideo",      "GSMenuSWF",     "GSLoadLevel",
                                               "GSLevel",  "GSDebriefing", "GSUnloadLevel", "GSMenuSWF"};
    watchScreens = true;
    Play(PlayedWhole(fs::path(VYRE_SOURCE_DIR) / "tests/game/scripts/demo_mission.script"), expected, 210000);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(states, expected);
    EXPECT_GT(missionFrames, 100);

    // The wave attacked: its units fired at the player, and their missiles flew.
    EXPECT_FALSE(Messages({"fires at the player"}).empty());
    EXPECT_FALSE(enemyMissiles.empty());
    EXPECT_GT(missiles.size(), enemyMissiles.size()) << "the player's missiles flew too";
    // The units of its two waves (three, then two) were destroyed: the first
    // wave's three by the player's missiles, each kill reported once; the second's
    // by the kill-all key, which reports no kill.
    const std::vector<std::string> destroyed = Messages({"destroyed"});
    std::vector<std::string> kills = Messages({"kill of controller"});
    EXPECT_EQ(5u, std::count_if(destroyed.begin(), destroyed.end(),
                                [](const std::string& m) { return m.rfind("unit ", 0) == 0; }));
    ASSERT_EQ(3u, kills.size());
    std::sort(kills.begin(), kills.end());
    EXPECT_EQ(kills.end(), std::adjacent_find(kills.begin(), kills.end())) << "a kill reported twice";
    // The log (what --verbose prints) shows the script's stages in order, then the end.
    // (The ending's line ends with the time on the mission's clock.)
    std::vector<std::string> stages = Messages({"stage ", "mission complete", "mission failed"});
    for (std::string& m : stages)
        m = m.substr(0, m.find(" at "));
    EXPECT_EQ((std::vector<std::string>{"stage 1", "stage 2", "stage 3", "stage 4", "stage 5",
                                        "mission complete (trigger \"debrief\")"}),
              stages);

    // The screens along the way: the loading screen's progress, then its prompt.
    EXPECT_EQ(seen.loading.rfind("Loading", 0), 0u) << seen.loading;
    EXPECT_EQ(seen.prompt, "TAP THE SCREEN TO TAKE OFF");
    EXPECT_TRUE(seen.calibrated) << "the flight waited for the calibration screen";
    ASSERT_FALSE(seen.health.empty());
    EXPECT_EQ(seen.health.substr(0, seen.health.find(" of ")), seen.health.substr(seen.health.find(" of ") + 4))
        << "the HUD's health is the player's";
    EXPECT_EQ(seen.dialogue, "Tower to all flights: you are cleared for take-off.");
    EXPECT_EQ(seen.objective, "Destroy the enemy wave") << "the last objective, the second wave's";
    EXPECT_TRUE(seen.targetShown) << "the wave's aircraft became the target";
    ASSERT_TRUE(seen.debriefed);
    EXPECT_EQ(seen.missionName, "First Light") << "the mission's name from the level-selection texts";
    EXPECT_EQ(seen.airKills, std::to_string(airKillsCounted));
}

} // namespace
