// The carousel arithmetic the hangar, weapon-pack and level-selection screens
// share, and the 3D hangar scene behind the first two: its models, materials
// and the camera's orbit with inertia.
#include "SpineTestSupport.h"

#include "game/CEngine.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Scene3d.h"
#include "game/UI_SWF/Hangar3DScene.h"
#include "game/UI_SWF/HangarMenuPlanes.h"
#include "game/UI_SWF/MenuCarousel.h"

#include "EngineDevice.h"
#include "io/IFileSystem.h"
#include "os/Timer.h"
#include "collada/CSceneNode.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneCollisionManager.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"
#include "video/SDummyTexture.h"
#include "video/SMaterial.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

namespace
{

// 26 cards of 120 pixels, 130 apart, the first under the bar at x 340.
MenuCarousel HangarLikeCarousel()
{
    // The width passed is 25 gaps of 130 plus the last card's own 120, which makes 3370. Taking
    // one card off leaves 3250 of travel, so the slider runs from x 340, with the first card under
    // the bar, down to x -2910, with the last one there.
    MenuCarousel c;
    c.SetGeometry(340.f, 25 * 130.f + 120.f, 120.f, 130.f);
    return c;
}

TEST(MenuCarouselTest, AReleaseSnapsToTheNearestOptionWithinTheEnds)
{
    const MenuCarousel c = HangarLikeCarousel();
    EXPECT_FLOAT_EQ(c.m_minX, c.OptionX(25)) << "the last option can reach the bar, no further";
    struct Case
    {
        // The release is a finger position. With no grab offset set it is also the slider's x, so
        // each case reads directly as "let go here, rest there".
        int release;
        float target;
    } cases[] = {
        {340, 340.f}, {276, 340.f}, {275, 340.f}, // exactly half-way goes to the higher x
        {274, 210.f}, {150, 210.f}, {144, 80.f},  {600, 340.f}, {-5000, c.OptionX(25)}, {-2850, c.OptionX(25)},
    };
    for (const Case& k : cases)
        EXPECT_FLOAT_EQ(c.SnapTarget(k.release), k.target) << "released at " << k.release;

    // The grab offset is kept: a finger 30 pixels into the slider.
    MenuCarousel grabbed = c;
    // The offset is taken off the finger before anything else. Finger 370 means slider 340 and
    // finger 100 means slider 70; finger 1000 would mean 970, which is held to the upper end at
    // 340.
    grabbed.m_grabX = 30.f;
    EXPECT_FLOAT_EQ(grabbed.SnapTarget(370), 340.f);
    EXPECT_FLOAT_EQ(grabbed.DragX(100), 70.f);
    EXPECT_FLOAT_EQ(grabbed.DragX(1000), 340.f);
}

TEST(MenuCarouselTest, ASnapMovesTenPixelsPerUpdateFromTheReleasePoint)
{
    struct Case
    {
        float from, to;
        int updates;
    } cases[] = {{240.f, 340.f, 11}, {245.f, 340.f, 11}, {340.f, 240.f, 11}, {340.f, 340.f, 1}, {336.f, 340.f, 2}};
    for (const Case& k : cases) {
        MenuCarousel c = HangarLikeCarousel();
        c.StartSnap(k.from, k.to, 325.f);
        std::vector<float> xs;
        bool landed = false;
        // The cap keeps a snap that never lands from hanging the test; the count check below then
        // fails instead.
        while (!landed && xs.size() < 100) {
            landed = c.StepSnap();
            xs.push_back(c.m_currentX);
        }
        ASSERT_EQ(int(xs.size()), k.updates) << k.from << " -> " << k.to;
        EXPECT_FLOAT_EQ(xs.front(), k.updates == 1 ? k.to : k.from) << "the first update leaves it where it was";
        EXPECT_FLOAT_EQ(xs.back(), k.to);
        // The last move is left out because it covers only what remains, 5 pixels from 335 in the
        // second case and 4 from 336 in the last. The moves before it must be full steps of ten,
        // in either direction.
        for (size_t i = 1; i + 1 < xs.size(); ++i)
            EXPECT_FLOAT_EQ(std::fabs(xs[i] - xs[i - 1]), 10.f);
    }
}

TEST(MenuCarouselTest, OptionsThatDoNotStepApartOrASliderWithoutWidthStayPut)
{
    // Finding the nearest option needs the distance between options, and a spacing of zero would
    // turn that into an infinite or undefined position. The release point 200 lies within this
    // slider's travel of 60 to 340, so the limits do not alter it either.
    for (float spacing : {0.f, -1.f}) {
        MenuCarousel c;
        c.SetGeometry(340.f, 400.f, 120.f, spacing);
        const float target = c.SnapTarget(200);
        EXPECT_TRUE(std::isfinite(target));
        EXPECT_FLOAT_EQ(target, 200.f) << "spacing " << spacing << ": left where it was let go";
    }
    // A slider narrower than one card would put its lower limit above the upper one. The travel
    // shrinks to the bar's own x instead, so both dragging and snapping give 340 wherever the
    // finger is.
    for (float width : {0.f, -1.f}) {
        MenuCarousel c;
        c.SetGeometry(340.f, width, 120.f, 130.f);
        EXPECT_FLOAT_EQ(c.m_minX, c.m_maxX) << "width " << width;
        EXPECT_FLOAT_EQ(c.DragX(100), 340.f);
        EXPECT_FLOAT_EQ(c.SnapTarget(-700), 340.f);
    }
}

TEST(HangarPlanesTest, EveryAircraftButTheLastHasOneOption)
{
    // A set drops duplicates, so a size equal to the option count proves that no aircraft is
    // listed twice.
    std::set<int> ids(HangarMenuPlanes, HangarMenuPlanes + kHangarOptionCount);
    EXPECT_EQ(int(ids.size()), kHangarOptionCount);
    EXPECT_EQ(ids.count(GameDesign::kPlayerPlaneCount - 1), 0u);
    // Both indices just outside the table give -1, the same value the screens use for no
    // selection. An option is not an aircraft id: option 0 stands for aircraft 1.
    EXPECT_EQ(HangarPlaneOfOption(-1), -1);
    EXPECT_EQ(HangarPlaneOfOption(kHangarOptionCount), -1);
    EXPECT_EQ(HangarPlaneOfOption(0), 1);
}

// The scene over a null driver with the demo content's models.
class HangarSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shared state is reset before the run and the engine are created, so nothing left by
        // an earlier test reaches this one.
        ResetSpine();
        run = std::make_unique<osp::control::HeadlessRun>();
        run->AdvanceBy(1000);
        engine::SEngineCreationParameters parameters;
        parameters.DriverType = engine::video::EDT_NULL;
        // The screen positions checked in the aircraft framing test are in pixels of this window
        // size.
        parameters.WindowSize = engine::core::dimension2d<int>(800, 480);
        ASSERT_TRUE(CEngine::Init(parameters));
        const std::filesystem::path models = std::filesystem::path(VYRE_TEST_BUILD_DIR) / ".." / "content" / "models";
        // The model folder has to be registered before InitScene, which loads the hall through the
        // engine's file system.
        ASSERT_TRUE(CEngine::s_device->getFileSystem()->addFolderFileArchive(models.string().c_str()));
        scene = Hangar3DScene::GetInstance();
        scene->InitScene();
    }

    void TearDown() override
    {
        // The reset comes while the headless run still exists; the run goes last. The scene is a
        // singleton the fixture does not own, so its pointer is only cleared.
        ResetSpine();
        scene = nullptr;
        run.reset();
    }

    std::unique_ptr<osp::control::HeadlessRun> run;
    Hangar3DScene* scene = nullptr;
};

TEST_F(HangarSceneTest, TheHallAndTheCameraAreBuiltAndTheOrbitStartsBesideTheAircraft)
{
    ASSERT_NE(scene->GetHangarNode(), nullptr) << "Hangar.bdae is in the demo content";
    ASSERT_NE(scene->GetCamera(), nullptr);
    EXPECT_EQ(CEngine::s_scene->getActiveCamera(), scene->GetCamera());
    EXPECT_NEAR(scene->GetCamera()->getFOV(), 0.715585f, 1e-6f);
    EXPECT_FLOAT_EQ(scene->m_pitch, -0.18f);
    EXPECT_FLOAT_EQ(scene->m_yaw, -1.3f);

    // Without an aircraft the orbit keeps its default radius, a quarter of it
    // above the centre; the centre is moved across and down the view.
    scene->m_pitch = 0.f;
    scene->m_yaw = 0.f;
    scene->UpdateCamera();
    const engine::core::vector3df at = scene->GetCamera()->getPosition();
    const engine::core::vector3df centre = scene->GetCamera()->getTarget();
    EXPECT_NEAR(at.X - centre.X, 0.f, 1e-3f);
    EXPECT_NEAR(at.Y - centre.Y, -200.f, 1e-3f);
    EXPECT_NEAR(at.Z - centre.Z, 50.f, 1e-3f);
    EXPECT_NEAR(centre.Y, 0.f, 1e-3f);
    EXPECT_LT(centre.Z, 0.f);
}

// On a 800 x 480 screen the stats panel takes x 500 to 785 from y 115 to 243
// and the carousel starts at y 318: every aircraft, turned all the way round,
// stays left of the panel, above the carousel and on the screen, and spans
// about half the screen's width at its widest.
TEST_F(HangarSceneTest, EveryAircraftFillsHalfTheWidthClearOfTheStatsPanel)
{
    engine::scene::ISceneCollisionManager* collisions = CEngine::s_scene->getSceneCollisionManager();
    ASSERT_NE(collisions, nullptr);
    for (int option = 0; option < kHangarOptionCount; ++option) {
        scene->LoadPlane(option, true);
        engine::scene::ISceneNode* plane = scene->GetPlaneNode();
        ASSERT_NE(plane, nullptr) << "option " << option;
        // Either kind of motion would let UpdateCamera change the yaw by itself, and the angles
        // set below would no longer be the ones measured.
        scene->m_autoRotate = scene->m_inertia = false;
        // The aircraft's extremes: nose, tail, wing tips, fin top and belly.
        engine::core::array<engine::scene::ISceneNode*> meshes;
        plane->getSceneNodesFromType(static_cast<engine::scene::ESCENE_NODE_TYPE>(engine::collada::ESNT_COLLADA_MESH),
                                     meshes);
        ASSERT_GT(meshes.size(), 0u);
        // A model can consist of several meshes, so their boxes are joined into one. It is
        // measured once per aircraft because the camera goes round it while the aircraft stands
        // still.
        engine::core::aabbox3df box = meshes[0]->getTransformedBoundingBox();
        for (unsigned i = 1; i < meshes.size(); ++i)
            box.addInternalBox(meshes[i]->getTransformedBoundingBox());
        const engine::core::vector3df mid = box.getCenter();
        // The middles of the box's six faces are used, not its eight corners. A corner combines,
        // say, the nose with a wing tip and the fin top, a point the aircraft does not reach, and
        // would make it look larger than it is.
        const engine::core::vector3df extremes[] = {{box.MinCorner.X, mid.Y, mid.Z}, {box.MaxCorner.X, mid.Y, mid.Z},
                                                    {mid.X, box.MinCorner.Y, mid.Z}, {mid.X, box.MaxCorner.Y, mid.Z},
                                                    {mid.X, mid.Y, box.MinCorner.Z}, {mid.X, mid.Y, box.MaxCorner.Z}};
        int widest = 0;
        for (int step = 0; step < 24; ++step) {
            // 24 steps make a full turn in steps of 15 degrees.
            scene->m_yaw = step * 2.f * 3.14159265f / 24.f;
            scene->m_pitch = -0.18f;
            scene->UpdateCamera();
            // No frame is drawn between the steps, so the camera is brought up to date by hand
            // before points are projected through it.
            scene->GetCamera()->updateAbsolutePosition();
            scene->GetCamera()->OnRegisterSceneNode();
            int left = 800, right = -800;
            for (const engine::core::vector3df& p : extremes) {
                const engine::core::position2d<int> at =
                    collisions->getScreenCoordinatesFrom3DPosition(p, scene->GetCamera());
                left = std::min(left, at.X);
                right = std::max(right, at.X);
                EXPECT_GE(at.X, 8) << "option " << option << ", step " << step << ": off the left edge";
                EXPECT_LT(at.Y, 318) << "option " << option << ", step " << step << ": on the carousel";
                EXPECT_GE(at.Y, 60) << "option " << option << ", step " << step << ": under the title";
                // The right-hand limit holds only above the panel's lower edge; beneath it an
                // aircraft may reach further right.
                if (at.Y < 243)
                    EXPECT_LT(at.X, 500) << "option " << option << ", step " << step << ": under the stats panel";
            }
            widest = std::max(widest, right - left);
        }
        // The limits are 40 and 60 percent of the 800 pixel width, applied to the widest of the 24
        // views since an aircraft seen end-on is much narrower.
        EXPECT_GE(widest, 320) << "option " << option;
        EXPECT_LE(widest, 480) << "option " << option;
    }
}

TEST_F(HangarSceneTest, EachOptionShowsItsAircraftAndOnlyOne)
{
    // Counted while the scene has no aircraft, so one more child after each load shows that the
    // previous aircraft was removed and not merely hidden.
    const size_t before = CEngine::s_scene->getRootSceneNode()->getChildren().size();
    for (int option : {0, 20, 25}) {
        scene->LoadPlane(option, true);
        ASSERT_NE(scene->GetPlaneNode(), nullptr) << "option " << option << ": its model is in the demo content";
        EXPECT_EQ(scene->GetPlaneNode()->getParent(), CEngine::s_scene->getRootSceneNode());
        EXPECT_EQ(CEngine::s_scene->getRootSceneNode()->getChildren().size(), before + 1) << "one aircraft at a time";
    }

    // An aircraft is still loaded from the loop at this point, so this also checks that choosing
    // nothing takes it away.
    scene->LoadPlane(-1, true);
    EXPECT_EQ(scene->GetPlaneNode(), nullptr) << "no option, no aircraft";
    scene->LoadPlane(kHangarOptionCount, false);
    EXPECT_EQ(scene->GetPlaneNode(), nullptr);
}

TEST(HangarMaterialTest, PaintedSolidMaterialsTakeTheHangarsLightingAndReflection)
{
    using namespace engine::video;
    SDummyTexture* paint = new SDummyTexture("paint.png");
    SDummyTexture* reflection = new SDummyTexture("planeReflex_hangar.tga");
    SMaterial painted;
    painted.setTexture(0, paint);
    painted.setFlag(EMF_LIGHTING, false);
    // Cleared after the set-up calls, so that the bits checked at the end can only come from
    // InitPlayerMaterial. Lighting is switched off above for the same reason.
    painted.ChangedMask = 0;
    Hangar3DScene::InitPlayerMaterial(painted, reflection);
    EXPECT_EQ(painted.MaterialType, unsigned(Scene3d::m_customMaterialType_Lighting));
    EXPECT_EQ(painted.getTexture(1), reflection);
    EXPECT_EQ(painted.DiffuseColor, SColor(255, 80, 80, 60));
    EXPECT_EQ(painted.AmbientColor, SColor(255, 0, 0, 20));
    EXPECT_EQ(painted.EmissiveColor, SColor(0, 0, 0, 0));
    EXPECT_EQ(painted.SpecularColor, SColor(255, 100, 100, 100));
    EXPECT_EQ(painted.Shininess, 10.f);
    EXPECT_TRUE(painted.getFlag(EMF_LIGHTING));
    EXPECT_TRUE(painted.getFlag(EMF_BACK_FACE_CULLING));
    EXPECT_TRUE(painted.getFlag(EMF_NORMALIZE_NORMALS));
    EXPECT_NE(painted.ChangedMask & EMC_TEXTURES, 0u);
    EXPECT_NE(painted.ChangedMask & EMC_PARAMETERS, 0u);

    // Unpainted parts and other material types keep theirs.
    SMaterial bare;
    bare.setFlag(EMF_LIGHTING, false);
    Hangar3DScene::InitPlayerMaterial(bare, reflection);
    EXPECT_FALSE(bare.getFlag(EMF_LIGHTING));
    EXPECT_EQ(bare.getTexture(1), nullptr);
    // This one has paint but is transparent, while the one before is without paint. Each fails a
    // single condition, which shows that both are needed.
    SMaterial blended;
    blended.setTexture(0, paint);
    blended.setMaterialType(EMT_TRANSPARENT_ALPHA_CHANNEL);
    Hangar3DScene::InitPlayerMaterial(blended, reflection);
    EXPECT_EQ(blended.MaterialType, unsigned(EMT_TRANSPARENT_ALPHA_CHANNEL));
    EXPECT_EQ(blended.getTexture(1), nullptr);
    // The test gives up its own references only after the last material that uses the textures has
    // been checked.
    paint->drop();
    reflection->drop();
}

TEST_F(HangarSceneTest, ARebuiltSceneForgetsTheAircraftTheClearDestroyed)
{
    scene->LoadPlane(3, true);
    ASSERT_NE(scene->GetPlaneNode(), nullptr);
    // The clear destroys the aircraft's node along with the rest of the scene. A pointer kept
    // across it would dangle, and the next LoadPlane would try to remove a node that is gone.
    scene->ReleaseScene();
    // The level replaces the scene; the next visit rebuilds it.
    Scene3d::GetInstance()->ClearScene();
    scene->InitScene();
    EXPECT_EQ(scene->GetPlaneNode(), nullptr);
    scene->LoadPlane(4, true);
    EXPECT_NE(scene->GetPlaneNode(), nullptr);
}

TEST_F(HangarSceneTest, AFlingSlowsByFifteenPercentAndTurnsIntoTheSlowTurn)
{
    scene->OnDragStart(400, 200);
    scene->OnDrag(398, 200);
    scene->OnDragEnd();
    ASSERT_TRUE(scene->m_inertia);
    float speed = scene->m_yawSpeed;
    // The finger moved 2 pixels to the left, which gives about 0.0258 per update. Multiplied by
    // 0.85 each time it passes 0.0219, 0.0186, 0.0158, 0.0135 and 0.0115, and the sixth slowing
    // gives 0.0097, the first value under 0.01.
    EXPECT_NEAR(speed, 2.f / 1.55f * 0.02f, 1e-6f);
    int updates = 0;
    while (scene->m_inertia && updates < 100) {
        const float before = scene->m_yawSpeed;
        scene->UpdateCamera();
        ++updates;
        // The update that ends the inertia is left out, as it hands the speed over to the slow
        // turn.
        if (scene->m_inertia) {
            EXPECT_NEAR(scene->m_yawSpeed, before * 0.85f, 1e-7f);
        }
    }
    ASSERT_TRUE(scene->m_autoRotate) << "the fling became the slow turn";
    const float kept = scene->m_yawSpeed;
    EXPECT_GE(std::fabs(kept), 0.007f);
    EXPECT_LT(std::fabs(kept), 0.01f);
    const float yaw = scene->m_yaw;
    // The slow turn adds the same amount on each update and no longer loses speed.
    scene->UpdateCamera();
    EXPECT_FLOAT_EQ(scene->m_yaw, yaw + kept);
    EXPECT_FLOAT_EQ(scene->m_yawSpeed, kept);

    // A slow release below the turning speed just stops.
    scene->OnDragStart(400, 200);
    // The speed is set directly, below the 0.007 that a turn needs, in place of a drag. The slow
    // turn still running from the fling has to end as well, or the yaw would go on changing.
    scene->m_yawSpeed = 0.005f;
    scene->OnDragEnd();
    for (int i = 0; i < 30; ++i)
        scene->UpdateCamera();
    EXPECT_FALSE(scene->m_inertia);
    EXPECT_FALSE(scene->m_autoRotate);
    const float stopped = scene->m_yaw;
    scene->UpdateCamera();
    EXPECT_FLOAT_EQ(scene->m_yaw, stopped);
}

TEST_F(HangarSceneTest, PitchStaysBetweenMinusOneAndZero)
{
    scene->OnDragStart(400, 0);
    // The sweep covers the screen's whole height, and the one after it returns, so the pitch is
    // pushed against its limits from both directions. The limits are checked after every update,
    // not just at the end.
    for (int y = 0; y <= 480; y += 40) {
        scene->OnDrag(400, y);
        scene->UpdateCamera();
        EXPECT_GE(scene->m_pitch, -1.f);
        EXPECT_LE(scene->m_pitch, 0.f);
    }
    scene->OnDragStart(400, 480);
    for (int y = 480; y >= 0; y -= 40) {
        scene->OnDrag(400, y);
        scene->UpdateCamera();
        EXPECT_GE(scene->m_pitch, -1.f);
        EXPECT_LE(scene->m_pitch, 0.f);
    }
    // Integer steps of four pixels: a three-pixel move does not pitch.
    scene->OnDragStart(400, 200);
    scene->OnDrag(400, 197);
    EXPECT_EQ(scene->m_pitchSpeed, 0.f);
    // 11 pixels from the start, or 8 from the last position, both make two whole steps of four, so
    // the speed is twice 0.02.
    scene->OnDrag(400, 189);
    EXPECT_FLOAT_EQ(scene->m_pitchSpeed, 2 * 0.02f);
}

} // namespace
