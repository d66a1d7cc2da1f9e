// Mission objects and controllers: the object's flight step, the level's
// object and controller lists, and the shared hit and kill rules.
#include "SpineTestSupport.h"

#include "game/Controllers/ObjectController.h"
#include "game/Levels/CLevel.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"

#include "os/Timer.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

// Objects and controllers are registered with the level, then stepped or sent messages by hand, so
// each rule is seen without a running mission. Probe stands in for every controller: it logs its
// messages, its updates and its destruction, while the base class still handles the messages.
// Messages to a shooter or a missile wait in its queue until ProcessMessages is called, whereas a
// hit is given straight to the victim's OnMessage. Objects and controllers are looked up by index,
// so a removed one yields null. The fixture resets the shared state on both sides of a test.
typedef engine::core::vector3d<float> vec3;

// A controller that keeps the messages it receives and the calls made on it.
class Probe : public ObjectController
{
public:
    explicit Probe(CDynamicObject* object, std::vector<int>* deaths = nullptr, int name = 0)
        : ObjectController(object), deaths(deaths), name(name)
    {
        // One hit takes 10, so a probe with this starting energy dies at the first hit.
        m_energy = 10.f;
    }
    // The vector is not owned and must outlive the probe, since the destructor writes to it.
    ~Probe() override
    {
        if (deaths)
            deaths->push_back(name);
    }
    int GetControllerType() override { return CONTROLLER_ENEMY; }
    void OnMessage(MsgObject* msg) override
    {
        // The type and extra value are copied before the base class acts, so the log keeps the
        // order of arrival and does not depend on the message staying alive.
        got.push_back({msg->type, msg->extra});
        ObjectController::OnMessage(msg);
    }
    void MissileHit() override { m_energy -= 10.f; }
    void TankGunHit() override { m_energy -= 10.f; }
    void BombHit() override { m_energy -= 10.f; }
    void Update(unsigned long) override
    {
        // The run is logged before the probe switches itself off, so a probe that stops still
        // appears once in the order.
        ran.push_back(name);
        if (stopAfterRun)
            m_active = false;
    }
    int GetWeaponKind() const override { return kind; }
    int GetWeaponGroup() const override { return group; }

    std::vector<std::vector<int>> got;
    std::vector<int>* deaths;
    // One list is shared by all probes, because the order between controllers is what matters.
    // Being static, it survives a test, and SetUp has to clear it.
    static std::vector<int> ran;
    int name;
    bool stopAfterRun = false;
    int kind = 0;
    int group = -1;
};
std::vector<int> Probe::ran;

class MissionObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The level is fetched only after the reset, and TearDown drops the pointer after its own
        // reset, so a test never keeps a level from before one.
        ResetSpine();
        run = std::make_unique<osp::control::HeadlessRun>();
        run->AdvanceBy(1000);
        level = CLevel::GetInstance();
        Probe::ran.clear();
    }
    void TearDown() override
    {
        // The reset comes before the headless run is destroyed, so whatever it tears down still
        // has its host.
        ResetSpine();
        level = nullptr;
        run.reset();
    }
    // The object is handed to the level and the tests never delete it. Its index follows the order
    // of creation, starting at 0 in each test.
    CDynamicObject* NewObject()
    {
        CDynamicObject* object = new CDynamicObject();
        level->AddObj(object);
        return object;
    }

    std::unique_ptr<osp::control::HeadlessRun> run;
    CLevel* level = nullptr;
};

float QuaternionLength(const engine::core::quaternion& q)
{
    return std::sqrt(q.X * q.X + q.Y * q.Y + q.Z * q.Z + q.W * q.W);
}

TEST_F(MissionObjectsTest, TurningKeepsAUnitRotationAndOrthonormalAxes)
{
    CDynamicObject* object = NewObject();
    object->SetSpeed(1000.f);
    for (int frame = 0; frame < 600; ++frame) {
        // The factors run from -3 to 3 and from -2 to 2, so the mix of rates repeats only after 35
        // frames and covers both signs. Over 600 frames, rounding errors would pile up if the
        // rotation were not kept at unit length. Update clears the rates, so they are set again in
        // each pass.
        object->m_angularVelocity = vec3(0.013f * ((frame % 7) - 3), 0.021f, -0.017f * ((frame % 5) - 2));
        object->Update(33);
        ASSERT_NEAR(1.f, QuaternionLength(object->m_rotation), 1e-4f) << "frame " << frame;
        ASSERT_NEAR(1.f, object->m_forward.getLength(), 1e-4f);
        ASSERT_NEAR(1.f, object->m_up.getLength(), 1e-4f);
        ASSERT_NEAR(0.f, object->m_forward.dotProduct(object->m_up), 1e-4f);
        ASSERT_EQ(vec3(), object->m_angularVelocity) << "the controller must set it every frame";
    }
}

TEST_F(MissionObjectsTest, PositionAdvancesByForwardTimesSpeedTimesTime)
{
    CDynamicObject* object = NewObject();
    // Without this flag an object that does not turn keeps the forward it was built with, (0, 1,
    // 0), and would fly the opposite way.
    object->m_refreshOrientation = true;
    object->SetSpeed(4000.f);
    object->m_position = vec3(10.f, 20.f, 30.f);
    object->Update(100);
    // Identity rotation: forward is (0, -1, 0).
    EXPECT_NEAR(0.f, object->m_forward.X, 1e-6f);
    EXPECT_NEAR(-1.f, object->m_forward.Y, 1e-6f);
    const vec3 before = object->m_position;
    object->Update(250);
    const vec3 step = object->m_position - before;
    EXPECT_NEAR(0.f, step.X, 1e-3f);
    // 4000 a second for 250 ms is 1000 units, along negative Y.
    EXPECT_NEAR(-1000.f, step.Y, 1e-2f);
    EXPECT_NEAR(0.f, step.Z, 1e-3f);
    EXPECT_EQ(before, object->m_prevPosition);
}

TEST_F(MissionObjectsTest, SpeedApproachesItsTargetSlowingTwiceAsFast)
{
    struct Case
    {
        float from, to;
        // A wide gap is closed by a fixed amount for each 100 ms, 90 when speeding up and 180 when
        // slowing. A narrow one is closed by 9 percent of what is left: 50 gives 4.5, then 45.5
        // gives 4.095, hence 5008.595.
        float afterOne, afterTwo;
    } cases[] = {{0.f, 10000.f, 90.f, 180.f}, {10000.f, 0.f, 9820.f, 9640.f}, {5000.f, 5050.f, 5004.5f, 5008.595f}};
    for (const Case& c : cases) {
        CDynamicObject* object = NewObject();
        object->SetSpeed(c.from);
        object->SetSpeedToReach(c.to);
        object->Update(100);
        EXPECT_NEAR(c.afterOne, object->m_speed, 1e-2f) << c.from << " -> " << c.to;
        object->Update(100);
        EXPECT_NEAR(c.afterTwo, object->m_speed, 1e-2f) << c.from << " -> " << c.to;
    }
}

TEST_F(MissionObjectsTest, APositivePitchRateTurnsHalfAsFarAsANegativeOne)
{
    CDynamicObject* down = NewObject();
    CDynamicObject* up = NewObject();
    down->m_angularVelocity = vec3(0.02f, 0.f, 0.f);
    up->m_angularVelocity = vec3(-0.02f, 0.f, 0.f);
    down->Update(100);
    up->Update(100);
    // Forward is a unit vector, so the arcsine of its Z is the pitch angle. The rate counts per
    // sixtieth of a second: 100 ms holds six of them, and 6 times 0.02 is 0.12, which is halved to
    // 0.06 for a positive rate.
    EXPECT_NEAR(-0.06f, std::asin(down->m_forward.Z), 1e-3f);
    EXPECT_NEAR(0.12f, std::asin(up->m_forward.Z), 1e-3f);
}

// Rates turn the object about its own axes, whatever its heading: a negative
// pitch rate raises the nose of an upright aircraft, a negative roll rate lowers
// its right wing, and a banked pull turns it toward the lowered wing.
TEST_F(MissionObjectsTest, RatesTurnTheObjectAboutItsOwnAxes)
{
    const float kQuarter = 1.5707964f;
    // The headings include a quarter turn, a half turn and 0.7, which lies along no world axis. A
    // rate applied about the world's axes could pass at heading 0 but not at all of these.
    for (float heading : {0.f, kQuarter, -2.f * kQuarter, 0.7f}) {
        const engine::core::quaternion start(vec3(0.f, 0.f, heading));
        // The short update with no speed and no rates only derives the axes from the start
        // rotation, so they can be read before the real turn begins.
        auto fresh = [&]() {
            CDynamicObject* object = NewObject();
            object->m_rotation = start;
            object->m_refreshOrientation = true;
            object->Update(10);
            return object;
        };
        CDynamicObject* pitched = fresh();
        const vec3 right = pitched->m_right;
        pitched->m_angularVelocity = vec3(-0.02f, 0.f, 0.f);
        pitched->Update(100);
        EXPECT_NEAR(0.12f, std::asin(pitched->m_forward.Z), 1e-3f) << "heading " << heading;
        EXPECT_NEAR(1.f, pitched->m_right.dotProduct(right), 1e-4f) << "pitching keeps the wings level";

        CDynamicObject* rolled = fresh();
        rolled->m_angularVelocity = vec3(0.f, -0.02f, 0.f);
        rolled->Update(100);
        EXPECT_NEAR(-0.12f, std::asin(rolled->m_right.Z), 1e-3f) << "heading " << heading;
        EXPECT_NEAR(0.f, rolled->m_forward.Z, 1e-4f) << "rolling keeps the nose level";

        // A quarter roll to the right, then a pull: the nose swings toward the
        // start's right.
        CDynamicObject* turning = fresh();
        const vec3 startForward = turning->m_forward, startRight = turning->m_right;
        for (int i = 0; i < 10; ++i) {
            // Ten updates of 100 ms make one second, or sixty sixtieths, so this rate adds up to
            // exactly a quarter turn. It is set in every pass because each Update clears it.
            turning->m_angularVelocity = vec3(0.f, -kQuarter / 60.f, 0.f);
            turning->Update(100);
        }
        for (int i = 0; i < 5; ++i) {
            turning->m_angularVelocity = vec3(-0.02f, 0.f, 0.f);
            turning->Update(100);
        }
        // Five pulls of 0.12 make 0.6 radians. The sine, about 0.56, is the share toward the
        // start's right and passes 0.5; the cosine, about 0.83, is the share still along the old
        // heading and stays below 0.9.
        EXPECT_GT(turning->m_forward.dotProduct(startRight), 0.5f) << "heading " << heading;
        EXPECT_NEAR(0.f, turning->m_forward.Z, 1e-3f) << "a turn in the level plane";
        EXPECT_LT(turning->m_forward.dotProduct(startForward), 0.9f);
    }
}

TEST_F(MissionObjectsTest, WithoutTurningTheObjectKeepsItsLastForward)
{
    CDynamicObject* object = NewObject();
    object->SetSpeed(100.f);
    object->Update(100);
    // Nothing turned: the forward of construction stays.
    EXPECT_EQ(vec3(0.f, 1.f, 0.f), object->m_forward);
    // 100 a second for 100 ms is 10 units, along the forward of construction and not the one an
    // identity rotation would give.
    EXPECT_NEAR(10.f, object->m_position.Y, 1e-4f);
}

TEST_F(MissionObjectsTest, MissilePointsAreAtLeastTwo)
{
    CDynamicObject* object = NewObject();
    object->InitParams();
    // No points were given to this object, so InitParams fills the list up to two, and index 1 can
    // be read on any object it has prepared.
    ASSERT_EQ(2u, object->m_missilePoints.size());
    EXPECT_EQ(vec3(), object->m_missilePoints[1]);
}

TEST_F(MissionObjectsTest, RemovalsKeepCreationOrderAndIndexes)
{
    std::vector<CDynamicObject*> objects;
    for (int i = 0; i < 6; ++i)
        objects.push_back(NewObject());
    level->RemoveObj(objects[3]);
    level->RemoveObj(objects[1]);
    CDynamicObject* late = NewObject();
    // Four objects remain, but the new one takes 6, the next number after 0 to 5. An index held
    // elsewhere therefore cannot come to mean a different object.
    EXPECT_EQ(6, late->m_index) << "indexes are never reused";
    const std::vector<CDynamicObject*> expected = {objects[0], objects[2], objects[4], objects[5], late};
    EXPECT_EQ(expected, level->GetObjects());
    EXPECT_EQ(nullptr, level->FindObj(1));
    EXPECT_EQ(nullptr, level->FindObj(3));
    // The lookup goes by index and not by place in the list: this object now stands third but is
    // still found under 4.
    EXPECT_EQ(objects[4], level->FindObj(4));
    EXPECT_EQ(nullptr, level->FindObj(-1));
    // 7 is the next index to be given out, so nothing has it yet.
    EXPECT_EQ(nullptr, level->FindObj(7));
}

TEST_F(MissionObjectsTest, InactiveControllersDieAfterEveryoneRanAndTakeTheirObjects)
{
    std::vector<int> deaths;
    std::vector<Probe*> probes;
    for (int i = 0; i < 5; ++i) {
        Probe* probe = new Probe(NewObject(), &deaths, i);
        level->AddObjController(probe);
        probes.push_back(probe);
    }
    probes[1]->stopAfterRun = true;
    probes[3]->stopAfterRun = true;
    const int second = probes[1]->GetObject()->m_index;
    level->UpdateControllers();
    // Probe 1 switched itself off before 2, 3 and 4 had their turn, yet they all ran. Removal
    // waits until the pass is over, so the list does not change under it.
    EXPECT_EQ(std::vector<int>({0, 1, 2, 3, 4}), Probe::ran);
    // The dead are removed from the back of the list, so probe 3 goes before probe 1.
    EXPECT_EQ(std::vector<int>({3, 1}), deaths);
    ASSERT_EQ(3u, level->GetControllers().size());
    EXPECT_EQ(probes[0], level->GetControllers()[0]);
    EXPECT_EQ(probes[2], level->GetControllers()[1]);
    EXPECT_EQ(probes[4], level->GetControllers()[2]);
    EXPECT_EQ(3u, level->GetObjects().size());
    EXPECT_EQ(nullptr, level->FindObj(second));
    EXPECT_EQ(nullptr, level->FindObjController(1));
    Probe::ran.clear();
    level->UpdateControllers();
    EXPECT_EQ(std::vector<int>({0, 2, 4}), Probe::ran);
    // The remaining probes still point at the local deaths vector. They are cleared while it is in
    // scope, since a later removal in TearDown would write to a vector that no longer exists.
    level->ClearObjects();
}

TEST_F(MissionObjectsTest, SendersAreFoundAsObjectsAndAsControllers)
{
    CDynamicObject* object = NewObject();
    Probe* probe = new Probe(object);
    level->AddObjController(probe);
    // The second value is the sender's id and the third the receiver's. Objects and controllers
    // have ids of different kinds, and either kind must lead to both the object and its
    // controller.
    MsgObject fromObject = {MSG_MISSILE_HIT, object->GetId(), -1, 0, 0};
    MsgObject fromController = {MSG_MISSILE_HIT, probe->GetId(), -1, 0, 0};
    MsgObject fromLevel = {MSG_MISSILE_HIT, level->GetId(), -1, 0, 0};
    EXPECT_EQ(object, level->FindSenderObj(&fromObject));
    EXPECT_EQ(object, level->FindSenderObj(&fromController));
    EXPECT_EQ(probe, level->FindSenderController(&fromObject));
    EXPECT_EQ(probe, level->FindSenderController(&fromController));
    // The level can send messages too, but it is neither an object nor a controller, so both
    // lookups give null.
    EXPECT_EQ(nullptr, level->FindSenderObj(&fromLevel));
    EXPECT_EQ(nullptr, level->FindSenderController(&fromLevel));
    EXPECT_EQ(3, level->GetSenderType());
}

// A weapon hits a victim: what the shooter is told.
TEST_F(MissionObjectsTest, KillsAreReportedToTheShooterByWeaponKind)
{
    struct Case
    {
        MsgType hit;
        int kind;
        float energy;
        // The general kill message comes first, then the one for the weapon kind. Kinds 2 and 3
        // carry the weapon's group, 7 here, while kinds 1 and 4 carry 0. Kind 6 has no message of
        // its own. With energy 30 the victim survives with 20, and a tank gun reports nothing even
        // when it kills.
        std::vector<std::vector<int>> shooterGets;
    } cases[] = {
        {MSG_MISSILE_HIT, 1, 10.f, {{MSG_KILL, 0}, {MSG_KILLED_BY_MISSILE, 0}}},
        {MSG_MISSILE_HIT, 2, 10.f, {{MSG_KILL, 0}, {MSG_KILLED_BY_MULTI_AIR, 7}}},
        {MSG_MISSILE_HIT, 3, 10.f, {{MSG_KILL, 0}, {MSG_KILLED_BY_MULTI_GROUND, 7}}},
        {MSG_MISSILE_HIT, 4, 10.f, {{MSG_KILL, 0}, {MSG_KILLED_BY_LONG_RANGE, 0}}},
        {MSG_MISSILE_HIT, 6, 10.f, {{MSG_KILL, 0}}},
        {MSG_MISSILE_HIT, 1, 30.f, {}},
        {MSG_TANK_GUN_HIT, 1, 10.f, {}},
    };
    for (const Case& c : cases) {
        // Each case adds three new controllers, so an earlier case's messages cannot show up in
        // this shooter's log.
        Probe* shooter = new Probe(NewObject());
        level->AddObjController(shooter);
        Probe* weapon = new Probe(NewObject());
        weapon->m_owner = shooter;
        weapon->kind = c.kind;
        weapon->group = 7;
        level->AddObjController(weapon);
        Probe* victim = new Probe(NewObject());
        victim->m_energy = c.energy;
        level->AddObjController(victim);
        // The hit names the weapon as its sender, and the shooter is reached through the weapon's
        // m_owner.
        MsgObject hit = {c.hit, weapon->GetId(), victim->GetId(), 0, 0};
        victim->OnMessage(&hit);
        shooter->ProcessMessages();
        EXPECT_EQ(c.shooterGets, shooter->got) << "hit " << int(c.hit) << " kind " << c.kind;
    }
}

TEST_F(MissionObjectsTest, ABombKillNamesTheBomb)
{
    Probe* shooter = new Probe(NewObject());
    level->AddObjController(shooter);
    Probe* bomb = new Probe(NewObject());
    bomb->m_owner = shooter;
    level->AddObjController(bomb);
    Probe* victim = new Probe(NewObject());
    level->AddObjController(victim);
    MsgObject hit = {MSG_BOMB_HIT, bomb->GetId(), victim->GetId(), 0, 0};
    victim->OnMessage(&hit);
    shooter->ProcessMessages();
    // For a bomb the extra value is the bomb's own controller index, not a group, so the shooter
    // can tell which bomb made the kill.
    EXPECT_EQ(std::vector<std::vector<int>>({{MSG_KILL, 0}, {MSG_KILLED_BY_BOMB, bomb->m_index}}), shooter->got);
}

TEST_F(MissionObjectsTest, FlaresGoToEveryLockedMissileLastFirst)
{
    Probe* target = new Probe(NewObject());
    level->AddObjController(target);
    Probe* a = new Probe(NewObject());
    level->AddObjController(a);
    Probe* b = new Probe(NewObject());
    level->AddObjController(b);
    // With no missile locked on, nothing is sent.
    target->FireFlares();
    EXPECT_EQ(0, a->GetPendingCount());
    target->m_lockedMissiles.push_back(a->m_index);
    target->m_lockedMissiles.push_back(b->m_index);
    // No controller has this index. Such an entry must be passed over without keeping the flares
    // from the two missiles that exist.
    target->m_lockedMissiles.push_back(99);
    target->FireFlares();
    a->ProcessMessages();
    b->ProcessMessages();
    EXPECT_EQ(std::vector<std::vector<int>>({{MSG_FLARE, 0}}), a->got);
    EXPECT_EQ(std::vector<std::vector<int>>({{MSG_FLARE, 0}}), b->got);
}

TEST_F(MissionObjectsTest, TheTargetIsAnIndexThatOutlivesNoObject)
{
    Probe* hunter = new Probe(NewObject());
    level->AddObjController(hunter);
    EXPECT_EQ(nullptr, hunter->GetTargetObject());
    CDynamicObject* prey = NewObject();
    hunter->SetTargetObject(prey);
    EXPECT_EQ(prey, hunter->GetTargetObject());
    // The hunter is not told of the removal. It holds only the index, which the level no longer
    // resolves, so it gets null instead of a pointer to a deleted object.
    level->RemoveObj(prey);
    EXPECT_EQ(nullptr, hunter->GetTargetObject());
}

} // namespace
