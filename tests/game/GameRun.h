#pragma once
// The whole game on the headless host over a home folder holding the demo
// archives and the menu movies: starting it, running whole frames and waiting
// for a game state. Each test starts the game afresh; the suites of the game
// states, the front end and the HUD derive from it.
#include "DemoHome.h"
#include "SpineTestSupport.h"

#include "GameStates/GSLoadLevel.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Counts the runtime's frames (its updateables run once per frame).
class FrameCounter : public IUpdateable
{
public:
    void OnUpdate(unsigned elapsedMs) override { ++frames; }
    size_t frames = 0;
};

class GameRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSpine();
        m_run = std::make_unique<osp::control::HeadlessRun>();
        run = m_run.get();
        CopyDemoContent(run->home());
    }
    void TearDown() override
    {
        ResetSpine();
        m_run.reset();
    }

    // Starts the application and counts its frames; the caller brings it to
    // the foreground, which starts the frames.
    void Launch()
    {
        ASSERT_TRUE(run->Initialize(RiviDeru11::CreateInstance));
        Device::GetInstance()->AddUpdateable(&counter);
    }

    VyreGame* Game() { return VyreGame::GetInstance(); }

    void RunFrames(size_t n)
    {
        const size_t target = counter.frames + n;
        while (counter.frames < target)
            ASSERT_NE(run->RunToNextEvent(), osp::control::Event::None);
    }
    // Enters a state at the next frame.
    void Enter(GameState* state)
    {
        Game()->SetNextState(state);
        RunFrames(1);
    }
    // Runs frames until the named state is current; false after limit frames.
    bool RunUntil(const char* state, size_t limit = 1000)
    {
        for (size_t i = 0; i < limit; ++i) {
            if (std::string(Game()->GetCurrentState()->GetName()) == state)
                return true;
            RunFrames(1);
        }
        return false;
    }
    // Runs frames until the loading state has loaded the whole mission and drawn its
    // looks off screen (its tap is taken from then on).
    void RunUntilLoaded()
    {
        for (size_t i = 0; i < 1000; ++i) {
            RunFrames(1);
            auto* state = Game()->GetCurrentState();
            auto* loading = static_cast<GSLoadLevel*>(state);
            if (std::string(state->GetName()) == "GSLoadLevel" && loading->IsLoaded() && loading->IsWarm())
                return;
        }
        FAIL() << "the mission did not load";
    }

    std::unique_ptr<osp::control::HeadlessRun> m_run;
    osp::control::HeadlessRun* run = nullptr;
    FrameCounter counter;
};
