// The scene wrapper's helpers over node trees and the screen: a loaded model's
// materials and culling by its nodes' ids, the search by name, the first
// animator, and world points projected in a batch.
#include "game/CEngine.h"
#include "game/Scene3d.h"
#include "platform/CTouchScreen.h"

#include "EngineDevice.h"
#include "collada/CSceneNode.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"
#include "scene/ISceneNodeAnimator.h"
#include "video/SMaterial.h"

#include "NullEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{

typedef engine::core::vector3d<float> vec3;

// Each test builds its nodes in the one scene behind Scene3d::GetInstance() and CEngine::s_scene,
// so TearDown clears it to keep one test's nodes out of the next.
class SceneWrapperTest : public NullEngine
{
protected:
    void TearDown() override { Scene3d::GetInstance()->ClearScene(); }

    // Adds an empty node with a name under the given parent. The tests pass null for the top of
    // their tree and keep only plain pointers, with no drop() of their own.
    engine::scene::ISceneNode* Named(engine::scene::ISceneNode* parent, const char* name)
    {
        engine::scene::ISceneNode* node = CEngine::s_scene->addEmptySceneNode(parent, -1);
        node->setName(name);
        return node;
    }
};

// A node whose id holds "_light" draws added to the scene (type 13), one with
// "_alpha" through its alpha (14), whatever their case; none is lit. Only the
// mesh nodes are culled, by the frustum's box and planes.
TEST_F(SceneWrapperTest, ALoadedModelTakesItsMaterialsAndCullingFromItsNodes)
{
    engine::scene::ISceneNode* model = nullptr;
    ASSERT_TRUE(
        Scene3d::GetInstance()->LoadMeshSceneNode((std::string(VYRE_COLLISION_MODELS) + "/lamps").c_str(), model));
    ASSERT_NE(model, nullptr);
    engine::core::array<engine::scene::ISceneNode*> all;
    model->getSceneNodesFromType(engine::scene::ESNT_ANY, all);
    // The model is appended by hand so that its own culling and materials are checked along with
    // those of the nodes below it. A node listed twice would do no harm: its checks repeat and the
    // map keeps one entry per id.
    all.push_back(model);
    std::map<std::string, unsigned> types;
    for (unsigned i = 0; i < all.size(); ++i) {
        engine::scene::ISceneNode* node = all[i];
        // The Collada mesh type comes from another enum than the one getType() returns, hence the
        // comparison as unsigned.
        const bool mesh = static_cast<unsigned>(node->getType()) == engine::collada::ESNT_COLLADA_MESH;
        EXPECT_EQ(node->getAutomaticCulling(), mesh ? engine::scene::EAC_FRUSTUM_BOX : engine::scene::EAC_OFF)
            << node->getUID();
        for (unsigned m = 0; m < node->getMaterialCount(); ++m) {
            EXPECT_FALSE(node->getMaterial(m)->getFlag(engine::video::EMF_LIGHTING)) << node->getUID();
            // Lighting is checked on every node, but only mesh nodes enter the map. A mesh with
            // several materials would leave the type of its last one.
            if (mesh)
                types[node->getUID()] = node->getMaterial(m)->MaterialType;
        }
    }
    // The ids mix upper and lower case on purpose, and "Wall" holds neither mark, so it stays
    // solid. Comparing whole maps also fails on a missing or an additional mesh node.
    const std::map<std::string, unsigned> expected = {{"Lamp_Light", engine::video::EMT_TRANSPARENT_ADD_COLOR},
                                                      {"Pane_ALPHA", engine::video::EMT_TRANSPARENT_ALPHA_CHANNEL},
                                                      {"Wall", engine::video::EMT_SOLID}};
    EXPECT_EQ(types, expected);
    model->drop();
}

TEST_F(SceneWrapperTest, ANodeIsFoundByItsWholeNameWhateverTheCase)
{
    engine::scene::ISceneNode* root = Named(nullptr, "Aircraft");
    engine::scene::ISceneNode* wing = Named(root, "Wing");
    engine::scene::ISceneNode* flap = Named(wing, "FLAP_Left");
    // Differs from the flap under the wing only in case. It sits nearer the root but in a later
    // branch, so the search for "flap_left" tells depth first, which finds the flap, from level by
    // level, which would find this one.
    engine::scene::ISceneNode* tail = Named(root, "flap_left");
    struct Case
    {
        const char* name;
        engine::scene::ISceneNode* found;
    };
    // "Flap_Lef" is one letter short and "flap_left_" one too long, so neither a prefix nor a
    // longer string counts as a match. An empty name finds nothing.
    const Case cases[] = {{"aircraft", root},    {"WING", wing},          {"flap_left", flap},
                          {"Flap_Lef", nullptr}, {"flap_left_", nullptr}, {"", nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(Scene3d::findChildByName(root, c.name), c.found) << c.name;
    // The search includes the node it starts from, here one without children, and a null start
    // gives null.
    EXPECT_EQ(Scene3d::findChildByName(tail, "FLAP_LEFT"), tail);
    EXPECT_EQ(Scene3d::findChildByName(nullptr, "Wing"), nullptr);
}

TEST_F(SceneWrapperTest, TheFirstAnimatorIsTheNodesOwnElseTheFirstFoundBelow)
{
    engine::scene::ISceneNode* root = Named(nullptr, "root");
    engine::scene::ISceneNode* left = Named(root, "left");
    engine::scene::ISceneNode* deep = Named(left, "deep");
    engine::scene::ISceneNode* right = Named(root, "right");
    EXPECT_EQ(Scene3d::GetAnimator(root), nullptr);
    // Both animators are created with a reference that belongs to the test and is dropped at its
    // end; the nodes hold their own. Two different objects are needed so that the pointer shows
    // which node answered.
    engine::scene::ISceneNodeAnimator* spin = CEngine::s_scene->createRotationAnimator(vec3(0.f, 0.f, 1.f));
    engine::scene::ISceneNodeAnimator* fly = CEngine::s_scene->createDeleteAnimator(1000);
    right->addAnimator(spin);
    EXPECT_EQ(Scene3d::GetAnimator(root), spin);
    // This node lies two levels below the root while the right one lies one level below, yet its
    // animator now wins, because the left branch is searched to its end first.
    deep->addAnimator(fly);
    EXPECT_EQ(Scene3d::GetAnimator(root), fly) << "depth first: the left branch before the right";
    // The same animator as on the right node: the answer changes from fly back to spin because the
    // root's own animator comes before those of its branches.
    root->addAnimator(spin);
    EXPECT_EQ(Scene3d::GetAnimator(root), spin);
    spin->drop();
    fly->drop();
}

// The batch keeps the points in front of the camera, in their order, each
// where the single projection puts it.
TEST_F(SceneWrapperTest, PointsBehindTheCameraAreLeftOutOfTheBatch)
{
    Scene3d* scene = Scene3d::GetInstance();
    scene->Init();
    engine::scene::ICameraSceneNode* camera = scene->GetCurCameraNode();
    ASSERT_NE(camera, nullptr);
    // The camera stands at the origin and looks along negative y with z up, so points with a
    // negative y are in front of it and points with a positive y behind.
    camera->setPosition(vec3(0.f, 0.f, 0.f));
    camera->setTarget(vec3(0.f, -1000.f, 0.f));
    camera->setUpVector(vec3(0.f, 0.f, 1.f));
    // No frame is drawn in this test, so these two calls bring the camera's position and view up
    // to date by hand before anything is projected.
    camera->updateAbsolutePosition();
    camera->OnRegisterSceneNode();
    engine::core::array<vec3> points;
    // In order: straight ahead, far behind, ahead but off the axis, and just 10 units behind. The
    // first and third remain.
    points.push_back(vec3(0.f, -50000.f, 0.f));
    points.push_back(vec3(0.f, 50000.f, 0.f));
    points.push_back(vec3(3000.f, -20000.f, 1000.f));
    points.push_back(vec3(0.f, 10.f, 0.f));
    engine::core::array<engine::core::position2d<int>> screen;
    screen.push_back(engine::core::position2d<int>(1, 1)); // cleared first
    Scene3d::GetScreenPos(points, screen);
    // Two points remain of four. Had the earlier entry not been cleared, there would be three.
    ASSERT_EQ(screen.size(), 2u);
    // A point on the view axis lands in the middle of the screen, which makes it 800 by 480 here.
    EXPECT_EQ(screen[0], engine::core::position2d<int>(400, 240));
    // The results close up over points left out: input 2 is result 1, so a caller can't pair the
    // two arrays by index.
    EXPECT_EQ(screen[1], Scene3d::GetScreenPos(points[2]));
    EXPECT_NE(screen[1], screen[0]);
}

TEST_F(SceneWrapperTest, AScreenPointIsScaledInPlaceToTheScreensPixels)
{
    Scene3d* scene = Scene3d::GetInstance();
    scene->Init();
    // The scale is a global that other tests share, so it is put back at the end. The check in
    // between is an EXPECT, which doesn't leave the function on failure, so the restoring line is
    // still reached.
    const float saved = g_fScreenScale;
    g_fScreenScale = 2.7f; // whole pixels: the integer part
    engine::core::vector2d<int> point(10, 20);
    scene->ConvertScreen2World(point, 1000.f);
    // 2.7 counts as 2, giving 10 * 2 = 20 and 20 * 2 = 40; the full factor would have given 27 and
    // 54.
    EXPECT_EQ(point, engine::core::vector2d<int>(20, 40));
    g_fScreenScale = saved;
}

} // namespace
