// The mission's unit templates, the unit models preloaded for them, and the
// spawning of a unit from its template.
#include "game/Levels/CLevel.h"

#include "game/CEngine.h"
#include "game/Controllers/ObjectController.h"
#include "game/Controllers/UnitController.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/AttributeOr.h"
#include "game/Levels/Triggers/CTriggerUnitWave.h"
#include "game/Levels/UnitTemplate.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Scene3d.h"

#include "io/IAttributes.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"
#include "scene/ISceneNodeAnimator.h"
#include "scene/ITimelineController.h"

#include <osp/Log.h>

namespace
{
using sceneattr::IntOr;
using sceneattr::BoolOr;
using sceneattr::StringOr;
// More templates than this in one mission scene are left out (with one
// warning): a small file could otherwise ask for any number of models.
const unsigned kMaxUnitTemplates = 256;
// Limits the model names made per template and sizes the distance table below, so the two must
// change together.
const int kMaxLODModels = 4;
// The distance index of each LOD model, coarsest first.
const int kLODDistanceIndex[kMaxLODModels] = {25, 10, 7, 4};

// Searches by the row's id, not by its position in the table. The result points into PlayerPlanes
// and must not be deleted; an unknown id gives null.
const PlayerPlanesDef* FindAircraft(int id)
{
    for (const PlayerPlanesDef& row : PlayerPlanes)
        if (row.id == id)
            return &row;
    return nullptr;
}

// Types 0 and 1 take their model name from the aircraft table; other types take it from the
// scene's "!ColladaFile" attribute.
bool IsAircraft(int unitType)
{
    return unitType == 0 || unitType == 1;
}

// Only the first animator is set to loop. A node without animators, or an animator without a
// timeline, is left as it is.
void LoopFirstAnimator(engine::scene::ISceneNode* node)
{
    if (!node || node->getAnimators().empty())
        return;
    engine::scene::ISceneNodeAnimator* animator = *node->getAnimators().begin();
    if (animator && animator->getTimelineCtrl())
        animator->getTimelineCtrl()->setLoop(true);
}

} // namespace

// A row whose modelName is "x" gives "x_mid" or "x_low", without a file extension. An empty string
// means an unknown aircraft, which CreateUnitTemplate uses to refuse the unit.
engine::core::stringc CLevel::GetUnitFilename(int aircraftId, bool mid)
{
    const PlayerPlanesDef* row = FindAircraft(aircraftId);
    if (!row)
        return engine::core::stringc();
    return engine::core::stringc(row->modelName) + (mid ? "_mid" : "_low");
}

int CLevel::GetUnitStringID(int aircraftId)
{
    const PlayerPlanesDef* row = FindAircraft(aircraftId);
    return row ? row->nameStringId : -1;
}

// Turns a scene node into a template and queues its model names. No model is loaded here:
// PreloadNodes does that from the names, and LoadObject later spawns from the result. An early
// return leaves neither a template nor a queued name behind.
void CLevel::CreateUnitTemplate(engine::scene::ISceneNode* node, engine::io::IAttributes* a)
{
    if (m_unitTemplates.size() >= kMaxUnitTemplates) {
        // The counter goes up for each unit refused, but only the first one finds it at 0 and
        // logs. ClearUnits sets it back.
        if (m_unitsLeftOut++ == 0)
            __App_info("CLevel", __LINE__, "warning: more than %u units in the mission scene; the rest are left out",
                       kMaxUnitTemplates);
        return;
    }
    UnitTemplate unit;
    unit.m_kind = StringOr(a, "!GameType");
    unit.m_spawnTriggerName = StringOr(a, "_SpawnTrigger");
    unit.m_unitType = IntOr(a, "$UnitType", 0);
    unit.m_lodCount = IntOr(a, "LOD", 0);
    unit.m_name = StringOr(a, "Name");
    // The default of -1 means no waypoint. It cannot be 0, because CreateUnit accepts 0 as a valid
    // first waypoint.
    unit.m_firstWaypointId = IntOr(a, "^Waypoint", -1);
    unit.m_endWaypointId = IntOr(a, "^EndWaypoints", -1);
    unit.m_weaponType = IntOr(a, "$WeaponType", 0);
    unit.m_energy = IntOr(a, "Energy", 0);
    unit.m_threatRadius = IntOr(a, "ThreatRadius", 0);
    unit.m_cooldownTime = IntOr(a, "CooldownTime", 0);
    unit.m_takeOffStage = IntOr(a, "TakeOffInStage", -1);
    unit.m_missShotChance = IntOr(a, "MissShotChance", 0);
    unit.m_lockedIdleChance = IntOr(a, "GotLockedIdleChance", 0);
    unit.m_canAttackPlayer = BoolOr(a, "CanAttackPlayer", false);
    unit.m_attackPlayerIfNear = BoolOr(a, "AttackPlayerIfNear", false);
    unit.m_canAttackObjective = BoolOr(a, "CanAttackObjective", false);
    unit.m_enemyModelId = IntOr(a, "$EnemyColladaFile", 0);
    unit.m_disableFog = BoolOr(a, "!DisableFog", false);

    engine::core::stringc base;
    if (IsAircraft(unit.m_unitType)) {
        base = GetUnitFilename(unit.m_enemyModelId);
        if (base.size() == 0) {
            __App_info("CLevel", __LINE__, "warning: unit \"%s\" names aircraft %d, which is unknown; no unit",
                       unit.m_name.c_str(), unit.m_enemyModelId);
            return;
        }
    } else {
        base = StringOr(a, "!ColladaFile");
        // Cuts the suffix so that other detail levels can be appended: "truck_verylow.bdae" has it
        // at position 5 and becomes "truck". At position 0 the cut would leave an empty name, so
        // such a name is kept whole.
        const int cut = base.find("_verylow.bdae");
        if (cut >= 1)
            base = base.subString(0, static_cast<unsigned>(cut));
        if (base.size() == 0) {
            __App_info("CLevel", __LINE__, "warning: unit \"%s\" names no model; no unit", unit.m_name.c_str());
            return;
        }
    }
    // The folder is dropped: models are found by name alone.
    const int slash = base.findLast('/') > base.findLast('\\') ? base.findLast('/') : base.findLast('\\');
    // For "units/truck" the slash is at 5 and the size is 11, so 11 - 5 - 1 = 5 characters are
    // taken from position 6: "truck". A name without a slash gives -1 and stays whole.
    if (slash >= 0)
        base = base.subString(static_cast<unsigned>(slash + 1), static_cast<int>(base.size()) - slash - 1);

    // The placement is copied into the template, so spawning does not need the original node.
    unit.m_position = node->getPosition();
    unit.m_rotation = node->getRotation();
    unit.m_scale = node->getScale();
    unit.m_nodeId = node->getID();

    std::vector<engine::core::stringc> names;
    if (unit.m_lodCount < 1) {
        names.push_back(base);
    } else {
        // A "LOD" of 2 gives two names, the coarsest first; a "LOD" of 9 is cut to 4. The order
        // must match kLODDistanceIndex.
        const int count = unit.m_lodCount < kMaxLODModels ? unit.m_lodCount : kMaxLODModels;
        for (int i = 0; i < count; ++i) {
            switch (i) {
            case 0:
                // All aircraft share one coarsest model, whatever their own name is.
                names.push_back(IsAircraft(unit.m_unitType) ? engine::core::stringc("enemy_plane_verylow.bdae")
                                                            : base + "_verylow.bdae");
                break;
            case 1:
                names.push_back(base + "_low.bdae");
                break;
            case 2:
                names.push_back(base + "_mid.bdae");
                break;
            default:
                names.push_back(base + "_high.bdae");
                break;
            }
        }
    }
    // The same model used by several templates is preloaded once per template.
    for (const engine::core::stringc& name : names) {
        // The index is taken before the push, so it is the position the name is about to get: with
        // five names queued it is 5. PreloadNodes puts the node at the same position in
        // m_preloadedNodes.
        unit.m_lodPreloadIndexes.push_back(static_cast<int32_t>(m_preloadNames.size()));
        m_preloadNames.push_back(name);
    }
    // The level owns this heap copy until ClearUnits deletes it. Pointers to it, such as the one
    // handed to a wave, end with it.
    m_unitTemplates.push_back(new UnitTemplate(unit));
}

// Loads one node per queued name, in the same order, since the templates find their models by
// position. It has to run after the templates are made and before LoadObject.
void CLevel::PreloadNodes()
{
    for (engine::scene::ISceneNode* node : m_preloadedNodes)
        if (node) {
            // The node leaves its parent first, then the list gives up its own reference.
            node->remove();
            node->drop();
        }
    m_preloadedNodes.clear();
    // Added behind the templates' names, so the indexes already stored in the templates stay
    // right.
    m_preloadNames.push_back(meshNames[0]);
    m_preloadNames.push_back(meshNames[1]);
    for (const engine::core::stringc& name : m_preloadNames) {
        engine::scene::ISceneNode* node = nullptr;
        Scene3d::GetInstance()->LoadMeshSceneNode(name, node);
        // A model that fails to load is kept as null. Skipping it would shift the later nodes and
        // give units the wrong models.
        m_preloadedNodes.push_back(node);
    }
}

// Gathers the template's preloaded models, places them and hands them to CreateUnit. The nodes are
// those held in m_preloadedNodes, not copies.
void CLevel::LoadObject(UnitTemplate* unit)
{
    if (!unit)
        return;
    engine::core::array<engine::scene::ISceneNode*> lodNodes;
    engine::core::array<int> lodDistances;
    engine::scene::ISceneNode* root = CEngine::s_scene ? CEngine::s_scene->getRootSceneNode() : nullptr;
    // Goes from a model number of this unit to its preload index and then to the node. An index
    // out of range and a failed load both come back as null.
    auto preloaded = [&](int i) -> engine::scene::ISceneNode* {
        if (i < 0 || i >= static_cast<int>(unit->m_lodPreloadIndexes.size()))
            return nullptr;
        const int index = unit->m_lodPreloadIndexes[static_cast<unsigned>(i)];
        return index >= 0 && index < static_cast<int>(m_preloadedNodes.size()) ? m_preloadedNodes[index] : nullptr;
    };
    auto place = [&](engine::scene::ISceneNode* node) {
        node->setPosition(unit->m_position);
        node->setRotation(unit->m_rotation);
        node->setScale(unit->m_scale);
        node->setID(unit->m_nodeId);
        // A preloaded node may already hang under the root from an earlier spawn, so it is added
        // only if it does not.
        if (root && node->getParent() != root)
            root->addChild(node);
        if (!unit->m_disableFog)
            Scene3d::SetFogToAll(node, true);
    };
    engine::scene::ISceneNode* main = nullptr;
    if (unit->m_lodCount >= 1) {
        for (int i = 0; i < static_cast<int>(unit->m_lodPreloadIndexes.size()); ++i) {
            engine::scene::ISceneNode* node = preloaded(i);
            if (node) {
                place(node);
                // The detail models start hidden; CreateUnit passes them on to the object and does
                // not show them itself.
                node->setVisible(false);
            }
            // Null nodes are pushed as well, so that entry i of the nodes and entry i of the
            // distances belong together. With two models the distances are 25 and 10.
            lodNodes.push_back(node);
            lodDistances.push_back(kLODDistanceIndex[i < kMaxLODModels ? i : kMaxLODModels - 1]);
        }
        // The unit's own model is the second: a single LOD model leaves it without one.
        main = lodNodes.size() > 1 ? lodNodes[1] : nullptr;
    } else {
        main = preloaded(0);
        if (main)
            place(main);
    }
    if (!main) {
        __App_info("CLevel", __LINE__, "warning: unit \"%s\" has no model to spawn with; no unit",
                   unit->m_name.c_str());
        // Models already placed are taken out of the scene again. They are not dropped, because
        // m_preloadedNodes still holds its reference.
        for (unsigned i = 0; i < lodNodes.size(); ++i)
            if (lodNodes[i])
                lodNodes[i]->remove();
        return;
    }
    // Only these two kinds create a unit; the last argument is all that sets them apart.
    if (unit->m_kind == "Enemy")
        CreateUnit(main, unit, lodNodes, lodDistances, true);
    else if (unit->m_kind == "Ally")
        CreateUnit(main, unit, lodNodes, lodDistances, false);
}

// Builds the object, sets its route and speed, gives it a controller and then applies any
// checkpoint backup. The node must already be placed, since the spawn position and rotation are
// read from it.
void CLevel::CreateUnit(engine::scene::ISceneNode* node, UnitTemplate* unit,
                        const engine::core::array<engine::scene::ISceneNode*>& lodNodes,
                        const engine::core::array<int>& lodDistances, bool enemy)
{
    CDynamicObject* object = new CDynamicObject();
    AddObj(object);
    object->m_enemy = enemy;
    object->SetSceneNode(node);
    object->InitParams();
    LoopFirstAnimator(node);
    node->setName(unit->m_name.c_str());
    object->m_lodNodes = lodNodes;
    object->m_lodDistances = lodDistances;
    for (unsigned i = 0; i < lodNodes.size(); ++i)
        if (lodNodes[i])
            lodNodes[i]->setName(unit->m_name.c_str());
    object->SetSpawnPos(node->getPosition());
    object->m_rotation = node->getRotation();
    object->m_refreshOrientation = true;
    object->RecomputeAxes();

    const int waypoints = static_cast<int>(m_waypoints.size());
    object->m_firstWaypoint = -1;
    // An id outside the waypoint list leaves -1, meaning no route: with three waypoints, ids 0 to
    // 2 are accepted and 3 is not.
    if (unit->m_firstWaypointId >= 0 && unit->m_firstWaypointId < waypoints)
        object->m_firstWaypoint = unit->m_firstWaypointId;
    // Here 0 is not taken as an end waypoint; m_endWaypoint then keeps the value it had.
    if (unit->m_endWaypointId > 0 && unit->m_endWaypointId < waypoints)
        object->m_endWaypoint = unit->m_endWaypointId;
    object->m_currentWaypoint = object->m_firstWaypoint;

    object->SetSpeed(4000.f);
    object->m_defaultSpeed = 4000.f;
    object->m_waveTrigger = unit->m_waveTrigger;
    // A unit whose wave has not spawned yet exists but stays unseen.
    if (unit->m_waveTrigger && !unit->m_waveTrigger->m_spawned)
        node->setVisible(false);

    UnitController* controller = new UnitController(*unit, object);
    object->ReInit();
    // The backup is applied after the controller is built and ReInit has run, so the route and
    // speed set above give way to the saved ones.
    if (unit->m_backup) {
        // Back from a checkpoint: the unit as it was then, under its new identity.
        controller->RestoreFrom(*unit->m_backup);
        object->m_currentWaypoint = unit->m_backupWaypointIndex;
        object->m_routeWrapped = unit->m_backupRouteWrapped != 0;
        controller->SetSpeed(unit->m_backupSpeed);
    }
    AddObjController(controller);
    // Read after AddObjController, so the template records the index the controller has once it is
    // in the level.
    unit->m_spawnedControllerIndex = controller->m_index;
}

// Templates, nodes and names go together, because the templates hold indexes into the other two
// lists. Left-over names would shift the positions of the next mission's models.
void CLevel::ClearUnits()
{
    for (UnitTemplate* unit : m_unitTemplates)
        delete unit;
    m_unitTemplates.clear();
    for (engine::scene::ISceneNode* node : m_preloadedNodes)
        if (node) {
            node->remove();
            node->drop();
        }
    m_preloadedNodes.clear();
    m_preloadNames.clear();
    m_unitsLeftOut = 0;
}
