/*
 * Passes the media player's opened and end-of-clip events on to the BVideoPlayer given at
 * construction.
 */
#include "GameStates/bada_video_player/PlayerExampleListener.h"

#include "GameStates/bada_video_player/BVideoPlayer.h"

void PlayerExampleListener::OnPlayerOpened(result r)
{
    m_player->SetPosIndicator(0.0f);
    m_player->SetPausedByUser(false);
}

void PlayerExampleListener::OnPlayerEndOfClip()
{
    m_player->SetDeActivePlayer();
}
