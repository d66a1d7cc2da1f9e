#pragma once
// The media player's events for the intro video: an opened clip starts at its
// beginning, not paused; the end of the clip takes the video form away.
#include <osp/Media.h>

class BVideoPlayer;

class PlayerExampleListener : public Osp::Media::IPlayerEventListener
{
public:
    explicit PlayerExampleListener(BVideoPlayer* player) : m_player(player) {}

    void OnPlayerOpened(result r) override;
    void OnPlayerEndOfClip() override;
    void OnPlayerBuffering(int percent) override {}
    void OnPlayerErrorOccurred(Osp::Media::PlayerErrorReason r) override {}
    void OnPlayerInterrupted() override {}
    void OnPlayerReleased() override {}

private:
    BVideoPlayer* m_player;
};
