// The mission's effects on the null driver: the effects manager's pools and
// clouds, the sun's occlusion states, the afterburner, the damage bursts, the
// fire and smoke particles, the shadow, the sun glint and the trails.
#include "game/Animations/AnimationManager.h"
#include "game/Animations/AnimationNode.h"
#include "game/CEngine.h"
#include "game/Controllers/ObjectController.h"
#include "game/Effects/AfterburnerFX.h"
#include "game/Effects/CBillboardCustomSceneNode.h"
#include "game/Effects/DamageFx.h"
#include "game/Effects/DustTrailFX.h"
#include "game/Effects/FireParticlesFx.h"
#include "game/Effects/FxCommon.h"
#include "game/Effects/GameFx.h"
#include "game/Effects/ShadowFX.h"
#include "game/Effects/SplashFX.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Effects/SunReflexFX.h"
#include "game/Levels/CLevel.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/VyreGame.h"
#include "game/Weapons/CPoolObjects.h"

#include "NullScene.h"
#include "SpineTestSupport.h"

#include "EngineDevice.h"
#include "os/Timer.h"
#include "scene/IBillboardSceneNode.h"
#include "scene/ICameraSceneNode.h"
#include "scene/IParticleEmitter.h"
#include "scene/IParticleSystemSceneNode.h"
#include "scene/ISceneManager.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using engine::core::vector3df;

namespace
{

class Pilot : public ObjectController
{
public:
    explicit Pilot(CDynamicObject* object) : ObjectController(object) {}
    int GetControllerType() override { return CONTROLLER_PLAYER; }
    void Update(unsigned long) override {}
};

// The game's engine statics are lent the suite's scene for each test.
class EffectsTest : public NullScene
{
protected:
    void SetUp() override
    {
        // Also starts the game's generator from its seed, which the smoke's
        // jitter draws from, whatever ran before the test in the shard.
        ResetSpine();
        run = std::make_unique<osp::control::HeadlessRun>();
        NullScene::SetUp();
        CEngine::s_scene = smgr;
        CEngine::s_driver = s_device->getVideoDriver();
        // The game object sets these at start-up; here no game runs, and the
        // screen-centre tests need the driver's screen.
        VyreGame::kScreenDimensions[0] = static_cast<int>(CEngine::s_driver->getScreenSize().Width);
        VyreGame::kScreenDimensions[1] = static_cast<int>(CEngine::s_driver->getScreenSize().Height);
        level = CLevel::GetInstance();
        g_cloudAmount = 1.f;
    }
    void TearDown() override
    {
        ResetSpine();
        level = nullptr;
        NullScene::TearDown();
        run.reset();
    }
    void View(const vector3df& at, const vector3df& target)
    {
        camera->setPosition(at);
        camera->setTarget(target);
        camera->updateAbsolutePosition();
        level->m_cameraControl.m_position = at;
        vector3df back = at - target;
        back.normalize();
        level->m_cameraControl.m_back = back;
    }
    // A player aircraft with a scene node, flying along -Y.
    CDynamicObject* Player()
    {
        auto* object = new CDynamicObject();
        level->AddObj(object);
        engine::scene::ISceneNode* node = CEngine::s_scene->addEmptySceneNode(nullptr, -1);
        object->SetSceneNode(node);
        object->m_forward = vector3df(0, -1, 0);
        object->m_up = vector3df(0, 0, 1);
        object->m_right = vector3df(-1, 0, 0);
        auto* pilot = new Pilot(object);
        level->AddObjController(pilot);
        level->m_playerController = pilot;
        return object;
    }

    std::unique_ptr<osp::control::HeadlessRun> run;
    CLevel* level = nullptr;
};

TEST_F(EffectsTest, StripSlotsRunOutWithoutReadingPastThePool)
{
    GameFx* fx = GameFx::GetInstance();
    Strip** first = fx->getDustTrail(true);
    ASSERT_NE(first, nullptr);
    for (int i = 1; i < GameFx::kPoolSize; ++i)
        ASSERT_NE(fx->getDustTrail(true), nullptr) << i;
    EXPECT_EQ(fx->getDustTrail(true), nullptr);
    EXPECT_EQ(fx->getDustTrail(false), nullptr);
    // A trail that finds no slot does nothing at all.
    CDynamicObject* player = Player();
    auto* trail = new DustTrailFX(player, false, false, false);
    trail->UpdateTrail(0.05f, false);
    trail->render(nullptr);
    EXPECT_TRUE(trail->isDustFinish());
    trail->drop();
}

TEST_F(EffectsTest, UnreservedSlotsAreSharedAndCycle)
{
    GameFx* fx = GameFx::GetInstance();
    Strip** a = fx->getDustTrail(true);
    Strip** b = fx->getDustTrail(false);
    EXPECT_NE(a, b);
    for (int i = 2; i < GameFx::kPoolSize; ++i)
        fx->getDustTrail(false);
    // Round again: the reserved slot is skipped, the shared one handed out again.
    EXPECT_EQ(fx->getDustTrail(false), b);
    b[3]->life = 2.f;
    fx->InitDustTrails();
    EXPECT_EQ(b[3]->life, 0.f);
}

TEST_F(EffectsTest, PoolsCycleAndTheSmokePoolHoldsFour)
{
    GameFx* fx = GameFx::GetInstance();
    DamageFx* first = fx->GetBillFire();
    for (int i = 1; i < GameFx::kPoolSize; ++i)
        EXPECT_NE(fx->GetBillFire(), first);
    EXPECT_EQ(fx->GetBillFire(), first);
    for (int i = 0; i < 8; ++i)
        fx->SetFireParticles(i == 7 ? 1 : 0, vector3df(float(i), 0, 0), vector3df(0, 0, 1), 100.f);
    // The eighth request reused the first slot.
    EXPECT_EQ(fx->m_bigFires[0]->m_type, 1);
    EXPECT_FALSE(fx->m_bigFireChained[0]);
    EXPECT_TRUE(fx->m_bigFireChained[1]);
    for (int i = 0; i < 6; ++i)
        fx->SetSmokeParticles(vector3df(0, 0, float(i)));
    EXPECT_EQ(fx->m_smokesUsed, 4);
    EXPECT_EQ(fx->m_smokes[3]->m_start, vector3df(0, 0, 3));
    fx->SetFireParticlesTargetPos(vector3df(1, 2, 3), 9); // warns, changes nothing
    fx->InitParticles();
    EXPECT_FALSE(fx->m_bigFires[0]->m_fire->isVisible());
    EXPECT_EQ(fx->m_bigFires[0]->m_fire->getPosition(), vector3df(-2000, -2000, -2000));
}

TEST_F(EffectsTest, ARespawnResetsTheTrailsAndTheFirePools)
{
    GameFx* fx = GameFx::GetInstance();
    Strip** slot = fx->getDustTrail(true);
    slot[0]->life = 3.f;
    fx->SetFireParticles(0, vector3df(10, 20, 30), vector3df(1, 0, 0), 500.f);
    fx->SetFireParticlesColl(1, vector3df(1, 2, 3), vector3df(0, 1, 0));
    level->Respawn();
    EXPECT_EQ(slot[0]->life, 0.f);
    EXPECT_TRUE(fx->m_stripReserved[0]); // the reservation stays
    EXPECT_FALSE(fx->m_bigFires[0]->m_fire->isVisible());
    EXPECT_EQ(fx->m_bigFires[0]->m_fire->getPosition(), vector3df(-2000, -2000, -2000));
    EXPECT_FALSE(fx->m_smallFires[0]->m_fire->isVisible());
}

TEST_F(EffectsTest, AChainedFireSpawnsOneGenerationOfTwoFires)
{
    GameFx* fx = GameFx::GetInstance();
    fx->SetFireParticles(0, vector3df(0, 0, 1000), vector3df(1, 0, 0), 1000.f);
    int fires = 0;
    for (int frame = 0; frame < 500; ++frame) {
        fx->Update(16);
        int now = 0;
        for (FireParticlesFx* fire : fx->m_bigFires)
            now += fire->m_type >= 0 ? 1 : 0;
        fires = now;
    }
    EXPECT_EQ(fires, 3);
    EXPECT_EQ(fx->m_bigFires[1]->m_type, 1);
    EXPECT_EQ(fx->m_bigFires[2]->m_type, 1);
    EXPECT_EQ(fx->m_bigFireNext, 3);
}

TEST_F(EffectsTest, FirstCloudUpdatePlacesAndShowsEveryGroup)
{
    View(vector3df(1000, 2000, 5000), vector3df(1000, 1000, 5000));
    g_cloudAmount = 0.1f;
    GameFx* fx = GameFx::GetInstance();
    fx->SetAlphaMaxAndColors(210, 255, 255, 230, 190);
    const int n = static_cast<int>(fx->m_cloudGroups.size());
    ASSERT_EQ(n, 14);
    fx->UpdateClouds(16);
    EXPECT_FALSE(m_setCloudInitPosition);
    int visible = 0;
    for (int i = 0; i < n; ++i) {
        const CloudGroup& g = fx->m_cloudGroups[static_cast<size_t>(i)];
        ASSERT_EQ(g.m_billboards.size(), 14u);
        // Every group was shown; those already too far were hidden again.
        const float d = g.m_billboards[0]->getPosition().getDistanceFromSQ(camera->getAbsolutePosition()) / 100000.f;
        EXPECT_EQ(g.m_visible, d <= 250000.f) << i;
        visible += g.m_visible ? 1 : 0;
        for (unsigned j = 0; j < g.m_billboards.size(); ++j) {
            const vector3df p = g.m_billboards[j]->getPosition();
            EXPECT_GE(p.Z, 77000.f);
            EXPECT_LE(p.Z, 103000.f);
            const float reach = i > n / 2 ? 17000.f : 117000.f;
            const vector3df centre = i > n / 2 ? vector3df(501000, 502000, 0) : vector3df(1000, 2000, 0);
            EXPECT_LE(std::fabs(p.X - centre.X), reach) << i;
            EXPECT_LE(std::fabs(p.Y - centre.Y), reach) << i;
            EXPECT_EQ(g.m_billboards[j]->isVisible(), g.m_visible);
        }
    }
    EXPECT_GT(visible, 0);
    EXPECT_EQ(fx->m_visibleCloudGroups, visible);
}

TEST_F(EffectsTest, CloudGreysFollowTheCameraHeight)
{
    GameFx* fx = GameFx::GetInstance();
    fx->SetAlphaMaxAndColors(210, 250, 240, 100, 50);
    const struct
    {
        float height;
        unsigned top, bottom;
    } cases[] = {{0.f, 100, 50}, {80000.f, 250, 145}, {160000.f, 250, 240}};
    for (const auto& c : cases) {
        View(vector3df(0, 0, c.height), vector3df(0, -1000, c.height));
        // In the fading band (d = 100000), so the colours are written.
        fx->m_cloudGroups[0].m_billboards[0]->setPosition(vector3df(0, 0, c.height + 100000.f));
        fx->UpdateClouds(16);
        engine::video::SColor top, bottom;
        fx->m_cloudGroups[0].m_billboards[0]->getColor(top, bottom);
        EXPECT_EQ(top.getRed(), c.top) << c.height;
        EXPECT_EQ(bottom.getGreen(), c.bottom) << c.height;
    }
}

TEST_F(EffectsTest, HiddenGroupsWaitWhileEnoughAreVisible)
{
    View(vector3df(0, 0, 5000), vector3df(0, -1000, 5000));
    GameFx* fx = GameFx::GetInstance();
    fx->SetAlphaMaxAndColors(210, 255, 255, 230, 190);
    fx->UpdateClouds(16);
    g_cloudAmount = 0.5f;
    // Hide every group, then bring all into the fading band.
    for (CloudGroup& g : fx->m_cloudGroups)
        g.setVisible(false);
    fx->m_visibleCloudGroups = 0;
    for (CloudGroup& g : fx->m_cloudGroups)
        for (unsigned j = 0; j < g.m_billboards.size(); ++j)
            g.m_billboards[j]->setPosition(vector3df(0, 100000, 5000)); // d = 100000
    fx->UpdateClouds(16);
    EXPECT_EQ(fx->m_visibleCloudGroups, 7); // 7 is not below 14 x 0.5
}

TEST_F(EffectsTest, AHighSunIsNeverHiddenAndFadesTurnBackFromWhereTheyWere)
{
    GameFx* fx = GameFx::GetInstance();
    fx->m_sunIndex = 0; // z != 0
    EXPECT_FALSE(fx->IsSunOcclusion());
    EXPECT_EQ(fx->m_sunState, 0);
    // Cleared after 400 ms of fading out: the fade-in starts from two thirds.
    fx->m_sunState = 2;
    fx->m_sunFadeTime = 800;
    EXPECT_FALSE(fx->IsSunOcclusion());
    EXPECT_EQ(fx->m_sunState, 1);
    EXPECT_EQ(fx->m_sunFadeTime, 400);
    fx->m_sunFadeTime = 0;
    EXPECT_FALSE(fx->IsSunOcclusion());
    EXPECT_EQ(fx->m_sunState, 0);
    // Without a terrain node a low sun is never hidden either.
    fx->m_sunIndex = 1;
    EXPECT_FALSE(fx->IsSunOcclusion());
}

// Facing the sun: the six flares, black (nothing gives them a colour), add no
// light and are not drawn; the shine is; a flare given a colour is too.
TEST_F(EffectsTest, SunFlaresThatAddNoLightAreNotDrawn)
{
    GameFx* fx = GameFx::GetInstance();
    fx->m_sunIndex = 0;
    fx->m_sunFlaresEnabled = true;
    fx->m_sunState = 0;
    fx->m_sunFadeTime = 0;
    vector3df toSun = -SUN_POS[0];
    toSun.normalize();
    View(vector3df(0, 0, 0), toSun * 1000.f);
    camera->OnRegisterSceneNode();
    ASSERT_LT(fx::ScreenCentreDistanceSQ(-SUN_POS[0]), 25600.f);
    fx->UpdateSunFlares(16);
    EXPECT_TRUE(fx->m_shine->isVisible());
    for (auto* flare : fx->m_flares)
        EXPECT_FALSE(flare->isVisible());
    fx->m_flareBase[2] = engine::video::SColor(100, 200, 180, 160);
    fx->UpdateSunFlares(16);
    EXPECT_TRUE(fx->m_flares[2]->isVisible());
    EXPECT_FALSE(fx->m_flares[3]->isVisible());
    fx->m_flareBase[2] = engine::video::SColor();
}

TEST_F(EffectsTest, NightFlaresHideOnlyWhatIsVisible)
{
    GameFx* fx = GameFx::GetInstance();
    fx->m_sunFlaresEnabled = false;
    fx->m_flares[2]->setVisible(true);
    fx->UpdateSunFlares(16);
    for (auto* flare : fx->m_flares)
        EXPECT_FALSE(flare->isVisible());
    EXPECT_FALSE(fx->m_shine->isVisible());
}

TEST_F(EffectsTest, AfterburnerFlameGrowsAndShrinksWithTheSpeedState)
{
    CDynamicObject* player = Player();
    AfterburnerFX burner(player, 12, false);
    burner.m_dummies.push_back(player->GetSceneNode());
    burner.MakeAfterburners();
    ASSERT_NE(burner.m_flames[0], nullptr);
    EXPECT_EQ(burner.m_flames[1], nullptr); // one dummy, one flame
    player->m_planeSpeedState = 1;
    burner.Update(0.f);
    for (unsigned i = 0; i < 12; ++i)
        EXPECT_EQ((*burner.m_flames[0])[i]->isVisible(), i < 6) << i;
    EXPECT_EQ((*burner.m_flames[0])[0]->getSize().Width, 9.f);
    const struct
    {
        int state;
        float size, intensity;
    } cases[] = {{1, 11.f, 190.f}, {2, 14.f, 230.f}, {0, 8.f, 120.f}};
    for (const auto& c : cases) {
        player->m_planeSpeedState = c.state;
        for (int i = 0; i < 40; ++i)
            burner.Update(0.5f);
        EXPECT_FLOAT_EQ(burner.m_size, c.size) << c.state;
        EXPECT_FLOAT_EQ(burner.m_intensity, c.intensity) << c.state;
        engine::video::SColor top, bottom;
        (*burner.m_flames[0])[0]->getColor(top, bottom);
        EXPECT_GE(top.getAlpha(), 60u);
        EXPECT_EQ((*burner.m_flames[0])[0]->getSize().Width, 9.f);
    }
    player->SetVisible(false);
    player->m_planeSpeedState = 2;
    burner.Update(1.f);
    EXPECT_FLOAT_EQ(burner.m_size, 8.f);
    for (unsigned i = 0; i < 12; ++i)
        EXPECT_FALSE((*burner.m_flames[0])[i]->isVisible());
}

// Made idle: no billboard shows (and draws at the origin) before it is started.
TEST_F(EffectsTest, DamageFireIsHiddenUntilStarted)
{
    for (bool billboardFire : {false, true}) {
        DamageFx fire(nullptr, billboardFire);
        for (int i = 0; i < DamageFx::kFlames; ++i) {
            EXPECT_FALSE(fire.m_flames[i]->isVisible()) << billboardFire;
            if (fire.m_smoke[i]) {
                EXPECT_FALSE(fire.m_smoke[i]->isVisible());
            }
        }
        fire.StartDamage(0);
        fire.Update(0, vector3df());
        EXPECT_TRUE(fire.m_flames[0]->isVisible()) << billboardFire;
    }
}

TEST_F(EffectsTest, DamageBurstWaitsThenSpawnsAFlameEvery80Ms)
{
    DamageFx burst(nullptr, false);
    burst.StartDamage(300);
    int elapsed = 0;
    int shownAt[DamageFx::kFlames];
    for (int& t : shownAt)
        t = -1;
    int firstSmoke = -1;
    while (elapsed < 1200) {
        burst.Update(16, vector3df(0, 0, 0));
        elapsed += 16;
        for (int i = 0; i < DamageFx::kFlames; ++i)
            if (shownAt[i] < 0 && burst.m_flames[i]->isVisible())
                shownAt[i] = elapsed;
        for (auto* smoke : burst.m_smoke)
            if (firstSmoke < 0 && smoke->isVisible())
                firstSmoke = elapsed;
    }
    // 300 ms of delay (the clock reaches it at 304), then one flame per 80 ms.
    EXPECT_EQ(shownAt[0], 320);
    EXPECT_EQ(shownAt[1], 400);
    EXPECT_EQ(shownAt[2], 480);
    // Smoke only once more than 320 ms have burnt.
    EXPECT_GT(firstSmoke - 304, 320);
}

TEST_F(EffectsTest, DamageEnvelopeAndFlameSizes)
{
    DamageFx burst(nullptr, false);
    burst.StartDamage(0);
    burst.Update(0, vector3df());
    // Flame 0 born now; let it age to 350.
    for (int t = 0; t < 350; t += 10)
        burst.Update(10, vector3df());
    EXPECT_EQ(burst.m_flames[0]->getSize().Width, 22.f);
    burst.Update(340, vector3df());
    EXPECT_EQ(burst.m_ages[0], 690);
    burst.Update(10, vector3df());
    EXPECT_EQ(burst.m_flames[0]->getSize().Width, 18.f);
    burst.Update(10, vector3df());
    EXPECT_FALSE(burst.m_flames[0]->isVisible());
    DamageFx fire(nullptr, true);
    fire.StartDamage(0);
    fire.Update(0, vector3df());
    fire.Update(690, vector3df());
    EXPECT_EQ(fire.m_flames[0]->getSize().Width, 118.f);
    EXPECT_EQ(fire.m_smoke[0], nullptr);
    // Top alpha at 900 ms: four fifths of the peak.
    DamageFx late(nullptr, false);
    late.StartDamage(0);
    late.Update(820, vector3df());
    late.Update(80, vector3df()); // a new flame at age 0, E = 900
    late.Update(0, vector3df());
    engine::video::SColor top, bottom;
    late.m_flames[1]->getColor(top, bottom);
    EXPECT_EQ(top.getAlpha(), 112u);
}

TEST_F(EffectsTest, FireParticlesFinishForOneUpdateAndDebrisFalls)
{
    FireParticlesFx fire(false);
    ASSERT_NE(fire.m_smoke, nullptr);
    fire.SetParticles(0, vector3df(0, 0, 6000), vector3df(1, 0, 1), 1000.f);
    EXPECT_TRUE(fire.m_fire->isVisible());
    fire.Update(100.f);
    EXPECT_FLOAT_EQ(fire.m_speed, 990.f);
    EXPECT_LT(fire.m_direction.Z, 0.7f); // above 5000 it bends down
    EXPECT_GT(fire.m_fire->getPosition().Z, 6000.f);
    int finishedUpdates = 0;
    for (int i = 0; i < 40; ++i) {
        fire.Update(100.f);
        finishedUpdates += fire.m_finished ? 1 : 0;
    }
    EXPECT_EQ(finishedUpdates, 1);
    EXPECT_EQ(fire.m_fire->getEmitter()->getMaxParticlesPerSecond(), 0u);
    fire.Update(2000.f);
    EXPECT_FALSE(fire.m_fire->isVisible());

    FireParticlesFx smoke(true);
    EXPECT_EQ(smoke.m_smoke, nullptr);
    smoke.SetParticles(4, vector3df(5, 5, 5), vector3df(), 0.f);
    for (int i = 0; i < 50; ++i)
        smoke.Update(100.f);
    EXPECT_EQ(smoke.m_fire->getPosition(), vector3df(5, 5, 5));
    EXPECT_FALSE(smoke.m_finished);
    EXPECT_TRUE(smoke.m_fire->isVisible());
}

TEST_F(EffectsTest, ShadowSizeLiftAndVisibilityFollowTheHeight)
{
    CDynamicObject* player = Player();
    ShadowFX* shadow = new ShadowFX();
    const struct
    {
        float height;
        bool shown;
        float half, z;
    } cases[] = {{0.f, true, 50.f, 4000.f},
                 {7000.f, true, 450.f, 6000.f},
                 {50000.f, true, 450.f, 6000.f},
                 {50001.f, false, 0.f, 0.f}};
    for (const auto& c : cases) {
        player->m_position = vector3df(0, 0, c.height);
        shadow->SetShadow(vector3df(0, 0, 0));
        shadow->Update(0);
        EXPECT_EQ(shadow->isVisible(), c.shown) << c.height;
        if (!c.shown)
            continue;
        const float side = shadow->m_corners[0].getDistanceFrom(shadow->m_corners[1]);
        EXPECT_NEAR(side, 2.f * c.half, 0.01f) << c.height;
        EXPECT_NEAR(shadow->m_corners[0].Z, c.z, 0.01f) << c.height;
    }
    shadow->drop();
}

TEST_F(EffectsTest, SunGlintFadesWithHeightAndNightCapsIt)
{
    GameFx::GetInstance();
    SunReflexFX glint;
    const struct
    {
        float height;
        int maxAlpha;
    } cases[] = {{0.f, 90}, {12000.f, 90}, {100000.f, 40}, {210000.f, 90}};
    for (const auto& c : cases) {
        glint.m_maxAlpha = c.maxAlpha;
        // Looking straight at the low sun of entry 1.
        View(vector3df(0, 0, c.height), vector3df(5000000.f, -100000000.f, 0.f));
        glint.UpdateSunReflex(16, 1);
        const unsigned a = glint.m_colors[0].getAlpha();
        EXPECT_LE(a, unsigned(c.maxAlpha));
        if (c.height == 0.f || c.height > 200000.f) {
            EXPECT_FALSE(glint.isVisible()) << c.height;
        }
    }
}

TEST_F(EffectsTest, VapourTrailShowsOnlyInManoeuvresAndEmitsOncePerFrame)
{
    CDynamicObject* player = Player();
    auto* trail = new DustTrailFX(player, false, false, false);
    CEngine::s_scene->getRootSceneNode()->addChild(trail);
    trail->drop();
    trail->m_points[0] = vector3df(0, 0, 0);
    trail->UpdateTrail(0.5f, false); // first emission
    EXPECT_FALSE(trail->m_firstEmission);
    const int before = trail->m_nextA;
    trail->UpdateTrail(0.2f, false);
    EXPECT_EQ(trail->m_nextA, before + 1); // one strip, however long the frame
    trail->UpdateTrail(0.03f, false);
    EXPECT_EQ(trail->m_nextA, before + 1);
    EXPECT_EQ(trail->m_opacity, 0.f); // stick centred
    player->m_prevControlInput = vector3df(0.003f, 0.f, 0.f);
    trail->UpdateTrail(0.01f, false);
    EXPECT_FLOAT_EQ(trail->m_targetOpacity, 6.f);
    EXPECT_FLOAT_EQ(trail->m_opacity, 6.f); // within 20: taken at once
    player->m_prevControlInput = vector3df(0.f, -0.03f, 0.f);
    trail->UpdateTrail(0.01f, false);
    EXPECT_FLOAT_EQ(trail->m_targetOpacity, 60.f);
    EXPECT_FLOAT_EQ(trail->m_opacity, 7.f); // 100 per second toward 60
    player->m_prevControlInput = vector3df(0.f, 0.f, 0.f);
}

TEST_F(EffectsTest, MissileTrailFadesForItsLifeAfterTheFireGoesOut)
{
    CDynamicObject* missile = Player();
    auto* trail = new DustTrailFX(missile, true, true, false);
    CEngine::s_scene->getRootSceneNode()->addChild(trail);
    trail->drop();
    for (int i = 0; i < 20; ++i)
        trail->UpdateTrail(0.11f, false);
    trail->FireOff();
    float t = 0.f;
    while (t < 3.2f - 0.05f) {
        trail->UpdateTrail(0.1f, false);
        t += 0.1f;
        ASSERT_FALSE(trail->isDustFinish()) << t;
    }
    trail->UpdateTrail(0.2f, false);
    EXPECT_TRUE(trail->isDustFinish());
    // Nothing is drawn from the missile camera or the lose camera.
    level->m_cameraControl.SetControlType(3);
    trail->render(nullptr);
    EXPECT_EQ(trail->m_drawnStrips, 0);
}

// A missile that rolls a different way each frame (its right and up vectors
// swing, as a homing missile's do) must still leave one smooth ribbon seen face
// on: one quad a strip, each across the line of sight and the trail, each joined
// to its elder, and each strip as wide on screen from one frame to the next.
TEST_F(EffectsTest, MissileTrailFacesTheCameraAndNeverFlipsWithTheRoll)
{
    CDynamicObject* missile = Player(); // flying along -Y
    auto* trail = new DustTrailFX(missile, true, true, false);
    CEngine::s_scene->getRootSceneNode()->addChild(trail);
    trail->drop();
    level->m_cameraControl.SetControlType(1);
    const vector3df eye(6000.f, -3000.f, 1500.f);
    View(eye, vector3df(0.f, -3000.f, 0.f));
    camera->setFarValue(1e6f);
    const float rolls[] = {0.f, 90.f, 35.f, 170.f, 260.f, 10.f, 95.f, 300.f, 45.f, 180.f, 120.f, 5.f};
    struct Edge
    {
        vector3df centre;
        float width;
    };
    std::vector<Edge> before;
    int framesSeen = 0;
    for (int f = 0; f < 40; ++f) {
        const float a = rolls[f % 12] * engine::core::DEG_TO_RAD;
        missile->m_up = vector3df(std::sin(a), 0.f, std::cos(a));
        missile->m_right = vector3df(-std::cos(a), 0.f, std::sin(a));
        trail->m_points[0] = vector3df(0.f, -200.f * float(f), 0.f);
        trail->UpdateTrail(0.11f, false);
        camera->OnRegisterSceneNode(); // the view and its frustum
        trail->render(nullptr);
        const unsigned n = trail->m_lastDrawnVertices;
        if (trail->m_drawnStrips < 3)
            continue;
        ++framesSeen;
        ASSERT_EQ(n, 4u * unsigned(trail->m_drawnStrips)) << "one quad a strip, frame " << f;
        const vector3df* v = trail->DrawnPositions();
        std::vector<Edge> now;
        for (unsigned q = 0; q < n / 4; ++q) {
            const vector3df* c = v + 4 * q;
            vector3df along = (c[2] + c[3]) * 0.5f - (c[0] + c[1]) * 0.5f;
            along.normalize();
            for (int e = 0; e < 2; ++e) {
                const vector3df& l = c[2 * e];
                const vector3df& r = c[2 * e + 1];
                vector3df side = r - l;
                const float width = side.getLength();
                ASSERT_GT(width, 1.f) << "frame " << f << " quad " << q;
                side *= 1.f / width;
                vector3df sight = (l + r) * 0.5f - eye;
                sight.normalize();
                EXPECT_NEAR(side.dotProduct(sight), 0.f, 1e-3f) << "seen edge on, frame " << f << " quad " << q;
                // Across the trail, give or take the bend of a joint.
                EXPECT_NEAR(side.dotProduct(along), 0.f, 0.2f) << "not across the trail, frame " << f;
            }
            if (q > 0) {
                EXPECT_TRUE(c[0].equals(v[4 * q - 2], 1e-2f) && c[1].equals(v[4 * q - 1], 1e-2f))
                    << "a crack or a twist at the joint, frame " << f << " quad " << q;
            }
            now.push_back({(c[2] + c[3]) * 0.5f, c[3].getDistanceFrom(c[2])});
        }
        // The older strips lie still in the world: each keeps its width on screen.
        for (const Edge& was : before)
            for (const Edge& is : now)
                if (is.centre.equals(was.centre, 1e-2f)) {
                    EXPECT_NEAR(is.width, was.width, 0.01f * was.width) << "frame " << f;
                }
        before = now;
    }
    EXPECT_GT(framesSeen, 20);
}

// What falls into the sea throws spray up (the biggest puffs highest, some
// 1500 at size 1, five times that at size 5), which falls back to the water,
// never under it, while the ring of foam widens; then the splash is gone.
TEST_F(EffectsTest, ASplashThrowsSprayUpAndWidensItsRingThenEnds)
{
    GameFx* fx = GameFx::GetInstance();
    SplashFX* splash = fx->m_splash;
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(splash->isVisible());
    for (float size : {1.f, 5.f}) {
        const vector3df at(4000.f, -2000.f, 330.f);
        splash->Start(at, size);
        float highest = 0.f, ring = 0.f;
        int frames = 0;
        while (splash->IsRunning() && frames < 1000) {
            fx->Update(16);
            ++frames;
            for (const SplashFX::Drop& d : splash->m_drops) {
                ASSERT_GE(d.position.Z, at.Z) << "spray under the water";
                highest = std::max(highest, d.position.Z - at.Z);
            }
            EXPECT_GE(splash->m_ringRadius, ring) << "the ring narrows";
            ring = splash->m_ringRadius;
        }
        EXPECT_EQ(frames, (SplashFX::kLife + 15) / 16) << size;
        EXPECT_GT(highest, 1000.f * size);
        EXPECT_LT(highest, 2500.f * size);
        EXPECT_GT(ring, 2000.f * size);
        EXPECT_FALSE(splash->isVisible());
        float sprayLeftHigh = 0.f;
        for (const SplashFX::Drop& d : splash->m_drops)
            sprayLeftHigh = std::max(sprayLeftHigh, d.position.Z - at.Z);
        EXPECT_LT(sprayLeftHigh, 0.5f * highest) << "the spray falls back";
    }
    // No terrain, no sea: nothing splashes.
    EXPECT_FALSE(fx->SetWaterSplash(vector3df(0.f, 0.f, 0.f), 1.f));
    EXPECT_FALSE(splash->IsRunning());
}

// The animation pool of a level without model files: every node is empty, so
// what an explosion hands out is seen in the pool's bookkeeping.
class ExplosionTest : public EffectsTest
{
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        level->CreateWeaponPools();
        pool = level->m_animationManager;
    }
    // The visible nodes of the pool in pool order.
    std::vector<AnimationNode*> Shown() const
    {
        std::vector<AnimationNode*> out;
        for (unsigned i = 0; i < pool->GetCount(); ++i)
            if (pool->GetNode(i)->GetSceneNode()->isVisible())
                out.push_back(pool->GetNode(i));
        return out;
    }
    std::vector<AnimationNode*> Delayed() const
    {
        std::vector<AnimationNode*> out;
        for (unsigned i = 0; i < pool->GetCount(); ++i)
            if (pool->GetNode(i)->m_delay > 0)
                out.push_back(pool->GetNode(i));
        return out;
    }
    AnimationManager* pool = nullptr;
};

TEST_F(ExplosionTest, GroundExplosionIsAnImpactAndThreeLateFireballsAboveIt)
{
    GameFx* fx = GameFx::GetInstance();
    const vector3df at(1000, 2000, 300);
    fx->SetGroundExplosion(at, vector3df(0, 0, 5), 2.f);
    const std::vector<AnimationNode*> shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    AnimationNode* impact = shown[0];
    EXPECT_EQ(impact, pool->GetNode(0)); // kind 0's first copy
    EXPECT_FALSE(impact->m_faceCamera);
    EXPECT_EQ(impact->m_direction, vector3df(0, 0, -1));
    EXPECT_EQ(impact->m_offset, at + vector3df(0, 0, 1200)); // lifted by 600 a unit of size
    EXPECT_EQ(impact->GetSceneNode()->getScale(), vector3df(2, 2, 2));
    const std::vector<AnimationNode*> late = Delayed();
    ASSERT_EQ(late.size(), 3u);
    const struct
    {
        int delay;
        float scale, up, xMin, xMax, yMin, yMax;
    } fireballs[] = {{800, 1.f, 800, -40, 40, -40, 40},
                     {1000, 1.2f, 1500, -150, 0, -100, 100},
                     {1100, 0.8f, 2000, -10, 190, -140, 140}};
    // Delays in hand-out order: the base file's copy, then files 2 and 3 of the kind.
    std::vector<AnimationNode*> byDelay = late;
    std::sort(byDelay.begin(), byDelay.end(),
              [](AnimationNode* a, AnimationNode* b) { return a->m_delay < b->m_delay; });
    for (int i = 0; i < 3; ++i) {
        AnimationNode* f = byDelay[static_cast<size_t>(i)];
        EXPECT_EQ(f->m_delay, fireballs[i].delay);
        EXPECT_TRUE(f->m_faceCamera);
        EXPECT_FALSE(f->GetSceneNode()->isVisible());
        EXPECT_FLOAT_EQ(f->GetSceneNode()->getScale().X, fireballs[i].scale);
        const vector3df d = f->m_offset - at;
        EXPECT_FLOAT_EQ(d.Z, fireballs[i].up);
        EXPECT_GE(d.X, fireballs[i].xMin);
        EXPECT_LE(d.X, fireballs[i].xMax);
        EXPECT_GE(d.Y, fireballs[i].yMin);
        EXPECT_LE(d.Y, fireballs[i].yMax);
    }
    // A fireball shows once its delay has been summed.
    pool->UpdateAnimations(799);
    EXPECT_FALSE(byDelay[0]->GetSceneNode()->isVisible());
    EXPECT_EQ(byDelay[0]->m_elapsedDelay, 799);
    pool->UpdateAnimations(1);
    EXPECT_EQ(byDelay[0]->m_elapsedDelay, 800);
}

TEST_F(ExplosionTest, BigGroundExplosionRingsTheCraterAndThrowsFourBurningPieces)
{
    GameFx* fx = GameFx::GetInstance();
    const vector3df at(0, 0, 100);
    fx->SetBigGroundExplosion(at, vector3df(0, 0, 1), 1.f);
    // Crater, column and the ring of ten at once; three high ones later (kind 1 has 24 copies).
    EXPECT_EQ(Shown().size(), 12u);
    EXPECT_EQ(Delayed().size(), 3u);
    AnimationNode* crater = pool->GetNode(0);
    EXPECT_EQ(crater->m_offset, vector3df(0, 0, -1900));
    EXPECT_EQ(crater->GetSceneNode()->getScale(), vector3df(10, 10, 12));
    int ring = 0;
    for (AnimationNode* a : Shown()) {
        const vector3df d = a->m_offset - at;
        const float out = std::sqrt(d.X * d.X + d.Y * d.Y);
        if (out >= 11000.f && out <= 15000.f && d.Z >= 3600.f && d.Z <= 4000.f)
            ++ring;
    }
    EXPECT_EQ(ring, 10);
    for (AnimationNode* a : Delayed()) {
        EXPECT_GE(a->m_delay, 200);
        EXPECT_LE(a->m_delay, 400);
    }
    // Four burning pieces from the big fire pool, which now starts at its fifth slot.
    EXPECT_EQ(fx->m_bigFireNext, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fx->m_bigFires[i]->m_type, 0);
        EXPECT_FALSE(fx->m_bigFireChained[i]);
    }
}

TEST_F(ExplosionTest, FlakNeedsARunningLevelAndModeOneHasNoGun)
{
    GameFx* fx = GameFx::GetInstance();
    Player();
    View(vector3df(0, 1000, 20000), vector3df(0, 0, 20000));
    level->m_flak = true;
    level->m_running = false;
    for (int i = 0; i < 50; ++i)
        fx->Update(100);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(level->m_bulletPool->GetNextIndex(), 0);

    level->m_running = true;
    fx->m_flakMode = 1;
    for (int i = 0; i < 100; ++i) {
        fx->Update(100);
        ASSERT_LE(fx->m_flakBurstDelay, 3000);
    }
    // Ten seconds: at least three bursts, each a fireball 10 to 30 thousand units ahead.
    const std::vector<AnimationNode*> bursts = Shown();
    EXPECT_GE(bursts.size(), 3u);
    for (AnimationNode* a : bursts) {
        const vector3df d = a->m_offset - vector3df(0, 1000, 20000);
        EXPECT_LT(d.Y, 0.f);
        const float across = std::sqrt(d.X * d.X + d.Y * d.Y);
        EXPECT_GE(across, 9999.f);
        EXPECT_LE(across, 30001.f);
    }
    EXPECT_EQ(level->m_bulletPool->GetNextIndex(), 0);
    level->m_running = false;
}

TEST_F(ExplosionTest, FlakGunFiresOneHeavyShellTowardsThePlayersWayAhead)
{
    GameFx* fx = GameFx::GetInstance();
    CDynamicObject* player = Player();
    player->m_position = vector3df(0, 0, 20000);
    View(vector3df(0, 1000, 20000), vector3df(0, 0, 20000));
    level->m_flak = true;
    level->m_running = true;
    fx->m_flakMode = 0;
    fx->Update(1001);
    EXPECT_FALSE(fx->m_flakGunActive);
    ASSERT_EQ(level->m_bulletPool->GetNextIndex(), 1);
    const Bullets* shell = level->m_bulletPool->GetBulletAt(0);
    EXPECT_TRUE(shell->IsAlive());
    EXPECT_FLOAT_EQ(shell->m_sizeFactor, 5.f);
    EXPECT_EQ(shell->m_speed, 11000);
    // Ahead of the player (along -Y), 500 below, aimed up at the point ahead.
    const vector3df gun = fx->m_flakGunPos;
    EXPECT_LE(gun.Y, -1000.f);
    EXPECT_GE(gun.Y, -4000.f);
    EXPECT_FLOAT_EQ(gun.Z, 19500.f);
    EXPECT_EQ(fx->m_flakAim, vector3df(0, -30000, 30000));
    EXPECT_GT(shell->m_direction.Z, 0.f);
    level->m_running = false;
}

} // namespace
