#pragma once
// PENDING(platform): this platform has no music player to play through.
// The platform's music player as the sound manager asks about it. This platform
// plays no music of its own: the state is always 0 (not playing). Creating it
// loads the playlist store.
#include "io/CMediaPlayerList.h"

class CMediaPlayer
{
public:
    // 1 would mean playing.
    int GetPlayerState() const { return 0; }
    const CMediaPlayerList& GetList() const { return m_list; }

private:
    CMediaPlayerList m_list;
};
