// The level's side of the mission script: triggers and waypoints from the
// mission scene, the waves' units, the mission's start at its checkpoint and
// the script's ends.
#include "game/Levels/CLevel.h"

#include "game/CEngine.h"
#include "game/Controllers/ObjectController.h"
#include "game/Controllers/PlayerController.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/Triggers/CTriggerCheckpoint.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/Triggers/CTriggerUnitWave.h"
#include "game/Levels/Triggers/CTriggerWaypoint.h"
#include "game/Levels/UnitTemplate.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Scene3d.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/VyreGame.h"

#include "io/IAttributes.h"
#include "io/IFileSystem.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"

#include <osp/Log.h>

#include <cstdio>

namespace
{
// Gives the name under which a stage's checkpoint is looked up: stage 3 yields "Checkpoint_3". The
// buffer has room for any int: 11 letters, up to 11 characters of number and the closing zero make
// 23 of its 32 bytes.
engine::core::stringc CheckpointName(int stage)
{
    char text[32];
    std::snprintf(text, sizeof text, "Checkpoint_%d", stage);
    return engine::core::stringc(text);
}
} // namespace

// Stage 0 stands in when there is no trigger manager, so callers such as the warning in
// InitMission need no check of their own.
int CLevel::GetCheckpointID() const
{
    return m_triggerManager ? m_triggerManager->m_currentStage : 0;
}

// The stage lives in the trigger manager alone: without one the value is dropped, and
// GetCheckpointID goes on returning 0.
void CLevel::SetCheckpointID(int stage)
{
    if (m_triggerManager)
        m_triggerManager->SetCurrentStage(stage);
}

CTriggerCheckpoint* CLevel::FindStageCheckpoint() const
{
    if (!m_triggerManager)
        return nullptr;
    // The cast relies on the lookup matching the type as well as the name. The result is null when
    // the stage has no checkpoint, and callers must expect that.
    return static_cast<CTriggerCheckpoint*>(
        m_triggerManager->FindTriggerByNameType(CheckpointName(m_triggerManager->m_currentStage), TRIGGER_CHECKPOINT));
}

// Moves the player's object and its scene node together, so that what is simulated and what is
// drawn agree at once. Nothing changes if the player or the checkpoint is missing.
void CLevel::PlacePlayerAt(const CTriggerCheckpoint* checkpoint)
{
    CDynamicObject* player = GetPlayerAircraft();
    if (!player || !checkpoint)
        return;
    // The rotation goes in before RecomputeAxes, which takes no arguments and so has to find the
    // new rotation on the object. CreateUnit keeps the same order.
    player->m_rotation = checkpoint->m_spawnRotation;
    player->m_refreshOrientation = true;
    player->RecomputeAxes();
    player->m_position = checkpoint->m_spawnPosition;
    // The previous position is set to the new one too, so the jump to the checkpoint leaves no
    // distance between them that could pass for a movement.
    player->m_prevPosition = checkpoint->m_spawnPosition;
    player->SetSpawnPos(checkpoint->m_spawnPosition);
    if (player->GetSceneNode()) {
        player->GetSceneNode()->setPosition(checkpoint->m_spawnPosition);
        player->GetSceneNode()->setRotation(checkpoint->m_spawnRotation);
    }
}

// Starts the mission at the current stage, which must therefore be set before this call. A missing
// checkpoint is only logged: the player stays where it is, and the camera and touches are still
// set up.
void CLevel::InitMission()
{
    m_fadeActive = false;
    CTriggerCheckpoint* checkpoint = FindStageCheckpoint();
    if (checkpoint) {
        PlacePlayerAt(checkpoint);
        // The player is placed first, so the checkpoint's action starts with the player already at
        // the spawn point.
        m_triggerManager->DoAction(checkpoint);
    } else {
        __App_info("CLevel", __LINE__, "warning: the mission has no trigger \"%s\"",
                   CheckpointName(GetCheckpointID()).c_str());
    }
    // Control type 7 is kept if it is already active at this point; any other type is replaced by
    // 1.
    if (m_cameraControl.GetControlType() != 7)
        m_cameraControl.SetControlType(1);
    if (VyreGame* game = VyreGame::GetInstance())
        game->SetProcessTouches(true);
}

void CLevel::ForceMissionFail()
{
    // Once dead or failed, a second failure (two missile units reaching the
    // player) pushed a second message panel, which the retry left on screen.
    PlayerController* player = dynamic_cast<PlayerController*>(m_playerController);
    if (player && player->IsDead())
        return;
    if (SWFHudMenu* hud = Hud()) {
        hud->HideDialog();
        hud->ShowDeathMessage(186);
    }
    // Dead from now on, without a crash: the retry menu follows as after a
    // death (the message alone hid the HUD and its pause button for good).
    if (player)
        player->MarkDead(static_cast<int>(m_currentTime));
    // Set even when the level has no PlayerController to mark as dead.
    m_playerDead = true;
}

// Only empties the energy and closes the dialog. Unlike ForceMissionFail, it shows no message and
// does not set m_playerDead itself.
void CLevel::ForcePlayerDeath()
{
    // The player's next update runs the crash.
    if (m_playerController)
        m_playerController->m_energy = 0.f;
    if (SWFHudMenu* hud = Hud())
        hud->HideDialog();
}

// Links each unit template to its wave by trigger name, in both directions: the template keeps the
// wave and the wave gets the template. The templates and the triggers must both exist by then.
void CLevel::InitWaveTriggers()
{
    if (!m_triggerManager)
        return;
    for (UnitTemplate* unit : m_unitTemplates) {
        CTrigger* wave = m_triggerManager->FindTriggerByNameType(unit->m_spawnTriggerName, TRIGGER_UNIT_WAVE);
        if (!wave) {
            // A unit with an empty trigger name is skipped without a warning, since it asks for no
            // wave. CreateUnit hides a unit only on account of its wave, so a unit without one is
            // not hidden there.
            if (unit->m_spawnTriggerName.size() > 0)
                __App_info("CLevel", __LINE__,
                           "warning: unit \"%s\" is spawned by \"%s\", which is no wave of the mission",
                           unit->m_name.c_str(), unit->m_spawnTriggerName.c_str());
            continue;
        }
        unit->m_waveTrigger = static_cast<CTriggerUnitWave*>(wave);
        unit->m_waveTrigger->AddUnit(unit);
    }
    // Runs after the loop, when the waves have received their units.
    m_triggerManager->InitWaveTriggers();
}

// Adds a trigger for a scene node. A cinematic is different: its own model is loaded, and the
// trigger is built on that model in place of the node.
void CLevel::CreateTrigger(engine::scene::ISceneNode* node, engine::io::IAttributes* userData)
{
    if (!m_triggerManager)
        return;
    if (userData->getAttributeAsString("!TriggerType") != "Cinematic") {
        m_triggerManager->AddTrigger(node, userData);
        return;
    }
    // A missing attribute becomes -1, which fails the range check below, so such a cinematic gets
    // no trigger at all.
    const int id = userData->findAttribute("$CinematicID") >= 0 ? userData->getAttributeAsInt("$CinematicID") : -1;
    // The id indexes CINEMATICS_FILES, so it must lie between 0 and kCinematicCount - 1.
    if (id < 0 || id >= GameDesign::kCinematicCount) {
        __App_info("CLevel", __LINE__, "warning: a cinematic names no cinematic file (%d)", id);
        return;
    }
    engine::scene::ISceneNode* model = nullptr;
    Scene3d::GetInstance()->LoadMeshSceneNode(CINEMATICS_FILES[id], model);
    if (!model) {
        // The cinematic still runs its script without its scene.
        m_triggerManager->AddTrigger(node, userData);
        return;
    }
    // The model joins the scene before the loader's reference is dropped. In the other order the
    // drop could release the last reference and free the model.
    CEngine::s_scene->getRootSceneNode()->addChild(model);
    model->drop();
    // Fog is the default: it is left off only if the attribute is present and true.
    if (userData->findAttribute("!DisableFog") < 0 || !userData->getAttributeAsBool("!DisableFog"))
        Scene3d::SetFogToAll(model, true);
    // The model takes over the place, size and id of the scene node, because the trigger sees only
    // the model from here on.
    model->setPosition(node->getPosition());
    model->setRotation(node->getRotation());
    model->setScale(node->getScale());
    model->setID(node->getID());
    m_triggerManager->AddTrigger(model, userData);
}

// Stores the waypoint whether or not it has an action; only one with an action gets a trigger as
// well. CreateUnit checks waypoint ids against the size of this list, so leaving entries out would
// turn valid ids into rejected ones.
void CLevel::CreateWaypoint(engine::scene::ISceneNode* node, engine::io::IAttributes* userData)
{
    CWaypoint waypoint(node, userData);
    if (waypoint.m_action != 0 && m_triggerManager) {
        CTrigger* trigger = m_triggerManager->AddTrigger(node, userData);
        // AddTrigger returns the base type, so the type is checked before the cast.
        if (trigger && trigger->GetType() == TRIGGER_WAYPOINT)
            waypoint.m_trigger = static_cast<CTriggerWaypoint*>(trigger);
    }
    // The list receives a copy, so the trigger has to be set on the waypoint before this line.
    m_waypoints.push_back(waypoint);
}
