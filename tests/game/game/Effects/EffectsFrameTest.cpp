// The mission's effects drawn by the OpenGL ES driver on Mesa, headless: the
// demo mission loaded and started once for the suite, and the same frame drawn
// with and without an effect; additive effects brighten where they draw; the
// cockpit camera's picture over the frame. Each case starts from the game's
// random seed and puts back what it changed whatever fails, so the cases pass
// alone, in any order and repeated.
#include "LoadedMission.h"
#include "SpineTestSupport.h"

#include "game/CSettings.h"
#include "game/Animations/AnimationNode.h"
#include "game/Controllers/PlayerController.h"
#include "game/Effects/AfterburnerFX.h"
#include "game/Effects/DustTrailFX.h"
#include "game/Effects/FlareFX.h"
#include "game/Effects/GameFx.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Weapons/CPoolObjects.h"
#include "gameutil/GameMath.h"

#include "LibEffects/Manager.h"
#include "scene/IBillboardSceneNode.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneCollisionManager.h"
#include "video/ITexture.h"
#include "video/IVideoDriver.h"

#include <osp/GlSupport.h>
#include <osp/HostControl.h>
#include <osp/sgl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

struct Frame
{
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    int Sum(int x, int y) const
    {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        return p[0] + p[1] + p[2];
    }
};

class EffectsFrameTest : public LoadedMission
{
protected:
    static void SetUpTestSuite()
    {
        LoadedMission::SetUpTestSuite();
        if (!s_started)
            return;
        CLevel* level = CLevel::GetInstance();
        level->m_startRequest = true;
        // A second of flight, drawn as the game does (the first draw places the nodes).
        for (int frame = 0; frame < 30; ++frame) {
            level->Update(33);
            level->Render();
        }
    }
    void SetUp() override
    {
        LoadedMission::SetUp();
        if (HasFatalFailure())
            return;
        bloom = CSettings::GetInstance()->GetBloom();
        frameTime = level->m_dt;
        ASSERT_TRUE(level->m_running);
        // The camera's shake and the flames draw from the game's one generator:
        // a case sees the same numbers whatever ran before it.
        g_nRandomSeed = 0;
        cameraType = level->m_cameraControl.GetControlType();
        yawLean = level->m_cameraControl.m_yawLean;
        pitchLean = level->m_cameraControl.m_pitchLean;
        cockpit = level->m_cockpitTexture;
        player = static_cast<PlayerController*>(level->m_playerController);
        ASSERT_NE(player, nullptr);
        pack = player->m_weaponPack;
        plane = level->GetPlayerAircraft();
        ASSERT_NE(plane, nullptr);
        controlInput = plane->m_prevControlInput;
        aircraft = plane->GetSceneNode();
        ASSERT_NE(aircraft, nullptr);
        aircraftVisible = aircraft->isVisible();
        // One frame in the chase view places the camera behind the aircraft and
        // its flames, whatever view the last case drew.
        level->m_cameraControl.SetControlType(1);
        level->Update(33);
        level->Render();
    }
    // What a test may change is put back whatever failed, so the next test of the
    // shard draws as the game does: the bloom setting, the frame time and the frame
    // flashes, the camera, the cockpit picture, the weapon pack, the aircraft's
    // visibility and control input (and the vapour that follows it); the flares are
    // burnt out and the shells put out (a tracer left flying ahead crossed the
    // cockpit view's open canopy).
    void TearDown() override
    {
        CSettings::GetInstance()->SetBloom(bloom);
        if (level)
            level->m_dt = frameTime;
        bAtomicBomb = bombFlash;
        bPlayerHit = hitFlash;
        fEffectAmount = hitFlashAmount;
        fEffectAmountBomb = bombFlashAmount;
        if (plane) {
            plane->m_prevControlInput = controlInput;
            if (player)
                player->UpdateVapour();
        }
        if (level && player) {
            level->m_cockpitTexture = cockpit;
            level->m_cameraControl.SetControlType(cameraType);
            level->m_cameraControl.m_yawLean = yawLean;
            level->m_cameraControl.m_pitchLean = pitchLean;
            player->SetWeaponPack(pack);
            aircraft->setVisible(aircraftVisible);
            if (FlareFX* flares = GameFx::GetInstance()->m_playerFlares)
                flares->Update(FlareFX::kBurnMs + FlareFX::kSmokeMs);
            if (CPoolObjects* pool = level->m_bulletPool)
                for (int i = 0; i < CPoolObjects::kBulletCount; ++i) {
                    pool->GetBulletAt(i)->m_lifetime = 0;
                    pool->GetBulletAt(i)->m_visible = false;
                }
        }
        LoadedMission::TearDown();
    }
    // Runs the level (and draws it, as the game does) for ms milliseconds.
    void Fly(int ms)
    {
        for (int t = 0; t < ms; t += 33) {
            level->Update(33);
            level->Render();
        }
    }
    // A world point on screen (pixels, top left first), as the last draw saw it.
    static engine::core::position2d<int> OnScreen(const engine::core::vector3df& p)
    {
        return CEngine::s_scene->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(p);
    }
    // The 3D frame of the level's current state, read back.
    Frame Draw()
    {
        engine::video::IVideoDriver* driver = CEngine::s_driver;
        driver->setClearColor(level->m_clearColor);
        driver->beginScene();
        driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
        level->Render();
        driver->endScene();
        Frame frame;
        EXPECT_TRUE(osp::gl::readFrame(frame.rgba, frame.width, frame.height)) << osp::gl::failure();
        return frame;
    }

    bool bloom = false;
    unsigned frameTime = 0;
    int cameraType = 1, yawLean = 0, pitchLean = 0;
    engine::video::ITexture* cockpit = nullptr;
    PlayerController* player = nullptr;
    WeaponPack pack;
    CDynamicObject* plane = nullptr;
    engine::core::vector3df controlInput;
    engine::scene::ISceneNode* aircraft = nullptr;
    bool aircraftVisible = true;
    // The frame flashes as the case found them.
    bool bombFlash = bAtomicBomb, hitFlash = bPlayerHit;
    float hitFlashAmount = fEffectAmount, bombFlashAmount = fEffectAmountBomb;
};

// The world's textures carry their mip levels (a tower's window grid seen from
// afar drew a few of its texels a floor, which crawled as the view moved); the
// HUD's marks, drawn at their size, carry none.
TEST_F(EffectsFrameTest, TheWorldsTexturesAreMipmappedAndTheHudsAreNot)
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    const auto mipmapped = [](const engine::video::ITexture* t) {
        return t->getMinFilter() >= engine::video::ETFT_NEAREST_MIPMAP_NEAREST;
    };
    int world = 0, hud = 0;
    for (unsigned i = 0; i < driver->getTextureCount(); ++i) {
        const engine::video::ITexture* t = driver->getTextureByIndex(i);
        const std::string name = t->getName().c_str();
        if (name.find("building_") != std::string::npos || name.find("unit_") != std::string::npos) {
            ++world;
            EXPECT_TRUE(mipmapped(t)) << name;
        } else if (name.find("units_icons") != std::string::npos || name.find("Arrow.tga") != std::string::npos) {
            ++hud;
            EXPECT_FALSE(mipmapped(t)) << name;
        }
    }
    EXPECT_GT(world, 0) << "the mission's buildings and units";
    EXPECT_GT(hud, 0) << "the HUD's marks";
}

// The chase camera sits behind the model's extent; the player's body is a
// mesh node scaled 4.5 times, whose tail (and the nozzles behind it) must lie
// beyond the near plane. Measured on the unscaled box, the camera sat inside
// the aircraft and the near plane cut its rear and every flame.
TEST_F(EffectsFrameTest, AfterburnerFlamesBrightenTheFrameBehindTheAircraft)
{
    // The default aircraft's nozzles end 7.95 m behind its middle.
    EXPECT_NEAR(level->m_cameraControl.m_modelExtentY, 4.5f * 7.95f, 0.01f);
    CDynamicObject* plane = level->GetPlayerAircraft();
    ASSERT_NE(plane, nullptr);
    AfterburnerFX* afterburner = plane->m_afterburner;
    ASSERT_NE(afterburner, nullptr);
    ASSERT_NE(afterburner->m_flames[1], nullptr);
    std::vector<engine::scene::IBillboardSceneNode*> shown;
    for (AfterburnerFX::Flame* flame : afterburner->m_flames)
        for (unsigned i = 0; i < flame->size(); ++i)
            if ((*flame)[i]->isVisible())
                shown.push_back((*flame)[i]);
    ASSERT_FALSE(shown.empty());

    const Frame with = Draw();
    for (engine::scene::IBillboardSceneNode* b : shown)
        b->setVisible(false);
    const Frame without = Draw();
    for (engine::scene::IBillboardSceneNode* b : shown)
        b->setVisible(true);
    ASSERT_EQ(with.width, without.width);
    ASSERT_EQ(with.height, without.height);

    // The lower third holds the aircraft, the ground and the flames only.
    int brighter = 0, darker = 0;
    for (int y = with.height * 2 / 3; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            const int d = with.Sum(x, y) - without.Sum(x, y);
            brighter += d > 24;
            darker += d < -24;
        }
    EXPECT_GT(brighter, 200);
    EXPECT_EQ(darker, 0);
}

// The nozzle's glow is round and soft: the brightened pixels of its one billboard,
// enlarged, fill well under their bounding square. Its picture had a brown rim
// that, added, drew the whole square.
TEST_F(EffectsFrameTest, TheNozzleGlowIsRoundNotASquare)
{
    CDynamicObject* plane = level->GetPlayerAircraft();
    ASSERT_NE(plane, nullptr);
    AfterburnerFX* afterburner = plane->m_afterburner;
    ASSERT_NE(afterburner, nullptr);
    ASSERT_NE(afterburner->m_flames[0], nullptr);
    std::vector<std::pair<engine::scene::IBillboardSceneNode*, bool>> kept;
    for (AfterburnerFX::Flame* flame : afterburner->m_flames)
        for (unsigned i = 0; flame && i < flame->size(); ++i) {
            kept.push_back({(*flame)[i], (*flame)[i]->isVisible()});
            (*flame)[i]->setVisible(false);
        }
    engine::scene::IBillboardSceneNode* nozzle = (*afterburner->m_flames[0])[0];
    const engine::core::dimension2d<float> size = nozzle->getSize();
    const engine::video::SColor colour(255, 255, 150, 0);
    nozzle->setSize({40.f, 40.f});
    nozzle->setColor(colour);
    nozzle->setVisible(true);
    const Frame with = Draw();
    nozzle->setVisible(false);
    const Frame without = Draw();
    nozzle->setSize(size);
    for (const auto& k : kept)
        k.first->setVisible(k.second);
    ASSERT_EQ(with.width, without.width);
    int count = 0, left = with.width, right = -1, top = with.height, bottom = -1;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x)
            if (with.Sum(x, y) - without.Sum(x, y) > 12) {
                ++count;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GT(count, 100) << "the glow was not drawn";
    const double box = double(right - left + 1) * double(bottom - top + 1);
    EXPECT_LT(count / box, 0.82) << count << " of " << box;
}

// The default aircraft's cockpit picture is built and loaded; in the cockpit
// camera the same frame drawn with and without it differs on the instrument
// panel (bottom middle) and not in the open canopy (the middle).
TEST_F(EffectsFrameTest, TheCockpitCameraDrawsThePanelOverTheWorld)
{
    ASSERT_NE(cockpit, nullptr) << "Dassault_Rafale_M_cockpit.png";
    level->m_cameraControl.SetControlType(2);
    level->Update(33);
    ASSERT_TRUE(level->m_cameraControl.m_cockpitVisible);
    level->m_cameraControl.m_yawLean = 0;
    level->m_cameraControl.m_pitchLean = 0;

    const Frame with = Draw();
    level->m_cockpitTexture = nullptr;
    const Frame without = Draw();
    ASSERT_EQ(with.width, without.width);
    ASSERT_EQ(with.height, without.height);
    ASSERT_EQ(with.height, 480);

    // Screen rows top first; the picture starts 12 pixels left of the screen.
    // The 16-bit frame buffer may move a blended pixel by a step of its
    // colour depth even where the picture is clear.
    int panel = 0, panelPixels = 0, canopy = 0;
    for (int y = 400; y < 470; ++y)
        for (int x = 300; x < 500; ++x, ++panelPixels)
            panel += std::abs(with.Sum(x, y) - without.Sum(x, y)) > 40;
    for (int y = 240; y < 300; ++y)
        for (int x = 380; x < 440; ++x)
            canopy += std::abs(with.Sum(x, y) - without.Sum(x, y)) > 24;
    EXPECT_GT(panel, panelPixels * 8 / 10) << "the panel covers the bottom middle";
    EXPECT_EQ(canopy, 0) << "the world shows through the canopy";
}

// A tap in the middle of the screen switches to free look: the view pulls
// back to 320 behind the aircraft (and 50 above it) and the aircraft fills a
// good part of the frame. The node's transformation carries the model's scale
// of 6, which once put the view six times as far back, where the aircraft was
// a speck behind its glow.
TEST_F(EffectsFrameTest, FreeLookKeepsTheAircraftInView)
{
    CDynamicObject* plane = level->GetPlayerAircraft();
    engine::scene::ISceneNode* node = aircraft;
    CCameraControl& camera = level->m_cameraControl;
    camera.SetControlType(5);
    for (int frame = 0; frame < 30; ++frame)
        level->Update(33);
    const float distance = (camera.m_position - plane->m_position).getLength();
    EXPECT_NEAR(distance, std::sqrt(320.f * 320.f + 50.f * 50.f), 5.f);

    const Frame with = Draw();
    node->setVisible(false);
    const Frame without = Draw();
    ASSERT_EQ(with.width, without.width);
    ASSERT_EQ(with.height, without.height);
    int changed = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x)
            changed += std::abs(with.Sum(x, y) - without.Sum(x, y)) > 24;
    EXPECT_GT(changed, 400) << "pixels of the aircraft";
}

} // namespace

// With bloom on, the scene hands the driver's post-process stage its textures
// once and the frame flashes as factors each frame (the stage keeps them and
// draws nothing, so the frame looks as it does without bloom): the hit flash
// fades by the frame time and ends below 0.01; the bomb flash grows, ends the
// hit flash and never ends by itself; with bloom off nothing moves; cleared, both
// rest.
TEST_F(EffectsFrameTest, TheFrameFlashesReachThePostProcessStage)
{
    LibEffects::Manager* manager = CEngine::s_driver->getPostProcess();
    ASSERT_NE(manager, nullptr);
    CSettings* settings = CSettings::GetInstance();
    settings->SetBloom(true);
    Scene3d* scene = Scene3d::GetInstance();
    Scene3d::ClearScreenFlashes();
    level->m_dt = 100;

    scene->Render();
    EXPECT_TRUE(scene->m_postEffectTexturesLoaded);
    EXPECT_NE(manager->GradientTexture, nullptr);
    EXPECT_NE(manager->NoiseTexture, nullptr);
    EXPECT_NE(manager->VignetteTexture, nullptr);
    EXPECT_EQ(2u, manager->EffectFlags & ~0x2A0u);
    EXPECT_FLOAT_EQ(level->m_postEffectFactors[4], manager->BloomThreshold.r);

    Scene3d::StartScreenFlash(0.5f);
    scene->Render();
    EXPECT_NEAR(0.48f, fEffectAmount, 1e-5f);
    EXPECT_NE(0u, manager->EffectFlags & 0x80u);
    EXPECT_NEAR(0.88f, manager->BloomFactor.r, 1e-5f);
    EXPECT_NEAR(0.54f, manager->ColorSceneFactor.r, 1e-5f);
    EXPECT_NEAR(0.58f, manager->EffectAmount, 1e-5f);
    fEffectAmount = 0.015f;
    scene->Render();
    EXPECT_FALSE(bPlayerHit);
    EXPECT_FLOAT_EQ(kHitFlashAtRest, fEffectAmount);

    bAtomicBomb = true;
    fEffectAmountBomb = 0.f;
    bPlayerHit = true;
    scene->Render();
    scene->Render();
    EXPECT_TRUE(bAtomicBomb);
    EXPECT_FALSE(bPlayerHit);
    EXPECT_NEAR(0.08f, fEffectAmountBomb, 1e-6f);
    EXPECT_FLOAT_EQ(1.f, manager->ColorSceneFactor.r);
    EXPECT_FLOAT_EQ(0.8f, manager->BloomFactor.r);
    EXPECT_FLOAT_EQ(0.f, manager->BloomThreshold.r);
    EXPECT_NEAR(0.08f, manager->EffectAmount, 1e-6f);

    settings->SetBloom(false);
    scene->Render();
    EXPECT_NEAR(0.08f, fEffectAmountBomb, 1e-6f);

    // Cleared (a load, a respawn), both flashes end and rest.
    fEffectAmount = 0.2f;
    Scene3d::ClearScreenFlashes();
    EXPECT_FALSE(bAtomicBomb);
    EXPECT_FALSE(bPlayerHit);
    EXPECT_FLOAT_EQ(kHitFlashAtRest, fEffectAmount);
    EXPECT_FLOAT_EQ(0.f, fEffectAmountBomb);
}

// The player's flares burn where the chase camera sees them: thrown by the tail,
// they arc out and fall behind the aircraft, and 1.5 s after the release the
// three of a press still burn in the screen's open middle (above the HUD's
// bottom row of buttons), bright, and their smoke shows; by 2.5 s they are out,
// their smoke fades, and by 5 s nothing is drawn. (The flares' models once fell
// past the camera within some 60 ms.)
TEST_F(EffectsFrameTest, FlaresBurnBrightOnScreenForAboutTwoSeconds)
{
    FlareFX* flares = GameFx::GetInstance()->m_playerFlares;
    ASSERT_NE(flares, nullptr);
    player->SetWeaponPack(
        WeaponPack(Weapon(10, 10, WeaponType::Standard), Weapon(5, 5, WeaponType::Flares), Weapon(), Weapon()));
    level->m_cameraControl.SetControlType(1);
    Fly(100);
    player->FireFlares();
    ASSERT_EQ(flares->BurningCount(), 3);
    Fly(1500);
    ASSERT_EQ(flares->BurningCount(), 3);
    const Frame with = Draw();
    for (int i = 0; i < FlareFX::kFlares; ++i) {
        if (!flares->IsBurning(i))
            continue;
        EXPECT_GT(flares->HeadBrightness(i), 0.6f) << i;
        const engine::core::position2d<int> p = OnScreen(flares->HeadPosition(i));
        EXPECT_TRUE(p.X >= 0 && p.X < 800 && p.Y >= 0 && p.Y < 410) << i << ": " << p.X << ", " << p.Y;
    }
    flares->setVisible(false);
    const Frame without = Draw();
    flares->setVisible(true);
    ASSERT_EQ(with.width, without.width);
    int lit = 0, brightest = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x)
            if (with.Sum(x, y) - without.Sum(x, y) > 60) {
                ++lit;
                brightest = std::max(brightest, with.Sum(x, y));
            }
    EXPECT_GT(lit, 150) << "three heads and their smoke";
    EXPECT_GT(brightest, 690) << "white-hot";

    Fly(1000);
    EXPECT_EQ(flares->BurningCount(), 0) << "burnt out by 2.5 s";
    EXPECT_TRUE(flares->isVisible()) << "the smoke still fades";
    Fly(2500);
    EXPECT_FALSE(flares->isVisible());
}

// From above, the cannon's tracer is a string of short dashes a few pixels
// across: each dash drawn is at most 6 pixels wide and 60 long on screen, and
// together they light well under 1 % of the frame. (Each shell drew four quads
// 24 wide and 320 long which, overlapping, drew a beam some 40 pixels wide
// across the screen.)
TEST_F(EffectsFrameTest, FromAboveTheTracerIsAStringOfThinDashes)
{
    CPoolObjects* pool = level->m_bulletPool;
    ASSERT_NE(pool, nullptr);
    level->m_cameraControl.SetControlType(8);
    Fly(600);
    for (int shot = 0; shot < 8; ++shot) {
        player->FireCannon();
        Fly(99);
    }
    const Frame with = Draw();
    const int dashes = pool->DrawnQuads();
    ASSERT_GT(dashes, 0) << "the tracer is in view";
    for (int q = 0; q < dashes; ++q) {
        const engine::core::vector3df* v = pool->DrawnPositions() + 4 * q;
        const engine::core::position2d<int> s[4] = {OnScreen(v[0]), OnScreen(v[1]), OnScreen(v[2]), OnScreen(v[3])};
        if (s[0].X < 0 || s[0].X >= 800 || s[0].Y < 0 || s[0].Y >= 480)
            continue;
        const auto length = [](engine::core::position2d<int> a, engine::core::position2d<int> b) {
            return std::hypot(double(a.X - b.X), double(a.Y - b.Y));
        };
        EXPECT_LE(length(s[0], s[1]), 6.0) << "across, dash " << q;
        EXPECT_LE(length(s[2], s[3]), 6.0) << "across, dash " << q;
        EXPECT_LE(length(s[0], s[2]), 60.0) << "along, dash " << q;
    }
    pool->setVisible(false);
    const Frame without = Draw();
    pool->setVisible(true);
    level->m_cameraControl.SetControlType(1);
    int lit = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x)
            lit += with.Sum(x, y) - without.Sum(x, y) > 40;
    EXPECT_GT(lit, 10) << "the dashes show";
    EXPECT_LT(lit, with.width * with.height / 100);
}

// In a hard pull the vapour streams from the wing tips and roots and the
// aircraft stays in view: it shows beside the aircraft, and under a fifth of
// the aircraft's own pixels change under it (the streams from the roots pass
// over the wings' roots). (Blankets over the wings turned them
// into a white see-through sheet.)
TEST_F(EffectsFrameTest, AHardPullsVapourLeavesTheAircraftInView)
{
    ASSERT_EQ(player->GetObject(), plane);
    level->m_cameraControl.SetControlType(1);
    Fly(300);
    ASSERT_NE(player->m_vapour, nullptr);
    engine::scene::ISceneNode* vapour = player->m_vapour->GetSceneNode();
    ASSERT_NE(vapour, nullptr);
    plane->m_prevControlInput.X = -0.04f;
    player->UpdateVapour();
    ASSERT_TRUE(vapour->isVisible());
    ASSERT_EQ(player->m_vapourAlpha, PlayerController::kVapourMaxAlpha);
    const Frame with = Draw();
    vapour->setVisible(false);
    const Frame without = Draw();
    plane->GetSceneNode()->setVisible(false);
    const Frame empty = Draw();
    plane->GetSceneNode()->setVisible(true);
    int aircraft = 0, veiled = 0, shown = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            const bool onAircraft = std::abs(without.Sum(x, y) - empty.Sum(x, y)) > 24;
            const int change = std::abs(with.Sum(x, y) - without.Sum(x, y));
            aircraft += onAircraft;
            veiled += onAircraft && change > 40;
            shown += change > 24;
        }
    ASSERT_GT(aircraft, 2000) << "the aircraft fills part of the frame";
    EXPECT_LT(veiled, aircraft / 5) << veiled << " of " << aircraft;
    EXPECT_GT(shown, 300) << "the vapour shows";
}

// A missile's smoke is smoke, not light: blended by its alpha and thin where it
// is fresh, so that seen from behind, just after the launch, it is a narrow
// ribbon (an added ribbon 60 wide lay over the coast as a wedge of light), and
// at night it is dim.
TEST_F(EffectsFrameTest, AMissilesSmokeSeenFromBehindIsANarrowRibbonNotAWedgeOfLight)
{
    CDynamicObject* plane = level->GetPlayerAircraft();
    ASSERT_NE(plane, nullptr);
    level->m_cameraControl.SetControlType(1);
    auto* trail = new DustTrailFX(plane, true, true, false);
    CEngine::s_scene->getRootSceneNode()->addChild(trail);
    trail->drop();
    EXPECT_NE(trail->getMaterial(0)->MaterialType, unsigned(engine::video::EMT_TRANSPARENT_ADD_COLOR));
    // Launched from under the aircraft and flying on ahead of it, faster.
    for (int t = 0; t < 900; t += 33) {
        trail->m_points[0] =
            plane->m_position + plane->m_forward * (200.f + 20.f * static_cast<float>(t)) - plane->m_up * 10.f;
        trail->UpdateTrail(0.033f, false);
        level->Update(33);
        level->Render();
    }
    Draw();
    ASSERT_GT(trail->m_drawnStrips, 3);
    const engine::core::vector3df* v = trail->DrawnPositions();
    double widest = 0.0;
    for (int s = 0; s < trail->m_drawnStrips; ++s)
        for (int k : {0, 2}) {
            const engine::core::position2d<int> a = OnScreen(v[4 * s + k]), b = OnScreen(v[4 * s + k + 1]);
            if (a.X < -400 || a.X > 1200 || a.Y < -400 || a.Y > 900)
                continue;
            widest = std::max(widest, std::hypot(double(a.X - b.X), double(a.Y - b.Y)));
        }
    EXPECT_LT(widest, 48.0) << "a tenth of the screen's height";
    trail->remove();
    // A trail the camera flies along (the player's missile gone on ahead, or one
    // that came at it): its smoke beside the lens is clear, the rest shows; the
    // few metres facing the lens filled a wedge of the screen.
    auto* along = new DustTrailFX(plane, true, true, false);
    CEngine::s_scene->getRootSceneNode()->addChild(along);
    along->drop();
    const engine::core::vector3df eye = CEngine::s_scene->getActiveCamera()->getAbsolutePosition();
    for (int t = 0; t < 1500; t += 33) {
        along->m_points[0] = eye + plane->m_forward * (-3000.f + 5.f * static_cast<float>(t)) + plane->m_right * 30.f;
        along->UpdateTrail(0.033f, false);
    }
    Draw();
    ASSERT_GT(along->m_drawnStrips, 3);
    int near = 0, far = 0;
    for (unsigned k = 0; k < along->m_lastDrawnVertices; ++k) {
        const float d = along->DrawnPositions()[k].getDistanceFrom(eye);
        const unsigned alpha = along->DrawnColours()[k].getAlpha();
        if (d < 150.f) {
            ++near;
            EXPECT_EQ(alpha, 0u) << d;
        } else if (d > 1200.f && alpha > 0) {
            ++far;
        }
    }
    EXPECT_GT(near, 0) << "the trail passes the lens";
    EXPECT_GT(far, 0) << "the smoke further on shows";
    along->remove();
    // At night its colour is a dim grey.
    const int mission = level->m_missionIndex;
    level->m_missionIndex = 8;
    auto* night = new DustTrailFX(plane, true, true, false);
    for (int step = 0; step < 20; ++step) {
        night->m_points[0] = plane->m_position + plane->m_forward * (300.f * static_cast<float>(step));
        night->UpdateTrail(0.05f, false);
    }
    level->m_missionIndex = mission;
    int strips = 0;
    for (int i = 0; i < DustTrailFX::kStrips; ++i) {
        const Strip* strip = night->m_stripsA[i];
        if (strip->life <= 0.f)
            continue;
        ++strips;
        for (const engine::video::SColor& c : strip->colors)
            EXPECT_LE(std::max({c.getRed(), c.getGreen(), c.getBlue()}), 110u) << i;
    }
    EXPECT_GT(strips, 5);
    night->drop();
}

// A missile's smoke is a trail of smoke from any side: laid along the line of
// sight, a little under the eye (the player flying on over the trail of the
// missile he fired), it covers no more of the screen than the same trail laid
// across the view at the same distance. Seen along its length, a flat ribbon
// lay over the land as a pale corridor from under the aircraft to the horizon.
TEST_F(EffectsFrameTest, ATrailSeenAlongItsLengthCoversNoMoreOfTheScreenThanSeenAcross)
{
    CDynamicObject* plane = level->GetPlayerAircraft();
    ASSERT_NE(plane, nullptr);
    level->m_cameraControl.SetControlType(1);
    Draw();
    engine::scene::ICameraSceneNode* camera = CEngine::s_scene->getActiveCamera();
    ASSERT_NE(camera, nullptr);
    const engine::core::vector3df eye = camera->getAbsolutePosition();
    engine::core::vector3df ahead = camera->getTarget() - eye;
    ahead.Z = 0.f;
    ahead.normalize();
    const engine::core::vector3df side = ahead.crossProduct(engine::core::vector3df(0.f, 0.f, 1.f));
    const float length = 6000.f, from = 1500.f;
    // The screen's pixels the trail laid from start along dir changes, below the HUD's top row.
    const auto covered = [&](const engine::core::vector3df& start, const engine::core::vector3df& dir, float under) {
        auto* trail = new DustTrailFX(plane, true, true, false);
        CEngine::s_scene->getRootSceneNode()->addChild(trail);
        trail->drop();
        const int steps = 60;
        for (int t = 0; t <= steps; ++t) {
            trail->m_points[0] =
                start + dir * (length * static_cast<float>(t) / steps) - engine::core::vector3df(0.f, 0.f, under);
            trail->UpdateTrail(0.033f, false);
        }
        const Frame with = Draw();
        trail->setVisible(false);
        const Frame without = Draw();
        trail->remove();
        int n = 0;
        for (int y = 0; y < with.height; ++y)
            for (int x = 0; x < with.width; ++x)
                n += std::abs(with.Sum(x, y) - without.Sum(x, y)) > 12;
        return n;
    };
    // From ahead of the eye, and from beside and behind it (the launch point the
    // camera has flown past), at a few heights under the eye.
    for (float start : {from, -300.f})
        for (float under : {40.f, 150.f, 400.f}) {
            const int along = covered(eye + ahead * start - side * 60.f, ahead, under);
            const int across = covered(eye + ahead * (start + 0.5f * length) - side * (0.5f * length), side, under);
            EXPECT_GT(across, 200) << under << ": the trail across the view shows";
            EXPECT_LE(along, across) << start << " ahead, " << under << " under the eye";
        }
}

// The rectangular nozzles' flame is one streak of glow, not a string of beads:
// on screen, halfway between two of its glows it is at least seven tenths as bright as
// the dimmer of the two. A white core of 2 and a glow of 5, 2 apart, drew separate
// dots, which at night read as a string of pink beads behind the aircraft.
TEST_F(EffectsFrameTest, TheRectangularNozzlesFlameIsOneStreakNotBeads)
{
    CDynamicObject* plane = level->GetPlayerAircraft();
    ASSERT_NE(plane, nullptr);
    level->m_cameraControl.SetControlType(1);
    std::vector<std::pair<engine::scene::IBillboardSceneNode*, bool>> kept;
    for (AfterburnerFX::Flame* flame : plane->m_afterburner->m_flames)
        for (unsigned i = 0; flame && i < flame->size(); ++i) {
            kept.push_back({(*flame)[i], (*flame)[i]->isVisible()});
            (*flame)[i]->setVisible(false);
        }
    Draw();
    auto* rect = new AfterburnerFX(plane, 12, true);
    rect->MakeAfterburners();
    ASSERT_NE(rect->m_flames[0], nullptr);
    // Beside the wing, in the open, well beyond the near plane.
    rect->m_points[0] = plane->m_position + plane->m_right * 70.f;
    // Dim, so that no channel saturates over the day's ground: what a dark night
    // shows of its shape.
    rect->m_intensity = 50.f;
    rect->Update(0.033f);
    const AfterburnerFX::Flame& flame = *rect->m_flames[0];
    const Frame with = Draw();
    for (unsigned i = 0; i < flame.size(); ++i)
        flame[i]->setVisible(false);
    const Frame without = Draw();
    const auto added = [&](const engine::core::vector3df& p) {
        const engine::core::position2d<int> s = OnScreen(p);
        if (s.X < 0 || s.Y < 0 || s.X >= with.width || s.Y >= with.height)
            return -1;
        return std::max(0, with.Sum(s.X, s.Y) - without.Sum(s.X, s.Y));
    };
    int glows = 0;
    for (unsigned i = 0; i + 3 < flame.size(); i += 2) {
        const engine::core::vector3df a = flame[i]->getPosition(), b = flame[i + 2]->getPosition();
        const int atA = added(a), atB = added(b), between = added((a + b) * 0.5f);
        ASSERT_GE(between, 0) << "the flame is on screen";
        EXPECT_GT(std::min(atA, atB), 40) << i;
        EXPECT_GE(10 * between, 7 * std::min(atA, atB)) << i << ": " << atA << ", " << between << ", " << atB;
        ++glows;
    }
    EXPECT_GT(glows, 3);
    for (unsigned i = 0; i < flame.size(); ++i)
        flame[i]->remove();
    delete rect;
    for (const auto& k : kept)
        k.first->setVisible(k.second);
}
