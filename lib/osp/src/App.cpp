// The application object and its runner.
#include "osp/App.h"

#include "host/AppRun.h"
#include "host/Platform.h"
#include "host/Services.h"

namespace Osp {
namespace App {

IAppFrame::~IAppFrame() = default;

Application::Application() = default;
Application::~Application() = default;

String Application::GetAppName() const { return String(); }
String Application::GetAppId() const { return String(); }
String Application::GetAppSecret() const { return String(); }
void Application::OnForeground() {}
void Application::OnBackground() {}
void Application::OnLowMemory() {}
void Application::OnBatteryLevelChanged(BatteryLevel) {}

// The frame goes only to the application the runner holds at the moment. Another instance, or a
// run with the noAppFrame fault set, gets null, so callers must check.
IAppFrame* Application::GetAppFrame() const
{
    osp::detail::AppRun& run = osp::detail::appRun();
    if (osp::detail::services().faults().noAppFrame || run.app() != this) return nullptr;
    return &run.appFrame();
}

AppRegistry* Application::GetAppRegistry() const
{
    osp::detail::AppRun& run = osp::detail::appRun();
    return run.app() == this ? &run.registry() : nullptr;
}

// An instance the runner does not hold gets E_INVALID_STATE and leaves the running application
// alone.
result Application::Terminate()
{
    osp::detail::AppRun& run = osp::detail::appRun();
    if (run.app() != this) return E_INVALID_STATE;
    run.requestTerminate();
    return E_SUCCESS;
}

Application* Application::GetInstance() { return osp::detail::appRun().app(); }

// The argument list and the last parameter are ignored; the runner gets the factory alone.
result Application::Execute(ApplicationInstanceFactory pFactory, Base::Collection::IList*, int)
{
    return osp::detail::executeApplication(pFactory);
}

// Built on the first call and shared by the whole process; callers must not delete it.
AppManager* AppManager::GetInstance()
{
    static AppManager manager;
    return &manager;
}

// Nothing is ever launched: an empty id is an invalid argument, and any other id is answered as
// not found.
result AppManager::LaunchApplication(const String& appId, const Base::Collection::IList*, int)
{
    return appId.IsEmpty() ? E_INVALID_ARG : E_OBJ_NOT_FOUND;
}

}  // namespace App
}  // namespace Osp
