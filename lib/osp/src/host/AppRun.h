// The running application: the object, its frame and registry, the requests to end
// the run, and the rule that platform callbacks come one at a time, never nested.
#pragma once

#include "osp/App.h"
#include "osp/Ui.h"

#include <memory>

namespace osp {
namespace detail {

// The application frame the platform gives the application.
class AppFrameImpl : public Osp::App::IAppFrame {
public:
    Osp::Ui::Controls::Frame* GetFrame() override { return &frame; }
    Osp::Ui::Controls::Frame frame;
};

class AppRun {
public:
    AppRun() { reset(); }
    // No application, a fresh frame, no requests. An application still there is
    // forgotten, not deleted (its owner, the test or the run, deletes it first).
    void reset();

    Osp::App::Application* app() const { return m_app; }
    Osp::App::AppRegistry& registry() { return m_registry; }
    AppFrameImpl& appFrame() { return *m_frame; }
    Osp::Ui::Controls::Frame& frame() { return m_frame->frame; }

    // Runs one platform callback; a call made from inside another callback is a
    // fault of the caller and is refused with a log line (answer false).
    template <class F>
    bool deliver(F&& f)
    {
        if (m_depth > 0) {
            nestedRefused();
            return false;
        }
        ++m_depth;
        f();
        --m_depth;
        return true;
    }
    bool inCallback() const { return m_depth > 0; }

    // Creates the application and runs OnAppInitializing (requests of an earlier
    // run are forgotten). E_INVALID_ARG for a null factory or object, E_INVALID_STATE
    // while an application runs or inside a callback, E_INIT_FAILED (the application
    // deleted) when initialisation answered false.
    result initialize(Osp::App::ApplicationInstanceFactory factory);
    // OnAppTerminating, then deletes the application; answers OnAppTerminating's
    // answer (false when there is none or when called from inside a callback).
    bool terminate(bool urgent);
    void foreground();
    void background();

    // The application asked to end (Application::Terminate).
    void requestTerminate() { m_terminateRequested = true; }
    bool terminateRequested() const { return m_terminateRequested; }
    // The host asked to end (a script's quit, the window closed).
    void requestQuit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }
    // Inside Application::Execute.
    bool executing() const { return m_executing; }
    void setExecuting(bool on) { m_executing = on; }

private:
    void nestedRefused();
    // Deletes the application; the next one gets a fresh frame (no listeners of the
    // old one left behind).
    void release();

    Osp::App::Application* m_app = nullptr;
    Osp::App::AppRegistry m_registry;
    std::unique_ptr<AppFrameImpl> m_frame;
    bool m_terminateRequested = false;
    bool m_quitRequested = false;
    bool m_executing = false;
    int m_depth = 0;
};

AppRun& appRun();

}  // namespace detail
}  // namespace osp
