#pragma once
// The platform application object: answers the platform's life-cycle callbacks,
// owns the 10 ms frame timer, receives touches and the side keys, and tears EGL
// down at exit.
#include <osp/App.h>
#include <osp/Timer.h>
#include <osp/Ui.h>

class AccelerometerPlayer;

extern AccelerometerPlayer* __pAccelPlayer;
// False until the first foreground call has passed.
extern bool isFirstTime;

class RiviDeru11 : public Osp::App::Application,
                   public Osp::Base::Runtime::ITimerEventListener,
                   public Osp::Ui::IKeyEventListener,
                   public virtual Osp::Ui::ITouchEventListener
{
public:
    // Platform ticks at the start of initialisation; engine real time counts from it.
    static long long time_gamestart;
    static Osp::App::IAppFrame* pAppFrame;

    static Osp::App::Application* CreateInstance();

    RiviDeru11();
    ~RiviDeru11() override;

    Osp::Base::String GetAppName() const override;
    Osp::Base::String GetAppId() const override;
    Osp::Base::String GetAppSecret() const override;
    bool OnAppInitializing(Osp::App::AppRegistry& appRegistry) override;
    bool OnAppTerminating(Osp::App::AppRegistry& appRegistry, bool urgentTermination = false) override;
    void OnForeground() override;
    void OnBackground() override;
    void OnLowMemory() override {}
    void OnBatteryLevelChanged(Osp::App::BatteryLevel batteryLevel) override {}

    // One frame, then the timer is armed again: the next frame begins 10 ms after
    // this one ended.
    void OnTimerExpired(Osp::Base::Runtime::Timer& timer) override;

    void OnTouchLongPressed(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                            const Osp::Ui::TouchEventInfo& touchInfo) override
    {}
    void OnTouchReleased(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                         const Osp::Ui::TouchEventInfo& touchInfo) override;
    void OnTouchMoved(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                      const Osp::Ui::TouchEventInfo& touchInfo) override;
    void OnTouchDoublePressed(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                              const Osp::Ui::TouchEventInfo& touchInfo) override
    {}
    void OnTouchFocusIn(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                        const Osp::Ui::TouchEventInfo& touchInfo) override
    {}
    void OnTouchFocusOut(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                         const Osp::Ui::TouchEventInfo& touchInfo) override
    {}
    void OnTouchPressed(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                        const Osp::Ui::TouchEventInfo& touchInfo) override;

    // The side keys move the master volumes by 0.1.
    void OnKeyLongPressed(const Osp::Ui::Control& source, Osp::Ui::KeyCode keyCode) override {}
    void OnKeyPressed(const Osp::Ui::Control& source, Osp::Ui::KeyCode keyCode) override;
    void OnKeyReleased(const Osp::Ui::Control& source, Osp::Ui::KeyCode keyCode) override;

    static void StartAccelerometer();
    static void StopAccelerometer();

private:
    void initPath();
    void CleanUp();
    void DestroyGL();
    // Undoes a start that failed after the engine was made; answers false.
    bool AbandonStart(bool deleteGame, bool deleteDevice);

    Osp::Base::Runtime::Timer* m_timer;
};
