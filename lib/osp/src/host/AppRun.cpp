// The running application and its life-cycle calls.
#include "AppRun.h"

#include "Input.h"

#include <cstdio>

namespace osp {
namespace detail {

AppRun& appRun()
{
    static AppRun a;
    return a;
}

void AppRun::reset()
{
    m_app = nullptr;
    m_frame = std::make_unique<AppFrameImpl>();
    m_terminateRequested = false;
    m_quitRequested = false;
    m_executing = false;
    m_depth = 0;
}

void AppRun::nestedRefused()
{
    std::fprintf(stderr, "vyre: a platform event was sent from inside a callback and was refused\n");
}

// Deletes the application while its frame still exists, so its destructor can still use it; only
// then is the frame replaced. The two requests to end stay set until the next initialize or reset.
void AppRun::release()
{
    delete m_app;
    m_app = nullptr;
    input().forgetTouches();
    m_frame = std::make_unique<AppFrameImpl>();
}

result AppRun::initialize(Osp::App::ApplicationInstanceFactory factory)
{
    if (!factory) return E_INVALID_ARG;
    if (m_app || m_depth > 0) return E_INVALID_STATE;
    Osp::App::Application* app = factory();
    if (!app) return E_INVALID_ARG;
    // Stored before OnAppInitializing runs, so that code called from it already finds the
    // application through app().
    m_app = app;
    m_terminateRequested = false;
    m_quitRequested = false;
    bool ok = false;
    deliver([&] { ok = app->OnAppInitializing(m_registry); });
    if (!ok) release();
    return ok ? E_SUCCESS : E_INIT_FAILED;
}

bool AppRun::terminate(bool urgent)
{
    Osp::App::Application* app = m_app;
    // deliver would refuse a nested call, but release would still run and delete the application
    // in the middle of its own callback; hence the depth test here.
    if (!app || m_depth > 0) return false;
    bool ok = false;
    deliver([&] { ok = app->OnAppTerminating(m_registry, urgent); });
    release();
    return ok;
}

void AppRun::foreground()
{
    if (m_app) deliver([&] { m_app->OnForeground(); });
}

void AppRun::background()
{
    if (m_app) deliver([&] { m_app->OnBackground(); });
}

}  // namespace detail
}  // namespace osp
