#pragma once
// The pause menu's holder ("VYREigm.swf"): the pause screen with the minimap,
// options, the frame-rate thresholds, the cheats screen, an alert, a yes/no
// question and the after-death choice between the last checkpoint and the end
// of the mission. Made once by the game and initialised for each level; the
// holder owns its states.
#include "game/UI_SWF/SWFMenu.h"
#include "game/UI_SWF/MenuStates.h"

#include <cstdint>

class SWFInGameMenu : public SWFMenu
{
public:
    // Sent by the player controller once the player's death has paused the game.
    static const int kMsgPlayerDead = 18;

    void Init() override;
    void OnMessage(MsgObject* msg) override;

    flash::character* m_sensibilityText = nullptr;
    flash::character* m_fpsLowText = nullptr;
    flash::character* m_fpsHighText = nullptr;
};

// The main pause screen.
class InGameMenu : public AbstractMenu
{
public:
    // Taps in the bottom-right square that reveal the hidden buttons; each gap
    // from the tap before must fall in its window (milliseconds).
    static const int kTapCount = 9;
    static const uint32_t kTapWindows[kTapCount][2];

    InGameMenu() : AbstractMenu(pausestate::IGMenu) {}
    void Create() override;
    void Update(int ms) override;
    void GotFocus() override;
    void LostFocus() override;
    void OnFSCommand(const char* command, const char* argument) override;
    void createTouchRects() override;
    void OnTouch(int x, int y, int rectId) override;
    void OnUnTouch(int x, int y, int rectId) override;
    // No entry point of the game calls it.
    void ShowConnectionLostAlert();

    int m_stringTable = -1;
    flash::character* m_psIcon = nullptr;
    float m_zoomStep = 0.1f;
    bool m_zoomIn = false;
    bool m_zoomOut = false;
    bool m_resumeMusic = false;
    int m_tapCount = 0;
    uint32_t m_lastTap = 0;

private:
    void AdvanceTapSequence();
};

// A message with one button; its answer goes to the state to notify.
class IGAlertMenu : public AbstractMenu
{
public:
    IGAlertMenu() : AbstractMenu(pausestate::AlertMenu) {}
    void ShowAlert(const char* text, const char* button, MenuFX::State* notify, int value);
    void ShowAlert(const char* text, MenuFX::State* notify);
    void OnFSCommand(const char* command, const char* argument) override;

    int m_value = 0;
    MenuFX::State* m_notify = nullptr;
};

// A yes/no question; the answer ("YES" or "NO") goes to the state to notify.
class IGQuestionMenu : public AbstractMenu
{
public:
    IGQuestionMenu() : AbstractMenu(pausestate::QuestionMenu) {}
    void ShowAlert(const char* text, MenuFX::State* notify);
    void OnFSCommand(const char* command, const char* argument) override;

    int m_stringTable = -1;
    MenuFX::State* m_notify = nullptr;
};

// The level's frame-rate thresholds.
class InGameFPSMenu : public AbstractMenu
{
public:
    InGameFPSMenu() : AbstractMenu(pausestate::FPSMenu) {}
    // Shows the level's limits as they are (the fields' own text is a bare 0).
    void Show() override;
    void OnFSCommand(const char* command, const char* argument) override;

private:
    void ShowLimits();
};

// The playlist (no content: nothing sets a scroll speed).
class IGPlayList : public AbstractMenu
{
public:
    IGPlayList() : AbstractMenu(pausestate::mc_playlist) {}
    void Update(int ms) override;

    int m_scrollSpeed = 0;
    int m_frames = 0;
    int m_firstItem = 0;
    int m_itemCount = 15;
};

// After the player's death: the last checkpoint or the end of the mission.
class LoadCheckpointMenu : public AbstractMenu
{
public:
    LoadCheckpointMenu() : AbstractMenu(pausestate::CheckpointOrMain) {}
    void Update(int ms) override;
    void OnFSCommand(const char* command, const char* argument) override;

    bool m_reloadPending = true;
};
