/*
 * Stores a song list as a four-byte count followed by fixed-size records, each an eight-byte
 * identifier and then the title, with numbers in little-endian order. Load returns false with a
 * problem text for bad contents and with none when even the count is cut off, which
 * IStoreable::Load tells apart.
 */
#include "io/CStorageItemVector.h"

#include <osp/Io.h>

#include <cstring>

namespace {

void Put32(std::vector<unsigned char>& image, uint32_t v)
{
    // Lowest byte first on any host: 258 is written as 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        image.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

uint32_t Get32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

bool CStorageItemVector<CSong>::Load(Osp::Io::File* file, std::string& problem)
{
    unsigned char count[4];
    if (!file)
        return true;
    if (file->Read(count, 4) != 4)
        return false;
    // Cleared only once the count is in, so a file cut before that leaves the list as it was.
    m_songs->clear();
    const int32_t n = static_cast<int32_t>(Get32(count));
    if (n < 0) {
        problem = "it states " + std::to_string(n) + " songs";
        return false;
    }
    // Songs are read one record at a time, never reserved from the count, so what
    // is held in memory is what the file really holds, up to the cap.
    const int32_t wanted = n < kMaxSongs ? n : kMaxSongs;
    unsigned char record[CSong::kRecordSize];
    for (int32_t i = 0; i < wanted; ++i) {
        if (file->Read(record, CSong::kRecordSize) != CSong::kRecordSize)
            break;
        CSong song;
        uint64_t id = 0;
        // Starts from the highest byte, stored last, to undo the order Save writes.
        for (int b = 7; b >= 0; --b)
            id = id << 8 | record[b];
        song.identifier = id;
        std::memcpy(song.title, record + 8, sizeof song.title);
        // The stored title may lack a terminator, so one is forced.
        song.title[sizeof song.title - 1] = 0;
        m_songs->push_back(song);
    }
    const int32_t got = static_cast<int32_t>(m_songs->size());
    if (got < wanted) {
        problem = "it states " + std::to_string(n) + " songs but holds " + std::to_string(got);
        return false;
    }
    // The capped songs stay in the list, but false stops the load: the file position is at the
    // unread records, not at the next item.
    if (n > kMaxSongs) {
        problem =
            "it states " + std::to_string(n) + " songs; only the first " + std::to_string(kMaxSongs) + " are read";
        return false;
    }
    return true;
}

void CStorageItemVector<CSong>::Save(std::vector<unsigned char>& image)
{
    Put32(image, static_cast<uint32_t>(m_songs->size()));
    for (const CSong& song : *m_songs) {
        for (int b = 0; b < 8; ++b)
            image.push_back(static_cast<unsigned char>(song.identifier >> (8 * b)));
        image.insert(image.end(), song.title, song.title + sizeof song.title);
    }
}
