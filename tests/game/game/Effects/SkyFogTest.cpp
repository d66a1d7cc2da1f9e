// The mission's sky dome, its cloud ring, the fog layers and the custom
// billboard, on the null driver: geometry as built, and what a frame does to
// them at given camera heights (where the sky is drawn, on a null driver that
// keeps the world transform it draws with).
#include "game/Effects/CBillboardCustomSceneNode.h"
#include "game/Effects/CFogLayers.h"
#include "game/Effects/CSkyDomeSceneNodeCustom.h"
#include "game/Levels/CCameraControl.h"

#include "NullScene.h"

#include "scene/CSceneManager.h"
#include "video/CNullDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using engine::core::vector3df;
using namespace engine::scene;

namespace
{

class SkyFogTest : public NullScene
{
protected:
    void PlaceCamera(const vector3df& at, const vector3df& target)
    {
        camera->setPosition(at);
        camera->setTarget(target);
        camera->updateAbsolutePosition();
    }
};

// The null driver, keeping the world transform each draw was made with (the
// engine's keeps none).
class WorldKeepingDriver : public engine::video::CNullDriver
{
public:
    WorldKeepingDriver() : CNullDriver(nullptr, engine::core::dimension2d<int>(800, 480)) {}
    void setTransform(engine::video::E_TRANSFORMATION_STATE state, const engine::core::matrix4& m) override
    {
        if (state == engine::video::ETS_WORLD)
            world = m;
    }
    void drawMeshBuffer(const IMeshBuffer* buffer) override
    {
        drawnAt.push_back(world);
        CNullDriver::drawMeshBuffer(buffer);
    }
    engine::core::matrix4 world;
    std::vector<engine::core::matrix4> drawnAt;
};

// The sky suite over a scene manager of its own on that driver.
class SkyPlacingTest : public SkyFogTest
{
protected:
    void SetUp() override
    {
        driver = new WorldKeepingDriver();
        manager = new CSceneManager(driver, nullptr, nullptr);
        smgr = manager;
        camera = smgr->addCameraSceneNode(nullptr, vector3df(0, 0, 0), vector3df(0, -1000, 0));
        smgr->setActiveCamera(camera);
    }
    void TearDown() override
    {
        manager->drop();
        driver->drop();
    }

    WorldKeepingDriver* driver = nullptr;
    CSceneManager* manager = nullptr;
};

TEST_F(SkyFogTest, DomeIsBuiltColumnByColumnFromThePoleDown)
{
    auto* dome = Add(new CSkyDomeSceneNodeCustom(nullptr, 20, 8, 0.999, 1.0, 180000.f, true, false));
    const SMeshBuffer* b = dome->getMeshBuffer();
    ASSERT_EQ(b->Vertices.size(), 21u * 9u);
    // 2m - 3 triangles per column step, m = 9 rows.
    EXPECT_EQ(b->Indices.size(), 20u * 15u * 3u);
    const float r = 180000.f * 0.9f;
    EXPECT_NEAR(b->Vertices[0].Pos.Y, r + 50.f, 0.5f);
    EXPECT_NEAR(b->Vertices[8].Pos.Y, 50.f, 0.5f); // a half sphere ends on the horizon
    EXPECT_FLOAT_EQ(dome->builtRowHeight(0), b->Vertices[8].Pos.Y);
    EXPECT_FLOAT_EQ(dome->builtRowHeight(3), b->Vertices[5].Pos.Y);
    EXPECT_NEAR(b->Vertices[9 * 5 + 8].TCoords.X, 0.25f, 1e-6f);
    EXPECT_NEAR(b->Vertices[8].TCoords.Y, 0.999f, 1e-5f);
    // First fan triangle of column 0: (A' + 1, A + 1, A).
    EXPECT_EQ(b->Indices[0], 10);
    EXPECT_EQ(b->Indices[1], 1);
    EXPECT_EQ(b->Indices[2], 0);
}

// The dome and its cloud ring are drawn centred under the camera, their centre
// sinking below it as it climbs and stretched upwards alike; within the band the
// dome's lowest row sinks further, above it the rows stay where the last low
// frame left them.
TEST_F(SkyPlacingTest, DomeAndCloudRingAreDrawnUnderTheCameraAndLowerTheirHorizonAsItClimbs)
{
    struct Case
    {
        float cameraZ, centreZ, scaleY, lowestDrop;
    };
    const Case cases[] = {
        {0.f, 0.f, 1.f, 0.f},
        {90000.f, 67500.f, 1.f + 0.4f * 67500.f / 180000.f, 5000.f * 67500.f / 180000.f},
        {240000.f, 135000.f + 60000.f, 1.4f, 5000.f * 195000.f / 180000.f},
    };
    for (const Case& c : cases) {
        auto* dome = Add(new CSkyDomeSceneNodeCustom(nullptr, 20, 8, 0.999, 1.0, 180000.f, true, false));
        auto* ring = Add(new CSkyDomeParallax(20, 8, 180000.0, 0.999, 1.0));
        PlaceCamera(vector3df(100.f, 200.f, c.cameraZ), vector3df(100.f, -800.f, c.cameraZ));
        const std::pair<const char*, ISceneNode*> nodes[] = {{"dome", dome}, {"ring", ring}};
        for (const auto& [name, node] : nodes) {
            driver->drawnAt.clear();
            node->render(nullptr);
            ASSERT_EQ(driver->drawnAt.size(), 1u) << name;
            const vector3df at = driver->drawnAt[0].getTranslation();
            EXPECT_NEAR(at.X, 100.f, 1e-3f) << name << " at " << c.cameraZ;
            EXPECT_NEAR(at.Y, 200.f, 1e-3f) << name << " at " << c.cameraZ;
            EXPECT_NEAR(at.Z, c.centreZ, 0.5f) << name << " at " << c.cameraZ;
            EXPECT_NEAR(node->getScale().Y, c.scaleY, 1e-4f) << name << " at " << c.cameraZ;
        }
        const float lowest = dome->getMeshBuffer()->Vertices[8].Pos.Y;
        if (c.cameraZ <= 180000.f)
            EXPECT_NEAR(lowest, dome->builtRowHeight(0) - c.lowestDrop, 0.5f) << c.cameraZ;
        else // above the band the rows stay where the last low frame left them
            EXPECT_NEAR(lowest, dome->builtRowHeight(0), 0.5f);
        dome->remove();
        ring->remove();
    }
}

TEST_F(SkyFogTest, CloudRingHasFourRowsAndTakesItsGreyFromTheHeight)
{
    auto* ring = Add(new CSkyDomeParallax(20, 8, 180000.0, 0.999, 1.0));
    const SMeshBuffer* b = ring->getMeshBuffer();
    ASSERT_EQ(b->Vertices.size(), 11u * 4u);
    EXPECT_EQ(b->Indices.size(), 10u * 5u * 3u);
    EXPECT_EQ(b->Vertices[0].Color.getAlpha(), 130u);
    EXPECT_EQ(b->Vertices[3].Color.getAlpha(), 90u);
    EXPECT_NEAR(b->Vertices[4 * 10].TCoords.X, 6.f, 1e-5f);
    EXPECT_FLOAT_EQ(ring->builtRowHeight(0), b->Vertices[3].Pos.Y);
    ring->m_colorHigh = 60;
    ring->m_colorLow = 20;
    ring->m_alpha = 150;
    PlaceCamera(vector3df(0, 0, 0), vector3df(0, -1000, 0));
    ring->render(nullptr);
    ring->render(nullptr);
    EXPECT_FLOAT_EQ(b->Vertices[4].TCoords.X, 0.6f) << "drawing does not move the clouds";
    // The mission's value shades the clouds a quarter of the way from white.
    EXPECT_EQ(b->Vertices[5].Color, engine::video::SColor(150, 197, 197, 197));
    EXPECT_NEAR(b->Vertices[3].Pos.Y, ring->builtRowHeight(0) - 1000.f, 0.5f);
    PlaceCamera(vector3df(0, 0, 400000.f), vector3df(0, -1000, 400000.f));
    ring->render(nullptr);
    EXPECT_EQ(b->Vertices[5].Color, engine::video::SColor(150, 207, 207, 207));
}

// The clouds drift with game time, at the 0.0005 of a texture width that a drawn
// frame moved them by at the usual 23 ms a flight frame: whole widths drop out
// (the picture repeats), and the same time always gives the same place.
TEST_F(SkyFogTest, CloudRingDriftsWithGameTimeAndWrapsWholeTextureWidths)
{
    auto* ring = Add(new CSkyDomeParallax(20, 8, 180000.0, 0.999, 1.0));
    const SMeshBuffer* b = ring->getMeshBuffer();
    struct Case
    {
        unsigned ms;
        float drift;
    };
    const Case cases[] = {{23, 0.0005f}, {4600, 0.1f}, {46000 + 11500, 0.25f}, {46000 * 80, 0.f}, {0, 0.f}};
    for (const Case& c : cases) {
        ring->setDriftTime(c.ms);
        EXPECT_NEAR(ring->getDrift(), c.drift, 1e-4f) << c.ms << " ms";
        EXPECT_GE(ring->getDrift(), 0.f);
        EXPECT_LT(ring->getDrift(), 1.f);
        for (unsigned column : {0u, 1u, 10u})
            for (unsigned row = 0; row < 4; ++row)
                EXPECT_FLOAT_EQ(b->Vertices[column * 4 + row].TCoords.X, column * 0.6f + ring->getDrift())
                    << c.ms << " ms, column " << column << " row " << row;
    }
    ring->setDriftTime(777);
    const float once = b->Vertices[4].TCoords.X;
    ring->setDriftTime(40000);
    ring->setDriftTime(777);
    EXPECT_EQ(b->Vertices[4].TCoords.X, once);
}

TEST_F(SkyFogTest, ResolutionsThatCannotMakeADomeLeaveItEmpty)
{
    auto* dome = Add(new CSkyDomeSceneNodeCustom(nullptr, 0, 8, 1.0, 1.0, 1000.f, false, false));
    EXPECT_EQ(dome->getMeshBuffer()->Vertices.size(), 0u);
    auto* flat = Add(new CSkyDomeSceneNodeCustom(nullptr, 8, 2, 1.0, 1.0, 1000.f, false, false));
    EXPECT_EQ(flat->getMeshBuffer()->Vertices.size(), 0u);
    auto* ring = Add(new CSkyDomeParallax(1, 8, 1000.0, 1.0, 1.0));
    EXPECT_EQ(ring->getMeshBuffer()->Vertices.size(), 0u);
    PlaceCamera(vector3df(0, 0, 100.f), vector3df(0, -1000, 100.f));
    dome->render(nullptr);
    flat->render(nullptr);
    ring->render(nullptr);
}

TEST_F(SkyFogTest, FogLayersMakeHalfAsManyRingsAsLayersAndAtLeastOne)
{
    const struct
    {
        unsigned layers, rings;
    } cases[] = {{8, 4}, {7, 3}, {1, 1}, {0, 1}};
    for (const auto& c : cases) {
        auto* fog = Add(new CFogLayers(c.layers, 78, 99, 17, 50, 171000, engine::video::SColor(0, 80, 133, 159)));
        EXPECT_EQ(fog->getRingCount(), c.rings) << c.layers;
        EXPECT_EQ(fog->getMaterialCount(), c.rings);
        fog->remove();
    }
    auto* fog = Add(new CFogLayers(8, 78, 99, 17, 50, 171000, engine::video::SColor(0, 80, 133, 159)));
    const SMeshBuffer* outer = fog->getMeshBuffer(0);
    const SMeshBuffer* inner = fog->getMeshBuffer(3);
    ASSERT_EQ(outer->Vertices.size(), 18u * 4u);
    // Ring i has radius (100 - i * g) * h / 100, g = 21 / 8 = 2, h = 171000 * 99 / 100.
    const float h = 169290.f;
    const auto horizontal = [](const vector3df& v) { return std::sqrt(v.X * v.X + v.Z * v.Z); };
    // The fourth row stands (0.1 pi - pi / 800) / 3 above the horizon before it is put at height 0.
    const double pi = 3.14159265358979323846;
    const float lowest = static_cast<float>(std::cos((0.1 * pi - pi / 800.0) / 3.0));
    EXPECT_NEAR(horizontal(outer->Vertices[3].Pos), h * lowest, 1.f);
    EXPECT_NEAR(horizontal(inner->Vertices[3].Pos), 94.f * h / 100.f * lowest, 1.f);
    EXPECT_EQ(outer->Vertices[3].Pos.Y, 0.f);
    EXPECT_EQ(outer->Vertices[0].Color, engine::video::SColor(0, 80, 133, 159));
    EXPECT_EQ(outer->Vertices[2].Color.getAlpha(), 15u);
    EXPECT_EQ(outer->Vertices[3].Color.getAlpha(), 50u);
    // Four triangles per column: the band between the two transparent top rows
    // is not drawn, so every triangle reaches row 2 or 3, and each of those
    // rows' vertices is used.
    ASSERT_EQ(outer->Indices.size(), 17u * 4u * 3u);
    std::vector<int> uses(outer->Vertices.size(), 0);
    for (unsigned t = 0; t < outer->Indices.size(); t += 3) {
        bool low = false;
        for (unsigned k = 0; k < 3; ++k) {
            const unsigned v = outer->Indices[t + k];
            ASSERT_LT(v, outer->Vertices.size());
            ++uses[v];
            low = low || v % 4 >= 2;
        }
        EXPECT_TRUE(low) << t / 3;
    }
    for (unsigned v = 0; v < uses.size(); ++v)
        EXPECT_EQ(uses[v] > 0, v % 4 != 0) << v;
}

// The rings lie just inside the camera's far plane (93 % of it), however far
// the camera's height puts it, and fade out above 340000.
TEST_F(SkyFogTest, FogLayersWidenWithHeightAndVanishAbove380000)
{
    auto* fog = Add(new CFogLayers(8, 78, 99, 17, 50, 171000, engine::video::SColor(0, 80, 133, 159)));
    PlaceCamera(vector3df(0, 0, 0), vector3df(0, -1000, 0));
    camera->setFarValue(CCameraControl::FarAndFogAt(0.f, 180000.f).farValue);
    fog->render(nullptr);
    EXPECT_TRUE(fog->drewLastFrame());
    EXPECT_EQ(fog->getRenderingLayer(), 15);
    EXPECT_NEAR(fog->getScale().X, 0.93f * 324000.f / 171000.f, 1e-4f);
    EXPECT_FLOAT_EQ(fog->getMeshBuffer(1)->Vertices[2].Pos.Y, 3100.f);
    PlaceCamera(vector3df(0, 0, 90000.f), vector3df(0, -1000, 90000.f));
    camera->setFarValue(CCameraControl::FarAndFogAt(90000.f, 180000.f).farValue);
    fog->render(nullptr);
    EXPECT_NEAR(fog->getScale().X, 0.93f * 387000.f / 171000.f, 1e-4f);
    EXPECT_NEAR(fog->getMeshBuffer(0)->Vertices[2].Pos.Y, 26000.f, 0.5f);
    PlaceCamera(vector3df(0, 0, 360000.f), vector3df(0, -1000, 360000.f));
    fog->render(nullptr);
    EXPECT_TRUE(fog->drewLastFrame());
    EXPECT_EQ(fog->getMeshBuffer(0)->Vertices[3].Color.getAlpha(), 25u);
    PlaceCamera(vector3df(0, 0, 380000.f), vector3df(0, -1000, 380000.f));
    fog->render(nullptr);
    EXPECT_FALSE(fog->drewLastFrame());
}

// The view's reach and its haze by the camera's height: a ground target at the
// lock range (250000) lies inside the far plane at every height, fogged at
// most by half, one at the air lock range (200000) hardly at all; the haze is
// whole at the far plane (the land's edge meets the sky's haze there), and
// neither jumps as the camera climbs. Drawn to 180000 low with the haze from
// 40 % of it, ground targets at 2 km were grey smudges or not drawn at all.
// The land's haze starts nearer and ends with the units': a target stands out
// from the ground round it (the land at lock range a fifth more faded), and the
// land is whole in the haze at the far plane.
TEST(CameraFarAndFog, TargetsAtLockRangeStandOutOfTheHazeAtEveryHeight)
{
    const auto haze = [](const CCameraControl::FarAndFog& f, float d) {
        return std::min(1.f, std::max(0.f, (d - f.fogStart) / (f.fogEnd - f.fogStart)));
    };
    const auto groundHaze = [](const CCameraControl::FarAndFog& f, float d) {
        return std::min(1.f, std::max(0.f, (d - f.groundFogStart) / (f.fogEnd - f.groundFogStart)));
    };
    CCameraControl::FarAndFog last = CCameraControl::FarAndFogAt(0.f, 180000.f);
    for (float h = 0.f; h <= 700000.f; h += 2500.f) {
        const CCameraControl::FarAndFog f = CCameraControl::FarAndFogAt(h, 180000.f);
        EXPECT_GT(f.farValue, 250000.f * 1.2f) << h;
        EXPECT_LE(haze(f, 250000.f), 0.5f) << h;
        EXPECT_LE(haze(f, 200000.f), 0.1f) << h;
        EXPECT_GE(haze(f, f.farValue), 0.95f) << h;
        for (float d : {100000.f, 200000.f, 250000.f, f.fogEnd})
            EXPECT_GE(groundHaze(f, d), haze(f, d)) << h << " at " << d;
        EXPECT_GT(groundHaze(f, 250000.f), haze(f, 250000.f) + 0.2f) << h;
        EXPECT_GE(groundHaze(f, f.farValue), 0.95f) << h;
        EXPECT_LE(std::fabs(f.farValue - last.farValue), 0.02f * last.farValue) << h;
        EXPECT_LE(std::fabs(f.fogStart - last.fogStart), 0.02f * last.fogStart) << h;
        last = f;
    }
}

TEST_F(SkyFogTest, BillboardWithAMasterFacesExactlyAsItsMaster)
{
    PlaceCamera(vector3df(0, 0, 0), vector3df(0, 1000, 300));
    auto* master = Add(new CBillboardCustomSceneNode(-1, nullptr, vector3df(0, 500, 0), {40.f, 20.f},
                                                     engine::video::SColor(255, 255, 255, 255),
                                                     engine::video::SColor(255, 255, 255, 255)));
    auto* follower = Add(new CBillboardCustomSceneNode(-1, master, vector3df(3000, 200, -900), {10.f, 10.f},
                                                       engine::video::SColor(255, 255, 255, 255),
                                                       engine::video::SColor(255, 255, 255, 255)));
    master->render(nullptr);
    follower->render(nullptr);
    const auto* m = master->getVertices();
    const auto* f = follower->getVertices();
    for (int i = 0; i < 4; ++i) {
        const vector3df dm = m[i].Pos - master->getAbsolutePosition();
        const vector3df df = f[i].Pos - follower->getAbsolutePosition();
        EXPECT_TRUE(dm.equals(df, 1e-3f)) << i;
    }
    EXPECT_NEAR(master->getHorizontal().getLength(), 20.f, 1e-3f);
    EXPECT_NEAR(master->getVertical().getLength(), 10.f, 1e-3f);
}

TEST_F(SkyFogTest, BillboardSizesUpModeAndTextureCorners)
{
    auto* b =
        Add(new CBillboardCustomSceneNode(-1, nullptr, vector3df(0, 500, 0), {0.f, 30.f},
                                          engine::video::SColor(255, 1, 2, 3), engine::video::SColor(255, 4, 5, 6)));
    EXPECT_FLOAT_EQ(b->getSize().Width, 1.f);
    EXPECT_FLOAT_EQ(b->getBoundingBox().MaxCorner.X, 31.f / 6.f);
    engine::video::SColor top, bottom;
    b->getColor(top, bottom);
    EXPECT_EQ(top, engine::video::SColor(255, 1, 2, 3));
    EXPECT_EQ(bottom, engine::video::SColor(255, 4, 5, 6));
    const engine::core::vector2df coords[4] = {{0.5f, 0.f}, {1.f, 0.25f}, {0.f, 1.f}, {0.75f, 0.75f}};
    b->SetTextureCoors(coords);
    EXPECT_EQ(b->getVertices()[3].TCoords, coords[3]);
    // A camera rolled on its side: up mode 1 keeps the quad's vertical on the world's Z.
    camera->setUpVector(vector3df(1, 0, 0));
    PlaceCamera(vector3df(0, 0, 0), vector3df(0, 1000, 0));
    b->setSize({20.f, 20.f});
    b->setUpMode(1);
    b->render(nullptr);
    EXPECT_NEAR(std::fabs(b->getVertical().Z), 10.f, 1e-3f);
    b->setUpMode(0);
    b->render(nullptr);
    EXPECT_NEAR(std::fabs(b->getVertical().X), 10.f, 1e-3f);
    ISceneNode* copy = b->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<CBillboardCustomSceneNode*>(copy)->getSize().Width, 20.f);
    copy->drop();
}

} // namespace
