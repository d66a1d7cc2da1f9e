// The level's frame beyond the objects: the frame-rate states and the detail
// they move, the debug keys, the cinematic phases with their camera, and the
// player aircraft's material.
#include "game/CEngine.h"
#include "game/Controllers/PlayerController.h"
#include "game/Effects/GameFx.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Triggers/CTriggerCinematic.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Scene3d.h"
#include "game/Terrain/Landscape.h"
#include "game/Weapons/CPoolObjects.h"
#include "platform/GamePadManager.h"

#include "scene/ISceneManager.h"
#include "video/SMaterial.h"

#include "WeaponWorld.h"

#include <gtest/gtest.h>

namespace
{

// The tests call single steps of the level's frame directly and read the outcome from public
// fields and globals. The detail settings are process-wide globals, so the fixture copies them
// after the base SetUp and puts them back before the base TearDown. Controllers are handed to the
// level first, and then a debug key or a cinematic phase is run against them. The material test at
// the end needs no level: it passes each material to InitPlayerMaterial and checks either the new
// look or equality with a copy made beforehand.
typedef engine::core::vector3d<float> vec3;

class MissionFrameTest : public WeaponWorldTest
{
protected:
    void SetUp() override
    {
        WeaponWorldTest::SetUp();
        // The braces fill Detail by position, so this list must keep the order of its fields. Two
        // neighbouring floats swapped here would still compile, and TearDown would then restore
        // the wrong globals.
        saved = {gLODmult, gROAMDist, gDistOffset, g_cloudAmount, g_maxVisualBullets, g_bEnableMissileLights};
    }
    void TearDown() override
    {
        gLODmult = saved.lod;
        gROAMDist = saved.roam;
        gDistOffset = saved.offset;
        g_cloudAmount = saved.clouds;
        g_maxVisualBullets = saved.bullets;
        g_bEnableMissileLights = saved.lights;
        WeaponWorldTest::TearDown();
    }
    struct Detail
    {
        float lod, roam, offset, clouds;
        int bullets;
        bool lights;
    } saved{};
};

TEST_F(MissionFrameTest, ThresholdsBelongToTheMiddleState)
{
    // The pairs 14 and 15, and 25 and 26, stand on either side of a change of state, which shows
    // that both ends of the range 15 to 25 belong to state 1.
    const struct
    {
        int fps, state;
    } cases[] = {{0, 0}, {14, 0}, {15, 1}, {20, 1}, {25, 1}, {26, 2}, {60, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(level->FrameRateState(c.fps), c.state) << c.fps << " fps";
}

TEST_F(MissionFrameTest, TheDetailFollowsTheFrameRateState)
{
    level->m_dt = 1000; // s = 1, h = 0.5
    // One second in state 0 takes 0.1 off gLODmult, 60 off gROAMDist, 7.5 off gDistOffset and 0.05
    // off g_cloudAmount, which is how the single-step values below follow from these starts.
    gLODmult = 1.f;
    gROAMDist = 180.f;
    gDistOffset = 100.f;
    g_cloudAmount = 1.f;
    g_maxVisualBullets = 0;
    level->UpdateDynamicFPS(1);
    EXPECT_EQ(g_maxVisualBullets, 3) << "the middle state changes only the bullets";
    EXPECT_EQ(gLODmult, 1.f);
    EXPECT_EQ(gROAMDist, 180.f);
    EXPECT_EQ(gDistOffset, 100.f);
    EXPECT_EQ(g_cloudAmount, 1.f);

    level->UpdateDynamicFPS(0);
    EXPECT_FALSE(g_bEnableMissileLights);
    EXPECT_EQ(g_maxVisualBullets, 0);
    EXPECT_FLOAT_EQ(gLODmult, 0.9f);
    EXPECT_FLOAT_EQ(gROAMDist, 120.f);
    EXPECT_FLOAT_EQ(gDistOffset, 92.5f);
    EXPECT_FLOAT_EQ(g_cloudAmount, 0.95f);
    // Forty more steps are ample: gDistOffset, at 92.5 and losing 7.5 a step, reaches zero on the
    // thirteenth. gLODmult is held to a range because its limit is compared before the step is
    // taken, so the last step may carry it past that limit.
    for (int i = 0; i < 40; ++i)
        level->UpdateDynamicFPS(0);
    EXPECT_FLOAT_EQ(gROAMDist, 60.f) << "floor";
    EXPECT_FLOAT_EQ(gDistOffset, 0.f) << "floor";
    EXPECT_GT(gLODmult, 0.6f) << "tested before the step";
    EXPECT_LE(gLODmult, 0.75f);

    level->UpdateDynamicFPS(2);
    EXPECT_TRUE(g_bEnableMissileLights);
    EXPECT_EQ(g_maxVisualBullets, 3);
    EXPECT_FLOAT_EQ(gROAMDist, 120.f);
    for (int i = 0; i < 40; ++i)
        level->UpdateDynamicFPS(2);
    EXPECT_FLOAT_EQ(gROAMDist, 180.f) << "ceiling";
    // The offset began the test at 100 and ends at 180, so the ceiling is a fixed limit and not
    // the value from which the detail started.
    EXPECT_FLOAT_EQ(gDistOffset, 180.f) << "ceiling";
    EXPECT_FLOAT_EQ(g_cloudAmount, 1.f) << "ceiling";
    EXPECT_GE(gLODmult, 1.f);
    EXPECT_LT(gLODmult, 1.1f) << "tested before the step";
}

// A controller whose type is chosen by the test, so an enemy and an ally differ in nothing else.
// The energy of 50 lets an emptied controller be told from an untouched one.
class Foe : public ObjectController
{
public:
    Foe(CDynamicObject* object, int type) : ObjectController(object), m_type(type) { m_energy = 50.f; }
    int GetControllerType() override { return m_type; }
    // Counts the call without passing it to the base class, so none of the base's own handling
    // runs and the count is the only trace.
    void OutEnergy() override { ++outs; }
    int m_type;
    int outs = 0;
};

TEST_F(MissionFrameTest, TheKillAllKeyEmptiesEveryEnemyAndNothingElse)
{
    Foe* enemy = new Foe(NewObject(vec3(0.f, 0.f, 0.f)), CONTROLLER_ENEMY);
    Foe* ally = new Foe(NewObject(vec3(0.f, 0.f, 0.f)), CONTROLLER_ALLY);
    level->AddObjController(enemy);
    level->AddObjController(ally);
    GamePad* pad = GamePadManager::GetInstance()->GetGamePad(0);
    // The key is bit 30 of the keyboard mask. KeyboardUpdateKeys follows each key event before
    // UpdateDebugKeys looks at the pad, and the kill comes with the release, not with the press.
    pad->KeyboardKeyPressed(1u << 30);
    pad->KeyboardUpdateKeys();
    level->UpdateDebugKeys();
    EXPECT_EQ(enemy->outs, 0) << "held, not yet released";
    pad->KeyboardKeyReleased(1u << 30);
    pad->KeyboardUpdateKeys();
    level->UpdateDebugKeys();
    EXPECT_EQ(enemy->outs, 1);
    EXPECT_EQ(enemy->m_energy, 0.f);
    EXPECT_EQ(ally->outs, 0);
    EXPECT_EQ(ally->m_energy, 50.f);
    // The pad comes from a singleton that other tests use too, so its key state must not be left
    // behind.
    pad->Reset();
}

TEST_F(MissionFrameTest, ACinematicTakesTheCameraAndGivesBackThePlayersPlace)
{
    Scene3d::GetInstance()->Init();
    CDynamicObject* aircraft = NewObject(vec3(10.f, 20.f, 30.f));
    PlayerController* player = new PlayerController(aircraft);
    level->AddObjController(player);
    level->m_playerController = player;
    // The object and its scene node hold separate positions. They start equal here because the end
    // of the phase is expected to restore both.
    aircraft->GetSceneNode()->setPosition(aircraft->m_position);
    CCameraControl& camera = level->m_cameraControl;
    camera.SetNodeTarget(aircraft);
    camera.SetControlType(3);

    CTriggerCinematic cinematic(nullptr, nullptr);
    engine::scene::ISceneNode* eye = CEngine::s_scene->addEmptySceneNode(nullptr, -1);
    engine::scene::ISceneNode* target = CEngine::s_scene->addEmptySceneNode(nullptr, -1);
    eye->setPosition(vec3(1000.f, 0.f, 500.f));
    target->setPosition(vec3(0.f, 0.f, 500.f));
    // No scene draw runs in this test, so the absolute positions of the two nodes are brought up
    // to date by hand after setPosition.
    eye->updateAbsolutePosition();
    target->updateAbsolutePosition();
    level->StartCinematicPhase(&cinematic);
    // The dummies are assigned once the phase has begun, but before the first camera update that
    // has to read them.
    cinematic.m_cameraDummy = eye;
    cinematic.m_targetDummy = target;
    EXPECT_TRUE(level->m_cinematic);
    EXPECT_EQ(camera.GetControlType(), 7);
    EXPECT_EQ(level->m_savedCameraType, 1) << "the missile camera comes back as the chase camera";

    // The camera looks from one dummy at the other; the player sits on the target.
    camera.Update(33);
    EXPECT_EQ(camera.m_position, vec3(1000.f, 0.f, 500.f));
    EXPECT_EQ(camera.m_lookAt, vec3(0.f, 0.f, 500.f));
    // The back vector is the unit direction from the look-at point to the eye: (1000, 0, 500)
    // minus (0, 0, 500) is (1000, 0, 0), which normalizes to (1, 0, 0).
    EXPECT_EQ(camera.m_back, vec3(1.f, 0.f, 0.f));
    level->UpdateCinematicPlayer();
    EXPECT_EQ(aircraft->m_position, vec3(0.f, 0.f, 500.f));

    // Cleared so that the true value checked below can come only from EndCinematicPhase.
    aircraft->m_refreshOrientation = false;
    level->EndCinematicPhase();
    EXPECT_FALSE(level->m_cinematic);
    EXPECT_EQ(level->m_cinematicTrigger, nullptr);
    EXPECT_EQ(camera.GetControlType(), 1);
    EXPECT_EQ(aircraft->m_position, vec3(10.f, 20.f, 30.f));
    EXPECT_EQ(aircraft->GetSceneNode()->getPosition(), vec3(10.f, 20.f, 30.f));
    EXPECT_TRUE(aircraft->m_refreshOrientation);
}

TEST(PlayerMaterial, OnlySolidTexturedMaterialsTakeTheAircraftsLook)
{
    using namespace engine::video;
    class Tex : public ITexture
    {
    public:
        Tex() : ITexture("t") {}
        void* lock(bool) override { return nullptr; }
        void unlock() override {}
        const engine::core::dimension2d<int>& getOriginalSize() const override { return size; }
        const engine::core::dimension2d<int>& getSize() const override { return size; }
        E_DRIVER_TYPE getDriverType() const override { return EDT_NULL; }
        ECOLOR_FORMAT getColorFormat() const override { return ECF_A8R8G8B8; }
        // One row of the 1 by 1 image takes 4 bytes, since A8R8G8B8 uses 4 bytes a pixel.
        unsigned getPitch() const override { return 4; }
        void regenerateMipMapLevels() override {}
        engine::core::dimension2d<int> size{1, 1};
    };
    Tex* texture = new Tex();
    Tex* reflection = new Tex();
    const struct
    {
        const char* what;
        bool textured;
        unsigned type;
        bool changed;
    } cases[] = {{"solid and textured", true, EMT_SOLID, true},
                 {"untextured", false, EMT_SOLID, false},
                 {"transparent", true, EMT_TRANSPARENT_ALPHA_CHANNEL, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SMaterial m;
        m.setMaterialType(c.type);
        if (c.textured)
            m.setTexture(0, texture);
        // A whole copy lets the unchanged cases be checked with one comparison instead of field by
        // field.
        const SMaterial before = m;
        InitPlayerMaterial(&m, reflection);
        if (!c.changed) {
            EXPECT_TRUE(m == before);
            EXPECT_EQ(m.getTexture(1), nullptr);
            continue;
        }
        EXPECT_EQ(m.DiffuseColor, SColor(255, 80, 80, 60));
        EXPECT_EQ(m.AmbientColor, SColor(255, 0, 0, 20));
        EXPECT_EQ(m.EmissiveColor, SColor(0, 0, 0, 0));
        EXPECT_EQ(m.SpecularColor, SColor(255, 100, 100, 100));
        EXPECT_EQ(m.Shininess, 10.f);
        EXPECT_TRUE(m.getFlag(EMF_LIGHTING));
        EXPECT_TRUE(m.getFlag(EMF_BACK_FACE_CULLING));
        EXPECT_TRUE(m.getFlag(EMF_NORMALIZE_NORMALS));
        EXPECT_FALSE(m.getFlag(EMF_DIFFUSE_BATCHABLE)) << "ambient differs from diffuse under lighting";
        EXPECT_EQ(m.MaterialType, static_cast<unsigned>(Scene3d::m_customMaterialType_Lighting));
        EXPECT_EQ(m.getTexture(1), reflection);
        EXPECT_NE(m.ChangedMask, 0u);
    }
    // The materials that pointed at these textures went out of scope with the loop, so the
    // references taken by new can be given up now.
    texture->drop();
    reflection->drop();
}

} // namespace
