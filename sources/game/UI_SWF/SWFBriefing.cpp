/*
 * Types out the current mission's briefing one character at a time while its voice plays. Create
 * fetches the string tables that Show reads, Show fills the screen's texts, GotFocus starts the
 * voice and resets the typing clock, and Update advances the typing. LostFocus releases the voice,
 * and Hide takes the typing back to the start. The mission is read from the game in each step, so
 * it must not change between GotFocus and LostFocus.
 */
#include "game/UI_SWF/SWFBriefing.h"

#include "game/UI_SWF/SWFMenu.h"
#include "game/VyreGame.h"
#include "strings/MenuStringManager.h"

#include "flash/character.h"
#include "os/Timer.h"

#include "CSoundPackDef.h"

#include <cstdio>

// Steps over UTF-8 continuation bytes (10xxxxxx) so that a cut never splits a character: for "é!",
// 3 bytes long, one character gives 2 bytes. Asking for more characters than there are gives the
// whole length.
size_t SWFBriefing::PrefixBytes(const std::string& text, int characters)
{
    size_t at = 0;
    for (int n = 0; n < characters && at < text.size(); ++n) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return at;
}

int SWFBriefing::CharacterCount(const std::string& text)
{
    int count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

void SWFBriefing::Create()
{
    VyreGame* vyre = VyreGame::GetInstance();
    m_menuStrings = vyre->m_menuStrings;
    m_textStrings = vyre->m_levelSelectionStrings;
    m_dialogueStrings = vyre->m_dialogStrings;
}

std::string SWFBriefing::ObjectivesOfMission(int mission, int dialogueStrings)
{
    std::string list;
    // Numbers start at 1, so mission 0 begins with "OBJ_M01_0001". The first missing id ends the
    // list, while an id with an empty text is just skipped.
    for (int k = 1; k < 100; ++k) {
        char id[32];
        std::snprintf(id, sizeof(id), "OBJ_M%02d_%04d", mission + 1, k);
        const int index = MenuStringManager::getStringID(id, dialogueStrings);
        if (index < 0)
            break;
        const char* text = MenuStringManager::getString(index, dialogueStrings);
        if (!text || !text[0])
            continue;
        if (!list.empty())
            list += '\n';
        list += "- ";
        list += text;
    }
    return list;
}

void SWFBriefing::GotFocus()
{
    VyreGame* vyre = VyreGame::GetInstance();
    const unsigned voice = unsigned(VoiceOfMission(vyre->m_currentMission));
    vyre->SetSoundNeeded(voice, true);
    vyre->RefreshSounds();
    // Spoken over the briefing's music as a radio line is over the flight.
    vyre->SetSoundVolume(voice, VyreGame::kVoiceVolume);
    vyre->PlaySound(voice, false);
    vyre->QueueSound(voice, 1, false, true);
    m_elapsed = 0;
    // With the last time at 0 the first Update counts the whole timer reading as elapsed, so the
    // first character appears at once if that reading exceeds the delay.
    m_lastTime = 0;
}

void SWFBriefing::ShowTyped()
{
    if (m_owner)
        m_owner->SetText("levelBriefing.mcMissionBriefing.textBriefing.text",
                         m_briefing.substr(0, PrefixBytes(m_briefing, m_shown)).c_str());
}

void SWFBriefing::Show()
{
    AbstractMenu::Show();
    const int m = VyreGame::GetInstance()->m_currentMission;
    // Texts are found by offset from the mission: mission 3 has briefing 238, place 19 and name 3,
    // and is shown to the player as number 4.
    m_briefing = MenuText(m + 235, m_menuStrings);
    ShowTyped();
    if (!m_owner)
        return;
    m_owner->SetText("levelBriefing.mcMissionBriefing.mcTextLocation.text", MenuText(m + 16, m_textStrings));
    m_owner->SetText("levelBriefing.mcMissionBriefing.mcTextMission.text", MenuText(m, m_textStrings));
    // Beside the typed text: the mission's map (a clip with a frame per
    // mission) and its objectives, when the movie has them.
    if (flash::character* map = m_owner->Find("levelBriefing.mcMissionBriefing.mcMap"))
        m_owner->GotoFrame(map, m, false);
    if (m_owner->Find("levelBriefing.mcMissionBriefing.mcObjectives.text"))
        m_owner->SetText("levelBriefing.mcMissionBriefing.mcObjectives.text",
                         ObjectivesOfMission(m, m_dialogueStrings).c_str());
    char top[160];
    std::snprintf(top, sizeof(top), "%s %d", MenuText(14, m_textStrings), m + 1);
    m_owner->SetText("levelBriefing.topInfo.mcTopInfo.text", top);
}

void SWFBriefing::Update(int ms)
{
    VyreGame* vyre = VyreGame::GetInstance();
    vyre->PlayMusic(musicrow::kBriefing, true);
    const int voice = VoiceOfMission(vyre->m_currentMission);
    vyre->ResumeSound(unsigned(voice));
    if (m_shown < CharacterCount(m_briefing)) {
        const unsigned now = engine::os::Timer::getRealTime();
        m_elapsed += now - m_lastTime;
        // At most one character is added per update, and the time beyond the delay is dropped, so
        // a long pause does not make the text jump ahead.
        if (m_elapsed > kTypingDelay) {
            ++m_shown;
            ShowTyped();
            m_elapsed = 0;
        }
        m_lastTime = now;
    }
}

void SWFBriefing::LostFocus()
{
    VyreGame* vyre = VyreGame::GetInstance();
    const int voice = VoiceOfMission(vyre->m_currentMission);
    if (voice >= 0 && vyre->GetSoundStatus(unsigned(voice)) == 0)
        vyre->StopSound(unsigned(voice));
    // A mission without a voice (negative) has nothing to release. The sound is stopped before it
    // is marked as no longer needed.
    if (voice >= 0) {
        vyre->SetSoundNeeded(unsigned(voice), false);
        vyre->RefreshSounds();
    }
}

// Show does not reset the count of typed characters itself and relies on this.
void SWFBriefing::Hide()
{
    AbstractMenu::Hide();
    // The typing starts again when the screen shows again, from an empty text rather
    // than from what it had typed so far.
    m_shown = 0;
    ShowTyped();
}
