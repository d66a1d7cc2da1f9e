// The zone trigger's scene node on the null driver: the walls and caps of a
// cylinder and of a square column as built, bounded sizes, the fade with the
// camera's horizontal distance, and the zone trigger placing and showing its
// node by stage.
#include "game/CEngine.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/Triggers/CTriggerZone.h"
#include "game/Levels/Triggers/CTriggerZoneSceneNode.h"

#include "NullScene.h"
#include "SpineTestSupport.h"
#include "io/CAttributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::core::vector3df;
using engine::scene::CTriggerZoneSceneNode;
using engine::scene::SMeshBuffer;

namespace
{

// A test may lend the game's engine statics the suite's scene and make a level.
class TriggerZoneNodeTest : public NullScene
{
protected:
    void SetUp() override
    {
        ResetSpine();
        NullScene::SetUp();
    }
    void TearDown() override
    {
        ResetSpine();
        NullScene::TearDown();
    }
    CTriggerZoneSceneNode* Add(CTriggerZoneSceneNode* node, const vector3df& at = vector3df())
    {
        node->setPosition(at);
        return NullScene::Add(node);
    }
    void PlaceCamera(const vector3df& at)
    {
        camera->setPosition(at);
        camera->updateAbsolutePosition();
    }
    static void ExpectIndicesInside(const SMeshBuffer* b)
    {
        for (unsigned i = 0; i < b->Indices.size(); ++i)
            ASSERT_LT(b->Indices[i], b->Vertices.size()) << "index " << i;
    }
};

TEST_F(TriggerZoneNodeTest, ACylinderHasAClosedWallRingAndAFloorDisc)
{
    const engine::video::SColor colour(0, 240, 205, 10);
    auto* zone = Add(new CTriggerZoneSceneNode(16000.f, 30000.f, 8, colour, true, true, -1));
    const SMeshBuffer* walls = zone->getWallBuffer();
    const SMeshBuffer* cap = zone->getCapBuffer();
    ASSERT_NE(nullptr, cap);
    // A step per eighth of a turn (and one more when the summed angle falls
    // short of 2 pi), then the closing pair; two triangles per segment.
    const unsigned steps = (walls->Vertices.size() - 2) / 2;
    ASSERT_TRUE(steps == 8 || steps == 9) << walls->Vertices.size();
    EXPECT_EQ(48u, walls->Indices.size());
    ExpectIndicesInside(walls);
    const float B = 16.f / 8.f;
    for (unsigned k = 0; k <= steps; ++k) {
        const double a = k < steps ? 2.0 * 3.14159265358979 * k / 8.0 : 0.0;
        const engine::video::S3DVertex& low = walls->Vertices[2 * k];
        const engine::video::S3DVertex& high = walls->Vertices[2 * k + 1];
        EXPECT_NEAR(low.Pos.X, 16000.0 * std::cos(a), 0.05) << k;
        EXPECT_NEAR(low.Pos.Y, 16000.0 * std::sin(a), 0.05) << k;
        EXPECT_EQ(0.f, low.Pos.Z);
        EXPECT_EQ(30000.f, high.Pos.Z);
        EXPECT_FLOAT_EQ(static_cast<float>(k) * B, low.TCoords.X);
        EXPECT_EQ(4.f, low.TCoords.Y) << "2 x int(height / 15000)";
        EXPECT_EQ(0.f, high.TCoords.Y);
        EXPECT_EQ(255u, low.Color.getAlpha()) << "the zone's colour is opaque";
        EXPECT_EQ(colour.getRed(), low.Color.getRed());
    }
    EXPECT_EQ(walls->Indices[0], 0);
    EXPECT_EQ(walls->Indices[47], 17) << "the last quad reaches the eighth step";
    // The centre and two rings; a ring quad and a fan triangle per segment.
    ASSERT_EQ(1 + 2 * steps, cap->Vertices.size());
    EXPECT_EQ(72u, cap->Indices.size());
    ExpectIndicesInside(cap);
    EXPECT_EQ(vector3df(0.f, 0.f, 0.f), cap->Vertices[0].Pos);
    EXPECT_NEAR(cap->Vertices[1].Pos.X, 8000.f, 0.01f);
    EXPECT_NEAR(cap->Vertices[2].Pos.X, 16000.f, 0.01f);
    EXPECT_NEAR(cap->Vertices[2].TCoords.X, 16000.f / 7500.f, 1e-5f);
    EXPECT_NEAR(walls->BoundingBox.MinCorner.X, -16000.f, 0.05f);
    EXPECT_NEAR(walls->BoundingBox.MaxCorner.Z, 30000.f, 0.05f);
    EXPECT_EQ(2u, zone->getMaterialCount());
    EXPECT_FALSE(zone->getMaterial(0)->getFlag(engine::video::EMF_ZWRITE_ENABLE));
    EXPECT_FALSE(zone->getMaterial(0)->getFlag(engine::video::EMF_LIGHTING));
    EXPECT_EQ(25, static_cast<int>(zone->getMaterial(1)->MaterialType));
}

TEST_F(TriggerZoneNodeTest, ASquareColumnHasTwoHalfWallsPerStepAndAGridLid)
{
    // n = int(160000 / 80000) = 2 steps a side.
    auto* zone =
        Add(new CTriggerZoneSceneNode(160000.f, 60000.f, 4, engine::video::SColor(255, 1, 2, 3), true, true, -1));
    const SMeshBuffer* walls = zone->getWallBuffer();
    ASSERT_EQ(27u, walls->Vertices.size()) << "4n + 1 columns of three";
    EXPECT_EQ(4u * 2u * 4u * 3u, walls->Indices.size());
    ExpectIndicesInside(walls);
    // The outline: (x, r) runs first, then (-r, y), (x, -r), (r, y), and the closing corner.
    const float corners[][2] = {{160000.f, 160000.f},  {0.f, 160000.f},        {-160000.f, 160000.f},
                                {-160000.f, 0.f},      {-160000.f, -160000.f}, {0.f, -160000.f},
                                {160000.f, -160000.f}, {160000.f, 0.f},        {160000.f, 160000.f}};
    for (unsigned c = 0; c < 9; ++c) {
        EXPECT_EQ(corners[c][0], walls->Vertices[3 * c].Pos.X) << c;
        EXPECT_EQ(corners[c][1], walls->Vertices[3 * c].Pos.Y) << c;
        EXPECT_EQ(30000.f, walls->Vertices[3 * c + 1].Pos.Z);
        // A = int(160000 x 1000 / 5000000) / n = 16; V = int(60000 / 30000) = 2.
        EXPECT_EQ(16.f * static_cast<float>(c), walls->Vertices[3 * c].TCoords.X);
        EXPECT_EQ(4.f, walls->Vertices[3 * c].TCoords.Y);
        EXPECT_EQ(2.f, walls->Vertices[3 * c + 1].TCoords.Y);
    }
    const SMeshBuffer* lid = zone->getCapBuffer();
    ASSERT_EQ(9u, lid->Vertices.size());
    // j = 0, 1, 3, 4: two triangles each.
    EXPECT_EQ(24u, lid->Indices.size());
    ExpectIndicesInside(lid);
    EXPECT_EQ(vector3df(160000.f, 160000.f, 60000.f), lid->Vertices[0].Pos);
    EXPECT_EQ(vector3df(-160000.f, -160000.f, 60000.f), lid->Vertices[8].Pos);
    EXPECT_EQ(16.f, lid->Vertices[0].TCoords.X);
}

TEST_F(TriggerZoneNodeTest, ASquareNarrowerThanOneStepHasCornersButNothingToDraw)
{
    auto* zone =
        Add(new CTriggerZoneSceneNode(50000.f, 10000.f, 4, engine::video::SColor(255, 1, 2, 3), true, true, -1));
    EXPECT_EQ(15u, zone->getWallBuffer()->Vertices.size());
    EXPECT_EQ(0u, zone->getWallBuffer()->Indices.size());
    EXPECT_EQ(0u, zone->getCapBuffer()->Indices.size());
    EXPECT_EQ(-50000.f, zone->getBoundingBox().MinCorner.X);
    EXPECT_EQ(50000.f, zone->getBoundingBox().MaxCorner.Y);
    zone->render(nullptr);
    EXPECT_FALSE(zone->drewLastFrame());
}

// Sizes a mission scene could give that no buffer can hold draw less or nothing.
TEST_F(TriggerZoneNodeTest, SizesFromTheSceneAreBounded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float radius, height;
        int segments;
        unsigned maxWallVertices;
    } cases[] = {
        {nan, 1000.f, 8, 0},
        {1000.f, inf, 8, 0},
        {-5.f, 1000.f, 8, 0},
        {1000.f, 1000.f, 0, 0},
        {1000.f, 1000.f, -3, 0},
        {1000.f, 1000.f, 2000000000, 2 * CTriggerZoneSceneNode::kMaxCylinderSegments + 4},
        {1e30f, 1000.f, 4, 12 * CTriggerZoneSceneNode::kMaxSquareSteps + 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.segments);
        auto* zone = Add(new CTriggerZoneSceneNode(c.radius, c.height, c.segments, engine::video::SColor(255, 9, 9, 9),
                                                   true, true, -1));
        EXPECT_LE(zone->getWallBuffer()->Vertices.size(), c.maxWallVertices);
        EXPECT_LT(zone->getCapBuffer()->Vertices.size(), 65536u);
        ExpectIndicesInside(zone->getWallBuffer());
        ExpectIndicesInside(zone->getCapBuffer());
        zone->remove();
    }
}

TEST_F(TriggerZoneNodeTest, WallsFadeWithTheCamerasHorizontalDistance)
{
    const struct
    {
        int distance;
        int alpha;
    } table[] = {{0, 255}, {49999, 255}, {85000, 127}, {119000, 3}, {120000, 0}, {300000, 0}};
    for (const auto& row : table)
        EXPECT_EQ(row.alpha, CTriggerZoneSceneNode::FadeAlpha(row.distance)) << row.distance;

    auto* zone = Add(new CTriggerZoneSceneNode(1000.f, 5000.f, 6, engine::video::SColor(255, 9, 9, 9), false, true, -1),
                     vector3df(100000.f, 0.f, 0.f));
    // Far above the zone: height does not count.
    PlaceCamera(vector3df(100000.f, 0.f, 400000.f));
    zone->render(nullptr);
    EXPECT_TRUE(zone->drewLastFrame());
    EXPECT_EQ(255u, zone->getWallBuffer()->Vertices[0].Color.getAlpha());
    // The nearest vertex (at x = 101000) is 86000 away, the farthest 88000.
    PlaceCamera(vector3df(187000.f, 0.f, 0.f));
    zone->render(nullptr);
    EXPECT_TRUE(zone->drewLastFrame());
    EXPECT_EQ(CTriggerZoneSceneNode::FadeAlpha(86000), zone->getWallBuffer()->Vertices[0].Color.getAlpha());
    EXPECT_EQ(CTriggerZoneSceneNode::FadeAlpha(88000), zone->getWallBuffer()->Vertices[6].Color.getAlpha());
    PlaceCamera(vector3df(300000.f, 0.f, 0.f));
    zone->render(nullptr);
    EXPECT_FALSE(zone->drewLastFrame());
    PlaceCamera(vector3df(100000.f, 0.f, 0.f));
    zone->m_shown = false;
    zone->render(nullptr);
    EXPECT_FALSE(zone->drewLastFrame()) << "a zone not shown draws nothing";
}

// The zone trigger puts its node at the zone under the scene's root, caps a
// column of a standard height and a cylinder standing above zero, and shows
// the node from its show stage until its hide stage.
TEST_F(TriggerZoneNodeTest, TheZoneTriggerPlacesItsNodeAndShowsItByStage)
{
    CEngine::s_scene = smgr;
    CLevel* level = CLevel::GetInstance();
    level->m_triggerManager = new CTriggerManager(0);
    auto zoneAt = [&](const vector3df& at, float radius, float height, int type, int show, int hide) {
        engine::scene::ISceneNode* node = smgr->addEmptySceneNode(nullptr, -1);
        node->setPosition(at);
        node->setScale(vector3df(radius, radius, height));
        engine::io::CAttributes* a = new engine::io::CAttributes();
        a->addString("!GameType", "Trigger");
        a->addString("!TriggerType", "Zone");
        a->addString("Name", "zone");
        a->addInt("$ZoneType", type);
        a->addInt("$Color", 1);
        a->addBool("Visible", true);
        a->addBool("HitPlayerInsideThisZone", true);
        a->addInt("ShowInStage", show);
        a->addInt("HideInStage", hide);
        CTriggerZone* zone = new CTriggerZone(node, a);
        a->drop();
        return zone;
    };
    CTriggerZone* column = zoneAt(vector3df(1000.f, 2000.f, 0.f), 160000.f, 30000.f, 0, 1, 3);
    CTriggerZone* cylinder = zoneAt(vector3df(0.f, 0.f, 500.f), 40000.f, 20000.f, 1, 0, 0);
    CTriggerZone* grounded = zoneAt(vector3df(0.f, 0.f, 0.f), 40000.f, 20000.f, 1, 0, 0);
    ASSERT_NE(nullptr, column->m_zoneNode);
    EXPECT_EQ(smgr->getRootSceneNode(), column->m_zoneNode->getParent());
    EXPECT_EQ(vector3df(1000.f, 2000.f, 0.f), column->m_zoneNode->getPosition());
    EXPECT_TRUE(column->m_zoneNode->hasCap());
    EXPECT_EQ(4, column->m_zoneNode->getSegments());
    EXPECT_TRUE(cylinder->m_zoneNode->hasCap());
    EXPECT_EQ(5, cylinder->m_zoneNode->getSegments()) << "radius / 8000";
    EXPECT_FALSE(grounded->m_zoneNode->hasCap());
    EXPECT_FALSE(column->m_zoneNode->m_shown) << "hidden until its show stage";
    // The hit flag starts as the zone's hit flag and clears when the zone hides.
    const bool shown[] = {false, true, true, false};
    const bool hit[] = {true, true, true, false};
    for (int stage = 0; stage < 4; ++stage) {
        level->m_triggerManager->SetCurrentStage(stage);
        column->update(16);
        EXPECT_EQ(shown[stage], column->m_zoneNode->m_shown) << stage;
        EXPECT_EQ(hit[stage], column->m_zoneNode->m_hit) << stage;
        EXPECT_EQ(shown[stage], column->IsVisible()) << stage;
    }
    delete column;
    delete cylinder;
    delete grounded;
}

} // namespace
