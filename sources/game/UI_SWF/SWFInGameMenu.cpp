/*
 * Runs the pause menu's movie and its screens: resuming, leaving the mission, the choice after the
 * player's death, and the boxes that ask or warn. The movie's buttons arrive as text commands at
 * the states' OnFSCommand. A box keeps the state to notify, pushes itself on the menu stack and,
 * once closed, sends that state "AlertClosed" with the answer, which InGameMenu turns into staying
 * or leaving. Leaving goes through EndMission, which lifts the pause and queues the level's
 * unloading.
 */
#include "game/UI_SWF/SWFInGameMenu.h"

#include "GameStates/GSUnloadLevel.h"
#include "game/CEngine.h"
#include "game/CSettings.h"
#include "game/Controls.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Minimap.h"
#include "game/Messages/MissionMessages.h"
#include "game/Tracking/Statistics.h"
#include "game/UI_SWF/SWFCheatsMenu.h"
#include "game/UI_SWF/SWFOptionsMenu.h"
#include "game/VyreGame.h"
#include "game/UI_SWF/MenuStates.h"
#include "gameutil/GameTime.h"
#include "strings/MenuStringManager.h"
#include "video/IVideoDriver.h"

#include "CSoundPackDef.h"
#include "Device.h"

#include <cstdio>
#include <cstring>

#include <osp/Log.h>

namespace
{

// Called by the movie in place of the "mcMinimap" clip, so the map is drawn inside its own 2D
// scene. The shown flag is set on each draw, whatever SetMinimapShown left in it.
void DrawMinimap(const flash::render_state&, void*)
{
    CLevel* level = CLevel::GetInstance();
    Minimap* minimap = level ? level->m_minimap : nullptr;
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    if (!minimap || !driver)
        return;
    driver->beginScene2D();
    minimap->m_shown = true;
    minimap->Render();
    driver->endScene2D();
}

void SetMinimapShown(bool shown)
{
    if (CLevel* level = CLevel::GetInstance())
        if (level->m_minimap)
            level->m_minimap->m_shown = shown;
}

// Shared by the "YES" answer of InGameMenu and the "EndMission" command of LoadCheckpointMenu.
// Needs a loaded level, and drops its checkpoint (-1) before the unloading state is queued.
void EndMission()
{
    VyreGame* vyre = VyreGame::GetInstance();
    // Left for good: no respawn (and no checkpoint's radio line) on the way out.
    CLevel::GetInstance()->m_respawnRequest = false;
    vyre->INeedToUnpauseGame();
    vyre->SetPause(false);
    CLevel::GetInstance()->SetCheckpointID(-1);
    vyre->SetNextState(new GSUnloadLevel());
}

} // namespace

// Nine taps in a slow-quick rhythm; the first tap starts the count.
const uint32_t InGameMenu::kTapWindows[kTapCount][2] = {
    {0, 0xFFFFFFFFu}, {100, 600}, {100, 600}, {700, 1500}, {100, 600}, {100, 600}, {700, 1500}, {100, 600}, {100, 600},
};

void SWFInGameMenu::Init()
{
    // The movie and its states are made on the first call only; what follows the block runs on
    // each Init, so the string table and the text fields are fetched afresh.
    if (!m_pMenuFX) {
        m_pMenuFX = new MenuFX();
        LoadMovie("VYREigm.swf");
        m_stringTable = VyreGame::GetInstance()->m_menuStrings;
        AddStates({new InGameMenu(), new AbstractMenu(pausestate::Question), new InGameOptionsMenu(),
                   new AbstractMenu(pausestate::Options), new InGameFPSMenu(), new AbstractMenu(pausestate::scoreBoard),
                   new AbstractMenu(pausestate::mc_master_playlist), new IGPlayList(), new SWFCheatsMenu(),
                   new IGAlertMenu(), new IGQuestionMenu(), new LoadCheckpointMenu()});
    }
    m_stringTable = VyreGame::GetInstance()->m_menuStrings;
    m_pMenuFX->SetText("IGMenu.IGMButtons.btnCockpit.text", "Cockpit: OFF");
    m_sensibilityText = m_pMenuFX->Find("Options.Sensibility.text");
    m_fpsLowText = m_pMenuFX->Find("FPSMenu.FPSLow.text");
    m_fpsHighText = m_pMenuFX->Find("FPSMenu.FPSHigh.text");
}

void SWFInGameMenu::OnMessage(MsgObject* msg)
{
    if (!msg || msg->type != kMsgPlayerDead || !m_pMenuFX)
        return;
    // The pause menu is hidden beneath the checkpoint screen; the "LoadCheckpoint" command shows
    // it again and turns the idle timer and the orientation detection back off.
    m_pMenuFX->SetVisible(pausestate::IGMenu, false);
    m_pMenuFX->PushMenu(pausestate::CheckpointOrMain);
    VyreGame::GetInstance()->StopAllSounds();
    Device* device = Device::GetInstance();
    device->SetAutoDetectLandscapeOrientation(CSettings::GetInstance()->GetReorientation());
    device->SetIdleTimer(true);
}

void InGameMenu::Create()
{
    VyreGame* vyre = VyreGame::GetInstance();
    m_stringTable = vyre->m_menuStrings;
    if (m_owner) {
        m_owner->RegisterDisplayCallback("mcMinimap", DrawMinimap, this);
        m_psIcon = m_owner->Find("PSICON");
        // These two stay hidden until AdvanceTapSequence has counted the whole rhythm.
        m_owner->SetVisible("btnFPS", false);
        m_owner->SetVisible("btnCheats", false);
        // The cockpit switch has no command: a button that does nothing is not shown.
        m_owner->SetVisible("btnCockpit", false);
    }
    m_resumeMusic = true;
}

void InGameMenu::Update(int ms)
{
    VyreGame* vyre = VyreGame::GetInstance();
    // Done once per pause: Create and "Resume" set the flag, and the first update that finds the
    // game paused asks for the menu's sounds and clears it.
    if (m_resumeMusic && vyre->IsPaused()) {
        for (unsigned id : {soundrow::kMenuSelect, soundrow::kMenuBack, soundrow::kMenuChoose, soundrow::kMenuBrowse})
            vyre->SetSoundNeeded(id, true);
        vyre->RefreshSounds();
        m_resumeMusic = false;
    }
    Minimap* minimap = CLevel::GetInstance()->m_minimap;
    if (!minimap)
        return;
    // The step is taken per update, not per millisecond, for as long as a zoom button is held.
    // With both held, zooming out wins.
    if (m_zoomOut)
        minimap->SetZoom(minimap->m_zoom - m_zoomStep);
    else if (m_zoomIn)
        minimap->SetZoom(minimap->m_zoom + m_zoomStep);
}

void InGameMenu::GotFocus()
{
    // An alert still on the stack is brought back to the front, so that it cannot be left open
    // behind the pause menu.
    if (m_owner) {
        MenuFX::State* alert = m_owner->GetState(pausestate::AlertMenu);
        if (alert && m_owner->IsStateInStack(alert))
            m_owner->SwitchMenu(pausestate::AlertMenu);
    }
    if (m_holder)
        m_holder->CreateTouchRects();
    // A release that went to another screen would not reach OnUnTouch, and the map would go on
    // zooming.
    m_zoomIn = m_zoomOut = false;
}

void InGameMenu::LostFocus()
{
    Device::GetInstance()->SetStatusBarVisible(false);
}

void InGameMenu::createTouchRects()
{
    if (!m_holder)
        return;
    // The old rectangles go first, so calling this again does not pile them up. The first number
    // is the id the touch handlers test: 0 zooms in, 1 zooms out, 2 is the bottom right corner
    // that takes the taps (from 720, 400 on an 800 by 480 screen).
    m_holder->ClearRects();
    m_holder->AddRectangle(1, 400, 350, 90, 60);
    m_holder->AddRectangle(0, 700, 350, 90, 60);
    const int w = VyreGame::kScreenDimensions[0], h = VyreGame::kScreenDimensions[1];
    m_holder->AddRectangle(2, w - 80, h - 80, 80, 80);
}

void InGameMenu::OnTouch(int x, int y, int rectId)
{
    if (rectId == 0)
        m_zoomIn = true;
    else if (rectId == 1)
        m_zoomOut = true;
}

void InGameMenu::OnUnTouch(int x, int y, int rectId)
{
    if (rectId == 0)
        m_zoomIn = false;
    else if (rectId == 1)
        m_zoomOut = false;
    else if (rectId == 2)
        AdvanceTapSequence();
}

// Counts releases in the corner against kTapWindows, whose row m_tapCount gives the gap allowed
// before the next tap, both ends included. Taps at 0, 300, 600 and 1500 ms have gaps of 300, 300
// and 900 and reach a count of 4. Once the count is full, further taps are ignored and the buttons
// stay.
void InGameMenu::AdvanceTapSequence()
{
    if (m_tapCount >= kTapCount)
        return;
    const uint32_t now = GetCurrentTimeMiliseconds();
    // Unsigned subtraction keeps the gap right when the clock wraps: from 0xFFFFFF00 to 0x64 it
    // gives 356.
    const uint32_t gap = now - m_lastTap;
    m_lastTap = now;
    // A tap out of rhythm is not lost: the count falls to 0 and is raised to 1 below, so that tap
    // starts a new try.
    if (m_tapCount > 0 && (gap < kTapWindows[m_tapCount][0] || gap > kTapWindows[m_tapCount][1]))
        m_tapCount = 0;
    ++m_tapCount;
    if (m_tapCount == kTapCount && m_owner) {
        m_owner->SetVisible("btnFPS", true);
        m_owner->SetVisible("btnCheats", true);
    }
}

void InGameMenu::OnFSCommand(const char* command, const char* argument)
{
    AbstractMenu::OnFSCommand(command, argument);
    if (!command)
        return;
    VyreGame* vyre = VyreGame::GetInstance();
    Device* device = Device::GetInstance();
    // Tested before "Resume", which this command's name also contains; the other way round this
    // branch would not be reached.
    if (Has(command, "ResumePressed")) {
        vyre->INeedToUnpauseGame();
    } else if (Has(command, "Resume")) {
        for (unsigned id : {soundrow::kMenuBack, soundrow::kMenuChoose, soundrow::kMenuBrowse})
            vyre->SetSoundNeeded(id, false);
        // Arms Update to ask again, at the next pause, for the sounds released here.
        m_resumeMusic = true;
        vyre->RefreshSounds();
        Controls::GetInstance()->CalibrateAccelerometer();
        vyre->SetPause(false);
        device->SetStatusBarVisible(false);
        device->SetMultipleTouchEnabled(true);
        vyre->ClearInputs();
    } else if (Has(command, "Exit")) {
        SetMinimapShown(false);
        // The question is only opened here; its answer comes back to this method as "AlertClosed".
        if (m_owner)
            if (auto* question = static_cast<IGQuestionMenu*>(m_owner->GetState(pausestate::QuestionMenu)))
                question->ShowAlert(MenuText(179, m_stringTable), this);
    } else if (Has(command, "AlertClosed")) {
        // "YES" comes from the question box, "1" from the connection alert, which was opened with
        // the value 1. Other answers keep the mission and bring the minimap back.
        if (Has(argument, "YES") || Has(argument, "1")) {
            vyre->INeedToUnpauseGame();
            vyre->StopAllSounds();
            vyre->StopMusic();
            // Played after StopAllSounds, which would otherwise cut the click short.
            vyre->PlaySound(soundrow::kMenuSelect, false);
            EndMission();
            device->SetStatusBarVisible(false);
            __App_info("VYRE", __LINE__, "----strstr(arg, YES) != NULL---END");
        } else {
            SetMinimapShown(true);
            vyre->PlaySound(soundrow::kMenuSelect, false);
        }
    }
}

void InGameMenu::ShowConnectionLostAlert()
{
    if (!m_owner)
        return;
    // The value 1 makes closing this alert end the mission, through "AlertClosed" in OnFSCommand.
    // There is no way to refuse.
    if (auto* alert = static_cast<IGAlertMenu*>(m_owner->GetState(pausestate::AlertMenu)))
        alert->ShowAlert(MenuText(139, m_stringTable), MenuText(137, m_stringTable), this, 1);
    Statistics* statistics = Statistics::GetInstance();
    statistics->m_conquerorCounter = 0;
    statistics->m_hatTrickCounter = 0;
    statistics->m_leaderCounter = 0;
    statistics->m_killingSpreeCounter = 0;
}

void IGAlertMenu::ShowAlert(const char* text, const char* button, MenuFX::State* notify, int value)
{
    m_value = value;
    m_notify = notify;
    if (!m_owner)
        return;
    m_owner->SetText("AlertMenu.AlertMessage.text", text);
    m_owner->SetText("AlertMenu.btnAlertOk.text", button);
    m_owner->PushMenu(pausestate::AlertMenu);
    // Text buffering stays off while the box is open; the box's own OnFSCommand turns it on again,
    // so a box closed by another route would leave it off.
    m_owner->SetTextBufferingEnabled(false);
}

// Keeps the value of the last full call, and that value is what the notified state will receive.
void IGAlertMenu::ShowAlert(const char* text, MenuFX::State* notify)
{
    ShowAlert(text, "YES", notify, m_value);
}

void IGAlertMenu::OnFSCommand(const char* command, const char* argument)
{
    AbstractMenu::OnFSCommand(command, argument);
    if (!Has(command, "OnRelease") || !Has(argument, "btnAlertOk") || !m_owner)
        return;
    m_owner->PopMenu();
    Hide();
    m_owner->SetTextBufferingEnabled(true);
    // Sixteen bytes hold any 32-bit int: the longest, -2147483648, takes 11 characters and the
    // terminator.
    char value[16];
    std::snprintf(value, sizeof(value), "%d", m_value);
    // Notified last, when the box is off the stack and buffering is back, since the receiver may
    // leave the mission at once.
    if (m_notify)
        m_notify->OnFSCommand("AlertClosed", value);
}

void IGQuestionMenu::ShowAlert(const char* text, MenuFX::State* notify)
{
    m_notify = notify;
    m_stringTable = VyreGame::GetInstance()->m_menuStrings;
    if (!m_owner)
        return;
    m_owner->SetTextBufferingEnabled(false);
    m_owner->SetText("QuestionMenu.text", text);
    m_owner->SetText("QuestionMenu.btnYes.text", MenuText(134, m_stringTable));
    m_owner->SetText("QuestionMenu.btnNo.text", MenuText(135, m_stringTable));
    m_owner->PushMenu(pausestate::QuestionMenu);
}

// Any release closes the box, whatever its argument; a null one is passed on as an empty answer,
// which InGameMenu takes as a refusal.
void IGQuestionMenu::OnFSCommand(const char* command, const char* argument)
{
    // Its buttons' sounds are not played.
    if (!Has(command, "PlaySound"))
        AbstractMenu::OnFSCommand(command, argument);
    if (!Has(command, "OnRelease"))
        return;
    const char* answer = argument ? argument : "";
    if (m_owner) {
        m_owner->SetTextBufferingEnabled(true);
        m_owner->PopMenu();
    }
    Hide();
    if (std::strcmp(answer, "NO") == 0)
        Device::GetInstance()->SetStatusBarVisible(true);
    if (m_notify)
        m_notify->OnFSCommand("AlertClosed", answer);
}

void InGameFPSMenu::OnFSCommand(const char* command, const char* argument)
{
    AbstractMenu::OnFSCommand(command, argument);
    if (!command || !m_owner)
        return;
    CLevel* level = CLevel::GetInstance();
    int* threshold = nullptr;
    int step = 0;
    // The command names both the limit and the direction: "FPSLowUp" adds 1 to m_fpsLow,
    // "FPSHighDown" takes 1 from m_fpsHigh. Other commands leave the pointer null and change
    // nothing.
    if (Has(command, "FPSLowDown") || Has(command, "FPSLowUp")) {
        threshold = &level->m_fpsLow;
        step = Has(command, "Up") ? 1 : -1;
    } else if (Has(command, "FPSHighDown") || Has(command, "FPSHighUp")) {
        threshold = &level->m_fpsHigh;
        step = Has(command, "Up") ? 1 : -1;
    }
    if (!threshold)
        return;
    *threshold += step;
    ShowLimits();
}

void InGameFPSMenu::Show()
{
    AbstractMenu::Show();
    ShowLimits();
}

void InGameFPSMenu::ShowLimits()
{
    CLevel* level = CLevel::GetInstance();
    if (!m_owner || !level)
        return;
    char text[16];
    std::snprintf(text, sizeof(text), "%d", level->m_fpsLow);
    m_owner->SetText("FPSMenu.FPSLow.text", text);
    std::snprintf(text, sizeof(text), "%d", level->m_fpsHigh);
    m_owner->SetText("FPSMenu.FPSHigh.text", text);
}

void IGPlayList::Update(int ms)
{
    // Scrolls on one update in four; the frame count stands still while the speed is 0.
    if (m_scrollSpeed == 0 || ++m_frames % 4 != 0)
        return;
    m_firstItem += m_scrollSpeed;
    // Keeps five items in view: with 12 items the last first item is 7. With 3 items it is -2, so
    // the check against 0 has to come second to bring the list back to its start.
    const int last = m_itemCount - 5;
    if (m_firstItem > last)
        m_firstItem = last;
    if (m_firstItem < 0)
        m_firstItem = 0;
}

void LoadCheckpointMenu::OnFSCommand(const char* command, const char* argument)
{
    AbstractMenu::OnFSCommand(command, argument);
    if (!command)
        return;
    VyreGame* vyre = VyreGame::GetInstance();
    if (Has(command, "LoadCheckpoint")) {
        if (m_owner) {
            m_owner->PopMenu();
            m_owner->SetVisible(pausestate::IGMenu, true);
        }
        // Makes LoadCheckpointMenu::Update play the failure music at the next pause, once.
        m_reloadPending = true;
        vyre->INeedToUnpauseGame();
        vyre->SetPause(false);
        Device* device = Device::GetInstance();
        device->SetAutoDetectLandscapeOrientation(false);
        device->SetIdleTimer(false);
        // The engine sounds are started again under this condition, but the volumes below are set
        // in either case: normal thrust is heard, afterburner and brakes are silent.
        if (vyre->GetSoundStatus(soundrow::kEnemyBomb3) != 0)
            for (unsigned id : {soundrow::kPlaneNormalThrust, soundrow::kPlaneAfterburner, soundrow::kPlaneBrakes})
                vyre->PlaySound(id, true);
        vyre->SetSoundVolume(soundrow::kPlaneNormalThrust, 1.0f);
        vyre->SetSoundVolume(soundrow::kPlaneAfterburner, 0.0f);
        vyre->SetSoundVolume(soundrow::kPlaneBrakes, 0.0f);
    } else if (Has(command, "EndMission")) {
        m_reloadPending = true;
        EndMission();
    }
}

void LoadCheckpointMenu::Update(int ms)
{
    VyreGame* vyre = VyreGame::GetInstance();
    // The flag outlives the unpausing done by the command that set it, and waits here until the
    // game is paused again.
    if (vyre->IsPaused() && m_reloadPending) {
        m_reloadPending = false;
        vyre->PlayMusic(musicrow::kMissionFailed, false);
    }
}
