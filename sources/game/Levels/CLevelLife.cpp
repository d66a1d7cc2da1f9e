// The level's side of the player's life: the respawn at the current stage's checkpoint.
#include "game/Levels/CLevel.h"

#include "game/Controllers/PlayerController.h"
#include "game/Effects/GameFx.h"
#include "game/Scene3d.h"
#include "game/Levels/Triggers/CTriggerCheckpoint.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/UnitTemplate.h"
#include "game/Objects/CDynamicObject.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/VyreGame.h"

void CLevel::Respawn()
{
    m_respawnRequest = false;
    if (!m_multiplayer) {
        // A copy: deleting a controller changes the list.
        const std::vector<ObjectController*> controllers = m_controllers;
        for (ObjectController* controller : controllers)
            if (controller->GetControllerType() != 1)
                RemoveObjController(controller);
        for (CDynamicObject* object : m_objects)
            object->ReInit();
        for (UnitTemplate* unit : m_unitTemplates)
            unit->m_spawnedControllerIndex = -1;
    }
    // Multiplayer looks for the bare name.
    CTriggerCheckpoint* checkpoint =
        m_multiplayer ? (m_triggerManager ? static_cast<CTriggerCheckpoint*>(m_triggerManager->FindTriggerByNameType(
                                                "Checkpoint_", TRIGGER_CHECKPOINT))
                                          : nullptr)
                      : FindStageCheckpoint();
    if (checkpoint)
        PlacePlayerAt(checkpoint);
    m_cameraControl.SetControlType(1);
    m_cameraControl.SetNodeTarget(GetPlayerAircraft());
    CCameraControl::HUDShow();
    VyreGame* game = VyreGame::GetInstance();
    if (game)
        game->ClearInputs();
    if (SWFHudMenu* hud = game ? game->m_hud : nullptr) {
        // The death screen gives way to the flight HUD, unless a fade keeps it hidden.
        if (!hud->m_hudAlive && !m_hudHiddenByFade)
            hud->ShowIngameHud();
        hud->Reinit();
    }
    m_hudHiddenByFade = false;
    if (PlayerController* player = static_cast<PlayerController*>(m_playerController))
        player->Respawn();
    if (m_triggerManager)
        m_triggerManager->LoadTriggerState();
    if (GameFx* fx = GameFx::PeekInstance()) {
        fx->InitDustTrails();
        fx->InitParticles();
    }
    Scene3d::ClearScreenFlashes();
}
