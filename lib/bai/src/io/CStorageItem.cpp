#include "io/CStorageItem.h"

#include <osp/Io.h>

#include <cstring>

void CStorageItem::Load(Osp::Io::File* file)
{
    if (!file || m_length <= 0)
        return;
    std::vector<unsigned char> bytes(static_cast<size_t>(m_length));
    // A short file leaves the memory as it was rather than half-written.
    if (file->Read(bytes.data(), m_length) == m_length)
        std::memcpy(m_address, bytes.data(), bytes.size());
}

void CStorageItem::Save(std::vector<unsigned char>& image)
{
    if (m_length <= 0)
        return;
    const unsigned char* bytes = static_cast<const unsigned char*>(m_address);
    image.insert(image.end(), bytes, bytes + m_length);
}
