// The minimap: world to screen against an independent computation, zoom and
// pan within the map's borders, touches, and the guards of a window without
// width and a world without dimensions.
#include "SpineTestSupport.h"

#include "game/Controllers/PlayerController.h"
#include "game/Levels/Minimap.h"
#include "game/Objects/CDynamicObject.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace
{

using engine::core::position2d;
using engine::core::rect;
using engine::core::vector2d;
using engine::core::vector3df;

// Each test gets a fresh headless run, player and map. A test places the player by writing
// m_position directly and then calls ComputeVisibleRect, which centres the view on him as far as
// the map's borders allow.
class MinimapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSpine();
        run = std::make_unique<osp::control::HeadlessRun>();
        player = new CDynamicObject();
        controller = new PlayerController(player);
        minimap = std::make_unique<Minimap>(controller, "no_such_map.png");
        minimap->SetWindowRect(rect<float>(445.f, 47.f, 748.f, 350.f));
        // The world is 153600 units a side, so one pixel of the 512-pixel map covers 300 units at
        // zoom 1.
        minimap->Set3DLevelDimensions(3 * 512 * 100.f, 3 * 512 * 100.f);
        // With this offset, world coordinates run from -51200 to 102400 on both axes; the tests
        // take their corners from these two values.
        minimap->Set3DCoordOrigin(vector2d<float>(512 * 100.f, 512 * 100.f));
    }
    void TearDown() override
    {
        // The map was built with the controller's pointer, so it goes before the controller does.
        minimap.reset();
        delete controller; // and its object
        ResetSpine();
        run.reset();
    }

    std::unique_ptr<osp::control::HeadlessRun> run;
    CDynamicObject* player = nullptr;
    PlayerController* controller = nullptr;
    std::unique_ptr<Minimap> minimap;
};

TEST_F(MinimapTest, WorldPointsLandWhereAnIndependentComputationPutsThem)
{
    struct Setup
    {
        float zoom;
        rect<float> window;
        vector3df player;
    };
    // In the third setup the player is about 3 pixels from the left border and 19 from the bottom
    // one of a 2048-pixel map, far less than half the 256-pixel window, so the view must be held
    // back on both axes.
    const Setup setups[] = {
        {1.0f, rect<float>(445.f, 47.f, 748.f, 350.f), vector3df(0, 0, 0)},
        {2.0f, rect<float>(445.f, 47.f, 748.f, 350.f), vector3df(40000, -20000, 0)},
        {4.0f, rect<float>(10.f, 20.f, 266.f, 276.f), vector3df(-51000, 101000, 0)}, // at the map's edge
        {0.6f, rect<float>(0.f, 0.f, 300.f, 200.f), vector3df(100000, 100000, 0)},
    };
    // The points include the map's first corner and one a unit short of the opposite corner. The
    // height of 500 must not matter: the reference is given X and Y only.
    const vector3df points[] = {vector3df(0, 0, 0), vector3df(12345, -6789, 500), vector3df(-51200, -51200, 0),
                                vector3df(102399, 102399, 0), vector3df(3000, 90000, 0)};
    std::ostringstream input;
    std::vector<position2d<float>> ours;
    for (const Setup& s : setups) {
        // The window comes before the zoom, because its size sets the minimum that SetZoom clamps
        // to.
        minimap->SetWindowRect(s.window);
        minimap->SetZoom(s.zoom);
        player->m_position = s.player;
        minimap->ComputeVisibleRect();
        for (const vector3df& p : points) {
            // The zoom is read back from the map, so a clamped value reaches the reference too.
            // The stream prints six significant digits, just enough for whole values up to 102399.
            input << minimap->m_zoom << " " << 153600 << " " << 153600 << " " << 51200 << " " << 51200 << " "
                  << s.window.TopLeft.X << " " << s.window.TopLeft.Y << " " << s.window.getWidth() << " "
                  << s.window.getHeight() << " " << s.player.X << " " << s.player.Y << " " << p.X << " " << p.Y << "\n";
            ours.push_back(minimap->WorldToScreen(p));
        }
    }
    // popen with "r" only reads from the command, so the points reach the script through a file,
    // closed first so that they are all written out.
    const std::string in = testing::TempDir() + "minimap_points.txt";
    {
        FILE* f = std::fopen(in.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(input.str().c_str(), f);
        std::fclose(f);
    }
    const std::string command =
        std::string("/usr/bin/python3 '") + VYRE_SOURCE_DIR + "/tests/game/minimap_reference.py' < '" + in + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    for (size_t i = 0; i < ours.size(); ++i) {
        float x = 0, y = 0;
        // A script that fails to start still gives a valid pipe; it shows here as missing numbers.
        // Index 7 is the second setup's third point, five to a setup.
        ASSERT_EQ(std::fscanf(pipe, "%f %f", &x, &y), 2) << i;
        EXPECT_NEAR(ours[i].X, x, 1e-2f) << i;
        EXPECT_NEAR(ours[i].Y, y, 1e-2f) << i;
    }
    pclose(pipe);
}

TEST_F(MinimapTest, ZoomKeepsThePointUnderItAndStaysWithinTheMap)
{
    minimap->SetWindowRect(rect<float>(0.f, 0.f, 256.f, 256.f));
    // 256 / 512: the zoom at which the whole map just fills the window.
    EXPECT_FLOAT_EQ(minimap->m_minZoom, 0.5f);
    minimap->SetZoom(1.0f);
    player->m_position = vector3df(0, 0, 0);
    minimap->ComputeVisibleRect();
    // The world centre at the window's centre.
    const position2d<float> before = minimap->WorldToScreen(vector3df(0, 0, 0));
    EXPECT_FLOAT_EQ(before.X, 128.f);
    EXPECT_FLOAT_EQ(before.Y, 128.f);
    minimap->SetZoom(2.0f);
    // ComputeVisibleRect is not called again, so SetZoom itself must have moved the view. The
    // point goes from map pixel 170.67 to 341.33; with the old left edge of 42.67 it would land at
    // 298.67.
    const position2d<float> after = minimap->WorldToScreen(vector3df(0, 0, 0));
    EXPECT_NEAR(after.X, 128.f, 1.f);
    EXPECT_NEAR(after.Y, 128.f, 1.f);
    // Zoom is clamped to [minimum, 4].
    minimap->SetZoom(9.f);
    EXPECT_FLOAT_EQ(minimap->m_zoom, 4.f);
    minimap->SetZoom(0.1f);
    EXPECT_FLOAT_EQ(minimap->m_zoom, 0.5f);

    // A player at the map's corner is not centred: the view stops at the border.
    minimap->SetZoom(2.0f);
    player->m_position = vector3df(-51200, -51200, 0);
    minimap->ComputeVisibleRect();
    EXPECT_FLOAT_EQ(minimap->GetVisibleRect().TopLeft.X, 0.f);
    EXPECT_FLOAT_EQ(minimap->GetVisibleRect().TopLeft.Y, 0.f);
    player->m_position = vector3df(102400, 102400, 0);
    minimap->ComputeVisibleRect();
    // At zoom 2 the map is 1024 pixels wide, so a 256-pixel view can start no further than 768.
    EXPECT_FLOAT_EQ(minimap->GetVisibleRect().TopLeft.X, 1024.f - 256.f);
    EXPECT_FLOAT_EQ(minimap->GetVisibleRect().BottomRight.Y, 1024.f);
}

TEST_F(MinimapTest, OneFingerPansTheZoomedMapOnly)
{
    minimap->SetWindowRect(rect<float>(100.f, 100.f, 356.f, 356.f));
    minimap->SetZoom(2.0f);
    player->m_position = vector3df(0, 0, 0);
    minimap->ComputeVisibleRect();
    const rect<float> start = minimap->GetVisibleRect();
    // Outside the window: ignored.
    minimap->OnMouseButtonDown(10, 10, 7);
    EXPECT_EQ(minimap->m_touchCount, 0);
    minimap->OnMouseButtonDown(200, 200, 7);
    minimap->OnMouseDrag(230, 190, 7);
    // The view moves against the finger, so the map follows it: 30 pixels right lowers the left
    // edge by 30. The view starts near 213, far enough from the borders not to be clamped.
    EXPECT_FLOAT_EQ(minimap->GetVisibleRect().TopLeft.X, start.TopLeft.X - 30.f);
    EXPECT_FLOAT_EQ(minimap->GetVisibleRect().TopLeft.Y, start.TopLeft.Y + 10.f);
    minimap->OnMouseButtonUp(230, 190, 7);
    EXPECT_EQ(minimap->m_touchCount, 0);

    // Panning disabled, or at the minimum zoom: drags do nothing.
    const rect<float> held = minimap->GetVisibleRect();
    minimap->m_dragLock = true;
    minimap->OnMouseButtonDown(200, 200, 8);
    minimap->OnMouseDrag(250, 250, 8);
    EXPECT_EQ(minimap->GetVisibleRect(), held);
    minimap->OnMouseButtonUp(250, 250, 8);
    minimap->m_dragLock = false;
    minimap->SetZoom(0.5f);
    const rect<float> whole = minimap->GetVisibleRect();
    // Finger 9 stays down after its drag, which makes finger 10 the second one.
    minimap->OnMouseButtonDown(200, 200, 9);
    minimap->OnMouseDrag(250, 250, 9);
    EXPECT_EQ(minimap->GetVisibleRect(), whole);
    // A second finger's pinch is kept, not applied.
    minimap->OnMouseButtonDown(300, 300, 10);
    minimap->OnMouseDrag(340, 340, 10);
    EXPECT_FLOAT_EQ(minimap->m_zoom, 0.5f);
    // The second finger moved away from the first, so the gathered factor is above 1 while the
    // zoom stays as it was.
    EXPECT_GT(minimap->m_accumZoom, 1.0f);
}

TEST_F(MinimapTest, AWindowWithoutWidthOrAWorldWithoutSizeIsHarmless)
{
    // A minimum taken straight from this width would be 0 / 512.
    minimap->SetWindowRect(rect<float>(50.f, 50.f, 50.f, 50.f));
    EXPECT_GT(minimap->m_minZoom, 0.f);
    minimap->SetZoom(0.f);
    EXPECT_GT(minimap->m_zoom, 0.f);
    minimap->SetZoom(0.f);
    // Zooming up from the smallest value is where a zoom of 0 would turn into an infinity or NaN,
    // which the isfinite check below would catch.
    minimap->SetZoom(2.f);
    minimap->ComputeVisibleRect();
    const position2d<float> p = minimap->WorldToScreen(vector3df(1000, 1000, 0));
    EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));

    // This map has no picture, and neither its dimensions nor its origin are set. It borrows the
    // fixture's controller and is gone before TearDown deletes it.
    Minimap bare(controller, nullptr);
    bare.SetWindowRect(rect<float>(0.f, 0.f, 200.f, 200.f));
    player->m_position = vector3df(5000, 5000, 0);
    bare.ComputeVisibleRect();
    // Without a world every point is at the map's centre, and so the player's
    // mark in the middle of the window.
    EXPECT_EQ(bare.WorldToMap(player->m_position), position2d<float>(256.f, 256.f));
    const position2d<float> mark = bare.WorldToScreen(player->m_position);
    EXPECT_EQ(mark, position2d<float>(100.f, 100.f));
    bare.m_shown = true;
    // No expectation follows: the check is that drawing returns at all.
    bare.Render();
}

} // namespace
