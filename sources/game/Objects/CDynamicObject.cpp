/*
 * Moves an object through the world each frame and keeps its scene node, moving parts, detail
 * levels and effects in step with it. Update drains the messages, sets scale and level of detail,
 * eases the speed and runs UpdatePhysics, which turns the object, then its flaps and turrets, then
 * advances the position; UpdateDisplayMatrix finally places the effects and writes the result to
 * the node. During a cinematic the flow turns round and the object takes its rotation from the
 * node. InitParams has to find the flaps, turrets and dummies under the node before they can be
 * driven.
 */
#include "game/Objects/CDynamicObject.h"

#include "game/Controllers/ObjectController.h"
#include "game/Effects/AfterburnerFX.h"
#include "game/Effects/DamageFx.h"
#include "game/Effects/DustTrailFX.h"
#include "game/Effects/PlayerFx.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Triggers/CTriggerUnitWave.h"
#include "game/CEngine.h"
#include "game/VyreGame.h"

#include "core/CMatrix4.h"
#include "core/engineMath.h"
#include "scene/ICameraSceneNode.h"
#include "scene/IMeshSceneNode.h"
#include "scene/ISceneNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
typedef engine::core::vector3d<float> vec3;

// The nose of the unturned model points this way: RecomputeAxes turns this vector into m_forward.
const vec3 kLeft(0.f, -1.f, 0.f);
const vec3 kUp(0.f, 0.f, 1.f);
const int kMaxScale = 10;
const vec3 kFlapRotScale(20.f, 10.f, 150.f);
// Limits in radians: 30 degrees about X, 55 about Y and Z.
const vec3 kFlapRotMax(engine::core::PI / 6.f, 0.9599311f, 0.9599311f);

// A LOD limit: the table's distance scaled and pushed out by the frame rate's
// detail factors (1 and 0 while the frame rate keeps up).
float LODDistance(int index)
{
    // An index outside the table takes its nearest end instead of reading past it.
    index = std::min(std::max(index, 0), GameDesign::kLODDistanceCount - 1);
    return static_cast<float>(k_LODDistances[index]) * gLODmult + gDistOffset;
}

vec3 CameraPosition()
{
    engine::scene::ICameraSceneNode* camera = CEngine::GetCamera();
    // Without a camera, distances are measured from the world's origin.
    return camera ? camera->getAbsolutePosition() : vec3();
}

// Appends everything below node depth first, each parent before its children; node itself is left
// out.
void Collect(engine::scene::ISceneNode* node, engine::core::array<engine::scene::ISceneNode*>& out)
{
    for (engine::scene::ISceneNode* child : node->getChildren()) {
        out.push_back(child);
        Collect(child, out);
    }
}

bool Contains(const char* text, const char* what)
{
    return std::strstr(text, what) != nullptr;
}
} // namespace

// Only the change since the last call is turned onto the node, so the rotation the model was built
// with is kept underneath. With sign 1, going from 0.2 to 0.5 applies -0.3, and going back to 0
// applies +0.5.
void CDynamicObject::SFlap::UpdateRotation(const vec3& target, float sign)
{
    const vec3 delta = (deflection - target) * sign;
    if (node)
        node->setRotation(engine::core::quaternion(delta) * node->getRotation());
    deflection = target;
}

CDynamicObject::CDynamicObject() {}

CDynamicObject::~CDynamicObject()
{
    delete m_afterburner;
    delete m_damage[0];
    delete m_damage[1];
    if (m_node) {
        m_node->removeAnimators();
        m_node->remove();
    }
}

void CDynamicObject::SetSceneNode(engine::scene::ISceneNode* node)
{
    m_node = node;
    // Negative means not measured yet; TargetFootprint measures on first use. The base scale is
    // read now, before UpdateTargetScale enlarges the node, since all later growth is a multiple
    // of it.
    m_footprint = -1.f;
    if (node)
        m_baseScale = node->getScale();
}

void CDynamicObject::OnMessage(MsgObject* msg)
{
    // A message drained while there is no controller is lost.
    if (m_controller)
        m_controller->OnMessage(msg);
}

void CDynamicObject::RecomputeAxes()
{
    // The axes the scene node draws the model along (its transformation is the
    // transposed matrix), so that the aircraft flies where its nose points.
    engine::core::matrix4 m;
    m_rotation.getMatrix_transposed(m);
    m.rotateVect(m_forward, kLeft);
    m_forward.normalize();
    m.rotateVect(m_up, kUp);
    m_up.normalize();
    // At no rotation, forward (0, -1, 0) and up (0, 0, 1) have the cross product (-1, 0, 0), so
    // right is (1, 0, 0).
    m_right = -m_forward.crossProduct(m_up);
}

void CDynamicObject::Update(long ms)
{
    m_frameTime = ms / 1000.f;
    CLevel* level = CLevel::PeekInstance();
    // In a cinematic the node leads: its rotation is copied to the object, and neither messages
    // nor movement are processed here. Messages wait in the ring meanwhile.
    if (level && level->m_cinematic) {
        if (m_node) {
            if (m_controller && m_controller->m_unitKind == 0)
                m_node->setScale(vec3(1.f, 1.f, 1.f));
            else if (m_footprint >= 0.f)
                m_node->setScale(m_baseScale);
            m_rotation = m_node->getRotation();
        }
        RecomputeAxes();
    } else {
        // Drained before the movement, so that a speed or control input changed by a message
        // already counts in this frame.
        ProcessMessages();
        const float distance = (m_position - CameraPosition()).getLength();
        if (m_node && m_controller && m_controller->m_unitKind == 0 && m_controller->GetControllerType() != 1) {
            // Grows from 1 beside the camera to kMaxScale at 50000 and beyond, in whole steps: at
            // 25000, 1 + 0.5 * 9 = 5.5 becomes 5.
            const float d = std::min(1.f, std::max(0.f, distance / 50000.f));
            const float scale = static_cast<float>(static_cast<int>(1.f + d * (kMaxScale - 1)));
            m_node->setScale(vec3(scale, scale, scale));
        }
        UpdateTargetScale(distance);
        if (m_lodNodes.size() > 0)
            UpdateLOD(distance);
        if (m_speed != m_targetSpeed) {
            // Slowing down may be twice as strong as speeding up. With an acceleration of 10 and a
            // gap of 50, a 0.1 s frame adds 10 * 0.9 * 0.1 = 0.9; with a gap of -50 it takes off
            // 1.8. Once the gap is smaller than the limit, the gap itself is the step, so the
            // speed eases into its target.
            const float step = std::min(m_acceleration, std::max(-2.f * m_acceleration, m_targetSpeed - m_speed));
            m_speed += step * 0.9f * m_frameTime;
        }
        UpdatePhysics();
    }
    UpdateDynamicLOD();
    UpdateDisplayMatrix();
}

void CDynamicObject::UpdatePhysics()
{
    m_prevControlInput = m_controlInput;
    // The node's rotation is the starting point, so a turn given to the node from outside since
    // the last frame is taken over instead of overwritten.
    const engine::core::quaternion nodeRotation = m_node ? m_node->getRotation() : m_rotation;
    const bool nodeTurned = nodeRotation.X != m_rotation.X || nodeRotation.Y != m_rotation.Y ||
                            nodeRotation.Z != m_rotation.Z || nodeRotation.W != m_rotation.W;
    if (!engine::core::isZeroExp(m_angularVelocity.getLengthSQ()) || nodeTurned || m_refreshOrientation) {
        // Only the rate that lowers the nose is halved.
        if (m_angularVelocity.X > 0.f)
            m_angularVelocity.X *= 0.5f;
        // The turn is about the object's own axes, and a negative pitch rate
        // raises the nose of an upright aircraft (the rules of the controllers
        // count on both). The node draws the transposed matrix of the
        // rotation, and our product applies its right operand first: so the
        // turn by the negated rates goes on the right.
        const engine::core::quaternion turn(-m_angularVelocity * m_frameTime * 60.f);
        // Rates count per sixtieth of a second: 0.01 over a 0.05 s frame turns by 0.01 * 0.05 * 60
        // = 0.03.
        m_rotation = nodeRotation * turn;
        RecomputeAxes();
        m_refreshOrientation = false;
    }
    UpdateFlaps();
    UpdateTurret();
    // Rates last for one update; a turn goes on only if they are set again before the next one.
    m_angularVelocity = vec3();
    m_effectiveSpeed = m_speed;
    // Straight up gives 0.975 of the speed, straight down 1.025. m_speed itself is left alone, so
    // the factor does not build up over the frames.
    if (m_climb)
        m_effectiveSpeed = m_speed * (1.f - m_forward.Z * 0.025f);
    // MinDistOverTime needs both ends of this frame's path, so the old position is saved before
    // the move.
    m_prevPosition = m_position;
    m_position += m_forward * m_effectiveSpeed * m_frameTime;
}

void CDynamicObject::UpdateFlaps()
{
    // An X input of 0.02 gives 0.4 radians; 0.05 would give 1.0 and is held at PI / 6, about
    // 0.524.
    vec3 d(m_controlInput.X * kFlapRotScale.X, m_controlInput.Y * kFlapRotScale.Y, m_controlInput.Z * kFlapRotScale.Z);
    d.X = std::min(kFlapRotMax.X, std::max(-kFlapRotMax.X, d.X));
    d.Y = std::min(kFlapRotMax.Y, std::max(-kFlapRotMax.Y, d.Y));
    d.Z = std::min(kFlapRotMax.Z, std::max(-kFlapRotMax.Z, d.Z));
    // Row g serves the flap group with the value g, so a change in the order of EFlapGroup needs
    // the same change here. The first two rows share an angle with opposite signs, as do the next
    // two; the last turns about Z.
    const struct
    {
        vec3 target;
        float sign;
    } groups[FLAP_GROUP_COUNT] = {
        {vec3(d.Y, 0.f, 0.f), 1.f}, {vec3(d.Y, 0.f, 0.f), -1.f}, {vec3(d.X, 0.f, 0.f), -1.f},
        {vec3(d.X, 0.f, 0.f), 1.f}, {vec3(0.f, 0.f, d.Z), -1.f},
    };
    for (int g = 0; g < FLAP_GROUP_COUNT; ++g)
        for (unsigned i = 0; i < m_flaps[g].size(); ++i)
            m_flaps[g][i].UpdateRotation(groups[g].target, groups[g].sign);
}

void CDynamicObject::UpdateTurret()
{
    if (m_turrets.size() == 0 || !m_controller)
        return;
    CDynamicObject* target = m_controller->GetTargetObject();
    if (!target)
        return;
    // The signed angle in the ground plane from the nose to the target, heights ignored. Facing
    // (0, -1) with the target at (100, 0), the cross term is 100 and the dot term 0, which gives
    // 90 degrees. The node gets the negated angle as its whole rotation, not as a change like the
    // flaps.
    const vec3 d = target->m_position - m_position;
    const vec3& f = m_forward;
    const float angle = std::atan2(f.X * d.Y - f.Y * d.X, f.X * d.X + f.Y * d.Y);
    for (unsigned i = 0; i < m_turrets.size(); ++i)
        if (m_turrets[i].node)
            m_turrets[i].node->setRotation(engine::core::quaternion(0.f, 0.f, -angle));
}

void CDynamicObject::UpdateTargetScale(float distance)
{
    const int kind = m_controller ? m_controller->m_unitKind : -1;
    if (!m_node || !m_enemy || kind < 1 || kind > 3)
        return;
    // Zero stands for a model without meshes, which is not scaled.
    const float footprint = TargetFootprint();
    const engine::scene::ICameraSceneNode* camera = CEngine::GetCamera();
    if (footprint <= 0.f || !camera)
        return;
    // Pixels per world unit at one unit of distance: the screen's half height
    // over the tangent of half the vertical field of view.
    const int height = VyreGame::kScreenDimensions[1] > 0 ? VyreGame::kScreenDimensions[1] : 480;
    // With a height of 480 and a 90 degree field of view, focal is 240, so a footprint of 200 at
    // 10000 covers 4.8 pixels. If TargetPixels asks for 12, the node grows 2.5 times. The floor of
    // 1 on grow keeps near targets at their own size, and starting from m_baseScale keeps the
    // growth from compounding each frame.
    const float focal = 0.5f * static_cast<float>(height) / std::tan(0.5f * camera->getFOV());
    const float pixels = footprint * focal / std::max(distance, 1.f);
    const float grow = std::max(1.f, TargetPixels(distance) / pixels);
    m_node->setScale(m_baseScale * grow);
}

float CDynamicObject::TargetPixels(float distance)
{
    // Shrinking with the distance, a target still tells a player it comes closer.
    const float t = std::min(1.f, std::max(0.f, distance / kTargetRange));
    // Linear in between: at half of kTargetRange it is the mean of the two sizes, and from the
    // full range on it stays at the far one.
    return kNearTargetPixels + (kFarTargetPixels - kNearTargetPixels) * t;
}

namespace
{
// The box of the meshes under node, in the frame of the node's parent: m is
// the transformation from the node's parent to that frame.
void MeshBox(const engine::scene::ISceneNode* node, const engine::core::matrix4& m, engine::core::aabbox3df& box,
             bool& empty)
{
    const engine::core::matrix4 here = m * node->getRelativeTransformation();
    if (dynamic_cast<const engine::scene::IMeshSceneNode*>(node)) {
        engine::core::aabbox3df b = node->getBoundingBox();
        here.transformBoxEx(b);
        // The first box replaces the initial one, whose own corners would otherwise count as part
        // of the model.
        if (empty)
            box = b;
        else
            box.addInternalBox(b);
        empty = false;
    }
    for (const engine::scene::ISceneNode* child : node->getChildren())
        MeshBox(child, here, box, empty);
}
} // namespace

float CDynamicObject::TargetFootprint()
{
    // With no node the answer is 0, but nothing is stored, so a node set later is still measured.
    if (m_footprint >= 0.f || !m_node)
        return std::max(m_footprint, 0.f);
    // In the node's own frame, its position and turn left out.
    engine::core::aabbox3df box;
    bool empty = true;
    for (const engine::scene::ISceneNode* child : m_node->getChildren())
        MeshBox(child, engine::core::matrix4(), box, empty);
    const vec3 e = box.getExtent();
    // The narrower ground side counts: 300 by 120 gives 120. The boxes leave out the node's own
    // scale, so the base scale is applied here. A model without meshes stores 0 and is not
    // searched again.
    m_footprint = empty ? 0.f : std::min(std::fabs(e.X * m_baseScale.X), std::fabs(e.Y * m_baseScale.Y));
    return m_footprint;
}

void CDynamicObject::UpdateLOD(float distance)
{
    // The last entry whose limit lies beyond the distance wins, so the limits are expected to fall
    // along the list. With 20000, 8000 and 3000, a distance of 5000 passes the first two and picks
    // entry 1. Past all the limits entry 0 stays.
    int chosen = 0;
    for (unsigned i = 0; i < m_lodNodes.size(); ++i) {
        const int index = i < m_lodDistances.size() ? m_lodDistances[i] : 0;
        if (LODDistance(index) > distance)
            chosen = static_cast<int>(i);
    }
    if (chosen == m_currentLOD)
        return;
    m_currentLOD = chosen;
    for (unsigned i = 0; i < m_lodNodes.size(); ++i)
        if (m_lodNodes[i])
            m_lodNodes[i]->setVisible(static_cast<int>(i) == chosen);
    engine::scene::ISceneNode* next = m_lodNodes[chosen];
    // The new node takes over the old one's place, turn and scale, so the switch does not make the
    // object jump.
    if (next && m_node && next != m_node) {
        next->setPosition(m_node->getPosition());
        next->setRotation(m_node->getRotation());
        next->setScale(m_node->getScale());
    }
    // LOD nodes belong to the level's preloaded set, not to the object.
    if (next)
        m_node = next;
}

void CDynamicObject::UpdateDynamicLOD()
{
    if (m_lodGroups.size() == 0)
        return;
    CLevel* level = CLevel::PeekInstance();
    // Control types 6 and 7 show the parts of every group at any distance; without a level the
    // limits apply.
    const int mode = level ? level->m_cameraControl.GetControlType() : 0;
    const vec3 camera = CameraPosition();
    for (unsigned g = 0; g < m_lodGroups.size(); ++g) {
        const LODInfo& group = m_lodGroups[g];
        const float limit = LODDistance(group.distanceIndex);
        for (unsigned i = 0; i < group.nodes.size(); ++i) {
            engine::scene::ISceneNode* node = group.nodes[i];
            if (!node)
                continue;
            const bool all = mode == 6 || mode == 7;
            node->setVisible(all || (node->getAbsolutePosition() - camera).getLength() <= limit);
        }
    }
}

CDynamicObject::vec3 CDynamicObject::DummyWorldPoint(const engine::scene::ISceneNode* dummy) const
{
    // Worked out from the object's own position and rotation, because the node receives this
    // frame's values only after the effects are placed.
    return m_position + m_rotation * dummy->getPosition();
}

void CDynamicObject::PlaceEffects(CLevel* level)
{
    if (m_afterburner) {
        // Only the first two dummies found feed the two points.
        for (unsigned i = 0; i < m_afterburner->m_dummies.size() && i < 2; ++i)
            m_afterburner->m_points[i] = DummyWorldPoint(m_afterburner->m_dummies[i]);
        m_afterburner->Update(m_frameTime);
    }
    const unsigned dt = level ? level->m_dt : 0;
    for (int k = 0; k < 2; ++k) {
        const int index = m_damageIndex[k];
        if (m_damage[k] && m_damageDummies.size() > 1 && index >= 0 && index < static_cast<int>(m_damageDummies.size()))
            m_damage[k]->Update(dt, DummyWorldPoint(m_damageDummies[static_cast<unsigned>(index)]));
    }
    if (m_trail) {
        // A trail without dummies starts from the object's centre.
        if (m_trail->m_dummies.size() == 0)
            m_trail->m_points[0] = m_position;
        for (unsigned i = 0; i < m_trail->m_dummies.size() && i < 2; ++i)
            m_trail->m_points[i] = DummyWorldPoint(m_trail->m_dummies[i]);
        m_trail->UpdateTrail(m_frameTime, m_trail->m_dummies.size() > 1);
    }
    if (m_shadow && level && level->GetPlayerAircraft() == this)
        UpdatePlayerShadow(this);
    if (m_dustTrail && m_node && m_node->isVisible()) {
        // The dust rises 30 units behind the centre; the dummies only decide the flag passed
        // below.
        m_dustTrail->m_points[0] = m_position - m_forward * 30.f;
        m_dustTrail->UpdateTrail(m_frameTime, m_dustTrail->m_dummies.size() > 1);
    }
}

void CDynamicObject::UpdateDisplayMatrix()
{
    CLevel* level = CLevel::PeekInstance();
    PlaceEffects(level);
    // In a cinematic the node is left as it is, since Update reads its rotation back.
    if (m_node && !(level && level->m_cinematic)) {
        m_node->setPosition(m_position);
        m_node->setRotation(m_rotation);
    }
}

void CDynamicObject::ReInit()
{
    ClearRing();
    m_position = m_spawnPos;
    // Both positions move together; otherwise MinDistOverTime would sweep the whole way from the
    // old place to the spawn point.
    m_prevPosition = m_spawnPos;
}

void CDynamicObject::SetSpeed(float v)
{
    m_speed = v;
    m_effectiveSpeed = v;
    // The target is set too, or Update would pull the speed back towards the old one.
    m_targetSpeed = v;
}

// Sorts the nodes below m_node by words in their user property text. The afterburner and trail
// effects must exist before this runs, because a dummy for a missing effect is not recorded.
void CDynamicObject::InitParams()
{
    for (int g = 0; g < FLAP_GROUP_COUNT; ++g)
        m_flaps[g].clear();
    m_turrets.clear();
    if (m_node) {
        engine::core::array<engine::scene::ISceneNode*> nodes;
        Collect(m_node, nodes);
        static const char* const kFlapNames[] = {"FLAP_LEFT", "FLAP_RIGHT", "FLAP_TAIL", "FLAP_REAR", "FLAP_FRONT"};
        static const EFlapGroup kFlapGroups[] = {FLAP_LEFT, FLAP_RIGHT, FLAP_TAIL, FLAP_REAR, FLAP_FRONT};
        for (unsigned n = 0; n < nodes.size(); ++n) {
            engine::scene::ISceneNode* node = nodes[n];
            const char* property = node->getUserPropertyStr();
            if (!property)
                continue;
            SFlap flap;
            flap.node = node;
            bool filed = false;
            // The two arrays above run in parallel, and the first name found files the node; a
            // flap is not tested for the other words.
            for (int f = 0; f < 5 && !filed; ++f) {
                if (Contains(property, kFlapNames[f])) {
                    m_flaps[kFlapGroups[f]].push_back(flap);
                    filed = true;
                }
            }
            if (filed)
                continue;
            // AFTERDUST1 does not contain AFTER1, so dust dummies pass by this test and reach
            // their own branch.
            if (Contains(property, "AFTER1") || Contains(property, "AFTER2")) {
                if (m_afterburner)
                    m_afterburner->m_dummies.push_back(node);
            } else if (Contains(property, "WINGTIP1") || Contains(property, "WINGTIP2")) {
                if (m_trail)
                    m_trail->m_dummies.push_back(node);
            } else if (Contains(property, "DAMAGE"))
                m_damageDummies.push_back(node);
            else if (Contains(property, "AFTERDUST1") || Contains(property, "AFTERDUST2")) {
                if (m_dustTrail)
                    m_dustTrail->m_dummies.push_back(node);
            } else if (Contains(property, "FIRE1")) {
                if (m_trail)
                    m_trail->m_dummies.push_back(node);
            } else if (Contains(property, "MISSILE"))
                m_missilePoints.push_back(node->getPosition());
            else if (Contains(property, "UNIT_TURRET"))
                m_turrets.push_back(flap);
        }
    }
    // Guarantees that entries 0 and 1 exist; missing ones lie at the zero offset.
    while (m_missilePoints.size() < 2)
        m_missilePoints.push_back(vec3());
}

bool CDynamicObject::GetVisible() const
{
    // Until UpdateLOD has chosen a level, a unit of a wave counts as visible once its trigger has
    // spawned it.
    if (m_currentLOD < 0 && m_waveTrigger)
        return m_waveTrigger->m_spawned;
    return m_node && m_node->isVisible();
}

void CDynamicObject::SetVisible(bool visible)
{
    if (m_node)
        m_node->setVisible(visible);
}

float CDynamicObject::MinDistOverTime(CDynamicObject* other, float step) const
{
    // Returned for a null object or a step that is not positive, NaN included, so such a call
    // looks like a very great distance.
    float best = 2147483648.f;
    if (!other || !(step > 0.f))
        return best;
    // Bounded so that a tiny step cannot make a frame take unbounded time.
    const int n = static_cast<int>(std::min(4096.f, m_frameTime / step + 1.f));
    // Both objects are compared at the same fraction of the frame. A frame of 0.1 s with a step of
    // 0.04 gives 3 samples, at 1/3, 2/3 and 1; the start of the path is not sampled. The result is
    // the least of these samples, so a closer pass between two of them is not seen.
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / n;
        const vec3 a = m_prevPosition + (m_position - m_prevPosition) * t;
        const vec3 b = other->m_prevPosition + (other->m_position - other->m_prevPosition) * t;
        best = std::min(best, (a - b).getLength());
    }
    return best;
}
