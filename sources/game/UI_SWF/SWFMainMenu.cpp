/*
 * Runs the front end's movie holder and the behaviour of its own dialogs. An entry goes through
 * PrepareStep, which loads the movie, creates one state object per listed name and sets the texts;
 * Init finishes what is left and pushes the first screen. The movie then drives the states through
 * OnFSCommand. A dialog remembers the state that opened it and answers by calling that state's
 * OnFSCommand with "AlertClosed", so a question and its answer pass through the same function.
 * State objects live only as long as the loaded movie: Deinit drops both and resets the
 * preparation.
 */
#include "game/UI_SWF/SWFMainMenu.h"

#include "game/UI_SWF/SWFAchievementsMenu.h"
#include "game/UI_SWF/SWFHangarMenu.h"
#include "game/UI_SWF/SWFIGPMenu.h"
#include "game/UI_SWF/SWFInfoMenus.h"
#include "game/UI_SWF/LevelSelectionMenu.h"
#include "game/UI_SWF/MenuStates.h"
#include "game/UI_SWF/SWFBriefing.h"
#include "game/UI_SWF/SWFMultiplayerMenus.h"
#include "game/UI_SWF/SWFOptionsMenu.h"
#include "game/UI_SWF/SWFProfileMenu.h"
#include "game/UI_SWF/SWFWeaponsMenu.h"
#include "game/CSettings.h"
#include "game/VyreGame.h"
#include "strings/MenuStringManager.h"

#include "CSoundPackDef.h"
#include "Device.h"

#include <osp/App.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// UTF-8 to UTF-16 for the platform's texts; a broken sequence gives U+FFFD.
std::u16string Utf16(const char* text)
{
    std::u16string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*s) {
        unsigned c = *s++;
        // The lead byte gives the number of continuation bytes. A byte of 0x80 or more that
        // announces none is a stray continuation byte and becomes one U+FFFD.
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c >= 0x80 && more == 0) {
            out += u'\uFFFD';
            continue;
        }
        // Keeps only the lead byte's payload bits. For C3 A9, C3 leaves 3, and 3 << 6 with 0x29
        // added gives U+00E9.
        c &= more == 3 ? 0x07 : more == 2 ? 0x0F : more == 1 ? 0x1F : 0x7F;
        bool broken = false;
        for (; more > 0; --more) {
            // The byte that breaks a sequence is not consumed, so decoding resumes with it. The
            // closing zero fails this test too, which keeps a cut sequence from reading past the
            // end of the text.
            if ((*s & 0xC0) != 0x80) {
                broken = true;
                break;
            }
            c = c << 6 | (*s++ & 0x3F);
        }
        if (broken || c > 0x10FFFF) {
            out += u'\uFFFD';
        } else if (c >= 0x10000) {
            // Beyond 16 bits the code point is split into a surrogate pair: U+1F600 less 0x10000
            // is 0xF600, whose upper bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

// The class of each front-end state, by the state's name: a name of the list with
// no class, or with two, does not compile, and the list's order pairs nothing.
template <const char* Name>
struct FrontEndClass;
#define STATE_CLASS(name, Class)                                                                                       \
    template <>                                                                                                        \
    struct FrontEndClass<frontendstate::name>                                                                          \
    {                                                                                                                  \
        using type = Class;                                                                                            \
    };
// Several names may share a class. Each name still gets an object of its own, told apart by the
// name passed to its constructor.
STATE_CLASS(btnSplashMenu, SplashMenu)
STATE_CLASS(MainMenu, MainMenu)
STATE_CLASS(QuestionMenu, MMQuestionMenu)
STATE_CLASS(AlertMenu, MMAlertMenu)
STATE_CLASS(ProfileMenu, ProfileMenu)
STATE_CLASS(waitingMenu, AbstractMenu)
STATE_CLASS(QuestionMenu2, MMTwitterMenu)
STATE_CLASS(Info, InfoMenu)
STATE_CLASS(helpMenu, HelpMenu)
STATE_CLASS(HangarMenu, HangarMenu)
STATE_CLASS(levelSelection, LevelSelectionMenu)
STATE_CLASS(back_next, BackNext)
STATE_CLASS(WeaponsPacksMenu, WeaponsMenu)
STATE_CLASS(levelObjectives, LevelObjectivesMenu)
STATE_CLASS(Arrows, ArrowsMenu)
STATE_CLASS(Option, OptionsMenu)
STATE_CLASS(achievMenu, AchievementsMenu)
STATE_CLASS(MultiplayerMenu, MultiplayerMenu)
STATE_CLASS(MultiplayerSelectCommLocal, MultiplayerSelectCommLocal)
STATE_CLASS(MultiplayerSelectCreateJoin, MultiplayerSelectCreateJoin)
STATE_CLASS(MultiplayerCreate1, MultiplayerCreate)
STATE_CLASS(MultiplayerCreate2, MultiplayerCreate)
STATE_CLASS(MultiplayerJoin, MultiplayerJoin)
STATE_CLASS(MultiplayerJoinWaitingRoom, MultiplayerJoinWaitingRoom)
STATE_CLASS(MultiplayerServerWaitingRoom, MultiplayerServerWaitingRoom)
STATE_CLASS(MultiScoreboard, MultiplayerScoreBoard)
STATE_CLASS(MultiDeathMatchScoreboard, MultiplayerScoreBoard)
STATE_CLASS(MultiplayerOnLinelogin, MultiplayerOnlineLogin)
STATE_CLASS(MultiplayerOnLineLobby, AbstractMenu)
STATE_CLASS(MultiOnLineLeaderboard, AbstractMenu)
STATE_CLASS(MultiplayerOnLineServerWaitingRoom, AbstractMenu)
STATE_CLASS(MultiplayerOnLineJoinWaitingRoom, AbstractMenu)
STATE_CLASS(MultiInviteFriend, AbstractMenu)
STATE_CLASS(geoeye, GeoEye1Menu)
STATE_CLASS(ikonos, IkonosMenu)
STATE_CLASS(geoeyeMenu, GeoEyeMenu)
STATE_CLASS(geoeyeAbout, GeoEyeAboutMenu)
STATE_CLASS(aboutVyre, AboutVyreMenu)
STATE_CLASS(SCROLL_UPDOWN, AbstractMenu)
STATE_CLASS(levelBriefing, SWFBriefing)
STATE_CLASS(initialSettings, InitialSettings)
STATE_CLASS(IGPMenu, IGPMenu)
#undef STATE_CLASS

} // namespace

// Does one part of the entry per call and records in m_prepared how far it got. On the first entry
// the calls return false, then true; on later ones false, false, then true, as the backdrop is a
// third part there. Calls after that do nothing and return true.
bool SWFMainMenu::PrepareStep()
{
    switch (m_prepared) {
    case kNothing:
        // Deinit deletes the previous MenuFX and its states and also sets m_prepared back to
        // kNothing, so it has to come before the new MenuFX and before the step is recorded.
        Deinit();
        m_pMenuFX = new MenuFX();
        LoadMovie("VYREmenu.swf");
        m_prepared = kRead;
        return false;
    case kRead:
        RegisterStates();
        // The table must be set before ProcessLocalization, which does nothing while the table is
        // negative.
        m_stringTable = VyreGame::GetInstance()->m_menuStrings;
        ProcessLocalization();
        m_prepared = kReady;
        return !m_initialisedOnce;
    case kReady:
        // Later entries open on a screen over the backdrop.
        if (m_initialisedOnce)
            PrepareBackdrop();
        m_prepared = kBackdrop;
        return true;
    case kBackdrop:
        break;
    }
    return true;
}

// The preparation flags describe the movie that goes here. If m_prepared stayed at kReady, the
// next Init would skip the loading and use a null m_pMenuFX.
void SWFMainMenu::Deinit()
{
    SWFMenu::Deinit();
    m_prepared = kNothing;
    m_backdropDecoded = false;
}

// Callers may ask at every frame: the flag lets the decoding run once per movie, and Deinit clears
// it for the next one.
void SWFMainMenu::PrepareBackdrop()
{
    if (m_backdropDecoded || !m_pMenuFX)
        return;
    // One picture, shared by the screens' clips (each lays it under itself).
    m_pMenuFX->PreparePictures(m_pMenuFX->Find("MainMenu.backdrop"));
    m_backdropDecoded = true;
}

void SWFMainMenu::Init()
{
    VyreGame* vyre = VyreGame::GetInstance();
    // The enum's order matters here. Whatever PrepareStep has not yet done runs now in one go; at
    // kReady or kBackdrop nothing is left to do.
    while (m_prepared < kReady)
        PrepareStep();
    // Marks the preparation as used up, so that the next entry starts again by unloading this
    // movie, which stays in use until then.
    m_prepared = kNothing;

    if (!m_initialisedOnce) {
        m_pMenuFX->PushMenu(frontendstate::btnSplashMenu);
        m_initialisedOnce = true;
        m_pMenuFX->SetVisible("BG", false);
        m_pMenuFX->SetVisible("BGLines", false);
    } else {
        m_pMenuFX->PushMenu(frontendstate::MainMenu);
        // One return flag at most, the level selection first.
        const char* next = nullptr;
        // Only the flag acted on is cleared. Another one set at the same time stays set and is
        // found by a later entry.
        if (vyre->m_afterDebriefingChoice) {
            next = frontendstate::levelSelection;
            vyre->m_afterDebriefingChoice = 0;
        } else if (vyre->m_campaignFinished) {
            next = frontendstate::aboutVyre;
            vyre->m_campaignFinished = false;
        } else if (vyre->m_multiplayerEnded) {
            next = frontendstate::MultiplayerSelectCreateJoin;
            vyre->m_multiplayerEnded = false;
        }
        if (next) {
            // The state on top is hidden before the next screen is pushed, so the two do not show
            // together.
            if (AbstractMenu* top = GetTopState())
                top->Hide();
            m_pMenuFX->PushMenu(next);
        }
    }
    // Keys gathered before the entry are dropped, or the first Update would feed them to the new
    // screen.
    m_keys = 0;
}

// Needs a loaded m_pMenuFX and an empty m_states, since assigning over the list would lose the
// pointers that Deinit has to delete. The base version comes last because it walks m_states to
// give each state its holder.
void SWFMainMenu::RegisterStates()
{
    // The list's order, which the movie's clips follow too.
    AbstractMenu* states[] = {
#define FRONT_END_STATE(name) new FrontEndClass<frontendstate::name>::type(frontendstate::name),
#include "game/UI_SWF/FrontEndStates.inc"
#undef FRONT_END_STATE
    };
    std::vector<MenuFX::State*> list(std::begin(states), std::end(states));
    m_states.assign(std::begin(states), std::end(states));
    m_pMenuFX->RegisterStates(list.data(), int(list.size()));
    SWFMenu::RegisterStates();
}

void SplashMenu::Update(int ms)
{
    VyreGame* vyre = VyreGame::GetInstance();
    // The title music waits until the game no longer blocks input, while the backdrop below is
    // asked for regardless.
    if (vyre->GetInputBlockCounter() <= 0)
        vyre->PlayMusic(musicrow::kTitle, true);
    if (vyre->m_mainMenu)
        vyre->m_mainMenu->PrepareBackdrop();
}

void MainMenu::GotFocus()
{
    Device* device = Device::GetInstance();
    device->SetStatusBarVisible(false);
    // The reorientation setting is read again at each focus, so a value changed since the last one
    // takes hold here.
    device->SetAutoDetectLandscapeOrientation(CSettings::GetInstance()->GetReorientation());
    device->SetIdleTimer(true);
}

void MainMenu::Update(int ms)
{
    VyreGame::GetInstance()->PlayMusic(musicrow::kTitle, true);
}

// Runs twice for an exit. The release of btnExit opens the question with this state as its owner;
// the answer then comes back here as "AlertClosed", and only one containing "YES" terminates the
// application.
void MainMenu::OnFSCommand(const char* command, const char* argument)
{
    AbstractMenu::OnFSCommand(command, argument);
    if (Has(command, "OnRelease") && Has(argument, "btnExit")) {
        if (m_owner)
            if (auto* question = static_cast<MMQuestionMenu*>(m_owner->GetState(frontendstate::QuestionMenu)))
                question->ShowAlert(MenuText(277, VyreGame::GetInstance()->m_menuStrings), this);
        return;
    }
    if (Has(command, "AlertClosed") && Has(argument, "YES"))
        if (Osp::App::Application* app = Osp::App::Application::GetInstance())
            app->Terminate();
}

MMQuestionMenu::MMQuestionMenu(const char* name) : AbstractMenu(name)
{
    if (VyreGame* vyre = VyreGame::GetInstance())
        m_stringTable = vyre->m_menuStrings;
}

// Opens the question on top of the current screen and remembers who gets the answer. Text
// buffering is turned off before the texts are set and is turned on again when the question is
// answered. Without an owner nothing happens and m_notify keeps its old value.
void MMQuestionMenu::ShowAlert(const char* text, MenuFX::State* owner)
{
    if (!m_owner)
        return;
    m_owner->SetTextBufferingEnabled(false);
    m_notify = owner;
    m_owner->SetText("QuestionMenu.container.text", text);
    m_owner->SetText("QuestionMenu.container.btnYes.text", MenuText(134, m_stringTable));
    m_owner->SetText("QuestionMenu.container.btnNo.text", MenuText(135, m_stringTable));
    m_owner->PushMenu(frontendstate::QuestionMenu);
}

void MMQuestionMenu::OnFSCommand(const char* command, const char* argument)
{
    AbstractMenu::OnFSCommand(command, argument);
    // A release of either button closes the question; which one it was is left to the notified
    // state, which gets the argument as it came.
    if (!Has(command, "OnRelease"))
        return;
    if (m_owner) {
        m_owner->SetTextBufferingEnabled(true);
        m_owner->PopMenu();
    }
    Hide();
    if (m_owner)
        m_owner->SetTextBufferingEnabled(true);
    // The notification comes last, when the question is already popped and hidden, so that the
    // notified state may open another screen or dialog.
    if (m_notify)
        m_notify->OnFSCommand("AlertClosed", argument ? argument : "");
}

void MMAlertMenu::ShowAlert(const char* text, MenuFX::State* owner)
{
    ShowAlert(text, "YES", owner);
}

// The message and the button's text are set by path before the push, so the alert has them when it
// opens. The text is passed through as given, not looked up in a string table.
void MMAlertMenu::ShowAlert(const char* text, const char* buttonText, MenuFX::State* owner)
{
    m_notify = owner;
    if (!m_owner)
        return;
    m_owner->SetText("AlertMenu.AlertMessage.text", text);
    m_owner->SetText("AlertMenu.btnAlertOk.text", buttonText);
    m_owner->PushMenu(frontendstate::AlertMenu);
}

void MMAlertMenu::OnFSCommand(const char* command, const char* argument)
{
    AbstractMenu::OnFSCommand(command, argument);
    // Only the alert's own button closes it; other releases end here after the common handling.
    if (!Has(command, "OnRelease") || !Has(argument, "btnAlertOk"))
        return;
    if (m_owner)
        m_owner->PopMenu();
    Hide();
    // An alert has no choice to report, so the argument is empty; the state is told after the
    // alert has closed.
    if (m_notify)
        m_notify->OnFSCommand("AlertClosed", "");
}

void MMTwitterMenu::GotFocus()
{
    if (!m_owner)
        return;
    // This question has no ShowAlert to fill it, so its texts are set each time it gains focus,
    // from the menu strings table current at that moment.
    const int table = VyreGame::GetInstance()->m_menuStrings;
    m_owner->SetTextBufferingEnabled(false);
    m_owner->SetText("QuestionMenu2.container.text", MenuText(276, table));
    m_owner->SetText("QuestionMenu2.container.btnYes.text", MenuText(134, table));
    m_owner->SetText("QuestionMenu2.container.btnNo.text", MenuText(135, table));
}

void MMTwitterMenu::OnFSCommand(const char* command, const char* argument)
{
    AbstractMenu::OnFSCommand(command, argument);
    if (!Has(command, "OnRelease"))
        return;
    if (Has(argument, "btnYes")) {
        const int table = VyreGame::GetInstance()->m_menuStrings;
        // The share call takes UTF-16 pointers while the menu strings are UTF-8. These locals own
        // the converted texts, and the pointers are good only until the block ends.
        const std::u16string text = Utf16(MenuText(577, table));
        const std::u16string second = Utf16(MenuText(137, table));
        VyreGame::GetInstance()->OpenTwitter(text.c_str(), second.c_str(), 30);
    } else if (Has(argument, "btnNo") && m_owner) {
        m_owner->PopMenu();
    }
}
