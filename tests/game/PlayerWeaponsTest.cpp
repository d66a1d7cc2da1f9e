// The player's weapons: launchers and their cooldowns, target choice, the
// next-weapon rule, the cannon and the damage the player takes.
#include "game/CEngine.h"
#include "game/Controllers/PlayerController.h"
#include "game/Controls.h"
#include "game/Levels/CLevel.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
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

namespace {

namespace fs = std::filesystem;
// Drives a PlayerController by hand, feeding it weapon input, elapsed time and hits directly
// instead of running the level's update, and checks what it fires, targets and loses. The fixture
// builds the level first, then the weapon pools, then the player with its pack. Tests add targets
// through NewEnemy and read results from the level's controller list, its bullet pool and the
// player's fields.
typedef engine::core::vector3d<float> vec3;

// A target with just enough behaviour to be chosen and killed: one missile hit takes its 10 energy
// to 0, and a further hit leaves it there.
class Enemy : public ObjectController
{
public:
    Enemy(CDynamicObject* object, int kind) : ObjectController(object)
    {
        m_unitKind = static_cast<signed char>(kind);
        m_targetable = true;
        m_energy = 10.f;
    }
    int GetControllerType() override { return CONTROLLER_ENEMY; }
    void MissileHit() override { m_energy = std::max(0.f, m_energy - 10.f); }
};

class PlayerWeaponsTest : public WeaponWorldTest
{
protected:
    void SetUp() override
    {
        WeaponWorldTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the code below would go on with a level that may not exist.
        if (HasFatalFailure())
            return;
        level->CreateWeaponPools();
        CDynamicObject* object = NewObject(vec3(0.f, 0.f, 10000.f));
        player = new PlayerController(object);
        level->AddObjController(player);
        level->m_playerController = player;
        player->SetPlaneSettings(1.f, 1.f, 1.2f, 1.f);
        // Slot order matters to the tests: 0 is the standard missile (10 rounds), 1 the flares, 2
        // is empty and 3 the bomb.
        player->SetWeaponPack(WeaponPack(Weapon(10, 10, WeaponType::Standard), Weapon(5, 5, WeaponType::Flares),
                                         Weapon(), Weapon(4, 4, WeaponType::Bomb)));
    }
    Enemy* NewEnemy(const vec3& at, int kind = 0)
    {
        CDynamicObject* object = NewObject(at);
        object->m_enemy = true;
        Enemy* enemy = new Enemy(object, kind);
        level->AddObjController(enemy);
        return enemy;
    }
    // Counts the missiles registered in the level by controller type, whoever fired them.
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
    // The values behave as time gathered, not time left: the launcher at 6000 fires at once, while
    // the one at 3000 needs 3000 ms more. The single step of 100 and the 29 below add up to that.
    player->m_cooldown[0] = 6000;
    player->m_cooldown[1] = 3000;
    EXPECT_TRUE(player->FireMissile());
    player->UpdateLock(100);
    EXPECT_FALSE(player->FireMissile());
    EXPECT_EQ(1, Missiles());
    EXPECT_EQ(9, player->m_weaponPack.m_weapons[0].m_ammo);
    // B is ready 3000 ms after the test began.
    for (int i = 0; i < 29; ++i)
        player->UpdateLock(100);
    EXPECT_TRUE(player->FireMissile());
    EXPECT_EQ(2, Missiles());
    EXPECT_EQ(player->m_launchedWeapon, level->GetControllers().back()->m_index);
}

TEST_F(PlayerWeaponsTest, ChangeTargetPrefersTheEnemyNearestTheLineAhead)
{
    // Forward is (0, -1, 0).
    Enemy* wide = NewEnemy(vec3(20000.f, -40000.f, 10000.f));
    // Farther away than the wide enemy but only about 2 degrees off the line, against about 27, so
    // the choice must go by angle and not by distance.
    Enemy* ahead = NewEnemy(vec3(2000.f, -60000.f, 10000.f));
    Enemy* behind = NewEnemy(vec3(0.f, 30000.f, 10000.f));
    player->ChangeTarget();
    EXPECT_EQ(ahead->GetObject()->m_index, player->m_target);
    (void)wide;
    (void)behind;
}

// With nobody ahead a target is still chosen; the expected enemy is both nearer and closer to the
// player's axis.
TEST_F(PlayerWeaponsTest, WithOnlyEnemiesBehindTheSmallestMetricWins)
{
    Enemy* far = NewEnemy(vec3(20000.f, 40000.f, 10000.f));
    Enemy* straight = NewEnemy(vec3(100.f, 30000.f, 10000.f));
    player->ChangeTarget();
    EXPECT_EQ(straight->GetObject()->m_index, player->m_target);
    (void)far;
}

TEST_F(PlayerWeaponsTest, NextWeaponSkipsFlaresAndAnEmptySlot)
{
    // From slot 0 the first press passes flares (1) and the empty slot (2) to reach the bomb (3);
    // the second wraps round to 0.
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
    // Less than a cannon hit takes, so the subtraction would go negative without the clamp.
    player->m_energy = 0.5f;
    player->CannonHit(-1);
    EXPECT_EQ(0.f, player->m_energy);
}

TEST_F(PlayerWeaponsTest, TheCannonFiresOncePer91MsOfHolding)
{
    player->GetObject()->SetSpeed(10000.f);
    // Ten steps of 10 ms pass the 91 ms mark once; a second shell would need 182 ms.
    for (int i = 0; i < 10; ++i)
        player->OnWeaponInput(5, i == 0 ? ControlInput::PRESSED : ControlInput::HELD, 10);
    // The next free index serves as the shell count here, so the one shell fired sits in slot 0.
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
    MissileController* missile =
        new MissileController(player, enemy->GetObject(), 11000, vec3(), MISSILE_STANDARD, -1);
    // The hit is handed straight to the enemy, so the missile needs no flight or collision.
    MsgObject hit = {MSG_MISSILE_HIT, missile->GetId(), enemy->GetId(), 0, 0};
    enemy->OnMessage(&hit);
    // Enemy only lowers its energy when hit, so the test marks the object destroyed itself before
    // the player handles its messages.
    enemy->GetObject()->m_destroyed = true;
    player->ProcessMessages();
    EXPECT_EQ(-1, player->m_target);
    // A second missile on the dead enemy reports no second kill.
    enemy->OnMessage(&hit);
    // ProcessMessages has already emptied the queue of the first kill, so anything pending now
    // could come only from the second hit.
    EXPECT_EQ(0, player->GetPendingCount());
}

} // namespace
