// The mission's sounds, read from the game's own sound manager over the loaded
// demo mission: what the loading marks needed and the unloading releases, the
// engine loops by camera view and from the flight's start, the weapons' and the
// crash's sounds, the unit deaths' explosions placed around the camera, and the
// engine's mix by the throttle, outside the cockpit and in it.
#include "EnemyUnit.h"
#include "LoadedMission.h"

#include "game/Animations/AnimationNode.h"
#include "game/Controllers/PlayerController.h"
#include "game/Controllers/UnitController.h"
#include "game/CEngine.h"
#include "game/Effects/AfterburnerFX.h"
#include "game/Controls.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Weapons/WeaponMath.h"

#include "CSoundPackDef.h"
#include "ISound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace
{

typedef engine::core::vector3d<float> vec3;

class MissionSoundTest : public LoadedMissionPlayer
{
protected:
    void SetUp() override
    {
        LoadedMissionPlayer::SetUp();
        if (HasFatalFailure())
            return;
        game->StopAllSounds();
    }
    bool Playing(int id) const { return IS_SOUND_PLAYING(id); }
    float Volume(unsigned id) const
    {
        ISound* sound = game->GetSound(id);
        return sound ? sound->GetOwnVolume() : -1.f;
    }
    void Reload()
    {
        for (int step = 0; step < 1000 && !level->Load(); ++step) {
        }
    }
};

TEST_F(MissionSoundTest, LoadingNeedsTheMissionSoundsAndUnloadingReleasesThem)
{
    const unsigned expected[] = {
        soundrow::kPlaneBrakes,  soundrow::kPlaneNormalThrust, soundrow::kPlaneAfterburner,
        soundrow::kEnemyLaunch,  soundrow::kEnemyLock1,        soundrow::kEnemyLock2,
        soundrow::kPlaneMissile, soundrow::kPlaneDamage,       soundrow::kPlaneExplosion,
        soundrow::kPlaneBomb,    soundrow::kEnemyBomb3,        soundrow::kPlaneGun,
        soundrow::kPlaneGunEnd,  soundrow::kPlaneGunHit,       soundrow::kPlaneFlares,
        soundrow::kFlakFire,     soundrow::kPlaneSoundBarrier, soundrow::kPlaneIncomingRadioMessage};
    ASSERT_EQ(std::size(expected), static_cast<size_t>(CLevel::kLevelSoundCount));
    for (int i = 0; i < CLevel::kLevelSoundCount; ++i) {
        EXPECT_EQ(CLevel::kLevelSounds[i], expected[i]);
        EXPECT_TRUE(game->IsSoundNeeded(expected[i])) << expected[i];
        EXPECT_TRUE(game->IsSoundLoaded(expected[i])) << expected[i];
    }

    game->PlaySound(soundrow::kPlaneGun, true);
    ASSERT_TRUE(Playing(soundrow::kPlaneGun));
    level->UnLoad();
    for (unsigned id : expected) {
        EXPECT_FALSE(game->IsSoundNeeded(id)) << id;
        EXPECT_FALSE(game->IsSoundLoaded(id)) << id;
    }

    // Every loading step first silences what plays (here a menu sound).
    game->SetSoundNeeded(soundrow::kMenuSelect, true);
    game->RefreshSounds();
    game->PlaySound(soundrow::kMenuSelect, false);
    ASSERT_TRUE(Playing(soundrow::kMenuSelect));
    ASSERT_FALSE(level->Load());
    EXPECT_FALSE(Playing(soundrow::kMenuSelect));

    Reload();
    ASSERT_TRUE(level->m_loaded);
    for (unsigned id : expected)
        EXPECT_TRUE(game->IsSoundLoaded(id)) << id;
}

TEST_F(MissionSoundTest, TheEngineLoopsPlayInTheViewsOfThePlayersAircraft)
{
    ASSERT_NO_FATAL_FAILURE(StartFlight());
    CCameraControl& camera = level->m_cameraControl;
    const struct
    {
        int type;
        bool engines;
    } cases[] = {{1, true},  {4, false}, {2, true},  {6, false}, {5, true},
                 {3, false}, {8, true},  {0, false}, {7, true},  {0, false}};
    camera.SetControlType(0);
    for (const auto& c : cases) {
        camera.SetControlType(c.type);
        for (unsigned id : {soundrow::kPlaneNormalThrust, soundrow::kPlaneAfterburner, soundrow::kPlaneBrakes})
            EXPECT_EQ(Playing(id), c.engines) << "type " << c.type << " sound " << id;
    }

    // The cinematic view silences the lock tones and the enemy launch.
    camera.SetControlType(1);
    for (unsigned id : {soundrow::kEnemyLock1, soundrow::kEnemyLock2, soundrow::kEnemyLaunch})
        game->PlaySound(id, true);
    camera.SetControlType(7);
    for (unsigned id : {soundrow::kEnemyLock1, soundrow::kEnemyLock2, soundrow::kEnemyLaunch})
        EXPECT_FALSE(Playing(id)) << id;

    // Setting the same view again leaves a stopped loop alone.
    camera.SetControlType(1);
    game->StopSound(soundrow::kPlaneAfterburner);
    camera.SetControlType(1);
    EXPECT_FALSE(Playing(soundrow::kPlaneAfterburner));

    // The loading sets the view before the flight runs: that starts nothing (the next
    // loading step silenced the loops before a sample of them was heard, a click);
    // the flight's start, in that view, starts them.
    game->StopAllSounds();
    level->m_running = false;
    camera.SetControlType(0);
    camera.SetControlType(1);
    for (unsigned id : {soundrow::kPlaneNormalThrust, soundrow::kPlaneAfterburner, soundrow::kPlaneBrakes})
        EXPECT_FALSE(Playing(id)) << "while loading, " << id;
    level->m_startRequest = true;
    Frame(16);
    ASSERT_TRUE(level->m_running);
    for (unsigned id : {soundrow::kPlaneNormalThrust, soundrow::kPlaneAfterburner, soundrow::kPlaneBrakes})
        EXPECT_TRUE(Playing(id)) << id;
}

// Behind the aircraft (and in the other views outside the cockpit, at half) the
// loops follow the flame as the speed state spools it: the brakes fade into normal
// thrust up to cruise, normal thrust into the afterburner above it, each pair at equal
// power, idle at kIdleLevel and the afterburner at kAfterburnerLevel. The rectangular
// nozzles' flames keep their size, yet their engine spools the same.
TEST_F(MissionSoundTest, OutsideTheCockpitTheEngineLoopsFollowTheThrottle)
{
    CDynamicObject* o = player->GetObject();
    ASSERT_NE(o->m_afterburner, nullptr);
    AfterburnerFX& fx = *o->m_afterburner;
    CCameraControl& camera = level->m_cameraControl;
    const struct
    {
        int view, state;
        float seconds;
        float v21, v10, v12;
    } cases[] = {
        {1, 1, 5.f, 1.f, 0.f, 0.f},                // cruise: size 11, normal thrust alone
        {1, 2, 0.5f, 0.f, kAfterburnerLevel, 0.f}, // the afterburner: 9 a second up to 14
        // back toward cruise at 1.8 a second: 12.2, 0.4 of the way to the afterburner
        {1, 1, 1.f, std::sqrt(0.6f), std::sqrt(0.4f) * kAfterburnerLevel, 0.f},
        {1, 0, 5.f, 0.f, 0.f, kIdleLevel},                               // braking down to 8: the brakes alone
        {1, 1, 1.f, std::sqrt(0.6f), 0.f, std::sqrt(0.4f) * kIdleLevel}, // up toward cruise: 9.8
        {5, 1, 5.f, 0.5f, 0.f, 0.f},                                     // free look: half
    };
    for (bool rectangular : {false, true}) {
        fx.m_rectangular = rectangular;
        fx.m_size = 11.f;
        for (const auto& c : cases) {
            camera.SetControlType(c.view);
            o->m_planeSpeedState = c.state;
            for (int step = 0; step < int(c.seconds * 100.f + 0.5f); ++step)
                fx.Update(0.01f);
            const std::string what = std::string(rectangular ? "rectangular" : "round") + " view " +
                                     std::to_string(c.view) + " state " + std::to_string(c.state);
            EXPECT_NEAR(Volume(soundrow::kPlaneNormalThrust), c.v21, 0.01f) << what;
            EXPECT_NEAR(Volume(soundrow::kPlaneAfterburner), c.v10, 0.01f) << what;
            EXPECT_NEAR(Volume(soundrow::kPlaneBrakes), c.v12, 0.01f) << what;
        }
    }
    fx.m_rectangular = false;
    camera.SetControlType(1);
}

TEST_F(MissionSoundTest, WeaponsPlayTheirSounds)
{
    player->SetWeaponPack(WeaponPack(Weapon(10, 10, WeaponType::Standard), Weapon(5, 5, WeaponType::Flares), Weapon(),
                                     Weapon(4, 4, WeaponType::Bomb)));
    player->m_cooldown[0] = player->m_cooldown[1] = 6000;
    ASSERT_TRUE(player->FireMissile());
    EXPECT_TRUE(Playing(soundrow::kPlaneMissile)) << "the launch";

    // A burst loops the cannon while held, and its end plays at the release.
    player->OnWeaponInput(5, ControlInput::PRESSED, 100);
    EXPECT_TRUE(Playing(soundrow::kPlaneGun));
    EXPECT_FALSE(Playing(soundrow::kPlaneGunEnd));
    player->OnWeaponInput(5, ControlInput::HELD, 100);
    EXPECT_TRUE(Playing(soundrow::kPlaneGun));
    player->OnWeaponInput(5, ControlInput::RELEASED, 16);
    EXPECT_FALSE(Playing(soundrow::kPlaneGun));
    EXPECT_TRUE(Playing(soundrow::kPlaneGunEnd));
    // A trigger let go with no round fired since (a tap too short for one, or the
    // release the HUD sends as the flight resumes) has no last round to sound.
    game->StopSound(soundrow::kPlaneGunEnd);
    player->OnWeaponInput(5, ControlInput::RELEASED, 16);
    player->OnWeaponInput(5, ControlInput::PRESSED, 16);
    player->OnWeaponInput(5, ControlInput::RELEASED, 16);
    EXPECT_FALSE(Playing(soundrow::kPlaneGunEnd));

    player->FireFlares();
    EXPECT_TRUE(Playing(soundrow::kPlaneFlares)) << "the flares";
}

TEST_F(MissionSoundTest, AUnitsDeathSoundsAroundTheCameraByItsKind)
{
    const struct
    {
        int kind;
        bool crashed;
        float scale;
    } cases[] = {{0, false, 70000.f},  {0, true, 70000.f}, {1, false, 70000.f},  {3, false, 70000.f},
                 {4, false, 23333.f},  {4, true, 70000.f}, {5, false, 210000.f}, {6, false, 210000.f},
                 {7, false, 210000.f}, {8, false, 70000.f}};
    CCameraControl& camera = level->m_cameraControl;
    camera.m_position = vec3(1000.f, 2000.f, 30000.f);
    const vec3 at(71000.f, -68000.f, 100000.f);
    for (const auto& c : cases) {
        UnitController* controller = AddEnemyUnit(level, at, c.kind);
        controller->m_crashed = c.crashed;
        game->StopSound(soundrow::kPlaneExplosion);
        controller->OutEnergy();
        const weapons::PositionedSound& sound = weapons::LastPositionedSound();
        EXPECT_TRUE(Playing(soundrow::kPlaneExplosion)) << "kind " << c.kind;
        EXPECT_EQ(sound.id, int(soundrow::kPlaneExplosion));
        EXPECT_EQ(sound.scale, c.scale) << "kind " << c.kind << (c.crashed ? " crashed" : "");
        const vec3 d = at - camera.m_position;
        EXPECT_FLOAT_EQ(sound.position.X, d.X / c.scale);
        EXPECT_FLOAT_EQ(sound.position.Y, d.Y / c.scale);
        EXPECT_FLOAT_EQ(sound.position.Z, -d.Z / c.scale) << "z is mirrored";
    }
}

TEST_F(MissionSoundTest, TheCrashStopsTheEngineAndTheWarningsAndPlaysTheCrash)
{
    ASSERT_NO_FATAL_FAILURE(StartFlight());
    CCameraControl& camera = level->m_cameraControl;
    camera.SetControlType(1);
    for (unsigned id : {soundrow::kEnemyLock1, soundrow::kEnemyLock2, soundrow::kEnemyLaunch, soundrow::kPlaneGun})
        game->PlaySound(id, true);
    player->m_energy = 0.f;
    player->UpdateLife(16);
    ASSERT_TRUE(player->IsDead());
    for (unsigned id : {soundrow::kPlaneNormalThrust, soundrow::kPlaneAfterburner, soundrow::kPlaneBrakes,
                        soundrow::kEnemyLock1, soundrow::kEnemyLock2, soundrow::kEnemyLaunch, soundrow::kPlaneGun})
        EXPECT_FALSE(Playing(id)) << id;
    EXPECT_TRUE(Playing(soundrow::kPlaneExplosion));

    player->Respawn();
    camera.SetControlType(1);
    EXPECT_TRUE(Playing(soundrow::kPlaneNormalThrust)) << "the chase view starts the engine again";
}

TEST_F(MissionSoundTest, TheCockpitMixesTheEngineLoopsBySpeedState)
{
    CDynamicObject* o = player->GetObject();
    const struct
    {
        int state;
        unsigned long ms;
        float level, v21, v10, v12;
    } cases[] = {
        {2, 1000, 14.f, 0.f, 0.2f * kAfterburnerLevel, 0.f}, // afterburner: 9 a second, capped
        // back toward cruise at 1.8 a second
        {1, 1000, 12.2f, 0.2f * std::sqrt(0.6f), 0.2f * std::sqrt(0.4f) * kAfterburnerLevel, 0.f},
        {1, 5000, 11.f, 0.2f, 0.f, 0.f},                                                   // cruise holds at 11
        {0, 1000, 9.2f, 0.2f * std::sqrt(0.4f), 0.f, 0.2f * std::sqrt(0.6f) * kIdleLevel}, // braking
        {0, 5000, 8.f, 0.f, 0.f, 0.2f * kIdleLevel},                                       // down to 8
        {1, 1000, 9.8f, 0.2f * std::sqrt(0.6f), 0.f, 0.2f * std::sqrt(0.4f) * kIdleLevel}, // up toward cruise
    };
    player->m_engineSoundLevel = 11.f;
    for (const auto& c : cases) {
        o->m_planeSpeedState = c.state;
        player->UpdateEngineSound(c.ms);
        EXPECT_NEAR(player->m_engineSoundLevel, c.level, 1e-4f) << "state " << c.state;
        EXPECT_NEAR(Volume(soundrow::kPlaneNormalThrust), c.v21, 1e-5f);
        EXPECT_NEAR(Volume(soundrow::kPlaneAfterburner), c.v10, 1e-5f);
        EXPECT_NEAR(Volume(soundrow::kPlaneBrakes), c.v12, 1e-5f);
    }
}

// The bang goes with the condensation cone: once per crossing of 16500, and a
// crossing before the last cone has ended waits for it.
TEST_F(MissionSoundTest, TheSpeedEffectBangsOnceEachTimeTheSpeedIsReached)
{
    CDynamicObject* o = player->GetObject();
    player->m_condensationCone = false;
    o->m_effectiveSpeed = 16499.f;
    player->UpdateSpeedFX();
    EXPECT_FALSE(Playing(soundrow::kPlaneSoundBarrier));
    o->m_effectiveSpeed = 16500.f;
    player->UpdateSpeedFX();
    EXPECT_TRUE(Playing(soundrow::kPlaneSoundBarrier));
    ASSERT_NE(player->m_condensationAnim, nullptr);
    game->StopSound(soundrow::kPlaneSoundBarrier);
    player->UpdateSpeedFX();
    EXPECT_FALSE(Playing(soundrow::kPlaneSoundBarrier)) << "not again while the speed holds";
    o->m_effectiveSpeed = 12000.f;
    player->UpdateSpeedFX();
    o->m_effectiveSpeed = 17000.f;
    player->UpdateSpeedFX();
    EXPECT_FALSE(Playing(soundrow::kPlaneSoundBarrier)) << "the last cone still plays";
    AnimationNode::AnimCtrlCallback(nullptr, player->m_condensationAnim);
    player->UpdateSpeedFX();
    EXPECT_TRUE(Playing(soundrow::kPlaneSoundBarrier));
    game->StopSound(soundrow::kPlaneSoundBarrier);
    o->m_effectiveSpeed = 12000.f;
    player->UpdateSpeedFX();
}

} // namespace
