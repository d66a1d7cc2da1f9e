// Collision data of mission objects (parts, boxes, segment tests), the box
// selector, and the level's collidable objects.
#include "game/CEngine.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/CTriangleAABBSelector.h"
#include "game/Levels/CollisionData.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Scene3d.h"

#include "collada/CResFileManager.h"
#include "scene/ISceneCollisionManager.h"
#include "scene/ISceneNode.h"
#include "scene/ITriangleSelector.h"

#include "NullEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using engine::core::aabbox3df;
using engine::core::triangle3df;
using engine::core::vector3df;

void ExpectBox(const aabbox3df& box, const vector3df& min, const vector3df& max)
{
    EXPECT_NEAR(box.MinCorner.X, min.X, 1e-3f);
    EXPECT_NEAR(box.MinCorner.Y, min.Y, 1e-3f);
    EXPECT_NEAR(box.MinCorner.Z, min.Z, 1e-3f);
    EXPECT_NEAR(box.MaxCorner.X, max.X, 1e-3f);
    EXPECT_NEAR(box.MaxCorner.Y, max.Y, 1e-3f);
    EXPECT_NEAR(box.MaxCorner.Z, max.Z, 1e-3f);
}

class CollisionDataTest : public NullEngine
{
protected:
    // The test building placed at the position, as a mission's static object.
    CDynamicObject* Building(const vector3df& position)
    {
        engine::scene::ISceneNode* node = nullptr;
        Scene3d::GetInstance()->LoadMeshSceneNode((std::string(VYRE_COLLISION_MODELS) + "/building.bdae").c_str(),
                                                  node);
        EXPECT_NE(node, nullptr);
        if (!node)
            return nullptr;
        node->setPosition(position);
        CEngine::s_scene->getRootSceneNode()->addChild(node);
        node->drop();
        // Placed and animated, as the mission's first frames do.
        CEngine::s_scene->getRootSceneNode()->OnAnimate(0);
        CDynamicObject* object = new CDynamicObject();
        object->SetSceneNode(node);
        objects.push_back(object);
        return object;
    }

    void TearDown() override
    {
        for (CDynamicObject* object : objects)
            delete object;
        CEngine::s_scene->clear();
    }

    std::vector<CDynamicObject*> objects;
};

TEST_F(CollisionDataTest, PartsAreTheSingleMeshNodesThatAreNoPivots)
{
    CDynamicObject* object = Building(vector3df(1000, 0, 0));
    ASSERT_NE(object, nullptr);
    CollisionData data(object);
    ASSERT_EQ(data.GetParts().size(), 2u);
    EXPECT_STREQ(data.GetParts()[0]->getName(), "Block");
    EXPECT_STREQ(data.GetParts()[1]->getName(), "Tower");
    EXPECT_TRUE(data.GetPartBoxes().empty());

    data.CreateBBox();
    ASSERT_EQ(data.GetPartBoxes().size(), 2u);
    ExpectBox(data.GetPartBoxes()[0], vector3df(950, -50, 0), vector3df(1050, 50, 100));
    ExpectBox(data.GetPartBoxes()[1], vector3df(1200, -30, 0), vector3df(1260, 30, 300));
    // The overall box started as (-1, -1, -1)..(1, 1, 1): it spans the origin too.
    ExpectBox(data.GetBox(), vector3df(-1, -50, -1), vector3df(1260, 50, 300));
}

TEST_F(CollisionDataTest, SegmentsHitThePartsHoldingTheirEnd)
{
    CDynamicObject* object = Building(vector3df(1000, 0, 0));
    ASSERT_NE(object, nullptr);
    CollisionData data(object);
    vector3df point, normal;
    // Before the boxes are built nothing is hit.
    EXPECT_FALSE(data.CheckCollision(vector3df(1000, -200, 50), vector3df(1000, 0, 50), point, normal));
    data.CreateBBox();

    struct Case
    {
        vector3df start, end;
        bool hit;
        vector3df point, normal;
    };
    const Case cases[] = {
        // Into the block's front face (y = -50) from outside.
        {vector3df(1010, -200, 50), vector3df(1010, 0, 50), true, vector3df(1010, -50, 50), vector3df(0, -1, 0)},
        // Down onto its roof.
        {vector3df(990, 20, 400), vector3df(990, 20, 60), true, vector3df(990, 20, 100), vector3df(0, 0, 1)},
        // Into the tower's side (x = 1200) from the block's side.
        {vector3df(1100, 0, 200), vector3df(1230, 0, 200), true, vector3df(1200, 0, 200), vector3df(-1, 0, 0)},
        // Right through the block, ending beyond its box: not reported.
        {vector3df(1000, -200, 50), vector3df(1000, 200, 50), false, {}, {}},
        // Into the pivot, which is no part.
        {vector3df(700, 0, 20), vector3df(770, 0, 20), false, {}, {}},
        // Ending inside the overall box but in no part's box.
        {vector3df(1100, -200, 20), vector3df(1100, 0, 20), false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end.X);
        vector3df p(7, 7, 7), n(7, 7, 7);
        EXPECT_EQ(data.CheckCollision(c.start, c.end, p, n), c.hit);
        if (!c.hit)
            continue;
        EXPECT_NEAR(p.X, c.point.X, 1e-2f);
        EXPECT_NEAR(p.Y, c.point.Y, 1e-2f);
        EXPECT_NEAR(p.Z, c.point.Z, 1e-2f);
        EXPECT_NEAR(n.X, c.normal.X, 1e-4f);
        EXPECT_NEAR(n.Y, c.normal.Y, 1e-4f);
        EXPECT_NEAR(n.Z, c.normal.Z, 1e-4f);
    }
}

TEST_F(CollisionDataTest, LevelBuildsTheBoxesOnTheThirdRunningFrameAndTestsInOrder)
{
    CLevel* level = CLevel::GetInstance();
    CDynamicObject* near = Building(vector3df(1000, 0, 0));
    CDynamicObject* far = Building(vector3df(5000, 0, 0));
    ASSERT_TRUE(near && far);
    level->AddCollidableObj(near);
    level->AddCollidableObj(far);
    ASSERT_EQ(level->m_collisionData.size(), 2u);
    vector3df point, normal;
    for (int frame = 1; frame <= 2; ++frame) {
        level->UpdateCollisionBoxes();
        EXPECT_FALSE(level->m_collisionBoxesBuilt);
        EXPECT_FALSE(level->CheckCollisionData(vector3df(5010, -200, 50), vector3df(5010, 0, 50), point, normal));
    }
    level->UpdateCollisionBoxes();
    EXPECT_TRUE(level->m_collisionBoxesBuilt);
    EXPECT_EQ(level->m_collisionData[1]->GetPartBoxes().size(), 2u);
    // Built once: later frames add nothing.
    level->UpdateCollisionBoxes();
    EXPECT_EQ(level->m_collisionData[1]->GetPartBoxes().size(), 2u);
    ASSERT_TRUE(level->CheckCollisionData(vector3df(5010, -200, 50), vector3df(5010, 0, 50), point, normal));
    EXPECT_NEAR(point.X, 5010, 1e-2f);
    EXPECT_NEAR(point.Y, -50, 1e-2f);
    // The far building's overall box reaches back to the origin, so it is asked
    // about the near one's segment too, and misses.
    ASSERT_TRUE(level->CheckCollisionData(vector3df(1010, -200, 50), vector3df(1010, 0, 50), point, normal));
    EXPECT_NEAR(point.X, 1010, 1e-2f);
    level->DeleteCollisionData();
    EXPECT_TRUE(level->m_collisionData.empty());
    delete level;
}

TEST_F(CollisionDataTest, BoxSelectorHandsOutTheTwelveSurfaceTriangles)
{
    const aabbox3df box(vector3df(-1, -2, -3), vector3df(4, 5, 6));
    engine::scene::ITriangleSelector* selector = Scene3d::CreateTriSelectorFromAABBox(box);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->getTriangleCount(), 12);
    triangle3df all[12];
    int count = -1;
    selector->getTriangles(all, 12, count);
    ASSERT_EQ(count, 12);
    vector3df e[8];
    box.getEdges(e);
    EXPECT_EQ(all[0].CornerA, e[3]);
    EXPECT_EQ(all[0].CornerB, e[0]);
    EXPECT_EQ(all[0].CornerC, e[2]);
    EXPECT_EQ(all[11].CornerA, e[0]);
    EXPECT_EQ(all[11].CornerB, e[4]);
    EXPECT_EQ(all[11].CornerC, e[6]);
    // Together they close the box: every triangle lies on one of its faces, two
    // on each, and their areas add up to the surface.
    double area = 0;
    int perFace[6] = {};
    for (const triangle3df& t : all) {
        const vector3df c = (t.CornerA + t.CornerB + t.CornerC) / 3.f;
        const float faces[6] = {c.X - box.MinCorner.X, box.MaxCorner.X - c.X, c.Y - box.MinCorner.Y,
                                box.MaxCorner.Y - c.Y, c.Z - box.MinCorner.Z, box.MaxCorner.Z - c.Z};
        int on = -1;
        for (int f = 0; f < 6; ++f)
            if (faces[f] == 0.f)
                on = f;
        ASSERT_GE(on, 0);
        ++perFace[on];
        vector3df cross = (t.CornerB - t.CornerA).crossProduct(t.CornerC - t.CornerA);
        area += 0.5 * cross.getLength();
    }
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(perFace[f], 2);
    EXPECT_NEAR(area, 2 * (5 * 7 + 5 * 9 + 7 * 9), 1e-3);

    // Room for five gives the first five; a transform moves them; the box and
    // line variants ignore their filter.
    triangle3df five[5];
    engine::core::matrix4 move;
    move.setTranslation(vector3df(10, 0, 0));
    selector->getTriangles(five, 5, count, &move);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(five[4].CornerA, all[4].CornerA + vector3df(10, 0, 0));
    selector->getTriangles(all, 12, count, aabbox3df(vector3df(100, 100, 100)));
    EXPECT_EQ(count, 12);
    selector->getTriangles(all, 12, count, engine::core::line3df(vector3df(50, 0, 0), vector3df(60, 0, 0)));
    EXPECT_EQ(count, 12);

    // A segment into the box hits its face.
    vector3df point;
    triangle3df hit;
    EXPECT_TRUE(CEngine::s_scene->getSceneCollisionManager()->getCollisionPoint(
        engine::core::line3df(vector3df(0, -10, 1), vector3df(0, 0, 1)), selector, point, hit));
    EXPECT_NEAR(point.Y, -2.f, 1e-5f);
    selector->drop();
}

} // namespace
