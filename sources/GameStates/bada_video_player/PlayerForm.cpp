/*
 * Sets the form up in landscape and, on destruction, stops a media player that is still playing,
 * which must therefore outlive the form.
 */
#include "GameStates/bada_video_player/PlayerForm.h"

#include "GameStates/bada_video_player/BVideoPlayer.h"

PlayerForm::~PlayerForm()
{
    if (m_player && m_player->GetState() == Osp::Media::PLAYER_STATE_PLAYING) {
        m_player->Stop();
        BVideoPlayer::WaitForState(*m_player, Osp::Media::PLAYER_STATE_STOPPED);
    }
}

bool PlayerForm::ConstructForm()
{
    return Construct(0) == E_SUCCESS && SetOrientation(Osp::Ui::ORIENTATION_LANDSCAPE) == E_SUCCESS;
}
