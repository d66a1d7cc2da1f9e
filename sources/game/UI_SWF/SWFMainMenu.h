#pragma once
// The front end's menu holder ("VYREmenu.swf") and its own states: the splash,
// the main menu, the yes/no question, the alert and the share question. The
// game makes the holder once; the front-end game state calls Init at each
// entry, which loads the movie anew, registers the menu states of
// FrontEndStates.inc (the holder owns them until Deinit) and sets the movie's
// texts. Those parts may run ahead, one a frame, by PrepareStep (the unloading's
// plain frames); Init does what is left. Only the first Init of a run opens the
// splash; later ones open the main menu and act on one of the game's return flags.
#include "game/UI_SWF/MenuStates.h"
#include "game/UI_SWF/SWFMenu.h"

#include <iterator>

class SWFMainMenu : public SWFMenu
{
public:
    // The state names in registration order, and how many: FrontEndStates.inc's.
    static constexpr const auto& kStateNames = frontendstate::kAll;
    static constexpr int kStateCount = int(std::size(kStateNames));

    void Init() override;
    void RegisterStates() override;
    void Deinit() override;
    // The next part of the entry ahead of Init: the movie read, then its states
    // registered and its texts set, then, for an entry that shows the backdrop
    // (all but the first), the backdrop's pictures decoded. True once nothing is
    // left; Init does what is left but the pictures, and the entry after it reads
    // the movie anew.
    bool PrepareStep();
    // The pictures of the backdrop behind every screen but the title, decoded
    // and made into textures once a movie, ahead of the first frame that shows
    // them (the title does it while it waits for its inputs).
    void PrepareBackdrop();

    bool m_initialisedOnce = false;

private:
    enum Prepared
    {
        kNothing,
        kRead,
        kReady,
        kBackdrop,
    };
    Prepared m_prepared = kNothing;
    bool m_backdropDecoded = false;
};

// "btnSplashMenu": the movie itself asks for the main menu.
class SplashMenu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
    void Update(int ms) override;
};

class MainMenu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
    void Show() override {}
    void GotFocus() override;
    void Update(int ms) override;
    void OnFSCommand(const char* command, const char* argument) override;
};

// "QuestionMenu": the answer (the movie's "OnRelease" argument, "YES" or "NO")
// goes to the owner state as "AlertClosed". Closed, its clip goes at once, as every
// state's does (its "hide" label plays nothing), so that the screen under it shows
// whole in its next frame rather than under the closed dialog for a frame or two.
class MMQuestionMenu : public AbstractMenu
{
public:
    explicit MMQuestionMenu(const char* name);
    void ShowAlert(const char* text, MenuFX::State* owner);
    void OnFSCommand(const char* command, const char* argument) override;

    // The state told the answer; null: none.
    MenuFX::State* m_notify = nullptr;
    int m_stringTable = -1;
};

// "AlertMenu": a message with one button; only the movie pushes it.
class MMAlertMenu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
    void ShowAlert(const char* text, MenuFX::State* owner);
    void ShowAlert(const char* text, const char* buttonText, MenuFX::State* owner);
    void OnFSCommand(const char* command, const char* argument) override;

    // The state told the answer; null: none.
    MenuFX::State* m_notify = nullptr;
};

// "QuestionMenu2": whether to share the game.
class MMTwitterMenu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
    void GotFocus() override;
    void OnFSCommand(const char* command, const char* argument) override;
};

// States that run the common commands only.
class BackNext : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};

class LevelObjectivesMenu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};

class ArrowsMenu : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
};
