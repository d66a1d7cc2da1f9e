#pragma once
// The settings screens: the front end's options ("Option": sound, controls,
// advanced and language tabs, three dragged bars), the pause menu's options and
// the initial settings shown once before a profile's first mission
// ("initialSettings"). Every change is saved to the settings at once. The
// holder owns the states.
#include "game/UI_SWF/AbstractMenu.h"
#include "game/UI_SWF/MenuStates.h"

#include "core/rect.h"

#include <map>
#include <string>

class OptionsMenu : public AbstractMenu
{
public:
    // Touch rectangle ids of the three bars' pointers.
    enum
    {
        kRectSfx = 0,
        kRectMusic = 1,
        kRectSensitivity = 2
    };

    struct Tab
    {
        flash::character* board = nullptr;
        flash::character* button = nullptr;
        bool current = false;
    };
    struct Language
    {
        flash::character* flag = nullptr;
        bool selected = false;
    };

    using AbstractMenu::AbstractMenu;
    ~OptionsMenu() override {}

    void Create() override {}
    void Show() override;
    void GotFocus() override;
    void LostFocus() override;
    void Update(int ms) override;
    void OnEvent(RenderFX::Event& event) override;
    void OnFSCommand(const char* command, const char* argument) override;
    void createTouchRects() override;
    void OnTouch(int x, int y, int rectId) override;
    void OnUnTouch(int x, int y, int rectId) override;
    // A drag of a bar's pointer; without a measured span (no sensitivity bar)
    // nothing moves.
    void OnMoveTouch(int x, int y, int rectId) override;

    void SetLanguageMap(const char* code);
    void InitLanguageMap();
    void SetEnableCurrentOption(const char* textField, bool on);
    void LoadSettings(bool updateTexts);
    void UpdateOptionsTexts();
    void SetSensibilityBarPosiion();
    void SetSfxMusxiBarPosition();
    void SetAvailableBloom(bool visible);
    void GenerateRectTouches();
    void CommonAddRect(int id, flash::character* character);
    void SetCharacterTouchRect(flash::character* character, int id, const engine::core::rect<int>& rect);
    bool GetIsOptionEnable(const char* tabKey) const;
    // Hides the board and enters the tab, not current; false when the board is missing.
    bool AddTab(const char* buttonPath, const char* boardPath);
    // Shows the state with its tabs entered (in flight, all but the language) and
    // the first one's board open, the others hidden; false without a movie.
    bool ShowTabs(bool inFlight);
    // The tab of that button path becomes the current one, its board the one shown.
    void OpenTab(const std::string& key);

    // Keyed by the tab button's path and by the language code, in key order.
    std::map<std::string, Tab> m_tabs;
    std::map<std::string, Language> m_languages;
    flash::character* m_selectedFlag = nullptr;
    int m_stringTable = -1;
    flash::character* m_sfxPointer = nullptr;
    flash::character* m_musicPointer = nullptr;
    int m_lastX = 0;
    int m_lastY = 0;
    // Pixels a pointer travels over the whole range; -1 until measured.
    float m_dragSpan = -1.0f;
};

// The pause menu's options ("Option" in the pause movie): the sound, controls
// and advanced tabs of the front end's options, without the language tab and
// without its music while the game is paused.
class InGameOptionsMenu : public OptionsMenu
{
public:
    InGameOptionsMenu() : OptionsMenu(pausestate::Option) {}
    void Create() override;
    void Show() override;
    // As the options' and, on "PopMenu", shows the status bar.
    void OnFSCommand(const char* command, const char* argument) override;
};

class InitialSettings : public AbstractMenu
{
public:
    using AbstractMenu::AbstractMenu;
    void Show() override;
    void Update(int ms) override {}
    void OnFSCommand(const char* command, const char* argument) override;
};
