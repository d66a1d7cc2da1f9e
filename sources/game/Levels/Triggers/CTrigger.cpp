/*
 * Turns a trigger node's attributes into the plain values the mission script works with. The
 * constructor passes references through ReferenceName and text identifiers through StringId, so
 * the fields hold bare names and table indices rather than raw attribute text.
 */
#include "game/Levels/Triggers/CTrigger.h"

#include "game/Levels/AttributeOr.h"
#include "game/VyreGame.h"
#include "strings/MenuStringManager.h"

#include "io/IAttributes.h"

using sceneattr::IntOr;
using sceneattr::StringOr;

engine::core::stringc CTrigger::ReferenceName(const engine::core::stringc& value)
{
    // In "Trigger-#Wave" the dash is at 7, so the name starts at 9 and is "Wave"; "#Wave" has no
    // dash and starts at 1.
    const int dash = value.find("-");
    const int from = dash >= 0 ? dash + 2 : 1;
    // A value with nothing after the skipped characters gives an empty name.
    if (from >= static_cast<int>(value.size()))
        return engine::core::stringc();
    return value.subString(from, value.size() - from);
}

int CTrigger::StringId(const engine::core::stringc& identifier)
{
    if (identifier.size() == 0)
        return -1;
    VyreGame* game = VyreGame::GetInstance();
    return MenuStringManager::getStringID(identifier.c_str(), game ? game->m_dialogStrings : -1);
}

CTrigger::CTrigger(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes)
{
    m_name = StringOr(attributes, "Name");
    m_actionType = static_cast<ACTION_TYPE>(static_cast<uint8_t>(IntOr(attributes, "$ActionType", 0)));
    m_actionObject = ReferenceName(StringOr(attributes, "_ActionObject"));
    m_dialogId = StringId(StringOr(attributes, "$DialogID"));
    m_failMissionDialogId = StringId(StringOr(attributes, "$FailMissionDialogID"));
    m_objectiveTextId = StringId(StringOr(attributes, "$ObjectiveText"));
    m_objectiveObject = ReferenceName(StringOr(attributes, "_ObjectiveObject"));
    m_stageId = IntOr(attributes, "StageID", 0);
    m_timer = IntOr(attributes, "Timer", 0);
    m_hasTimer = m_timer > 0;
    m_icon = IntOr(attributes, "Icon", 0);
}
