#include "io/IStoreable.h"

#include "io/CFileSystem.h"
#include "io/CStorageItem.h"

#include "io/IWriteFile.h"

#include <osp/Io.h>

namespace {

// The whole image replaces the file at once: a kill mid-save leaves the previous
// file. Failures are not reported (the object keeps its values).
void WriteWholeFile(const engine::core::stringc& path, const std::vector<unsigned char>& image)
{
    engine::io::replaceFile(path.c_str(), image.data(), static_cast<unsigned int>(image.size()));
}

} // namespace

IStoreable::~IStoreable()
{
    for (IStorageItem* item : m_storageItems)
        delete item;
}

void IStoreable::AddMemToStorage(void* address, int length)
{
    AddStorageItem(new CStorageItem(address, length));
}

void IStoreable::AddStorageItem(IStorageItem* item)
{
    if (item)
        m_storageItems.push_back(item);
}

engine::core::stringc IStoreable::GetFilePath()
{
    engine::core::stringc path((m_gAppPath && m_gAppPath[0]) ? m_gAppPath : "/Home/");
    path += GetFileName();
    return path;
}

void IStoreable::DeclareItems()
{
    if (m_storageDeclared)
        return;
    m_storageDeclared = true;
    InitializeStoreable();
}

void IStoreable::Save()
{
    DeclareItems();
    std::vector<unsigned char> image;
    for (IStorageItem* item : m_storageItems)
        item->Save(image);
    WriteWholeFile(GetFilePath(), image);
}

void IStoreable::Load()
{
    DeclareItems();
    const engine::core::stringc path = GetFilePath();
    Osp::Io::File file;
    if (file.Construct(path.c_str(), "rb") != E_SUCCESS) {
        // A failed Construct leaves the file unopened, so it can try again.
        SetInitialValues();
        Save();
        if (file.Construct(path.c_str(), "rb") != E_SUCCESS)
            return;
    }
    for (IStorageItem* item : m_storageItems)
        item->Load(&file);
}
