/*
 * Copies one block of memory to and from a store as raw bytes with no length prefix, so loading
 * relies on items being declared in the order they were saved.
 */
#include "io/CStorageItem.h"

#include <osp/Io.h>

#include <cstring>

bool CStorageItem::Load(Osp::Io::File* file, std::string&)
{
    if (!file || m_length <= 0)
        return true;
    std::vector<unsigned char> bytes(static_cast<size_t>(m_length));
    // A short file leaves the memory as it was rather than half-written.
    if (file->Read(bytes.data(), m_length) != m_length)
        return false;
    std::memcpy(m_address, bytes.data(), bytes.size());
    return true;
}

void CStorageItem::Save(std::vector<unsigned char>& image)
{
    if (m_length <= 0)
        return;
    const unsigned char* bytes = static_cast<const unsigned char*>(m_address);
    image.insert(image.end(), bytes, bytes + m_length);
}
