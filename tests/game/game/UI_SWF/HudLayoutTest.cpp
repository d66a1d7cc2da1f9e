// The HUD's layout over the marks, alone: the target's label beside its icon
// and the banners never cover the aim, the player's jet or a threat's icon,
// and move no more than that asks. Screens as the flights showed them: the
// aim at (427, 240), the jet in the chase view under it, the fixed HUD's
// columns at the sides.
#include "game/Levels/CLevel.h"
#include "game/UI_SWF/HudLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using HudLayout::Box;

const Box kAim{407, 220, 447, 260};
const Box kJet{315, 340, 485, 480};
// The left and right columns, the radio box and the yaw arrows.
const std::vector<Box> kFixed = {{10, 10, 160, 46},    {10, 52, 180, 106},   {10, 110, 70, 170},   {10, 232, 90, 276},
                                 {190, 8, 590, 78},    {600, 8, 690, 44},    {700, 8, 790, 44},    {700, 155, 770, 285},
                                 {690, 310, 785, 380}, {645, 378, 730, 450}, {590, 454, 785, 478}, {235, 420, 330, 480},
                                 {470, 420, 565, 480}};

Box Icon(float x, float y)
{
    return Box{x - 16, y - 16, x + 17, y + 17};
}

std::string Str(const Box& b)
{
    return "(" + std::to_string(int(b.x0)) + "," + std::to_string(int(b.y0)) + ")-(" + std::to_string(int(b.x1)) + "," +
           std::to_string(int(b.y1)) + ")";
}

// The label of the target's icon, with the icons of the other threats.
TEST(HudLayoutTest, TheTargetsLabelNeverCoversTheAimTheJetOrAThreatsIcon)
{
    struct Case
    {
        const char* what;
        Box target;
        std::vector<Box> threats;
    };
    const Case cases[] = {
        // flight_look's dogfight: the label right of an icon under the aim ran
        // across it.
        {"an icon left of and under the aim", Icon(375, 258), {}},
        {"an icon just left of the aim", Icon(380, 240), {}},
        // Mission 6: a frigate's label over the player's jet.
        {"an icon over the jet's nose", Icon(400, 330), {}},
        {"an icon on the jet's wing", Icon(440, 430), {}},
        {"an icon among three threats",
         Icon(500, 200),
         {Icon(545, 185), Icon(545, 225), Icon(455, 185), Icon(500, 160), Icon(500, 245)}},
        {"an icon under the messages' column", Icon(400, 120), {Icon(440, 110)}},
        {"an icon at the screen's right edge", Icon(580, 300), {}},
        {"an icon at the screen's left edge", Icon(200, 300), {}},
    };
    const Box label{0, 0, 58, 33}; // "Su-27\n1,152m"
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Box> keepOut = c.threats;
        keepOut.push_back(c.target);
        keepOut.push_back(kAim);
        keepOut.push_back(kJet);
        const Box b = HudLayout::PlaceLabel(label, c.target, keepOut, kFixed, 800.f, 480.f);
        EXPECT_FLOAT_EQ(b.Width(), label.Width());
        EXPECT_FLOAT_EQ(b.Height(), label.Height());
        for (const Box& k : keepOut)
            EXPECT_FALSE(b.Overlaps(k)) << "the label at " << Str(b) << " covers " << Str(k);
        for (const Box& f : kFixed)
            EXPECT_FALSE(b.Overlaps(f)) << "the label at " << Str(b) << " covers the HUD's " << Str(f);
        EXPECT_TRUE(b.x0 >= 0.f && b.y0 >= 0.f && b.x1 <= 800.f && b.y1 <= 480.f) << Str(b);
        // Beside its icon: a player's eye goes from one to the other.
        const float dx = std::max({0.f, c.target.x0 - b.x1, b.x0 - c.target.x1});
        const float dy = std::max({0.f, c.target.y0 - b.y1, b.y0 - c.target.y1});
        EXPECT_LE(dx + dy, 120.f) << "the label at " << Str(b) << " strays from its icon";
    }
    // In the open it stands where it always did: right of the icon, above
    // its middle.
    const Box open = HudLayout::PlaceLabel(label, Icon(300, 330), {Icon(300, 330), kAim, kJet}, kFixed, 800.f, 480.f);
    EXPECT_FLOAT_EQ(open.x0, Icon(300, 330).x1 + 6.f);
    EXPECT_FLOAT_EQ(open.y1, 330.5f);
}

// The banners (the clock, a warning, an event, the pop-up) appearing over the
// threats: each placed off what must be seen and none onto another; one whose
// home is clear stays there.
TEST(HudLayoutTest, BannersAppearOffTheAimTheJetAndTheThreatsAndOtherwiseAtHome)
{
    // The movie's own places.
    const Box clock{240, 84, 560, 112}, warning{240, 116, 560, 147}, event{240, 151, 560, 182},
        popup{230, 268, 570, 302};
    const std::vector<Box> homes = {clock, warning, event, popup};
    struct Case
    {
        const char* what;
        std::vector<Box> threats;
        bool jet;
    };
    const Case cases[] = {
        {"nothing in the way", {}, true},
        // Mission 10: a missile's icon under the three lines.
        {"a missile under the warning", {Icon(400, 130)}, true},
        // Mission 7: the raiders' icons under the checkpoint's pop-up.
        {"raiders under the pop-up", {Icon(330, 285), Icon(380, 290), Icon(460, 280)}, true},
        {"icons across the whole column", {Icon(300, 100), Icon(420, 160), Icon(520, 290), Icon(250, 280)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Box> keepOut = c.threats;
        keepOut.push_back(kAim);
        if (c.jet)
            keepOut.push_back(kJet);
        std::vector<Box> fixed = kFixed;
        for (const Box& home : homes) {
            const Box b = HudLayout::PlaceBanner(home, keepOut, fixed, 800.f, 480.f);
            for (const Box& k : keepOut)
                EXPECT_FALSE(b.Overlaps(k)) << "a banner at " << Str(b) << " covers " << Str(k);
            for (const Box& f : fixed)
                EXPECT_FALSE(b.Overlaps(f)) << "a banner at " << Str(b) << " covers " << Str(f);
            if (HudLayout::Clear(home, keepOut) && HudLayout::Clear(home, fixed))
                EXPECT_FLOAT_EQ(b.y0, home.y0) << "a clear home is kept";
            fixed.push_back(b);
        }
    }
    // Off a missile under it, the warning goes up or down the screen, not
    // sideways, to the nearest place clear of the missile.
    const std::vector<Box> in{Icon(400, 130), kAim, kJet};
    const Box moved = HudLayout::PlaceBanner(warning, in, kFixed, 800.f, 480.f);
    EXPECT_NE(moved.y0, warning.y0);
    EXPECT_FLOAT_EQ(moved.x0, warning.x0);
    EXPECT_TRUE(HudLayout::Clear(moved, in)) << Str(moved);
    EXPECT_TRUE(HudLayout::Clear(moved, kFixed)) << Str(moved);
    // Nowhere clear (the screen's middle full of icons): the place that hides
    // the least of them, on screen.
    std::vector<Box> crowd;
    for (float y = 60; y < 480; y += 34)
        for (float x = 190; x < 620; x += 34)
            crowd.push_back(Icon(x, y));
    const Box least = HudLayout::PlaceBanner(warning, crowd, kFixed, 800.f, 480.f);
    EXPECT_TRUE(least.x0 >= 0.f && least.y0 >= 0.f && least.x1 <= 800.f && least.y1 <= 480.f) << Str(least);
}

// Arrows toward what is out of view: several pointing behind the player
// (down the screen, where the chase view has the jet) lie side by side on
// their ring beside the jet, none on it, on the aim or on another; an arrow
// with its way clear sits straight out.
TEST(HudLayoutTest, ArrowsPointingTheSameWayLieSideBySideOffTheJet)
{
    std::vector<Box> avoid = {kJet, kAim};
    for (int k = 0; k < 4; ++k) {
        const Box a = CLevel::ArrowPlace(0.f, 1.f, 100.f, 32.f, 32.f, avoid, 800.f, 480.f);
        for (const Box& o : avoid)
            EXPECT_FALSE(a.Overlaps(o)) << "arrow " << k << " at " << Str(a) << " meets " << Str(o);
        EXPECT_TRUE(a.x0 >= 0.f && a.y0 >= 0.f && a.x1 <= 800.f && a.y1 <= 480.f);
        // Still on the lower half, toward where it points.
        EXPECT_GT((a.y0 + a.y1) * 0.5f, 240.f) << Str(a);
        avoid.push_back(a);
    }
    const Box straight = CLevel::ArrowPlace(1.f, 0.f, 100.f, 32.f, 32.f, {kJet, kAim}, 800.f, 480.f);
    EXPECT_FLOAT_EQ(straight.x0, 484.f);
    EXPECT_FLOAT_EQ(straight.y0, 224.f);
}

} // namespace
