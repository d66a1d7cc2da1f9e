// Ground targets seen at range on the built missions, drawn by the OpenGL ES
// driver on Mesa: the camera placed at a known distance of an enemy ground unit
// (a little above it, as the player comes in), the frame drawn with and without
// the unit, and the pixels it changes measured. Drawn at their own size, a SAM
// launcher was two pixels across at the 383 m its label gave and a frigate or a
// control tower vanished well inside the lock range.
#include "LoadedMission.h"

#include "game/Controllers/UnitController.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Scene3d.h"

#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"
#include "video/IVideoDriver.h"

#include <osp/GlSupport.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace
{

typedef engine::core::vector3d<float> vec3;

// What a unit changes on screen: its pixels and their box.
struct Sight
{
    int pixels = 0;
    int width = 0;
    int height = 0;
};

class TargetSight : public LoadedFlight
{
protected:
    // The mission's enemy ground units once they are out, one of each unit type.
    std::vector<UnitController*> GroundTargets()
    {
        game->ActivateCheat(0, true);
        std::vector<UnitController*> found;
        std::set<int> types;
        for (int frame = 0; frame < 6000 && found.empty(); ++frame) {
            Frame(16);
            for (ObjectController* c : level->GetControllers()) {
                auto* unit = dynamic_cast<UnitController*>(c);
                CDynamicObject* o = unit ? unit->GetObject() : nullptr;
                if (o && o->m_enemy && unit->m_unitKind >= 1 && unit->m_unitKind <= 3 && unit->m_active &&
                    o->GetVisible() && types.insert(unit->m_unitType).second)
                    found.push_back(unit);
            }
        }
        game->ActivateCheat(0, false);
        return found;
    }

    // The 3D frame seen from eye toward the unit, read back; the unit's object
    // updated for that camera first, as each frame of the game does.
    std::vector<uint8_t> Draw(CDynamicObject* o, const vec3& eye)
    {
        engine::scene::ICameraSceneNode* camera = Scene3d::GetInstance()->GetCurCameraNode();
        camera->setPosition(eye);
        camera->setTarget(o->m_position);
        camera->setUpVector(vec3(0.f, 0.f, 1.f));
        camera->updateAbsolutePosition();
        o->Update(0);
        return DrawnFrame(level->m_clearColor, [] { Scene3d::GetInstance()->Render(); });
    }

    // The unit alone in the frames that measure it: another unit of the same model
    // shares draw batches with this one, whose absence then changed how the other
    // drew (its wheels' and missiles' pixels, hundreds of pixels away, counted as
    // this unit's). The others are hidden while a unit is measured, and shown
    // again after. The sky stays, clouds and all: it moves with the mission's
    // time, not with draws.
    struct Alone
    {
        Alone(CLevel* level, CDynamicObject* unit)
        {
            for (ObjectController* c : level->GetControllers()) {
                CDynamicObject* o = c->GetObject();
                if (o && o != unit)
                    Hide(o->GetSceneNode());
            }
        }
        ~Alone()
        {
            for (engine::scene::ISceneNode* n : hidden)
                n->setVisible(true);
        }
        void Hide(engine::scene::ISceneNode* n)
        {
            if (n && n->isVisible()) {
                n->setVisible(false);
                hidden.push_back(n);
            }
        }
        std::vector<engine::scene::ISceneNode*> hidden;
    };

    // The unit seen from `range` away on the horizontal bearing `heading`, 8
    // degrees above it.
    Sight Look(CDynamicObject* o, float range, float heading)
    {
        const float up = 0.14f;
        const vec3 eye = o->m_position + vec3(range * std::cos(up) * std::cos(heading),
                                              range * std::cos(up) * std::sin(heading), range * std::sin(up));
        const Alone alone(level, o);
        // The terrain splits its patches toward the camera over a few frames.
        for (int i = 0; i < 4; ++i)
            Draw(o, eye);
        const std::vector<uint8_t> with = Draw(o, eye);
        engine::scene::ISceneNode* node = o->GetSceneNode();
        node->setVisible(false);
        const std::vector<uint8_t> without = Draw(o, eye);
        node->setVisible(true);
        // Nothing but the unit changes between the two: a draw of the same view matches.
        EXPECT_TRUE(with == Draw(o, eye)) << "the frame changed between two draws of one view";
        Sight s;
        if (with.size() != without.size() || with.size() != 800u * 480u * 4u)
            return s;
        int left = 800, right = -1, top = 480, bottom = -1;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x) {
                const size_t i = (static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 4;
                int d = 0;
                for (int c = 0; c < 3; ++c)
                    d += std::abs(int(with[i + c]) - int(without[i + c]));
                if (d <= 12)
                    continue;
                ++s.pixels;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        s.width = right - left + 1;
        s.height = bottom - top + 1;
        return s;
    }

    // Each unit shows at least 8 pixels across and a body, not a hairline, from
    // two sides at the ranges the labels gave (383 m, 767 m, 1,755 m); from 200 m
    // it stands larger than at the farthest. Farther than the far plane of a low
    // flight (some 1,800 m), nothing is drawn.
    void ExpectSeenAtRange()
    {
        const std::vector<UnitController*> units = GroundTargets();
        ASSERT_FALSE(units.empty()) << "no enemy ground unit came out";
        const float ranges[] = {20000.f, 38300.f, 76700.f, 120000.f, 175500.f};
        const float headings[] = {0.3f, 1.9f};
        for (UnitController* unit : units) {
            CDynamicObject* o = unit->GetObject();
            for (float heading : headings) {
                Sight nearest, farthest;
                for (float range : ranges) {
                    const Sight s = Look(o, range, heading);
                    const auto at = [&] {
                        return ::testing::Message()
                               << "unit type " << unit->m_unitType << " at " << range / 100.f << " m: " << s.width
                               << " x " << s.height << ", " << s.pixels << " pixels";
                    };
                    // The figures, in the suite's XML results.
                    RecordProperty("type" + std::to_string(unit->m_unitType) + "_bearing" +
                                       std::to_string(int(heading * 10.f)) + "_" + std::to_string(int(range / 100.f)) +
                                       "m",
                                   std::to_string(s.width) + "x" + std::to_string(s.height) + " " +
                                       std::to_string(s.pixels) + "px");
                    EXPECT_GE(s.width, 8) << at();
                    EXPECT_GE(s.pixels, 24) << at();
                    if (range == ranges[0])
                        nearest = s;
                    farthest = s;
                }
                EXPECT_GT(nearest.width, farthest.width + 2) << "unit type " << unit->m_unitType;
                EXPECT_GT(nearest.pixels, farthest.pixels * 3 / 2) << "unit type " << unit->m_unitType;
            }
        }
    }
};

// Nevada: the SAM launchers (of both types), sand on sand.
class NevadaTargetsTest : public TargetSight
{
protected:
    static void SetUpTestSuite() { Load(11); }
};

TEST_F(NevadaTargetsTest, SamSitesReadOnScreenAcrossTheLockRange)
{
    ASSERT_EQ(level->m_missionIndex, 11);
    ExpectSeenAtRange();
}

// Sugarloaf: the frigates on the sea.
class SugarloafTargetsTest : public TargetSight
{
protected:
    static void SetUpTestSuite() { Load(3); }
};

TEST_F(SugarloafTargetsTest, FrigatesReadOnScreenAcrossTheLockRange)
{
    ASSERT_EQ(level->m_missionIndex, 3);
    ExpectSeenAtRange();
}

// Border Run: the SAM sites and the control tower in the hills.
class BorderRunTargetsTest : public TargetSight
{
protected:
    static void SetUpTestSuite() { Load(1); }
};

TEST_F(BorderRunTargetsTest, SitesAndTowerReadOnScreenAcrossTheLockRange)
{
    ASSERT_EQ(level->m_missionIndex, 1);
    ExpectSeenAtRange();
}

// Close in, a unit is drawn at its own size: the grown scale is only for range.
TEST_F(BorderRunTargetsTest, CloseInAUnitKeepsItsOwnSize)
{
    const std::vector<UnitController*> units = GroundTargets();
    ASSERT_FALSE(units.empty());
    for (UnitController* unit : units) {
        CDynamicObject* o = unit->GetObject();
        Look(o, 5000.f, 0.3f);
        const vec3 own = o->GetSceneNode()->getScale();
        Look(o, 3000.f, 0.3f);
        EXPECT_EQ(o->GetSceneNode()->getScale(), own) << "unit type " << unit->m_unitType;
        Look(o, 200000.f, 0.3f);
        EXPECT_GT(o->GetSceneNode()->getScale().X, 1.5f * own.X) << "unit type " << unit->m_unitType;
    }
}

} // namespace
