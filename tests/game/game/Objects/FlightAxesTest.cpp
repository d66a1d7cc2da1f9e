// The aircraft is drawn along the way it flies, whatever its start yaw: the
// scene node's nose and the flight's step agree, before and after the stick
// turns it, and its missiles leave from the launchers where the node draws
// them.
#include "game/Controllers/PlayerController.h"
#include "game/Messages/MissionMessages.h"
#include "game/Weapons/MissileController.h"

#include "core/quaternion.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"

#include "WeaponWorld.h"

#include <cmath>

namespace
{
typedef engine::core::vector3d<float> vec3;

class FlightAxesTest : public WeaponWorldTest
{
protected:
    // The model's nose (-y) and top (+z) as the node draws them.
    static vec3 Drawn(engine::scene::ISceneNode* node, const vec3& axis)
    {
        node->updateAbsolutePosition(false);
        vec3 out;
        node->getAbsoluteTransformation().rotateVect(out, axis);
        return out.normalize();
    }

    // The player's aircraft at a start yaw (radians about z), as the level
    // places it at a checkpoint.
    PlayerController* PlayerAtYaw(float yaw)
    {
        CDynamicObject* object = NewObject(vec3(0.f, 0.f, 20000.f));
        const engine::core::quaternion start(0.f, 0.f, yaw);
        object->m_rotation = start;
        object->m_refreshOrientation = true;
        object->RecomputeAxes();
        object->GetSceneNode()->setRotation(start);
        PlayerController* player = new PlayerController(object);
        level->AddObjController(player);
        level->m_playerController = player;
        player->SetPlaneSettings(1.f, 1.f, 1.f, 1.f);
        object->SetSpeed(8000.f);
        level->m_cameraControl.SetNodeTarget(object);
        return player;
    }

    // An object at a rotation, its node drawing it so.
    CDynamicObject* ObjectAt(const engine::core::quaternion& q, const vec3& at = vec3(0.f, 0.f, 20000.f))
    {
        CDynamicObject* o = NewObject(at);
        o->m_rotation = q;
        o->GetSceneNode()->setRotation(q);
        o->m_refreshOrientation = true;
        return o;
    }
};

const float kYaws[] = {0.f, 1.5707964f, -1.5707964f, 3.1415927f, 0.7853982f, 0.7f, -2.5f};

class StartYawTest : public FlightAxesTest, public ::testing::WithParamInterface<float>
{
};

TEST_P(StartYawTest, TheAircraftIsDrawnAlongItsFlight)
{
    PlayerController* player = PlayerAtYaw(GetParam());
    CDynamicObject* o = player->GetObject();
    EXPECT_GT(Drawn(o->GetSceneNode(), vec3(0.f, -1.f, 0.f)).dotProduct(o->m_forward), 0.9999f);
    const vec3 before = o->m_position;
    for (int frame = 0; frame < 20; ++frame)
        level->Update(16);
    vec3 step = o->m_position - before;
    ASSERT_GT(step.getLength(), 100.f);
    step.normalize();
    const vec3 nose = Drawn(o->GetSceneNode(), vec3(0.f, -1.f, 0.f));
    EXPECT_GT(nose.dotProduct(step), 0.9999f) << "nose " << nose.X << ", " << nose.Y << ", " << nose.Z;
    EXPECT_GT(nose.dotProduct(o->m_forward), 0.9999f);
    EXPECT_GT(Drawn(o->GetSceneNode(), vec3(0.f, 0.f, 1.f)).dotProduct(o->m_up), 0.9999f);
}

INSTANTIATE_TEST_SUITE_P(Yaws, StartYawTest, ::testing::ValuesIn(kYaws));

// The rates act as the controllers count on, on what is drawn: a negative
// pitch rate raises the drawn nose, and a roll toward the object's right then a
// pull turns the drawn aircraft, and its flight, that way.
TEST_F(FlightAxesTest, TheStickTurnsTheDrawnAircraftAsItFlies)
{
    for (float yaw : kYaws) {
        SCOPED_TRACE(yaw);
        CDynamicObject* o = ObjectAt(engine::core::quaternion(0.f, 0.f, yaw));
        o->SetSpeed(8000.f);
        o->Update(16);
        const vec3 startRight = o->m_right;
        EXPECT_GT(Drawn(o->GetSceneNode(), vec3(-1.f, 0.f, 0.f)).dotProduct(startRight), 0.9999f)
            << "the object's right is the model's right (-x) as drawn";

        CDynamicObject* climber = ObjectAt(o->m_rotation);
        climber->Update(16);
        climber->m_angularVelocity = vec3(-0.02f, 0.f, 0.f);
        climber->Update(100);
        EXPECT_NEAR(0.12f, std::asin(Drawn(climber->GetSceneNode(), vec3(0.f, -1.f, 0.f)).Z), 1e-3f);

        for (int i = 0; i < 10; ++i) {
            o->m_angularVelocity = vec3(0.f, -1.5707964f / 60.f, 0.f);
            o->Update(100);
        }
        for (int i = 0; i < 5; ++i) {
            o->m_angularVelocity = vec3(-0.02f, 0.f, 0.f);
            o->Update(100);
        }
        const vec3 before = o->m_position;
        o->Update(100);
        vec3 step = o->m_position - before;
        step.normalize();
        const vec3 nose = Drawn(o->GetSceneNode(), vec3(0.f, -1.f, 0.f));
        EXPECT_GT(nose.dotProduct(startRight), 0.5f) << "the turn goes to the start's right";
        EXPECT_GT(nose.dotProduct(step), 0.999f);
    }
}

// A missile leaves from its launcher where the aircraft draws it, whatever the
// aircraft's heading.
TEST_P(StartYawTest, AMissileLeavesFromItsLauncherAsDrawn)
{
    PlayerController* player = PlayerAtYaw(GetParam());
    CDynamicObject* o = player->GetObject();
    const vec3 launcher(150.f, 40.f, -30.f);
    o->m_missilePoints.clear();
    o->m_missilePoints.push_back(launcher);
    engine::scene::ISceneNode* dummy = CEngine::s_scene->addEmptySceneNode(o->GetSceneNode(), -1);
    dummy->setPosition(launcher);
    o->GetSceneNode()->setPosition(o->m_position);
    o->GetSceneNode()->updateAbsolutePosition(true);
    const vec3 drawn = dummy->getAbsolutePosition();
    player->m_weaponPack.m_weapons[0] = Weapon{4, 4, WeaponType::Standard};
    player->m_weaponPack.m_currentWeapon = 0;
    ASSERT_TRUE(player->FireMissile());
    MissileController* missile = nullptr;
    for (ObjectController* c : level->GetControllers())
        if (c->GetControllerType() == CONTROLLER_MISSILE)
            missile = static_cast<MissileController*>(c);
    ASSERT_NE(missile, nullptr);
    const vec3 start = missile->GetObject()->m_position;
    EXPECT_NEAR(drawn.X, start.X, 0.05f);
    EXPECT_NEAR(drawn.Y, start.Y, 0.05f);
    EXPECT_NEAR(drawn.Z, start.Z, 0.05f);
}
} // namespace
