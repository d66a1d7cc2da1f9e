#pragma once
// The whole game on the headless host over the demo home, entered straight into
// the front end: frames, the fscommands the movie's buttons send, taps, and
// what the front-end movie shows. The suites of the front end derive from it;
// each test starts the game afresh.
#include "DemoHome.h"
#include "SpineTestSupport.h"

#include "game/UI_SWF/SWFMainMenu.h"
#include "menufx/MenuFX.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

// Counts the runtime's frames.
class FrameCounter : public IUpdateable
{
public:
    void OnUpdate(unsigned elapsedMs) override { ++frames; }
    size_t frames = 0;
};

class FrontEndRun : public ::testing::Test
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

    // Starts the game straight into the front end (its input block over), with
    // one profile whose next mission is the given one, or none for -1.
    void StartFrontEnd(int nextMission)
    {
        if (nextMission >= 0)
            WriteDemoProfile(run->home(), nextMission);
        ASSERT_TRUE(run->Initialize(RiviDeru11::CreateInstance));
        Device::GetInstance()->AddUpdateable(&counter);
        run->Foreground();
        Enter(new GSMenuSWF());
        Game()->SetInputBlockCounter(0);
    }
    void Enter(GameState* state)
    {
        Game()->SetNextState(state);
        RunFrames(1);
    }
    void RunFrames(size_t n)
    {
        const size_t target = counter.frames + n;
        while (counter.frames < target)
            ASSERT_NE(run->RunToNextEvent(), osp::control::Event::None);
    }
    // What a button sends on release, then a frame.
    void Press(std::initializer_list<std::pair<const char*, const char*>> commands)
    {
        for (const auto& c : commands)
            Menu()->OnFSCommand(c.first, c.second);
        RunFrames(1);
    }
    void Tap(int x, int y)
    {
        run->TouchPressed(x, y, 0);
        RunFrames(2);
        run->TouchReleased(x, y, 0);
        RunFrames(2);
    }

    VyreGame* Game() { return VyreGame::GetInstance(); }
    MenuFX* Menu() { return Game()->m_mainMenu->m_pMenuFX; }
    std::string Top() { return Menu()->GetCurrentState() ? Menu()->GetCurrentState()->GetName() : ""; }
    std::string Text(const char* path)
    {
        const char* text = Menu()->GetText(path);
        return text ? text : "(none)";
    }
    template <class T>
    T* State(const char* name)
    {
        return dynamic_cast<T*>(Menu()->GetState(name));
    }

    std::unique_ptr<osp::control::HeadlessRun> m_run;
    osp::control::HeadlessRun* run = nullptr;
    FrameCounter counter;
};
