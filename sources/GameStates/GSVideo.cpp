#include "GameStates/GSVideo.h"

#include "GameStates/GSMenuSWF.h"
#include "GameStates/bada_video_player/BVideoPlayer.h"
#include "game/CEngine.h"
#include "game/VyreGame.h"

#include "CLoadingIndicator.h"
#include "Device.h"

#include <osp/App.h>
#include <osp/Io.h>
#include <osp/sgl.h>

const char* const GSVideo::kVideoPath = "/Home/video/intro.avi";
BVideoPlayer* GSVideo::pBPlayer = nullptr;

void GSVideo::PreparePlayer()
{
    if (pBPlayer)
        return;
    // Without a clip the state ends at its first update: nothing to ready.
    if (!Osp::Io::File::IsFileExist(Osp::Base::String(kVideoPath)))
        return;
    MakePlayer();
}

void GSVideo::MakePlayer()
{
    // Shown on the application's frame; without one the player ends at its first update.
    Osp::App::Application* application = Osp::App::Application::GetInstance();
    Osp::App::IAppFrame* appFrame = application ? application->GetAppFrame() : nullptr;
    pBPlayer = new BVideoPlayer(Osp::Base::String(kVideoPath), appFrame ? appFrame->GetFrame() : nullptr);
}

void GSVideo::OnEnter(IGame* game, unsigned now)
{
    if (!pBPlayer)
        MakePlayer();
}

bool GSVideo::TakeBackContext()
{
    if (!CEngine::s_driver)
        return false;
    const engine::video::SExposedVideoData& egl = CEngine::s_driver->getExposedVideoData();
    // A driver without a display (the null driver) has no context to take back.
    if (!egl.Display)
        return true;
    if (!sglMakeCurrent(static_cast<EGLDisplay>(egl.Display), static_cast<EGLSurface>(egl.Surface),
                        static_cast<EGLSurface>(egl.Surface), static_cast<EGLContext>(egl.Context)))
        return false;
    return sglGetError() == EGL_SUCCESS;
}

void GSVideo::Update(IGame* game, unsigned elapsedMs)
{
    if (pBPlayer) {
        if (pBPlayer->UpdateVideo())
            return;
        delete pBPlayer;
        pBPlayer = nullptr;
    }
    // Without the context the front end cannot draw: tried again at every
    // update until it succeeds.
    if (!TakeBackContext())
        return;
    Device::GetInstance()->GetLoadingIndicator()->SetVisible(true);
    ReleaseScene();
    VyreGame* vyre = VyreGame::GetInstance();
    vyre->SetNextState(new GSMenuSWF());
    vyre->SetProcessTouches(false);
}
