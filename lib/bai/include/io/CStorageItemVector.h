#pragma once
// A store item over a vector of playlist songs: a 32-bit count, then each song's
// 264-byte record. Loading replaces the vector's content; it stops at the end of
// the file whatever the count says.
#include "io/CSong.h"
#include "io/IStorageItem.h"

template <class T>
class CStorageItemVector;

template <>
class CStorageItemVector<CSong> : public IStorageItem
{
public:
    explicit CStorageItemVector(std::vector<CSong>* songs) : m_songs(songs) {}

    void Load(Osp::Io::File* file) override;
    void Save(std::vector<unsigned char>& image) override;

private:
    std::vector<CSong>* m_songs;
};
