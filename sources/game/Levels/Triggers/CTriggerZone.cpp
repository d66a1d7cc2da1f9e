/*
 * Watches for the player crossing a zone's boundary and leaves the matching action pending. update
 * tests the player's position, shows or retires the zone by mission stage, hands the display flags
 * to the scene node through SyncNode and sets the action on a crossing. DoAction passes autopilot
 * actions to the player controller and clears the pending one. The constructor makes the drawing
 * node when there is a scene, and the destructor releases it.
 */
#include "game/Levels/Triggers/CTriggerZone.h"

#include "game/CEngine.h"
#include "game/Controllers/ObjectController.h"
#include "game/Controllers/PlayerController.h"
#include "game/Levels/AttributeOr.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/Triggers/CTriggerZoneSceneNode.h"
#include "game/Objects/CDynamicObject.h"

#include "io/IAttributes.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"

#include <cmath>

using sceneattr::IntOr;
using sceneattr::BoolOr;

CTriggerZone::CTriggerZone(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes)
    : CTrigger(node, attributes)
{
    switch (IntOr(attributes, "$Color", -1)) {
    case 0:
        m_color = engine::video::SColor(255, 140, 170, 181);
        break;
    case 1:
        m_color = engine::video::SColor(255, 240, 205, 10);
        break;
    case 2:
        m_color = engine::video::SColor(255, 225, 100, 100);
        break;
    default:
        // Left unset (transparent black).
        break;
    }
    if (node) {
        node->updateAbsolutePosition();
        m_position = node->getAbsolutePosition();
        m_radius = node->getScale().X;
        m_height = node->getScale().Z;
    }
    m_zoneType = static_cast<uint8_t>(IntOr(attributes, "$ZoneType", 0));
    // A cylinder gets one segment for each 8000 of radius, rounded down: 100000 gives 12. Below
    // 8000 the result is 0 and the scene node draws nothing, though the inside test still works.
    if (m_zoneType == 0)
        m_segments = 4;
    else
        m_segments = static_cast<int32_t>(m_radius / 8000.f);
    m_actionIn = static_cast<ACTION_TYPE>(static_cast<uint8_t>(IntOr(attributes, "$ActionIn", 0)));
    m_actionOut = static_cast<ACTION_TYPE>(static_cast<uint8_t>(IntOr(attributes, "$ActionOut", 0)));
    // A square zone starts as if the player were inside, so a first update outside it sets the out
    // action. A cylinder starts the other way round, and being inside at once sets the in action.
    m_wasInside = m_zoneType == 0;
    m_hitZone = BoolOr(attributes, "HitPlayerInsideThisZone", false);
    m_visible = BoolOr(attributes, "Visible", false);
    m_showStage = IntOr(attributes, "ShowInStage", 0);
    m_hideStage = IntOr(attributes, "HideInStage", 0);
    m_actionType = ACTION_NONE;
    // With a show stage of 1 or more the zone starts hidden, and update shows it only if the hide
    // stage is later still.
    m_nodeShown = m_visible && m_showStage < 1;
    m_nodeHit = m_hitZone;
    engine::scene::ISceneNode* root = CEngine::s_scene ? CEngine::s_scene->getRootSceneNode() : nullptr;
    if (!root)
        return;
    // A lid on a column of the two standard heights; a floor under a cylinder standing above zero.
    const bool cap = m_zoneType == 0 ? (m_height == 500000.f || m_height == 30000.f)
                                     : (std::isnormal(m_position.Z) && m_position.Z > 0.f);
    m_zoneNode = new engine::scene::CTriggerZoneSceneNode(m_radius, m_height, m_segments, m_color, cap, m_visible, -1);
    m_zoneNode->setPosition(m_position);
    root->addChild(m_zoneNode);
    SyncNode();
}

CTriggerZone::~CTriggerZone()
{
    // remove takes the node from its parent; drop then gives up the reference held since new,
    // without which the node would leak.
    if (m_zoneNode) {
        m_zoneNode->remove();
        m_zoneNode->drop();
    }
}

void CTriggerZone::SyncNode()
{
    if (!m_zoneNode)
        return;
    m_zoneNode->m_shown = m_nodeShown;
    m_zoneNode->m_hit = m_nodeHit;
}

bool CTriggerZone::IsInside(const engine::core::vector3d<float>& p) const
{
    const engine::core::vector3d<float>& q = m_position;
    // Height is not tested for a square zone, and its edges count as inside. At radius 100 the
    // corner 100, 100 from the centre is inside, while a cylinder leaves it out at a distance of
    // about 141.
    if (m_zoneType == 0)
        return p.X >= q.X - m_radius && p.X <= q.X + m_radius && p.Y >= q.Y - m_radius && p.Y <= q.Y + m_radius;
    if (m_zoneType == 1) {
        if (p.Z < q.Z || p.Z > q.Z + m_height)
            return false;
        const float dx = p.X - q.X, dy = p.Y - q.Y;
        return std::sqrt(dx * dx + dy * dy) <= m_radius;
    }
    return false;
}

bool CTriggerZone::playerIsInside()
{
    CLevel* level = CLevel::PeekInstance();
    CDynamicObject* player = level ? level->GetPlayerAircraft() : nullptr;
    // A missing player counts as outside, so losing the aircraft within the zone reads as leaving
    // it.
    return player && IsInside(player->m_position);
}

void CTriggerZone::update(int dt)
{
    const bool inside = playerIsInside();
    CLevel* level = CLevel::PeekInstance();
    if (m_showStage < m_hideStage && m_visible && level && level->m_triggerManager) {
        const int s = level->m_triggerManager->m_currentStage;
        if (!m_nodeShown && m_showStage <= s && s < m_hideStage) {
            m_nodeShown = true;
            if (m_hitZone)
                m_nodeHit = true;
        }
        // With stages 2 and 4 the zone shows during 2 and 3 and retires at 4. m_finished then
        // stops later crossings from setting an action.
        if (m_nodeShown && s >= m_hideStage) {
            m_nodeShown = false;
            m_nodeHit = false;
            m_finished = true;
            // A player still inside gets no out action from a finished zone, so the autopilot is
            // ended here directly.
            if (inside && m_actionOut == ACTION_END_AUTOPILOT)
                DoAction(ACTION_END_AUTOPILOT);
        }
    }
    SyncNode();
    if (!m_finished && inside != m_wasInside) {
        m_actionType = inside ? m_actionIn : m_actionOut;
        m_wasInside = inside;
    }
}

void CTriggerZone::DoAction(ACTION_TYPE action)
{
    if (action == ACTION_START_AUTOPILOT)
        StartAutoPilot();
    else if (action == ACTION_END_AUTOPILOT)
        EndAutoPilot();
    // Cleared whichever action came in, so wasTriggered is false until another crossing sets one.
    m_actionType = ACTION_NONE;
}

void CTriggerZone::StartAutoPilot()
{
    CLevel* level = CLevel::PeekInstance();
    // The cast gives null for another kind of controller, and the request is then ignored.
    PlayerController* player = level ? dynamic_cast<PlayerController*>(level->m_playerController) : nullptr;
    if (player)
        player->StartOutOfZone();
}

void CTriggerZone::EndAutoPilot()
{
    CLevel* level = CLevel::PeekInstance();
    PlayerController* player = level ? dynamic_cast<PlayerController*>(level->m_playerController) : nullptr;
    if (player)
        player->EndOutOfZone();
}
