#include "GameStates/FrontEndWarmUp.h"

#include "game/CEngine.h"
#include "game/UI_SWF/Hangar3DScene.h"

#include "render/render_handler_engine.h"
#include "video/IVideoDriver.h"

FrontEndWarmUp::~FrontEndWarmUp()
{
    Finish();
}

void FrontEndWarmUp::Finish()
{
    delete m_flash;
    m_flash = nullptr;
    if (m_step == kHangarAircraft || m_step == kHangarDraw) {
        // The scene was built for this draw alone: the hangar builds it again.
        if (Hangar3DScene* hangar = Hangar3DScene::PeekInstance())
            hangar->ReleaseScene();
        if (Scene3d* scene = Scene3d::PeekInstance())
            scene->ClearScene();
    }
    m_hangar.Reset();
    m_step = kDone;
}

void FrontEndWarmUp::Step()
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    if (!driver) {
        m_step = kDone;
        return;
    }
    switch (m_step) {
    case kFlash: {
        if (!m_flash)
            m_flash = static_cast<flash::render_handler_engine*>(flash::create_render_handler_engine(driver));
        const engine::core::dimension2d<int>& screen = driver->getScreenSize();
        // The stage in twips, as a movie of the screen's size.
        m_flash->begin_display(flash::rgba(0, 0, 0, 255), 0, 0, screen.Width, screen.Height, 0.f,
                               20.f * float(screen.Width), 0.f, 20.f * float(screen.Height));
        m_flash->warm_up(m_flashLook);
        m_flash->end_display();
        if (++m_flashLook == flash::render_handler_engine::WARM_UP_LOOKS) {
            delete m_flash;
            m_flash = nullptr;
            m_step = kHangarHall;
        }
        break;
    }
    case kHangarHall:
        Hangar3DScene::GetInstance()->InitScene();
        m_step = kHangarAircraft;
        break;
    case kHangarAircraft: {
        // Every aircraft of the carousel draws in the looks of the first.
        Hangar3DScene* hangar = Hangar3DScene::GetInstance();
        hangar->LoadPlane(0, true);
        hangar->UpdateCamera();
        m_step = kHangarDraw;
        break;
    }
    case kHangarDraw: {
        // Into a corner of a few pixels: what is built is the same, what is filled is not.
        const engine::core::rect<int> view = driver->getViewPort();
        driver->setViewPort(engine::core::rect<int>(0, 0, 2, 2));
        const bool done = m_hangar.Step(0, {}, false, Scene3d::WarmUpPart::Whole);
        driver->setViewPort(view);
        if (done)
            Finish();
        break;
    }
    default:
        break;
    }
}
