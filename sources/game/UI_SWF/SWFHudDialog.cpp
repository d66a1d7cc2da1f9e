// The HUD's radio dialogue: a dialogue string split into pages ("{" ... "}",
// with an optional speaker header "^N:") and segments (ended by a newline or
// "^"), typed out in the dialogue box at the pace of the page's voice clip or
// at a fixed pace, and advanced by time or by a tap on the box.
#include "game/UI_SWF/SWFHudMenu.h"

#include "game/CSettings.h"
#include "game/VyreGame.h"
#include "menufx/FlashUtils.h"
#include "strings/MenuStringManager.h"

#include "CSoundPackDef.h"

#include <osp/Log.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// The beds' gain while a voice plays (-9 dB).
const float kVoiceDuck = 0.35f;

bool VoicesOn()
{
    return CSettings::GetInstance()->IsVoiceEnabled();
}

bool SoundOn()
{
    return VyreGame::GetInstance()->IsSoundEnabled();
}

bool Japanese()
{
    return std::strcmp(MenuStringManager::GetCurrentLanguage(), "JA") == 0;
}

} // namespace

// Parses the next segment out of m_dialogText and resets the clocks for it. The segment is the
// byte range from m_segmentStart up to, not including, m_segmentEnd. With "{^3:Hello\nWorld}" the
// first call sets avatar 3, a page length of 11 and the range 4 to 9 ("Hello"); the second starts
// at 10, stops on the brace at 15 and finds nothing more.
void SWFHudMenu::GetWrappedText()
{
    m_revealClock = m_waitClock = m_voiceClock = m_segmentTime = 0;
    m_pageLength = m_pageLines = 0;
    m_previousFrameTime = 0;
    m_moreSegments = m_pageStart = m_endedAtNewline = m_delayAdded = false;
    const std::string& t = m_dialogText;
    const int length = int(t.size());
    // m_segmentEnd stands on the character that ended the last segment, so reading goes on one
    // past it. Number 0 means nothing was read yet, which is why callers raise m_segmentNumber
    // only after this call.
    int pos = m_segmentNumber == 0 ? 0 : m_segmentEnd + 1;
    while (pos < length && (t[size_t(pos)] == ' ' || t[size_t(pos)] == '\n'))
        ++pos;
    if (pos < length && t[size_t(pos)] == '{') {
        m_pageStart = true;
        ++m_pageNumber;
        ++pos;
        if (pos < length && t[size_t(pos)] == '^') {
            int number = 0;
            ++pos;
            while (pos < length && t[size_t(pos)] >= '0' && t[size_t(pos)] <= '9') {
                // The cap keeps a long run of digits from overflowing the int.
                number = std::min(number * 10 + (t[size_t(pos)] - '0'), 1000000);
                ++pos;
            }
            if (pos < length && t[size_t(pos)] == ':')
                ++pos;
            while (pos < length && t[size_t(pos)] == ' ')
                ++pos;
            m_avatar = number;
            // Frames count from 0: speaker 3 shows frame 2, a missing number shows frame 0, and 21
            // or more shows frame 1.
            FlashUtils::GotoFrame(m_avatars.get_ptr(), number >= 21 ? 1 : std::max(number - 1, 0));
        }
        // The page length counts bytes up to the closing brace, newlines included. SetUpVoice
        // spreads the clip's length over it.
        int end = pos;
        m_pageLines = 1;
        while (end < length && t[size_t(end)] != '}') {
            if (t[size_t(end)] == '\n')
                ++m_pageLines;
            ++end;
        }
        m_pageLength = end - pos;
    }
    pos = std::min(pos, length);
    m_segmentStart = m_revealed = pos;
    // An empty page or segment ("{}", "\n\n") ends where it starts.
    int end = pos;
    // A newline right after the page's opening counts as text of the segment rather than as its
    // end.
    if (pos < length && t[size_t(pos)] != '}' && t[size_t(pos)] != '^')
        ++end;
    while (end < length && t[size_t(end)] != '\n' && t[size_t(end)] != '}' && t[size_t(end)] != '^')
        ++end;
    m_segmentEnd = end;
    if (end < length) {
        const char c = t[size_t(end)];
        if (c == '\n') {
            m_moreSegments = true;
            m_endedAtNewline = true;
        } else if (c == '}') {
            m_moreSegments = end + 1 < length;
        } else {
            m_moreSegments = true;
        }
    }
}

// Picks the pace of the page just parsed, with three outcomes: a playing clip sets the pace, a
// paused game leaves the clip pending for UpdateDialog to retry, and anything else keeps the fixed
// 30 ms of typing and 15 ms of waiting per character. It clears m_pageStart, so a page is set up
// once.
void SWFHudMenu::SetUpVoice(bool radioSound)
{
    VyreGame* game = VyreGame::GetInstance();
    // Pages count from 1, the clips of a dialogue from 0.
    const int clip = MenuStringManager::getVfxIndex(m_dialogId, m_pageNumber - 1);
    m_revealPerChar = 30;
    m_endWaitPerChar = 15;
    m_voiceThreshold = 0;
    if (clip >= 0 && VoicesOn() && SoundOn() && !game->IsPaused()) {
        if (m_voiceClip >= 0 && game->GetSoundStatus(unsigned(m_voiceClip)) == 0)
            game->StopSound(unsigned(m_voiceClip));
        // The queue loads the clip (and releases it once played), so its length is
        // known only from here on. A clip that could not be read never ends: its page
        // keeps the pace of a page without a voice rather than waiting for it.
        game->QueueSound(unsigned(clip), 1, false, true);
        const float seconds = game->GetAudioLength(unsigned(clip));
        if (seconds <= 0.0f) {
            m_voiceClip = -1;
            m_pageStart = false;
            return;
        }
        if (radioSound)
            game->PlaySound(soundrow::kPlaneIncomingRadioMessage, false);
        m_voiceClip = clip;
        // The radio is heard over the flight: the voice louder than an effect, the
        // rest lowered while it speaks.
        game->SetSoundVolume(unsigned(clip), VyreGame::kVoiceVolume);
        game->DuckOtherSounds(unsigned(clip), kVoiceDuck);
        // A page without characters is timed as one character.
        const int perChar = int(seconds / float(std::max(m_pageLength, 1)) * 1000.0f);
        // The clip's time per character is split 70 to 30 between typing and waiting. A 10 s clip
        // over 100 characters gives 100 ms each: 70 to type, 30 to wait, and a threshold of 1000
        // ms.
        m_voiceThreshold = int(seconds * 0.1f * 1000.0f);
        m_endWaitPerChar = int(perChar * 0.3f);
        m_revealPerChar = std::max(int(perChar * 0.7f), 1);
    } else if (clip >= 0 && VoicesOn() && SoundOn()) {
        m_voicePending = true;
        m_voiceClip = -1;
    } else {
        m_voiceClip = -1;
    }
    m_pageStart = false;
}

void SWFHudMenu::ShowDialog(int stringId)
{
    __App_info("SWFHudMenu", __LINE__, "dialogue %d: %s", stringId, DialogueString(stringId));
    StartDialogue(stringId, DialogueString(stringId));
}

// Starts the dialogue from its first page, replacing one under way. m_voiceClip is left as it is,
// because SetUpVoice needs it to stop the old clip before queueing a new one.
void SWFHudMenu::StartDialogue(int stringId, const std::string& text)
{
    if (!m_pMenuFX)
        return;
    m_pMenuFX->SetVisible("HUD_DIALOG.btnDialog", true);
    m_pMenuFX->SetVisible("HUD_DIALOG.btnAvatars", true);
    m_dialogActive = true;
    m_voicePending = false;
    m_dialogId = stringId;
    m_dialogText = text;
    m_segmentStart = m_segmentEnd = m_revealed = 0;
    m_pageNumber = m_segmentNumber = 0;
    GetWrappedText();
    // From here on m_segmentNumber is the number of the segment on screen, counted from 1;
    // UpdateDialog compares it that way.
    ++m_segmentNumber;
    if (m_pageStart)
        SetUpVoice(true);
    m_pMenuFX->SetText(m_dialogTextField.get_ptr(), "");
}

void SWFHudMenu::HideDialog()
{
    if (m_pMenuFX) {
        m_pMenuFX->SetVisible("HUD_DIALOG.btnDialog", false);
        m_pMenuFX->SetVisible("HUD_DIALOG.btnAvatars", false);
        m_pMenuFX->SetText(m_dialogTextField.get_ptr(), "");
    }
    m_dialogActive = false;
    VyreGame* game = VyreGame::GetInstance();
    if (m_voiceClip >= 0 && game && game->GetSoundStatus(unsigned(m_voiceClip)) == 0)
        game->StopSound(unsigned(m_voiceClip));
}

// Within a page the clip and its pace carry on. A new page stops the old clip and sets up its own,
// without the incoming radio signal that opens a dialogue.
void SWFHudMenu::NextSegment()
{
    GetWrappedText();
    ++m_segmentNumber;
    if (m_pageStart) {
        VyreGame* game = VyreGame::GetInstance();
        if (m_voiceClip >= 0 && game->GetSoundStatus(unsigned(m_voiceClip)) == 0)
            game->StopSound(unsigned(m_voiceClip));
        SetUpVoice(false);
    }
}

// Moves on at once, even if the segment is still being typed; after the last segment it closes the
// box.
void SWFHudMenu::SkipDialog()
{
    if (!m_dialogActive)
        return;
    VyreGame* game = VyreGame::GetInstance();
    if (SoundOn() && m_voiceClip >= 0)
        game->StopSound(unsigned(m_voiceClip));
    if (!m_moreSegments) {
        HideDialog();
        return;
    }
    NextSegment();
}

// Holds the dialogue back by setting the running clock behind: the typing clock while characters
// remain, the waiting clock after that. A wait clock at 200 delayed by 500 drops to -300 and must
// climb back. Only one delay counts per segment, as GetWrappedText clears m_delayAdded.
void SWFHudMenu::AddDialogDelay(int ms)
{
    if (!m_dialogActive || m_delayAdded)
        return;
    m_delayAdded = true;
    if (m_revealed < m_segmentEnd)
        m_revealClock -= ms;
    else
        m_waitClock -= ms;
}

// Handles voices being switched off in mid-dialogue. Forgetting the clip sends UpdateDialog to its
// branch without a voice, so the dialogue no longer depends on the clip's status.
void SWFHudMenu::CheckCurrentVFX()
{
    if (VoicesOn() || m_voiceClip < 0)
        return;
    VyreGame* game = VyreGame::GetInstance();
    if (game->GetSoundStatus(unsigned(m_voiceClip)) != 4)
        game->StopSound(unsigned(m_voiceClip));
    m_voiceClip = -1;
}

// Runs one frame in two phases: it types until m_revealed reaches m_segmentEnd, then waits and
// moves on. It uses m_pMenuFX unchecked, so call it only with a movie loaded.
void SWFHudMenu::UpdateDialog(int ms)
{
    VyreGame* game = VyreGame::GetInstance();
    if (m_voicePending && !game->IsPaused()) {
        m_voicePending = false;
        SetUpVoice(true);
    }
    int frame = ms;
    // A frame more than ten times as long as the one before counts as the earlier one, so a hitch
    // does not swallow text. After 16 ms, a 400 ms frame counts as 16 but a 100 ms frame counts in
    // full.
    if (m_previousFrameTime > 0 && m_previousFrameTime < ms / 10)
        frame = m_previousFrameTime;
    m_previousFrameTime = frame;
    // Japanese text appears at once instead of being typed: 9000 ms at 30 ms a character reveals
    // 300 or more. The typing time is added to the wait, so the reader loses none of it.
    if (Japanese() && m_revealClock == 0) {
        m_revealClock = 9000;
        m_endWaitPerChar += m_revealPerChar;
    }
    m_revealClock += frame;
    m_segmentTime += frame;
    const bool subtitles = CSettings::GetInstance()->AreSubtitlesEnabled();
    if (m_revealed < m_segmentEnd) {
        const int perChar = std::max(m_revealPerChar, 1);
        // The remainder stays on the clock to keep the pace even: 100 ms at 30 ms a character
        // reveals 3 and leaves 10 ms.
        if (m_revealClock >= perChar) {
            m_revealed = std::min(m_revealed + m_revealClock / perChar, m_segmentEnd);
            m_revealClock %= perChar;
        }
        if (subtitles) {
            const std::string shown = m_dialogText.substr(size_t(m_segmentStart), size_t(m_revealed - m_segmentStart));
            m_pMenuFX->SetText(m_dialogTextField.get_ptr(), shown.c_str());
            m_pMenuFX->SetVisible("HUD_DIALOG.btnDialog", true);
            m_pMenuFX->SetVisible("HUD_DIALOG.btnAvatars", true);
        } else {
            m_pMenuFX->SetVisible("HUD_DIALOG.btnDialog", false);
            m_pMenuFX->SetVisible("HUD_DIALOG.btnAvatars", VoicesOn());
        }
        return;
    }
    const int segmentLength = m_segmentEnd - m_segmentStart;
    bool end = false;
    // Dialogues 132 and 133 step by time alone: segments 1 to 8 of the first after 1000 ms, 2 to
    // 11 of the second after 900 ms, once typed.
    if ((m_dialogId == 132 && m_segmentTime > 1000 && m_segmentNumber < 9) ||
        (m_dialogId == 133 && m_segmentTime > 900 && m_segmentNumber >= 2 && m_segmentNumber <= 11)) {
        end = true;
    } else if (SoundOn() && m_voiceClip >= 0) {
        m_waitClock += frame;
        if (game->GetSoundStatus(unsigned(m_voiceClip)) == 0)
            m_voiceClock += frame;
        // A segment cut at a newline needs only its own wait. One that ends otherwise also needs
        // the clip to have been heard past its threshold.
        end = m_segmentTime > 1000 && m_waitClock > m_endWaitPerChar * segmentLength &&
              (m_endedAtNewline || m_voiceClock > m_voiceThreshold);
    } else {
        m_waitClock += frame;
        // Without a voice the wait is at least a second: 40 characters at 15 ms make 600, so 1000
        // applies, while 100 characters wait 1500.
        end = m_segmentTime > 1000 && m_waitClock > std::max(m_endWaitPerChar * segmentLength, 1000);
    }
    if (!end)
        return;
    if (m_moreSegments) {
        __App_info("VYRE", __LINE__, "+ MultiDialog () ID: %d", m_dialogId);
        NextSegment();
    } else {
        HideDialog();
    }
}

// Draws one frame with the dialogue box forced on, with sample text if no dialogue runs, then puts
// back the visibility and text it found.
void SWFHudMenu::RenderWithDialogBox()
{
    if (!m_pMenuFX) {
        Render();
        return;
    }
    const char* box = "HUD_DIALOG.btnDialog";
    const char* avatars = "HUD_DIALOG.btnAvatars";
    const bool boxShown = m_pMenuFX->IsVisible(box);
    const bool avatarsShown = m_pMenuFX->IsVisible(avatars);
    m_pMenuFX->SetVisible(box, true);
    m_pMenuFX->SetVisible(avatars, true);
    if (!m_dialogActive)
        m_pMenuFX->SetText(m_dialogTextField.get_ptr(), "Tower:");
    Render();
    m_pMenuFX->SetVisible(box, boxShown);
    m_pMenuFX->SetVisible(avatars, avatarsShown);
    if (!m_dialogActive)
        m_pMenuFX->SetText(m_dialogTextField.get_ptr(), "");
}
