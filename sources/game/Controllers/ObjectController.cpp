/*
 * Ties a controller to its dynamic object and turns hit messages into damage and kill reports.
 * OnMessage hands a hit to a virtual handler, and for missiles and bombs compares the energy
 * before and after it to see whether this very hit killed; if so, the weapon's owner is told.
 * Targets and locked missiles are held as indices and looked up in the level on use.
 */
#include "game/Controllers/ObjectController.h"

#include "game/Effects/DustTrailFX.h"
#include "game/Levels/CLevel.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"

#include "core/CMatrix4.h"
#include "core/engineMath.h"
#include "scene/ISceneNode.h"

ObjectController::ObjectController(CDynamicObject* object) : m_object(object)
{
    if (object)
        object->m_controller = this;
}

ObjectController::~ObjectController()
{
    // The object's back pointer is cleared before the object goes, so nothing that reaches the
    // object during its removal finds this half-destroyed controller. After DetachObject there is
    // nothing to do here.
    if (m_object) {
        if (m_object->m_trail) {
            m_object->m_trail->remove();
            m_object->m_trail = nullptr;
        }
        m_object->m_controller = nullptr;
        CLevel* level = CLevel::PeekInstance();
        if (level)
            level->RemoveObj(m_object);
        else
            delete m_object;
        m_object = nullptr;
    }
}

bool ObjectController::OutOfEnergy() const
{
    return !engine::core::isPositiveExp(m_energy);
}

void ObjectController::OnMessage(MsgObject* msg)
{
    CLevel* level = CLevel::PeekInstance();
    switch (msg->type) {
    case MSG_MISSILE_LOCKED:
        MissileLocked(level ? level->FindSenderController(msg) : nullptr);
        break;
    case MSG_MISSILE_HIT: {
        // A hit on what has no energy left reports no second kill.
        const bool alive = !OutOfEnergy();
        MissileHit();
        // A report needs energy before the hit, none after it, and a level to find the shooter in.
        // With 30 energy a hit of 40 reports the kill; the next hit finds alive false and stops
        // here.
        if (!alive || !OutOfEnergy() || !level)
            break;
        ObjectController* missile = level->FindSenderController(msg);
        if (!missile || !missile->m_owner)
            break;
        ObjectController* shooter = missile->m_owner;
        m_killReportedTo = shooter->m_index;
        SendMsg(MSG_KILL, shooter);
        switch (missile->GetWeaponKind()) {
        case 1:
            SendMsg(MSG_KILLED_BY_MISSILE, shooter);
            break;
        case 2:
            SendMsg(MSG_KILLED_BY_MULTI_AIR, shooter, missile->GetWeaponGroup());
            break;
        case 3:
            SendMsg(MSG_KILLED_BY_MULTI_GROUND, shooter, missile->GetWeaponGroup());
            break;
        case 4:
            SendMsg(MSG_KILLED_BY_LONG_RANGE, shooter);
            break;
        default:
            break;
        }
        break;
    }
    case MSG_TANK_GUN_HIT:
        TankGunHit();
        break;
    case MSG_BOMB_HIT: {
        const bool alive = !OutOfEnergy();
        BombHit();
        if (!alive || !OutOfEnergy() || !level)
            break;
        ObjectController* bomb = level->FindSenderController(msg);
        if (!bomb || !bomb->m_owner)
            break;
        m_killReportedTo = bomb->m_owner->m_index;
        SendMsg(MSG_KILL, bomb->m_owner);
        SendMsg(MSG_KILLED_BY_BOMB, bomb->m_owner, bomb->m_index);
        break;
    }
    default:
        break;
    }
}

void ObjectController::FireFlares()
{
    CLevel* level = CLevel::PeekInstance();
    if (!level)
        return;
    // Counting an unsigned index down this way visits 2, 1, 0 for three missiles and nothing for
    // an empty list.
    for (unsigned i = m_lockedMissiles.size(); i-- > 0;) {
        ObjectController* missile = level->FindObjController(m_lockedMissiles[i]);
        if (missile)
            SendMsg(MSG_FLARE, missile);
    }
}

CDynamicObject* ObjectController::GetTargetObject() const
{
    if (m_target < 0)
        return nullptr;
    CLevel* level = CLevel::PeekInstance();
    return level ? level->FindObj(m_target) : nullptr;
}

void ObjectController::SetTargetObject(CDynamicObject* object)
{
    // Only the index is kept, so GetTargetObject looks the object up afresh instead of holding a
    // pointer that could dangle.
    m_target = object ? object->m_index : -1;
}

engine::core::vector3d<float> ObjectController::GetPosition() const
{
    return m_object ? m_object->m_position : engine::core::vector3d<float>();
}

engine::core::quaternion ObjectController::GetRotation() const
{
    if (m_object && m_object->GetSceneNode())
        return m_object->GetSceneNode()->getRotation();
    return engine::core::quaternion();
}

void ObjectController::SetRotation(const engine::core::quaternion& q)
{
    if (!m_object)
        return;
    engine::core::matrix4 m;
    // Both axes are rebuilt from the rest pose, nose along -Y and up along +Z, instead of turning
    // their old values, so rounding errors do not pile up. The identity rotation gives forward (0,
    // -1, 0).
    q.getMatrix_transposed(m);
    m.rotateVect(m_object->m_forward, engine::core::vector3d<float>(0.f, -1.f, 0.f));
    m_object->m_forward.normalize();
    m.rotateVect(m_object->m_up, engine::core::vector3d<float>(0.f, 0.f, 1.f));
    m_object->m_up.normalize();
    if (m_object->GetSceneNode())
        m_object->GetSceneNode()->setRotation(q);
}

void ObjectController::setVisible(bool visible)
{
    if (m_object)
        m_object->SetVisible(visible);
}

void ObjectController::SetSpeed(int speed)
{
    if (m_object)
        m_object->SetSpeed(static_cast<float>(speed));
}
