#pragma once
// An enemy or allied unit as the mission scene describes it: units are not
// made at load time; a unit-wave trigger spawns an object from its templates
// when the mission script calls for it (CLevel::LoadObject). The level owns the
// templates; a template owns its backup controller (a copy of a template gets a
// copy of it).
#include "core/array.h"
#include "core/quaternion.h"
#include "core/string.h"
#include "core/vector3d.h"

#include <cstdint>

class CTriggerUnitWave;
class ObjectController;
class UnitController;

class UnitTemplate
{
public:
    UnitTemplate() = default;
    UnitTemplate(const UnitTemplate& other);
    UnitTemplate& operator=(const UnitTemplate& other);
    virtual ~UnitTemplate();

    // Keeps the unit's live state for a checkpoint restore: a copy of its
    // controller (without object), its position and rotation (where it spawns
    // again), its waypoint progress and its speed. Nothing for a controller
    // that is not a unit's or has no object.
    void makeBackup(ObjectController* controller);

    engine::core::stringc m_kind;
    engine::core::stringc m_spawnTriggerName;
    CTriggerUnitWave* m_waveTrigger = nullptr;
    // The unit's controller index while it exists; -1 before and after a respawn.
    int32_t m_spawnedControllerIndex = -1;
    UnitController* m_backup = nullptr;
    int32_t m_unitType = 0;
    int32_t m_lodCount = 0;
    engine::core::stringc m_name;
    int32_t m_firstWaypointId = -1;
    int32_t m_endWaypointId = -1;
    int32_t m_backupWaypointIndex = -1;
    int32_t m_backupRouteWrapped = 0;
    int32_t m_weaponType = 0;
    int32_t m_energy = 0;
    int32_t m_threatRadius = 0;
    int32_t m_cooldownTime = 0;
    int32_t m_takeOffStage = -1;
    int32_t m_missShotChance = 0;
    int32_t m_lockedIdleChance = 0;
    bool m_canAttackPlayer = false;
    bool m_attackPlayerIfNear = false;
    bool m_canAttackObjective = false;
    engine::core::array<int32_t> m_lodPreloadIndexes;
    int32_t m_enemyModelId = 0;
    bool m_disableFog = false;
    engine::core::vector3d<float> m_position;
    engine::core::vector3d<float> m_scale{1.f, 1.f, 1.f};
    engine::core::quaternion m_rotation;
    int32_t m_nodeId = -1;
    int32_t m_backupSpeed = 0;
};
