// The route trigger: boxes every 3500 units along the waypoints (also across
// corners), short and looping routes, and the player's progress, straying
// and the route's end.
#include "SpineTestSupport.h"

#include "game/Controllers/PlayerController.h"
#include "game/Levels/CWaypoint.h"
#include "game/Levels/Triggers/CTriggerERS.h"
#include "game/Objects/CDynamicObject.h"

#include "io/CAttributes.h"
#include "scene/ISceneNode.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using engine::core::vector3df;

class RouteTriggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSpine();
        run = std::make_unique<osp::control::HeadlessRun>();
        engine::SEngineCreationParameters parameters;
        parameters.DriverType = engine::video::EDT_NULL;
        parameters.WindowSize = engine::core::dimension2d<int>(800, 480);
        ASSERT_TRUE(CEngine::Init(parameters));
        level = CLevel::GetInstance();
        level->m_missionIndex = 2;
        player = new CDynamicObject();
        level->AddObj(player);
        PlayerController* controller = new PlayerController(player);
        level->AddObjController(controller);
        level->m_playerController = controller;
    }
    void TearDown() override
    {
        route.reset();
        ResetSpine();
        run.reset();
    }

    // Waypoints with scene ids 1, 2, ... through the points, each naming the next.
    void Waypoints(const std::vector<vector3df>& points, bool loop = false)
    {
        for (size_t i = 0; i < points.size(); ++i) {
            CWaypoint w;
            w.m_sceneId = static_cast<int>(i) + 1;
            w.m_next = i + 1 < points.size() ? static_cast<int>(i) + 2 : (loop ? 1 : -1);
            w.m_position = points[i];
            level->m_waypoints.push_back(w);
        }
    }

    void MakeRoute(const vector3df& at)
    {
        engine::io::CAttributes* attributes = new engine::io::CAttributes();
        attributes->addString("Name", "route");
        attributes->addInt("^FirstWaypoint", 1);
        engine::scene::ISceneNode* node = CEngine::s_scene->addEmptySceneNode();
        node->setPosition(at);
        route = std::make_unique<CTriggerERS>(node, attributes, nullptr);
        attributes->drop();
    }

    std::unique_ptr<osp::control::HeadlessRun> run;
    CLevel* level = nullptr;
    CDynamicObject* player = nullptr;
    std::unique_ptr<CTriggerERS> route;
};

TEST_F(RouteTriggerTest, BoxesAre3500ApartAlongTheRouteAlsoAcrossCorners)
{
    Waypoints({vector3df(0, 0, 0), vector3df(10000, 0, 0), vector3df(10000, 20000, 0), vector3df(10000, 20000, 40000)});
    MakeRoute(vector3df(0, 0, 0));
    // 70000 units of route: boxes at 3500 .. 70000, then one past the end.
    ASSERT_EQ(route->GetRouteBoxCount(), 21);
    for (int i = 0; i < 20; ++i) {
        const float s = 3500.f * (i + 1);
        vector3df expected;
        if (s <= 10000.f)
            expected = vector3df(s, 0, 0);
        else if (s <= 30000.f)
            expected = vector3df(10000, s - 10000.f, 0);
        else
            expected = vector3df(10000, 20000, s - 30000.f);
        const vector3df at = route->GetBox(i)->getPosition();
        EXPECT_NEAR(at.X, expected.X, 0.05f) << i;
        EXPECT_NEAR(at.Y, expected.Y, 0.05f) << i;
        EXPECT_NEAR(at.Z, expected.Z, 0.05f) << i;
        EXPECT_FALSE(route->GetBox(i)->isVisible());
        EXPECT_EQ(route->GetBox(i)->getScale(), vector3df(35, 35, 35));
    }
    // The extra box starts where box 8 is.
    EXPECT_EQ(route->GetBox(route->m_extraBox)->getPosition(), route->GetBox(8)->getPosition());
    EXPECT_EQ(route->m_icon, 4);
}

TEST_F(RouteTriggerTest, ShortLoopingAndEmptyRoutesAreSafe)
{
    // Three boxes: fewer than the ten the look-ahead and the start boxes read.
    Waypoints({vector3df(0, 0, 0), vector3df(10000, 0, 0)});
    MakeRoute(vector3df(0, 0, 0));
    ASSERT_EQ(route->GetRouteBoxCount(), 3);
    EXPECT_EQ(route->GetBox(route->m_extraBox)->getPosition(), route->GetBox(2)->getPosition());
    route->ShowStartBoxes();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(route->GetBox(i)->isVisible());
    route->DoAction(ACTION_START_ROUTE);
    player->m_position = vector3df(100, 0, 0);
    for (int frame = 0; frame < 40; ++frame) {
        player->m_position.X += 500.f;
        route->update(16);
        route->render();
    }

    // A chain that comes back to its start ends where it closes.
    level->m_waypoints.clear();
    Waypoints({vector3df(0, 0, 0), vector3df(7000, 0, 0), vector3df(7000, 7000, 0)}, true);
    MakeRoute(vector3df(0, 0, 0));
    EXPECT_GT(route->GetRouteBoxCount(), 0);
    EXPECT_LT(route->GetRouteBoxCount(), 10);

    // Two waypoints at one place, and a route whose first waypoint is unknown.
    level->m_waypoints.clear();
    Waypoints({vector3df(0, 0, 0), vector3df(0, 0, 0), vector3df(0, 7000, 0)});
    MakeRoute(vector3df(0, 0, 0));
    EXPECT_EQ(route->GetRouteBoxCount(), 3) << "3500 and 7000 on the second leg, one past its end";
    level->m_waypoints.clear();
    MakeRoute(vector3df(0, 0, 0));
    EXPECT_EQ(route->GetRouteBoxCount(), 0);
    route->DoAction(ACTION_START_ROUTE);
    route->update(16);
    route->render();
    route->ShowStartBoxes();
    EXPECT_FALSE(route->wasTriggered()) << "no route, never done";
}

TEST_F(RouteTriggerTest, ThePlayerEntersFollowsStraysAndReachesTheEnd)
{
    std::vector<vector3df> points;
    for (int i = 0; i <= 4; ++i)
        points.push_back(vector3df(20000.f * i, 0, 0));
    Waypoints(points);
    MakeRoute(vector3df(0, 0, 0));
    ASSERT_GE(route->GetRouteBoxCount(), 20);
    route->DoAction(ACTION_START_ROUTE);
    EXPECT_TRUE(route->m_started);
    EXPECT_TRUE(route->m_waiting);

    // Far from the start: nothing yet.
    player->m_position = vector3df(-40000, 0, 0);
    route->update(16);
    EXPECT_FALSE(route->m_entered);
    player->m_position = vector3df(-1000, 0, 0);
    route->update(16);
    EXPECT_TRUE(route->m_entered);
    EXPECT_TRUE(route->m_pathShown);
    EXPECT_FALSE(route->m_waiting);
    EXPECT_FALSE(route->m_hitsEnabled) << "on the route the hit zones spare the player";
    route->render();
    EXPECT_TRUE(route->GetBox(0)->isVisible());
    EXPECT_TRUE(route->GetBox(7)->isVisible());
    EXPECT_FALSE(route->GetBox(8)->isVisible());

    // Along the route the boxes and waypoints advance.
    for (int frame = 0; frame < 40; ++frame) {
        player->m_position.X += 500.f;
        route->update(16);
    }
    EXPECT_GT(route->m_currentBox, 3);
    EXPECT_EQ(route->m_currentWaypoint, 2);

    // Straying: 4900 ms off the route only blinks; past 5000 ms it starts over.
    player->m_position.Y = 8000.f;
    for (int t = 0; t < 4900; t += 100)
        route->update(100);
    EXPECT_TRUE(route->m_offRoute);
    EXPECT_TRUE(route->m_entered);
    route->update(101);
    EXPECT_FALSE(route->m_entered);
    EXPECT_TRUE(route->m_waiting);
    EXPECT_EQ(route->m_currentBox, 0);
    EXPECT_TRUE(route->m_hitsEnabled);

    // Flown to its end without action 17 it starts over; with it, it is done.
    for (bool completed : {false, true}) {
        player->m_position = vector3df(-1000, 0, 0);
        route->update(16);
        ASSERT_TRUE(route->m_entered);
        if (completed)
            route->DoAction(ACTION_COMPLETE_ROUTE);
        for (int frame = 0; frame < 400 && !route->m_waiting; ++frame) {
            player->m_position.X += 500.f;
            route->update(16);
        }
        EXPECT_TRUE(route->m_waiting);
        EXPECT_EQ(route->wasTriggered(), completed);
    }
}

// In the first mission a route left for too long fades the screen to black
// and, once black, asks for the respawn at the checkpoint with the HUD kept
// hidden.
TEST_F(RouteTriggerTest, LeavingTheFirstMissionsRouteFadesBackToTheCheckpoint)
{
    level->m_missionIndex = 0;
    Waypoints({vector3df(0, 0, 0), vector3df(40000, 0, 0), vector3df(80000, 0, 0)});
    MakeRoute(vector3df(0, 0, 0));
    route->DoAction(ACTION_START_ROUTE);
    player->m_position = vector3df(-1000, 0, 0);
    route->update(16);
    ASSERT_TRUE(route->m_entered);
    player->m_position.Y = 20000.f;
    for (int frame = 0; frame < 1000 && !route->m_waiting; ++frame)
        route->update(100);
    ASSERT_TRUE(route->m_waiting) << "the route starts over";
    EXPECT_TRUE(level->m_fadeActive);
    EXPECT_TRUE(level->m_respawnAfterFade);
    EXPECT_FALSE(level->m_respawnRequest) << "not before the screen is black";
    level->m_dt = 1000;
    level->DrawFadeInOut();
    EXPECT_TRUE(level->m_fadeFullyBlack);
    EXPECT_TRUE(level->m_respawnRequest);
    EXPECT_TRUE(level->m_hudHiddenByFade);
    EXPECT_FALSE(level->m_respawnAfterFade);
}

} // namespace
