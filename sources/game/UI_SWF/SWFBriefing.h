#pragma once
// The front end's briefing (state "levelBriefing"), which the level selection
// opens: the chosen mission's long briefing typed out while its voice plays,
// beside its map and objectives; its movie goes on to the hangar. Constructed
// with its state name; the front end's holder owns it. It points at characters
// of the holder's movie and owns none.
#include "game/UI_SWF/AbstractMenu.h"
#include "game/UI_SWF/MenuStates.h"

#include "CSoundPackDef.h"

#include <cstddef>
#include <string>

class SWFBriefing : public AbstractMenu
{
public:
    // Milliseconds between two typed characters (more than this).
    static constexpr unsigned kTypingDelay = 25;

    explicit SWFBriefing(const char* name = frontendstate::levelBriefing) : AbstractMenu(name) {}

    void Create() override;
    void Show() override;
    void Hide() override;
    void GotFocus() override;
    void LostFocus() override;
    void Update(int ms) override;
    // Roll-overs set no focus here.
    void OnEvent(RenderFX::Event& event) override {}

    // The briefing voice of the current mission.
    static int VoiceOfMission(int mission) { return mission + soundrow::kFirstBriefing; }
    // Bytes of the first n characters (UTF-8 sequences are kept whole).
    static size_t PrefixBytes(const std::string& text, int characters);
    // The number of characters of the text.
    static int CharacterCount(const std::string& text);
    // The mission's objectives, one a line, from the dialogue table's texts
    // "OBJ_M<mission + 1, two digits>_0001", "..._0002", ... up to the first missing.
    static std::string ObjectivesOfMission(int mission, int dialogueStrings);

    int m_menuStrings = -1;
    int m_textStrings = -1;
    int m_dialogueStrings = -1;
    std::string m_briefing;
    int m_shown = 0;
    unsigned m_elapsed = 0;
    unsigned m_lastTime = 0;

private:
    void ShowTyped();
};
