/*
 * Searches for screen places where a box hides nothing, and falls back to the least harmful one. A
 * label tries fixed places around its icon, then pushes off the obstacles; a banner tries a list
 * of moves sorted by cost. When all that fails, both let LeastCovering compare covered areas.
 * Nothing is kept between calls but the table of banner moves.
 */
#include "game/UI_SWF/HudLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace HudLayout
{

// Both sides must be positive: for boxes apart on both axes, two negative sides would multiply to
// a positive area. Boxes (0, 0, 10, 10) and (6, 4, 20, 20) share 4 by 6, so 24.
float Box::Covered(const Box& o) const
{
    const float w = std::min(x1, o.x1) - std::max(x0, o.x0);
    const float h = std::min(y1, o.y1) - std::max(y0, o.y0);
    return w > 0.f && h > 0.f ? w * h : 0.f;
}

bool Clear(const Box& box, const std::vector<Box>& boxes)
{
    for (const Box& o : boxes)
        if (box.Overlaps(o))
            return false;
    return true;
}

Box OnScreen(const Box& b, float width, float height)
{
    // One side per axis is corrected: on a screen 480 wide, a box from 470 to 530 moves by -50. A
    // box larger than the screen still sticks out on one side.
    const float dx = b.x0 < 0.f ? -b.x0 : (b.x1 > width ? width - b.x1 : 0.f);
    const float dy = b.y0 < 0.f ? -b.y0 : (b.y1 > height ? height - b.y1 : 0.f);
    return b.Moved(dx, dy);
}

Box ClearOf(const Box& box, const std::vector<Box>& obstacles, float width, float height)
{
    const Box start = OnScreen(box, width, height);
    // Pushes off the first box met, three deep: the label's corner among the
    // top-left column of boxes needs two (right of one, below another).
    std::vector<Box> open = {start};
    bool found = false;
    Box best = start;
    float bestDistance = 0.f;
    // Depth 0 tests the box itself, and each further depth tries four pushes per blocked box, so
    // at most 64 boxes at the last. The search goes on after a clear place is found, as another
    // chain of pushes may end nearer.
    for (int depth = 0; depth <= 3 && !open.empty(); ++depth) {
        std::vector<Box> next;
        for (const Box& b : open) {
            const Box* hit = nullptr;
            for (const Box& o : obstacles)
                if (b.Overlaps(o)) {
                    hit = &o;
                    break;
                }
            // Counted from the box as it was given, not from its on-screen start, as the sum of
            // both axes.
            const float distance = std::abs(b.x0 - box.x0) + std::abs(b.y0 - box.y0);
            if (!hit) {
                if (!found || distance < bestDistance) {
                    found = true;
                    best = b;
                    bestDistance = distance;
                }
                continue;
            }
            if (depth == 3)
                continue;
            // Left, right, up and down, each until the edges just touch, which Overlaps does not
            // count. A box from 10 to 30 against an obstacle from 20 to 50 goes to 0..20 or
            // 50..70. OnScreen may push it back onto the obstacle, so the next depth tests it
            // again.
            next.push_back(OnScreen(b.Moved(hit->x0 - b.x1, 0.f), width, height));
            next.push_back(OnScreen(b.Moved(hit->x1 - b.x0, 0.f), width, height));
            next.push_back(OnScreen(b.Moved(0.f, hit->y0 - b.y1), width, height));
            next.push_back(OnScreen(b.Moved(0.f, hit->y1 - b.y0), width, height));
        }
        open.swap(next);
    }
    // Still the on-screen start when nothing clear was found, so a caller has to test the result
    // itself, as PlaceLabel does.
    return best;
}

namespace
{

// An area lying under two of the boxes counts twice.
float CoveredOf(const Box& box, const std::vector<Box>& boxes)
{
    float sum = 0.f;
    for (const Box& o : boxes)
        sum += box.Covered(o);
    return sum;
}

bool Inside(const Box& b, float width, float height)
{
    return b.x0 >= 0.f && b.y0 >= 0.f && b.x1 <= width && b.y1 <= height;
}

// Of the places offered, the first that hides the least of what must be seen,
// then of the fixed HUD (which may be covered rather than a threat).
class LeastCovering
{
public:
    LeastCovering(const Box& first, const std::vector<Box>& keepOut, const std::vector<Box>& fixed)
        : m_keepOut(keepOut), m_fixed(fixed), m_best(first), m_keep(CoveredOf(first, keepOut)),
          m_fix(CoveredOf(first, fixed))
    {}
    void Offer(const Box& b)
    {
        const float keep = CoveredOf(b, m_keepOut), fix = CoveredOf(b, m_fixed);
        // The fixed HUD decides between places that cover the keep-out boxes equally, such as two
        // that cover none. Strict comparisons let the earlier offer win a tie.
        if (keep < m_keep || (keep == m_keep && fix < m_fix)) {
            m_best = b;
            m_keep = keep;
            m_fix = fix;
        }
    }
    const Box& Best() const { return m_best; }

private:
    // References, not copies: both lists must outlive this object.
    const std::vector<Box>& m_keepOut;
    const std::vector<Box>& m_fixed;
    Box m_best;
    float m_keep, m_fix;
};

// The moves a banner tries, nearest first: along the screen's height in steps
// of 4 pixels, sideways in steps of 24 counted thrice as far (a banner read
// across the screen's middle keeps to it).
const std::vector<std::pair<int, int>>& BannerMoves()
{
    // Built at the first call and shared by later ones: 21 sideways by 241 vertical steps, 5061
    // moves.
    static const std::vector<std::pair<int, int>> moves = [] {
        std::vector<std::pair<int, int>> m;
        for (int dx = -240; dx <= 240; dx += 24)
            for (int dy = -480; dy <= 480; dy += 4)
                m.emplace_back(dx, dy);
        // The stable sort keeps the order of generation among equal costs, so 4 pixels up come
        // before 4 down. A sideways step of 24 costs 72, as much as 72 pixels up.
        std::stable_sort(m.begin(), m.end(), [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
            const int ca = std::abs(a.second) + 3 * std::abs(a.first);
            const int cb = std::abs(b.second) + 3 * std::abs(b.first);
            return ca < cb;
        });
        return m;
    }();
    return moves;
}

} // namespace

Box PlaceLabel(const Box& label, const Box& icon, const std::vector<Box>& keepOut, const std::vector<Box>& fixed,
               float width, float height)
{
    const float w = label.Width(), h = label.Height();
    const float cx = (icon.x0 + icon.x1) * 0.5f, cy = (icon.y0 + icon.y1) * 0.5f;
    std::vector<Box> places;
    for (float gap : {6.f, 22.f, 46.f, 78.f}) {
        // For an icon (100, 100, 120, 120), a label of 60 by 20 and a gap of 6, this first place
        // is (126, 90, 186, 110).
        places.push_back(Box{icon.x1 + gap, cy - h, icon.x1 + gap + w, cy});
        places.push_back(Box{icon.x1 + gap, cy, icon.x1 + gap + w, cy + h});
        places.push_back(Box{icon.x0 - gap - w, cy - h, icon.x0 - gap, cy});
        places.push_back(Box{icon.x0 - gap - w, cy, icon.x0 - gap, cy + h});
        places.push_back(Box{cx - w * 0.5f, icon.y0 - gap - h, cx + w * 0.5f, icon.y0 - gap});
        places.push_back(Box{cx - w * 0.5f, icon.y1 + gap, cx + w * 0.5f, icon.y1 + gap + h});
    }
    for (const Box& b : places)
        if (Inside(b, width, height) && Clear(b, keepOut) && Clear(b, fixed))
            return b;
    std::vector<Box> all = fixed;
    all.insert(all.end(), keepOut.begin(), keepOut.end());
    const Box pushed = ClearOf(places.front(), all, width, height);
    if (Clear(pushed, all))
        return pushed;
    // Crowded: the place (each kept on screen) that hides the least.
    LeastCovering least(OnScreen(places.front(), width, height), keepOut, fixed);
    for (const Box& p : places)
        least.Offer(OnScreen(p, width, height));
    return least.Best();
}

Box PlaceBanner(const Box& home, const std::vector<Box>& keepOut, const std::vector<Box>& fixed, float width,
                float height)
{
    auto clear = [&](const Box& b) { return Inside(b, width, height) && Clear(b, keepOut) && Clear(b, fixed); };
    if (clear(home))
        return home;
    // The moves are sorted by cost, so the first clear place is also the nearest.
    for (const std::pair<int, int>& m : BannerMoves()) {
        const Box b = home.Moved(float(m.first), float(m.second));
        if (clear(b))
            return b;
    }
    // Nowhere clear: the place on screen that hides the least.
    LeastCovering least(OnScreen(home, width, height), keepOut, fixed);
    for (const std::pair<int, int>& m : BannerMoves()) {
        const Box b = home.Moved(float(m.first), float(m.second));
        // Moves that leave the screen are skipped rather than pulled back; if none stays inside,
        // home pulled onto the screen is the answer.
        if (Inside(b, width, height))
            least.Offer(b);
    }
    return least.Best();
}

} // namespace HudLayout
