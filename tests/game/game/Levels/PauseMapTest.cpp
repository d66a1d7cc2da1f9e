// The pause menu's map in each mission of the demo content: the mission's map
// picture is loaded, the land fills the map's window and the marks lie whole
// inside it.
#include "LoadedMission.h"

#include "game/CEngine.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/Minimap.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Terrain/CROAMSceneNode.h"
#include "game/Terrain/Landscape.h"

#include "video/IVideoDriver.h"

#include <osp/GlSupport.h>
#include <osp/sgl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

template <int Mission>
class PauseMapTest : public LoadedMission
{
protected:
    static void SetUpTestSuite() { Load(Mission); }
};

template <int Mission>
void ExpectTheMapAndThePlayersMark(CLevel* level)
{
    Minimap* minimap = level->m_minimap;
    ASSERT_NE(minimap, nullptr);
    EXPECT_NE(CEngine::s_driver->getTexture(Missions[Mission].minimap), nullptr) << Missions[Mission].minimap;
    CDynamicObject* player = level->GetPlayerAircraft();
    ASSERT_NE(player, nullptr);
    // As the level state lays the map out for the pause menu.
    minimap->LayOutForPause();
    const engine::core::position2d<float> mark =
        minimap->MarkInWindow(minimap->WorldToScreen(player->m_position), 16.f);
    EXPECT_GE(mark.X, 445.f + 16.f);
    EXPECT_LE(mark.X, 748.f - 16.f);
    EXPECT_GE(mark.Y, 47.f + 16.f);
    EXPECT_LE(mark.Y, 350.f - 16.f);
}

// The land's corners (from the terrain's own tiles): its first tile's corner
// and the far corner of its last.
void LandCorners(CROAMSceneNode* terrain, engine::core::vector3df& first, engine::core::vector3df& last)
{
    const float tile = Landscape::s_TerrainScale * static_cast<float>(Landscape::s_MapSize);
    first = terrain->getTile(0)->getWorldPosition();
    last = terrain->getTile(terrain->getNormalTileCount() - 1)->getWorldPosition() +
           engine::core::vector3df(tile, tile, 0.f);
}

// The pause map shows the whole land filling its window (the land took its
// top-left quarter, the rest the dimmed border), and a unit at the land's edge
// or beyond it is marked whole inside the window (the player's mark was cut at
// the window's right edge).
void ExpectTheLandToFillTheWindow(CLevel* level)
{
    Minimap* minimap = level->m_minimap;
    CROAMSceneNode* terrain = level->m_terrainNode;
    ASSERT_NE(minimap, nullptr);
    ASSERT_NE(terrain, nullptr);
    minimap->LayOutForPause();
    const engine::core::rect<float> window = Minimap::PauseWindowRect();
    engine::core::vector3df first, last;
    LandCorners(terrain, first, last);
    // Both axes of the map run along both of the world's (swapped), so each
    // corner of the land lands on a corner of the window.
    const engine::core::position2d<float> a = minimap->WorldToScreen(first);
    const engine::core::position2d<float> b = minimap->WorldToScreen(last);
    EXPECT_NEAR(a.X, window.TopLeft.X, 1.f);
    EXPECT_NEAR(a.Y, window.TopLeft.Y, 1.f);
    EXPECT_NEAR(b.X, window.BottomRight.X, 1.f);
    EXPECT_NEAR(b.Y, window.BottomRight.Y, 1.f);
    // Zooming out stops at the whole land; the window never shows the border.
    minimap->SetZoom(minimap->m_zoom * 0.5f);
    EXPECT_NEAR(minimap->WorldToScreen(first).X, window.TopLeft.X, 1.f);
    EXPECT_NEAR(minimap->WorldToScreen(last).Y, window.BottomRight.Y, 1.f);
    // Zoomed in and centred on a corner, the view still stays on the land.
    minimap->SetZoom(minimap->m_maxZoom);
    CDynamicObject* player = level->GetPlayerAircraft();
    ASSERT_NE(player, nullptr);
    const engine::core::vector3df start = player->m_position;
    player->m_position = last;
    minimap->ComputeVisibleRect();
    EXPECT_NEAR(minimap->WorldToScreen(last).X, window.BottomRight.X, 1.f);
    EXPECT_NEAR(minimap->WorldToScreen(last).Y, window.BottomRight.Y, 1.f);
    // Marks at the land's edge, past it, and far outside it lie whole inside.
    const float half = 16.f;
    const engine::core::vector3df beyond = last + (last - first);
    for (const engine::core::vector3df& p : {first, last, beyond, first - (last - first)}) {
        const engine::core::position2d<float> m = minimap->MarkInWindow(minimap->WorldToScreen(p), half);
        EXPECT_GE(m.X - half, window.TopLeft.X);
        EXPECT_LE(m.X + half, window.BottomRight.X);
        EXPECT_GE(m.Y - half, window.TopLeft.Y);
        EXPECT_LE(m.Y + half, window.BottomRight.Y);
    }
    player->m_position = start;
    minimap->LayOutForPause();
}

// The map's picture is the world the player flies over: the land's tiles and
// the mirrored border of one tile the terrain draws around them. The border's
// first corner is at the map's corner, its far corner at the opposite one (the
// map reached a tile past the border, and the window stopped short on a strip
// of nothing at the picture's edge).
void ExpectTheMapToSpanTheWorld(CLevel* level)
{
    Minimap* minimap = level->m_minimap;
    CROAMSceneNode* terrain = level->m_terrainNode;
    ASSERT_NE(minimap, nullptr);
    ASSERT_NE(terrain, nullptr);
    ASSERT_GT(terrain->getNormalTileCount(), 0);
    ASSERT_GT(terrain->getTileCount(), terrain->getNormalTileCount()) << "the demo lands have their border";
    minimap->m_zoom = 1.f;
    const float tile = Landscape::s_TerrainScale * static_cast<float>(Landscape::s_MapSize);
    engine::core::vector3df first = terrain->getTile(0)->getWorldPosition();
    engine::core::vector3df last = terrain->getTile(terrain->getNormalTileCount() - 1)->getWorldPosition();
    first -= engine::core::vector3df(tile, tile, 0.f);
    last += engine::core::vector3df(2.f * tile, 2.f * tile, 0.f);
    const engine::core::position2d<float> a = minimap->WorldToMap(first);
    const engine::core::position2d<float> b = minimap->WorldToMap(last);
    EXPECT_NEAR(a.X, 0.f, 0.5f);
    EXPECT_NEAR(a.Y, 0.f, 0.5f);
    EXPECT_NEAR(b.X, 512.f, 0.5f);
    EXPECT_NEAR(b.Y, 512.f, 0.5f);
}

// The map drawn as the pause screen shows it, on black.
void DrawPauseMap(Minimap* minimap, std::vector<uint8_t>& rgba)
{
    minimap->LayOutForPause();
    minimap->m_shown = true;
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    driver->setClearColor(engine::video::SColor(255, 0, 0, 0));
    driver->beginScene();
    driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
    driver->beginScene2D();
    minimap->Render();
    driver->endScene2D();
    driver->endScene();
    minimap->m_shown = false;
    int width = 0, height = 0;
    ASSERT_TRUE(osp::gl::readFrame(rgba, width, height)) << osp::gl::failure();
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 480);
}

// The player's mark drawn at the window's right edge, as the first mission's
// start put it (its tail touched the window's edge and read as cut there):
// the pixels of the mark stand clear of the edge and it is drawn whole (as
// many as the same mark in the window's middle).
void ExpectThePlayersMarkWholeAtTheEdge(CLevel* level)
{
    Minimap* minimap = level->m_minimap;
    CROAMSceneNode* terrain = level->m_terrainNode;
    CDynamicObject* player = level->GetPlayerAircraft();
    ASSERT_NE(minimap, nullptr);
    ASSERT_NE(terrain, nullptr);
    ASSERT_NE(player, nullptr);
    const engine::core::vector3df start = player->m_position;
    const engine::core::vector3df forward = player->m_forward;
    engine::core::vector3df first, last;
    LandCorners(terrain, first, last);
    const engine::core::rect<float> window = Minimap::PauseWindowRect();
    // Heading along the map's x (world y), its tail toward the right edge.
    player->m_forward = engine::core::vector3df(0.f, -1.f, 0.f);
    auto draw = [&](const engine::core::vector3df& at, std::vector<uint8_t>& rgba) {
        player->m_position = at;
        DrawPauseMap(minimap, rgba);
    };
    // Yellow pixels (the player's colour) and the rightmost column holding one.
    auto yellow = [](const std::vector<uint8_t>& rgba, int& right) {
        int n = 0;
        right = -1;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 4];
                if (p[0] > 200 && p[1] > 200 && p[2] < 80) {
                    ++n;
                    right = std::max(right, x);
                }
            }
        return n;
    };
    const float middleY = (first.X + last.X) * 0.5f;
    std::vector<uint8_t> middle, edge;
    draw(engine::core::vector3df(middleY, (first.Y + last.Y) * 0.5f, start.Z), middle);
    draw(engine::core::vector3df(middleY, last.Y, start.Z), edge);
    int rightMiddle = 0, rightEdge = 0;
    const int inMiddle = yellow(middle, rightMiddle);
    const int atEdge = yellow(edge, rightEdge);
    EXPECT_GT(inMiddle, 150) << "the mark is drawn";
    EXPECT_LE(rightEdge, int(window.BottomRight.X) - Minimap::kFrameWidth - 3) << "the mark stands clear of the frame";
    EXPECT_NEAR(atEdge, inMiddle, inMiddle / 20) << "and is drawn whole there";
    player->m_position = start;
    player->m_forward = forward;
    minimap->m_shown = false;
    minimap->LayOutForPause();
}

// The map's frame: a pale line of the same width along each of the window's
// four sides (the picture's own edge line showed at the top and left only, the
// right and bottom ran into the panel), nothing drawn outside the window, and
// the marks kept clear of the frame by some map.
void ExpectTheMapFramedOnFourSides(CLevel* level)
{
    Minimap* minimap = level->m_minimap;
    ASSERT_NE(minimap, nullptr);
    std::vector<uint8_t> rgba;
    DrawPauseMap(minimap, rgba);
    auto pale = [&](int x, int y) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 4];
        return p[0] > 200 && p[1] > 200 && p[2] > 200;
    };
    auto black = [&](int x, int y) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 4];
        return p[0] + p[1] + p[2] == 0;
    };
    const int left = 445, top = 47, right = 748, bottom = 350, k = Minimap::kFrameWidth;
    // Each side: (x, y) of its first pixel inward from the outside, and the step inward.
    struct Side
    {
        const char* name;
        int x, y, dx, dy;
    };
    const Side sides[] = {{"top", 0, top, 0, 1},
                          {"bottom", 0, bottom - 1, 0, -1},
                          {"left", left, 0, 1, 0},
                          {"right", right - 1, 0, -1, 0}};
    for (const Side& side : sides) {
        int framed = 0, outside = 0, inner = 0, samples = 0;
        // Along the side, short of the corners.
        for (int t = 20; t < 283; t += 7) {
            const int x = side.dx ? side.x : left + t, y = side.dy ? side.y : top + t;
            ++samples;
            bool whole = true;
            for (int d = 0; d < k; ++d)
                whole = whole && pale(x + side.dx * d, y + side.dy * d);
            framed += whole;
            outside += black(x - side.dx, y - side.dy);
            inner += pale(x + side.dx * (k + 2), y + side.dy * (k + 2));
        }
        EXPECT_EQ(framed, samples) << side.name << ": the frame runs the side's length, " << k << " pixels wide";
        EXPECT_EQ(outside, samples) << side.name << ": nothing drawn outside the window";
        EXPECT_LT(inner, samples / 2) << side.name << ": the map shows inside the frame";
    }
    EXPECT_GE(Minimap::kMarkMargin, static_cast<float>(k + 4)) << "a mark at the edge stands clear of the frame";
}

using FirstMissionMap = PauseMapTest<0>;
using SecondMissionMap = PauseMapTest<1>;

TEST_F(FirstMissionMap, ShowsThePictureWithThePlayersMarkInside)
{
    ExpectTheMapAndThePlayersMark<0>(level);
}

TEST_F(SecondMissionMap, ShowsThePictureWithThePlayersMarkInside)
{
    ExpectTheMapAndThePlayersMark<1>(level);
}

TEST_F(FirstMissionMap, SpansTheLandAndItsBorder)
{
    ExpectTheMapToSpanTheWorld(level);
}

TEST_F(SecondMissionMap, SpansTheLandAndItsBorder)
{
    ExpectTheMapToSpanTheWorld(level);
}

TEST_F(FirstMissionMap, ShowsTheWholeLandInItsWindowWithTheMarksInside)
{
    ExpectTheLandToFillTheWindow(level);
}

TEST_F(SecondMissionMap, ShowsTheWholeLandInItsWindowWithTheMarksInside)
{
    ExpectTheLandToFillTheWindow(level);
}

TEST_F(FirstMissionMap, IsFramedOnItsFourSides)
{
    ExpectTheMapFramedOnFourSides(level);
}

TEST_F(SecondMissionMap, IsFramedOnItsFourSides)
{
    ExpectTheMapFramedOnFourSides(level);
}

TEST_F(FirstMissionMap, DrawsThePlayersMarkWholeAtItsEdge)
{
    ExpectThePlayersMarkWholeAtTheEdge(level);
}

// A mission without a map picture or terrain: the window shows plain ground
// (it was black) and the player's yellow mark sits in its middle (it lay
// clipped in the window's top-left corner).
TEST_F(FirstMissionMap, WithoutAPictureOrAWorldTheMapIsPlainGroundWithTheMarkInTheMiddle)
{
    Minimap bare(level->m_playerController, "no_such_map.png");
    const engine::core::rect<float> window(445.f, 47.f, 748.f, 350.f);
    bare.SetWindowRect(window);
    bare.ComputeVisibleRect();
    bare.m_shown = true;
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    driver->setClearColor(engine::video::SColor(255, 0, 0, 0));
    driver->beginScene();
    driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
    driver->beginScene2D();
    bare.Render();
    driver->endScene2D();
    driver->endScene();
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(osp::gl::readFrame(rgba, width, height)) << osp::gl::failure();
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 480);
    auto pixel = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 4]; };
    // Away from the mark, the window is ground, not black.
    int ground = 0, pixels = 0;
    for (int y = 60; y < 340; y += 4)
        for (int x = 455; x < 740; x += 4) {
            if (std::abs(x - 596) < 30 && std::abs(y - 198) < 30)
                continue;
            const uint8_t* p = pixel(x, y);
            ground += p[0] + p[1] + p[2] > 120 && p[1] > p[2];
            ++pixels;
        }
    EXPECT_GT(ground, pixels * 9 / 10);
    // Yellow (red and green high, blue low) in the middle, none in the corner.
    auto yellow = [&](int x0, int y0, int half) {
        int n = 0;
        for (int y = y0 - half; y <= y0 + half; ++y)
            for (int x = x0 - half; x <= x0 + half; ++x) {
                const uint8_t* p = pixel(x, y);
                n += p[0] > 180 && p[1] > 180 && p[2] < 100;
            }
        return n;
    };
    EXPECT_GT(yellow(596, 198, 16), 10);
    EXPECT_EQ(yellow(461, 63, 16), 0);
}

} // namespace
