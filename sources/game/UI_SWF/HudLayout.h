#pragma once
// Where the HUD's movable pieces go so that none hides what a player must see:
// the target's label beside its icon, and the banners (the clock, the warnings,
// the events, the checkpoint pop-up), keep clear of the aim, the lock marker,
// the player's jet and the marks' icons and arrows (the "keep-out" boxes), and
// of the fixed HUD. Screen pixels; pure functions, so a test lays out marks
// without a movie.
#include <vector>

namespace HudLayout
{

// A screen box (pixels, right and bottom edges excluded).
struct Box
{
    float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    Box Moved(float dx, float dy) const { return Box{x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
    float Width() const { return x1 - x0; }
    float Height() const { return y1 - y0; }
    // The area it shares with another.
    float Covered(const Box& o) const;
};

// Whether the box meets none of the boxes.
bool Clear(const Box& box, const std::vector<Box>& boxes);
// The box moved the least onto a screen of that size.
Box OnScreen(const Box& box, float width, float height);

// The box moved the least (within a few pushes off the boxes it meets) so that
// it stays on a screen of that size and meets none of the obstacles; unmoved
// but on screen when no such place is found.
Box ClearOf(const Box& box, const std::vector<Box>& obstacles, float width, float height);

// The target's label (its size: where `label` lies does not matter) beside the
// icon it names: right of the icon and above its middle as it always stood,
// else right and below, left above and below, over and under it, each a step
// further out in turn; the first such place on screen that meets neither a
// keep-out box nor a fixed one. With none, the fixed HUD's push from the first
// place (ClearOf) when that clears the keep-out boxes; else the place that
// covers the least of them.
Box PlaceLabel(const Box& label, const Box& icon, const std::vector<Box>& keepOut, const std::vector<Box>& fixed,
               float width, float height);

// A banner (a message line or the pop-up) as it appears, whose own place is
// `home`: home when that meets nothing, else the clear place nearest home
// (moves along the screen's height before its width) on a screen of that
// size; with none, the one that covers the least of the keep-out boxes. The
// HUD asks as a banner appears (a banner read where it appeared stays there),
// and, of one held away from home, whether its home is clear again (home).
Box PlaceBanner(const Box& home, const std::vector<Box>& keepOut, const std::vector<Box>& fixed, float width,
                float height);

} // namespace HudLayout
