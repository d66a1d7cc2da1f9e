#include "GameStates/bada_video_player/PlayerTouchKeyListener.h"

#include "BaiGlobals.h"

void PlayerTouchKeyListener::OnKeyPressed(const Osp::Ui::Control& source, Osp::Ui::KeyCode keyCode)
{
    if (isSilentMode || !m_player)
        return;
    const int volume = m_player->GetVolume();
    if (keyCode == Osp::Ui::KEY_SIDE_UP)
        m_player->SetVolume(volume >= 27 ? 30 : volume + 3);
    else if (keyCode == Osp::Ui::KEY_SIDE_DOWN)
        // Below 0 the platform refuses the value and the volume stays.
        m_player->SetVolume(volume - 3);
}
