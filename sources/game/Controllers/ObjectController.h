#pragma once
// The base of everything that drives a dynamic object: the player, units,
// missiles and bombs. It applies the shared hit and kill rules to the game
// messages it receives (each kind subtracts its own damage; a hit that leaves
// no energy reports the kill to the shooter), and carries the flags the level
// and the HUD read. The level owns controllers and deletes those whose active
// flag is clear; deleting a controller removes its object from the level.
#include "game/Messages/IMessageListener.h"

#include "core/array.h"
#include "core/quaternion.h"
#include "core/vector3d.h"

class CDynamicObject;

class ObjectController : public IMessageListener
{
public:
    explicit ObjectController(CDynamicObject* object = nullptr);
    ~ObjectController() override;

    void OnMessage(MsgObject* msg) override;
    int GetSenderType() override { return 2; }
    virtual int GetControllerType() = 0;
    virtual void Update(unsigned long ms) {}
    virtual int GetPriority() { return 0; }
    virtual int GetNameStringID() { return m_nameStringId; }
    virtual int GetIconIndex() { return 7; }
    virtual void RenderDebug() {}
    virtual void MissileHit() {}
    virtual void CannonHit(int shooter) {}
    virtual void TankGunHit() {}
    virtual void BombHit() {}
    virtual void OutEnergy() {}
    virtual void MissileLocked(ObjectController* missile) {}
    virtual bool FireMissile() { return true; }
    virtual bool FireBomb() { return true; }
    virtual void FireCannon() {}
    // Message 7 to every missile locked on the object, last first.
    virtual void FireFlares();
    // A weapon's missile kind and salvo counter, read by its victim's kill report.
    virtual int GetWeaponKind() const { return 0; }
    virtual int GetWeaponGroup() const { return -1; }
    // The unit's type of the unit tables (its minimap icon); -1 for no unit.
    virtual int GetUnitType() const { return -1; }

    // Null for a negative target index, without asking the level.
    CDynamicObject* GetTargetObject() const;
    void SetTargetObject(CDynamicObject* object);
    engine::core::vector3d<float> GetPosition() const;
    engine::core::quaternion GetRotation() const;
    void SetRotation(const engine::core::quaternion& q);
    void setVisible(bool visible);
    void SetSpeed(int speed);
    CDynamicObject* GetObject() const { return m_object; }
    // Forgets the object without removing it (the level's tear-down).
    void DetachObject() { m_object = nullptr; }

    ObjectController* m_owner = nullptr;
    int m_target = -1;
    // Index in the level's controllers-by-index array; -1 until registered.
    int m_index = -1;
    float m_energy = 0.f;
    // The controller a missile's or bomb's kill of this one went to (-1): its
    // cannon record then reports no second kill to the same shooter.
    int m_killReportedTo = -1;
    // 0 aircraft, 1 to 3 ground kinds, 4 to 7 other kinds; -1 in the base.
    signed char m_unitKind = -1;
    int m_nameStringId = -1;
    bool m_targetable = false;
    bool m_defended = false;
    bool m_locked = false;
    int m_launchedWeapon = -1;
    engine::core::array<int> m_lockedMissiles;
    int m_hitRadius = 500;
    // Set when the controller was brought back from a checkpoint's copy.
    bool m_restored = false;
    // The level deletes a controller at the end of the frame in which this clears.
    bool m_active = true;

protected:
    CDynamicObject* m_object = nullptr;

private:
    // True when no positive energy is left.
    bool OutOfEnergy() const;
};
