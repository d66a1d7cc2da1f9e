/*
 * Runs the front end's information screens: paged help, texts dragged with a finger and credits
 * that climb by themselves. On Show, a scrolling screen fills its text, finds its clip, notes the
 * clip's place in whole pixels and adds a touch rectangle; touches and updates then change
 * m_currentY, from which the clip is placed. The movie measures in twentieths of a pixel, hence
 * the factors of 20. Screens that switch text buffering off in Show switch it on again in Hide, so
 * the two calls must stay paired.
 */
#include "game/UI_SWF/SWFInfoMenus.h"

#include "game/UI_SWF/CharacterPlacement.h"
#include "game/UI_SWF/SWFMenu.h"
#include "game/VyreGame.h"
#include "game/UI_SWF/MenuStates.h"
#include "strings/MenuStringManager.h"

#include "Device.h"
#include "menufx/FlashUtils.h"

#include "CSoundPackDef.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

// Gives -1 as the table when there is no game object, the same value the screens' m_stringTable
// fields start with.
int MenuStrings()
{
    VyreGame* game = VyreGame::GetInstance();
    return game ? game->m_menuStrings : -1;
}

// Turns a null text into an empty string, because callers append to the result and a std::string
// cannot be built from null.
std::string MenuString(int index, int table)
{
    const char* text = MenuStringManager::getString(index, table);
    return text ? text : "";
}

// The screens call this from every Update rather than once in Show, so the title music is
// requested again for as long as one of them is updated.
void PlayMenuMusic()
{
    if (VyreGame* game = VyreGame::GetInstance())
        game->PlayMusic(musicrow::kTitle, true);
}

// Converts to pixels and drops the fraction: 2050 twentieths become 102.
int AbsoluteY(flash::character* character)
{
    return int(FlashUtils::GetAbsolutePosition(character).m_y / 20.0f);
}

} // namespace

void InfoMenu::Update(int ms)
{
    PlayMenuMusic();
}

void InfoMenu::OnFSCommand(const char* command, const char* argument)
{
    AbstractMenu::OnFSCommand(command, argument);
    if (command && std::strcmp(command, "OpenUrl") == 0 && m_owner)
        m_owner->PushMenu(frontendstate::QuestionMenu2);
}

HelpMenu::HelpMenu(const char* name) : AbstractMenu(name)
{
    m_stringTable = MenuStringManager::Load("VYREMENU_TEXT", 721);
}

void HelpMenu::Show()
{
    // Help reopens on its first page, whatever page it was left on.
    m_page = 1;
    if (m_holder)
        m_holder->ClearRects();
    if (m_owner)
        m_owner->SetTextBufferingEnabled(false);
    UpdateVisiblePages();
    HideArrows();
}

void HelpMenu::Hide()
{
    AbstractMenu::Hide();
    if (m_owner)
        m_owner->SetTextBufferingEnabled(true);
}

void HelpMenu::Update(int ms)
{
    PlayMenuMusic();
}

void HelpMenu::OnFSCommand(const char* command, const char* argument)
{
    AbstractMenu::OnFSCommand(command, argument);
    if (!command)
        return;
    // The page stays within 1 to kPageCount: "NextPage" on page 6 stays on 6 and "PrevPage" on
    // page 1 stays on 1. Commands holding neither word return before the redraw.
    if (std::strstr(command, "NextPage"))
        m_page = std::min(m_page + 1, kPageCount);
    else if (std::strstr(command, "PrevPage"))
        m_page = std::max(m_page - 1, 1);
    else
        return;
    HideArrows();
    UpdateVisiblePages();
}

void HelpMenu::UpdateVisiblePages()
{
    if (!m_owner)
        return;
    // The clips are named helpSection1 to helpSection6, so the loop counts from one, like m_page.
    // Exactly one is left visible.
    for (int i = 1; i <= kPageCount; ++i) {
        char path[32];
        std::snprintf(path, sizeof path, "helpSection%d", i);
        m_owner->SetVisible(path, i == m_page);
    }
    char pages[32];
    // On page 2 this appends " 2/6" to the label.
    std::snprintf(pages, sizeof pages, " %i/%i", m_page, kPageCount);
    m_owner->SetText("helpMenu.mcHelpPages.text", (MenuString(696, m_stringTable) + pages).c_str());
}

void HelpMenu::HideArrows()
{
    if (!m_owner)
        return;
    m_owner->SetVisible("helpMenu.btnPrevPage", m_page != 1);
    m_owner->SetVisible("helpMenu.btnNextPage", m_page != kPageCount);
}

FingerScrollMenu::FingerScrollMenu(const char* name, const char* textPath, int stringId, const char* clipPath)
    : AbstractMenu(name), m_textPath(textPath), m_stringId(stringId), m_clipPath(clipPath)
{}

void FingerScrollMenu::Show()
{
    m_stringTable = MenuStrings();
    if (m_holder)
        m_holder->ClearRects();
    if (!m_owner)
        return;
    m_owner->SetTextBufferingEnabled(false);
    // GeoEyeAboutMenu passes no path; GeoEyeMenu::Show writes the text of that clip instead.
    if (m_textPath)
        m_owner->SetText(m_textPath, (MenuString(m_stringId, m_stringTable) + "\n").c_str());
    flash::character* clip = m_owner->Find(m_clipPath);
    m_clip = clip;
    if (clip) {
        m_rectId = CharacterPlacement::AddTouchRect(m_holder, clip);
        const int y = AbsoluteY(clip);
        // The top is taken from the first Show only. A later Show may find the clip where a drag
        // left it, and taking that as the top would shift the whole scroll range.
        if (!m_topKnown) {
            m_topY = y;
            m_topKnown = true;
        }
        // With the top at 80 and a clip 300 pixels high, the bottom is 80 - 300 + 100 = -120. A
        // clip 60 pixels high would give 120, which the minimum brings back to 80, so top and
        // bottom coincide and both arrows stay hidden.
        m_currentY = y;
        // A text shorter than 100 pixels does not scroll at all.
        m_bottomY = std::min(int(float(m_topY) - clip->get_height() / 20.0f + 100.0f), m_topY);
    }
    HideArrows();
}

void FingerScrollMenu::Hide()
{
    if (m_owner)
        m_owner->SetTextBufferingEnabled(true);
    AbstractMenu::Hide();
}

void FingerScrollMenu::Update(int ms)
{
    PlayMenuMusic();
}

void FingerScrollMenu::OnTouch(int x, int y, int rectId)
{
    // Stored for any rectangle; OnMoveTouch is what checks that the finger is on the text.
    m_lastTouchY = y;
}

void FingerScrollMenu::OnMoveTouch(int x, int y, int rectId)
{
    flash::character* clip = m_clip.get_ptr();
    if (rectId != m_rectId || !clip)
        return;
    // The text follows the finger but stops at its ends: from -110 with a bottom of -120, a move
    // 30 pixels up gives -140, held at -120.
    m_currentY = std::max(m_bottomY, std::min(m_topY, m_currentY + y - m_lastTouchY));
    const float clipX = FlashUtils::GetAbsolutePosition(clip).m_x / 20.0f;
    CharacterPlacement::SetPosition(m_holder, clip, clipX, float(m_currentY), m_rectId);
    // Updated even when the text is held at an end, so it moves as soon as the finger turns back.
    m_lastTouchY = y;
    HideArrows();
}

void FingerScrollMenu::HideArrows()
{
    if (!m_owner)
        return;
    // The arrows sit directly under the clip named after the screen, so the state's name has to
    // match the movie's.
    const std::string name = GetName();
    m_owner->SetVisible((name + ".scrollUp").c_str(), m_currentY != m_topY);
    m_owner->SetVisible((name + ".scrollDown").c_str(), m_currentY != m_bottomY);
}

void GeoEyeMenu::Show()
{
    // Writes into the clip that GeoEyeAboutMenu scrolls, not into one of this screen's own.
    if (m_owner)
        m_owner->SetText("geoeyeAbout.geoeyeAboutScroll.text", (MenuString(166, MenuStrings()) + "\n").c_str());
}

void GeoEyeMenu::Update(int ms)
{
    PlayMenuMusic();
}

std::string AboutVyreMenu::CreditsText(int stringTable, const char* version)
{
    std::string credits;
    for (int i = kFirstString; i <= kLastString; ++i) {
        std::string line = MenuString(i, stringTable);
        // The version goes in before the heading's markup, whose colour holds a "#".
        const size_t hash = line.find('#');
        // Only the first "#" is replaced, and a null version simply removes it.
        if (hash != std::string::npos)
            line.replace(hash, 1, version ? version : "");
        // Headings in the menus' accent (kit.py's ACCENT), not a colour of their own.
        if (line.find("--") != std::string::npos)
            line = "\n<font color='#f0a020'>" + line.substr(2) + "</font>";
        // A heading has to begin with "--", because the first two characters are cut off: "--Art"
        // becomes "Art" inside the font tag, after an empty line.
        credits += line + "\n";
    }
    return credits;
}

void AboutVyreMenu::Show()
{
    m_stringTable = MenuStrings();
    if (!m_owner)
        return;
    m_owner->SetTextBufferingEnabled(false);
    flash::character* text = m_owner->Find("aboutVyre.aboutVyreScroll.mcGeoeyeAboutInfo.text");
    m_clip = text;
    if (text) {
        m_currentY = AbsoluteY(text);
        // -1 marks a start not yet measured. It is measured once, and later shows return to it,
        // since scrolling moves the clip away from it.
        if (m_startY == -1) {
            m_startY = m_currentY;
            SetScrollTextPos();
        } else {
            m_currentY = m_startY;
        }
        VyreGame* game = VyreGame::GetInstance();
        m_owner->SetText(text, CreditsText(m_stringTable, game ? game->GetVersion() : "").c_str(), true);
    }
    flash::character* scroll = m_owner->Find("aboutVyre.aboutVyreScroll");
    // From here on SetScrollTextPos moves the whole scroll clip instead of the text field inside
    // it.
    m_clip = scroll;
    if (scroll) {
        // Placed where the first update starts scrolling it from, and shown in the
        // screen's first frame rather than from that update on.
        SetScrollTextPos();
        const int screenHeight = Device::GetInstance()->GetScreenHeight();
        // The distance climbed before the credits restart. A clip 2000 pixels high starting at 100
        // on a screen 320 high gives 2000 + 100 + 2240 = 4340 pixels.
        m_endDistance = int(scroll->get_height() / 20.0f + float(m_startY) + 7.0f * float(screenHeight));
        m_rectId = CharacterPlacement::AddTouchRect(m_holder, scroll);
    }
    m_owner->SetVisible("aboutVyre.scrollDown", false);
    m_owner->SetVisible("aboutVyre.scrollUp", false);
}

void AboutVyreMenu::Hide()
{
    // Puts the clip back while m_clip still refers to it, so the next showing begins at the start.
    m_currentY = m_startY;
    SetScrollTextPos();
    if (m_owner)
        m_owner->SetTextBufferingEnabled(true);
    AbstractMenu::Hide();
}

void AboutVyreMenu::Update(int ms)
{
    if (m_owner)
        m_owner->SetVisible(m_clip.get_ptr(), true);
    PlayMenuMusic();
    // The step is in pixels per update and ignores ms, so the speed follows the update rate.
    m_currentY -= int(m_speed);
    SetScrollTextPos();
    if (m_startY - m_currentY > m_endDistance)
        m_currentY = m_startY;
}

void AboutVyreMenu::OnTouch(int x, int y, int rectId)
{
    m_lastTouchY = y;
    if (rectId == m_rectId)
        m_speed = 2.0f;
}

void AboutVyreMenu::OnUnTouch(int x, int y, int rectId)
{
    if (rectId == m_rectId)
        m_speed = 1.0f;
}

void AboutVyreMenu::OnMoveTouch(int x, int y, int rectId)
{
    // m_lastTouchY stays where the finger went down, so the distance is measured from there and
    // capped at 4 pixels per move event: 30 pixels below that point still adds only 4. Passing
    // either end returns the credits to the start.
    m_currentY += std::max(-4, std::min(4, y - m_lastTouchY));
    if (m_startY - m_currentY > m_endDistance || m_currentY > m_startY)
        m_currentY = m_startY;
}

void AboutVyreMenu::SetScrollTextPos()
{
    flash::character* clip = m_clip.get_ptr();
    if (!clip)
        return;
    // m_currentY is a screen position while the matrix is relative to the parent, so the parent's
    // own offset is taken off: 100 with a parent at 30 is stored as 70 * 20 = 1400. Offsets of
    // clips further up are not counted.
    const float parentY = clip->get_parent() ? clip->get_parent()->get_matrix().m_[1][2] / 20.0f : 0.0f;
    flash::matrix m = clip->get_matrix();
    m.m_[1][2] = (float(m_currentY) - parentY) * 20.0f;
    clip->set_matrix(m);
}
