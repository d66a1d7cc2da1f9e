/*
 * Copies the description of a unit and captures a live unit's state in it, so that the same
 * description can later bring the unit back where it was. Copying, capture and destruction share
 * one rule: m_backup is null or a controller owned by this template alone. m_waveTrigger is copied
 * as a plain pointer, so copies refer to the same trigger.
 */
#include "game/Levels/UnitTemplate.h"

#include "game/Controllers/UnitController.h"
#include "game/Objects/CDynamicObject.h"

#include "scene/ISceneNode.h"

// m_backup is already null here from its in-class initializer, so the assignment allocates a
// controller or leaves null and never writes through an unset pointer.
UnitTemplate::UnitTemplate(const UnitTemplate& other)
{
    *this = other;
}

UnitTemplate& UnitTemplate::operator=(const UnitTemplate& other)
{
    if (this == &other)
        return *this;
    UnitController* backup = m_backup;
    m_kind = other.m_kind;
    m_spawnTriggerName = other.m_spawnTriggerName;
    m_waveTrigger = other.m_waveTrigger;
    m_spawnedControllerIndex = other.m_spawnedControllerIndex;
    m_unitType = other.m_unitType;
    m_lodCount = other.m_lodCount;
    m_name = other.m_name;
    m_firstWaypointId = other.m_firstWaypointId;
    m_endWaypointId = other.m_endWaypointId;
    m_backupWaypointIndex = other.m_backupWaypointIndex;
    m_backupRouteWrapped = other.m_backupRouteWrapped;
    m_weaponType = other.m_weaponType;
    m_energy = other.m_energy;
    m_threatRadius = other.m_threatRadius;
    m_cooldownTime = other.m_cooldownTime;
    m_takeOffStage = other.m_takeOffStage;
    m_missShotChance = other.m_missShotChance;
    m_lockedIdleChance = other.m_lockedIdleChance;
    m_canAttackPlayer = other.m_canAttackPlayer;
    m_attackPlayerIfNear = other.m_attackPlayerIfNear;
    m_canAttackObjective = other.m_canAttackObjective;
    m_lodPreloadIndexes = other.m_lodPreloadIndexes;
    m_enemyModelId = other.m_enemyModelId;
    m_disableFog = other.m_disableFog;
    m_position = other.m_position;
    m_scale = other.m_scale;
    m_rotation = other.m_rotation;
    m_nodeId = other.m_nodeId;
    m_backupSpeed = other.m_backupSpeed;
    // Each template owns its own copy of the backup.
    if (!other.m_backup) {
        delete backup;
        m_backup = nullptr;
    } else if (backup) {
        *backup = *other.m_backup;
        m_backup = backup;
    } else {
        m_backup = new UnitController(*other.m_backup);
    }
    return *this;
}

UnitTemplate::~UnitTemplate()
{
    delete m_backup;
}

void UnitTemplate::makeBackup(ObjectController* controller)
{
    UnitController* unit = dynamic_cast<UnitController*>(controller);
    CDynamicObject* object = unit ? unit->GetObject() : nullptr;
    if (!object)
        return;
    if (m_backup)
        *m_backup = *unit;
    else
        m_backup = new UnitController(*unit);
    // The copy came from a unit still tied to its object; the tie is cut because the template may
    // outlive that object.
    m_backup->DetachObject();
    m_position = object->m_position;
    // Without a scene node the rotation held before stays.
    if (object->GetSceneNode())
        m_rotation = object->GetSceneNode()->getRotation();
    m_backupWaypointIndex = object->m_currentWaypoint;
    m_backupRouteWrapped = object->m_routeWrapped ? 1 : 0;
    // The fraction is dropped: 57.9 is kept as 57.
    m_backupSpeed = static_cast<int32_t>(object->m_effectiveSpeed);
}
