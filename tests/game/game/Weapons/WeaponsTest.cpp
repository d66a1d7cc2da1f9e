// Weapons of the mission: the bullet pool, missiles, bombs and the animation
// pool, over small scripted situations in a level with the demo content.
#include "game/Animations/AnimationManager.h"
#include "game/Animations/AnimationNode.h"
#include "game/CEngine.h"
#include "game/Controllers/ObjectController.h"
#include "game/Levels/CLevel.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Weapons/BombController.h"
#include "game/Weapons/CPoolObjects.h"
#include "game/Weapons/MissileController.h"
#include "game/Weapons/WeaponMath.h"

#include "EngineDevice.h"
#include "io/IFileSystem.h"
#include "os/Timer.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"
#include "scene/ITimelineController.h"

#include <osp/HostControl.h>
#include <osp/Log.h>

#include <gtest/gtest.h>

#include "WeaponWorld.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
typedef engine::core::vector3d<float> vec3;
// Each inner vector is one message as {type, extra}.
typedef std::vector<std::vector<int>> Messages;

// A controller that keeps what it is told and counts its cannon hits.
class Probe : public ObjectController
{
public:
    Probe(CDynamicObject* object, int type, int kind = 0) : ObjectController(object), type(type)
    {
        // With 10 energy a probe survives single cannon hits of 1, while one missile (10) or one
        // bomb (50) brings it to zero.
        m_energy = 10.f;
        m_unitKind = static_cast<signed char>(kind);
        m_targetable = true;
    }
    int GetControllerType() override { return type; }
    void OnMessage(MsgObject* msg) override
    {
        // The message is noted before the base class handles it, so a test sees what arrived
        // whatever the handling then does.
        got.push_back({msg->type, msg->extra});
        ObjectController::OnMessage(msg);
    }
    void MissileHit() override { m_energy = std::max(0.f, m_energy - 10.f); }
    void BombHit() override { m_energy = std::max(0.f, m_energy - 50.f); }
    void CannonHit(int shooter) override
    {
        cannonHits.push_back(shooter);
        m_energy = std::max(0.f, m_energy - 1.f);
    }
    // A probe does nothing in a frame but work through its messages. What is sent to it therefore
    // shows up in got after one of its updates, which is why many tests run a few more frames
    // before they count.
    void Update(unsigned long) override { ProcessMessages(); }
    void MissileLocked(ObjectController* missile) override
    {
        // The index is kept rather than the pointer, so the list stays harmless to read after the
        // missile is gone. A null missile adds nothing.
        if (missile)
            m_lockedMissiles.push_back(missile->m_index);
    }
    // Messages are counted by type alone; the extra value is ignored.
    int Count(int type) const
    {
        int n = 0;
        for (const auto& m : got)
            n += m[0] == type;
        return n;
    }

    int type;
    Messages got;
    std::vector<int> cannonHits;
};

// The fixture puts probes into the level of the base fixture and moves time by hand. Nothing
// happens between two calls of Frame, so each test picks its own frame length and can look at the
// state in between.
class WeaponsTest : public WeaponWorldTest
{
protected:
    Probe* NewProbe(const vec3& at, int type, int kind = 0)
    {
        // The probe is handed to the level, and the tests keep a plain pointer to it without
        // deleting it. To retire one they clear m_active.
        Probe* probe = new Probe(NewObject(at, type == CONTROLLER_ENEMY), type, kind);
        level->AddObjController(probe);
        return probe;
    }
    void Frame(unsigned ms) { level->Update(ms); }
};

// --- the bullet pool ---------------------------------------------------------------

TEST_F(WeaponsTest, AFullPoolRefusesUnitsAndGivesThePlayerTheOldestShell)
{
    CPoolObjects pool;
    for (int i = 0; i < CPoolObjects::kBulletCount; ++i)
        ASSERT_NE(nullptr, pool.GetBullet(false, 4000));
    EXPECT_EQ(nullptr, pool.GetBullet(false, 4000));
    // After the last slot the index has wrapped to 0, so the oldest shell is the one in slot 0.
    // The player's request takes that slot over and moves the index on to 1.
    EXPECT_EQ(0, pool.GetNextIndex());
    EXPECT_EQ(pool.GetBulletAt(0), pool.GetBullet(true, 4000));
    EXPECT_EQ(1, pool.GetNextIndex());
}

TEST_F(WeaponsTest, ThePoolStaysAtItsSizeHoweverManyShellsAreFired)
{
    level->CreateWeaponPools();
    CPoolObjects* pool = level->m_bulletPool;
    Probe* player = NewProbe(vec3(), CONTROLLER_PLAYER);
    level->m_playerController = player;
    std::vector<Bullets*> seen;
    for (int frame = 0; frame < 400; ++frame) {
        for (int shot = 0; shot < 3; ++shot) {
            // Even frames ask for the player and odd ones for a unit, 1200 requests in all. A unit
            // may be refused, hence the null check below.
            Bullets* b = pool->GetBullet(frame % 2 == 0, 4000);
            if (b) {
                b->Init(player, vec3(0.f, 0.f, 10000.f), vec3(0.f, -1.f, 0.f), 11000.f, frame % 2 != 0, 1600);
                if (std::find(seen.begin(), seen.end(), b) == seen.end())
                    seen.push_back(b);
            }
        }
        pool->Update(33);
        ASSERT_GE(pool->GetNextIndex(), 0);
        ASSERT_LT(pool->GetNextIndex(), CPoolObjects::kBulletCount);
    }
    // Counting distinct pointers proves both sides: no shell was allocated beyond the pool, and no
    // slot was left out.
    EXPECT_EQ(size_t(CPoolObjects::kBulletCount), seen.size());
}

TEST_F(WeaponsTest, PlayerShellsHitEnemiesNearThePlayerOnlyAndOnce)
{
    level->CreateWeaponPools();
    CPoolObjects* pool = level->m_bulletPool;
    Probe* player = NewProbe(vec3(), CONTROLLER_PLAYER);
    level->m_playerController = player;
    struct Case
    {
        // The first case is just inside both limits. The second puts the enemy beyond 15000 from
        // the player, the third puts the shell beyond 2000 from the enemy.
        float enemyDistance;
        float shellToEnemy;
        bool hit;
    } cases[] = {{14999.f, 1999.f, true}, {15001.f, 1999.f, false}, {14000.f, 2001.f, false}};
    for (const Case& c : cases) {
        Probe* enemy = NewProbe(vec3(c.enemyDistance, 0.f, 0.f), CONTROLLER_ENEMY);
        Bullets* b = pool->GetBullet(true, 4000);
        ASSERT_NE(nullptr, b);
        // Speed 0: the shell stays where it is placed.
        b->Init(player, vec3(c.enemyDistance, c.shellToEnemy, 0.f), vec3(1.f, 0.f, 0.f), 0.f, false, 0);
        pool->Update(16);
        EXPECT_EQ(c.hit ? 1u : 0u, enemy->cannonHits.size()) << c.enemyDistance << " " << c.shellToEnemy;
        if (c.hit) {
            EXPECT_EQ(player->m_index, enemy->cannonHits[0]);
        }
        // A hit uses the shell up and a miss leaves it in flight. The shell left over from the
        // second case cannot spoil the third: it is about 2236 from that enemy, sqrt(1001² +
        // 1999²), which is out of reach too.
        EXPECT_EQ(!c.hit, b->IsAlive());
        // The enemy of this case is switched off and moved far away, so the next case has only its
        // own enemy within reach.
        enemy->m_active = false;
        enemy->GetObject()->m_position = vec3(1e6f, 0.f, 0.f);
    }
}

TEST_F(WeaponsTest, AUnitShellHitsEveryPlayerAndAllyInReachButNoEnemy)
{
    CPoolObjects pool;
    Probe* shooter = NewProbe(vec3(0.f, 0.f, 5000.f), CONTROLLER_ENEMY);
    Probe* player = NewProbe(vec3(100.f, 0.f, 0.f), CONTROLLER_PLAYER);
    Probe* ally = NewProbe(vec3(-100.f, 0.f, 0.f), CONTROLLER_ALLY);
    Probe* enemy = NewProbe(vec3(0.f, 100.f, 0.f), CONTROLLER_ENEMY);
    // The two targets expected to be hit are 100 from the shell and this one is 600 away, so the
    // reach of a unit's shell lies between the two.
    Probe* farAlly = NewProbe(vec3(0.f, 600.f, 0.f), CONTROLLER_ALLY);
    level->m_playerController = player;
    Bullets* b = pool.GetBullet(false, 4000);
    b->Init(shooter, vec3(), vec3(0.f, 0.f, 1.f), 0.f, true, 1600);
    // A unit's shell carries no owner index although a shooter was passed to Init. The -1 is also
    // what the victims are told as the shooter.
    EXPECT_EQ(-1, b->m_ownerIndex);
    pool.Update(16);
    EXPECT_EQ(std::vector<int>{-1}, player->cannonHits);
    EXPECT_EQ(std::vector<int>{-1}, ally->cannonHits);
    EXPECT_TRUE(enemy->cannonHits.empty());
    EXPECT_TRUE(farAlly->cannonHits.empty());
    // The shell ends only after both targets in reach were hit; the first hit does not stop the
    // search.
    EXPECT_FALSE(b->IsAlive());
}

TEST_F(WeaponsTest, TracersOfPlayerAndUnitShellsScatterOnTheirSideOfTheMuzzle)
{
    CPoolObjects pool;
    Probe* shooter = NewProbe(vec3(), CONTROLLER_PLAYER);
    for (int unit = 0; unit < 2; ++unit)
        for (int i = 0; i < 20; ++i) {
            // Shells are requested as the player's in both rounds, since that request is not
            // refused by a full pool. Which side the tracers lie on depends on the flag given to
            // Init.
            Bullets* b = pool.GetBullet(true, 4000);
            b->Init(shooter, vec3(), vec3(0.f, 1.f, 0.f), 1000.f, unit == 1, unit ? 1600 : 0);
            for (int k = 0; k < 3; ++k) {
                // The shot goes along +Y from the origin, so Y alone is the distance along the
                // shot: positive is ahead of the muzzle, negative is behind it. A unit's tracers
                // trail by 200 to 1600 and the player's lead by 200 to 398, each with a small
                // margin for the scatter. Twenty shells a side give the scatter a chance to leave
                // its range.
                const float along = b->m_tracers[k].Y;
                if (unit) {
                    EXPECT_LE(along, -200.f + 15.f);
                    EXPECT_GE(along, -1600.f - 15.f);
                } else {
                    EXPECT_GE(along, 200.f - 8.f);
                    EXPECT_LE(along, 398.f + 8.f);
                }
            }
        }
}

// --- missiles -------------------------------------------------------------------------

TEST_F(WeaponsTest, APlayerMissileWithoutTargetDropsThenBoostsAndEndsWithItsLifetime)
{
    Probe* player = NewProbe(vec3(0.f, 0.f, 20000.f), CONTROLLER_PLAYER);
    player->GetObject()->SetSpeed(10000.f);
    MissileController* missile = new MissileController(player, nullptr, 11000, vec3(), MISSILE_STANDARD, -1);
    CDynamicObject* object = missile->GetObject();
    // The index is taken while the missile exists. Later the loop asks the level for it, because
    // the pointer must not be used once the level has let the missile go.
    const int index = missile->m_index;
    EXPECT_EQ(MissileController::PHASE_DROP, missile->m_phase);
    int frames = 0;
    while (frames < 2000 && level->FindObjController(index)) {
        Frame(10);
        ++frames;
        if (frames == 25) {
            EXPECT_EQ(MissileController::PHASE_BOOST, missile->m_phase) << "the drop lasts 250 ms";
        }
        // This is 60 ms after the drop ended, so the boost speed has been set and the height lost
        // in the drop can be seen.
        if (frames == 31) {
            EXPECT_FLOAT_EQ(20000.f, object->m_targetSpeed);
            EXPECT_LT(object->m_position.Z, 20000.f) << "it dropped below the launcher";
        }
    }
    // 11000 ms of lifetime at 10 ms frames, then its smoke trail fades for
    // its strips' life (3.2 s after the last strip, laid at most 100 ms
    // before the end) before the missile leaves.
    EXPECT_GE(frames, 1101 + 310);
    EXPECT_LE(frames, 1101 + 321);
}

// A target flying a circle: the missile's turn in every frame stays within its
// rate and a fifth of the angle left, and the hit is reported once.
TEST_F(WeaponsTest, AHomingMissileTurnsWithinItsRateAndItsKillIsReportedOnce)
{
    Probe* player = NewProbe(vec3(0.f, 0.f, 10000.f), CONTROLLER_PLAYER);
    player->GetObject()->SetSpeed(12000.f);
    Probe* enemy = NewProbe(vec3(30000.f, -60000.f, 12000.f), CONTROLLER_ENEMY);
    CDynamicObject* prey = enemy->GetObject();
    prey->SetSpeed(9000.f);
    MissileController* missile = new MissileController(player, prey, 11000, vec3(), MISSILE_STANDARD, -1);
    CDynamicObject* object = missile->GetObject();
    const int index = missile->m_index;
    int homingFrames = 0;
    for (int frame = 0; frame < 600 && level->FindObjController(index); ++frame) {
        // The turn rate is set anew before each frame, so the circle does not depend on the value
        // surviving the update.
        prey->m_angularVelocity = vec3(0.f, 0.f, 0.01f);
        // The heading is copied before the frame, as the update changes it in place.
        const vec3 before = object->m_forward;
        // Frames run from 16 to 20 ms, so the limit is checked against changing frame lengths and
        // not just one.
        const unsigned ms = 16 + frame % 5;
        Frame(ms);
        // The lookup comes first: if the missile is gone, its phase is not read. Frames of the
        // drop and the boost are skipped because the limit concerns homing.
        if (!level->FindObjController(index) || missile->m_phase != MissileController::PHASE_HOMING)
            continue;
        ++homingFrames;
        // Rounding can push the dot product of two unit vectors slightly above 1, where acos gives
        // NaN; the min prevents that.
        const float turned = std::acos(std::min(1.f, before.dotProduct(object->m_forward)));
        ASSERT_LE(turned, missile->TurnLimit(ms) + 1e-3f) << "frame " << frame;
        ASSERT_FALSE(std::isnan(object->m_position.X));
    }
    // Without this the test could pass with the turn never checked, for instance if the missile
    // never reached its homing phase.
    EXPECT_GT(homingFrames, 10);
    // The victim learns of the hit, loses its energy and tells the shooter.
    for (int frame = 0; frame < 5; ++frame)
        Frame(16);
    EXPECT_EQ(1, enemy->Count(MSG_MISSILE_LOCKED));
    EXPECT_EQ(1, enemy->Count(MSG_MISSILE_HIT));
    EXPECT_EQ(0.f, enemy->m_energy);
    EXPECT_EQ(1, player->Count(MSG_KILL));
    EXPECT_EQ(1, player->Count(MSG_KILLED_BY_MISSILE));
}

// The share of the angle left that a homing missile turns is per time of
// flight, not per frame: 200 ms in slow frames bring it as near its aim as in
// quick ones (per frame, 50 ms frames left it 40 % of the angle where 10 ms
// frames left 1 %, so a slow machine's missiles fell behind what they chased).
TEST_F(WeaponsTest, AHomingMissileTurnsAsFarInSlowFramesAsInQuickOnes)
{
    struct Case
    {
        unsigned ms;
        // The first loop fills this in with the angle left, in radians, and the second loop
        // compares the cases.
        float left = 0.f;
    } cases[] = {{10}, {20}, {50}};
    for (Case& c : cases) {
        // A launcher on the ground (homing from the start) and a still target
        // 45 degrees off its heading.
        Probe* launcher = NewProbe(vec3(0.f, 0.f, 10000.f), CONTROLLER_ENEMY, 1);
        launcher->GetObject()->SetSpeed(10000.f);
        // The offset is equal in X and Y, which gives the 45 degrees. The target is over 200000
        // units away, so the missile is still far from it when the angle is measured.
        Probe* target = NewProbe(vec3(150000.f, -150000.f, 10000.f), CONTROLLER_PLAYER);
        MissileController* missile =
            new MissileController(launcher, target->GetObject(), 15000, vec3(), MISSILE_STANDARD, -1);
        ASSERT_EQ(MissileController::PHASE_HOMING, missile->m_phase);
        // The same 200 ms pass in 20, 10 or 4 frames.
        for (unsigned t = 0; t < 200; t += c.ms)
            Frame(c.ms);
        CDynamicObject* object = missile->GetObject();
        const vec3 to = (target->GetObject()->m_position - object->m_position).normalize();
        c.left = std::acos(std::min(1.f, to.dotProduct(object->m_forward)));
        // The missile and both probes are switched off and one frame is run, so the next case
        // starts with its own set.
        missile->m_active = false;
        launcher->m_active = false;
        target->m_active = false;
        Frame(10);
    }
    for (const Case& c : cases) {
        // An angle above zero keeps the comparison meaningful. If the missiles had finished
        // turning, the cases would agree whatever the frame length did.
        EXPECT_GT(c.left, 0.01f) << c.ms << " ms frames: the turn is gradual";
        // The 10 ms case is the yardstick; 0.02 rad is a little over one degree.
        EXPECT_NEAR(cases[0].left, c.left, 0.02f) << c.ms << " ms frames";
    }
}

TEST_F(WeaponsTest, ALeadOnATargetAtTheMissilesOwnVelocityIsCappedAndNeverNaN)
{
    Probe* player = NewProbe(vec3(), CONTROLLER_PLAYER);
    player->GetObject()->SetSpeed(20000.f);
    Probe* enemy = NewProbe(vec3(), CONTROLLER_ENEMY);
    MissileController* missile = new MissileController(player, enemy->GetObject(), 11000, vec3(), MISSILE_STANDARD, -1);
    CDynamicObject* object = missile->GetObject();
    CDynamicObject* prey = enemy->GetObject();
    prey->SetSpeed(20000.f);
    // With the heading copied as well as the speed matched, the two have no velocity relative to
    // each other, so the time to close the distance has no finite value.
    prey->m_forward = object->m_forward;
    // Same place, same velocity: 0 / 0.
    prey->m_position = object->m_position;
    const vec3 lead = missile->getTargetOffset(prey);
    // isfinite rejects infinity as well as NaN, so a division by zero of either sort would be
    // caught.
    EXPECT_TRUE(std::isfinite(lead.X) && std::isfinite(lead.Y) && std::isfinite(lead.Z));
    // Apart, same velocity: t is unbounded and capped at 1 s.
    prey->m_position = object->m_position + vec3(500.f, 0.f, 0.f);
    const vec3 capped = missile->getTargetOffset(prey);
    // At the cap the lead is one second of the target's flight: its heading times 20000.
    EXPECT_NEAR((prey->m_forward * 20000.f - capped).getLength(), 0.f, 1e-2f);
    prey->SetSpeed(0.f);
    // A target that stands still needs no lead, even though it is apart from the missile.
    EXPECT_EQ(vec3(), missile->getTargetOffset(prey));
}

// It lets go of target and owner without a word: passing is no evasion and no loss.
TEST_F(WeaponsTest, AMissileThatOvershootsMissesQuietly)
{
    Probe* player = NewProbe(vec3(0.f, 0.f, 10000.f), CONTROLLER_PLAYER);
    player->GetObject()->SetSpeed(12000.f);
    // Behind the launcher.
    Probe* enemy = NewProbe(vec3(0.f, 20000.f, 10000.f), CONTROLLER_ENEMY);
    MissileController* missile = new MissileController(player, enemy->GetObject(), 11000, vec3(), MISSILE_STANDARD, -1);
    const int index = missile->m_index;
    // Within a second it misses; it leaves once its trail has faded.
    for (int frame = 0; frame < 300; ++frame)
        Frame(16);
    // The 300 frames of 16 ms make 4.8 s, which covers a second until the miss and the 3.2 s its
    // trail takes to fade.
    EXPECT_EQ(nullptr, level->FindObjController(index));
    EXPECT_EQ(0, enemy->Count(MSG_MISSILE_EVADED));
    EXPECT_EQ(0, player->Count(MSG_WEAPON_FINISHED));
    EXPECT_EQ(0, enemy->Count(MSG_MISSILE_HIT));
    EXPECT_EQ(1, enemy->Count(MSG_MISSILE_LOCKED)) << "only the lock at the launch";
}

TEST_F(WeaponsTest, AFlareDecoysTheMissile)
{
    Probe* enemy = NewProbe(vec3(0.f, 0.f, 10000.f), CONTROLLER_ENEMY, 0);
    Probe* player = NewProbe(vec3(0.f, -30000.f, 10000.f), CONTROLLER_PLAYER);
    MissileController* missile = new MissileController(enemy, player->GetObject(), 15000, vec3(), MISSILE_UNIT, -1);
    // The lock travels as a message, so a frame must pass before the player has the missile in its
    // list. The flares are fired only after that.
    Frame(16);
    ASSERT_EQ(1u, player->m_lockedMissiles.size()) << "the lock message reached the player";
    player->FireFlares();
    // Two frames leave time for the messages between the player, the missile and its owner to
    // arrive.
    Frame(16);
    Frame(16);
    // The target is held as an index, and -1 means it has none.
    EXPECT_EQ(-1, missile->m_target);
    EXPECT_EQ(1, player->Count(MSG_MISSILE_DECOYED));
    EXPECT_EQ(1, enemy->Count(MSG_WEAPON_FINISHED));
}

TEST_F(WeaponsTest, AMissileOutlivesItsOwnerWithoutReadingIt)
{
    Probe* enemy = NewProbe(vec3(0.f, 0.f, 10000.f), CONTROLLER_ENEMY, 0);
    Probe* player = NewProbe(vec3(0.f, -30000.f, 10000.f), CONTROLLER_PLAYER);
    MissileController* missile = new MissileController(enemy, player->GetObject(), 15000, vec3(), MISSILE_UNIT, -1);
    // The owner is switched off before the missile has had its first frame.
    enemy->m_active = false;
    Frame(16);
    // After one frame the missile has cleared its pointer. The frames that follow have no checks
    // of their own; they make sure that it can fly on without an owner.
    EXPECT_EQ(nullptr, missile->m_owner);
    for (int frame = 0; frame < 30; ++frame)
        Frame(16);
}

// --- bombs ------------------------------------------------------------------------------

TEST_F(WeaponsTest, ABombWithNobodyInTheCircleTellsTheOwnerAndHitsNobody)
{
    Probe* player = NewProbe(vec3(0.f, 0.f, 8000.f), CONTROLLER_PLAYER);
    level->m_playerController = player;
    player->GetObject()->SetSpeed(10000.f);
    // The tank stands exactly at the target point and still gets no hit: the list handed to the
    // bomb decides who is hit, and here it is empty.
    Probe* tank = NewProbe(vec3(0.f, -8000.f, 0.f), CONTROLLER_ENEMY, 1);
    engine::core::array<int> none;
    BombController* bomb = new BombController(player, vec3(0.f, 0.f, 8000.f), vec3(0.f, -8000.f, 0.f), none, vec3());
    const int index = bomb->m_index;
    // The loop stops after 6.4 s at the latest, so a bomb that never ends fails the check below
    // instead of hanging the test.
    for (int frame = 0; frame < 400 && level->FindObjController(index); ++frame)
        Frame(16);
    EXPECT_EQ(nullptr, level->FindObjController(index));
    EXPECT_EQ(1, player->Count(MSG_WEAPON_FINISHED));
    EXPECT_EQ(0, tank->Count(MSG_BOMB_HIT));
}

TEST_F(WeaponsTest, ABombHitsTheListedUnitsAndTheKillIsReportedOnce)
{
    Probe* player = NewProbe(vec3(0.f, 0.f, 8000.f), CONTROLLER_PLAYER);
    level->m_playerController = player;
    player->GetObject()->SetSpeed(10000.f);
    Probe* tank = NewProbe(vec3(0.f, -8000.f, 0.f), CONTROLLER_ENEMY, 1);
    Probe* truck = NewProbe(vec3(300.f, -8000.f, 0.f), CONTROLLER_ENEMY, 2);
    engine::core::array<int> units;
    // The bomb is given the controllers' indices, not pointers to them.
    units.push_back(tank->m_index);
    units.push_back(truck->m_index);
    // The target point lies below z = 0: the bomb ends as it passes 0.
    BombController* bomb =
        new BombController(player, vec3(0.f, 0.f, 8000.f), vec3(0.f, -8000.f, -3000.f), units, vec3());
    const int index = bomb->m_index;
    // Starting far above any height in the test lets the first falling frame set the value.
    float lowest = 1e9f;
    for (int frame = 0; frame < 400 && level->FindObjController(index); ++frame) {
        Frame(16);
        // The bomb may have left the level during this frame, so it is looked up again before the
        // pointer is used.
        if (level->FindObjController(index) && bomb->m_phase == BombController::PHASE_FALLING)
            lowest = std::min(lowest, bomb->GetObject()->m_position.Z);
    }
    // The hits have to reach the units and their kill reports the player, which takes further
    // frames after the bomb is gone.
    for (int frame = 0; frame < 3; ++frame)
        Frame(16);
    // The bomb was never seen as low as its target point, so it ended on the way down.
    EXPECT_GT(lowest, -3000.f);
    EXPECT_EQ(1, tank->Count(MSG_BOMB_HIT));
    EXPECT_EQ(1, truck->Count(MSG_BOMB_HIT));
    EXPECT_EQ(2, player->Count(MSG_KILL));
    EXPECT_EQ(2, player->Count(MSG_KILLED_BY_BOMB));
    // The bomb takes 50 from 10, and BombHit of the probe stops at zero.
    EXPECT_EQ(0.f, tank->m_energy) << "energy stops at zero";
}

// --- the animation pool ----------------------------------------------------------------

TEST_F(WeaponsTest, ThePoolLoadsFortyOneNodesAndHandsThemOutInTurn)
{
    AnimationManager manager;
    ASSERT_EQ(41u, manager.GetCount());
    // The other 18 nodes, 41 less 23, have the indices 23 to 40.
    EXPECT_EQ(23, manager.GetBaseCount());
    for (unsigned i = 0; i < manager.GetCount(); ++i)
        ASSERT_NE(nullptr, manager.GetNode(i)->GetTimeline()) << "node " << i;
    // Kind 0: instances 0 to 5, then 0 again.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(manager.GetNode(unsigned(i % 6)),
                  manager.SetNewAnimation(0, false, 1.f, 0, nullptr, AnimationNode::NoDirection(), vec3()));
    // Kind 1: the base file, files 2, 3 and 4, then the next instance.
    const unsigned expected[] = {6, 23, 29, 35, 7, 24};
    for (unsigned e : expected)
        EXPECT_EQ(manager.GetNode(e),
                  manager.SetNewAnimation(1, false, 1.f, 0, nullptr, AnimationNode::NoDirection(), vec3()));
    // With the additional flag set, kind 3 does have a node, the last one in the pool. The plain
    // call below gets null for the same kind.
    EXPECT_EQ(manager.GetNode(40),
              manager.SetNewAnimation(3, true, false, 1.f, 0, nullptr, AnimationNode::NoDirection(), vec3()));
    // Kind 3 (the flares' once) has no nodes.
    EXPECT_EQ(nullptr, manager.SetNewAnimation(3, false, 1.f, 0, nullptr, AnimationNode::NoDirection(), vec3()));
    EXPECT_EQ(nullptr, manager.SetNewAnimation(6, false, 1.f, 0, nullptr, AnimationNode::NoDirection(), vec3()));
}

TEST_F(WeaponsTest, AModelThatCannotBeLoadedGivesAWarningAndAnEmptyNode)
{
    AnimationManager manager;
    const unsigned before = manager.GetCount();
    manager.LoadNewAnimation("no_such_effect.bdae", true, false);
    // A failed load still adds a node, so the indices of nodes loaded later do not depend on
    // whether the file was found.
    ASSERT_EQ(before + 1, manager.GetCount());
    AnimationNode* empty = manager.GetNode(before);
    ASSERT_NE(nullptr, empty->GetSceneNode());
    EXPECT_EQ(nullptr, empty->GetTimeline());
    // Without a timeline the animation counts as finished. Starting it and updating the pool must
    // cope with that too, and the node ends up hidden.
    EXPECT_TRUE(empty->IsCurAnimFinished());
    empty->StartAnim("anim1", false);
    manager.UpdateAnimations(16);
    EXPECT_FALSE(empty->GetSceneNode()->isVisible());
}

TEST_F(WeaponsTest, FramesAreTwentiethsOfASecondOfTheClip)
{
    AnimationManager manager;
    AnimationNode* anim =
        manager.SetNewAnimation(0, false, 1.f, 0, nullptr, AnimationNode::NoDirection(), vec3(1.f, 2.f, 3.f));
    anim->StartAnim("anim1", false);
    anim->SetCurFrame(3);
    // Frame 3 is 3 * 50 = 150 ms, counted from the start of the clip and not from the start of the
    // timeline. The 20 frames below make a clip of one second.
    EXPECT_EQ(anim->GetTimeline()->getCurrentClipStart() + 150, anim->GetTimeline()->getCurrentTime());
    EXPECT_EQ(3, anim->GetCurFrame());
    EXPECT_EQ(20, anim->GetCurAnimFrames());
    EXPECT_STREQ("anim1", anim->GetCurAnimName());
}

TEST_F(WeaponsTest, ADelayedAnimationShowsOnlyOnceItsDelayHasPassed)
{
    AnimationManager manager;
    AnimationNode* anim = manager.SetNewAnimation(2, false, 1.f, 500, nullptr, AnimationNode::NoDirection(), vec3());
    // Four updates add up to 480 ms, just short of the delay. The 20 ms after the loop make it
    // exactly 500, which is enough to show the node.
    for (int i = 0; i < 4; ++i) {
        manager.UpdateAnimations(120);
        EXPECT_FALSE(anim->GetSceneNode()->isVisible()) << "after " << (i + 1) * 120 << " ms";
    }
    manager.UpdateAnimations(20);
    EXPECT_TRUE(anim->GetSceneNode()->isVisible());
    EXPECT_TRUE(anim->m_updatesEnabled);
}

TEST_F(WeaponsTest, AFadeFromHalfTheClipEndsItWhenAlphaFallsBelowFive)
{
    AnimationManager manager;
    AnimationNode* anim = manager.SetNewAnimation(0, false, 1.f, 0, nullptr, AnimationNode::NoDirection(), vec3());
    anim->StartAnim("anim1", false);
    anim->SetFadeOut(50);
    // The argument is a percentage of the clip: half of 1000 ms is 500.
    EXPECT_EQ(500, anim->m_fadeStart);
    engine::scene::ITimelineController* timeline = anim->GetTimeline();
    const int start = timeline->getCurrentClipStart();
    // Alpha falls from 255 to 0 over the last 500 ms. At 990 it is 255 * 10 / 500 = 5.1, cut to 5;
    // at 991 it is 255 * 9 / 500 = 4.59, cut to 4, which is below the limit.
    timeline->jumpTo(start + 990);
    anim->UpdateAnim();
    EXPECT_FALSE(anim->IsCurAnimFinished()) << "alpha 5 at 990 ms";
    timeline->jumpTo(start + 991);
    anim->UpdateAnim();
    EXPECT_TRUE(anim->IsCurAnimFinished()) << "alpha 4 at 991 ms";
    // Ending the clip also resets the fade, so -1 stands for no fade being set.
    EXPECT_EQ(-1, anim->m_fadeStart);
    manager.UpdateAnimations(16);
    EXPECT_FALSE(anim->GetSceneNode()->isVisible());
}

TEST_F(WeaponsTest, AFollowingAnimationLetsGoOfAnObjectThatDied)
{
    AnimationManager manager;
    CDynamicObject* object = NewObject(vec3(5.f, 6.f, 7.f));
    AnimationNode* anim =
        manager.SetNewAnimation(2, false, 1.f, 0, object, AnimationNode::NoDirection(), vec3(1.f, 0.f, 0.f));
    anim->StartAnim("anim1", true);
    manager.UpdateAnimations(16);
    // The position is the object's plus the offset: (5, 6, 7) + (1, 0, 0).
    EXPECT_EQ(vec3(6.f, 6.f, 7.f), anim->GetSceneNode()->getPosition());
    level->RemoveObj(object);
    manager.UpdateAnimations(16);
    // The pointer has to be dropped in the first update after the removal, as a later one would
    // read an object that the level no longer has.
    EXPECT_EQ(nullptr, anim->m_follow);
}

TEST_F(WeaponsTest, RotationFromAxesGivesBackForwardAndUp)
{
    // Each row is a forward and an up vector of unit length at right angles to each other. The
    // last is slanted: 0.6 * -0.8 + 0.8 * 0.6 = 0. The third points straight up, where an up
    // vector of +Z could not be used.
    const vec3 cases[][2] = {{vec3(0.f, -1.f, 0.f), vec3(0.f, 0.f, 1.f)},
                             {vec3(1.f, 0.f, 0.f), vec3(0.f, 0.f, 1.f)},
                             {vec3(0.f, 0.f, 1.f), vec3(0.f, 1.f, 0.f)},
                             {vec3(0.6f, 0.f, 0.8f), vec3(-0.8f, 0.f, 0.6f)}};
    for (const auto& c : cases) {
        CDynamicObject object;
        object.m_rotation = weapons::RotationFromAxes(c[0], c[1]);
        // The axes are worked out again from the rotation alone, so the check is a round trip and
        // does not depend on how the rotation is stored.
        object.RecomputeAxes();
        EXPECT_NEAR(0.f, (object.m_forward - c[0]).getLength(), 1e-4f);
        EXPECT_NEAR(0.f, (object.m_up - c[1]).getLength(), 1e-4f);
    }
}

} // namespace
