// The level's collidable objects: their collision data, the boxes built once
// per load, and the segment test over them.
#include "game/Levels/CLevel.h"
#include "game/Levels/CollisionData.h"

void CLevel::AddCollidableObj(CDynamicObject* object)
{
    if (object)
        m_collisionData.push_back(new CollisionData(object));
}

bool CLevel::CheckCollisionData(const engine::core::vector3df& from, const engine::core::vector3df& to,
                                engine::core::vector3df& hit, engine::core::vector3df& normal)
{
    for (CollisionData* data : m_collisionData)
        if (data->CheckCollision(from, to, hit, normal))
            return true;
    return false;
}

void CLevel::UpdateCollisionBoxes()
{
    if (m_collisionBoxesBuilt || ++m_runningFrames <= 2)
        return;
    m_collisionBoxesBuilt = true;
    for (CollisionData* data : m_collisionData)
        data->CreateBBox();
}

void CLevel::DeleteCollisionData()
{
    for (CollisionData* data : m_collisionData)
        delete data;
    m_collisionData.clear();
}
