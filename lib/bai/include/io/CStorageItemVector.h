#pragma once
// A store item over a vector of playlist songs: a 32-bit count, then each song's
// 264-byte record. Loading replaces the vector's content. The count is not
// trusted: loading stops at the end of the file and after kMaxSongs songs, so a
// small or sparse file never asks for more than that.
#include "io/CSong.h"
#include "io/IStorageItem.h"

template <class T>
class CStorageItemVector;

template <>
class CStorageItemVector<CSong> : public IStorageItem
{
public:
    static const int kMaxSongs = 4096;

    explicit CStorageItemVector(std::vector<CSong>* songs) : m_songs(songs) {}

    bool Load(Osp::Io::File* file, std::string& problem) override;
    void Save(std::vector<unsigned char>& image) override;

private:
    std::vector<CSong>* m_songs;
};
