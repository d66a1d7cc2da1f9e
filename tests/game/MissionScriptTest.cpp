// The demo mission played through its script in the running application on
// the headless host: from the front end into the mission, stage by stage to
// its end, the debriefing and back to the front end. The touches come from a
// script file of the repository, read as the host's --script option reads it.
// (The second mission is played by the built game: VyreExecutableTest.)
#include "DemoHome.h"
#include "SpineTestSupport.h"

#include "game/Controllers/ObjectController.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/Triggers/CTriggerUnitWave.h"
#include "game/Levels/UnitTemplate.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ScriptTouch
{
    long long ms;
    std::string what;
    int x, y;
};

// The touch lines of a script file (the only events these scripts use).
std::vector<ScriptTouch> ReadScript(const fs::path& file)
{
    std::vector<ScriptTouch> touches;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        ScriptTouch t;
        std::string kind;
        int id = 0;
        if (words >> t.ms >> kind >> t.what >> t.x >> t.y >> id && kind == "touch")
            touches.push_back(t);
    }
    return touches;
}

class MissionScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSpine();
        run = std::make_unique<osp::control::HeadlessRun>();
        CopyDemoContent(run->home());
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

    // Stands in for the player's guns: every unit of the named wave is
    // destroyed; a wave with no unit made counts its units down as lost.
    void DestroyWave(const char* name)
    {
        CLevel* level = CLevel::PeekInstance();
        CTriggerManager* manager = level ? level->m_triggerManager : nullptr;
        CTrigger* found = manager ? manager->FindTriggerByNameType(name, TRIGGER_UNIT_WAVE) : nullptr;
        CTriggerUnitWave* wave = static_cast<CTriggerUnitWave*>(found);
        if (!wave || !wave->m_spawned || wave->m_done)
            return;
        bool any = false;
        for (unsigned i = 0; i < wave->m_units.size(); ++i) {
            ObjectController* unit = level->FindObjController(wave->m_units[i]->m_spawnedControllerIndex);
            if (unit && unit->m_active) {
                unit->m_active = false;
                any = true;
            }
        }
        if (!any)
            while (wave->m_unitsCount > 0)
                wave->UnitDestroyed();
    }

    // Plays the script until the states end with the given ones (or endMs), noting each state change.
    void Play(const fs::path& script, const char* wave, const std::vector<std::string>& until, long long endMs)
    {
        const std::vector<ScriptTouch> touches = ReadScript(script);
        ASSERT_FALSE(touches.empty()) << script;
        size_t next = 0;
        while (run->Now() < endMs) {
            while (next < touches.size() && touches[next].ms <= run->Now()) {
                const ScriptTouch& t = touches[next++];
                if (t.what == "down")
                    run->TouchPressed(t.x, t.y, 0);
                else if (t.what == "up")
                    run->TouchReleased(t.x, t.y, 0);
            }
            ASSERT_NE(run->RunToNextEvent(), osp::control::Event::None);
            if (states.empty() || states.back() != State()) {
                states.push_back(State());
                times.push_back(run->Now());
            }
            if (wave)
                DestroyWave(wave);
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

    std::unique_ptr<osp::control::HeadlessRun> run;
    std::vector<std::string> states;
    std::vector<long long> times;
};

TEST_F(MissionScriptTest, TheDemoMissionPlaysToItsDebriefingAndBackToTheFrontEnd)
{
    const std::vector<std::string> expected = {"GSSplash",     "GSVideo",       "GSMenuSWF", "GSLoadLevel", "GSLevel",
                                               "GSDebriefing", "GSUnloadLevel", "GSMenuSWF"};
    Play(fs::path(VYRE_SOURCE_DIR) / "tests/game/scripts/demo_mission.script", "wave1", expected, 40000);
    EXPECT_EQ(states, expected);
}

} // namespace
