#pragma once
// The base of every menu state of the game (front end, pause menu, HUD,
// debriefing): a MenuFX state that shows and hides its clip, moves the focus
// onto "btn" buttons the pointer rolls over, takes the touches of its holder's
// touch rectangles, and understands the fscommands all menu movies share (stack
// navigation, touch locking, focus, menu sounds). The holder owns its states.
#include "menufx/MenuFX.h"

class SWFMenu;

class AbstractMenu : public MenuFX::State
{
public:
    explicit AbstractMenu(const char* name) : MenuFX::State(name) {}

    void Show() override;
    void Hide() override;
    void OnEvent(RenderFX::Event& event) override;
    void OnFSCommand(const char* command, const char* argument) override;

    virtual void createTouchRects() {}
    // The rectangle id is that of the touch rectangle under the touch, or -1.
    virtual void OnTouch(int x, int y, int rectId) {}
    virtual void OnUnTouch(int x, int y, int rectId) {}
    virtual void OnMoveTouch(int x, int y, int rectId) {}
    virtual void OnGameInterrupt() {}
    // Game drawing of the state (the hangar's aircraft).
    virtual void Render() {}

    SWFMenu* GetHolder() const { return m_holder; }

    // Whether the text (null: none) holds the word: how fscommands and their
    // arguments are recognised.
    static bool Has(const char* text, const char* word);
    // The string of a menu string table, "" where it has none.
    static const char* MenuText(int index, int table);
    // The menu music goes on where it was paused, or starts when stopped.
    static void KeepMenuMusicPlaying();
    MenuFX* GetMenu() const { return m_owner; }

    SWFMenu* m_holder = nullptr;
};
