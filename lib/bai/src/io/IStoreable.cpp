#include "io/IStoreable.h"

#include "io/CFileSystem.h"
#include "io/CStorageItem.h"

#include "io/IWriteFile.h"

#include <osp/Io.h>
#include <osp/Log.h>

#include <sys/stat.h>

namespace {

// The whole image replaces the file at once: a kill mid-save leaves the previous
// file. Failures are not reported (the object keeps its values).
void WriteWholeFile(const engine::core::stringc& path, const std::vector<unsigned char>& image)
{
    engine::io::replaceFile(path.c_str(), image.data(), static_cast<unsigned int>(image.size()));
}

// The size of the file behind a platform path; -1 when it cannot be told.
long long FileSize(const engine::core::stringc& path)
{
    std::string host;
    result r = E_SUCCESS;
    struct stat st
    {};
    if (!osp::mapPlatformPath(path.c_str(), host, r) || ::stat(host.c_str(), &st) != 0)
        return -1;
    return static_cast<long long>(st.st_size);
}

} // namespace

IStoreable::~IStoreable()
{
    for (IStorageItem* item : m_storageItems)
        delete item;
}

void IStoreable::AddMemToStorage(void* address, int length) { AddStorageItem(new CStorageItem(address, length)); }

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
    const result opened = file.Construct(path.c_str(), "rb");
    if (opened != E_SUCCESS) {
        // A missing store is a first start, not damage.
        const std::string why = opened == E_FILE_NOT_FOUND ? std::string() : osp::whyNotReadable(path.c_str());
        if (!why.empty())
            __App_info("VYRE", __LINE__, "%s is damaged: %s, so every field keeps its default", path.c_str(),
                       why.c_str());
        // A failed Construct leaves the file unopened, so it can try again.
        SetInitialValues();
        Save();
        if (file.Construct(path.c_str(), "rb") != E_SUCCESS)
            return;
    }
    std::vector<std::string> problems;
    bool cut = false;
    for (IStorageItem* item : m_storageItems) {
        std::string problem;
        if (item->Load(&file, problem))
            continue;
        if (problem.empty())
            cut = true;
        else
            problems.push_back(problem);
        // Whatever follows a cut or damaged item is not where the next one expects it.
        break;
    }
    const long long used = file.Tell();
    const long long size = FileSize(path);
    if (cut)
        problems.push_back(used <= 0 ? std::string("it is empty, so every field keeps its default")
                                     : "it ends after " + std::to_string(used) + (used == 1 ? " byte" : " bytes") +
                                           ", so the fields after them keep their defaults");
    else if (problems.empty() && used >= 0 && size > used)
        problems.push_back("it holds " + std::to_string(size) + " bytes; those after the first " +
                           std::to_string(used) + " are ignored");
    CheckLoaded(problems);
    if (problems.empty())
        return;
    std::string line;
    for (const std::string& p : problems)
        line += (line.empty() ? "" : "; ") + p;
    __App_info("VYRE", __LINE__, "%s is damaged: %s", path.c_str(), line.c_str());
}
