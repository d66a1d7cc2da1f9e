/*
 * Connects the platform, the engine and one game through a single shared device object. RunGame
 * stores the game, creates the engine through it and calls OnRun; each call to Run then advances
 * one frame, updating the game, then the registered updateables, then rendering. Interrupts and
 * resumes go to the listeners first and to the game after them. The loading indicator, media
 * player and keyboard are created on first request and deleted with the device. Run uses the timer
 * and the game unchecked, so RunGame must have succeeded first.
 */
#include "Device.h"

#include "CKeyboard.h"
#include "CLoadingIndicator.h"
#include "CMediaPlayer.h"
#include "IDeviceGame.h"

#include "EngineDevice.h"
#include "ITimer.h"
#include "SEngineCreationParameters.h"

#include <osp/App.h>

#include <cstring>

Device* Device::s_instance = nullptr;

unsigned char BaiGetDeviceType() { return 5; }

int GGetOpenGLESVersion() { return 2; }

Device* Device::GetInstance()
{
    if (!s_instance)
        s_instance = new Device();
    return s_instance;
}

// Registers itself here too, so a device constructed directly is also the one GetInstance returns.
Device::Device() : m_deviceType(BaiGetDeviceType()) { s_instance = this; }

Device::~Device()
{
    delete m_loadingIndicator;
    delete m_keyboard;
    delete m_mediaPlayer;
    // Only the registered device clears the pointer; deleting an older one leaves a newer one
    // reachable.
    if (s_instance == this)
        s_instance = nullptr;
}

bool Device::CreateView(int width, int height, bool flag1, bool flag2, bool needsAccelerometer)
{
    // The window identifier is the application identifier, as a platform string.
    static Osp::Base::String windowId;
    if (Osp::App::Application* application = Osp::App::Application::GetInstance())
        windowId = application->GetAppId();

    engine::SEngineCreationParameters parameters;
    parameters.DriverType = engine::video::EDT_OGLES1;
    parameters.WindowSize = engine::core::dimension2d<int>(width, height);
    parameters.Bits = 32;
    parameters.ZBufferBits = 16;
    parameters.EventReceiver = nullptr;
    // The engine receives the string's address, which stays valid after this call because windowId
    // is static.
    parameters.WindowId = &windowId;
    parameters.Value1 = -1;
    parameters.Value2 = -1;
    parameters.EngineVersion = "1.4.2";
    engine::EngineDevice* device = m_game->CreateEngine(parameters);
    // On failure the engine and timer members keep their earlier values.
    if (!device)
        return false;
    m_engineDevice = device;
    device->setEventReceiver(this);
    m_timer = device->getTimer();
    return true;
}

bool Device::RunGame(IDeviceGame* game)
{
    // Must come before CreateView: the screen size depends on the game's orientation, and the
    // engine is created through m_game.
    m_game = game;
    if (!CreateView(GetScreenWidth(), GetScreenHeight(), true, true, game->GetNeedsAccelerometer()))
        return false;
    // Taken after the engine exists, so the first frame's elapsed time leaves out the engine's
    // creation.
    m_lastRealTime = m_timer->getRealTime();
    game->OnRun();
    return true;
}

bool Device::Run()
{
    const unsigned now = m_timer->getRealTime();
    // Unsigned subtraction stays right when the millisecond counter wraps: 5 - 4294967290 gives
    // 11.
    const unsigned elapsed = now - m_lastRealTime;
    m_lastRealTime = now;

    m_fpsMs += elapsed;
    ++m_fpsFrames;
    if (m_fpsMs >= 1000) {
        // Divides by the time really gathered, which may exceed a second: 31 frames in 1020 ms
        // give 31000 / 1020 = 30.
        m_currentFps = static_cast<int>(m_fpsFrames * 1000u / m_fpsMs);
        m_fpsFrames = 0;
        m_fpsMs = 0;
    }

    m_game->Update(elapsed);
    UpdateUpdateables(elapsed);
    m_game->Render();
    return true;
}

void Device::UpdateUpdateables(unsigned elapsedMs)
{
    for (unsigned i = 0; i < m_updateables.size(); ++i)
        m_updateables[i]->OnUpdate(elapsedMs);
}

int Device::GetScreenWidth() const
{
    // Before the game exists the screen is taken as landscape, the game's only answer.
    return (!m_game || m_game->GetOrientation() == 1) ? 800 : 480;
}

// Orientation 1 gives 800 x 480; other values swap the two to 480 x 800.
int Device::GetScreenHeight() const { return (!m_game || m_game->GetOrientation() == 1) ? 480 : 800; }

float Device::GetOSVersionAsFloat()
{
    // A negative value means not yet set; the first call stores 3.0 for later ones.
    if (m_osVersion < 0.0f)
        m_osVersion = 3.0f;
    return m_osVersion;
}

void Device::OnInterrupt()
{
    // Repeated interrupts are ignored until OnResume clears the flag, which is set only after the
    // listeners and the game have been told.
    if (m_interrupted)
        return;
    for (unsigned i = 0; i < m_interruptionListeners.size(); ++i)
        m_interruptionListeners[i]->OnInterrupt();
    // Video listeners hear OnVideoFinished here even when no video was started.
    StopVideo();
    if (m_game)
        m_game->OnGameInterrupt();
    m_interrupted = true;
}

void Device::OnResume()
{
    if (!m_interrupted)
        return;
    for (unsigned i = 0; i < m_interruptionListeners.size(); ++i)
        m_interruptionListeners[i]->OnResume();
    if (m_game)
        m_game->OnGameResume();
    m_interrupted = false;
}

void Device::OnVideoFinished()
{
    for (unsigned i = 0; i < m_videoListeners.size(); ++i)
        m_videoListeners[i]->OnVideoFinished();
}

void Device::PlayVideo(const char* name)
{
    // PENDING(video-player): the runtime plays no video itself (the intro has its own
    // player): it ends at once.
    OnVideoFinished();
}

void Device::StopVideo() { OnVideoFinished(); }

CLoadingIndicator* Device::GetLoadingIndicator()
{
    if (!m_loadingIndicator) {
        // Centred from the orientation at the first call and not recomputed later: on 800 x 480
        // the corner is (375, 215).
        const int size = 50;
        m_loadingIndicator =
            new CLoadingIndicator((GetScreenWidth() - size) / 2, (GetScreenHeight() - size) / 2, size, size);
    }
    return m_loadingIndicator;
}

CMediaPlayer* Device::GetMediaPlayer()
{
    if (!m_mediaPlayer)
        m_mediaPlayer = new CMediaPlayer();
    return m_mediaPlayer;
}

CKeyboard* Device::GetKeyboard()
{
    if (!m_keyboard)
        m_keyboard = new CKeyboard();
    return m_keyboard;
}

void Device::SetUserInteractionEnabled(bool on)
{
    m_userInteractionEnabled = on;
    // The platform hook would get false, then the flag; it does nothing here.
}

namespace {

// Replaces every occurrence of placeholder, searching again from the start after
// each replacement.
void find_and_replace(engine::core::stringc& text, const char* placeholder, const char* value)
{
    const unsigned length = static_cast<unsigned>(std::strlen(placeholder));
    for (int at = text.find(placeholder); at >= 0; at = text.find(placeholder)) {
        // For a six-character placeholder found at 1, the result is character 0, the value, then
        // the text from index 7 on.
        engine::core::stringc result = text.subString(0, at);
        result += value;
        result += text.subString(static_cast<unsigned>(at) + length, static_cast<int>(text.size()));
        text = result;
    }
}

} // namespace

void Device::OpenRedirectURL(const char* linkTemplate, const char16_t* text, const char16_t* secondText, int value)
{
    // While a redirect is pending, further calls leave the stored link and texts as they are.
    if (m_redirectPending)
        return;
    m_redirectPending = true;
    SetUserInteractionEnabled(false);

    engine::core::stringc link(linkTemplate);
    // Without a game, its placeholders become empty text rather than staying in the link.
    find_and_replace(link, "<CODE>", m_game ? m_game->GetCode() : "");
    find_and_replace(link, "<VERSION>", m_game ? m_game->GetVersion() : "");
    find_and_replace(link, "<LANGUAGESHORT>", m_game ? m_game->GetLanguage() : "");
    find_and_replace(link, "<COUNTRY>", GetCountryCode());
    find_and_replace(link, "<DEVICE>", GetModel());
    find_and_replace(link, "<FIRMWARE>", GetOSVersionAsString());
    find_and_replace(link, "<DEVICEID>", GetUniqueIdentifier());
    m_redirectText = text;
    m_redirectSecondText = secondText;
    // The platform's link opener does nothing on this platform.
    m_redirectLink = link;
}
