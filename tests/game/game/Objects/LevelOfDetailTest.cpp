// The level of detail of mission objects: which model of a LOD list shows at a
// distance, which nodes of a static object's LOD groups show, and how the frame
// rate's detail factors (gLODmult, gDistOffset) scale and push out the limits.
#include "game/CEngine.h"
#include "game/Levels/CLevel.h"
#include "game/Objects/CDynamicObject.h"

#include "NullScene.h"
#include "SpineTestSupport.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{

typedef engine::core::vector3d<float> vec3;

class LevelOfDetailTest : public NullScene
{
protected:
    // The game's engine statics are lent the suite's scene; the detail factors go
    // back to their first values with the rest (ResetSpine).
    void SetUp() override
    {
        ResetSpine();
        NullScene::SetUp();
        run = std::make_unique<osp::control::HeadlessRun>();
        level = CLevel::GetInstance();
        CEngine::s_scene = smgr;
    }
    void TearDown() override
    {
        ResetSpine();
        level = nullptr;
        run.reset();
        NullScene::TearDown();
    }
    engine::scene::ISceneNode* Node(const vec3& at)
    {
        engine::scene::ISceneNode* node = smgr->addEmptySceneNode(nullptr, -1);
        node->setPosition(at);
        node->updateAbsolutePosition();
        return node;
    }

    std::unique_ptr<osp::control::HeadlessRun> run;
    CLevel* level = nullptr;
};

// A list of the coarse model (limit 999999) and the fine one (limit 20000): the
// fine one shows while its limit, k_LODDistances[i] x gLODmult + gDistOffset,
// exceeds the distance.
TEST_F(LevelOfDetailTest, TheModelFollowsTheScaledAndOffsetLimits)
{
    struct Case
    {
        float mult, offset, distance;
        int chosen;
    };
    const Case cases[] = {
        {1.f, 0.f, 10000.f, 1},   {1.f, 0.f, 30000.f, 0},   {1.f, 0.f, 20000.f, 0},
        {0.75f, 0.f, 14000.f, 1}, {0.75f, 0.f, 16000.f, 0}, {0.75f, 180.f, 15100.f, 1},
        {1.f, 180.f, 20100.f, 1}, {1.f, 180.f, 20200.f, 0}, {0.75f, 0.f, 700000.f, 0},
    };
    for (const Case& c : cases) {
        gLODmult = c.mult;
        gDistOffset = c.offset;
        CDynamicObject object;
        engine::scene::ISceneNode* coarse = Node(vec3(5.f, 6.f, 7.f));
        engine::scene::ISceneNode* fine = Node(vec3());
        object.m_lodNodes.push_back(coarse);
        object.m_lodNodes.push_back(fine);
        object.m_lodDistances.push_back(26);
        object.m_lodDistances.push_back(2);
        object.SetSceneNode(coarse);
        object.UpdateLOD(c.distance);
        EXPECT_EQ(object.m_currentLOD, c.chosen) << "x" << c.mult << " +" << c.offset << " at " << c.distance;
        EXPECT_EQ(coarse->isVisible(), c.chosen == 0);
        EXPECT_EQ(fine->isVisible(), c.chosen == 1);
        EXPECT_EQ(object.GetSceneNode()->getPosition(), vec3(5.f, 6.f, 7.f)) << "the shown model takes the place";
        object.SetSceneNode(nullptr);
    }
}

// A static object's LOD group of limit 10000: a node shows while it is at most
// the scaled and offset limit from the camera (at the origin).
TEST_F(LevelOfDetailTest, GroupNodesShowWithinTheScaledAndOffsetLimit)
{
    struct Case
    {
        float mult, offset, distance;
        bool shown;
    };
    const Case cases[] = {
        {1.f, 0.f, 10000.f, true},   {1.f, 0.f, 10010.f, false},   {0.75f, 0.f, 7500.f, true},
        {0.75f, 0.f, 7600.f, false}, {0.75f, 180.f, 7680.f, true}, {0.75f, 180.f, 7700.f, false},
        {1.f, 180.f, 10150.f, true},
    };
    for (const Case& c : cases) {
        gLODmult = c.mult;
        gDistOffset = c.offset;
        CDynamicObject object;
        CDynamicObject::LODInfo group;
        group.distanceIndex = 1;
        engine::scene::ISceneNode* node = Node(vec3(0.f, -c.distance, 0.f));
        group.nodes.push_back(node);
        object.m_lodGroups.push_back(group);
        object.UpdateDynamicLOD();
        EXPECT_EQ(node->isVisible(), c.shown) << "x" << c.mult << " +" << c.offset << " at " << c.distance;
    }
}

} // namespace
