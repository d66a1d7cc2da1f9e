// Tutorial tracking, the achievements that read the player, and the statistics
// of the player's flight.
#include "SpineTestSupport.h"

#include "game/Controllers/PlayerController.h"
#include "game/Objects/CDynamicObject.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Drives the tutorial steps, flight statistics and achievements through the game's singletons,
// with a bare player object and its controller placed in the level. SetUp resets that shared
// state, starts a headless run and then fetches the level and the tracker, so each test begins
// from the same point. The tutorial tests start a step, pass its delay and feed Update with chosen
// milliseconds. The flight test moves the player, advances the run's clock and updates the
// controller, then reads what Statistics and AchievementsManager gathered.
class TrackingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSpine();
        run = std::make_unique<osp::control::HeadlessRun>();
        run->AdvanceBy(1000);
        level = CLevel::GetInstance();
        player = new CDynamicObject();
        level->AddObj(player);
        controller = new PlayerController(player);
        level->AddObjController(controller);
        level->m_playerController = controller;
        player->m_minSpeed = 7000.f;
        tracking = TutorialTracking::GetInstance();
    }
    void TearDown() override
    {
        // The singletons are reset while the run still exists; the run goes last, the reverse of
        // the order in SetUp.
        ResetSpine();
        run.reset();
    }
    // Past the step's one-second start delay.
    void PastDelay() { tracking->Update(1000); }

    std::unique_ptr<osp::control::HeadlessRun> run;
    CLevel* level = nullptr;
    CDynamicObject* player = nullptr;
    PlayerController* controller = nullptr;
    TutorialTracking* tracking = nullptr;
};

TEST_F(TrackingTest, PitchAndRollStepNeedsBothWaysOfEachOrItsTimeLimit)
{
    EXPECT_FALSE(tracking->IsActionComplete()) << "no step yet";
    tracking->StartTrackingAction(TutorialTracking::STEP_PITCH_ROLL);
    // 999 + 1 ms uses up the delay exactly, and none of it counts towards the time limit. The next
    // 15000 ms is not enough either: the limit has to be exceeded, which the final 1 ms does.
    tracking->Update(999);
    tracking->Update(1);
    tracking->Update(15000);
    EXPECT_FALSE(tracking->IsActionComplete());
    tracking->Update(1);
    EXPECT_TRUE(tracking->IsActionComplete()) << "after the delay and 15001 ms without input";

    // Input the other way clears a sum still below a quarter turn.
    tracking->StartTrackingAction(TutorialTracking::STEP_PITCH_ROLL);
    tracking->OnRoll(0.5f);
    // The -0.1 wipes the first 0.5, so the next 0.5 leaves 0.5 rather than 1.0 and wipes the -0.1
    // in turn. One more 0.5 makes the sum 1.0, which the -0.9 can no longer clear.
    tracking->OnRoll(-0.1f);
    tracking->OnRoll(0.5f);
    EXPECT_FLOAT_EQ(tracking->m_positiveRoll, 0.5f);
    EXPECT_FLOAT_EQ(tracking->m_negativeRoll, 0.f);
    tracking->OnRoll(0.5f);
    tracking->OnRoll(-0.9f);
    EXPECT_FLOAT_EQ(tracking->m_positiveRoll, 1.0f) << "past a quarter turn it stays";
    tracking->OnPitch(0.8f);
    PastDelay();
    tracking->Update(16);
    EXPECT_FALSE(tracking->IsActionComplete());
    tracking->OnPitch(-0.8f);
    tracking->Update(16);
    EXPECT_TRUE(tracking->IsActionComplete());

    // Other steps ignore pitch and roll.
    tracking->StartTrackingAction(TutorialTracking::STEP_ALTITUDE);
    tracking->OnRoll(1.f);
    EXPECT_FLOAT_EQ(tracking->m_positiveRoll, 1.0f);
}

TEST_F(TrackingTest, SpeedStepCompletesWhenTheSecondOfItsTwoSpeedsIsReached)
{
    struct Case
    {
        float speeds[3];
        int completeAt;
    };
    // With a minimum speed of 7000, 7900 and 7500 count as slow and 11600 as fast, while 9000 and
    // 10000 count as neither. The third case has no slow speed at all, so it stays open and
    // completeAt is -1.
    const Case cases[] = {
        {{7900.f, 10000.f, 11600.f}, 2}, // slow first, then fast
        {{11600.f, 9000.f, 7500.f}, 2},  // fast first, then slow
        {{11600.f, 12000.f, 9000.f}, -1},
    };
    for (const Case& c : cases) {
        tracking->StartTrackingAction(TutorialTracking::STEP_SPEED);
        PastDelay();
        for (int i = 0; i < 3; ++i) {
            player->m_speed = c.speeds[i];
            tracking->Update(16);
            EXPECT_EQ(tracking->IsActionComplete(), c.completeAt >= 0 && i >= c.completeAt) << i;
        }
    }
    // The speed bar blinks every 500 ms until the control is touched.
    tracking->StartTrackingAction(TutorialTracking::STEP_SPEED);
    PastDelay();
    // The flips come at 501 and 1001 ms in total: 501 lights the bar, 501 + 499 = 1000 leaves it
    // lit, and 1 ms more puts it out.
    tracking->Update(501);
    EXPECT_TRUE(tracking->m_speedBarLit);
    tracking->Update(499);
    EXPECT_TRUE(tracking->m_speedBarLit);
    tracking->Update(1);
    EXPECT_FALSE(tracking->m_speedBarLit);
    tracking->OnSpeed();
    tracking->Update(2000);
    EXPECT_FALSE(tracking->m_speedBarLit);
}

TEST_F(TrackingTest, AltitudeCameraAndEmptySteps)
{
    tracking->StartTrackingAction(TutorialTracking::STEP_ALTITUDE);
    PastDelay();
    // The height to reach lies above 152000 and no higher than 152440.
    player->m_position.Z = 152000.f;
    tracking->Update(16);
    EXPECT_FALSE(tracking->IsActionComplete());
    player->m_position.Z = 152440.f;
    tracking->Update(16);
    EXPECT_TRUE(tracking->IsActionComplete());

    tracking->StartTrackingAction(TutorialTracking::STEP_CAMERA);
    PastDelay();
    // Going back to 1 after 8 alone does not finish the step; the return to 1 after 2 does. The
    // hint timer runs 300, 600 (hint, 100 left), 400, 700 (hint, 200 left), 500, and the last is
    // not above 500.
    for (int type : {1, 8, 1, 2}) {
        level->m_cameraControl.SetControlType(type);
        tracking->Update(300);
        EXPECT_FALSE(tracking->IsActionComplete()) << type;
    }
    level->m_cameraControl.SetControlType(1);
    tracking->Update(300);
    EXPECT_TRUE(tracking->IsActionComplete());
    EXPECT_EQ(tracking->m_cameraHints, 2) << "at 600 and 1200 ms: 501 or more, then 500 less";

    tracking->StartTrackingAction(TutorialTracking::STEP_NOTHING);
    EXPECT_TRUE(tracking->IsActionComplete());
}

TEST_F(TrackingTest, FlightFeedsTheStatisticsAndTheUpsideDownAchievement)
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    profiles->AddProfile(nullptr, 0);
    profiles->SetActiveProfile(0);
    AchievementsManager* achievements = AchievementsManager::GetInstance();
    achievements->InitData();
    Statistics* stats = Statistics::GetInstance();
    level->m_playerPlaneId = 3;

    // Inverted flight at 300 units a frame, 50 frames a second, for 61 s.
    player->m_up = engine::core::vector3df(0, 0, -1);
    bool unlocked = false;
    int frames = 0;
    for (; frames < 61 * 50; ++frames) {
        // The flown distance is the step from the previous to the current position, so the old one
        // is saved before the move. The run's clock and the controller's frame time are separate
        // and both need the 20 ms: the achievement follows the clock, the flight time adds up the
        // frames.
        player->m_prevPosition = player->m_position;
        player->m_position.X += 300.f;
        run->AdvanceBy(20);
        controller->Update(20);
        if (achievements->m_achievements[8].unlocked) {
            unlocked = true;
            break;
        }
    }
    EXPECT_TRUE(unlocked);
    // The clock starts at the first inverted frame: 60 s later it unlocks.
    EXPECT_EQ(frames, 60 * 50);
    // The break skips the last increment, so frames is an index: at 3000, 3001 updates have run,
    // which makes 60020 ms and a distance of 900300.
    EXPECT_EQ(stats->m_totalFlyTime, 20u * (frames + 1));
    EXPECT_EQ(stats->m_aircraftFlyTime[3], stats->m_totalFlyTime);
    EXPECT_FLOAT_EQ(stats->m_flyDistance, 300.f * (frames + 1));
    // Unlocked once: a later frame pays nothing more.
    const int xp = profiles->GetCurrentProfile()->m_experience;
    controller->Update(20);
    EXPECT_EQ(profiles->GetCurrentProfile()->m_experience, xp);
    ASSERT_EQ(achievements->m_missionAchievements.size(), 1u);

    // Upright for a frame stops the clock.
    achievements->m_achievements[8].unlocked = 0;
    achievements->InitData();
    // This inverted frame starts the clock again. By the last update more than 61000 ms have
    // passed since, enough to unlock had the upright frame not come between.
    controller->Update(20);
    run->AdvanceBy(59000);
    player->m_up = engine::core::vector3df(0, 0, 1);
    controller->Update(20);
    player->m_up = engine::core::vector3df(0, 0, -1);
    run->AdvanceBy(2000);
    controller->Update(20);
    EXPECT_FALSE(achievements->m_achievements[8].unlocked);

    // In multiplayer nothing is counted.
    level->m_multiplayer = true;
    const uint32_t flown = stats->m_totalFlyTime;
    controller->Update(20);
    EXPECT_EQ(stats->m_totalFlyTime, flown);
}

TEST_F(TrackingTest, SurvivalistNeedsTheMissionEndedWithLittleEnergy)
{
    CProfileManager* profiles = CProfileManager::GetInstance();
    profiles->AddProfile(nullptr, 0);
    profiles->SetActiveProfile(0);
    AchievementsManager* achievements = AchievementsManager::GetInstance();
    achievements->InitData();
    // The bound is exclusive: 10 is too much energy, 9.99 is little enough.
    controller->m_energy = 10.f;
    EXPECT_FALSE(achievements->CheckSurvivalist());
    controller->m_energy = 9.99f;
    EXPECT_TRUE(achievements->CheckSurvivalist());
    EXPECT_EQ(Statistics::GetInstance()->m_achievementCategories[0], 1);
    // Without a player nothing unlocks.
    achievements->m_achievements[4].unlocked = 0;
    level->m_playerController = nullptr;
    EXPECT_FALSE(achievements->CheckSurvivalist());
}

} // namespace
