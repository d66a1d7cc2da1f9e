#pragma once
// The intro video: the platform's media player on a form of its own laid over the
// application's frame, with a position slider, a pause/play button and an exit
// button that a touch shows and another touch hides. The video state creates it
// with the clip's path, calls UpdateVideo once per frame until it answers false,
// then deletes it. While the form is the frame's current form it takes the touches
// and side keys; the form leaves the frame when the clip ends, on exit, and at the
// latest when the player is deleted.
//
// Ownership: the player owns the media player and the two listeners; the form and
// its controls belong to the frame once the form is on it (removing the form
// deletes them), and to the player before.
#include "GameStates/bada_video_player/TouchEventsIgnored.h"

#include <osp/Media.h>
#include <osp/Ui.h>

class PlayerExampleListener;
class PlayerForm;
class PlayerTouchKeyListener;

// A touch listener (the platform's interface, as a virtual base) of the overlay
// panel and the three controls.
class BVideoPlayer : public TouchEventsIgnored
{
public:
    // Builds the form and its controls; without a frame, or when the platform
    // refuses a part, the player has no media player and its first update ends it.
    BVideoPlayer(const Osp::Base::String& path, Osp::Ui::Controls::Frame* frame);
    ~BVideoPlayer() override;
    BVideoPlayer(const BVideoPlayer&) = delete;
    BVideoPlayer& operator=(const BVideoPlayer&) = delete;

    // True while the video is in progress.
    bool UpdateVideo();
    void PauseVideo();
    void ResumeVideo();
    void ExitVideo(bool keepForm);
    void SetActivePlayer();
    void SetDeActivePlayer();
    // The platform's result of opening the file (0 on success).
    result VideoPlay(const Osp::Base::String& path);
    void SetPosIndicator(float value) { m_posIndicator = static_cast<int>(value); }
    int GetPosIndicator() const { return m_posIndicator; }
    void SetPausedByUser(bool paused) { m_pausedByUser = paused; }
    bool IsPausedByUser() const { return m_pausedByUser; }
    bool AreControlsShown() const { return m_controlsShown; }
    Osp::Media::Player* GetMediaPlayer() const { return m_player; }

    // The platform answers its player calls at once; a wait for a state is one
    // look, and a state not reached is logged.
    static bool WaitForState(const Osp::Media::Player& player, Osp::Media::PlayerState state);

    // Shows the controls, or with them shown: holds the video while the slider is
    // dragged, or hides them on a touch beside them.
    void OnTouchPressed(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                        const Osp::Ui::TouchEventInfo& touchInfo) override;
    // With the controls shown: seeks to the slider, exits, or toggles pause.
    void OnTouchReleased(const Osp::Ui::Control& source, const Osp::Graphics::Point& currentPosition,
                         const Osp::Ui::TouchEventInfo& touchInfo) override;

private:
    bool InitPlayerForm(Osp::Ui::Controls::Frame* frame);
    void ShowControls(bool show);
    // Stops (when asked) and closes the player, then takes the form away.
    void EndPlayer(bool stop);

    Osp::Media::Player* m_player = nullptr;
    PlayerExampleListener* m_playerListener = nullptr;
    Osp::Ui::Controls::OverlayPanel* m_overlayPanel = nullptr;
    PlayerForm* m_form = nullptr;
    Osp::Ui::Controls::Frame* m_frame = nullptr;
    PlayerTouchKeyListener* m_keyListener = nullptr;
    bool m_keepForm = false;
    Osp::Ui::Controls::Slider* m_slider = nullptr;
    Osp::Ui::Controls::Button* m_pauseButton = nullptr;
    Osp::Ui::Controls::Button* m_exitButton = nullptr;
    Osp::Base::String m_path;
    bool m_controlsShown = false;
    bool m_pausedByUser = false;
    int m_posIndicator = 0;
    // The form is on the frame (which then owns it).
    bool m_formOnFrame = false;
};
