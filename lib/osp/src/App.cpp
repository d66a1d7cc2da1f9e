// The application object and its runner.
#include "osp/App.h"

#include "host/Platform.h"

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

IAppFrame* Application::GetAppFrame() const
{
    auto& p = osp::detail::Platform::get();
    if (p.faults.noAppFrame || p.app != this)
        return nullptr;
    return p.appFrame.get();
}

AppRegistry* Application::GetAppRegistry() const
{
    auto& p = osp::detail::Platform::get();
    return p.app == this ? &p.registry : nullptr;
}

result Application::Terminate()
{
    auto& p = osp::detail::Platform::get();
    if (p.app != this)
        return E_INVALID_STATE;
    p.terminateRequested = true;
    return E_SUCCESS;
}

Application* Application::GetInstance() { return osp::detail::Platform::get().app; }

result Application::Execute(ApplicationInstanceFactory pFactory, Base::Collection::IList* pArguments, int)
{
    return osp::detail::executeApplication(pFactory, pArguments);
}

AppManager* AppManager::GetInstance()
{
    static AppManager manager;
    return &manager;
}

result AppManager::LaunchApplication(const String& appId, const Base::Collection::IList*, int)
{
    return appId.IsEmpty() ? E_INVALID_ARG : E_OBJ_NOT_FOUND;
}

}  // namespace App
}  // namespace Osp
