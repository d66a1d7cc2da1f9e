#pragma once
// The front end's profile screen ("ProfileMenu"): the player's name and three
// progress bars, the name typed on the movie's own keyboard, and the reset of
// the profile's progress. The profile manager owns the profiles; this state only
// asks it to add, name, save and reset them. The holder owns the state; the
// characters it keeps are the movie's (valid while the movie is loaded).
#include "game/UI_SWF/AbstractMenu.h"

#include <string>

class CProfileManager;

class IKeyboardListener
{
public:
    virtual ~IKeyboardListener() {}
    virtual void OnTextChanged() = 0;
    virtual void OnEnterPressed() = 0;
};

class ProfileMenu : public AbstractMenu, public IKeyboardListener
{
public:
    static const int kMaxNameLength = 10;

    using AbstractMenu::AbstractMenu;

    void Create() override;
    void GotFocus() override;
    void LostFocus() override {}
    void Update(int ms) override;
    void OnFSCommand(const char* command, const char* argument) override;
    void OnTextChanged() override;
    void OnEnterPressed() override;

    void UpdateBars();
    void UpdateButtonStates();
    // Enabled: first frame; disabled: last frame.
    void SetButtonEnabled(flash::character* button, bool enabled);
    static bool IsNameValid(const std::string& name);
    void ResetProfile();
    // Stores the typed name in the active profile, adding one when none is.
    void EditName();
    void DisableAllButtons();

    std::string m_name;
    // Set by the common "PushMenu" handling when the splash asks for the main
    // menu while no profile is active.
    bool m_firstRun = false;
    bool m_autoEdit = false;
    bool m_editing = false;
    int m_stringTable = -1;
    int m_stringTable2 = -1;
    CProfileManager* m_profiles = nullptr;
    // The slot whose profile is shown, or -1.
    int m_shownSlot = -1;

    flash::character* m_playerName = nullptr;
    flash::character* m_next = nullptr;
    flash::character* m_keyboard = nullptr;
    flash::character* m_enterKey = nullptr;
    flash::character* m_back = nullptr;
    flash::character* m_editButton = nullptr;
    flash::character* m_reset = nullptr;
    flash::character* m_barGame = nullptr;
    flash::character* m_barUnlocks = nullptr;
    flash::character* m_barAchievements = nullptr;
    flash::character* m_tip = nullptr;

private:
    const char* String(int index) const;
    void SetText(const char* path, const char* text);
    void SetVisible(flash::character* character, bool visible);
};
