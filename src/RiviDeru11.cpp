/*
 * Connects the platform's event loop to the game. OnAppInitializing makes the device, game, timer
 * and sensor in turn, and a failure after the device exists goes through AbandonStart. The timer
 * is built idle: OnForeground starts it, OnTimerExpired runs a frame and arms it again, and
 * OnBackground cancels it. Touches go on to the touch screen, side keys to the game's master
 * volumes. At exit CleanUp stops timer and sensor before DestroyGL takes the graphics context
 * away.
 */
#include "RiviDeru11.h"

#include "AccelerometerPlayer.h"

#include "GameStates/GSVideo.h"
#include "GameStates/bada_video_player/BVideoPlayer.h"
#include "game/CEngine.h"
#include "game/VyreGame.h"
#include "platform/CTouchScreen.h"

#include "BaiGlobals.h"
#include "Device.h"
#include "VozEZ_BADA/BadaSound.h"

#include "CStdErrLogger.h"
#include "EngineDevice.h"
#include "io/CFileSystem.h"
#include "os/Printer.h"
#include "os/Timer.h"
#include "video/COpenGLESDriver.h"

#include <osp/Host.h>
#include <osp/Log.h>
#include <osp/System.h>
#include <osp/sgl.h>

#include <cstdlib>
#include <cstring>

using namespace Osp;

long long RiviDeru11::time_gamestart = 0;
App::IAppFrame* RiviDeru11::pAppFrame = nullptr;

AccelerometerPlayer* __pAccelPlayer = nullptr;
bool isFirstTime = false;

namespace {

const int kFramePeriodMs = 10;

// The build's own platform identity; the secret is a build setting, not source text.
const char kAppName[] = "RiviDeru11";
const char kAppId[] = VYRE_APP_ID;
const char kAppSecret[] = VYRE_APP_SECRET;

void ReadSilentMode()
{
    bool silent = false;
    // A setting that cannot be read counts as not silent, so the sound stays on.
    if (System::SettingInfo::GetValue(Base::String("SilentMode"), silent) != E_SUCCESS)
        silent = false;
    isSilentMode = silent;
}

// Null until OnAppInitializing has stored the frame, and again after AbandonStart clears it, so
// callers test the answer.
Ui::Controls::Frame* AppFrameControl()
{
    return RiviDeru11::pAppFrame ? RiviDeru11::pAppFrame->GetFrame() : nullptr;
}

// The engine's messages go nowhere unless the host was asked to show them.
void InstallEngineLogger()
{
    // A logger that is already installed is kept.
    if (!osp::host::verbose() || engine::os::Printer::Logger)
        return;
    engine::CStdErrLogger* logger = new engine::CStdErrLogger();
    engine::os::Printer::setLogger(logger);
    logger->drop();
}

void SetLandscape()
{
    if (Ui::Controls::Frame* frame = AppFrameControl())
        frame->SetOrientation(Ui::ORIENTATION_LANDSCAPE);
}

}  // namespace

App::Application* RiviDeru11::CreateInstance()
{
    return new RiviDeru11();
}

RiviDeru11::RiviDeru11() : m_timer(nullptr)
{
    initPath();
}

RiviDeru11::~RiviDeru11()
{
    std::free(m_gAppPath);
    // The file system falls back to its default instead of a freed buffer.
    m_gAppPath = nullptr;
    // After a normal exit this is the second CleanUp: the timer is already null and a stopped
    // sensor answers at once.
    CleanUp();
}

void RiviDeru11::initPath()
{
    // Zero-filled, 32 bytes; the path takes 7 of them with its terminator. When the allocation
    // fails the pointer stays null.
    m_gAppPath = static_cast<char*>(std::calloc(32, 1));
    if (m_gAppPath)
        std::strcpy(m_gAppPath, "/Home/");
}

Base::String RiviDeru11::GetAppName() const
{
    return Base::String(kAppName);
}

Base::String RiviDeru11::GetAppId() const
{
    static const Base::String id(kAppId);
    return id;
}

Base::String RiviDeru11::GetAppSecret() const
{
    static const Base::String secret(kAppSecret);
    return secret;
}

bool RiviDeru11::OnAppInitializing(App::AppRegistry& appRegistry)
{
    System::SystemTime::GetTicks(time_gamestart);
    engine::os::Timer::setGameStartTime(time_gamestart);
    System::PowerManager::KeepScreenOnState(true, false);

    pAppFrame = GetAppFrame();
    Ui::Controls::Frame* frame = AppFrameControl();
    // This start has made no device, game or timer yet, so there is none to undo.
    if (!frame)
        return false;
    frame->SetOrientation(Ui::ORIENTATION_LANDSCAPE);

    InstallEngineLogger();
    // Noted before GetInstance is called, because afterwards s_instance no longer tells whether
    // this start made the device. AbandonStart deletes only what the two flags claim.
    const bool madeDevice = !Device::s_instance;
    Device* device = Device::GetInstance();
    VyreGame* game = VyreGame::GetInstance();
    const bool madeGame = !game;
    if (!game)
        game = new VyreGame();

    // Without an engine there is nothing to run; the reason has been reported.
    if (!device->RunGame(game))
        return AbandonStart(madeGame, madeDevice);

    m_timer = new Base::Runtime::Timer();
    // Construct only ties the timer to this listener. No frame runs until OnForeground calls
    // Start.
    if (m_timer->Construct(*this) != E_SUCCESS)
        return AbandonStart(madeGame, madeDevice);

    frame->AddTouchEventListener(*this);
    Ui::Touch::SetMultipointEnabled(*frame, true);
    // Multi-touch is read back after being requested, and a frame that does not report it ends the
    // start.
    if (!Ui::Touch::IsMultipointEnabled(*frame))
        return AbandonStart(madeGame, madeDevice);

    __pAccelPlayer = new AccelerometerPlayer();
    // Neither sensor result is checked: the game starts without an accelerometer too.
    __pAccelPlayer->RegisterSensor();
    StartAccelerometer();

    ReadSilentMode();

    if (frame->AddKeyEventListener(*this) != E_SUCCESS)
        return AbandonStart(madeGame, madeDevice);

    // Needs both the setting read above and the game, so it comes after them. Later changes of the
    // setting are picked up in OnForeground.
    if (isSilentMode) {
        game->SetMasterSoundVolume(0.0f);
        game->SetMasterMusicVolume(0.0f);
    }

    frame->SetOrientation(Ui::ORIENTATION_LANDSCAPE);
    return true;
}

bool RiviDeru11::OnAppTerminating(App::AppRegistry& appRegistry, bool urgentTermination)
{
    // Stops the frame timer first, so that no frame draws once DestroyGL has removed the context.
    CleanUp();
    DestroyGL();
    return true;
}

// Can run more than once: the timer pointer is cleared after deletion, which also makes a late
// OnTimerExpired return early. The sensor object itself is kept; AbandonStart deletes it.
void RiviDeru11::CleanUp()
{
    __App_info("VYRE", __LINE__, "RiviDeru11-~RiviDeru11-1");
    if (m_timer) {
        m_timer->Cancel();
        delete m_timer;
        m_timer = nullptr;
    }
    if (__pAccelPlayer)
        __pAccelPlayer->UnRegisterSensor();
}

bool RiviDeru11::AbandonStart(bool deleteGame, bool deleteDevice)
{
    // The platform skips OnAppTerminating after a refused start, so nothing of this
    // start may outlive it: listeners, timer, sensor, the game, the engine, EGL.
    if (Ui::Controls::Frame* frame = AppFrameControl()) {
        frame->RemoveTouchEventListener(*this);
        frame->RemoveKeyEventListener(*this);
    }
    // Must come before the player is deleted, since it stops the sensor through that pointer.
    CleanUp();
    delete __pAccelPlayer;
    __pAccelPlayer = nullptr;
    // The game goes before the engine is shut down, and only if this start made it.
    if (deleteGame)
        delete VyreGame::GetInstance();
    // The driver goes while its context is still current, EGL after it.
    CEngine::Shutdown();
    DestroyGL();
    if (deleteDevice)
        delete Device::s_instance;
    pAppFrame = nullptr;
    return false;
}

void RiviDeru11::DestroyGL()
{
    using engine::video::COpenGLESDriver;
    // The display doubles as the "already done" mark: it is reset at the end, so a second call
    // returns here.
    if (COpenGLESDriver::GLDisplay == EGL_NO_DISPLAY)
        return;
    // Unbinds first: as in EGL, a context or surface that is still current is only marked for
    // deletion when destroyed.
    sglMakeCurrent(COpenGLESDriver::GLDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (COpenGLESDriver::GLContext != EGL_NO_CONTEXT) {
        sglDestroyContext(COpenGLESDriver::GLDisplay, COpenGLESDriver::GLContext);
        COpenGLESDriver::GLContext = EGL_NO_CONTEXT;
    }
    if (COpenGLESDriver::GLSurface != EGL_NO_SURFACE) {
        sglDestroySurface(COpenGLESDriver::GLDisplay, COpenGLESDriver::GLSurface);
        COpenGLESDriver::GLSurface = EGL_NO_SURFACE;
    }
    sglTerminate(COpenGLESDriver::GLDisplay);
    COpenGLESDriver::GLDisplay = EGL_NO_DISPLAY;
}

void RiviDeru11::OnTimerExpired(Base::Runtime::Timer& timer)
{
    if (!m_timer)
        return;
    if (CEngine::s_device && CEngine::s_device->run() && Device::s_instance)
        Device::s_instance->Run();
    // Armed again even when the device reported false and no frame ran, so the loop goes on until
    // the timer is cancelled or deleted.
    m_timer->Start(kFramePeriodMs);
}

void RiviDeru11::OnForeground()
{
    System::PowerManager::KeepScreenOnState(true, false);
    SetLandscape();
    // Read on each return, because the player may have changed the setting while the game was in
    // the background.
    ReadSilentMode();

    if (VyreGame* game = VyreGame::GetInstance()) {
        if (isSilentMode) {
            game->SetMasterSoundVolume(0.0f);
            game->SetMasterMusicVolume(0.0f);
        } else {
            // The music setter applies the master music volume to the music again.
            game->SetMasterSoundVolume(game->GetMasterSoundVolume());
            game->SetMasterMusicVolume(game->GetMasterMusicVolume());
        }
    }

    // Starts the frame loop on the first call and restarts it after OnBackground has cancelled it.
    if (m_timer)
        m_timer->Start(kFramePeriodMs);

    using engine::video::COpenGLESDriver;
    if (COpenGLESDriver::GLDisplay != EGL_NO_DISPLAY &&
        !sglMakeCurrent(COpenGLESDriver::GLDisplay, COpenGLESDriver::GLSurface, COpenGLESDriver::GLSurface,
                        COpenGLESDriver::GLContext))
        sglGetError();

    if (Device* device = Device::s_instance) {
        // Cleared before OnResume, mirroring OnBackground, which sets it before OnInterrupt.
        bSplashInterrupt = false;
        device->OnResume();
        if (GSVideo::pBPlayer)
            GSVideo::pBPlayer->ResumeVideo();
    }

    // The first call ends here. The steps below undo what OnBackground did to the audio output,
    // which matters only on a return.
    if (!isFirstTime) {
        isFirstTime = true;
        return;
    }
    isSkipUpdateSound = false;
    Media::AudioOut* out = BadaSoundGetAudioOut();
    // Only an output left unprepared, as OnBackground leaves it, is restarted, and Start waits for
    // priming to succeed.
    if (out && out->GetState() == Media::AUDIOOUT_STATE_UNPREPARED && BadaSoundPrimeOutput() == E_SUCCESS)
        out->Start();
}

void RiviDeru11::OnBackground()
{
    if (Device* device = Device::s_instance) {
        bSplashInterrupt = true;
        device->OnInterrupt();
        if (GSVideo::pBPlayer)
            GSVideo::pBPlayer->PauseVideo();
        // Set before the output is stopped and unprepared; OnForeground clears it before priming
        // the output again.
        isSkipUpdateSound = true;
        Media::AudioOut* out = BadaSoundGetAudioOut();
        // Compares by the order of the state enum: states numbered above PLAYING are left
        // untouched.
        if (out && out->GetState() <= Media::AUDIOOUT_STATE_PLAYING) {
            out->Stop();
            out->Unprepare();
        }
    }
    if (m_timer)
        m_timer->Cancel();
}

void RiviDeru11::OnTouchPressed(const Ui::Control& source, const Graphics::Point& currentPosition,
                                const Ui::TouchEventInfo& touchInfo)
{
    // Touches are dropped while no game exists. Press, move and release all pass the point id,
    // which tells several fingers apart.
    if (!VyreGame::GetInstance())
        return;
    CTouchScreen::GetInstance()->PadTouchEvent(currentPosition.x, currentPosition.y, 0, touchInfo.GetPointId());
}

void RiviDeru11::OnTouchReleased(const Ui::Control& source, const Graphics::Point& currentPosition,
                                 const Ui::TouchEventInfo& touchInfo)
{
    if (!VyreGame::GetInstance())
        return;
    CTouchScreen::GetInstance()->PadUntouchEvent(currentPosition.x, currentPosition.y, touchInfo.GetPointId());
}

void RiviDeru11::OnTouchMoved(const Ui::Control& source, const Graphics::Point& currentPosition,
                              const Ui::TouchEventInfo& touchInfo)
{
    if (!VyreGame::GetInstance())
        return;
    CTouchScreen::GetInstance()->PadMoveEvent(currentPosition.x, currentPosition.y, touchInfo.GetPointId());
}

void RiviDeru11::OnKeyPressed(const Ui::Control& source, Ui::KeyCode keyCode)
{
    VyreGame* game = VyreGame::GetInstance();
    if (!game)
        return;
    if (keyCode == Ui::KEY_SIDE_UP) {
        // Sound and music step and clamp separately: sound 0.95 and music 0.5 become 1.0 and 0.6.
        float sound = game->GetMasterSoundVolume() + 0.1f;
        float music = game->GetMasterMusicVolume() + 0.1f;
        game->SetMasterSoundVolume(sound > 1.0f ? 1.0f : sound);
        game->SetMasterMusicVolume(music > 1.0f ? 1.0f : music);
        bVolumeUpPress = true;
    } else if (keyCode == Ui::KEY_SIDE_DOWN) {
        // The same step downwards, stopping at zero: 0.05 would give -0.05 and is set to 0.
        float sound = game->GetMasterSoundVolume() - 0.1f;
        float music = game->GetMasterMusicVolume() - 0.1f;
        game->SetMasterSoundVolume(sound < 0.0f ? 0.0f : sound);
        game->SetMasterMusicVolume(music < 0.0f ? 0.0f : music);
        bVolumeDownPress = true;
    }
}

void RiviDeru11::OnKeyReleased(const Ui::Control& source, Ui::KeyCode keyCode)
{
    if (!VyreGame::GetInstance())
        return;
    // Each key clears its own flag, so releasing one leaves the other marked as held.
    if (keyCode == Ui::KEY_SIDE_UP)
        bVolumeUpPress = false;
    else if (keyCode == Ui::KEY_SIDE_DOWN)
        bVolumeDownPress = false;
}

void RiviDeru11::StartAccelerometer()
{
    // Does nothing before the player is made; a repeated start returns early because the sensor is
    // already listening.
    if (__pAccelPlayer)
        __pAccelPlayer->StartSensor();
}

void RiviDeru11::StopAccelerometer()
{
    if (__pAccelPlayer)
        __pAccelPlayer->StopSensor();
}
