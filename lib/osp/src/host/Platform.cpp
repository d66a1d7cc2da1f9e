// The runs that tie the platform's parts together: Application::Execute and the
// headless host's loop.
#include "Platform.h"

#include "../media/MediaAudio.h"
#include "../media/VideoPresenter.h"

#include "osp/sgl.h"

#include <climits>
#include <cstdio>

namespace osp {
namespace detail {

void resetPlatform()
{
    clock().reset();
    appRun().reset();
    input().reset();
    services().reset();
    audioCapture().reset();
    mediaAudio().reset();
    resetMediaPreparation();
    frames().reset();
    hostLog().reset();
    hostSetup().reset();
    scriptRun().reset();
}

// The headless loop asks this before each event, so a request made inside a callback takes effect
// only once that callback's event has finished.
bool stopWanted()
{
    const AppRun& run = appRun();
    return run.terminateRequested() || run.quitRequested() || hostLog().failed() ||
           frames().limitReached(clock().now());
}

void checkGl()
{
    // An earlier fatal failure is kept: the GL text is passed on only when the log holds none.
    if (!hostLog().failed() && osp::gl::failed()) hostLog().fatal(osp::gl::failure().c_str());
}

namespace {
void swapHook(void*) { host::onFramePresented(); }
}  // namespace

void runHeadless()
{
    appRun().foreground();
    checkGl();
    // A negative limit means no limit, which runOne gets as LLONG_MAX.
    const long long limit = frames().timeLimit() >= 0 ? frames().timeLimit() : LLONG_MAX;
    while (!stopWanted()) {
        bool ran = false;
        clock().runOne(limit, ran);
        if (!ran) {
            clock().advanceTo(frames().timeLimit());
            break;
        }
        checkGl();
    }
}

result executeApplication(Osp::App::ApplicationInstanceFactory factory)
{
    AppRun& run = appRun();
    if (!factory) return E_INVALID_ARG;
    // Refuses a nested run. It returns before setExecuting, so the flag of the run in progress
    // stays as it is.
    if (run.app() || run.executing() || run.inCallback()) return E_INVALID_STATE;
    run.setExecuting(true);
    osp::gl::setSwapHook(&swapHook, nullptr);
    // Started before initialize, so the script's times count from before the application's own
    // start-up.
    scriptRun().start();

    result r = run.initialize(factory);
    if (r != E_SUCCESS) {
        checkGl();
        // checkGl runs first, so a GL failure it records is reported in place of this line.
        if (r == E_INIT_FAILED && !hostLog().failed()) std::fprintf(stderr, "vyre: the application did not start\n");
    } else {
        checkGl();
        // After a failure nothing runs; the application still terminates.
        if (!hostLog().failed()) {
            if (hostSetup().kind() == host::Kind::Window)
                runWindow();
            else
                runHeadless();
        }
        frames().endOfRun();
        run.terminate(false);
        // Asked after terminate, so a failure recorded while the application shuts down also
        // changes the result.
        if (hostLog().failed()) r = E_FAILURE;
        if (hostLog().verbose())
            std::fprintf(stderr, "vyre: %d frames in %lld ms of %s time, %d audio buffers played\n", frames().count(),
                         clock().now(), clock().isVirtual() ? "virtual" : "wall", audioCapture().bufferEnds());
    }
    std::string message;
    // finishWav is the left operand, so it runs even after a failure; its message is used only
    // when nothing failed earlier.
    if (!audioCapture().finishWav(message) && !hostLog().failed()) {
        hostLog().fatal(message.c_str());
        r = E_FAILURE;
    }
    run.setExecuting(false);
    return r;
}

}  // namespace detail
}  // namespace osp
