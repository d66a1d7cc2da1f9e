#pragma once
// The platform music player's playlist, kept in the store "playlist". It is
// loaded when constructed, so the first construction writes the empty list.
#include "io/CSong.h"
#include "io/IStoreable.h"

class CMediaPlayerList : public IStoreable
{
public:
    CMediaPlayerList();
    ~CMediaPlayerList() override;

    engine::core::stringc GetFileName() override { return "playlist"; }
    void SetInitialValues() override { m_songs.clear(); }
    void InitializeStoreable() override;

    const std::vector<CSong>& GetSongs() const { return m_songs; }

private:
    std::vector<CSong> m_songs;
};
