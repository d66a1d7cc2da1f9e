#pragma once
// The platform runtime: creates the engine view, owns the game pointer, runs one
// frame per timer tick and keeps the listener lists through which the sound and
// video managers hear about interruptions and finished videos. It also offers the
// platform hooks (keyboard, loading indicator, status bar, idle timer, links,
// device identity) that the game and the menus call; several are empty here.
//
// Ownership: one process-wide instance (s_instance), made on first use and kept for
// the run. It owns neither the game (IDeviceGame) nor the engine device, which the
// game keeps (CEngine); it owns the keyboard, the loading indicator and the music
// player it makes on first use. Listener lists hold plain pointers: whoever
// registers removes itself before it is destroyed.
//
// Every call runs on the application thread. Run() is valid only after RunGame has
// answered true.
#include "IAccelerometerListener.h"
#include "IInterruptionListener.h"
#include "IMediaPlayerListener.h"
#include "ITouchListener.h"
#include "IUpdateable.h"
#include "IVideoListener.h"

#include "IEventReceiver.h"
#include "core/array.h"
#include "core/string.h"

class CKeyboard;
class CLoadingIndicator;
class CMediaPlayer;
class IDeviceGame;

namespace engine {
class EngineDevice;
class ITimer;
}

class Device : public ITouchListener,
               public IAccelerometerListener,
               public IInterruptionListener,
               public IVideoListener,
               public IMediaPlayerListener,
               public engine::IEventReceiver
{
public:
    static Device* s_instance;
    // Creates the runtime on first use.
    static Device* GetInstance();

    Device();
    ~Device() override;

    // Nothing walks the touch and accelerometer lists on this platform: touches
    // go straight to the touch screen and tilt is polled.
    void OnTouchDown(int x, int y, uintptr_t id) override {}
    void OnTouchUp(int x, int y, uintptr_t id) override {}
    void OnTouchMoved(int x, int y, uintptr_t id) override {}
    void OnTouchCancelled(int x, int y, uintptr_t id) override {}
    void OnAccelerate(const engine::core::vector3d<float>& acceleration) override {}
    // Acts only on the first call after a resume.
    void OnInterrupt() override;
    // Acts only after an interruption.
    void OnResume() override;
    void OnVideoFinished() override;
    void OnMediaPlayerStateChange() override {}
    // No event reaches the runtime on this platform.
    bool OnEvent(const engine::SEvent& event) override { return false; }

    // Creates the engine and runs the game's start-up; false when the engine
    // could not be created (the game's start-up is then not run).
    bool RunGame(IDeviceGame* game);
    // One frame: elapsed time, frame rate, game update, updateables, render.
    bool Run();
    void UpdateUpdateables(unsigned elapsedMs);

    IDeviceGame* GetGame() const { return m_game; }
    // The engine device made by RunGame; null before.
    engine::EngineDevice* GetEngineDevice() const { return m_engineDevice; }
    // The platform's music player, created on first use (which loads its playlist store).
    CMediaPlayer* GetMediaPlayer();
    bool IsInterrupted() const { return m_interrupted; }
    int GetScreenWidth() const;
    int GetScreenHeight() const;
    int GetCurrentFPS() const { return m_currentFps; }
    int GetType() const { return m_deviceType; }
    float GetOSVersionAsFloat();

    // Listener lists (duplicates are allowed). The runtime does not own what
    // is registered: an object that registers removes itself before it goes.
    void AddUpdateable(IUpdateable* updateable) { m_updateables.push_back(updateable); }
    void AddTouchListener(ITouchListener* listener) { m_touchListeners.push_back(listener); }
    void AddAccelerometerListener(IAccelerometerListener* listener) { m_accelerometerListeners.push_back(listener); }
    void AddInterruptionListener(IInterruptionListener* listener) { m_interruptionListeners.push_back(listener); }
    void AddVideoListener(IVideoListener* listener) { m_videoListeners.push_back(listener); }
    // Each removes the first entry equal to its argument, keeping the others in
    // order; an absent one is ignored.
    void RemoveUpdateable(IUpdateable* updateable) { RemoveFirst(m_updateables, updateable); }
    void RemoveTouchListener(ITouchListener* listener) { RemoveFirst(m_touchListeners, listener); }
    void RemoveAccelerometerListener(IAccelerometerListener* listener)
    {
        RemoveFirst(m_accelerometerListeners, listener);
    }
    void RemoveInterruptionListener(IInterruptionListener* listener) { RemoveFirst(m_interruptionListeners, listener); }
    void RemoveVideoListener(IVideoListener* listener) { RemoveFirst(m_videoListeners, listener); }

    // This platform plays no video itself: both report at once that it finished.
    void PlayVideo(const char* name);
    void StopVideo();

    CLoadingIndicator* GetLoadingIndicator();
    CKeyboard* GetKeyboard();
    void SetUserInteractionEnabled(bool on);
    bool IsUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void SetMultipleTouchEnabled(bool on) {}
    void SetIdleTimer(bool on) {}
    void SetStatusBarVisible(bool on) {}
    void SetAccelerometerUpdateInterval(float seconds) {}
    void SetAutoDetectLandscapeOrientation(bool on) { m_autoDetectLandscape = on; }
    bool GetAutoDetectLandscapeOrientation() const { return m_autoDetectLandscape; }

    const char* GetUniqueIdentifier() const { return "ThisIsAUniqueHash"; }
    const char* GetOSVersionAsString() const { return "ThisIsAnOsVersion"; }
    const char* GetModel() const { return "ThisIsAModel"; }
    const char* GetCountryCode() const { return "US"; }

    // Fills the link template's placeholders and hands the link to the platform;
    // only the first request of a run is processed.
    void OpenRedirectURL(const char* linkTemplate, const char16_t* text, const char16_t* secondText, int value);
    // The link of the last processed request (the platform opens nothing here).
    const engine::core::stringc& GetRedirectLink() const { return m_redirectLink; }

private:
    template <class T>
    static void RemoveFirst(engine::core::array<T*>& list, T* entry)
    {
        const int index = list.linear_search(entry);
        if (index >= 0)
            list.erase(static_cast<unsigned>(index));
    }

    // Engine creation; the flags are the platform's and are not used.
    bool CreateView(int width, int height, bool flag1, bool flag2, bool needsAccelerometer);

    engine::core::array<ITouchListener*> m_touchListeners;
    engine::core::array<IAccelerometerListener*> m_accelerometerListeners;
    engine::core::array<IInterruptionListener*> m_interruptionListeners;
    engine::core::array<IUpdateable*> m_updateables;
    engine::core::array<IVideoListener*> m_videoListeners;
    engine::core::array<IMediaPlayerListener*> m_mediaPlayerListeners;
    CLoadingIndicator* m_loadingIndicator = nullptr;
    CKeyboard* m_keyboard = nullptr;
    CMediaPlayer* m_mediaPlayer = nullptr;
    engine::EngineDevice* m_engineDevice = nullptr;
    bool m_userInteractionEnabled = true;
    bool m_autoDetectLandscape = false;
    bool m_interrupted = false;
    unsigned char m_deviceType;
    IDeviceGame* m_game = nullptr;
    engine::ITimer* m_timer = nullptr;
    unsigned m_lastRealTime = 0;
    unsigned m_fpsFrames = 0;
    unsigned m_fpsMs = 0;
    int m_currentFps = 0;
    engine::core::stringw m_redirectText;
    engine::core::stringw m_redirectSecondText;
    engine::core::stringc m_redirectLink;
    bool m_redirectPending = false;
    float m_osVersion = -1.0f;
};

// The platform's device type.
unsigned char BaiGetDeviceType();
// The OpenGL ES generation the game runs on.
int GGetOpenGLESVersion();
