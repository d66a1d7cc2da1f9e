// The player's weapons: launchers and their cooldowns, target choice, the
// next-weapon rule, the cannon and the damage the player takes; what the
// player's kills, hits and evasions count; the pack refilled at a respawn.
#include "game/CEngine.h"
#include "game/Controllers/PlayerController.h"
#include "game/Levels/CLevel.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Profiles/CUserProfile.h"
#include "game/Tracking/AchievementsManager.h"
#include "game/Tracking/Statistics.h"
#include "platform/GamePadManager.h"
#include "game/Weapons/BombController.h"
#include "game/Weapons/CPoolObjects.h"
#include "game/Weapons/MissileController.h"

#include "EngineDevice.h"
#include "io/IFileSystem.h"
#include "os/Timer.h"
#include "scene/ISceneManager.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include "WeaponWorld.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace
{

namespace fs = std::filesystem;
typedef engine::core::vector3d<float> vec3;

// A target with no behaviour of its own: it starts with 10 energy and a missile hit takes 10, so
// the first hit brings it to exactly 0 and the clamp holds it there. The unit type is passed in
// because the kill statistics sort by it.
class Enemy : public ObjectController
{
public:
    Enemy(CDynamicObject* object, int kind, int type = -1) : ObjectController(object), m_type(type)
    {
        m_unitKind = static_cast<signed char>(kind);
        m_targetable = true;
        m_energy = 10.f;
    }
    int GetControllerType() override { return CONTROLLER_ENEMY; }
    void MissileHit() override { m_energy = std::max(0.f, m_energy - 10.f); }
    int GetUnitType() const override { return m_type; }
    int m_type;
};

class PlayerWeaponsTest : public WeaponWorldTest
{
protected:
    void SetUp() override
    {
        WeaponWorldTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the lines below would go on with a level that may still be null.
        if (HasFatalFailure())
            return;
        // The cannon test reads its shell from m_bulletPool, so the pools have to exist before a
        // test fires.
        level->CreateWeaponPools();
        CDynamicObject* object = NewObject(vec3(0.f, 0.f, 10000.f));
        player = new PlayerController(object);
        level->AddObjController(player);
        level->m_playerController = player;
        player->SetPlaneSettings(1.f, 1.f, 1.2f, 1.f);
        // Tests address these slots by number: 0 holds 10 standard missiles, 1 holds 5 flares, 2
        // is empty and 3 holds 4 bombs.
        player->SetWeaponPack(WeaponPack(Weapon(10, 10, WeaponType::Standard), Weapon(5, 5, WeaponType::Flares),
                                         Weapon(), Weapon(4, 4, WeaponType::Bomb)));
    }
    Enemy* NewEnemy(const vec3& at, int kind = 0, int type = -1)
    {
        CDynamicObject* object = NewObject(at);
        object->m_enemy = true;
        Enemy* enemy = new Enemy(object, kind, type);
        level->AddObjController(enemy);
        return enemy;
    }
    // Counts missile controllers in the level's own list, so a launch shows up here only if its
    // missile was really registered.
    int Missiles() const
    {
        int n = 0;
        for (ObjectController* c : level->GetControllers())
            n += c->GetControllerType() == CONTROLLER_MISSILE;
        return n;
    }

    PlayerController* player = nullptr;
};

TEST_F(PlayerWeaponsTest, LauncherAFiresThenNothingUntilALauncherIsReady)
{
    // Cooldowns count up and 6000 is ready. A fires at once; B stands at 3000 + 100 = 3100 for the
    // refused shot, and 29 more steps bring it to 3000 + 30 x 100 = 6000.
    player->m_cooldown[0] = 6000;
    player->m_cooldown[1] = 3000;
    EXPECT_TRUE(player->FireMissile());
    player->UpdateLock(100);
    EXPECT_FALSE(player->FireMissile());
    EXPECT_EQ(1, Missiles());
    // Still 9 after the refused launch: only a missile that leaves costs ammunition.
    EXPECT_EQ(9, player->m_weaponPack.m_weapons[0].m_ammo);
    // B is ready 3000 ms after the test began.
    for (int i = 0; i < 29; ++i)
        player->UpdateLock(100);
    EXPECT_TRUE(player->FireMissile());
    EXPECT_EQ(2, Missiles());
    // m_launchedWeapon holds a controller's index, and the newest missile is the last in the list.
    // m_target in the tests below is an object's index instead.
    EXPECT_EQ(player->m_launchedWeapon, level->GetControllers().back()->m_index);
}

TEST_F(PlayerWeaponsTest, ChangeTargetPrefersTheEnemyNearestTheLineAhead)
{
    // Forward is (0, -1, 0).
    Enemy* wide = NewEnemy(vec3(20000.f, -40000.f, 10000.f));
    // Distance must not decide: ahead is 60000 away but only about 2 degrees off the line, while
    // wide is nearer at about 45000 and 27 degrees off. The one behind is the nearest of the three
    // and still loses.
    Enemy* ahead = NewEnemy(vec3(2000.f, -60000.f, 10000.f));
    Enemy* behind = NewEnemy(vec3(0.f, 30000.f, 10000.f));
    player->ChangeTarget();
    EXPECT_EQ(ahead->GetObject()->m_index, player->m_target);
    (void)wide;
    (void)behind;
}

TEST_F(PlayerWeaponsTest, WithOnlyEnemiesBehindTheSmallestMetricWins)
{
    // Both have a positive Y and so lie behind the player. Being behind must not leave the player
    // without a target when nobody is in front.
    Enemy* far = NewEnemy(vec3(20000.f, 40000.f, 10000.f));
    Enemy* straight = NewEnemy(vec3(100.f, 30000.f, 10000.f));
    player->ChangeTarget();
    EXPECT_EQ(straight->GetObject()->m_index, player->m_target);
    (void)far;
}

TEST_F(PlayerWeaponsTest, NextWeaponSkipsFlaresAndAnEmptySlot)
{
    // From slot 0 the search passes slot 1 (flares) and slot 2 (empty) and stops at 3; the second
    // press wraps round to 0.
    player->OnWeaponInput(10, ControlInput::PRESSED, 16);
    EXPECT_EQ(3, player->m_weaponPack.m_currentWeapon);
    player->OnWeaponInput(10, ControlInput::PRESSED, 16);
    EXPECT_EQ(0, player->m_weaponPack.m_currentWeapon);
}

TEST_F(PlayerWeaponsTest, EnergyNeverFallsBelowZero)
{
    for (int i = 0; i < 20; ++i) {
        player->MissileHit();
        ASSERT_GE(player->m_energy, 0.f);
    }
    EXPECT_EQ(0.f, player->m_energy);
    // So little energy is left that the shell's damage has to be cut off at zero.
    player->m_energy = 0.5f;
    player->CannonHit(-1);
    EXPECT_EQ(0.f, player->m_energy);
}

TEST_F(PlayerWeaponsTest, TheCannonFiresOncePer91MsOfHolding)
{
    player->GetObject()->SetSpeed(10000.f);
    // Ten frames of 10 ms make 100 ms, which holds one interval of 91 ms but not the 182 ms of
    // two.
    for (int i = 0; i < 10; ++i)
        player->OnWeaponInput(5, i == 0 ? ControlInput::PRESSED : ControlInput::HELD, 10);
    EXPECT_EQ(1, level->m_bulletPool->GetNextIndex()) << "one shell after 100 ms";
    Bullets* shell = level->m_bulletPool->GetBulletAt(0);
    EXPECT_FALSE(shell->m_unitShell);
    EXPECT_EQ(player->m_index, shell->m_ownerIndex);
    EXPECT_LT(shell->m_direction.Y, -0.99f) << "along forward";
}

TEST_F(PlayerWeaponsTest, AKillIsReportedOnceAndTheDeadTargetIsDropped)
{
    Enemy* enemy = NewEnemy(vec3(0.f, -30000.f, 10000.f));
    player->ChangeTarget();
    ASSERT_EQ(enemy->GetObject()->m_index, player->m_target);
    player->m_locked = true;
    MissileController* missile = new MissileController(player, enemy->GetObject(), 11000, vec3(), MISSILE_STANDARD, -1);
    // The message goes straight to the enemy's OnMessage, so the missile need not fly there.
    MsgObject hit = {MSG_MISSILE_HIT, missile->GetId(), enemy->GetId(), 0, 0};
    enemy->OnMessage(&hit);
    // Marked by hand, since no level update runs in this test.
    enemy->GetObject()->m_destroyed = true;
    player->ProcessMessages();
    EXPECT_EQ(-1, player->m_target);
    // A second missile on the dead enemy reports no second kill.
    enemy->OnMessage(&hit);
    // ProcessMessages has emptied the player's queue, so anything pending now would be a second
    // kill report.
    EXPECT_EQ(0, player->GetPendingCount());
}

// A kill counts in the debriefing's class of the victim's unit type with its
// score, and the score is experience; the kill kinds count unless multiplayer.
// Every type the game knows has a class: buildings and sites on the ground,
// aircraft taking off and missile units in the air.
TEST_F(PlayerWeaponsTest, AKillCountsByTheVictimsClassAndGivesItsScoreAsExperience)
{
    // A killClass of -1 matches none of the three classes, so for that row every class counter
    // must stay 0.
    struct Case
    {
        int unitType, killClass, score;
    };
    // Row {9, 2, 50} for example: counter 2 becomes 1, counter 3 + 2 = 5 becomes 50, and the
    // experience rises by 50.
    const Case cases[] = {{0, 0, 10},  {2, 0, 5},   {3, 1, 5},   {7, 1, 20},  {8, 2, 25},  {9, 2, 50},
                          {11, 2, 10}, {13, 2, 10}, {10, 1, 10}, {12, 1, 10}, {14, 0, 10}, {15, 1, 10},
                          {16, 1, 10}, {17, 0, 5},  {18, 1, 10}, {19, 2, 25}, {20, 0, 5},  {21, -1, 0}};
    CUserProfile profile;
    profile.m_experience = 100;
    // Declared after the profile, so it is destroyed first and the profile outlives the loan.
    const LentProfile lent(&profile);
    Statistics* stats = Statistics::GetInstance();
    for (const Case& c : cases) {
        // Only the mission counters start anew for each row. Experience and destroyed targets run
        // on through the table, so they are compared with their values from just before the kill.
        stats->ResetMissionCounters();
        const int experience = profile.m_experience;
        const int destroyed = stats->m_destroyedTargets[0];
        Enemy* enemy = NewEnemy(vec3(0.f, -30000.f, 10000.f), 0, c.unitType);
        MsgObject kill = {MSG_KILL, enemy->GetId(), player->GetId(), 0, 0};
        player->OnMessage(&kill);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(k == c.killClass ? 1 : 0, stats->m_missionCounters[k]) << "type " << c.unitType;
            EXPECT_EQ(k == c.killClass ? c.score : 0, stats->m_missionCounters[3 + k]) << "type " << c.unitType;
        }
        EXPECT_EQ(experience + c.score, profile.m_experience) << "type " << c.unitType;
        EXPECT_EQ(destroyed + 1, stats->m_destroyedTargets[0]) << "type " << c.unitType;
    }
    // In multiplayer the class and the experience still count, the statistics do not.
    level->m_multiplayer = true;
    Enemy* enemy = NewEnemy(vec3(0.f, -30000.f, 10000.f), 0, 0);
    const int destroyed = stats->m_destroyedTargets[0];
    MsgObject kill = {MSG_KILL, enemy->GetId(), player->GetId(), 0, 0};
    player->OnMessage(&kill);
    EXPECT_EQ(destroyed, stats->m_destroyedTargets[0]);
    // No reset is needed before this kill: the table's last row has no class and left the counters
    // at 0.
    EXPECT_EQ(1, stats->m_missionCounters[0]);
}

TEST_F(PlayerWeaponsTest, HitsEvasionsAndKillKindsAreCountedAndTheirAchievementsTested)
{
    Statistics* stats = Statistics::GetInstance();
    const MsgType kinds[] = {MSG_KILLED_BY_MISSILE, MSG_KILLED_BY_MULTI_AIR, MSG_KILLED_BY_MULTI_GROUND,
                             MSG_KILLED_BY_LONG_RANGE, MSG_KILLED_BY_BOMB};
    for (int i = 0; i < 5; ++i) {
        // The last field is the salvo. Each kind goes to its own slot, 1 + i, as slot 0 is the one
        // MSG_KILL raises.
        MsgObject m = {kinds[i], -1, player->GetId(), 0, 7};
        player->OnMessage(&m);
        EXPECT_EQ(1, stats->m_destroyedTargets[1 + i]) << int(kinds[i]);
    }
    MsgObject hit = {MSG_MISSILE_HIT, -1, player->GetId(), 1234, 0};
    player->OnMessage(&hit);
    EXPECT_EQ(1, stats->m_missileHits);
    EXPECT_EQ(1234u, stats->m_hitTimes[0]);
    // Three evasions within 11 s are a barrel roll.
    AchievementsManager* achievements = AchievementsManager::GetInstance();
    achievements->InitData();
    for (int i = 0; i < 3; ++i) {
        MsgObject evaded = {MSG_MISSILE_EVADED, -1, player->GetId(), 0, 0};
        player->OnMessage(&evaded);
    }
    EXPECT_EQ(3, stats->m_missilesEvaded);
    EXPECT_EQ(1, achievements->m_achievements[3].unlocked) << "barrel roll";
    MsgObject decoyed = {MSG_MISSILE_DECOYED, -1, player->GetId(), 0, 0};
    player->OnMessage(&decoyed);
    EXPECT_EQ(1, stats->m_missilesEvadedByFlare);
    EXPECT_EQ(3, stats->m_missilesEvaded) << "a flare evasion is not a plain one";
    // Four kills of one salvo are a multikill; kills of other salvos do not add up.
    for (int salvo : {3, 4, 3, 3}) {
        MsgObject m = {MSG_KILLED_BY_MULTI_AIR, -1, player->GetId(), 0, salvo};
        player->OnMessage(&m);
    }
    EXPECT_EQ(0, achievements->m_achievements[11].unlocked);
    MsgObject fourth = {MSG_KILLED_BY_MULTI_AIR, -1, player->GetId(), 0, 3};
    player->OnMessage(&fourth);
    EXPECT_EQ(1, achievements->m_achievements[11].unlocked) << "multikill";
    // In multiplayer nothing of this counts.
    level->m_multiplayer = true;
    MsgObject evaded = {MSG_MISSILE_EVADED, -1, player->GetId(), 0, 0};
    player->OnMessage(&evaded);
    player->OnMessage(&decoyed);
    MsgObject m = {MSG_KILLED_BY_MISSILE, -1, player->GetId(), 0, 0};
    player->OnMessage(&m);
    // The same values as before the switch to multiplayer: three messages arrived and none was
    // counted.
    EXPECT_EQ(3, stats->m_missilesEvaded);
    EXPECT_EQ(1, stats->m_missilesEvadedByFlare);
    EXPECT_EQ(1, stats->m_destroyedTargets[1]);
}

TEST_F(PlayerWeaponsTest, ARespawnRefillsTheWeaponPack)
{
    player->m_cooldown[0] = 6000;
    ASSERT_TRUE(player->FireMissile());
    player->FireFlares();
    ASSERT_EQ(9, player->m_weaponPack.m_weapons[0].m_ammo);
    ASSERT_EQ(4, player->m_weaponPack.m_weapons[1].m_ammo);
    player->Respawn();
    EXPECT_EQ(10, player->m_weaponPack.m_weapons[0].m_ammo);
    EXPECT_EQ(5, player->m_weaponPack.m_weapons[1].m_ammo);
    // No bomb was dropped, so this slot was already full and the refill must leave it at 4.
    EXPECT_EQ(4, player->m_weaponPack.m_weapons[3].m_ammo);
}

// The missile camera sits farther beside a bomb; held on the fire key it follows
// the bomb, and the bomb's explosion lets go of the key, which brings the
// camera back to the player in the mode it had.
TEST_F(PlayerWeaponsTest, TheBombCameraSitsFartherAsideAndComesBackWhenTheBombExplodes)
{
    CCameraControl& camera = level->m_cameraControl;
    camera.SetControlType(3);
    EXPECT_FLOAT_EQ(35.f, camera.m_sideOffset) << "beside a missile";
    // Mode 2 is the view the camera has to come back to at the end; it differs from the chase
    // view, 1, so a fixed return to that would be noticed.
    camera.SetControlType(2);
    player->m_weaponPack.m_currentWeapon = 3;
    camera.SetNodeTarget(player->GetObject());

    player->GetObject()->SetSpeed(10000.f);
    engine::core::array<int> none;
    // The bomb is built directly and not launched by the player, so the launched index and the
    // hold timer are set by hand below.
    BombController* bomb = new BombController(player, vec3(0.f, 0.f, 10000.f), vec3(0.f, -8000.f, 0.f), none, vec3());
    const int index = bomb->m_index;
    GamePad* pad = GamePadManager::GetInstance()->GetGamePad(0);
    // The key is pressed on the pad itself as well, because the level's updates read the pad and
    // the camera stays with the bomb only while the key is held.
    pad->KeyboardKeyPressed(8192);
    pad->KeyboardUpdateKeys();
    player->m_launchedWeapon = index;
    player->m_fireHoldTimer = 0;
    player->OnWeaponInput(4, ControlInput::HELD, 600);
    player->OnWeaponInput(4, ControlInput::HELD, 16);
    ASSERT_EQ(3, camera.GetControlType());
    EXPECT_FLOAT_EQ(65.f, camera.m_sideOffset) << "beside a bomb";
    ASSERT_EQ(bomb->GetObject(), camera.GetNodeTarget());

    // The limit of 400 frames, 6.4 s of game time, turns a bomb that never explodes into a failed
    // assertion instead of an endless loop.
    for (int frame = 0; frame < 400 && bomb->m_phase != BombController::PHASE_EXPLODED; ++frame) {
        // The pad is brought up to date before the level in each frame, so the update sees the
        // current state of the key.
        pad->KeyboardUpdateKeys();
        level->Update(16);
    }
    ASSERT_EQ(BombController::PHASE_EXPLODED, bomb->m_phase);
    EXPECT_EQ(3, camera.GetControlType()) << "until the release is read";
    // The explosion's release of the key is seen only when the pad is read again, so the camera
    // needs these further frames to return.
    for (int frame = 0; frame < 2; ++frame) {
        pad->KeyboardUpdateKeys();
        level->Update(16);
    }
    EXPECT_EQ(2, camera.GetControlType());
    EXPECT_EQ(player->GetObject(), camera.GetNodeTarget());
    EXPECT_EQ(-1, player->m_launchedWeapon);
}

} // namespace
