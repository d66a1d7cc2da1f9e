#pragma once
// What the front end draws, drawn once while the splash screens show, a look or a
// load a frame: every state combination the Flash renderer draws menus in (with a
// renderer of its own), then the 3D hangar with its first aircraft, loaded for it
// and let go again (every aircraft draws in the same looks; the front end's splash
// picture draws as the splash screens do). The rasteriser builds its programs for
// them in frames that have time to spare rather than in the first frame of the
// title, a menu or the hangar (each look costs it some 10 to 50 ms of CPU).
#include "game/Scene3d.h"

namespace flash
{
class render_handler_engine;
} // namespace flash

class FrontEndWarmUp
{
public:
    FrontEndWarmUp() = default;
    ~FrontEndWarmUp();
    FrontEndWarmUp(const FrontEndWarmUp&) = delete;
    FrontEndWarmUp& operator=(const FrontEndWarmUp&) = delete;

    // In a frame begun with beginScene, before the frame's own picture: draws the
    // next step into the back buffer, which the caller then clears (colour and
    // depth). Nothing once every step is done.
    void Step();
    bool IsDone() const { return m_step == kDone; }
    // Lets go of what the warm-up holds (its renderer, the hangar's scene); no
    // further step is drawn.
    void Finish();

    // Looks not drawn before that one step of the hangar's scene may draw.
    static constexpr int kFreshLooksPerStep = 1;

private:
    enum
    {
        kFlash,
        kHangarHall,
        kHangarAircraft,
        kHangarDraw,
        kDone
    };
    int m_step = kFlash;
    int m_flashLook = 0;
    flash::render_handler_engine* m_flash = nullptr;
    // Drawn first with colour writes off: the hangar's looks are new vertex layouts.
    Scene3d::WarmUpSpread m_hangar{kFreshLooksPerStep, 64, true};
};
