/*
 * Holds what the whole game shares: the menus, string tables, cheats, pause and touch flags, and
 * the one queued state. OnRun sets up the managers, the settings and the strings, and
 * InitFirstTime creates the menu objects and reads the profiles. The flight menus' movies are
 * loaded separately, at once by SWFInit or one per call by SWFInitStep, and SWFDeinit unloads
 * them. Each Update reads the pad, runs the base game and only then switches to a queued state.
 * Menus may be absent or unloaded at many points, so the shared input clearing tests for both.
 */
#include "game/VyreGame.h"

#include "game/CEngine.h"
#include "game/CSettings.h"
#include "game/CVideoPackDef.h"
#include "game/Controls.h"
#include "game/Profiles/CProfileManager.h"
#include "game/Profiles/ProfileFiles.h"
#include "game/Tracking/AchievementsManager.h"
#include "game/Tracking/Statistics.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/UI_SWF/SWFInGameMenu.h"
#include "game/UI_SWF/SWFLoadMenu.h"
#include "game/UI_SWF/SWFMainMenu.h"
#include "GameStates/GSInit.h"
#include "GameStates/GameState.h"
#include "gameutil/GameTime.h"
#include "platform/CTouchScreen.h"
#include "platform/GamePadManager.h"
#include "strings/MenuStringManager.h"

#include "CSoundPackDef.h"
#include "Device.h"
#include "EngineDevice.h"
#include "ITimer.h"

#include <osp/AtomicFile.h>
#include <osp/Host.h>
#include <osp/Io.h>
#include <osp/Locales.h>
#include <osp/Log.h>
#include <osp/System.h>

#include <cctype>
#include <cstdio>
#include <cstring>

// Width, then height; both are zero until OnRun reads them from the device.
int VyreGame::kScreenDimensions[2] = {0, 0};

void VyreGame::ResetScreenDimensions()
{
    kScreenDimensions[0] = kScreenDimensions[1] = 0;
}

namespace
{

// Index of the upper-cased language in a list of six codes, or -1.
int FindLanguage(const char* language, const char* const (&codes)[6])
{
    // At most three letters are copied, so the fourth byte always ends the string. "fr" becomes
    // "FR" and matches, while "english" becomes "ENG" and gives -1.
    char upper[4] = {0, 0, 0, 0};
    for (int i = 0; i < 3 && language[i]; ++i)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(language[i])));
    for (int i = 0; i < 6; ++i)
        if (std::strcmp(upper, codes[i]) == 0)
            return i;
    return -1;
}

// A save killed part-way leaves its temporary beside the file until that same
// file is saved again, which may be never (a profile no longer played).
void RemoveStaleTemporaries()
{
    std::string home;
    result r = E_SUCCESS;
    // Without a platform path there is no folder to search, and any temporaries simply stay.
    if (!osp::mapPlatformPath(profilefiles::PathOf(""), home, r))
        return;
    if (const int removed = osp::AtomicFile::removeAbandonedIn(home))
        __App_info("VYRE", __LINE__, "%d temporary files left by interrupted saves removed from %s", removed,
                   home.c_str());
}

// A script's pad lines press the virtual pad's keys.
void PressPadKeys(bool pressed, unsigned mask)
{
    // This is the pad that Update polls and ClearInputs resets, so scripted keys are dropped along
    // with real ones.
    GamePad* pad = GamePadManager::GetInstance()->GetGamePad(0);
    if (pressed)
        pad->KeyboardKeyPressed(mask);
    else
        pad->KeyboardKeyReleased(mask);
}

// A menu is null before InitFirstTime and can lack its movie outside the span between Init and
// Deinit; both cases are skipped.
void ClearCursorsIfLoaded(SWFMenu* menu)
{
    if (menu && menu->m_pMenuFX)
        menu->ClearCursors();
}

} // namespace

VyreGame::VyreGame()
{
    SetInstance(this);
    osp::host::setPadHandler(&PressPadKeys);
}

VyreGame::~VyreGame()
{
    // Only this game's own handler is removed; one installed by someone else since then stays.
    if (osp::host::padHandler() == &PressPadKeys)
        osp::host::setPadHandler(nullptr);
    // The states may still reach the game while they exit.
    ExitAllStates();
    // Non-null only if a state was queued and never switched to, since SwitchToNextState clears
    // the pointer once the state is handed over.
    delete m_nextState;
    delete m_hud;
    delete m_mainMenu;
    delete m_inGameMenu;
    delete m_loadingMenu;
}

void VyreGame::OnRun()
{
    Device* device = Device::GetInstance();
    m_inputBlockCounter = 0;
    kScreenDimensions[0] = device->GetScreenWidth();
    kScreenDimensions[1] = device->GetScreenHeight();

    CSoundManager::Init(new CSoundPackDef());
    // What a radio line ducks: the battle's ambience and the engine's three loops (and
    // the music); explosions, hits and warnings keep their level under it.
    for (unsigned bed :
         {soundrow::kAmbienceWar, soundrow::kPlaneAfterburner, soundrow::kPlaneBrakes, soundrow::kPlaneNormalThrust})
        SetSoundIsBed(bed, true);
    CVideoManager::Init(new CVideoPackDef());

    device->SetAutoDetectLandscapeOrientation(false);
    device->SetIdleTimer(true);
    device->SetAccelerometerUpdateInterval(1.0f / 60.0f);

    // Done before the profile manager and the settings are first used below.
    RemoveStaleTemporaries();
    CTouchScreen::GetInstance();
    Statistics::GetInstance();
    CProfileManager::GetInstance();

    // The string handles aren't set yet, so nothing GSInit does while being pushed can count on
    // menu text.
    PushState(new GSInit());

    CSettings* settings = CSettings::GetInstance();
    // A file without a usable language is treated as no file for the language.
    if (settings->Load() == -1 || !settings->GetLanguage()[0]) {
        // Room for a two-letter code; copying one byte less than the size keeps the final zero.
        // The detected language is saved, so the next start finds it in the file.
        char language[4] = {0, 0, 0, 0};
        std::strncpy(language, AutoDetectLanguage(), sizeof(language) - 1);
        settings->SetLanguage(language);
        settings->Save();
    }
    Controls::GetInstance()->SetControlType(settings->GetControlType());

    // The language has to be chosen before the loads below, which fetch the tables for it.
    MenuStringManager::SetLanguage(settings->GetLanguage());
    m_menuStrings = MenuStringManager::Load("VYREMENU_TEXT", 721);
    m_levelSelectionStrings = MenuStringManager::Load("VYRELEVELSELECTIONDYNAMIC_TEXT", 74);
    m_dialogStrings = MenuStringManager::Load("VYREDIALOG_TEXT", kDialogueStrings);
    MenuStringManager::LoadVfxStrings(kDialogueStrings);
}

// Can be called again without leaking menus, as each is created only if absent, but the cheats and
// flags are reset every time. The menus are only constructed here; the flight menus' movies come
// with SWFInit or SWFInitStep.
void VyreGame::InitFirstTime()
{
    if (!m_mainMenu)
        m_mainMenu = new SWFMainMenu();
    if (!m_hud)
        m_hud = new SWFHudMenu();
    if (!m_inGameMenu)
        m_inGameMenu = new SWFInGameMenu();
    if (!m_loadingMenu)
        m_loadingMenu = new SWFLoadMenu();
    m_hudEnabled = true;
    DisableAllCheats();
    Statistics::GetInstance()->m_distanceScale = 0.01f;
    AchievementsManager::GetInstance()->m_measurementScale = 0.01f;
    CSettings::GetInstance()->Load();
    CProfileManager* profiles = CProfileManager::GetInstance();
    // Any result but 0 means there is no usable profile list, and a new file takes its place.
    if (profiles->LoadProfilesInfo() != 0)
        profiles->CreateNewFile();
    m_gameKitAvailable = true;
    m_os3OrLater = Device::GetInstance()->GetOSVersionAsFloat() >= 3.0f;
    m_bluetoothPlayAvailable = false;
    m_wifiPlayOnly = true;
    // Without a current profile the selected mission keeps its earlier value.
    if (CUserProfile* profile = profiles->GetCurrentProfile())
        m_selectedMission = profile->m_lastMission;
}

void VyreGame::Update(unsigned elapsedMs)
{
    // While the counter is above zero the pad's keys aren't polled, though the rest of the update
    // goes on.
    if (m_inputBlockCounter <= 0)
        GamePadManager::GetInstance()->GetGamePad(0)->KeyboardUpdateKeys();

    // With the tick at the start of the frame the virtual time is ticked twice
    // per frame while the game runs and once while it is paused.
    if (!m_paused && CEngine::s_device)
        CEngine::s_device->getTimer()->tick();

    IGame::Update(elapsedMs);
    // Switching after the base update lets the state that asked for the change finish its own
    // update before it is replaced.
    SwitchToNextState();

    // The off period is timed from the first update that sees it; an update that
    // finds processing on (whoever switched it on) ends the period, so the next one
    // starts afresh.
    if (!m_processTouches) {
        // -1 means no off period is being timed. If touches are first seen off at 1000 ms, an
        // update at 1500 leaves them off, because the gap must exceed 500, and one at 1501
        // switches them on.
        const int now = static_cast<int>(GetCurrentTimeMiliseconds());
        if (m_touchesOffTime == -1) {
            m_touchesOffTime = now;
        } else if (now - m_touchesOffTime > 500) {
            SetProcessTouches(true);
            m_touchesOffTime = -1;
        }
    } else {
        m_touchesOffTime = -1;
    }
}

// Takes ownership of the state either way: it is queued or deleted, so the caller mustn't use it
// afterwards. Queuing the same pointer twice is harmless, because the comparison below spares it.
void VyreGame::SetNextState(GameState* state)
{
    if (!m_nextState) {
        m_nextState = state;
        return;
    }
    // A later request loses; its state would never be used.
    if (state != m_nextState)
        delete state;
}

void VyreGame::SwitchToNextState()
{
    if (!m_nextState)
        return;
    __App_info("VYRE", __LINE__, "state %s", m_nextState->GetName());
    osp::host::reportState(m_nextState->GetName());
    // The slot stays occupied until the next line, so a SetNextState made from inside SetState is
    // treated as a later request and its state is deleted.
    SetState(m_nextState);
    m_nextState = nullptr;
}

// Pausing is always accepted, but resuming needs m_unpauseRequested to have been set first;
// otherwise the call does nothing.
void VyreGame::SetPause(bool pause)
{
    if (!pause && !m_unpauseRequested)
        return;
    // A request serves once, and a pause also cancels one still waiting, so an old request can't
    // undo a new pause.
    m_unpauseRequested = false;
    if (pause != m_paused)
        __App_info("VYRE", __LINE__, "%s", pause ? "game paused" : "game resumed");
    m_paused = pause;
    // Touches come back on in both directions, whatever had switched them off.
    SetProcessTouches(true);
    if (pause) {
        PauseAllPlayingSounds();
    } else {
        ResumeMusic();
        if (m_hud)
            m_hud->CheckCurrentVFX();
        ResumeAllPausedSounds();
    }
    Device* device = Device::GetInstance();
    // The screen may turn by itself only while paused, and then only if the settings allow it;
    // resuming fixes it again.
    device->SetAutoDetectLandscapeOrientation(pause ? CSettings::GetInstance()->GetReorientation() : false);
    device->SetIdleTimer(pause);
}

void VyreGame::OnGameInterrupt()
{
    if (GameState* state = GetCurrentGameState())
        state->OnGameInterrupt();
}

void VyreGame::OnGameResume()
{
    if (GameState* state = GetCurrentGameState())
        state->OnGameResume();
    // Cleared after the state's own handler, so a request raised before or during it is lost and
    // resuming the game takes a new one.
    m_unpauseRequested = false;
    // Keys or touches released during the interruption may never have been reported, and would
    // otherwise seem still held.
    ClearInputs();
}

// Switching off also drops what is held, since its release wouldn't be processed. Switching on
// clears nothing.
void VyreGame::SetProcessTouches(bool on)
{
    m_processTouches = on;
    if (!on)
        ClearInputs();
}

void VyreGame::ClearInputs()
{
    GamePadManager::GetInstance()->GetGamePad(0)->Reset();
    CTouchScreen::GetInstance()->ClearTouches();
    ClearCursorsIfLoaded(m_mainMenu);
    ClearCursorsIfLoaded(m_inGameMenu);
    ClearCursorsIfLoaded(m_loadingMenu);
    // The HUD is handled apart from the other menus because its joystick must be centred too, and
    // that exists only on some occasions.
    if (m_hud && m_hud->m_pMenuFX) {
        m_hud->ClearCursors();
        if (m_hud->m_joystick)
            m_hud->m_joystick->ResetJoystickPosition();
    }
}

// Only the main menu is refreshed at once; the flight menus take up the language when SWFInit or
// SWFInitStep localises them.
void VyreGame::SetLanguage(char* code)
{
    CSettings* settings = CSettings::GetInstance();
    settings->SetLanguage(code);
    settings->Save();
    MenuStringManager::SetLanguage(code);
    if (m_mainMenu)
        m_mainMenu->ProcessLocalization();
}

// Returns a literal, so there is nothing to free. A system language outside the four cases,
// Japanese included, gives "en".
const char* VyreGame::AutoDetectLanguage()
{
    Osp::Base::String setting;
    Osp::System::SettingInfo::GetValue(Osp::Base::String("Language"), setting);
    switch (Osp::Locales::Locale::StringToLanguageCode(setting)) {
    case Osp::Locales::LANGUAGE_FRA:
        return "fr";
    case Osp::Locales::LANGUAGE_DEU:
        return "de";
    case Osp::Locales::LANGUAGE_ITA:
        return "it";
    case Osp::Locales::LANGUAGE_SPA:
        return "es";
    default:
        return "en";
    }
}

const char* VyreGame::GetLanguage()
{
    return MenuStringManager::GetCurrentLanguage();
}

int VyreGame::GetLanguageIndex()
{
    static const char* const kCodes[6] = {"EN", "ES", "DE", "FR", "IT", "JA"};
    const int index = FindLanguage(GetLanguage(), kCodes);
    if (index < 0) {
        __App_info("VYRE", __LINE__, "Language not found %s", GetLanguage());
        return 1;
    }
    return index;
}

// This list has JA and ES in each other's places compared with GetLanguageIndex: Spanish is 5 here
// and 1 there. The two indices therefore can't be interchanged. An unknown language gives 0, the
// entry for English.
int VyreGame::GetLanguageIndexOrbnet()
{
    static const char* const kCodes[6] = {"EN", "JA", "DE", "FR", "IT", "ES"};
    const int index = FindLanguage(GetLanguage(), kCodes);
    if (index < 0)
        return 0;
    __App_info("VYRE", __LINE__, "Current language is %s returning %d", GetLanguage(), index);
    return index;
}

// A number outside the table is ignored here and reads as disabled in IsThisCheatEnabled, so
// callers needn't check the range.
void VyreGame::ActivateCheat(int n, bool on)
{
    if (n >= 0 && n < kCheatCount)
        m_cheats[n] = on;
}

bool VyreGame::IsThisCheatEnabled(int n) const
{
    return n >= 0 && n < kCheatCount && m_cheats[n];
}

void VyreGame::DisableAllCheats()
{
    for (bool& cheat : m_cheats)
        cheat = false;
}

// Entries are null until InitFirstTime has run, so users of the list test each one. The main menu
// isn't part of it and is untouched by the loading and unloading below.
std::array<SWFMenu*, 3> VyreGame::FlightMenus() const
{
    return {m_inGameMenu, m_loadingMenu, m_hud};
}

bool VyreGame::SWFInit()
{
    if (m_swfInitialised)
        return true;
    for (SWFMenu* menu : FlightMenus()) {
        if (menu) {
            menu->Init();
            menu->ProcessLocalization();
        }
    }
    m_swfInitialised = true;
    // Keeps the step counter in line with a full load, so SWFInitStep has nothing left to do and
    // SWFDeinit sees everything as loaded.
    m_swfStepsDone = FlightMenus().size();
    return true;
}

// Loads one menu per call and returns true once all are done: from a fresh start the first two
// calls return false and the third true. The loading menu goes first, so it is ready while the
// others are still to come.
bool VyreGame::SWFInitStep()
{
    if (m_swfInitialised)
        return true;
    const std::array<SWFMenu*, 3> order = {m_loadingMenu, m_inGameMenu, m_hud};
    if (m_swfStepsDone < order.size()) {
        if (SWFMenu* menu = order[m_swfStepsDone]) {
            menu->Init();
            menu->ProcessLocalization();
        }
        // A missing menu uses up its step as well, so the count always reaches the end.
        ++m_swfStepsDone;
    }
    m_swfInitialised = m_swfStepsDone == order.size();
    return m_swfInitialised;
}

bool VyreGame::SWFDeinit()
{
    // Tests the counter too, so a load abandoned after one or two steps is still unloaded.
    if (!m_swfInitialised && m_swfStepsDone == 0)
        return false;
    m_swfStepsDone = 0;
    // Must come before the menus are unloaded, as cursors are cleared only on menus that still
    // have their movie.
    ClearInputs();
    for (SWFMenu* menu : FlightMenus())
        if (menu)
            menu->Deinit();
    if (m_hud) {
        delete m_hud->m_dialog;
        // The HUD object outlives this call and may be loaded again, so it mustn't keep a pointer
        // to the deleted dialog.
        m_hud->m_dialog = nullptr;
    }
    m_swfInitialised = false;
    return true;
}

// Null when there is no game or InitFirstTime hasn't created the HUD yet, so callers have to test
// it.
SWFHudMenu* Hud()
{
    VyreGame* game = VyreGame::GetInstance();
    return game ? game->m_hud : nullptr;
}
