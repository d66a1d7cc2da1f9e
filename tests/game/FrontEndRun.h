#pragma once
// The whole game on the headless host over the demo home, entered straight into
// the front end: frames, the fscommands the movie's buttons send, taps, and
// what the front-end movie shows. The suites of the front end derive from it;
// each test starts the game afresh. The driving of a menu movie (MenuRun) serves
// the pause menu's suite too.
#include "GameRun.h"

#include "game/UI_SWF/SWFMainMenu.h"
#include "menufx/MenuFX.h"

#include <initializer_list>
#include <string>
#include <utility>

// A menu movie driven as a player drives it, over a run of the game (GameRun or a
// suite derived from it): what its buttons send, taps, and what it shows. Menu()
// names the movie.
template <class Run>
class MenuRun : public Run
{
protected:
    virtual MenuFX* Menu() = 0;

    // What a button sends on release, then a frame.
    void Press(std::initializer_list<std::pair<const char*, const char*>> commands)
    {
        for (const auto& c : commands)
            Menu()->OnFSCommand(c.first, c.second);
        this->RunFrames(1);
    }
    void Tap(int x, int y)
    {
        this->run->TouchPressed(x, y, 0);
        this->RunFrames(2);
        this->run->TouchReleased(x, y, 0);
        this->RunFrames(2);
    }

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
};

class FrontEndRun : public MenuRun<GameRun>
{
protected:
    // Starts the game straight into the front end (its input block over), with
    // one profile whose next mission is the given one, or none for -1.
    void StartFrontEnd(int nextMission)
    {
        if (nextMission >= 0)
            WriteDemoProfile(run->home(), nextMission);
        ASSERT_NO_FATAL_FAILURE(Launch());
        run->Foreground();
        Enter(new GSMenuSWF());
        Game()->SetInputBlockCounter(0);
    }

    MenuFX* Menu() override { return Game()->m_mainMenu->m_pMenuFX; }
};
