#pragma once
// A game object with a place in the world (aircraft, units, missiles, bombs,
// static objects with level-of-detail groups). It carries out what its
// controller decides: the controller sets angular velocity, target speed and
// flags each frame, the object moves by a simple kinematic law, turns its
// control surfaces, picks its level of detail and writes its scene node.
// The world is Z-up; forward is the rotation applied to (0, -1, 0).
// Owns its scene node (removed from the scene when the object dies); does not
// own its controller, its LOD nodes or its wave trigger.
#include "game/Messages/IMessageListener.h"

#include "core/array.h"
#include "core/quaternion.h"
#include "core/vector3d.h"

namespace engine
{
namespace scene
{
class ISceneNode;
} // namespace scene
} // namespace engine

class AfterburnerFX;
class CLevel;
class DamageFx;
class DustTrailFX;
class ObjectController;
class ShadowFX;
class CTriggerUnitWave;

class CDynamicObject : public IMessageListener
{
public:
    typedef engine::core::vector3d<float> vec3;

    // A movable part of the model and its current deflection (Euler angles).
    struct SFlap
    {
        engine::scene::ISceneNode* node = nullptr;
        vec3 deflection;
        // Turns the node by the change of deflection since the last call.
        void UpdateRotation(const vec3& target, float sign);
    };
    struct LODInfo
    {
        int groupId = 0;
        int distanceIndex = 0;
        engine::core::array<engine::scene::ISceneNode*> nodes;
    };
    enum EFlapGroup
    {
        FLAP_LEFT,
        FLAP_RIGHT,
        FLAP_REAR,
        FLAP_FRONT,
        FLAP_TAIL,
        FLAP_GROUP_COUNT
    };

    CDynamicObject();
    ~CDynamicObject() override;

    void OnMessage(MsgObject* msg) override;
    int GetSenderType() override { return 1; }
    virtual void Update(long ms);
    virtual void UpdatePhysics();
    virtual void UpdateDynamicLOD();
    virtual void UpdateDisplayMatrix();
    // Writes the effects' points from the dummies and advances the effects.
    void PlaceEffects(CLevel* level);
    // Position + rotation x the dummy's own position.
    vec3 DummyWorldPoint(const engine::scene::ISceneNode* dummy) const;
    // Empties the message ring and returns to the spawn position.
    virtual void ReInit();
    // An immediate change of speed.
    virtual void SetSpeed(float v);
    virtual void SetSpeedToReach(float v) { m_targetSpeed = v; }
    virtual void SetPlaneSpeedState(int state) { m_planeSpeedState = state; }
    virtual void UpdateLOD(float distance);
    // An enemy ground target (vehicle, ship or building) whose narrower side
    // would show fewer pixels across than TargetPixels(distance) is drawn larger,
    // to that size.
    void UpdateTargetScale(float distance);
    // Its narrower side, in world units at the node's own scale (0: no mesh).
    float TargetFootprint();
    // The least width on screen of a ground target: kNearTargetPixels close in,
    // down to kFarTargetPixels at the lock range (kTargetRange) and beyond.
    static float TargetPixels(float distance);
    static constexpr float kNearTargetPixels = 18.f;
    static constexpr float kFarTargetPixels = 10.f;
    static constexpr float kTargetRange = 250000.f;

    void UpdateTurret();
    void UpdateFlaps();
    // Files the model's dummies by their user properties (flaps, turret,
    // damage and missile points); at least two missile points afterwards.
    void InitParams();
    bool GetVisible() const;
    void SetVisible(bool visible);
    void SetSpawnPos(const vec3& v) { m_spawnPos = v; }
    void SetAcceleration(float a) { m_acceleration = a; }
    // Closest approach of the two objects during the last frame, sampled.
    float MinDistOverTime(CDynamicObject* other, float step) const;
    // Forward, up and right from the rotation.
    void RecomputeAxes();

    engine::scene::ISceneNode* GetSceneNode() const { return m_node; }
    // Takes ownership of the node (one reference).
    void SetSceneNode(engine::scene::ISceneNode* node);

    int m_firstWaypoint = -1;
    int m_currentWaypoint = -1;
    int m_endWaypoint = -1;
    bool m_routeWrapped = false;
    engine::core::array<engine::scene::ISceneNode*> m_lodNodes;
    engine::core::array<int> m_lodDistances;
    int m_currentLOD = -1;
    engine::core::array<LODInfo> m_lodGroups;
    engine::core::array<SFlap> m_flaps[FLAP_GROUP_COUNT];
    engine::core::array<SFlap> m_turrets;
    // Set by the level for spawned units; its spawned flag gives visibility
    // until a LOD model is chosen.
    CTriggerUnitWave* m_waveTrigger = nullptr;
    bool m_enemy = false;
    bool m_destroyed = false;
    vec3 m_position, m_prevPosition;
    vec3 m_forward{0.f, 1.f, 0.f};
    vec3 m_up, m_right;
    vec3 m_spawnPos;
    // Seconds.
    float m_frameTime = 0.f;
    engine::core::quaternion m_rotation;
    // Pitch, roll and yaw rates in radians per sixtieth of a second; cleared
    // by every physics step.
    vec3 m_angularVelocity;
    vec3 m_prevControlInput, m_controlInput;
    engine::core::array<engine::scene::ISceneNode*> m_damageDummies;
    int m_damageIndex[2] = {0, 0};
    // In the model's own space.
    engine::core::array<vec3> m_missilePoints;
    bool m_climb = false;
    bool m_refreshOrientation = false;
    ObjectController* m_controller = nullptr;
    int m_index = -1;
    // World units per second.
    float m_speed = 0.f;
    float m_effectiveSpeed = 0.f;
    float m_acceleration = 1000.f;
    float m_afterburnerSpeed = 0.f;
    float m_defaultSpeed = 0.f;
    float m_minSpeed = 0.f;
    float m_targetSpeed = 0.f;
    // 0 braking, 1 cruising, 2 afterburner.
    int m_planeSpeedState = 0;
    // Effects on the model's dummies. The object deletes the afterburner and
    // the damage effects; the trails and the shadow are scene nodes.
    AfterburnerFX* m_afterburner = nullptr;
    DamageFx* m_damage[2] = {nullptr, nullptr};
    DustTrailFX* m_trail = nullptr;
    DustTrailFX* m_dustTrail = nullptr;
    ShadowFX* m_shadow = nullptr;

private:
    engine::scene::ISceneNode* m_node = nullptr;
    // The node's scale before UpdateTargetScale, and the model's narrower side
    // (negative until measured).
    vec3 m_baseScale{1.f, 1.f, 1.f};
    float m_footprint = -1.f;
};
