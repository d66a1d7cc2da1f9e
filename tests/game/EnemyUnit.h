#pragma once
// An enemy unit of energy 10 added to the running level at a point, with an empty
// scene node and the given kind: what a test shoots down (OutEnergy) to see or hear
// a kill. The level owns the object and its controller.
#include "game/CEngine.h"
#include "game/Controllers/UnitController.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/UnitTemplate.h"
#include "game/Objects/CDynamicObject.h"

#include "scene/ISceneManager.h"

inline UnitController* AddEnemyUnit(CLevel* level, const engine::core::vector3d<float>& at, int kind)
{
    CDynamicObject* object = new CDynamicObject();
    level->AddObj(object);
    object->m_position = object->m_prevPosition = at;
    object->m_enemy = true;
    object->RecomputeAxes();
    object->SetSceneNode(CEngine::s_scene->addEmptySceneNode(nullptr, -1));
    UnitTemplate unit;
    unit.m_energy = 10;
    UnitController* controller = new UnitController(unit, object);
    level->AddObjController(controller);
    controller->m_unitKind = static_cast<signed char>(kind);
    return controller;
}
