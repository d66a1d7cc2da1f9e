#pragma once
// The game object: the game states, pause, touch processing, the input block,
// cheats, the Flash menu holders and the mission being played.
#include "game/CSingleton.h"
#include "game/IGame.h"

#include <array>

class GameState;
class SWFHudMenu;
class SWFInGameMenu;
class SWFLoadMenu;
class SWFMainMenu;
class SWFMenu;

class VyreGame : public IGame, public CSingletonFast<VyreGame>
{
public:
    static const int kCheatCount = 7;
    // A spoken line's own volume (a radio line, a briefing): 6 dB over an effect's 1,
    // so that the voice stands over the flight (ducked under it) and the menus' music.
    static constexpr float kVoiceVolume = 2.0f;
    // The entries of the dialogue table (VYREDIALOG_TEXT) and of its voice lines.
    static const int kDialogueStrings = 311;
    // Screen width and height, filled at start-up.
    static int kScreenDimensions[2];
    // kScreenDimensions back at a fresh process's {0, 0}.
    static void ResetScreenDimensions();

    VyreGame();
    ~VyreGame() override;

    void OnRun() override;
    // Once, from the first game state.
    void InitFirstTime();
    void Update(unsigned elapsedMs) override;
    void UpdateInterrupted(unsigned elapsedMs) override {}
    const char* GetName() override { return "Vyre"; }
    const char* GetCode() override { return "VYRE"; }
    int GetOrientation() override { return 1; }
    int GetMaxFrameRate() override { return m_maxFrameRate; }
    bool GetNeedsAccelerometer() override { return true; }
    void OnGameInterrupt() override;
    void OnGameResume() override;

    virtual void SetMaxFrameRate(int rate) { m_maxFrameRate = rate; }
    virtual int GetLanguageIndex();
    virtual int GetLanguageIndexOrbnet();
    const char* GetLanguage() override;

    // The first request since the last switch wins; later ones are ignored.
    void SetNextState(GameState* state);
    // Applies a pending request.
    void SwitchToNextState();
    GameState* GetNextState() const { return m_nextState; }

    void SetPause(bool pause);
    bool IsPaused() const { return m_paused; }
    // Lets the next SetPause(false) act.
    void INeedToUnpauseGame() { m_unpauseRequested = true; }
    void SetPauseMenuEnabled(bool enabled) { m_pauseMenuEnabled = enabled; }
    bool IsPauseMenuEnabled() const { return m_pauseMenuEnabled; }

    // Switching touch processing off clears the inputs; the game switches it
    // back on 500 ms later.
    void SetProcessTouches(bool on);
    bool GetProcessTouches() const { return m_processTouches; }
    void ClearInputs();

    int GetInputBlockCounter() const { return m_inputBlockCounter; }
    void SetInputBlockCounter(int count) { m_inputBlockCounter = count; }

    // Stores the code in the settings (upper-casing the caller's text in place:
    // it must be writable) and switches the string tables to it.
    void SetLanguage(char* code);
    const char* AutoDetectLanguage();

    void ActivateCheat(int n, bool on);
    bool IsThisCheatEnabled(int n) const;
    void DisableAllCheats();

    bool SWFInit();
    // Loads the next flight menu not yet loaded (the loading screen first, then the
    // in-game menu, then the HUD), one movie a call so that no frame reads them all;
    // true once all are loaded.
    bool SWFInitStep();
    bool SWFDeinit();

    bool IsGameKitAvailable() const { return true; }

    // Game-wide values shared by the states and the menus.
    int m_afterDebriefingChoice = 0;
    bool m_campaignFinished = false;
    bool m_multiplayerEnded = false;
    int m_selectedMission = 0;
    int m_currentMission = 0;
    bool m_hudEnabled = false;
    bool m_gameKitAvailable = false;
    bool m_os3OrLater = false;
    bool m_bluetoothPlayAvailable = false;
    // Bluetooth is hidden on the link screen when set.
    bool m_wifiPlayOnly = false;
    // No network transport exists: the link screen's Wi-Fi button stays disabled.
    bool m_wifiAvailable = false;
    // Keys of the menu, level-selection and dialogue string tables.
    int m_menuStrings = -1;
    int m_levelSelectionStrings = -1;
    int m_dialogStrings = -1;
    // The four menu holders, made at first-time initialisation; the game owns them.
    SWFHudMenu* m_hud = nullptr;
    SWFMainMenu* m_mainMenu = nullptr;
    SWFInGameMenu* m_inGameMenu = nullptr;
    SWFLoadMenu* m_loadingMenu = nullptr;

private:
    // The in-game menu, the loading menu and the HUD, in that order.
    std::array<SWFMenu*, 3> FlightMenus() const;

    int m_maxFrameRate = 30;
    GameState* m_nextState = nullptr;
    bool m_paused = false;
    bool m_unpauseRequested = false;
    bool m_pauseMenuEnabled = true;
    int m_inputBlockCounter = 0;
    bool m_cheats[kCheatCount] = {};
    bool m_processTouches = true;
    int m_touchesOffTime = -1;
    bool m_swfInitialised = false;
    // Flight menus loaded by SWFInitStep.
    size_t m_swfStepsDone = 0;
};

// The running game's HUD holder: null before the game or its HUD is made.
SWFHudMenu* Hud();
