#pragma once
// The in-flight HUD's holder ("VYREhud.swf"), made once by the game and
// initialised for each level: health, target display and info, aim, the
// control schemes with their touch controls and messages, pop-ups, the radio
// dialogue, the objective box, and the calibration, death, tutorial and
// cinematic screens. The level, the player's controller and the mission
// triggers drive it through these calls and game messages 11 to 17.
// Ownership: the holder owns its states and the objective box (m_dialog);
// m_joystick is the active control state, one of the states; the characters
// kept here are weak and read null once the movie is gone.
#include "game/UI_SWF/CSWFDialog.h"
#include "game/UI_SWF/HUDBase.h"
#include "game/UI_SWF/HudLayout.h"
#include "game/UI_SWF/SWFMenu.h"

#include "base/smart_ptr.h"
#include "core/position2d.h"
#include "core/string.h"

#include <string>
#include <vector>

class CTrigger;

class SWFHudMenu : public SWFMenu
{
public:
    // The dialogue string shown while calibrating.
    static const int kCalibrateText = 212;
    static const int kPopupMs = 2500;

    ~SWFHudMenu() override;

    void Init() override;
    void RegisterStates() override;
    void Deinit() override;
    void Update(unsigned elapsedMs) override;
    void OnMessage(MsgObject* msg) override;

    // Level loaded, respawn, end of a cinematic phase (the flag is not used).
    void Reinit(bool unused = false);
    // The HUD's own black background shows (the calibration screen under tilt): it
    // hides whatever is under it.
    bool CoversScreen();
    // A screen box (pixels, right and bottom edges excluded).
    using Box = HudLayout::Box;
    static Box ClearOf(const Box& box, const std::vector<Box>& obstacles, float width, float height)
    {
        return HudLayout::ClearOf(box, obstacles, width, height);
    }

    // The target's label: its text (an empty one hides it) beside the icon's
    // box, on its dark plate, clear of the keep-out boxes last given and of
    // the fixed HUD (HudLayout::PlaceLabel).
    void SetTargetLabel(const Box& icon, const char* text);
    // "<name>\n<distance>m", the name from a string table.
    void SetTargetLabel(const Box& icon, int stringId, int distance, int table);
    void SetTargetLabel(const Box& icon, const char* name, int distance);
    void HideTargetLabel();
    // What the level's marks drew this frame that must stay in view (icons,
    // arrows, the lock marker, the player's jet); the aim is added here. A
    // banner that appears is placed clear of them (HudLayout::PlaceBanner) and
    // keeps that place while it is shown (a line that moves as the marks pass
    // cannot be read; the level draws the marks that pass under it again over
    // it, CLevel::DrawMarksOver), but for one move home: a banner placed away
    // and shown for kBannerSettleMs goes back once its home has been free for
    // kBannerHomeFreeMs, so that the lines read in their order again. The
    // label set after keeps clear of them.
    void SetKeepOut(const std::vector<Box>& marks);
    static constexpr int kBannerSettleMs = 3000;
    static constexpr int kBannerHomeFreeMs = 500;
    // Where the banners shown now are drawn.
    std::vector<Box> ShownBannerBoxes() const;
    const std::vector<Box>& KeepOut() const { return m_keepOut; }
    // The aim's box while it shows (else an empty box).
    Box AimBox() const;
    // Where the label is drawn: its plate's box (empty while hidden).
    Box LabelBox() const;
    // How wide the label's text is drawn (pixels, its widest line; a little over).
    static float LabelTextWidth(const std::string& text);
    // The banners (the active scheme's clock, warning and event lines, the
    // pop-up) and their own places.
    struct Banner
    {
        flash::character* clip;
        Box home;
    };
    std::vector<Banner> Banners() const;
    void SetAimPosition(const engine::core::position2d<int>& position, int ms);

    // The fixed HUD elements shown now (health, objective, radio box, buttons,
    // target display..., and unless left out the banners where they are) that
    // the target's label keeps clear of.
    std::vector<Box> FixedElements(bool banners = true) const;
    // Where a text field is drawn on the screen.
    static Box FieldBox(flash::character* field);
    // The message's panel covers the screen's middle, where the lose camera
    // frames the crash: with a delay the HUD hides at once and the panel
    // follows once the crash's explosion has played.
    void ShowDeathMessage(int stringId, int delayMs = 0);
    void ShowIngameHud();
    void StartCinematic();
    void EndCinematic();
    void SwitchControls();
    // The tutorial's box: the flight pauses while it is read, but for the engine.
    void ShowTutorialMessage(int stringId);
    void HideTutorialMessage();
    // The tutorial's two highlights of the speed bar's ends, in both control schemes.
    void SetSpeedBarHighlights(bool shown);
    // The tutorial's hint at the camera button: "pressed" on the active scheme's one.
    void PlayCameraHint();

    // Radio dialogue (SWFHudDialog.cpp).
    void ShowDialog(int stringId);
    // The dialogue of that id (its voice clips) with the given text.
    void StartDialogue(int stringId, const std::string& text);
    void HideDialog();
    void SkipDialog();
    void AddDialogDelay(int ms);
    // Draws the HUD once with the radio box open on its portrait and a line of text,
    // then closes it as it was (the loading's off-screen draw of the first radio
    // line's look); no sound, no dialogue started.
    void RenderWithDialogBox();
    // After a pause change: a voice clip is stopped once voices are off.
    void CheckCurrentVFX();
    void SetObjectiveText(const char* text, const engine::core::stringc& triggerName);
    void SetObjectiveText(int stringId, const engine::core::stringc& triggerName);
    // The objective text with the progress of its trigger (percentage of the
    // wave's health or of the waves left); the text alone when the trigger has
    // nothing to show. Zero spawn health or a zero total reads as 100 %.
    static std::string ObjectiveWithProgress(const std::string& text, CTrigger* trigger);

    // The control states.
    HUDBase* GetActiveState() const { return m_joystick; }
    HUDBase* GetInactiveState() const { return m_inactive; }

    // The objective box (owned; the game deletes it with the flight menus).
    CSWFDialog* m_dialog = nullptr;
    // Whether the objective box is shown (1), hidden (0), or not yet set (-1).
    int m_objectiveBoxShown = -1;
    // The active control state (one of m_states; not owned here).
    HUDBase* m_joystick = nullptr;
    HUDBase* m_inactive = nullptr;

    static bool m_bIsShowingCalibrate;
    static bool m_bIsShowingPopUp;
    static bool m_bShowingTutorial;
    static int m_iPopUpMessage;
    // The four above back at a fresh process's values (a mission's HUD sets them
    // again as it starts).
    static void ResetStatics()
    {
        m_bIsShowingCalibrate = m_bIsShowingPopUp = m_bShowingTutorial = false;
        m_iPopUpMessage = 0;
    }

    // The dialogue.
    bool m_dialogActive = false;
    int m_dialogId = -1;
    std::string m_dialogText;
    int m_segmentStart = 0, m_segmentEnd = 0, m_revealed = 0;
    int m_pageNumber = 0, m_segmentNumber = 0;
    int m_pageLength = 0, m_pageLines = 0;
    int m_avatar = 0;
    bool m_moreSegments = false, m_pageStart = false, m_endedAtNewline = false, m_delayAdded = false;
    int m_revealClock = 0, m_waitClock = 0, m_voiceClock = 0, m_segmentTime = 0;
    int m_previousFrameTime = 0;
    int m_revealPerChar = 30, m_endWaitPerChar = 15;
    int m_voiceThreshold = 0;
    int m_voiceClip = -1;
    bool m_voicePending = false;

    // The objective.
    std::string m_objectiveText;
    CTrigger* m_objectiveTrigger = nullptr;

    int m_aimX = -1, m_aimY = -1;
    int m_targetImage = -1;
    bool m_hudAlive = true;
    bool m_tutorialPending = false;
    int m_tutorialId = -1;
    // A tutorial box closes itself once shown this long with no touch and no
    // key pressed (milliseconds, the game paused meanwhile): a trainee who
    // does nothing flies on under the training's clock instead of waiting
    // forever; one busy at the controls keeps it.
    static constexpr int kTutorialBoxMs = 30000;
    int m_tutorialShownMs = 0;
    // Asks the level to start the mission at its next update once it is loaded.
    bool m_startPending = false;
    // The last death message's string id (-1: none).
    int m_deathMessage = -1;
    // Milliseconds until that message's panel shows (0: shown or none).
    int m_deathMessageDelay = 0;

private:
    void SetCharacters();
    void PushDeathPanel();
    void UpdateTarget();
    void UpdateObjective();
    // The dialogue's parts (SWFHudDialog.cpp).
    void GetWrappedText();
    void SetUpVoice(bool radioSound);
    void NextSegment();
    void UpdateDialog(int ms);
    const char* DialogueString(int id) const;

    flash::weak_ptr<flash::character> m_healthText, m_aimSprite, m_infoText, m_dialogTextField, m_avatars;
    flash::weak_ptr<flash::character> m_targetDisplay, m_targetName, m_targetInfo, m_targetInfoText, m_targetPlate;
    std::vector<Box> m_keepOut;
    std::string m_labelText;
    // The banners' own places, by path from the root (a scheme's lines, the
    // pop-up), read from the movie at Init.
    struct BannerHome
    {
        std::string path;
        Box home;
    };
    std::vector<BannerHome> m_bannerHomes;
    // Each banner's showing, by its rank among the homes: whether it has been
    // placed since it appeared (then it is held where it is), and, on the
    // banners' clock, since when it is shown and since when its home has been
    // free while it is away (-1: not free).
    struct BannerShowing
    {
        bool placed = false;
        int shownSince = 0;
        int homeFreeSince = -1;
    };
    std::vector<BannerShowing> m_bannerShowings;
    // The flight's milliseconds as the HUD's updates count them (they stand
    // while the pause menu is up).
    int m_bannerClock = 0;
    void LayOutBanners();
};
