/*
 * Lets the player change sound, control, display and language settings through the movie's buttons
 * and bars, on an initial screen, in the front end and in flight. Show fills m_tabs and opens the
 * first board, GotFocus makes the touch rectangles and writes the labels, Update places bars and
 * rectangles again, and LostFocus empties the tab and language tables. Button commands arrive in
 * OnFSCommand, drags in OnTouch and then OnMoveTouch. The values live in CSettings, Controls and
 * the sound manager, from which labels and bars are read back. Bars count in percent, while
 * volumes run from 0 to 1 and sensitivity from 0.1 to 5.
 */
#include "game/UI_SWF/SWFOptionsMenu.h"

#include "GameStates/GSLoadLevel.h"
#include "game/CSettings.h"
#include "game/Controls.h"
#include "game/Profiles/CProfileManager.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/UI_SWF/SWFMenu.h"
#include "game/VyreGame.h"
#include "menufx/FlashUtils.h"
#include "os/Printer.h"
#include "strings/MenuStringManager.h"

#include "BaiGlobals.h"
#include "CLoadingIndicator.h"
#include "CSoundPackDef.h"
#include "Device.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include <osp/Log.h>

namespace
{

const char* MenuString(int index)
{
    return AbstractMenu::MenuText(index, VyreGame::GetInstance()->m_menuStrings);
}

const char* OnOff(bool on)
{
    return MenuString(on ? 266 : 267);
}

// These paths must match the movie's clip names, or Find gives null and that control is passed
// over. A pointer is a child of its bar, and a path ending in ".text" names what SetText writes.
const char kSfxBar[] = "Option.soundBoard.soundBoardIn.barSFX";
const char kSfxPointer[] = "Option.soundBoard.soundBoardIn.barSFX.btnPercentPointer2";
const char kMusicBar[] = "Option.soundBoard.soundBoardIn.barMusic";
const char kMusicPointer[] = "Option.soundBoard.soundBoardIn.barMusic.btnPercentPointer2";
const char kSensitivityBar[] = "Option.controlBoard.controlBoardIn.controlScroll.barAccel";
const char kSensitivityPointer[] = "Option.controlBoard.controlBoardIn.controlScroll.barAccel.btnPercentPointer2";
const char kSfxPercent[] = "Option.soundBoard.soundBoardIn.mcPercent4.text";
const char kMusicPercent[] = "Option.soundBoard.soundBoardIn.mcPercent5.text";
const char kSensitivityText[] = "Option.controlBoard.controlBoardIn.controlScroll.mcSesibility.text";
const char kSensitivityLabel[] = "Option.controlBoard.controlBoardIn.controlScroll.txtSensitivity";
const char kControlText[] = "Option.controlBoard.controlBoardIn.controlScroll.mcControlSwitch.text";
const char kInvertXText[] = "Option.controlBoard.controlBoardIn.controlScroll.mcOn_OffX.text";
const char kInvertYText[] = "Option.controlBoard.controlBoardIn.controlScroll.mcOn_OffY.text";
const char kTargetingText[] = "Option.advancedBoard.AdvancedBoardIn.mcOn_OffTargeting.text";
const char kReorientationText[] = "Option.advancedBoard.AdvancedBoardIn.mcOn_OffReorientation.text";
const char kBloomText[] = "Option.advancedBoard.AdvancedBoardIn.bloomOption.mcOn_OffBloom.text";
const char kVoicesText[] = "Option.soundBoard.soundBoardIn.mcOn_OffVoices.text";
const char kSubtitlesOptionText[] = "Option.soundBoard.soundBoardIn.mcOn_OffSubtitles.text";

struct TabPath
{
    const char* button;
    const char* board;
};
// The button path is also the key in m_tabs: the command argument "btnSound" becomes
// "Option.btnSound". The first row is the tab a screen opens on, and ShowTabs knows the language
// row by the word "language" in its board path.
const TabPath kTabs[] = {{"Option.btnSound", "Option.soundBoard"},
                         {"Option.btnControl", "Option.controlBoard"},
                         {"Option.btnAdvanced", "Option.advancedBoard"},
                         {"Option.btnLanguage", "Option.languageBoard"}};
// The codes are in capitals because SetLanguageMap raises its code before comparing. Code and clip
// name can differ: "JA" has the flag ending in JP.
const char* const kFlags[][2] = {{"EN", "Option.languageBoard.languageBoardIn.btnFlagIconEN"},
                                 {"ES", "Option.languageBoard.languageBoardIn.btnFlagIconES"},
                                 {"IT", "Option.languageBoard.languageBoardIn.btnFlagIconIT"},
                                 {"DE", "Option.languageBoard.languageBoardIn.btnFlagIconDE"},
                                 {"JA", "Option.languageBoard.languageBoardIn.btnFlagIconJP"},
                                 {"FR", "Option.languageBoard.languageBoardIn.btnFlagIconFR"}};

// "<font color='#00FF33'>42% </font>"
std::string PercentHtml(float value)
{
    char text[64];
    // The fraction is cut, not rounded: 0.759 shows 75%. The result is markup, so callers pass
    // true as SetText's third argument.
    std::snprintf(text, sizeof(text), "<font color='#00FF33'>%d%% </font>", int(value * 100.0f));
    return text;
}

engine::core::rect<int> BoxOf(flash::character* character)
{
    const flash::rect r = FlashUtils::GetAbsoluteBoundingRect(character);
    return engine::core::rect<int>(int(r.m_x_min), int(r.m_y_min), int(r.m_x_max), int(r.m_y_max));
}

const char kAccelerometerButton[] = "initialSettings.initSettings.btnAccelerometer";
const char kJoystickButton[] = "initialSettings.initSettings.btnJoystick";
const char kSubtitlesText[] = "initialSettings.initSettings.mcOn_OffSubtitles.text";

} // namespace

void InitialSettings::Show()
{
    AbstractMenu::Show();
    if (!m_owner)
        return;
    const CSettings* settings = CSettings::GetInstance();
    // Control type 0 is tilt; any other type lights the joystick button. The two buttons get
    // opposite frames, 1 for the chosen one.
    const bool tilt = settings->GetControlType() == 0;
    m_owner->GotoFrame(m_owner->Find(kAccelerometerButton), tilt ? 1 : 0, false);
    m_owner->GotoFrame(m_owner->Find(kJoystickButton), tilt ? 0 : 1, false);
    m_owner->SetText(kSubtitlesText, OnOff(settings->AreSubtitlesEnabled()));
}

void InitialSettings::OnFSCommand(const char* command, const char* argument)
{
    AbstractMenu::OnFSCommand(command, argument);
    if (!command)
        return;
    VyreGame* vyre = VyreGame::GetInstance();
    CSettings* settings = CSettings::GetInstance();
    if (Has(command, "SwitchControl")) {
        vyre->PlaySound(soundrow::kMenuBrowse, false);
        const bool tilt = Has(argument, "accelerometer");
        Controls::GetInstance()->SetControlType(tilt ? 0 : 3);
        if (m_owner) {
            m_owner->GotoFrame(m_owner->Find(kAccelerometerButton), tilt ? 1 : 0, false);
            m_owner->GotoFrame(m_owner->Find(kJoystickButton), tilt ? 0 : 1, false);
        }
    } else if (Has(command, "SwitchSubs")) {
        settings->SetSubtitlesEnabled(!settings->AreSubtitlesEnabled());
        if (m_owner)
            m_owner->SetText(kSubtitlesText, OnOff(settings->AreSubtitlesEnabled()));
    } else if (Has(command, "Next")) {
        CProfileManager* profiles = CProfileManager::GetInstance();
        // Without a profile there is nothing to mark or save.
        if (CUserProfile* profile = profiles->GetCurrentProfile()) {
            // Cleared before Save so that the profile file records it. The file name comes from
            // the active slot; without a slot the change stays in memory.
            profile->m_initialSettingsPending = false;
            if (const CProfileManager::Slot* slot = profiles->GetActiveProfileInfo())
                profile->Save(slot->fileName);
        }
        Hide();
        if (m_owner)
            m_owner->SetVisible("BG", true);
        vyre->StopAllSounds();
        vyre->StopMusic();
        vyre->SetNextState(new GSLoadLevel());
    }
    settings->Save();
}

// Prepares the boards for both option screens. AddTab hides each board it finds, and OpenTab then
// shows the first one. A missing board is logged and the others still go in, so false means only
// that there is no movie.
bool OptionsMenu::ShowTabs(bool inFlight)
{
    AbstractMenu::Show();
    if (!m_owner)
        return false;
    m_stringTable = VyreGame::GetInstance()->m_menuStrings;
    m_owner->SetTextBufferingEnabled(false);
    // No language tab in flight: the language is changed from the front end only.
    for (const TabPath& tab : kTabs) {
        if (inFlight && std::strstr(tab.board, "language"))
            continue;
        if (AddTab(tab.button, tab.board))
            continue;
        if (inFlight)
            engine::os::Printer::log("Can't Fin the menu");
        else
            __App_info("VYRE", __LINE__, "%s",
                       std::strstr(tab.board, "advanced") ? "Can't Find advanced menu" : "Can't Fin the menu");
    }
    // The screen opens on its first tab's board, in its first frame.
    OpenTab(kTabs[0].button);
    return true;
}

// Marks the tab with this key as current and shows its board, hiding the others. A key that is not
// in m_tabs leaves every board hidden and no tab current.
void OptionsMenu::OpenTab(const std::string& key)
{
    for (auto& entry : m_tabs) {
        entry.second.current = entry.first == key;
        if (entry.second.board && m_owner)
            m_owner->SetVisible(entry.second.board, entry.second.current);
    }
}

void OptionsMenu::Show()
{
    if (!ShowTabs(false))
        return;
    // The in-flight screen does not make this call, so its m_languages stays empty and
    // SetLanguageMap has no flags to set there.
    InitLanguageMap();
    UpdateOptionsTexts();
    SetAvailableBloom(false);
}

// The row is stored even when its board is not found, so the tab can still be marked current. The
// result speaks of the board only; a missing button is not reported.
bool OptionsMenu::AddTab(const char* buttonPath, const char* boardPath)
{
    Tab row;
    row.board = m_owner ? m_owner->Find(boardPath) : nullptr;
    if (row.board)
        m_owner->SetVisible(row.board, false);
    row.button = m_owner ? m_owner->Find(buttonPath) : nullptr;
    m_tabs[buttonPath] = row;
    return row.board != nullptr;
}

// The rectangles come first because making them also finds the volume pointers, without which
// SetSfxMusxiBarPosition passes over its bars.
void OptionsMenu::GotFocus()
{
    if (m_holder)
        m_holder->CreateTouchRects(GetName());
    LoadSettings(true);
    // The bars as every update places them, so that the screen's first frame shows
    // them filled as their figures say rather than the next.
    SetSensibilityBarPosiion();
    SetSfxMusxiBarPosition();
}

void OptionsMenu::LostFocus()
{
    // Until the next Show fills the table again, GetIsOptionEnable answers false for each tab.
    m_tabs.clear();
    m_languages.clear();
    m_selectedFlag = nullptr;
}

void OptionsMenu::InitLanguageMap()
{
    if (!m_owner)
        return;
    for (const auto& flag : kFlags) {
        Language row;
        row.flag = m_owner->Find(flag[1]);
        m_languages[flag[0]] = row;
    }
    SetLanguageMap(VyreGame::GetInstance()->GetLanguage());
}

// Lights the flag of a language code in either case: "en" matches "EN", and null matches nothing.
// The chosen flag goes to its last frame, so a clip of 10 frames stands on frame 9, and the others
// go to frame 0. Flags the movie lacks are passed over.
void OptionsMenu::SetLanguageMap(const char* code)
{
    std::string upper = code ? code : "";
    // toupper is undefined for negative values, which a plain char may hold, hence the cast.
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    for (auto& entry : m_languages) {
        Language& row = entry.second;
        if (!row.flag)
            continue;
        row.selected = entry.first == upper;
        if (m_owner)
            m_owner->GotoFrame(row.flag, row.selected ? row.flag->get_frame_count() - 1 : 0, false);
        if (row.selected)
            m_selectedFlag = row.flag;
    }
}

void OptionsMenu::SetEnableCurrentOption(const char* textField, bool on)
{
    if (m_owner)
        m_owner->SetText(textField, OnOff(on));
}

// Writes the switch labels and shows the sensitivity bar for tilt only. UpdateOptionsTexts calls
// back with false, which is what ends the mutual calls.
void OptionsMenu::LoadSettings(bool updateTexts)
{
    const CSettings* settings = CSettings::GetInstance();
    SetEnableCurrentOption(kInvertXText, settings->GetInvertX());
    SetEnableCurrentOption(kInvertYText, settings->GetInvertY());
    SetEnableCurrentOption(kTargetingText, settings->GetAutoTarget());
    SetEnableCurrentOption(kReorientationText, settings->GetReorientation());
    SetEnableCurrentOption(kBloomText, settings->GetBloom());
    SetEnableCurrentOption(kVoicesText, settings->IsVoiceEnabled());
    SetEnableCurrentOption(kSubtitlesOptionText, settings->AreSubtitlesEnabled());
    if (m_owner) {
        const bool tilt = Controls::GetInstance()->GetControlType() == 0;
        m_owner->SetVisible(kSensitivityBar, tilt);
        m_owner->SetVisible(kSensitivityLabel, tilt);
    }
    if (updateTexts)
        UpdateOptionsTexts();
}

void OptionsMenu::UpdateOptionsTexts()
{
    if (!m_owner)
        return;
    const CSettings* settings = CSettings::GetInstance();
    const bool tilt = settings->GetControlType() == 0;
    // Stays empty without tilt, which blanks the field. With tilt the fraction is cut, so 2.7
    // shows as 2.
    char text[128] = "";
    if (tilt)
        std::snprintf(text, sizeof(text), "%d", int(settings->GetSensibility())); // its label stands at the left
    m_owner->SetText(kSensitivityText, text);
    m_owner->SetText(kControlText, MenuString(tilt ? 202 : 203));
    LoadSettings(false);
}

void OptionsMenu::SetAvailableBloom(bool visible)
{
    if (m_owner)
        m_owner->SetVisible("bloomOption", visible);
}

void OptionsMenu::createTouchRects()
{
    if (!m_holder)
        return;
    // CommonAddRect adds without looking for an existing id, so the old rectangles have to go
    // first.
    m_holder->ClearRects();
    GenerateRectTouches();
}

void OptionsMenu::CommonAddRect(int id, flash::character* character)
{
    if (!m_holder || !character)
        return;
    const engine::core::rect<int> box = BoxOf(character);
    // A lock rectangle: the finger that takes a pointer stays bound to it until release, even when
    // it slides off.
    m_holder->AddRectangle(id, box.TopLeft.X, box.TopLeft.Y, box.getWidth(), box.getHeight(), true, true);
}

void OptionsMenu::GenerateRectTouches()
{
    if (!m_owner)
        return;
    // The game object is itself the sound manager, through its base class.
    CSoundManager* sound = VyreGame::GetInstance();
    m_sfxPointer = m_owner->Find(kSfxPointer);
    if (m_sfxPointer) {
        __App_info("VYRE", __LINE__, "Found! SFX");
        CommonAddRect(kRectSfx, m_sfxPointer);
        m_owner->SetText(kSfxPercent, PercentHtml(sound->GetMasterSoundVolume()).c_str(), true);
    }
    m_musicPointer = m_owner->Find("barMusic.btnPercentPointer2");
    if (m_musicPointer) {
        __App_info("VYRE", __LINE__, "Found! Music");
        CommonAddRect(kRectMusic, m_musicPointer);
        m_owner->SetText(kMusicPercent, PercentHtml(sound->GetMasterMusicVolume()).c_str(), true);
    }
    if (flash::character* pointer = m_owner->Find(kSensitivityPointer)) {
        __App_info("VYRE", __LINE__, "Found! Change Sensibility Bar");
        CommonAddRect(kRectSensitivity, pointer);
    }
    if (flash::character* bar = m_owner->Find(kSensitivityBar)) {
        const flash::point parent = FlashUtils::GetAbsolutePosition(bar->get_parent());
        // The pixels that stand for 100 percent in OnMoveTouch: a bar 2400 twips wide in a parent
        // at x 1600 gives 120 + 80 = 200. This one span, taken from the sensitivity bar, serves
        // the volume bars too.
        m_dragSpan = bar->get_width() / 20.0f + parent.m_x / 20.0f;
    }
}

// The character only has to exist; the box is the caller's. The listed rectangle is adjusted if
// possible, since a cursor may be pointing at it in the middle of a drag.
void OptionsMenu::SetCharacterTouchRect(flash::character* character, int id, const engine::core::rect<int>& rect)
{
    if (!m_holder || !character)
        return;
    if (!m_holder->AdjustRectangle(id, rect.TopLeft.X, rect.TopLeft.Y, rect.getWidth(), rect.getHeight()))
        m_holder->AddRectangle(id, rect.TopLeft.X, rect.TopLeft.Y, rect.getWidth(), rect.getHeight(), true);
}

void OptionsMenu::SetSensibilityBarPosiion()
{
    if (!m_owner)
        return;
    flash::character* bar = m_owner->Find(kSensitivityBar);
    if (!bar)
        return;
    // Sensitivity 0 to 5 becomes a percentage: 2.5 is 50, which is frame 48 of the bar. Small
    // values would give a negative frame and are held at 0.
    const float value = CSettings::GetInstance()->GetSensibility() * 100.0f / 5.0f;
    m_owner->GotoFrame(bar, std::max(0, int(value) - 2), false);
    flash::character* pointer = m_owner->Find(kSensitivityPointer);
    if (!pointer)
        return;
    // Read after the bar has changed frame, since the pointer is the bar's child. With left 200
    // and value 50 the rectangle runs from x 200 + 60 - 100 = 160 to 260.
    const int left = BoxOf(pointer).TopLeft.X;
    const int x = int(left + value * 1.2f - 100.0f);
    SetCharacterTouchRect(pointer, kRectSensitivity, engine::core::rect<int>(x, 170, x + 100, 235));
}

void OptionsMenu::SetSfxMusxiBarPosition()
{
    if (!m_owner)
        return;
    CSoundManager* sound = VyreGame::GetInstance();
    // One row per volume bar, with the width and the vertical limits of its rectangle in pixels.
    // The stored pointer only tells whether GenerateRectTouches found the clip; the place is read
    // from a fresh lookup.
    struct Bar
    {
        flash::character* pointer;
        const char* bar;
        const char* pointerPath;
        const char* text;
        float volume;
        int width, top, bottom, id;
    } bars[] = {
        {m_sfxPointer, kSfxBar, kSfxPointer, kSfxPercent, sound->GetMasterSoundVolume(), 110, 125, 190, kRectSfx},
        {m_musicPointer, kMusicBar, kMusicPointer, kMusicPercent, sound->GetMasterMusicVolume(), 100, 230, 290,
         kRectMusic},
    };
    // The percentages are rewritten here only after a volume key, since a drag writes its own in
    // OnMoveTouch. The flags are cleared after the loop so that both bars see them.
    const bool keys = bVolumeUpPress || bVolumeDownPress;
    for (const Bar& b : bars) {
        if (!b.pointer)
            continue;
        m_owner->GotoFrame(m_owner->Find(b.bar), std::max(0, int(b.volume * 100.0f) - 2), false);
        if (flash::character* pointer = m_owner->Find(b.pointerPath)) {
            const int left = BoxOf(pointer).TopLeft.X;
            const int x = int(left + b.volume * 100.0f * 1.2f - 100.0f);
            SetCharacterTouchRect(pointer, b.id, engine::core::rect<int>(x, b.top, x + b.width, b.bottom));
        }
        if (keys)
            m_owner->SetText(b.text, PercentHtml(b.volume).c_str(), true);
    }
    if (keys) {
        bVolumeUpPress = false;
        bVolumeDownPress = false;
    }
}

void OptionsMenu::Update(int ms)
{
    VyreGame* vyre = VyreGame::GetInstance();
    if (!vyre->IsPaused())
        vyre->PlayMusic(musicrow::kTitle, true);
    SetSensibilityBarPosiion();
    SetSfxMusxiBarPosition();
}

// Tells whether a tab is the open one, not whether a setting is on. A null or unknown key gives
// false.
bool OptionsMenu::GetIsOptionEnable(const char* tabKey) const
{
    const auto row = m_tabs.find(tabKey ? tabKey : "");
    return row != m_tabs.end() && row->second.current;
}

void OptionsMenu::OnTouch(int x, int y, int rectId)
{
    // The first step of a drag is measured from here; without it the value would jump by the
    // distance from the previous touch.
    m_lastX = x;
    m_lastY = y;
}

void OptionsMenu::OnUnTouch(int x, int y, int rectId)
{
    // Letting go of the effects pointer plays a sound at the volume just set. The tab is tested
    // because the rectangles of all the boards are listed together.
    if (rectId == kRectSfx && GetIsOptionEnable("Option.btnSound"))
        VyreGame::GetInstance()->PlaySound(soundrow::kMenuChoose, false);
}

void OptionsMenu::OnMoveTouch(int x, int y, int rectId)
{
    CSoundManager* sound = VyreGame::GetInstance();
    float value = 0.0f;
    const char* text = nullptr;
    if (rectId == kRectSfx) {
        value = sound->GetMasterSoundVolume() * 100.0f;
        text = m_owner && m_owner->Find(kSfxPercent) ? kSfxPercent : kMusicPercent;
    } else if (rectId == kRectMusic) {
        value = sound->GetMasterMusicVolume() * 100.0f;
        text = kMusicPercent;
    } else if (rectId == kRectSensitivity) {
        value = CSettings::GetInstance()->GetSensibility() * 100.0f / 5.0f;
    } else {
        return;
    }
    const int dx = x - m_lastX;
    m_lastX = x;
    // No bar measured (span -1) or a bar without width: nothing to divide by.
    if (!(m_dragSpan > 0.0f))
        return;
    // Turns the percentage into pixels, adds the step and turns it back: span 200, value 50 and a
    // step of 20 give (100 + 20) * 100 / 200 = 60. The result is held between 0 and 100.
    value = std::min(100.0f, std::max(0.0f, (m_dragSpan * value / 100.0f + dx) * 100.0f / m_dragSpan));
    if (text && m_owner)
        m_owner->SetText(text, PercentHtml(value / 100.0f).c_str(), true);
    if (rectId == kRectSfx) {
        sound->SetMasterSoundVolume(value / 100.0f);
    } else if (rectId == kRectMusic) {
        sound->SetMasterMusicVolume(value / 100.0f);
    } else {
        CSettings* settings = CSettings::GetInstance();
        // 60 percent becomes 3.0. The floor of 0.1 keeps a pointer at the far left from setting
        // the sensitivity to zero.
        settings->SetSensibility(std::min(5.0f, std::max(0.1f, value / 100.0f * 5.0f)));
        settings->Save();
        if (m_owner && m_owner->Find(kSensitivityBar))
            UpdateOptionsTexts();
    }
}

void OptionsMenu::OnEvent(RenderFX::Event& event)
{
    AbstractMenu::OnEvent(event);
    // A press on the language tab takes the light off the current flag; SetLanguageMap puts it
    // back on the next tab or language change.
    if (event.type == RenderFX::EVENT_PRESS && GetIsOptionEnable("Option.btnLanguage") && m_selectedFlag && m_owner)
        m_owner->GotoFrame(m_selectedFlag, 0, false);
}

void OptionsMenu::OnFSCommand(const char* command, const char* argument)
{
    AbstractMenu::OnFSCommand(command, argument);
    if (!command)
        return;
    // strcmp and strstr need a real string, so a missing argument becomes an empty one, which
    // matches no switch.
    const char* arg = argument ? argument : "";
    VyreGame* vyre = VyreGame::GetInstance();
    CSettings* settings = CSettings::GetInstance();
    if (Has(command, "ChangeOption")) {
        OpenTab(std::string("Option.") + arg);
        SetLanguageMap(vyre->GetLanguage());
    } else if (Has(command, "switch")) {
        // Pairs a command word with the getter and setter of its setting and with its label, so a
        // plain on/off option needs only one more row.
        struct Switch
        {
            const char* word;
            bool (CSettings::*get)() const;
            void (CSettings::*set)(bool);
            const char* text;
        };
        static const Switch kSwitches[] = {
            {"AxisX", &CSettings::GetInvertX, &CSettings::SetInvertX, kInvertXText},
            {"AxisY", &CSettings::GetInvertY, &CSettings::SetInvertY, kInvertYText},
            {"AutoT", &CSettings::GetAutoTarget, &CSettings::SetAutoTarget, kTargetingText},
            {"ReOrientation", &CSettings::GetReorientation, &CSettings::SetReorientation, kReorientationText},
            {"Bloom", &CSettings::GetBloom, &CSettings::SetBloom, kBloomText},
            {"voices", &CSettings::IsVoiceEnabled, &CSettings::SetVoiceEnabled, kVoicesText},
            {"subs", &CSettings::AreSubtitlesEnabled, &CSettings::SetSubtitlesEnabled, kSubtitlesOptionText},
        };
        for (const Switch& option : kSwitches) {
            if (std::strcmp(arg, option.word) != 0)
                continue;
            // With "AxisX" and inversion off, the setter gets true and the label shows the word
            // for on.
            const bool on = !(settings->*option.get)();
            (settings->*option.set)(on);
            SetEnableCurrentOption(option.text, on);
            // The device has its own orientation switch, which has to be told along with the
            // setting.
            if (option.set == &CSettings::SetReorientation)
                Device::GetInstance()->SetAutoDetectLandscapeOrientation(on);
        }
        // Not in the table because it changes between control types 0 and 3 instead of flipping a
        // bool. UpdateOptionsTexts at the end sets the bar's visibility from the new type, so that
        // has the last word over the flip made here.
        if (std::strcmp(arg, "control") == 0) {
            flash::character* bar = m_owner ? m_owner->Find(kSensitivityBar) : nullptr;
            if (bar)
                m_owner->SetVisible(bar, !bar->get_visible());
            else
                __App_info("VYRE", __LINE__, "DANGER Accel Bar not FOund!!");
            Controls* controls = Controls::GetInstance();
            // The accelerometer runs on this platform whatever the scheme.
            controls->SetControlType(controls->GetControlType() != 0 ? 0 : 3);
            // After the change: the HUD takes its scheme from the controls (switched
            // before, a flight went on with the scheme just left).
            if (vyre->m_hud && vyre->m_hud->m_pMenuFX)
                vyre->m_hud->SwitchControls();
            UpdateOptionsTexts();
        }
        settings->Save();
    } else if (Has(command, "ChangeLanguage")) {
        Device::GetInstance()->GetLoadingIndicator()->SetVisible(true);
        // Compared before SetLanguage replaces the old code, so choosing the current language
        // again stays silent.
        if (!std::strstr(arg, settings->GetLanguage()))
            vyre->PlaySound(soundrow::kMenuSelect, false);
        char code[8] = {};
        std::snprintf(code, sizeof(code), "%s", arg);
        settings->SetLanguage(code);
        settings->Save();
        // Filled again so that the game gets the argument's text whatever the settings call did to
        // the buffer. Both copies are cut to 7 characters.
        std::snprintf(code, sizeof(code), "%s", arg);
        vyre->SetLanguage(code);
        // The flags and labels follow the language change, so that the texts are read after it.
        SetLanguageMap(arg);
        UpdateOptionsTexts();
        vyre->SetInputBlockCounter(60);
    }
}

void InGameOptionsMenu::Create()
{
    if (m_owner)
        m_owner->SetText("IGMenu.IGMButtons.btnCheats.text", "Cheats");
}

// Labels are not written here; GotFocus does that through LoadSettings.
void InGameOptionsMenu::Show()
{
    if (ShowTabs(true))
        SetAvailableBloom(false);
}

void InGameOptionsMenu::OnFSCommand(const char* command, const char* argument)
{
    OptionsMenu::OnFSCommand(command, argument);
    // Tested after the base class has handled the command, so the status bar returns once the pop
    // has been passed on.
    if (Has(command, "PopMenu"))
        Device::GetInstance()->SetStatusBarVisible(true);
}
