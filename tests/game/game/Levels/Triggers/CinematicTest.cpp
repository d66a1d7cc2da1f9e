// The cinematic trigger on the built content: the second mission's opening
// cinematic moves its actors, the player and the camera along its animation
// and ends with it; a skip ends it a second later; the screen fade around it.
#include "LoadedMission.h"

#include "game/Animations/AnimationNode.h"
#include "game/Levels/Triggers/CTriggerCinematic.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/Triggers/CTriggerTimer.h"
#include "game/Objects/CDynamicObject.h"
#include "platform/GamePad.h"
#include "platform/GamePadManager.h"

#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"
#include "scene/ITimelineController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

typedef engine::core::vector3d<float> vec3;

class CinematicTest : public LoadedMission
{
protected:
    static void SetUpTestSuite() { Load(1); }
    void SetUp() override
    {
        LoadedMission::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(level->m_triggerManager, nullptr);
    }
    // One frame as the game runs it: the scene's animation, then the level.
    void Frame(unsigned dt)
    {
        CEngine::s_scene->update(static_cast<float>(dt), false);
        level->Update(dt);
    }
    CTriggerCinematic* Opening() const
    {
        return static_cast<CTriggerCinematic*>(
            level->m_triggerManager->FindTriggerByNameType("opening", TRIGGER_CINEMATIC));
    }
};

// The opening cinematic of the second mission ("Juarez_1.bdae"): its trigger
// node is at (844800, 1250000, 40000); every dummy moves 32000 units along -Y
// in the 4000 ms of the clip "cinematic".
// The nodes under root named as the second mission's air defences (the scene's
// own, and the units spawned from them).
size_t Defences(engine::scene::ISceneNode* root)
{
    size_t count = 0;
    for (engine::scene::ISceneNode* child : root->getChildren())
        for (const char* name : {"sam_west", "sam_east", "radar_tower"})
            count += std::string(child->getName()) == name;
    return count;
}

TEST_F(CinematicTest, TheActorsFollowTheAnimationAndTheTriggerEndsWithIt)
{
    CTriggerCinematic* cinematic = Opening();
    ASSERT_NE(cinematic, nullptr);
    ASSERT_NE(cinematic->m_animation, nullptr);
    engine::scene::ITimelineController* timeline = cinematic->m_animation->GetTimeline();
    ASSERT_NE(timeline, nullptr) << "the cinematic scene has its animation";
    ASSERT_NE(cinematic->m_cinematicNode, nullptr);
    EXPECT_FALSE(cinematic->m_cinematicNode->isVisible()) << "hidden until it starts";
    ASSERT_FALSE(cinematic->m_started);

    // The start checkpoint's action starts the cinematic with the mission.
    level->m_startRequest = true;
    level->Update(50);
    ASSERT_TRUE(cinematic->m_started);
    EXPECT_TRUE(level->m_cinematic);
    EXPECT_EQ(level->m_cinematicTrigger, cinematic);
    EXPECT_EQ(level->m_cameraControl.GetControlType(), 7);
    EXPECT_TRUE(cinematic->m_cinematicNode->isVisible());
    ASSERT_NE(cinematic->m_cameraDummy, nullptr);
    ASSERT_NE(cinematic->m_targetDummy, nullptr);
    EXPECT_EQ(cinematic->m_playerDummy, nullptr);
    // The bomber (an "actor" naming its model) and the wingman (the player's model).
    ASSERT_EQ(cinematic->m_actors.size(), 2u);
    ASSERT_EQ(cinematic->m_actorDummies.size(), 2u);
    EXPECT_STREQ(cinematic->m_actorDummies[0]->getName(), "actor_bomber");
    EXPECT_STREQ(cinematic->m_actorDummies[1]->getName(), "wingman_left");
    engine::scene::ISceneNode* root = CEngine::s_scene->getRootSceneNode();
    for (engine::scene::ISceneNode* actor : cinematic->m_actors)
        EXPECT_EQ(actor->getParent(), root);
    const size_t sceneWithActors = root->getChildren().size();
    const size_t defencesBefore = Defences(root);
    EXPECT_EQ(level->m_triggerManager->m_currentStage, 0) << "the mission waits for the cinematic";

    const vec3 place(844800.f, 1250000.f, 40000.f);
    const vec3 bomberStart = place + vec3(-400.f, -300.f, 200.f);
    const vec3 wingmanStart = place + vec3(160.f, 120.f, -20.f);
    engine::scene::ISceneNode* bomber = cinematic->m_actors[0];
    CDynamicObject* player = level->GetPlayerAircraft();
    ASSERT_NE(player, nullptr);

    int frames = 0;
    bool fadeBeforeTheEnd = false;
    vec3 bomberAt = bomber->getPosition();
    while (!cinematic->m_finished && frames < 200) {
        Frame(50);
        ++frames;
        if (cinematic->m_finished)
            break;
        const float t = static_cast<float>(timeline->getCurrentTime());
        ASSERT_LE(t, 4000.f);
        // Each actor sits on its dummy, which the clip moves.
        for (size_t i = 0; i < cinematic->m_actors.size(); ++i)
            EXPECT_EQ(cinematic->m_actors[i]->getPosition(), cinematic->m_actorDummies[i]->getAbsolutePosition());
        const vec3 expected = bomberStart + vec3(0.f, -8.f * t, 0.f);
        EXPECT_LT((bomber->getPosition() - expected).getLength(), 1.f) << "at " << t << " ms";
        bomberAt = bomber->getPosition();
        const vec3 wingmanExpected = wingmanStart + vec3(0.f, -8.f * t, 0.f);
        EXPECT_LT(std::abs(cinematic->m_actors[1]->getPosition().Y - wingmanExpected.Y), 1.f) << "at " << t << " ms";
        // The player sits on the target dummy; the camera looks from its dummy at it.
        EXPECT_LT((player->m_position - (place + vec3(0.f, -8.f * t, 0.f))).getLength(), 1.f);
        EXPECT_LT((level->m_cameraControl.m_position - cinematic->m_cameraDummy->getAbsolutePosition()).getLength(),
                  1.f);
        fadeBeforeTheEnd = fadeBeforeTheEnd || level->m_fadeActive;
        if (t < 2400.f) {
            EXPECT_FALSE(level->m_fadeActive) << "the fade starts in the last 1500 ms";
        }
    }
    // 4000 ms of clip at 50 ms a frame (its first frame stands still), and
    // the frame that passes its end.
    EXPECT_EQ(frames, 82);
    EXPECT_TRUE(fadeBeforeTheEnd);
    EXPECT_LT((bomberAt - (bomberStart + vec3(0.f, -32000.f, 0.f))).getLength(), 1.f) << "the clip's last frame";

    // The end: the actors leave the scene, the camera and the player's place come back.
    // The trigger fires as the cinematic ends: the next stage's checkpoint has
    // already spawned the three air defences.
    EXPECT_TRUE(cinematic->m_actors.empty());
    const size_t defences = Defences(root) - defencesBefore;
    EXPECT_EQ(defences, 3u);
    EXPECT_EQ(root->getChildren().size() - defences, sceneWithActors - 2);
    EXPECT_FALSE(level->m_cinematic);
    EXPECT_EQ(level->m_cinematicTrigger, nullptr);
    EXPECT_EQ(level->m_cameraControl.GetControlType(), 1);
    EXPECT_FALSE(cinematic->m_cinematicNode->isVisible());
    // Its action has taken the mission to its next stage.
    Frame(50);
    EXPECT_TRUE(cinematic->m_done);
    EXPECT_EQ(level->m_triggerManager->m_currentStage, 1);
}

// The HUD's skip request ends the animation 1000 ms later, with the screen put
// fully black; the end follows at the next update.
TEST_F(CinematicTest, ASkipEndsTheCinematicASecondAfterTheRequest)
{
    engine::scene::ISceneNode* scene = nullptr;
    Scene3d::GetInstance()->LoadMeshSceneNode("Juarez_1.bdae", scene);
    ASSERT_NE(scene, nullptr);
    CEngine::s_scene->getRootSceneNode()->addChild(scene);
    scene->drop();
    {
        CTriggerCinematic cinematic(scene, nullptr);
        cinematic.Start();
        ASSERT_TRUE(level->m_cinematic);
        ASSERT_EQ(cinematic.m_actors.size(), 2u);
        Frame(100);
        cinematic.EndCinematic();
        int ms = 0;
        while (!cinematic.m_finished && ms < 3000) {
            Frame(100);
            cinematic.update(100);
            ms += 100;
            if (ms < 1000) {
                EXPECT_FALSE(cinematic.m_animation->IsCurAnimFinished()) << ms;
            }
        }
        EXPECT_EQ(ms, 1100) << "the animation ends at the request's second, the cinematic at the next update";
        EXPECT_TRUE(level->m_fadeFullyBlack);
        EXPECT_EQ(level->m_fadeAlpha, 255);
        EXPECT_FALSE(level->m_cinematic);
        EXPECT_TRUE(cinematic.m_actors.empty());
        level->m_fadeActive = false;
        level->m_fadeFullyBlack = false;
        level->m_fadeAlpha = 0;
    }
}

// A cinematic whose scene has no animation, or no scene at all, still ends (at
// its first update) instead of holding the mission in the cinematic forever.
TEST_F(CinematicTest, ACinematicWithoutAnimationEndsAtItsFirstUpdate)
{
    engine::scene::ISceneNode* still = CEngine::s_scene->addEmptySceneNode(nullptr, -1);
    for (engine::scene::ISceneNode* node : {still, static_cast<engine::scene::ISceneNode*>(nullptr)}) {
        CTriggerCinematic cinematic(node, nullptr);
        cinematic.Start();
        EXPECT_TRUE(level->m_cinematic);
        cinematic.update(50);
        EXPECT_TRUE(cinematic.m_finished);
        EXPECT_FALSE(level->m_cinematic);
        EXPECT_TRUE(cinematic.wasTriggered());
    }
}

// Pad key 13 held when the cinematic camera gives way is let go (its release
// shows at the next key update); other keys stay held.
TEST_F(CinematicTest, AKeyHeldThroughTheCinematicCameraIsReleasedWhenItEnds)
{
    GamePad* pad = GamePadManager::GetInstance()->GetGamePad(0);
    ASSERT_NE(pad, nullptr);
    CCameraControl& camera = level->m_cameraControl;
    const int type = camera.GetControlType();
    camera.SetControlType(7);
    pad->KeyboardKeyPressed(0x2000 | 0x10);
    pad->KeyboardUpdateKeys();
    ASSERT_EQ(pad->GetKeys() & 0x2010u, 0x2010u);
    camera.SetControlType(1);
    pad->KeyboardUpdateKeys();
    EXPECT_EQ(pad->GetKeys() & 0x2010u, 0x10u);
    EXPECT_TRUE(pad->GetKeysReleased() & 0x2000u);
    pad->Reset();
    camera.SetControlType(type);
}

// A checkpoint copy shares the animation node: putting back a copy taken
// before the start releases the actors of the running play, and only the live
// trigger frees the node (the sanitizers see a double release).
TEST_F(CinematicTest, ACheckpointCopySharesTheAnimationAndNeverReleasesIt)
{
    engine::scene::ISceneNode* scene = nullptr;
    Scene3d::GetInstance()->LoadMeshSceneNode("Juarez_1.bdae", scene);
    ASSERT_NE(scene, nullptr);
    CEngine::s_scene->getRootSceneNode()->addChild(scene);
    scene->drop();
    engine::scene::ISceneNode* root = CEngine::s_scene->getRootSceneNode();
    const size_t before = root->getChildren().size();
    {
        CTriggerCinematic cinematic(scene, nullptr);
        cinematic.saveState();
        ASSERT_NE(cinematic.GetBackup(), nullptr);
        EXPECT_EQ(cinematic.GetBackup()->m_animation, cinematic.m_animation);
        cinematic.Start();
        ASSERT_EQ(cinematic.m_actors.size(), 2u);
        EXPECT_EQ(root->getChildren().size(), before + 2);
        cinematic.saveState();
        EXPECT_TRUE(cinematic.GetBackup()->m_actors.empty()) << "a copy keeps no actors";
        cinematic.loadState();
        EXPECT_EQ(cinematic.m_actors.size(), 2u) << "a copy of the running play keeps it";
        cinematic.m_started = false;
        cinematic.saveState();
        cinematic.m_started = true;
        cinematic.loadState();
        EXPECT_FALSE(cinematic.m_started);
        EXPECT_TRUE(cinematic.m_actors.empty());
        EXPECT_EQ(root->getChildren().size(), before);
        EXPECT_FALSE(scene->isVisible());
        level->EndCinematicPhase();
    }
    EXPECT_EQ(root->getChildren().size(), before - 1) << "the live trigger's animation node took its scene";
}

// The screen fade: out by max(1, 0.4 x dt) a frame to black, held black while
// a cinematic runs, then in again to clear.
TEST_F(CinematicTest, TheScreenFadesOutHoldsDuringACinematicAndFadesIn)
{
    struct Step
    {
        unsigned dt;
        int alpha;
    };
    level->m_fadeAlpha = 0;
    level->StartFadeOut();
    for (const Step& s : {Step{1, 1}, Step{40, 17}, Step{2, 18}, Step{1000, 255}}) {
        level->m_dt = s.dt;
        level->DrawFadeInOut();
        EXPECT_EQ(level->m_fadeAlpha, s.alpha) << "dt " << s.dt;
    }
    EXPECT_TRUE(level->m_fadeFullyBlack);
    level->m_cinematic = true;
    level->m_dt = 40;
    level->DrawFadeInOut();
    EXPECT_EQ(level->m_fadeAlpha, 255) << "black while the cinematic runs";
    level->m_cinematic = false;
    int frames = 0;
    while (level->m_fadeActive && frames < 100) {
        level->DrawFadeInOut();
        ++frames;
    }
    EXPECT_EQ(frames, 16) << "255 down by 16 a frame";
    EXPECT_EQ(level->m_fadeAlpha, 0);
    EXPECT_TRUE(level->m_fadeFinished);
    EXPECT_FALSE(level->m_fadeFullyBlack);
    level->DrawFadeInOut();
    EXPECT_FALSE(level->m_fadeFinished) << "an inactive fade clears its finished flag";

    // A fade out asked for a respawn asks for it once black.
    level->m_respawnAfterFade = true;
    level->StartFadeOut();
    level->m_dt = 1000;
    level->DrawFadeInOut();
    EXPECT_TRUE(level->m_respawnRequest);
    EXPECT_TRUE(level->m_hudHiddenByFade);
    EXPECT_FALSE(level->m_respawnAfterFade);
    level->m_respawnRequest = false;
    level->m_hudHiddenByFade = false;
    level->m_fadeActive = false;
    level->m_fadeFullyBlack = false;
    level->m_fadeAlpha = 0;
}

} // namespace
