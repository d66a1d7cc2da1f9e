// The HUD's banners against the marks, frame by frame, over a played script: the
// script runs on a headless run over a home folder (as tools/played_home.py makes
// it, the profile its "# profile-at" line asks for), the scripts' pilot flying where
// it says "pilot on", as the executable plays it; after each frame of flight (the
// mission running, its marks drawn) the banners (the clock, the warning, the event,
// the pop-up) are read where the frame drew them and laid against the boxes the
// marks drew.
//   banner_figures HOME SCRIPT [--log FILE]
// Prints the counts of frames in flight:
//   clock away      the clock shown off its home while its home is free (no mark, the
//                   aim, the fixed HUD or another banner shown on it); and of those,
//                   the frames after it has been shown 3 s and its home free 0.5 s
//                   (the time a line is read where it appeared, and a mark's crossing)
//   mark covered    a banner shown over at least a quarter of a mark's box (an icon,
//                   an arrow, the lock marker, a bomb; not the player's jet)
//   mark hidden     of those, a mark the frame did not draw again over that banner
//   moves           a banner shown in two frames that moved between them, and how
//                   many of those moves went home
// --log FILE writes a line per frame of flight: the frame (counted from the run's
// first), each banner shown (name, where, "home" when there), and each covered mark.
#include "RiviDeru11.h"

#include "game/Levels/CLevel.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/VyreGame.h"
#include "menufx/FlashUtils.h"
#include "pilot/ScriptPilot.h"

#include <osp/Host.h>
#include <osp/HostControl.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Box = HudLayout::Box;

bool Same(const Box& a, const Box& b)
{
    return std::fabs(a.x0 - b.x0) < 0.5f && std::fabs(a.y0 - b.y0) < 0.5f && std::fabs(a.x1 - b.x1) < 0.5f &&
           std::fabs(a.y1 - b.y1) < 0.5f;
}

bool ShownOnScreen(const flash::character* c)
{
    for (; c; c = c->get_parent())
        if (!c->get_visible())
            return false;
    return true;
}

// Whether the level drew its marks in this frame.
bool InFlight(VyreGame* game, CLevel* level)
{
    if (!game || !level || !game->GetCurrentState() || std::string(game->GetCurrentState()->GetName()) != "GSLevel")
        return false;
    return level->m_loaded && level->m_running && !level->m_cinematic && !game->IsPaused() && game->m_hudEnabled &&
           level->m_cameraControl.GetControlType() != 6;
}

// The areas where the level drew its marks again over the banners this frame; none
// in a tree whose level has no such draw, so that the same count reads an older tree.
template <class Level>
auto DrawnOver(const Level* level, int) -> decltype(level->MarksDrawnOver())
{
    return level->MarksDrawnOver();
}
template <class Level>
std::vector<Box> DrawnOver(const Level*, long)
{
    return {};
}

struct Shown
{
    std::string name;
    Box box, home;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--log")) {
        std::fprintf(stderr, "usage: banner_figures HOME SCRIPT [--log FILE]\n");
        return 2;
    }
    std::ifstream in(argv[2]);
    std::stringstream text;
    text << in.rdbuf();
    std::unique_ptr<std::ofstream> log;
    if (argc == 5)
        log = std::make_unique<std::ofstream>(argv[4]);

    osp::host::offerPilot(&ScriptPilot::Keys);
    osp::control::HeadlessRun run(argv[1]);
    if (!run.Initialize(RiviDeru11::CreateInstance)) {
        std::fprintf(stderr, "banner_figures: the application did not start\n");
        return 1;
    }
    run.Foreground();
    std::string why;
    if (!run.PlayScript(text.str(), &why)) {
        std::fprintf(stderr, "banner_figures: %s\n", why.c_str());
        return 1;
    }

    long flight = 0, clockAway = 0, clockAwayLong = 0, covered = 0, hidden = 0, moves = 0, movesHome = 0;
    // Since when (virtual ms) the clock is shown, and its home free while it is away (-1: not).
    long long clockSince = -1, freeSince = -1;
    std::map<std::string, Box> before; // each banner shown in the frame before, where
    int frame = run.framesPresented();
    while (!run.scriptEnded() && !run.terminateRequested() && run.failure().empty()) {
        if (run.RunToNextEvent() == osp::control::Event::None)
            break;
        if (run.framesPresented() == frame)
            continue;
        frame = run.framesPresented();
        VyreGame* game = VyreGame::GetInstance();
        CLevel* level = CLevel::PeekInstance();
        SWFHudMenu* hud = game ? game->m_hud : nullptr;
        if (!hud || !InFlight(game, level)) {
            before.clear();
            clockSince = freeSince = -1;
            continue;
        }
        ++flight;
        std::vector<Shown> shown;
        for (const SWFHudMenu::Banner& b : hud->Banners()) {
            if (!ShownOnScreen(b.clip))
                continue;
            const flash::rect r = FlashUtils::GetAbsoluteBoundingRect(b.clip);
            shown.push_back(Shown{b.clip->get_name().c_str(), Box{r.m_x_min, r.m_y_min, r.m_x_max, r.m_y_max}, b.home});
        }
        const Box jet = level->PlayerJetBox();
        std::vector<Box> marks;
        for (const Box& m : level->m_markBoxes)
            if (!Same(m, jet) && m.Width() > 0.f)
                marks.push_back(m);
        const std::vector<Box> drawnOver = DrawnOver(level, 0);
        const std::vector<Box> fixed = hud->FixedElements(false);

        std::ostringstream line;
        line << frame;
        bool frameAway = false, frameAwayLong = false, frameCovered = false, frameHidden = false, clock = false;
        std::map<std::string, Box> now;
        for (const Shown& s : shown) {
            now[s.name] = s.box;
            const bool home = Same(s.box, s.home);
            line << " " << s.name << "@" << s.box.x0 << "," << s.box.y0 << (home ? "(home)" : "");
            auto was = before.find(s.name);
            if (was != before.end() && !Same(was->second, s.box)) {
                ++moves;
                movesHome += home ? 1 : 0;
                line << "(moved)";
            }
            if (s.name == "time_left_message") {
                clock = true;
                if (clockSince < 0)
                    clockSince = run.Now();
            }
            if (s.name == "time_left_message" && !home) {
                std::vector<Box> others = fixed;
                for (const Shown& o : shown)
                    if (o.name != s.name)
                        others.push_back(o.box);
                if (HudLayout::Clear(s.home, hud->KeepOut()) && HudLayout::Clear(s.home, others)) {
                    frameAway = true;
                    if (freeSince < 0)
                        freeSince = run.Now();
                    frameAwayLong = run.Now() - clockSince >= 3000 && run.Now() - freeSince >= 500;
                    line << "(home free)";
                }
            }
            for (const Box& m : marks) {
                const float area = m.Width() * m.Height();
                if (area <= 0.f || s.box.Covered(m) < 0.25f * area)
                    continue;
                frameCovered = true;
                bool over = false;
                for (const Box& d : drawnOver)
                    over = over || (d.x0 <= std::max(s.box.x0, m.x0) && d.y0 <= std::max(s.box.y0, m.y0) &&
                                    d.x1 >= std::min(s.box.x1, m.x1) && d.y1 >= std::min(s.box.y1, m.y1));
                frameHidden = frameHidden || !over;
                line << " covers[" << m.x0 << "," << m.y0 << " " << m.Width() << "x" << m.Height()
                     << (over ? " drawn over" : " hidden") << "]";
            }
        }
        before = now;
        if (!clock)
            clockSince = -1;
        if (!frameAway)
            freeSince = -1;
        clockAway += frameAway ? 1 : 0;
        clockAwayLong += frameAwayLong ? 1 : 0;
        covered += frameCovered ? 1 : 0;
        hidden += frameHidden ? 1 : 0;
        if (log && !shown.empty())
            *log << line.str() << "\n";
    }
    if (!run.failure().empty()) {
        std::fprintf(stderr, "banner_figures: the run failed: %s\n", run.failure().c_str());
        return 1;
    }
    std::printf("frames in flight: %ld (of %d)\n", flight, frame);
    std::printf("clock away from its free home: %ld (shown 3 s, home free 0.5 s: %ld)\n", clockAway, clockAwayLong);
    std::printf("a mark covered by a banner: %ld\n", covered);
    std::printf("a mark hidden by a banner: %ld\n", hidden);
    std::printf("banner moves while shown: %ld (%ld of them home)\n", moves, movesHome);
    return 0;
}
