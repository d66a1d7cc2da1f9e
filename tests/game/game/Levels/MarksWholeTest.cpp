// The targeting marks drawn whole by the OpenGL ES driver on Mesa: the loaded
// level draws its arrows (turned toward 16 directions, at both ends of their
// squeeze) and its icons (every cell, full size and shrunk) with the textures the
// built archive gave it, each over black and over white, and the frames are read
// back. The two grounds give each pixel's coverage; then no ink may lie on the
// mark's square's outer ring (a shape cut straight by the square, or a row or
// column of the next cell) nor apart from the mark's own body (a piece of the
// next copy of a repeated texture). Repeated, the arrows drew a second copy
// behind themselves and bits of their neighbours in the corners; a rim reaching
// a texture's or a cell's edge showed as straight cuts and slivers.
#include "LoadedMission.h"

#include "game/Game_Design/GameDesign.h"
#include "game/Scene3d.h"

#include "video/ITexture.h"
#include "video/IVideoDriver.h"
#include "video/SMaterial.h"

#include <osp/GlSupport.h>
#include <osp/sgl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

// What a drawn mark leaves outside itself.
struct MarkFault
{
    int ink = 0;    // pixels covered at least a quarter
    int onRing = 0; // of them, on the square's outer ring
    int astray = 0; // of them, apart from the largest 8-connected body
};

// The frame's coverage from the same draw over black and over white (green,
// the 16-bit frame's finest channel): a pixel's ink is what hid the ground.
std::vector<float> CoverageOf(const std::vector<uint8_t>& black, const std::vector<uint8_t>& white)
{
    std::vector<float> alpha(black.size() / 4, 0.f);
    for (size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = 1.f - float(int(white[i * 4 + 1]) - int(black[i * 4 + 1])) / 255.f;
    return alpha;
}

MarkFault FaultOf(const std::vector<float>& alpha, const HudLayout::Box& box, bool oneBody)
{
    const int W = 800, H = 480;
    MarkFault f;
    std::vector<int> body(alpha.size(), 0);
    const auto inked = [&](int x, int y) { return x >= 0 && y >= 0 && x < W && y < H && alpha[y * W + x] >= 0.25f; };
    const int x0 = int(box.x0), y0 = int(box.y0), x1 = int(box.x1) - 1, y1 = int(box.y1) - 1;
    int bodies = 0, largest = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!inked(x, y))
                continue;
            ++f.ink;
            if (x == x0 || x == x1 || y == y0 || y == y1 || x < x0 || x > x1 || y < y0 || y > y1)
                ++f.onRing;
            if (body[y * W + x])
                continue;
            // A new body: flood it.
            ++bodies;
            int size = 0;
            std::vector<int> stack(1, y * W + x);
            body[y * W + x] = bodies;
            while (!stack.empty()) {
                const int at = stack.back();
                stack.pop_back();
                ++size;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = at % W + dx, ny = at / W + dy;
                        if (inked(nx, ny) && !body[ny * W + nx]) {
                            body[ny * W + nx] = bodies;
                            stack.push_back(ny * W + nx);
                        }
                    }
            }
            largest = std::max(largest, size);
        }
    if (oneBody)
        f.astray = f.ink - largest;
    return f;
}

class MarksWholeTest : public LoadedFlight
{
protected:
    void SetUp() override
    {
        LoadedFlight::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(level->m_lockArrow, nullptr);
        ASSERT_NE(level->m_allyArrow, nullptr);
        ASSERT_NE(level->m_missileArrow, nullptr);
        ASSERT_NE(level->m_unitIcons, nullptr);
        ASSERT_NE(level->m_unitIcons2, nullptr);
        // Looking along -Y, Z up, from high over the land.
        CCameraControl& camera = level->m_cameraControl;
        camera.m_position = vec3(0.f, 0.f, 500000.f);
        camera.m_up = vec3(0.f, 0.f, 1.f);
        camera.m_back = vec3(0.f, 1.f, 0.f);
        camera.m_lookAt = camera.m_position - camera.m_back * 1500000.f;
        ASSERT_FALSE(level->m_cinematic);
    }

    // One mark drawn by `draw` over a ground, read back.
    std::vector<uint8_t> Over(engine::video::SColor ground, const std::function<void()>& draw)
    {
        return DrawnFrame(ground, draw);
    }

    // The marks' own 2D state, as the level's reticule sets it, around `draw`.
    std::function<void()> InMarks(const std::function<void()>& draw)
    {
        return [draw] {
            engine::video::IVideoDriver* driver = CEngine::s_driver;
            driver->beginScene2D();
            engine::video::SMaterial material;
            material.setMaterialType(engine::video::EMT_TRANSPARENT_ADD_COLOR);
            material.setFlag(engine::video::EMF_ZBUFFER, false);
            material.setFlag(engine::video::EMF_LIGHTING, false);
            driver->set2DMaterial(material);
            draw();
            driver->endScene2D();
        };
    }

    // The mark drawn over black and over white; `box` is where the level said it drew it.
    MarkFault Measure(const std::function<void()>& draw, const std::function<HudLayout::Box()>& box, bool oneBody)
    {
        const std::vector<uint8_t> black = Over(engine::video::SColor(255, 0, 0, 0), draw);
        const std::vector<uint8_t> white = Over(engine::video::SColor(255, 255, 255, 255), draw);
        if (black.size() != 800u * 480u * 4u || white.size() != black.size())
            return MarkFault();
        return FaultOf(CoverageOf(black, white), box(), oneBody);
    }

    HudLayout::Box LastMark() const
    {
        return level->m_markBoxes.empty() ? HudLayout::Box{} : level->m_markBoxes.back();
    }
};

// Each arrow toward 16 directions round the screen, at the squeeze it takes:
// the lock arrow shortest with its target just off the view's axis and longest
// behind, the missile arrow by the missile's distance, the route's and the
// allied wave's arrows at their length.
TEST_F(MarksWholeTest, ArrowsAreWholeAtEveryTurnAndSqueeze)
{
    struct Case
    {
        const char* what;
        engine::video::ITexture* texture;
        bool scaled, byDistance;
        int radius;
        float offAxisDegrees, distance;
    };
    const Case cases[] = {
        {"lock arrow, target just off the axis", level->m_lockArrow, true, false, 100, 25.f, 100000.f},
        {"lock arrow, target behind", level->m_lockArrow, true, false, 100, 170.f, 100000.f},
        {"route arrow", level->m_lockArrow, false, false, 70, 90.f, 100000.f},
        {"missile arrow, far", level->m_missileArrow, true, true, 100, 90.f, 400000.f},
        {"missile arrow, near", level->m_missileArrow, true, true, 100, 90.f, 1000.f},
        {"allied wave's arrow", level->m_allyArrow, false, false, 70, 90.f, 100000.f},
    };
    const CCameraControl& camera = level->m_cameraControl;
    const vec3 forward = -camera.m_back, up = camera.m_up, right = up.crossProduct(forward);
    for (const Case& c : cases) {
        int ink = 0, onRing = 0, astray = 0;
        for (int k = 0; k < 16; ++k) {
            const float turn = float(k) * 2.f * engine::core::PI / 16.f;
            const float off = c.offAxisDegrees * engine::core::PI / 180.f;
            const vec3 side = right * std::cos(turn) + up * std::sin(turn);
            const vec3 target = camera.m_position + (forward * std::cos(off) + side * std::sin(off)) * c.distance;
            const MarkFault f = Measure(
                InMarks([&] {
                    level->m_markBoxes.clear();
                    level->m_arrowAvoid.clear();
                    level->DrawTargetArrow(c.texture, target, COLOR_GREEN, c.radius, c.scaled, c.byDistance);
                }),
                [&] { return LastMark(); }, true);
            EXPECT_GE(f.ink, 60) << c.what << ", direction " << k << ": the arrow is drawn";
            EXPECT_EQ(f.onRing, 0) << c.what << ", direction " << k << ": ink on its square's edge";
            EXPECT_EQ(f.astray, 0) << c.what << ", direction " << k << ": ink apart from the arrow";
            ink += f.ink;
            onRing += f.onRing;
            astray += f.astray;
        }
        // The figures, in the suite's XML results.
        RecordProperty(c.what, std::to_string(ink) + " ink, " + std::to_string(onRing) + " on the edge, " +
                                   std::to_string(astray) + " astray");
    }
}

// Every cell of both icon sheets, and the lock's coming marker: an icon's 33
// pixels reach one column and row into the next cell, which must stay clear
// there. The sizes are those whose last pixel reads most of that column (33 and
// 32 pixels across; a far unit's smaller icon reads less of it).
TEST_F(MarksWholeTest, IconsShowNoPieceOfTheNextCell)
{
    struct Cell
    {
        const char* sheet;
        engine::video::ITexture* texture;
        int column, row;
    };
    std::vector<Cell> cells;
    for (int column = 0; column < 8; ++column)
        cells.push_back({"units_icons", level->m_unitIcons, column, 0});
    cells.push_back({"units_icons", level->m_unitIcons, 0, 3});
    for (int i = 0; i < 16; ++i)
        cells.push_back({"units_icons2", level->m_unitIcons2, i % 4, i / 4});
    const engine::core::position2d<int> centre(300, 200);
    int onRing = 0;
    for (const Cell& cell : cells)
        for (float scale : {1.f, 0.97f}) {
            const MarkFault f = Measure(
                InMarks([&] {
                    level->m_markBoxes.clear();
                    level->DrawTargetIcon(cell.texture, cell.column, cell.row, centre, COLOR_YELLOW, scale, false);
                }),
                [&] { return LastMark(); }, false);
            EXPECT_GT(f.ink, 0) << cell.sheet << " " << cell.column << "," << cell.row << " at " << scale;
            EXPECT_EQ(f.onRing, 0) << cell.sheet << " " << cell.column << "," << cell.row << " at " << scale
                                   << ": ink on the icon's edge";
            onRing += f.onRing;
        }

    // The lock's marker, its 32 pixels from x 33 of the first sheet.
    player->SetWeaponPack(WeaponPack(Weapon(10, 10, WeaponType::Standard), Weapon(), Weapon(), Weapon()));
    player->m_markerTracking = true;
    player->m_locked = false;
    player->m_markerX = 300;
    player->m_markerY = 200;
    const MarkFault marker = Measure([&] { player->RenderLock(level->m_unitIcons); },
                                     [] {
                                         return HudLayout::Box{300.f, 200.f, 332.f, 232.f};
                                     },
                                     false);
    player->m_markerTracking = false;
    EXPECT_GT(marker.ink, 0);
    EXPECT_EQ(marker.onRing, 0) << "the lock's marker";
    RecordProperty("icons", std::to_string(onRing + marker.onRing) + " on the edge");
}

} // namespace
