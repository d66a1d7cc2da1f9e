// The player's vapour and the camera's HUD switch over the loaded demo mission:
// the vapour model of the flown aircraft follows it and shows by the pull; the
// missile camera and free look hide the HUD and every way out of them shows it
// again, also after a held launch whose missile explodes.
#include "game/CEngine.h"
#include "game/Controllers/PlayerController.h"
#include "game/Controls.h"
#include "game/Levels/CLevel.h"
#include "game/Objects/CDynamicObject.h"
#include "game/VyreGame.h"
#include "game/Animations/AnimationManager.h"
#include "game/Animations/AnimationNode.h"
#include "platform/GamePadManager.h"

#include "collada/CColladaMeshBuffer.h"
#include "collada/CSceneNode.h"
#include "os/Timer.h"
#include "scene/IMesh.h"
#include "scene/IMeshSceneNode.h"
#include "scene/ISceneManager.h"
#include "scene/ITimelineController.h"
#include "video/EMaterialFlags.h"
#include "video/SMaterial.h"

#include "LoadedMission.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

typedef engine::core::vector3d<float> vec3;

class PlayerEffectsTest : public LoadedFlight
{
protected:
    void TearDown() override
    {
        level->m_cameraControl.SetControlType(1);
        level->m_cameraControl.SetNodeTarget(level->GetPlayerAircraft());
        game->m_hudEnabled = true;
    }
    // The first vertex colour of each of the vapour's mesh nodes.
    std::vector<engine::video::SColor> VapourColours() const
    {
        std::vector<engine::video::SColor> colours;
        for (unsigned i = 0; i < player->m_vapourMeshes.size(); ++i) {
            auto* meshNode = dynamic_cast<engine::scene::IMeshSceneNode*>(player->m_vapourMeshes[i]);
            engine::scene::IMesh* mesh = meshNode ? meshNode->getMesh() : nullptr;
            auto* buffer = mesh && mesh->getMeshBufferCount()
                               ? dynamic_cast<engine::collada::CColladaMeshBuffer*>(mesh->getMeshBuffer(0))
                               : nullptr;
            if (buffer && buffer->getWritableColors() && buffer->getVertexCount())
                colours.push_back(buffer->getWritableColors()[buffer->getVertexCount() - 1]);
        }
        return colours;
    }
};

TEST_F(PlayerEffectsTest, TheVapourModelIsLoadedOnceAndFollowsTheAircraft)
{
    Frame(50);
    ASSERT_TRUE(player->m_vapourLoaded);
    ASSERT_NE(player->m_vapour, nullptr);
    engine::scene::ISceneNode* node = player->m_vapour->GetSceneNode();
    ASSERT_NE(node, nullptr);
    ASSERT_NE(player->m_vapour->GetTimeline(), nullptr) << "the default aircraft's vapour has its clip";
    EXPECT_STREQ(player->m_vapour->GetCurAnimName(), "loop");
    EXPECT_FALSE(player->m_vapour->IsCurAnimFinished());
    ASSERT_GT(player->m_vapourMeshes.size(), 0u);
    for (unsigned m = 0; m < player->m_vapourMeshes.size(); ++m)
        for (unsigned i = 0; i < player->m_vapourMeshes[m]->getMaterialCount(); ++i) {
            engine::scene::ISceneNode* mesh = player->m_vapourMeshes[m];
            EXPECT_EQ(mesh->getMaterial(i)->MaterialType, 25u);
            EXPECT_TRUE(mesh->getMaterial(i)->getFlag(engine::video::EMF_GOURAUD_SHADING));
        }
    const unsigned pool = level->m_animationManager->GetCount();
    CDynamicObject* o = player->GetObject();
    o->SetSpeed(8000.f);
    for (int frame = 0; frame < 5; ++frame)
        Frame(50);
    EXPECT_EQ(level->m_animationManager->GetCount(), pool) << "loaded once";
    EXPECT_EQ(node->getPosition(), o->m_position);
    EXPECT_FALSE(player->m_vapour->IsCurAnimFinished()) << "the loop never ends";
}

// alpha = |pitch| x 5000, a fifth for a positive pitch, within [0, 160] (the
// full pull, 0.04, reaches it); shown from 6 with every vertex at that alpha,
// white by day and dimmed at night (unlit white glowed over a night's dark
// aircraft).
TEST_F(PlayerEffectsTest, TheVapourShowsByThePull)
{
    Frame(50);
    ASSERT_NE(player->m_vapour, nullptr);
    engine::scene::ISceneNode* node = player->m_vapour->GetSceneNode();
    struct Case
    {
        float pitch;
        int alpha;
    };
    const Case cases[] = {{0.f, 0},      {0.001f, 1},   {-0.001f, 5}, {-0.0013f, 6}, {0.0062f, 6},
                          {-0.012f, 60}, {-0.02f, 100}, {0.02f, 20},  {-0.04f, 160}, {-0.06f, 160},
                          {0.06f, 60},   {0.2f, 160},   {-1.f, 160}};
    CDynamicObject* o = player->GetObject();
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerController::VapourAlpha(c.pitch), c.alpha) << c.pitch;
        o->m_prevControlInput.X = c.pitch;
        player->UpdateVapour();
        const bool shown = c.alpha >= PlayerController::kVapourMinAlpha;
        EXPECT_EQ(node->isVisible(), shown) << c.pitch;
        if (shown) {
            for (const engine::video::SColor& colour : VapourColours())
                EXPECT_EQ(colour, engine::video::SColor(c.alpha, 245, 247, 250)) << c.pitch;
        }
    }
    // At night (the ninth mission's row) the same pull is a dim grey.
    const int mission = level->m_missionIndex;
    level->m_missionIndex = 8;
    const engine::video::SColor night = PlayerController::VapourColour(160);
    level->m_missionIndex = mission;
    EXPECT_EQ(night.getAlpha(), 160u);
    EXPECT_LE(night.getRed(), 100u);
    EXPECT_LE(night.getBlue(), 100u);
    // A dead aircraft pulls no vapour.
    o->m_prevControlInput.X = -0.05f;
    player->m_deathTime = 10;
    player->UpdateVapour();
    EXPECT_FALSE(node->isVisible());
    player->m_deathTime = -1;
    o->m_prevControlInput.X = 0.f;
}

// The speed lines and the cone are models of their own with their clips: at
// speed in the chase view both show; the cone's clip ends by itself (its
// timeline runs with the scene) and hides it, and the next crossing starts it
// again.
TEST_F(PlayerEffectsTest, TheSpeedLinesAndTheConeAreRealModelsThatShowAtSpeed)
{
    CCameraControl& camera = level->m_cameraControl;
    camera.SetControlType(1);
    CDynamicObject* o = player->GetObject();
    o->SetSpeed(17000.f);
    o->SetSpeedToReach(17000.f);
    Frame(20);
    ASSERT_NE(player->m_speedEffect, nullptr);
    ASSERT_NE(player->m_condensationAnim, nullptr);
    for (AnimationNode* effect : {player->m_speedEffect, player->m_condensationAnim}) {
        ASSERT_NE(effect->GetTimeline(), nullptr) << "a model with its clip";
        EXPECT_STREQ(effect->GetCurAnimName(), "anim1");
        engine::core::array<engine::scene::ISceneNode*> meshes;
        effect->GetSceneNode()->getSceneNodesFromType(
            static_cast<engine::scene::ESCENE_NODE_TYPE>(engine::collada::ESNT_COLLADA_MESH), meshes);
        EXPECT_GT(meshes.size(), 0u);
        EXPECT_TRUE(effect->GetSceneNode()->isVisible());
    }
    int frame = 0;
    for (; frame < 100 && !player->m_condensationAnim->IsCurAnimFinished(); ++frame)
        Frame(20);
    EXPECT_TRUE(player->m_condensationAnim->IsCurAnimFinished());
    EXPECT_GE(frame * 20, 700) << "the cone's clip runs its course";
    Frame(20);
    EXPECT_FALSE(player->m_condensationAnim->GetSceneNode()->isVisible());
    EXPECT_TRUE(player->m_speedEffect->GetSceneNode()->isVisible()) << "the lines loop on";
    EXPECT_FALSE(player->m_speedEffect->IsCurAnimFinished());
    // Slower and fast again: a new cone.
    o->SetSpeed(12000.f);
    o->SetSpeedToReach(12000.f);
    Frame(20);
    EXPECT_FALSE(player->m_speedEffect->GetSceneNode()->isVisible());
    o->SetSpeed(17000.f);
    o->SetSpeedToReach(17000.f);
    Frame(20);
    EXPECT_TRUE(player->m_condensationAnim->GetSceneNode()->isVisible());
    EXPECT_FALSE(player->m_condensationAnim->IsCurAnimFinished());
    o->SetSpeed(10000.f);
    o->SetSpeedToReach(10000.f);
    Frame(20);
}

// The HUD-shown flag after a change of view: the missile camera and free look
// hide it; leaving the missile camera (but for its explosion or none), the
// explosion or free look shows it; other changes leave it.
TEST_F(PlayerEffectsTest, TheMissileCameraAndFreeLookHideTheHudAndLeavingThemShowsIt)
{
    CCameraControl& camera = level->m_cameraControl;
    struct Case
    {
        int from, to;
        bool before, after;
    };
    const Case cases[] = {
        {1, 3, true, false},  {3, 1, false, true},  {3, 4, false, false}, {3, 0, false, false}, {4, 1, false, true},
        {4, 6, false, true},  {1, 5, true, false},  {5, 1, false, true},  {5, 8, false, true},  {1, 2, false, false},
        {2, 1, false, false}, {6, 1, false, false}, {1, 8, true, true},   {3, 2, false, true},
    };
    for (const Case& c : cases) {
        camera.SetControlType(0);
        camera.SetControlType(c.from);
        game->m_hudEnabled = c.before;
        camera.SetControlType(c.to);
        EXPECT_EQ(game->m_hudEnabled, c.after) << c.from << " -> " << c.to;
    }
    // Leaving the missile camera stops following the launched weapon.
    camera.SetControlType(3);
    player->m_launchedWeapon = 7;
    player->m_fireHoldTimer = 5;
    camera.SetNodeTarget(nullptr);
    camera.SetControlType(1);
    EXPECT_EQ(player->m_launchedWeapon, -1);
    EXPECT_EQ(player->m_fireHoldTimer, -1);
    EXPECT_EQ(camera.GetNodeTarget(), player->GetObject());
}

TEST_F(PlayerEffectsTest, ARespawnShowsTheHud)
{
    level->m_cameraControl.SetControlType(5);
    ASSERT_FALSE(game->m_hudEnabled);
    level->Respawn();
    EXPECT_TRUE(game->m_hudEnabled);
    EXPECT_EQ(level->m_cameraControl.GetControlType(), 1);
}

// The fire key held after a launch follows the missile; it explodes on the
// ground, the explosion view ends by itself 5 s later by letting the key go,
// and the player is back in the chase view with the HUD.
TEST_F(PlayerEffectsTest, AfterAHeldLaunchAndItsExplosionTheHudIsShownAgain)
{
    CCameraControl& camera = level->m_cameraControl;
    camera.SetControlType(1);
    CDynamicObject* o = player->GetObject();
    camera.SetNodeTarget(o);
    game->m_hudEnabled = true;
    // Hovering high over the land, nose steeply down, a missile in the slot.
    o->SetSpeed(0.f);
    o->SetSpeedToReach(0.f);
    const engine::core::quaternion down(-1.2f, 0.f, 0.f);
    o->m_rotation = down;
    o->GetSceneNode()->setRotation(down);
    o->m_refreshOrientation = true;
    player->m_weaponPack.m_currentWeapon = 0;
    ASSERT_GT(player->CurrentWeapon().m_ammo, 0);
    player->m_cooldown[0] = player->m_cooldown[1] = PlayerController::kCooldownTime;
    Frame(20);
    ASSERT_LT(o->m_forward.Z, -0.8f) << "the nose points at the ground";

    GamePad* pad = GamePadManager::GetInstance()->GetGamePad(0);
    pad->KeyboardKeyPressed(0x2000);
    int frame = 0;
    for (; frame < 60 && camera.GetControlType() != 3; ++frame)
        Frame(20);
    ASSERT_EQ(camera.GetControlType(), 3) << "the held key follows the missile";
    EXPECT_FALSE(game->m_hudEnabled);
    EXPECT_NE(camera.GetNodeTarget(), o);
    for (frame = 0; frame < 1000 && camera.GetControlType() == 3; ++frame)
        Frame(20);
    ASSERT_EQ(camera.GetControlType(), 4) << "the missile exploded in view";
    EXPECT_FALSE(game->m_hudEnabled);
    for (frame = 0; frame < 400 && camera.GetControlType() == 4; ++frame)
        Frame(20);
    EXPECT_EQ(camera.GetControlType(), 1) << "the chase view the launch left";
    EXPECT_EQ(camera.GetNodeTarget(), o);
    EXPECT_TRUE(game->m_hudEnabled);
    EXPECT_GE(frame * 20, 5000) << "the explosion view lasted its 5 s";
    pad->Reset();
    Frame(20);
}

} // namespace
