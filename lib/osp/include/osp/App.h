// The application object and its runner.
//
// Application::Execute(factory, args) creates the application object with the factory
// and drives its life cycle on the calling thread (the application thread):
// OnAppInitializing; when that answers true, OnForeground and then timer, input,
// sensor and audio callbacks, one at a time, never nested; OnBackground/OnForeground
// as the host says; finally OnAppTerminating, and the object is deleted. Execute
// returns E_SUCCESS after a normal run, E_INIT_FAILED when initialisation answered
// false (the object is deleted without OnAppTerminating), E_INVALID_ARG for a null
// factory or a factory answering null, E_FAILURE when the host hit a fatal failure.
#pragma once

#include "osp/Base.h"
#include "osp/Collection.h"
#include "osp/Ui.h"

namespace Osp {
namespace App {

using Base::Object;
using Base::String;

// The application's persistent registry (kept empty on this platform).
class AppRegistry : public Object {};

enum BatteryLevel {
    BATTERY_FULL = 0,
    BATTERY_HIGH,
    BATTERY_LOW,
    BATTERY_CRITICAL,
    BATTERY_EMPTY,
};

// The application frame: the platform window that holds the frame control.
class IAppFrame {
public:
    virtual ~IAppFrame();
    virtual Ui::Controls::Frame* GetFrame() = 0;
};

class Application;
typedef Application* (*ApplicationInstanceFactory)();

class Application : public Object {
public:
    Application();
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual String GetAppName() const;
    virtual String GetAppId() const;
    virtual String GetAppSecret() const;

    // Answer false to abandon the start.
    virtual bool OnAppInitializing(AppRegistry& appRegistry) = 0;
    virtual bool OnAppTerminating(AppRegistry& appRegistry, bool urgentTermination = false) = 0;
    virtual void OnForeground();
    virtual void OnBackground();
    virtual void OnLowMemory();
    virtual void OnBatteryLevelChanged(BatteryLevel batteryLevel);

    // Null when the platform has no frame for the application.
    IAppFrame* GetAppFrame() const;
    AppRegistry* GetAppRegistry() const;
    // Asks the platform to end the application after the current callback.
    result Terminate();

    // The running application, or null.
    static Application* GetInstance();

    // See the comment at the top. `reserved` is ignored.
    static result Execute(ApplicationInstanceFactory pFactory, Base::Collection::IList* pArguments, int reserved = 0);
};

// Launching other applications. No other application exists on this host, so every
// launch answers E_OBJ_NOT_FOUND.
class AppManager {
public:
    static AppManager* GetInstance();
    result LaunchApplication(const String& appId, const Base::Collection::IList* pArguments, int launchType = 0);
};

}  // namespace App
}  // namespace Osp
