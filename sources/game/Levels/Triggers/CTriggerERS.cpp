/*
 * Leads the player along a chain of waypoints marked by a row of evenly spaced boxes. The boxes
 * are laid once, by the constructor or at the start action, and remain hidden until the player
 * comes near the trigger. From then on update advances two positions separately, the current box
 * and the current leg between waypoints, and watches how far the player strays from that leg.
 * Reaching the end or straying too long rewinds both and waits for a new entry, unless the route
 * was marked completed. Update decides the state, and render turns it into box visibility.
 */
#include "game/Levels/Triggers/CTriggerERS.h"

#include "game/CEngine.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/CWaypoint.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/Triggers/CTriggerWaypoint.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Scene3d.h"

#include "io/IAttributes.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"

#include <osp/Log.h>

#include <algorithm>
#include <set>

namespace
{
using engine::core::vector3df;

int MissionIndex()
{
    // Without a level the index is -1, which callers treat as any mission but the first.
    const CLevel* level = CLevel::PeekInstance();
    return level ? level->m_missionIndex : -1;
}

vector3df Direction(const vector3df& from, const vector3df& to)
{
    vector3df d = to - from;
    d.normalize();
    return d;
}
} // namespace

CTriggerERS::CTriggerERS(engine::scene::ISceneNode* node, engine::io::IAttributes* attributes, CTriggerManager* manager)
    : CTrigger(node, attributes), m_manager(manager)
{
    m_offRouteCountdown = OffRouteTime();
    // Overrides the icon the base class read from the attributes.
    m_icon = 4;
    if (node) {
        node->updateAbsolutePosition();
        m_position = node->getAbsolutePosition();
    }
    // A missing attribute leaves the field's default. This must precede BuildRoute, which starts
    // from that waypoint.
    if (attributes && attributes->findAttribute("^FirstWaypoint") >= 0)
        m_firstWaypoint = attributes->getAttributeAsInt("^FirstWaypoint");
    BuildRoute();
}

// The grace time for leaving the route, counted down by update's dt: 1000 in the first mission,
// 5000 elsewhere.
int CTriggerERS::OffRouteTime() const
{
    return MissionIndex() == 0 ? 1000 : 5000;
}

CWaypoint* CTriggerERS::GetCurrentWaypoint() const
{
    return m_currentWaypoint >= 0 ? CWaypoint::GetBySceneID(m_currentWaypoint) : nullptr;
}

CWaypoint* CTriggerERS::GetNextWaypoint() const
{
    return m_nextWaypoint >= 0 ? CWaypoint::GetBySceneID(m_nextWaypoint) : nullptr;
}

engine::scene::ISceneNode* CTriggerERS::GetBox(int i) const
{
    return i >= 0 && i < static_cast<int>(m_boxes.size()) ? m_boxes[static_cast<size_t>(i)] : nullptr;
}

void CTriggerERS::SetSegment()
{
    const CWaypoint* current = GetCurrentWaypoint();
    const CWaypoint* next = GetNextWaypoint();
    // With either end missing the previous leg stays, so past the last waypoint distances are
    // still measured from the final leg.
    if (current && next)
        m_segment = engine::core::line3df(current->m_position, next->m_position);
}

engine::scene::ISceneNode* CTriggerERS::MakeBox(const vector3df& position, const engine::core::quaternion& rotation)
{
    engine::scene::ISceneManager* scene = CEngine::s_scene;
    if (!scene)
        return nullptr;
    engine::scene::ISceneNode* box = nullptr;
    Scene3d::GetInstance()->LoadMeshSceneNode(meshNames[2], box);
    if (box) {
        Scene3d::SetMaterialAll(box, false, true);
        // The boxes write no depth, so they do not hide what is drawn after them.
        Scene3d::SetMaterialFlagAll(box, engine::video::EMF_ZWRITE_ENABLE, false);
        scene->getRootSceneNode()->addChild(box);
        // The scene root holds the box from here on, so the creation reference is given up.
        box->drop();
    } else {
        // Without the model the route still has its places.
        box = scene->addEmptySceneNode();
    }
    if (!box)
        return nullptr;
    box->setScale(vector3df(35.f, 35.f, 35.f));
    box->setPosition(position);
    box->setRotation(rotation);
    box->setVisible(false);
    return box;
}

// Walks the chain in steps of kBoxSpacing, measured along each leg, and puts a box at every step.
// It does nothing when the first waypoint is not found or boxes already exist, so calling it again
// is harmless.
void CTriggerERS::BuildRoute()
{
    m_currentWaypoint = m_firstWaypoint;
    const CWaypoint* current = GetCurrentWaypoint();
    if (!current || !m_boxes.empty())
        return;
    const CWaypoint* next = current->GetNext();
    m_nextWaypoint = next ? next->m_sceneId : -1;
    SetSegment();

    vector3df p = current->m_position;
    vector3df f;
    float length = 0.f;
    if (next) {
        f = Direction(current->m_position, next->m_position);
        length = next->m_position.getDistanceFrom(current->m_position);
    }
    // A chain that comes back to a waypoint already passed ends there.
    std::set<const CWaypoint*> passed = {current};
    std::vector<engine::scene::ISceneNode*> boxes;
    while (current && current->GetNext()) {
        next = current->GetNext();
        if (length <= 0.f) {
            // A leg of no length is stepped over, not walked forever.
            current = next;
            if (!passed.insert(current).second)
                break;
            next = current->GetNext();
            if (next) {
                f = Direction(current->m_position, next->m_position);
                length = next->m_position.getDistanceFrom(current->m_position);
            }
            p = current->m_position;
            continue;
        }
        p += f * static_cast<float>(kBoxSpacing);
        const float along = p.getDistanceFrom(current->m_position);
        // A step past the leg's end carries its surplus over. On a leg of 2.5 spacings the third
        // step overshoots by half a spacing, so that box stands half a spacing into the next leg.
        // After the last waypoint there is no leg to carry into, and the final box stands just
        // beyond it.
        if (along > length) {
            const float overshoot = along - length;
            current = next;
            if (!passed.insert(current).second)
                break;
            next = current->GetNext();
            if (next) {
                f = Direction(current->m_position, next->m_position);
                length = next->m_position.getDistanceFrom(current->m_position);
                p = current->m_position + f * overshoot;
                if (length <= 0.f)
                    continue;
            }
        }
        const float t = current->m_position.getDistanceFrom(p);
        engine::core::quaternion rotation = current->m_rotation;
        // Blends the rotations of the leg's two waypoints by the share of the leg covered: a box a
        // quarter of the way along gets t / length = 0.25.
        if (next && length > 0.f)
            rotation.slerp(current->m_rotation, next->m_rotation, t / length);
        if (engine::scene::ISceneNode* box = MakeBox(p, rotation))
            boxes.push_back(box);
    }
    m_boxes = boxes;
    // The extra box is stored right after the route's own boxes, so m_lastBox must be taken before
    // it is added. With 20 route boxes m_lastBox is 19 and m_extraBox is 20.
    m_lastBox = static_cast<int>(m_boxes.size()) - 1;
    m_extraBox = m_lastBox + 1;
    if (m_boxes.empty())
        return;
    // The extra box starts at box 8; a shorter route uses its last box.
    const int at = std::min(8, m_lastBox);
    engine::scene::ISceneNode* extra =
        MakeBox(m_boxes[static_cast<size_t>(at)]->getPosition(), m_boxes[static_cast<size_t>(at)]->getRotation());
    if (extra)
        m_boxes.push_back(extra);
    else
        m_extraBox = -1;
    if (m_lastBox >= 9)
        m_lookAheadDirection = Direction(m_boxes[9]->getPosition(), m_boxes[8]->getPosition());
    else if (m_lastBox >= 1)
        m_lookAheadDirection = Direction(m_boxes[static_cast<size_t>(m_lastBox)]->getPosition(),
                                         m_boxes[static_cast<size_t>(m_lastBox - 1)]->getPosition());
    m_extraBoxOffset = 0;
}

void CTriggerERS::OnStart()
{
    // The constructor's attempt leaves no boxes if the first waypoint could not be found then, so
    // it is repeated here.
    if (m_boxes.empty())
        BuildRoute();
    m_started = true;
    m_waiting = true;
}

void CTriggerERS::HideEntirePath()
{
    for (int i = 0; i < m_lastBox; ++i)
        if (engine::scene::ISceneNode* box = GetBox(i))
            box->setVisible(false);
    if (engine::scene::ISceneNode* extra = GetBox(m_extraBox))
        extra->setVisible(false);
    m_pathShown = false;
}

// Rewinds both the box index and the leg; the boxes' visibility is left to HideEntirePath.
void CTriggerERS::RestartEntirePath()
{
    m_currentBox = 0;
    m_currentWaypoint = m_firstWaypoint;
    const CWaypoint* first = GetCurrentWaypoint();
    const CWaypoint* next = first ? first->GetNext() : nullptr;
    m_nextWaypoint = next ? next->m_sceneId : -1;
    m_entered = false;
    SetSegment();
}

void CTriggerERS::ShowStartBoxes()
{
    // Up to eight boxes of the route from the current one.
    for (int i = m_currentBox; i < m_currentBox + kBoxesAhead && i <= m_lastBox; ++i)
        if (engine::scene::ISceneNode* box = GetBox(i))
            box->setVisible(true);
}

void CTriggerERS::DoAction(ACTION_TYPE action)
{
    switch (action) {
    case ACTION_START_ROUTE:
        // A route that was done before can be started again, since update ignores it while this is
        // set.
        m_done = false;
        OnStart();
        break;
    case ACTION_COMPLETE_ROUTE:
        // Only marks the route; update turns the mark into done when the player reaches the end.
        // Entering the route clears it, so it counts only when set after the entry.
        m_completed = true;
        break;
    case ACTION_RESET_ROUTE:
        // A reset also makes the trigger report itself as fired, and it stays inactive until a new
        // start action.
        m_done = true;
        m_waiting = false;
        m_pathShown = false;
        m_started = false;
        m_offRoute = false;
        HideEntirePath();
        RestartEntirePath();
        break;
    default:
        break;
    }
}

bool CTriggerERS::wasTriggered()
{
    if (m_done) {
        m_waiting = false;
        m_offRoute = false;
    }
    return m_done;
}

void CTriggerERS::saveState()
{
    makeBackup();
}

void CTriggerERS::loadState()
{
    if (!restoreBackup())
        return;
    // The backup holds pointers to the same box nodes, not whether they are visible, so boxes
    // shown since the checkpoint must be hidden here. The rewind sets the next waypoint, so it has
    // to come before the line that clears it.
    RestartEntirePath();
    HideEntirePath();
    // The next update finds the route at its end and waits for the player again.
    if (m_started)
        m_nextWaypoint = -1;
}

float CTriggerERS::GetDistanceFromRoute(const vector3df& p) const
{
    // Measured to the current leg only, not to the whole route.
    return m_segment.getClosestPoint(p).getDistanceFrom(p);
}

float CTriggerERS::GetDistanceToNextWaypoint(const vector3df& p) const
{
    const CWaypoint* next = GetNextWaypoint();
    return next ? next->m_position.getDistanceFrom(p) : 0.f;
}

void CTriggerERS::update(int dt)
{
    if (m_done || !m_started)
        return;
    // At the end (or a route without boxes): done when completed, else over again.
    if (m_currentBox >= m_lastBox || !GetNextWaypoint()) {
        // An uncompleted route is rewound and waits until the player comes near the trigger's own
        // position again.
        m_done = m_completed;
        m_waiting = true;
        m_offRoute = false;
        HideEntirePath();
        m_pathShown = false;
        RestartEntirePath();
        return;
    }
    CLevel* level = CLevel::PeekInstance();
    const CDynamicObject* player = level ? level->GetPlayerAircraft() : nullptr;
    if (!player)
        return;
    const vector3df p = player->m_position;
    const bool firstMission = MissionIndex() == 0;
    if (!m_entered) {
        // Entry is measured from the trigger's position, not from the first waypoint or box.
        if (m_position.getDistanceFrom(p) >= (firstMission ? 10500.f : 28000.f))
            return;
        m_entered = true;
        m_pathShown = true;
        m_completed = false;
        m_waiting = false;
    }
    const int i = m_currentBox;
    const float d0 = p.getDistanceFrom(m_boxes[static_cast<size_t>(i)]->getPosition());
    // Box i + 1 exists because the check for the end above returned unless the current box lies
    // before the last.
    const float d1 = p.getDistanceFrom(m_boxes[static_cast<size_t>(i + 1)]->getPosition());
    engine::scene::ISceneNode* extra = GetBox(m_extraBox);
    if (m_lastBox >= i + 8 && extra) {
        const vector3df b7 = m_boxes[static_cast<size_t>(i + 7)]->getPosition();
        const vector3df b8 = m_boxes[static_cast<size_t>(i + 8)]->getPosition();
        m_lookAheadDirection = Direction(b7, b8);
        // The extra box slides from the seventh box ahead towards the eighth as the player leaves
        // the current one. If those two are 1000 apart and it stands 1200 from the seventh, the
        // offset is 200; a player 900 from the current box then puts it at 900 - 200 = 700.
        const float gap = b7.getDistanceFrom(extra->getPosition()) - b8.getDistanceFrom(b7);
        m_extraBoxOffset = std::max(0, static_cast<int>(gap));
        const float along = d0 - static_cast<float>(m_extraBoxOffset);
        extra->setPosition(b7 + m_lookAheadDirection * along);
        engine::core::quaternion rotation;
        rotation.slerp(m_boxes[static_cast<size_t>(i + 7)]->getRotation(),
                       m_boxes[static_cast<size_t>(i + 8)]->getRotation(), along / kBoxSpacing);
        extra->setRotation(rotation);
    }
    // A box is passed when the next one is nearer and the player is over a spacing away from it;
    // at most one is passed per update.
    if (d1 < d0 && d0 > kBoxSpacing)
        ++m_currentBox;

    const CWaypoint* current = GetCurrentWaypoint();
    CWaypoint* next = GetNextWaypoint();
    // A waypoint also counts as passed when the player is farther from the leg's start than the
    // leg is long, so flying by at a distance does not stall the route. On a leg of 6000, being
    // 6100 from its start is enough.
    if (current && next &&
        (next->m_position.getDistanceFrom(p) < kBoxSpacing ||
         current->m_position.getDistanceFrom(p) > next->m_position.getDistanceFrom(current->m_position))) {
        m_currentWaypoint = next->m_sceneId;
        const CWaypoint* after = next->GetNext();
        m_nextWaypoint = after ? after->m_sceneId : -1;
        SetSegment();
        CTriggerWaypoint* trigger = next->m_action ? next->m_trigger : nullptr;
        // These two actions would end the route, so they run only once it is completed, through
        // the manager. Reaching such a waypoint also lifts the penalty for leaving, completed or
        // not.
        if (trigger && (trigger->m_actionType == ACTION_GOTO_STAGE || trigger->m_actionType == ACTION_RESET_ROUTE)) {
            m_failOnLeave = false;
            if (m_completed && m_manager)
                m_manager->DoAction(trigger);
        } else {
            next->CWaypointsTriggerAction();
        }
    }

    m_offRoute = false;
    const float off = GetDistanceFromRoute(p);
    // Coming back within range on any update refills the whole countdown, so only an unbroken
    // absence counts. With 5000 and a dt of 16 it expires on the 313th update, when the count
    // reaches -8.
    if (off <= (firstMission ? 7000.f : 3500.f)) {
        m_offRouteCountdown = OffRouteTime();
        m_hitsEnabled = false;
        return;
    }
    m_offRoute = true;
    m_offRouteCountdown -= dt;
    if (m_offRouteCountdown >= 0)
        return;
    RestartEntirePath();
    m_entered = false;
    m_waiting = true;
    m_offRoute = false;
    HideEntirePath();
    m_hitsEnabled = true;
    m_pathShown = false;
    m_offRouteCountdown = OffRouteTime();
    if (firstMission && m_failOnLeave) {
        // Black, then the respawn at the checkpoint (the level's fade asks for it).
        __App_info("CTriggerERS", __LINE__, "route left: back to the checkpoint");
        // The level is not null here, since the player was found through it. A fade already
        // running is kept and simply gains the respawn.
        if (!level->m_fadeActive)
            level->StartFadeOut();
        level->m_respawnAfterFade = true;
        level->m_hudHiddenByFade = false;
    }
}

void CTriggerERS::render()
{
    if (m_done || !m_started || !m_pathShown)
        return;
    const CWaypoint* current = GetCurrentWaypoint();
    const CWaypoint* next = GetNextWaypoint();
    const CLevel* level = CLevel::PeekInstance();
    const CDynamicObject* player = level ? level->GetPlayerAircraft() : nullptr;
    // The leg vector is not normalised, so the point lies 2000 leg lengths ahead of the player's
    // nearest place on the leg.
    if (current && next && player)
        m_lookAheadPoint =
            m_segment.getClosestPoint(player->m_position) + (next->m_position - current->m_position) * 2000.f;
    // The four boxes behind the current one stay visible. One box is hidden per call, which
    // suffices while each update that advances is followed by a render.
    if (m_currentBox >= 5)
        if (engine::scene::ISceneNode* box = GetBox(m_currentBox - 5))
            box->setVisible(false);
    bool lastShown = false;
    int handled = 0;
    for (int i = m_currentBox; handled < kBoxesAhead && i < m_lastBox; ++i, ++handled) {
        // On the route the countdown rests at 1000 or 5000, both multiples of 250, so the boxes
        // show steadily. Off it they blink: 4900 leaves 150 and hides them, 4850 leaves 100 and
        // shows them. Up to box 5 they never blink.
        lastShown = m_currentBox <= 5 || (m_offRouteCountdown % 250) < 125;
        if (engine::scene::ISceneNode* box = GetBox(i))
            box->setVisible(lastShown);
    }
    // The extra box blinks along with the others, and stays hidden before the first box is passed
    // or after the player has strayed too long.
    if (engine::scene::ISceneNode* extra = GetBox(m_extraBox))
        extra->setVisible(lastShown && !m_hitsEnabled && m_currentBox != 0);
}
