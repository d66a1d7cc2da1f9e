// The window host: an SDL2 window of 800x480 on the wall clock. The left mouse
// button and fingers are touches, +/- and PageUp/PageDown the side volume keys, the
// arrow keys or a game controller's left stick tilt the phone. Minimising the window
// sends the application to the background; closing it ends the run.
#include "Platform.h"

#include "osp/sgl.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace osp {
namespace detail {

namespace {

// What the event handler must remember between events: which touches are down and under which ids,
// the tilt keys held, the one open controller, and whether the application was sent to the
// background.
struct WindowState {
    bool mouseDown = false;
    unsigned long mouseId = 0;
    std::map<SDL_FingerID, unsigned long> fingers;
    // Ids in use by the mouse and the fingers together, so the two can be down at once without
    // sharing an id.
    std::set<unsigned long> used;
    bool up = false, down = false, left = false, right = false;
    SDL_GameController* pad = nullptr;
    bool background = false;

    // Hands out the lowest free id. With 0 and 1 down, releasing 0 makes the next touch 0 again.
    // The caller must erase the id from used when the touch ends.
    unsigned long takeId()
    {
        unsigned long id = 0;
        while (used.count(id)) ++id;
        used.insert(id);
        return id;
    }
};

// Turns SDL's normalised finger position (0 to 1) into a pixel. On a width of 800, 0.5 gives 400,
// while 1.0 gives 800 and is pulled back to 799, the last column.
int clampCoord(float v, int size)
{
    const int i = static_cast<int>(std::lround(v * static_cast<float>(size)));
    return std::max(0, std::min(size - 1, i));
}

// Tilt of at most 35 degrees per axis; level is (1, 0, 0) g. Up tilts the top edge
// away (the aircraft climbs), right lowers the right edge (it banks right).
void updateTilt(const WindowState& w)
{
    const float maxAngle = 35.0f * 3.14159265f / 180.0f;
    // Opposite keys held together cancel out to level.
    float pitch = (w.up ? 1.0f : 0.0f) - (w.down ? 1.0f : 0.0f);
    float roll = (w.right ? 1.0f : 0.0f) - (w.left ? 1.0f : 0.0f);
    if (w.pad) {
        const float ax = SDL_GameControllerGetAxis(w.pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
        const float ay = SDL_GameControllerGetAxis(w.pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
        // Deflections up to 0.15 are ignored, so a stick that rests slightly off centre does not
        // tilt the phone.
        if (std::fabs(ax) > 0.15f) roll += ax;
        // SDL's vertical axis grows downwards, so pushing the stick up gives a negative value and
        // must be subtracted to act like the up key.
        if (std::fabs(ay) > 0.15f) pitch -= ay;
    }
    // Key and stick add up, so the sum is clamped before it is scaled to the largest angle.
    pitch = std::max(-1.0f, std::min(1.0f, pitch)) * maxAngle;
    roll = std::max(-1.0f, std::min(1.0f, roll)) * maxAngle;
    // The vector keeps a length of 1 g at every pitch and roll. Up alone gives about (0.82, 0,
    // -0.57), right alone about (0.82, 0.57, 0).
    input().setTilt(std::cos(pitch) * std::cos(roll), std::sin(roll), -std::sin(pitch) * std::cos(roll));
}

void handle(WindowState& w, const SDL_Event& e)
{
    using namespace Osp::Ui;
    AppRun& run = appRun();
    Input& in = input();
    switch (e.type) {
    case SDL_QUIT: run.requestQuit(); break;
    case SDL_WINDOWEVENT:
        // The flag pairs each background() with one foreground(): a restore or show that follows
        // no minimise is ignored.
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !w.background) {
            w.background = true;
            run.background();
        } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                   w.background) {
            w.background = false;
            run.foreground();
        } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            run.requestQuit();
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        // SDL also reports fingers as a made-up mouse, SDL_TOUCH_MOUSEID. Those events are skipped
        // here and below, or one finger would count as two touches.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !w.mouseDown) {
            w.mouseDown = true;
            w.mouseId = w.takeId();
            in.touch(TOUCH_PRESSED, e.button.x, e.button.y, w.mouseId);
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && w.mouseDown)
            in.touch(TOUCH_MOVED, e.motion.x, e.motion.y, w.mouseId);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && w.mouseDown) {
            w.mouseDown = false;
            w.used.erase(w.mouseId);
            in.touch(TOUCH_RELEASED, e.button.x, e.button.y, w.mouseId);
        }
        break;
    case SDL_FINGERDOWN: {
        // A second press of a finger already down would replace its id in the map and leave the
        // first one in used for good.
        if (w.fingers.count(e.tfinger.fingerId)) break;
        const unsigned long id = w.takeId();
        w.fingers[e.tfinger.fingerId] = id;
        in.touch(TOUCH_PRESSED, clampCoord(e.tfinger.x, host::kScreenWidth),
                 clampCoord(e.tfinger.y, host::kScreenHeight), id);
        break;
    }
    case SDL_FINGERMOTION: {
        // A finger whose press was not recorded has no id, so its motion and release are dropped.
        auto it = w.fingers.find(e.tfinger.fingerId);
        if (it != w.fingers.end())
            in.touch(TOUCH_MOVED, clampCoord(e.tfinger.x, host::kScreenWidth),
                     clampCoord(e.tfinger.y, host::kScreenHeight), it->second);
        break;
    }
    case SDL_FINGERUP: {
        auto it = w.fingers.find(e.tfinger.fingerId);
        if (it != w.fingers.end()) {
            // Copied out first, because erasing the entry invalidates the iterator.
            const unsigned long id = it->second;
            w.fingers.erase(it);
            w.used.erase(id);
            in.touch(TOUCH_RELEASED, clampCoord(e.tfinger.x, host::kScreenWidth),
                     clampCoord(e.tfinger.y, host::kScreenHeight), id);
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool pressed = e.type == SDL_KEYDOWN;
        switch (e.key.keysym.sym) {
        case SDLK_UP: w.up = pressed; break;
        case SDLK_DOWN: w.down = pressed; break;
        case SDLK_LEFT: w.left = pressed; break;
        case SDLK_RIGHT: w.right = pressed; break;
        case SDLK_PLUS:
        // On layouts where plus is shifted, SDL names the key by its unshifted symbol, so it
        // arrives as equals.
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
        case SDLK_PAGEUP:
            // Held keys repeat their press event; only the first one is passed on. The arrow keys
            // need no such check, since setting their flag again changes nothing.
            if (!e.key.repeat) in.key(pressed, KEY_SIDE_UP);
            break;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
        case SDLK_PAGEDOWN:
            if (!e.key.repeat) in.key(pressed, KEY_SIDE_DOWN);
            break;
        default: break;
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // Here which is a device index, but in the removed event below it is an instance id, hence
        // the different lookup there. A controller already open is kept.
        if (!w.pad) w.pad = SDL_GameControllerOpen(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (w.pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(w.pad)) == e.cdevice.which) {
            SDL_GameControllerClose(w.pad);
            w.pad = nullptr;
        }
        break;
    default: break;
    }
}

}  // namespace

// On false, message holds the reason. SDL or the window may be left set up by then, and
// closeWindow() takes down whatever exists.
bool openWindow(std::string& message)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        message = SDL_GetError();
        return false;
    }
    SDL_Window* window = SDL_CreateWindow("Vyre", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, host::kScreenWidth,
                                          host::kScreenHeight, SDL_WINDOW_SHOWN);
    if (!window) {
        message = SDL_GetError();
        return false;
    }
    // Recorded before GL is tried, so that closeWindow() finds the window even if the next step
    // fails.
    hostSetup().setWindow(window);
    if (!osp::gl::useSdlWindow(window)) {
        message = osp::gl::failure();
        return false;
    }
    return true;
}

// Can be called without a window or with SDL not started; each part is skipped when there is
// nothing to undo.
void closeWindow()
{
    HostSetup& setup = hostSetup();
    if (setup.window()) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(setup.window()));
        setup.setWindow(nullptr);
        osp::gl::useSurfacelessEgl(host::kScreenWidth, host::kScreenHeight);
        setup.setKind(host::Kind::Headless);
    }
    // SDL_WasInit(0) returns a mask of all the subsystems running, so zero means there is nothing
    // to quit.
    if (SDL_WasInit(0)) SDL_Quit();
}

void runWindow()
{
    WindowState w;
    // A failure here is not fatal: the run goes on with keys, mouse and touches.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        for (int i = 0; i < SDL_NumJoysticks() && !w.pad; ++i)
            if (SDL_IsGameController(i)) w.pad = SDL_GameControllerOpen(i);
    }
    // The qualifier is needed because the new variable already hides the function's name in its
    // own initialiser.
    Clock& clock = detail::clock();
    appRun().foreground();
    checkGl();
    while (!stopWanted()) {
        // Everything due now, one callback at a time.
        for (int n = 0; n < 64 && !stopWanted(); ++n) {
            bool ran = false;
            clock.runOne(clock.now(), ran);
            if (!ran) break;
            checkGl();
        }
        pollAudioOutputs();
        checkGl();
        updateTilt(w);
        if (stopWanted()) break;
        // Sleeps until the next callback is due, but within 0 to 5 ms: one due in 12 ms waits 5,
        // an overdue one waits 0. The upper limit keeps audio polled while nothing happens.
        const long long wait = std::max(0LL, std::min(clock.nextDue() - clock.now(), 5LL));
        SDL_Event e;
        // The event that ended the wait is handled first, then the rest of the queue without
        // waiting, stopping as soon as one of them asks for the end of the run.
        if (SDL_WaitEventTimeout(&e, static_cast<int>(wait))) {
            handle(w, e);
            while (!stopWanted() && SDL_PollEvent(&e)) handle(w, e);
        }
    }
    if (w.pad) SDL_GameControllerClose(w.pad);
}

}  // namespace detail
}  // namespace osp
