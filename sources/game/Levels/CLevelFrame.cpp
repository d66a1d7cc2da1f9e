// The level's share of the frame beyond the objects: the debug keys, the
// detail that follows the frame rate, the cinematic phases and the screen fade.
#include "game/Levels/CLevel.h"

#include "GameStates/GSDebriefing.h"
#include "game/CEngine.h"
#include "game/Controllers/ObjectController.h"
#include "game/Effects/GameFx.h"
#include "game/Levels/Triggers/CTriggerCinematic.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Scene3d.h"
#include "game/Terrain/CROAMSceneNode.h"
#include "game/Terrain/Landscape.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/VyreGame.h"
#include "game/Weapons/CPoolObjects.h"
#include "platform/GamePadManager.h"

#include "scene/ISceneNode.h"
#include "video/IVideoDriver.h"
#include "video/SMaterial.h"

#include <algorithm>

// Runs the level's extras around each frame and keeps their state. Debug keys act on the first
// pad, a frame-rate state nudges shared detail globals and then refreshes the terrain's distance
// table, and a cinematic saves the player's pose and the camera type, then puts them back at its
// end. The fade is a small state machine: StartFadeOut arms it and each DrawFadeInOut call
// advances it, first to black and then back to clear. It stays black while a cinematic runs, and
// reaching black can raise the respawn request.
float gLODmult = 1.f;
float gDistOffset = 0.f;
bool g_bEnableMissileLights = true;

namespace
{
const uint32_t kKeyDebriefing = 1u << 27;
const uint32_t kKeyKillAll = 1u << 30;
const uint32_t kKeyPostProcess = 1u << 23;
const uint32_t kKeyWireframe = 1u << 16;
} // namespace

// Works on released keys, not held ones, so one press flips a toggle once instead of on every
// frame it is down.
void CLevel::UpdateDebugKeys()
{
    const GamePad* pad = GamePadManager::GetInstance()->GetGamePad(0);
    if (!pad)
        return;
    const uint32_t released = pad->GetKeysReleased();
    if (released & kKeyDebriefing) {
        if (VyreGame* game = VyreGame::GetInstance())
            game->SetNextState(new GSDebriefing());
    }
    if (released & kKeyKillAll)
        KillAll();
    if (released & kKeyPostProcess) {
        Scene3d* scene = Scene3d::GetInstance();
        scene->m_postProcessEnabled = !scene->m_postProcessEnabled;
    }
    if ((released & kKeyWireframe) && m_terrainNode) {
        for (unsigned i = 0; i < 2; ++i)
            if (engine::video::SMaterial* material = m_terrainNode->getMaterial(i))
                material->setFlag(engine::video::EMF_WIREFRAME, !material->getFlag(engine::video::EMF_WIREFRAME));
    }
}

void CLevel::KillAll()
{
    // A copy: an enemy's death may change the list.
    const std::vector<CDynamicObject*> objects = m_objects;
    for (CDynamicObject* object : objects) {
        ObjectController* controller = object->m_controller;
        if (!controller || controller->GetControllerType() != 2)
            continue;
        // The energy is emptied before OutEnergy, so the controller goes through its own end
        // instead of being deleted here.
        controller->m_energy = 0.f;
        controller->OutEnergy();
    }
}

void CLevel::ResetFrameRateDetail()
{
    gLODmult = 1.f;
    gDistOffset = 0.f;
    g_bEnableMissileLights = true;
}

void CLevel::ResetMissionStatics()
{
    ResetFrameRateDetail();
    Landscape::ResetStatics();
    GameFx::ResetStatics();
    CPoolObjects::ResetStatics();
    Scene3d::ClearScreenFlashes();
}

void CLevel::UpdateDynamicFPS(int state)
{
    // Rates are per second, and h halves them. A 50 ms frame gives s = 0.05 and h = 0.025, so
    // gROAMDist moves by 3 and gLODmult by 0.005; from 180 down to 60 takes two seconds.
    const float s = m_dt / 1000.f;
    const float h = s / 2.f;
    switch (state) {
    case 0:
        g_bEnableMissileLights = false;
        g_maxVisualBullets = 0;
        // Tested before the step, so it may end a little under 0.75.
        if (gLODmult > 0.75f)
            gLODmult -= 0.1f * s;
        gROAMDist = std::max(60.f, gROAMDist - 120.f * h);
        gDistOffset = std::max(0.f, gDistOffset - 15.f * h);
        g_cloudAmount = std::max(0.f, g_cloudAmount - 0.1f * h);
        break;
    // The middle state holds the detail where it is: it returns early, so no distance changes and
    // the terrain's table needs no refresh.
    case 1:
        g_maxVisualBullets = 3;
        return;
    default:
        g_bEnableMissileLights = true;
        g_maxVisualBullets = 3;
        if (gLODmult < 1.f)
            gLODmult += 0.1f * s;
        gROAMDist = std::min(180.f, gROAMDist + 120.f * h);
        gDistOffset = std::min(180.f, gDistOffset + 15.f * h);
        g_cloudAmount = std::min(1.f, g_cloudAmount + 0.1f * h);
        break;
    }
    if (m_terrainNode)
        m_terrainNode->InitDistanceTable();
}

void CLevel::StartCinematicPhase(CTriggerCinematic* trigger)
{
    m_cinematic = true;
    m_cinematicTrigger = trigger;
    const int type = m_cameraControl.GetControlType();
    // Types 0, 3, 4 and 5 are not returned to after the cinematic: type 4 is saved as 1, while
    // type 2 is saved as 2. This must be read before the camera switches to 7.
    m_savedCameraType = (type == 0 || type == 3 || type == 4 || type == 5) ? 1 : type;
    m_cameraControl.SetControlType(7);
    VyreGame* game = VyreGame::GetInstance();
    if (game && game->m_hud)
        game->m_hud->StartCinematic();
    if (CDynamicObject* player = GetPlayerAircraft()) {
        m_cinematicSavedPosition = player->m_position;
        if (player->GetSceneNode())
            m_cinematicSavedRotation = player->GetSceneNode()->getRotation();
    }
    if (game)
        game->ClearInputs();
}

void CLevel::EndCinematicPhase()
{
    m_cinematic = false;
    m_cinematicTrigger = nullptr;
    if (m_savedCameraType == 0 || m_savedCameraType == 5)
        m_savedCameraType = 1;
    m_cameraControl.SetControlType(m_savedCameraType);
    VyreGame* game = VyreGame::GetInstance();
    if (game && game->m_hud) {
        game->m_hud->EndCinematic();
        game->m_hud->Reinit(true);
    }
    for (CDynamicObject* object : m_objects)
        object->m_refreshOrientation = true;
    if (CDynamicObject* player = GetPlayerAircraft()) {
        // The object and its node both take the saved place, since UpdateCinematicPlayer moved
        // both along the trigger's dummy.
        player->m_position = m_cinematicSavedPosition;
        if (engine::scene::ISceneNode* node = player->GetSceneNode()) {
            node->setPosition(m_cinematicSavedPosition);
            node->setRotation(m_cinematicSavedRotation);
        }
    }
    if (game)
        game->ClearInputs();
}

void CLevel::UpdateCinematicPlayer()
{
    engine::scene::ISceneNode* dummy = m_cinematicTrigger ? m_cinematicTrigger->m_targetDummy : nullptr;
    CDynamicObject* player = GetPlayerAircraft();
    if (!dummy || !player)
        return;
    player->m_position = dummy->getAbsolutePosition();
    if (engine::scene::ISceneNode* node = player->GetSceneNode()) {
        node->setPosition(player->m_position);
        node->setRotation(dummy->getRotation());
    }
}

// The alpha is left as it is, so a fade started while the picture is still clearing darkens from
// the present shade without a jump.
void CLevel::StartFadeOut()
{
    m_fadeActive = true;
    m_fadeFullyBlack = false;
    m_fadeInDone = false;
}

namespace
{
int FadeStep(unsigned dt)
{
    // At 16 ms the step is 6, so black takes 43 calls. Below 3 ms the product truncates to 0, and
    // the minimum of 1 keeps the fade moving.
    return std::max(1, static_cast<int>(0.4f * static_cast<float>(dt)));
}

void DrawFadeRectangle(int alpha)
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    if (!driver)
        return;
    driver->set2DUseVertexAlpha(true);
    driver->draw2DRectangle(engine::video::SColor(static_cast<uint32_t>(alpha), 0, 0, 0),
                            engine::core::rect<int>(0, 0, 800, 480));
}
} // namespace

// Draws first and steps afterwards: from 250 with a step of 6 it draws 250, reaches 256, is capped
// to 255 and returns true. Full black is therefore first drawn by the next call.
bool CLevel::UpdateFadeOut()
{
    DrawFadeRectangle(m_fadeAlpha);
    m_fadeAlpha += FadeStep(m_dt);
    m_fadeFullyBlack = m_fadeAlpha >= 255;
    if (m_fadeFullyBlack)
        m_fadeAlpha = 255;
    return m_fadeFullyBlack;
}

bool CLevel::UpdateFadeIn()
{
    DrawFadeRectangle(m_fadeAlpha);
    m_fadeAlpha -= FadeStep(m_dt);
    // Zero itself does not end the fade; the alpha has to pass below it, and is then set back to 0
    // for the next fade.
    if (m_fadeAlpha >= 0)
        return false;
    m_fadeAlpha = 0;
    m_fadeActive = false;
    return true;
}

void CLevel::DrawFadeOffScreen()
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    if (!driver)
        return;
    driver->beginScene2D();
    DrawFadeRectangle(128);
    driver->endScene2D();
}

void CLevel::DrawFadeInOut()
{
    if (!m_fadeActive) {
        m_fadeFinished = false;
        return;
    }
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    if (driver)
        driver->beginScene2D();
    if (!m_fadeFullyBlack) {
        if (UpdateFadeOut() && m_respawnAfterFade) {
            // Requested only once the screen is black, which hides the jump to the checkpoint.
            // Clearing m_respawnAfterFade makes it a single request, and m_hudHiddenByFade stops
            // Respawn from bringing the flight HUD back.
            m_respawnRequest = true;
            m_hudHiddenByFade = true;
            m_respawnAfterFade = false;
        }
    } else if (!m_fadeInDone) {
        if (m_cinematic) {
            // At 255 this only redraws black and stays capped, so the picture clears only after
            // EndCinematicPhase.
            UpdateFadeOut();
        } else if (UpdateFadeIn()) {
            m_fadeActive = false;
            // Stays set until the next call that finds no active fade, which clears it.
            m_fadeFinished = true;
            m_fadeFullyBlack = false;
            m_fadeInDone = false;
        }
    }
    if (driver)
        driver->endScene2D();
}
