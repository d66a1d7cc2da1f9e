#pragma once
// The side keys during the intro video: they change the video's volume (not in
// silent mode). Touches do nothing here.
#include "GameStates/bada_video_player/TouchEventsIgnored.h"

#include <osp/Media.h>
#include <osp/Ui.h>

class PlayerTouchKeyListener : public TouchEventsIgnored, public Osp::Ui::IKeyEventListener
{
public:
    // The player is not owned.
    explicit PlayerTouchKeyListener(Osp::Media::Player* player) : m_player(player) {}

    // Side key up: volume + 3, or 30 from 27 up; side key down: volume - 3.
    void OnKeyPressed(const Osp::Ui::Control& source, Osp::Ui::KeyCode keyCode) override;
    void OnKeyReleased(const Osp::Ui::Control& source, Osp::Ui::KeyCode keyCode) override {}
    void OnKeyLongPressed(const Osp::Ui::Control& source, Osp::Ui::KeyCode keyCode) override {}

private:
    Osp::Media::Player* m_player;
};
