/*
 * Runs the in-flight HUD over a Flash movie that holds two control schemes: m_joystick points at
 * the one in use, m_inactive at the other. Init loads the movie once and resets it for each
 * flight, Update drives the dialogue, panels, target marker and objective, and OnMessage hands
 * game events to the scheme in use. The calibration, death and tutorial panels are states pushed
 * over the scheme, so closing one means popping it and showing the scheme again. Target labels and
 * banners are laid out around the marks last given to SetKeepOut.
 */
#include "game/UI_SWF/SWFHudMenu.h"

#include "game/CSettings.h"
#include "game/Controllers/PlayerController.h"
#include "game/Controls.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/Triggers/CTriggerMultiWave.h"
#include "game/Levels/Triggers/CTriggerUnitWave.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/VyreGame.h"
#include "game/UI_SWF/MenuStates.h"
#include "menufx/FlashUtils.h"
#include "platform/GamePadManager.h"
#include "strings/MenuStringManager.h"

#include "Device.h"

#include <osp/Log.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// True while a calibration, death or tutorial panel is up, not for calibration alone. These four
// are static, so they outlive a HUD object until Init or Reinit sets them again.
bool SWFHudMenu::m_bIsShowingCalibrate = false;
// Set when a cinematic has hidden a pop-up that EndCinematic must bring back with m_iPopUpMessage.
bool SWFHudMenu::m_bIsShowingPopUp = false;
bool SWFHudMenu::m_bShowingTutorial = false;
int SWFHudMenu::m_iPopUpMessage = 0;

namespace
{

const char* const kSpeedHighlights[] = {"HUD_ACCEL.speedHighlightUp", "HUD_ACCEL.speedHighlightDown",
                                        "HUD_MIX_1.speedHighlightUp", "HUD_MIX_1.speedHighlightDown"};
// Warnings and highlights that must not show until something raises them. Init and Reinit hide
// them in both schemes.
const char* const kHidden[] = {"HUD_ACCEL.lock_alert_message",
                               "HUD_ACCEL.target_hit_message",
                               "HUD_MIX_1.lock_alert_message",
                               "HUD_MIX_1.target_hit_message",
                               kSpeedHighlights[0],
                               kSpeedHighlights[1],
                               kSpeedHighlights[2],
                               kSpeedHighlights[3]};

// Every control type other than tilt counts as joystick control.
bool JoystickControl()
{
    return Controls::GetInstance()->GetControlType() != Controls::kTiltControl;
}

// The cast is unchecked: it relies on the level's m_playerController being a PlayerController. The
// result is null without a level.
PlayerController* Player(CLevel* level)
{
    return level ? static_cast<PlayerController*>(level->m_playerController) : nullptr;
}

} // namespace

SWFHudMenu::~SWFHudMenu()
{
    SWFHudMenu::Deinit();
}

// The scheme pointers lead into the movie's states and the trigger belongs to the level, so they
// are dropped rather than deleted. Only m_dialog is owned here.
void SWFHudMenu::Deinit()
{
    delete m_dialog;
    m_dialog = nullptr;
    m_joystick = m_inactive = nullptr;
    m_objectiveTrigger = nullptr;
    m_dialogActive = false;
    SWFMenu::Deinit();
}

// Never returns null, so the result can go straight into a "%s" or a std::string.
const char* SWFHudMenu::DialogueString(int id) const
{
    const char* text = MenuStringManager::getString(id, VyreGame::GetInstance()->m_dialogStrings);
    return text ? text : "";
}

// The first call builds the movie and its states; later calls keep them and reset only what
// belongs to a flight. Tilt control opens on the calibration panel, joystick control goes straight
// to the start.
void SWFHudMenu::Init()
{
    VyreGame* game = VyreGame::GetInstance();
    if (!m_pMenuFX) {
        m_pMenuFX = new MenuFX();
        LoadMovie("VYREhud.swf");
        AddStates({new AbstractMenu(hudstate::HUDCockpit), new AbstractMenu(hudstate::FPS_COUNTER), new HUDAccel(),
                   new HUDMix1(), new HUDCinematic(), new HUDCalibrate(hudstate::HUD_CALIBRATE),
                   new HUDCalibrate(hudstate::tutorial)});
        // The banners' own places, as the movie lays them out.
        m_bannerHomes.clear();
        // Measured on the first call only, before LayOutBanners can move a clip. Later flights are
        // put back to these boxes.
        for (const char* path : {"HUD_ACCEL.time_left_message", "HUD_ACCEL.lock_alert_message",
                                 "HUD_ACCEL.target_hit_message", "HUD_MIX_1.time_left_message",
                                 "HUD_MIX_1.lock_alert_message", "HUD_MIX_1.target_hit_message", "HUD_POPUP"})
            if (flash::character* clip = m_pMenuFX->Find(path)) {
                const flash::rect r = FlashUtils::GetAbsoluteBoundingRect(clip);
                m_bannerHomes.push_back(BannerHome{path, Box{r.m_x_min, r.m_y_min, r.m_x_max, r.m_y_max}});
            }
    }
    m_stringTable = game->m_dialogStrings;
    // Without its movie the HUD shows nothing and the mission starts at once.
    const bool movie = m_pMenuFX->GetFlashRoot() != nullptr;
    HUDBase* accel = static_cast<HUDBase*>(m_pMenuFX->GetState(hudstate::HUD_ACCEL));
    HUDBase* mix = static_cast<HUDBase*>(m_pMenuFX->GetState(hudstate::HUD_MIX_1));
    // Drops whatever the last flight left on the stack, so that the counter is at the bottom and
    // the scheme lies directly over it.
    m_pMenuFX->PopAll();
    m_pMenuFX->PushMenu(hudstate::FPS_COUNTER);
    const bool joystick = JoystickControl() || !movie;
    m_joystick = joystick ? mix : accel;
    m_inactive = joystick ? accel : mix;
    m_pMenuFX->SetVisible("BGBlack", !joystick);
    if (m_joystick)
        m_pMenuFX->PushMenu(m_joystick->GetName());
    m_startPending = false;
    if (joystick) {
        CreateTouchRects(m_joystick ? m_joystick->GetName() : nullptr);
        m_bIsShowingCalibrate = false;
        // Update turns this into the level's start request once the level has loaded.
        m_startPending = true;
    } else {
        // With tilt control the panel comes first: the scheme is hidden under it, and
        // m_startPending stays false so that Update does not start the level.
        ClearRects();
        m_pMenuFX->PushMenu(hudstate::HUD_CALIBRATE);
        m_pMenuFX->SetText("HUD_Calibrate.btnCalibrate.text", DialogueString(kCalibrateText));
        m_bIsShowingCalibrate = true;
        if (m_joystick)
            m_joystick->Hide();
    }
    m_pMenuFX->SetText("FPS_COUNTER.text", "");
    m_dialogTextField = m_pMenuFX->Find("HUD_DIALOG.btnDialog.dialogText.text");
    m_avatars = m_pMenuFX->Find("HUD_DIALOG.btnAvatars");
    m_targetDisplay = m_pMenuFX->Find("targetDisplay");
    m_targetName = m_pMenuFX->Find("targetName");
    m_targetInfo = m_pMenuFX->Find("targetInfo");
    m_targetInfoText = m_pMenuFX->Find("targetInfo.text");
    m_targetPlate = m_pMenuFX->Find("targetInfo.plate");
    // Each flight starts with its banners at home and nothing to keep clear.
    m_keepOut.clear();
    m_bannerShowings.assign(m_bannerHomes.size(), BannerShowing());
    for (const BannerHome& b : m_bannerHomes) {
        if (flash::character* clip = m_pMenuFX->Find(b.path.c_str())) {
            const flash::rect r = FlashUtils::GetAbsoluteBoundingRect(clip);
            const flash::matrix& local = clip->get_matrix();
            // A clip's matrix holds twentieths of a pixel while SetPosition takes pixels, hence
            // the division. The clip moves by the gap between its home and where it is: at local x
            // 100, with home at 300 and the box now at 340, it goes to 60.
            m_pMenuFX->SetPosition(clip, local.m_[0][2] / 20.f + b.home.x0 - r.m_x_min,
                                   local.m_[1][2] / 20.f + b.home.y0 - r.m_y_min);
        }
    }
    m_pMenuFX->SetVisible(m_targetDisplay.get_ptr(), false);
    m_pMenuFX->SetVisible(m_targetName.get_ptr(), false);
    for (const char* path : kHidden)
        m_pMenuFX->SetVisible(path, false);
    m_pMenuFX->SetVisible("HUD_POPUP", false);
    // Marks the aim as not placed yet; the next SetAimPosition starts it from a fixed point.
    m_aimX = m_aimY = -1;
    m_hudAlive = true;
    m_tutorialPending = false;
    m_bShowingTutorial = false;
    // Must run before the dialog below is made, which takes the m_infoText found here.
    SetCharacters();

    delete m_dialog;
    const bool japanese = std::strcmp(MenuStringManager::GetCurrentLanguage(), "JA") == 0;
    // The characters a page holds (a Japanese one is wider).
    m_dialog = new CSWFDialog(m_infoText.get_ptr(), japanese ? 25 : 40, 3000);
    m_bIsShowingPopUp = false;
    m_iPopUpMessage = 0;
    m_objectiveTrigger = nullptr;
    m_objectiveText.clear();
    // Neither shown nor hidden, so the first UpdateObjective sets the box's visibility whatever it
    // is.
    m_objectiveBoxShown = -1;
    m_dialogActive = false;
    m_voiceClip = -1;
    m_voicePending = false;
    m_deathMessage = -1;
    m_deathMessageDelay = 0;
}

// Loads letters and figures into every field found by the scan, so they are ready before the
// flight's first texts.
void SWFHudMenu::RegisterStates()
{
    SWFMenu::RegisterStates();
    if (!m_pMenuFX)
        return;
    m_pMenuFX->SetVisible("HUD_DIALOG.btnDialog", false);
    m_pMenuFX->SetVisible("HUD_DIALOG.btnAvatars", false);
    flash::array<flash::character*> fields;
    FlashUtils::ScanForAnims(m_pMenuFX, fields);
    for (int i = 0; i < fields.size(); ++i)
        for (const char* glyphs :
             {FlashUtils::CACHE_CHARS_a_TO_z, FlashUtils::CACHE_CHARS_A_TO_Z, FlashUtils::CACHE_CHARS_NUMBERS})
            FlashUtils::PreloadGlyph(glyphs, fields[i], m_pMenuFX);
    m_pMenuFX->SetTextBufferingEnabled(true);
    m_pMenuFX->SetRenderCachingEnabled(true);
}

// Looks up the clips of the scheme in use. Run it again whenever m_joystick changes, or the
// health, aim and objective go on being written to the other scheme.
void SWFHudMenu::SetCharacters()
{
    if (!m_pMenuFX || !m_joystick)
        return;
    const std::string active = m_joystick->GetName();
    m_healthText = m_pMenuFX->Find((active + ".btnStatus.energyText").c_str());
    if (!m_healthText.get_ptr())
        m_healthText = m_pMenuFX->Find((active + ".btnStatus.text").c_str());
    m_aimSprite = m_pMenuFX->Find((active + ".aim").c_str());
    m_infoText = m_pMenuFX->Find((active + ".btnInfo.text").c_str());
    if (m_inactive) {
        const char* old = m_pMenuFX->GetText((std::string(m_inactive->GetName()) + ".btnInfo.text").c_str());
        // Copied first, as the text belongs to the movie and the next line changes the movie. This
        // carries the objective over to the new scheme.
        const std::string copy = old ? old : "";
        m_pMenuFX->SetText(m_infoText.get_ptr(), copy.c_str());
    }
}

bool SWFHudMenu::CoversScreen()
{
    return m_pMenuFX && m_pMenuFX->IsVisible("BGBlack");
}

// Brings the HUD back to life after a death or a tutorial without touching the state stack. The
// unnamed argument has no effect.
void SWFHudMenu::Reinit(bool)
{
    m_bIsShowingCalibrate = false;
    for (HUDBase* state : {m_joystick, m_inactive})
        if (state)
            state->ReInit();
    m_hudAlive = true;
    if (m_pMenuFX)
        for (const char* path : kHidden)
            m_pMenuFX->SetVisible(path, false);
}

namespace
{

// Whether the banner at that path is the pop-up or a line of the scheme's clip.
bool OfScheme(const std::string& path, const HUDBase* scheme)
{
    if (path.find('.') == std::string::npos)
        return true;
    if (!scheme)
        return false;
    // The dot makes the match exact: "HUD_MIX_1." does not match a path under "HUD_MIX_10".
    const std::string prefix = std::string(scheme->GetName()) + ".";
    return path.compare(0, prefix.size(), prefix) == 0;
}

// A clip's own flag is not enough, since a hidden parent hides it too.
bool ShownOnScreen(const flash::character* c)
{
    for (; c; c = c->get_parent())
        if (!c->get_visible())
            return false;
    return true;
}

} // namespace

// Adds the field's own offset and its parent's place to the bound, all in twentieths of a pixel,
// and returns pixels. A bound of 40 with an offset of 200 and a parent at 1000 gives 62.
SWFHudMenu::Box SWFHudMenu::FieldBox(flash::character* field)
{
    // A text field's bound leaves out its own place in its clip.
    flash::rect bound;
    if (field)
        field->get_bound(&bound);
    const flash::point parent = field ? FlashUtils::GetAbsolutePosition(field->get_parent()) : flash::point();
    const float x = field ? field->get_matrix().m_[0][2] + parent.m_x : 0.f;
    const float y = field ? field->get_matrix().m_[1][2] + parent.m_y : 0.f;
    return Box{(bound.m_x_min + x) / 20.f, (bound.m_y_min + y) / 20.f, (bound.m_x_max + x) / 20.f,
               (bound.m_y_max + y) / 20.f};
}

// Collects the boxes that labels and banners must not cover, leaving out hidden or empty clips.
// LayOutBanners passes false because it accounts for the banners itself.
std::vector<SWFHudMenu::Box> SWFHudMenu::FixedElements(bool banners) const
{
    std::vector<Box> boxes;
    if (!m_pMenuFX)
        return boxes;
    auto add = [&](flash::character* c) {
        if (!c || !ShownOnScreen(c))
            return;
        const flash::rect r = FlashUtils::GetAbsoluteBoundingRect(c);
        if (r.m_x_max > r.m_x_min && r.m_y_max > r.m_y_min)
            boxes.push_back(Box{r.m_x_min, r.m_y_min, r.m_x_max, r.m_y_max});
    };
    for (const char* path : {"targetDisplay", "targetName", "HUD_DIALOG.btnDialog", "HUD_DIALOG.btnAvatars"})
        add(m_pMenuFX->Find(path));
    if (banners)
        add(m_pMenuFX->Find("HUD_POPUP"));
    if (m_joystick) {
        for (const char* path : {"btnStatus", "btnInfo", "btnPause", "btnCamera", "btnTarget", "btnSpeedBase",
                                 "btn_flares", "btnGun", "btn_fire1", "b_fire2", "b_fire3", "b_fire4", "weaponPlate",
                                 "weaponDrag", "btnYawLeft", "btnYawRight", "Joystick_LeftBase"})
            add(m_joystick->Child(path));
        if (banners)
            for (const char* path : {"lock_alert_message", "target_hit_message", "time_left_message"})
                add(m_joystick->Child(path));
    }
    return boxes;
}

// The label is moved off the screen rather than made invisible, as its visibility belongs to the
// tutorial box. Clearing m_labelText also makes LabelBox return an empty box.
void SWFHudMenu::HideTargetLabel()
{
    m_labelText.clear();
    if (!m_pMenuFX)
        return;
    m_pMenuFX->SetText(m_targetInfoText.get_ptr(), "");
    m_pMenuFX->SetPosition(m_targetInfo.get_ptr(), -100.f, -100.f);
}

// Returns the width of the widest line, rounded up. For "A1\n250m" the lines are 8.7 + 7.3 = 16
// and 21.9 + 10.8 = 32.7, so the result is 33.
float SWFHudMenu::LabelTextWidth(const std::string& text)
{
    // The label's 13-pixel sans: capitals and figures are wide, small letters
    // narrower, spaces and marks narrow, a character of another script as wide
    // as a square (Japanese) or a letter (accented Latin). A little over the
    // drawn text rather than under it: the plate must hold it.
    float widest = 0.f, line = 0.f;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t bytes = 1;
        float w = 3.8f;
        if (c == '\n') {
            line = 0.f;
            ++i;
            continue;
        }
        // The first byte of a UTF-8 character tells its length, so the loop steps over whole
        // characters and counts each once.
        if (c >= 0xF0) {
            bytes = 4;
            w = 13.f;
        } else if (c >= 0xE0) {
            bytes = 3;
            w = 13.f;
        } else if (c >= 0xC0) {
            bytes = 2;
            w = 8.7f;
        } else if (c == 'M' || c == 'W' || c == 'm' || c == 'w') {
            w = 10.8f;
        } else if (c >= 'A' && c <= 'Z') {
            w = 8.7f;
        } else if (c >= '0' && c <= '9') {
            w = 7.3f;
        } else if (c == 'i' || c == 'j' || c == 'l') {
            w = 3.f;
        } else if (c >= 'a' && c <= 'z') {
            w = 7.f;
        }
        line += w;
        widest = std::max(widest, line);
        i += bytes;
    }
    return std::ceil(widest);
}

SWFHudMenu::Box SWFHudMenu::LabelBox() const
{
    flash::character* field = m_targetInfoText.get_ptr();
    if (!field || m_labelText.empty())
        return Box{};
    // The plate round the text (not the field's whole width): a dark backing
    // that reads over sand, snow or sky alike.
    const Box f = FieldBox(field);
    const float lines = 1.f + float(std::count(m_labelText.begin(), m_labelText.end(), '\n'));
    return Box{f.x0 - 3.f, f.y0 - 1.f, f.x0 + LabelTextWidth(m_labelText) + 7.f, f.y0 + lines * 15.f + 3.f};
}

void SWFHudMenu::SetTargetLabel(const Box& icon, const char* text)
{
    if (!m_pMenuFX)
        return;
    flash::character* info = m_targetInfo.get_ptr();
    if (!text || !*text || !info) {
        HideTargetLabel();
        return;
    }
    // The order matters: LabelBox reads m_labelText, and with the clip at the origin its box is
    // the plate's offset within the clip.
    m_labelText = text;
    m_pMenuFX->SetText(m_targetInfoText.get_ptr(), text);
    m_pMenuFX->SetPosition(info, 0.f, 0.f);
    const Box at0 = LabelBox();
    // Falls back to 800 by 480 while the screen size is not set.
    const int w = VyreGame::kScreenDimensions[0] > 0 ? VyreGame::kScreenDimensions[0] : 800;
    const int h = VyreGame::kScreenDimensions[1] > 0 ? VyreGame::kScreenDimensions[1] : 480;
    const Box placed = HudLayout::PlaceLabel(at0, icon, m_keepOut, FixedElements(), float(w), float(h));
    // Taking off the plate's offset turns the wanted box into a clip position: with the plate at
    // -3 and a place at 200, the clip goes to 203.
    m_pMenuFX->SetPosition(info, placed.x0 - at0.x0, placed.y0 - at0.y0);
    if (flash::character* plate = m_targetPlate.get_ptr()) {
        // The plate's shape is 10 pixels square at the clip's origin.
        flash::matrix m;
        // A plate 60 pixels wide gets a scale of 6. It is set in the clip's own coordinates, so it
        // travels with the clip.
        m.set_scale_rotation(at0.Width() / 10.f, at0.Height() / 10.f, 0.f);
        m.m_[0][2] = at0.x0 * 20.f;
        m.m_[1][2] = at0.y0 * 20.f;
        plate->set_matrix(m);
    }
}

void SWFHudMenu::SetTargetLabel(const Box& icon, int stringId, int distance, int table)
{
    const char* name = MenuStringManager::getString(stringId, table);
    SetTargetLabel(icon, name ? name : "", distance);
}

// Puts the distance on a second line, which LabelBox counts for the plate's height. An empty name
// still gives a label with the distance alone.
void SWFHudMenu::SetTargetLabel(const Box& icon, const char* name, int distance)
{
    engine::core::stringc text(name ? name : "");
    text += "\n";
    MenuStringManager::GetFormatedText(text, distance);
    text += "m";
    SetTargetLabel(icon, text.c_str());
}

// A missing or hidden aim gives an empty box, which SetKeepOut recognises by its zero width.
SWFHudMenu::Box SWFHudMenu::AimBox() const
{
    flash::character* aim = m_aimSprite.get_ptr();
    if (!aim || !ShownOnScreen(aim))
        return Box{};
    const flash::rect r = FlashUtils::GetAbsoluteBoundingRect(aim);
    return Box{r.m_x_min, r.m_y_min, r.m_x_max, r.m_y_max};
}

std::vector<SWFHudMenu::Banner> SWFHudMenu::Banners() const
{
    std::vector<Banner> banners;
    if (!m_pMenuFX)
        return banners;
    for (const BannerHome& b : m_bannerHomes)
        if (OfScheme(b.path, m_joystick))
            if (flash::character* clip = m_pMenuFX->Find(b.path.c_str()))
                banners.push_back(Banner{clip, b.home});
    return banners;
}

// Replaces the whole list, adds the aim and lays the banners out at once. Labels set before this
// call were placed around the old marks.
void SWFHudMenu::SetKeepOut(const std::vector<Box>& marks)
{
    m_keepOut = marks;
    const Box aim = AimBox();
    if (aim.Width() > 0.f)
        m_keepOut.push_back(aim);
    LayOutBanners();
}

std::vector<SWFHudMenu::Box> SWFHudMenu::ShownBannerBoxes() const
{
    std::vector<Box> boxes;
    for (const Banner& b : Banners())
        if (ShownOnScreen(b.clip)) {
            const flash::rect r = FlashUtils::GetAbsoluteBoundingRect(b.clip);
            boxes.push_back(Box{r.m_x_min, r.m_y_min, r.m_x_max, r.m_y_max});
        }
    return boxes;
}

// Works in three passes: sort the banners into held and newly shown, send held ones home where
// allowed, then place the new ones. The arrays clips, held and m_bannerShowings share the index of
// m_bannerHomes, and held[k] counts only where clips[k] is set and the showing is placed.
void SWFHudMenu::LayOutBanners()
{
    if (!m_pMenuFX)
        return;
    const int w = VyreGame::kScreenDimensions[0] > 0 ? VyreGame::kScreenDimensions[0] : 800;
    const int h = VyreGame::kScreenDimensions[1] > 0 ? VyreGame::kScreenDimensions[1] : 480;
    auto boxOf = [](flash::character* clip) {
        const flash::rect r = FlashUtils::GetAbsoluteBoundingRect(clip);
        return Box{r.m_x_min, r.m_y_min, r.m_x_max, r.m_y_max};
    };
    auto moveTo = [&](flash::character* clip, const Box& place) {
        const Box current = boxOf(clip);
        if (place.x0 == current.x0 && place.y0 == current.y0)
            return;
        const flash::matrix& local = clip->get_matrix();
        m_pMenuFX->SetPosition(clip, local.m_[0][2] / 20.f + place.x0 - current.x0,
                               local.m_[1][2] / 20.f + place.y0 - current.y0);
    };
    // A hidden banner waits at home. One shown is held where it was placed;
    // one held away goes home in one move once it has been read a while there
    // and its home has stayed free a moment (a mark crossing it does not call
    // it back and forth). Then each banner that has just appeared finds its
    // place among the fixed HUD and the others (the clock first: the lines
    // keep their order where they can).
    m_bannerShowings.resize(m_bannerHomes.size());
    std::vector<flash::character*> clips(m_bannerHomes.size(), nullptr);
    std::vector<Box> held(m_bannerHomes.size());
    std::vector<size_t> appeared;
    for (size_t k = 0; k < m_bannerHomes.size(); ++k) {
        const BannerHome& b = m_bannerHomes[k];
        BannerShowing& showing = m_bannerShowings[k];
        flash::character* clip = OfScheme(b.path, m_joystick) ? m_pMenuFX->Find(b.path.c_str()) : nullptr;
        if (!clip || !ShownOnScreen(clip)) {
            // Forgetting the showing makes the banner find a fresh place the next time it appears.
            // A banner of the other scheme has no clip here and is not moved.
            showing = BannerShowing();
            if (clip)
                moveTo(clip, b.home);
            continue;
        }
        clips[k] = clip;
        if (showing.placed)
            held[k] = boxOf(clip);
        else
            appeared.push_back(k);
    }
    const std::vector<Box> fixedHud = FixedElements(false);
    // The fixed HUD and the banners held, but the one at `skip`.
    auto fixedBut = [&](size_t skip) {
        std::vector<Box> fixed = fixedHud;
        for (size_t k = 0; k < held.size(); ++k)
            if (k != skip && clips[k] && m_bannerShowings[k].placed)
                fixed.push_back(held[k]);
        return fixed;
    };
    for (size_t k = 0; k < m_bannerHomes.size(); ++k) {
        BannerShowing& showing = m_bannerShowings[k];
        const Box& home = m_bannerHomes[k].home;
        if (!clips[k] || !showing.placed || (held[k].x0 == home.x0 && held[k].y0 == home.y0))
            continue;
        // PlaceBanner is offered the home itself, so getting it back unchanged means that it is
        // free.
        const Box free = HudLayout::PlaceBanner(home, m_keepOut, fixedBut(k), float(w), float(h));
        if (free.x0 != home.x0 || free.y0 != home.y0) {
            // A single blocked frame starts the wait for a free home over again.
            showing.homeFreeSince = -1;
            continue;
        }
        if (showing.homeFreeSince < 0)
            showing.homeFreeSince = m_bannerClock;
        // Both times must have passed: one since the banner was placed, the other since its home
        // was first found free without a break.
        if (m_bannerClock - showing.shownSince >= kBannerSettleMs &&
            m_bannerClock - showing.homeFreeSince >= kBannerHomeFreeMs) {
            moveTo(clips[k], home);
            // Kept in step with the clip, so that the banners handled after this one avoid its new
            // place.
            held[k] = home;
            showing.homeFreeSince = -1;
        }
    }
    // An index past the end skips no banner, so every held one counts as an obstacle.
    std::vector<Box> fixed = fixedBut(m_bannerHomes.size());
    for (size_t k : appeared) {
        const Box place = HudLayout::PlaceBanner(m_bannerHomes[k].home, m_keepOut, fixed, float(w), float(h));
        moveTo(clips[k], place);
        m_bannerShowings[k] = BannerShowing{true, m_bannerClock, -1};
        held[k] = place;
        // Each banner placed becomes an obstacle for the next, so the order of m_bannerHomes
        // decides who chooses first.
        fixed.push_back(place);
    }
}

// The first call after Init ignores the position and puts the aim at 427, 240. After that the
// factor is 1 for any step of 1 ms or more, so the aim jumps straight to the position, and a step
// of 0 leaves it where it is.
void SWFHudMenu::SetAimPosition(const engine::core::position2d<int>& position, int ms)
{
    if (m_aimX < 0) {
        m_aimX = 427;
        m_aimY = 240;
    } else {
        const int factor = ms < 1 ? ms : 1;
        m_aimX += (position.X - m_aimX) * factor;
        m_aimY += (position.Y - m_aimY) * factor;
    }
    // SetPosition takes the clip's origin, not the aim's centre on screen: the start at 427, 240
    // becomes 54, 0.
    if (m_pMenuFX)
        m_pMenuFX->SetPosition(m_aimSprite.get_ptr(), float(m_aimX - 373), float(m_aimY - 240));
}

// Clears the HUD now and shows the panel at once or after the delay, which Update counts down. The
// message is kept in m_deathMessage because PushDeathPanel may run many frames later.
void SWFHudMenu::ShowDeathMessage(int stringId, int delayMs)
{
    m_deathMessage = stringId;
    m_deathMessageDelay = 0;
    if (!m_pMenuFX)
        return;
    if (AbstractMenu* top = GetTopState())
        top->Hide();
    m_pMenuFX->SetVisible("HUD_POPUP", false);
    m_pMenuFX->SetVisible("HUD_DIALOG.btnDialog", false);
    m_pMenuFX->SetVisible("HUD_DIALOG.btnAvatars", false);
    // Keeps tutorials and the target marker away until Reinit or Init sets it again.
    m_hudAlive = false;
    if (delayMs > 0)
        m_deathMessageDelay = delayMs;
    else
        PushDeathPanel();
}

// Borrows the calibration panel with another text, so both share one state and one flag. It needs
// the movie, which its callers have checked.
void SWFHudMenu::PushDeathPanel()
{
    m_pMenuFX->PushMenu(hudstate::HUD_CALIBRATE);
    m_pMenuFX->SetText("HUD_Calibrate.btnCalibrate.text", DialogueString(m_deathMessage));
    m_bIsShowingCalibrate = true;
}

void SWFHudMenu::ShowIngameHud()
{
    if (!m_pMenuFX)
        return;
    // A death panel still waiting was never pushed: nothing to pop.
    if (m_deathMessageDelay > 0)
        m_deathMessageDelay = 0;
    else
        m_pMenuFX->PopMenu();
    // The qualified name runs AbstractMenu's own Show and bypasses any override in the scheme.
    if (AbstractMenu* top = GetTopState())
        top->AbstractMenu::Show();
}

// The state on top is hidden before the cinematic goes over it, and a visible pop-up is remembered
// so that EndCinematic can show it again.
void SWFHudMenu::StartCinematic()
{
    if (!m_pMenuFX)
        return;
    if (AbstractMenu* top = GetTopState())
        top->Hide();
    if (m_pMenuFX->IsVisible("HUD_POPUP")) {
        m_pMenuFX->SetVisible("HUD_POPUP", false);
        m_bIsShowingPopUp = true;
    }
    m_pMenuFX->PushMenu(hudstate::HUD_CINEMATIC);
    HideTargetLabel();
}

void SWFHudMenu::EndCinematic()
{
    if (!m_pMenuFX)
        return;
    MenuFX::State* top = m_pMenuFX->GetCurrentState();
    // Pops only if the cinematic is really on top, so an unmatched call does not remove the
    // scheme.
    if (top && std::strcmp(top->GetName(), hudstate::HUD_CINEMATIC) == 0)
        m_pMenuFX->PopMenu();
    if (AbstractMenu* below = GetTopState())
        below->AbstractMenu::Show();
    // While a panel is up the pop-up stays remembered, and a later EndCinematic can still bring it
    // back.
    if (!m_bIsShowingCalibrate && m_bIsShowingPopUp) {
        if (HUDBase* state = dynamic_cast<HUDBase*>(GetTopState()))
            state->DisplayPopupMessage(m_iPopUpMessage);
        m_bIsShowingPopUp = false;
    }
}

// Swaps the two schemes in flight and rebuilds the stack with the new one over the counter. The
// settings are saved even if a scheme's state is missing.
void SWFHudMenu::SwitchControls()
{
    if (!m_pMenuFX)
        return;
    HUDBase* accel = static_cast<HUDBase*>(m_pMenuFX->GetState(hudstate::HUD_ACCEL));
    HUDBase* mix = static_cast<HUDBase*>(m_pMenuFX->GetState(hudstate::HUD_MIX_1));
    const bool joystick = JoystickControl();
    if (joystick)
        Controls::GetInstance()->CalibrateAccelerometer();
    HUDBase* active = joystick ? mix : accel;
    HUDBase* inactive = joystick ? accel : mix;
    CSettings::GetInstance()->Save();
    if (!active || !inactive)
        return;
    // The weapon slots live in each scheme, so they are copied or the new one would show its old
    // set.
    std::copy(inactive->m_weaponSlots, inactive->m_weaponSlots + 4, active->m_weaponSlots);
    active->m_weaponSwipe = inactive->m_weaponSwipe;
    MenuFX::State* topBefore = m_pMenuFX->GetCurrentState();
    // The name is copied before PopAll, since it is needed to push the same panel again.
    const std::string topName = topBefore ? topBefore->GetName() : "";
    m_pMenuFX->PopAll();
    m_pMenuFX->PushMenu(hudstate::FPS_COUNTER);
    m_pMenuFX->PushMenu(active->GetName());
    m_joystick = active;
    m_inactive = inactive;
    // Without the swipe the scheme is shown in full, then its second to fourth fire buttons are
    // hidden.
    if (!active->m_weaponSwipe) {
        active->AbstractMenu::Show();
        for (const char* path : {"b_fire2", "b_fire3", "b_fire4"})
            m_pMenuFX->SetVisible(active->Child(path), false);
    }
    CreateTouchRects(active->GetName());
    SetCharacters();
    // A panel that was open over the old scheme goes back over the new one, which is hidden
    // beneath it.
    if (topBefore && topBefore != inactive && topBefore != active && !topName.empty()) {
        active->Hide();
        m_pMenuFX->PushMenu(topName.c_str());
    }
    // Must follow SetCharacters, which has just pointed m_infoText at the new scheme's field.
    if (m_dialog)
        m_dialog->SwitchTarget(m_infoText.get_ptr());
}

// Opens the tutorial box and pauses the flight until HideTutorialMessage. A negative id opens it
// with no text.
void SWFHudMenu::ShowTutorialMessage(int stringId)
{
    // A step that comes due after the player's death is not shown: its box
    // would pause the lose camera short of the retry menu (the checkpoint's
    // restart sets the step again).
    if (!m_pMenuFX || !m_hudAlive)
        return;
    HUDBase* top = dynamic_cast<HUDBase*>(GetTopState());
    if (top && top->IsShowingPopup()) {
        // Waits for the pop-up to go; Update then sends the step again. There is room for one, so
        // a later step replaces the one waiting.
        m_tutorialPending = true;
        m_tutorialId = stringId;
        return;
    }
    if (AbstractMenu* current = GetTopState())
        current->Hide();
    m_pMenuFX->SetVisible(m_targetInfo.get_ptr(), false);
    m_pMenuFX->SetText("tutorial.text", stringId < 0 ? "" : DialogueString(stringId));
    m_pMenuFX->PushMenu(hudstate::tutorial);
    m_bIsShowingCalibrate = true;
    m_bShowingTutorial = true;
    m_tutorialShownMs = 0;
    VyreGame* game = VyreGame::GetInstance();
    game->SetPauseMenuEnabled(false);
    game->SetPause(true);
    // The flight waits while the box is read, its engine running on under it.
    for (unsigned id : {21u, 10u, 12u})
        game->ResumeSound(id);
}

// Sets the clips of both schemes, so the highlight stays right after SwitchControls.
void SWFHudMenu::SetSpeedBarHighlights(bool shown)
{
    if (!m_pMenuFX)
        return;
    for (const char* path : kSpeedHighlights)
        m_pMenuFX->SetVisible(path, shown);
}

void SWFHudMenu::PlayCameraHint()
{
    if (!m_pMenuFX)
        return;
    flash::character* scheme = m_joystick ? m_joystick->GetCharacter() : nullptr;
    flash::character* button = scheme ? m_pMenuFX->Find("btnCamera", scheme) : m_pMenuFX->Find("btnCamera");
    m_pMenuFX->PlayAnim(button, "pressed");
}

// Undoes ShowTutorialMessage: pops the box, shows the scheme and lets the flight go on. PopMenu
// takes whatever is on top, so the box must be there. Reinit comes last, so the clips in kHidden
// end up hidden even if showing the scheme turned them on.
void SWFHudMenu::HideTutorialMessage()
{
    VyreGame* game = VyreGame::GetInstance();
    if (m_pMenuFX) {
        m_pMenuFX->SetVisible(m_targetInfo.get_ptr(), true);
        m_pMenuFX->PopMenu();
        if (AbstractMenu* top = GetTopState())
            top->AbstractMenu::Show();
    }
    m_bIsShowingCalibrate = false;
    m_bShowingTutorial = false;
    game->INeedToUnpauseGame();
    game->SetPause(false);
    game->SetPauseMenuEnabled(true);
    game->ClearInputs();
    Reinit();
}

// The meaning of extra depends on the message type, and types not listed are ignored. Scheme
// messages are dropped while no scheme is set, as before Init.
void SWFHudMenu::OnMessage(MsgObject* msg)
{
    if (!msg)
        return;
    const int v = msg->extra;
    HUDBase* active = m_joystick;
    switch (msg->type) {
    case MSG_HUD_ALERT:
        if (active)
            active->DisplayMissileMessage(v);
        break;
    case MSG_MISSILE_WARNING_OFF:
    case MSG_MISSILE_WARNING_ON:
        // The flares button is there only while a missile warning lasts.
        if (active && m_pMenuFX)
            m_pMenuFX->SetVisible(active->Child("btn_flares"), msg->type == MSG_MISSILE_WARNING_ON);
        break;
    case MSG_NEW_STAGE:
        if (active)
            active->DisplayPopupMessage(v);
        break;
    case MSG_TIME_LEFT:
        if (active)
            active->DisplayTimeLeftMessage(v);
        break;
    case MSG_PLAYER_CREATED:
        if (active)
            active->InitWeapon();
        break;
    case MSG_TUTORIAL:
        ShowTutorialMessage(v);
        break;
    default:
        break;
    }
}

// Shows the target's icon, and its name only while locked. The tests run in order: level and
// target are checked before their members are read, and a target implies a player.
void SWFHudMenu::UpdateTarget()
{
    CLevel* level = CLevel::PeekInstance();
    PlayerController* player = Player(level);
    flash::character* display = m_targetDisplay.get_ptr();
    flash::character* name = m_targetName.get_ptr();
    CDynamicObject* target = player ? player->GetTargetObject() : nullptr;
    const bool hidden = !level || level->m_cinematic || !target || target->m_destroyed || !player->m_validTarget ||
                        m_dialogActive || (level->m_multiplayer && VyreGame::GetInstance()->m_multiplayerEnded) ||
                        !m_hudAlive;
    if (hidden) {
        m_pMenuFX->SetVisible(display, false);
        m_pMenuFX->SetVisible(name, false);
        return;
    }
    m_pMenuFX->SetVisible(name, player->m_locked);
    m_pMenuFX->SetVisible(display, true);
    ObjectController* controller = target->m_controller;
    const int kind = controller ? controller->m_unitKind : 0;
    const int image = controller ? controller->GetIconIndex() : 0;
    m_targetImage = image;
    int frame = image;
    // Units of kind 0 or 1 use their icon index as the frame, other kinds the frame 25 further on:
    // index 10 gives 35. Results past the range fall back to frame 1, as 21 + 25 = 46 does, and a
    // negative one goes to frame 0.
    if (kind != 0 && kind != 1)
        frame = image + 25 >= 46 ? 1 : image + 25;
    else if (frame >= 27)
        frame = 1;
    FlashUtils::GotoFrame(display, frame < 0 ? 0 : frame);
}

void SWFHudMenu::Update(unsigned elapsedMs)
{
    SWFMenu::Update(elapsedMs);
    // Advances even without a movie; LayOutBanners measures its times against it.
    m_bannerClock += int(elapsedMs);
    if (!m_pMenuFX)
        return;
    CLevel* level = CLevel::PeekInstance();
    // The request stays pending until the level has loaded, and is then made once.
    if (m_startPending && level && level->m_loaded && !level->m_running) {
        level->m_startRequest = true;
        m_startPending = false;
    }
    if (m_deathMessageDelay > 0) {
        m_deathMessageDelay -= int(elapsedMs);
        if (m_deathMessageDelay <= 0) {
            m_deathMessageDelay = 0;
            PushDeathPanel();
        }
    }
    if (m_dialog)
        m_dialog->Update();
    if (m_dialogActive)
        UpdateDialog(int(elapsedMs));
    if (m_bShowingTutorial) {
        const GamePad* pad = GamePadManager::GetInstance()->GetGamePad(0);
        // The box closes by itself after kTutorialBoxMs, but a pressed gamepad key sets the count
        // back to zero, so it cannot run out under the player's hand.
        m_tutorialShownMs = pad && pad->GetKeysPressed() ? 0 : m_tutorialShownMs + int(elapsedMs);
        if (m_tutorialShownMs >= kTutorialBoxMs)
            HideTutorialMessage();
    }
    if (m_tutorialPending) {
        HUDBase* top = dynamic_cast<HUDBase*>(GetTopState());
        if (!top || !top->IsShowingPopup()) {
            m_tutorialPending = false;
            const ExtraMsg extra = {m_tutorialId};
            // Comes back through OnMessage after 200 ms. ShowTutorialMessage checks for a pop-up
            // again then, so a new one simply postpones the step once more.
            SendDelayedMsg(MSG_TUTORIAL, 200, this, &extra);
        }
    }
    if (PlayerController* player = Player(level)) {
        char text[32];
        std::snprintf(text, sizeof text, "%i", int(player->m_energy));
        m_pMenuFX->SetText(m_healthText.get_ptr(), text);
        UpdateTarget();
    }
    UpdateObjective();
}

// Replaces the last character of the text with the trigger's progress: at half energy "Hold the
// base." becomes "Hold the base: 50%". A trigger without progress to show leaves percent at -1 and
// the text as it is.
std::string SWFHudMenu::ObjectiveWithProgress(const std::string& text, CTrigger* trigger)
{
    if (!trigger)
        return text;
    int percent = -1;
    if (trigger->GetType() == TRIGGER_UNIT_WAVE) {
        CTriggerUnitWave* wave = static_cast<CTriggerUnitWave*>(trigger);
        // Only a wave to be defended shows its energy. The product is taken in 64 bits, as an
        // energy above some 21 million times 100 would overflow an int, and a zero starting energy
        // reads as 100.
        if (wave->IsDefend())
            percent =
                wave->m_initialEnergy > 0 ? int((long long)wave->m_currentEnergy * 100 / wave->m_initialEnergy) : 100;
    } else if (trigger->GetType() == TRIGGER_MULTI_WAVE) {
        CTriggerMultiWave* waves = static_cast<CTriggerMultiWave*>(trigger);
        // Waves not yet spawned read as 100, and with no energy left the percentage is dropped.
        if (waves->m_currentEnergy > 0)
            percent = !waves->m_spawned ? 100
                      : waves->m_initialEnergy > 0
                          ? int((long long)waves->m_currentEnergy * 100 / waves->m_initialEnergy)
                          : 100;
    }
    if (percent < 0)
        return text;
    if (percent > 100)
        percent = 100;
    // The last character, with all its bytes (UTF-8 continuation bytes are 10xxxxxx).
    size_t end = text.size();
    if (end > 0)
        --end;
    // A Japanese full stop has three bytes: end starts on the third and steps back twice, so the
    // whole character goes and no broken one is left.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    std::string out = text.substr(0, end);
    return out + ": " + std::to_string(percent) + "%";
}

void SWFHudMenu::UpdateObjective()
{
    // The objective box shows only while it has an objective (before the
    // first one, at take-off, an empty box would sit under the health).
    const int shown = m_dialog && !m_dialog->GetText().empty() ? 1 : 0;
    if (shown != m_objectiveBoxShown && m_pMenuFX) {
        m_pMenuFX->SetVisible("HUD_ACCEL.btnInfo", shown != 0);
        m_pMenuFX->SetVisible("HUD_MIX_1.btnInfo", shown != 0);
        m_objectiveBoxShown = shown;
    }
    if (!m_objectiveTrigger || !m_dialog)
        return;
    const std::string text = ObjectiveWithProgress(m_objectiveText, m_objectiveTrigger);
    // Written only when it differs, so an unchanged percentage does not set the text again every
    // frame.
    if (text != m_dialog->GetText())
        m_dialog->SetText(text);
}

// With a trigger found by name the text is left to UpdateObjective, which adds the progress;
// otherwise it is written here at once. "None" stands for no objective and empties the text, which
// makes UpdateObjective hide the box.
void SWFHudMenu::SetObjectiveText(const char* text, const engine::core::stringc& triggerName)
{
    std::string objective = text ? text : "";
    if (objective == "None")
        objective.clear();
    m_objectiveText = objective;
    m_objectiveTrigger = nullptr;
    CLevel* level = CLevel::PeekInstance();
    if (triggerName.size() > 0 && level && level->m_triggerManager)
        m_objectiveTrigger = level->m_triggerManager->FindTriggerByName(triggerName);
    if (!m_objectiveTrigger && m_dialog)
        m_dialog->SetText(objective);
}

void SWFHudMenu::SetObjectiveText(int stringId, const engine::core::stringc& triggerName)
{
    __App_info("SWFHudMenu", __LINE__, "objective %d: %s", stringId, DialogueString(stringId));
    SetObjectiveText(DialogueString(stringId), triggerName);
}
