#pragma once
// The segment-test data of one collidable mission object: a triangle selector
// and a world box per mesh part of its model, and one box around them all. The
// level owns it; it holds one reference on each selector and does not own the
// object or its nodes, which must outlive it (the level deletes its collision
// data before its objects).
#include "core/aabbox3d.h"
#include "core/vector3d.h"
#include "game/Terrain/CollisionInfo.h"

#include <vector>

namespace engine
{
namespace scene
{
class ISceneNode;
class ITriangleSelector;
} // namespace scene
} // namespace engine

class CDynamicObject;

class CollisionData
{
public:
    // Collects the model's parts: its Collada nodes with exactly one Collada
    // mesh child and no "PIVOT" in their name.
    explicit CollisionData(CDynamicObject* object);
    ~CollisionData();
    CollisionData(const CollisionData&) = delete;
    CollisionData& operator=(const CollisionData&) = delete;

    // The world boxes of the parts, and the overall box around them; once the
    // model has been placed and animated.
    void CreateBBox();
    // Debug view: part boxes blue, their triangles red, the overall box green.
    void DrawBBox();
    // The segment against the parts whose box holds its end; the first hit
    // gives its point and the hit triangle's unit normal.
    bool CheckCollision(const engine::core::vector3df& start, const engine::core::vector3df& end,
                        engine::core::vector3df& outPoint, engine::core::vector3df& outNormal);

    const std::vector<engine::scene::ISceneNode*>& GetParts() const { return m_parts; }
    const std::vector<engine::core::aabbox3df>& GetPartBoxes() const { return m_partBoxes; }
    const engine::core::aabbox3df& GetBox() const { return m_box; }
    CDynamicObject* GetObject() const { return m_object; }

private:
    std::vector<engine::scene::ISceneNode*> m_parts;
    std::vector<engine::scene::ITriangleSelector*> m_selectors;
    std::vector<engine::core::aabbox3df> m_partBoxes;
    // Starts as (-1, -1, -1)..(1, 1, 1), so it always spans the origin too.
    engine::core::aabbox3df m_box{-1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    CDynamicObject* m_object;
};
