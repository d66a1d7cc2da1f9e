/*
 * Plays a clip on a form laid over the frame and advances it by polling: each UpdateVideo reads
 * the media player's state and acts on it, from opening through playing to closing. The form goes
 * on the frame just before the file is opened, and touches pause, seek or exit while the clip
 * runs. A null m_player means that construction stopped part-way, and UpdateVideo then returns
 * false. EndPlayer and the end-of-clip event both lead to SetDeActivePlayer, which removes the
 * form and clears the pointers to the controls it held.
 */
#include "GameStates/bada_video_player/BVideoPlayer.h"

#include "GameStates/bada_video_player/PlayerExampleListener.h"
#include "GameStates/bada_video_player/PlayerForm.h"
#include "GameStates/bada_video_player/PlayerTouchKeyListener.h"

#include "BaiGlobals.h"

#include <osp/Log.h>

using namespace Osp;
using namespace Osp::Ui::Controls;

namespace
{

// Makes a control, constructs it and adds it hidden to the panel with the player
// as its touch listener; null (nothing left behind) when the platform refuses.
template <class C, class... Args>
C* AddHidden(OverlayPanel& panel, Ui::ITouchEventListener& listener, const Graphics::Rectangle& rect, Args... args)
{
    C* control = new C();
    if (control->Construct(rect, args...) != E_SUCCESS) {
        delete control;
        return nullptr;
    }
    // Hidden before it joins the panel, so it appears only through ShowControls. Once AddControl
    // succeeds the panel owns it; until then a failure must delete it here.
    control->SetShowState(false);
    control->AddTouchEventListener(listener);
    if (panel.AddControl(*control) != E_SUCCESS) {
        delete control;
        return nullptr;
    }
    return control;
}

} // namespace

bool BVideoPlayer::WaitForState(const Media::Player& player, Media::PlayerState state)
{
    if (player.GetState() == state)
        return true;
    __App_info("VYRE", __LINE__, "video player: state %d instead of %d", player.GetState(), state);
    return false;
}

BVideoPlayer::BVideoPlayer(const Base::String& path, Frame* frame)
{
    InitPlayerForm(frame);
    m_path = path;
}

BVideoPlayer::~BVideoPlayer()
{
    // A form still on the frame would keep taking the game's touches.
    if (m_formOnFrame) {
        // SetDeActivePlayer returns early while m_keepForm is set, so an earlier ExitVideo(true)
        // would otherwise leave the form behind.
        m_keepForm = false;
        SetDeActivePlayer();
    }
    // The form goes before the media player and the key listener, because its destructor still
    // asks the media player for its state.
    if (m_form && !m_formOnFrame)
        delete m_form;
    delete m_keyListener;
    delete m_player;
    delete m_playerListener;
}

bool BVideoPlayer::InitPlayerForm(Frame* frame)
{
    m_frame = frame;
    if (!m_frame)
        return false;
    // On a later failure the constructed form stays in m_form, off the frame, and the destructor
    // deletes it.
    m_form = new PlayerForm();
    if (!m_form->ConstructForm()) {
        delete m_form;
        m_form = nullptr;
        return false;
    }
    m_overlayPanel = new OverlayPanel();
    if (m_overlayPanel->Construct(Graphics::Rectangle(0, 0, 800, 480)) != E_SUCCESS) {
        delete m_overlayPanel;
        m_overlayPanel = nullptr;
        return false;
    }
    // A refused control takes the panel and what it holds with it.
    auto dropPanel = [this]() {
        delete m_overlayPanel;
        m_overlayPanel = nullptr;
        m_slider = nullptr;
        m_pauseButton = nullptr;
        m_exitButton = nullptr;
        return false;
    };
    m_controlsShown = false;
    // The range 0 to 100 matches the percentage UpdateVideo writes. The slider spans x 100 to 700,
    // between the buttons at 20 to 80 and 720 to 780.
    m_slider = AddHidden<Slider>(*m_overlayPanel, *this, Graphics::Rectangle(100, 405, 600, 40));
    if (!m_slider || m_slider->SetRange(0, 100) != E_SUCCESS || m_slider->SetValue(0) != E_SUCCESS)
        return dropPanel();
    m_pauseButton = AddHidden<Button>(*m_overlayPanel, *this, Graphics::Rectangle(20, 415, 60, 60), Base::String("||"));
    m_exitButton = AddHidden<Button>(*m_overlayPanel, *this, Graphics::Rectangle(720, 415, 60, 60), Base::String("X"));
    // Adding the panel to the form comes last, so dropPanel deletes a panel that the form does not
    // own yet.
    if (!m_pauseButton || !m_exitButton || m_form->AddControl(*m_overlayPanel) != E_SUCCESS)
        return dropPanel();
    m_overlayPanel->AddTouchEventListener(*this);

    // The video is drawn into the panel's background buffer, which is asked for once the panel is
    // on the form. From here on the form owns the panel, so a failure leaves it there.
    Graphics::BufferInfo buffer;
    if (m_overlayPanel->GetBackgroundBufferInfo(buffer) != E_SUCCESS)
        return false;
    m_playerListener = new PlayerExampleListener(this);
    m_player = new Media::Player();
    if (m_player->Construct(*m_playerListener, &buffer) != E_SUCCESS) {
        delete m_player;
        m_player = nullptr;
        delete m_playerListener;
        m_playerListener = nullptr;
        return false;
    }
    m_form->SetPlayer(m_player);
    m_keyListener = new PlayerTouchKeyListener(m_player);
    return true;
}

bool BVideoPlayer::UpdateVideo()
{
    if (m_path.IsEmpty() || !m_player)
        return false;
    // Whole percent, rounded down: position 15000 of 60000 gives 25. The test on the duration also
    // prevents a division by zero.
    const long duration = m_player->GetDuration();
    // A clip that does not say its length keeps the indicator at 0.
    SetPosIndicator(duration > 0 ? static_cast<float>(m_player->GetPosition() * 100 / duration) : 0.0f);
    if (m_slider)
        m_slider->SetValue(m_posIndicator);

    // One step per call: an initialized player opens the file, and a later call that finds it
    // opened starts playback.
    switch (m_player->GetState()) {
    case Media::PLAYER_STATE_INITIALIZED:
        return VideoPlay(m_path) == E_SUCCESS;
    case Media::PLAYER_STATE_OPENED:
        m_player->SetMute(isSilentMode);
        m_player->SetVolume(20);
        if (m_player->Play() != E_SUCCESS) {
            // Playback never began, so the player is closed without a stop, and the flag is
            // cleared to let the form go.
            m_keepForm = false;
            EndPlayer(false);
            return false;
        }
        return true;
    case Media::PLAYER_STATE_ENDOFCLIP:
        // Still answers true; a later call that finds the player closed answers false and ends the
        // video.
        m_player->Close();
        return true;
    case Media::PLAYER_STATE_PLAYING:
        if (m_controlsShown && m_slider) {
            m_slider->Draw();
            m_slider->Show();
        }
        return true;
    case Media::PLAYER_STATE_CLOSED:
    case Media::PLAYER_STATE_ERROR:
        return false;
    default:
        return true;
    }
}

result BVideoPlayer::VideoPlay(const Base::String& path)
{
    SetActivePlayer();
    return m_player->OpenFile(path, true);
}

void BVideoPlayer::SetActivePlayer()
{
    // Does nothing when the form is already on the frame, so it cannot be added twice.
    if (!m_frame || !m_form || m_formOnFrame)
        return;
    const result added = m_frame->AddControl(*m_form);
    if (m_keyListener)
        m_form->AddKeyEventListener(*m_keyListener);
    // After a refusal m_formOnFrame stays false, so the form still belongs to this object.
    if (added != E_SUCCESS)
        return;
    m_formOnFrame = true;
    m_frame->SetCurrentForm(*m_form);
    m_frame->Draw();
    m_frame->Show();
}

void BVideoPlayer::SetDeActivePlayer()
{
    if (m_keepForm || !m_form)
        return;
    // The listeners are detached while the form and panel still exist. A repeated call finds
    // m_form null and returns at the top, so the end-of-clip event and the destructor can both
    // come here.
    if (m_keyListener)
        m_form->RemoveKeyEventListener(*m_keyListener);
    if (m_overlayPanel)
        m_overlayPanel->RemoveTouchEventListener(*this);
    // Removing deletes: the panel goes with the form's controls, its own controls
    // with it, and the form with the frame's. The form's destructor stops a playing
    // player, so the form forgets nothing after it is gone.
    m_form->RemoveAllControls();
    m_overlayPanel = nullptr;
    m_slider = nullptr;
    m_pauseButton = nullptr;
    m_exitButton = nullptr;
    m_controlsShown = false;
    if (m_frame && m_formOnFrame) {
        m_frame->RemoveControl(*m_form);
        m_formOnFrame = false;
    } else {
        delete m_form;
    }
    m_form = nullptr;
    if (m_frame) {
        m_frame->Draw();
        m_frame->Show();
    }
}

void BVideoPlayer::PauseVideo()
{
    if (m_player && m_player->GetState() == Media::PLAYER_STATE_PLAYING)
        m_player->Pause();
}

void BVideoPlayer::ResumeVideo()
{
    // A pause the user chose outlasts this call; the pause button clears the flag before calling
    // it.
    if (m_pausedByUser || !m_player)
        return;
    // Silent mode is read again here, even when the player turns out not to be paused.
    m_player->SetMute(isSilentMode);
    if (m_player->GetState() != Media::PLAYER_STATE_PAUSED)
        return;
    if (m_player->Play() != E_SUCCESS) {
        m_keepForm = false;
        EndPlayer(true);
    }
}

void BVideoPlayer::ExitVideo(bool keepForm)
{
    m_keepForm = keepForm;
    if (!m_player)
        return;
    // In other states only the m_keepForm choice is recorded, for a later SetDeActivePlayer.
    const Media::PlayerState state = m_player->GetState();
    if (state == Media::PLAYER_STATE_PLAYING || state == Media::PLAYER_STATE_PAUSED)
        EndPlayer(true);
}

void BVideoPlayer::EndPlayer(bool stop)
{
    // A started clip is stopped before it is closed. The form is taken away last, unless
    // m_keepForm holds it.
    if (stop) {
        m_player->Stop();
        WaitForState(*m_player, Media::PLAYER_STATE_STOPPED);
    }
    m_player->Close();
    WaitForState(*m_player, Media::PLAYER_STATE_CLOSED);
    SetDeActivePlayer();
}

void BVideoPlayer::ShowControls(bool show)
{
    // The casts give the three pointers one common type, which the braced list needs. Controls
    // already removed are null and skipped.
    for (Ui::Control* control : {static_cast<Ui::Control*>(m_slider), static_cast<Ui::Control*>(m_pauseButton),
                                 static_cast<Ui::Control*>(m_exitButton)}) {
        if (!control)
            continue;
        control->SetShowState(show);
        control->Draw();
        control->Show();
    }
    m_controlsShown = show;
}

void BVideoPlayer::OnTouchPressed(const Ui::Control& source, const Graphics::Point& currentPosition,
                                  const Ui::TouchEventInfo& touchInfo)
{
    // The first touch only reveals the controls, so it cannot also press one of them.
    if (!m_controlsShown) {
        ShowControls(true);
        return;
    }
    if (&source == m_slider) {
        // The video holds while the thumb is dragged.
        PauseVideo();
    } else if (&source != m_pauseButton && &source != m_exitButton) {
        ShowControls(false);
        if (m_frame) {
            m_frame->Draw();
            m_frame->Show();
        }
    }
}

void BVideoPlayer::OnTouchReleased(const Ui::Control& source, const Graphics::Point& currentPosition,
                                   const Ui::TouchEventInfo& touchInfo)
{
    if (!m_controlsShown || !m_player)
        return;
    if (&source == m_slider) {
        // The percentage is turned back into a position: slider 50 of duration 60000 seeks to
        // 30000. The press had paused the clip, so it plays on unless the user had paused it
        // before.
        m_player->SeekTo(m_slider->GetValue() * m_player->GetDuration() / 100);
        if (!m_pausedByUser)
            m_player->Play();
    } else if (&source == m_exitButton) {
        ExitVideo(false);
    } else if (&source == m_pauseButton) {
        if (m_pausedByUser) {
            m_pausedByUser = false;
            m_pauseButton->SetText("||");
            ResumeVideo();
        } else {
            m_pausedByUser = true;
            m_pauseButton->SetText("|>");
            PauseVideo();
        }
    }
}
