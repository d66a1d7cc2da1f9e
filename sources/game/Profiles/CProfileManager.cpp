/*
 * Keeps a table of 64 profile slots in memory, mirrors it in a list file and owns the one loaded
 * profile. AddProfile and DeleteProfile change only the table in memory, so SaveProfilesInfo or
 * CreateNewFile must follow for the list on disk to agree. LoadProfilesInfo takes the list in
 * through ReadBytes and then loads the active slot's profile, the same step SetActiveProfile ends
 * with. AddProfile returns a slot number or -1, while the other public int operations return the
 * error code itself, 0 for success.
 */
#include "game/Profiles/CProfileManager.h"

#include "game/Profiles/ProfileFiles.h"
#include "game/Tracking/FileBytes.h"

#include <osp/Io.h>
#include <osp/Log.h>

#include <cstdio>
#include <cstring>

const char* const CProfileManager::FILE_NAME = "Profiles";
const char* const CProfileManager::PROFILE_BASE_FILE_NAME = "Profile_";

CProfileManager::CProfileManager()
{
    // Slot has no initialisers of its own; zeroing marks each slot unused and keeps stray memory
    // out of the bytes WriteBytes copies.
    std::memset(m_slots, 0, sizeof(m_slots));
}

CProfileManager::~CProfileManager()
{
    // Save also collects the statistics and achievements singletons, so they must still hold this
    // player's data when the manager is destroyed.
    if (m_currentProfile && m_currentIndex != -1)
        if (const char* name = GetCurrentFileName())
            m_currentProfile->Save(name);
    delete m_currentProfile;
}

const CProfileManager::Slot* CProfileManager::GetProfileInfo(unsigned i)
{
    // With no active profile, GetActiveProfileInfo passes -1 cast to unsigned, 4294967295, which
    // this one comparison rejects as well.
    if (i >= static_cast<unsigned>(kSlotCount)) {
        m_lastError = BAD_INDEX;
        return nullptr;
    }
    m_lastError = OK;
    return &m_slots[i];
}

const char* CProfileManager::GetCurrentFileName() const
{
    // A null result also covers an index whose slot is no longer in use, so the destructor does
    // not save under a stale name.
    if (m_currentIndex < 0 || m_currentIndex >= kSlotCount || !m_slots[m_currentIndex].used)
        return nullptr;
    return m_slots[m_currentIndex].fileName;
}

void CProfileManager::GetProfileFileName(char* out, unsigned i)
{
    // The caller's buffer must hold the prefix, the digits and the terminator: slot 63 gives
    // "Profile_63", 11 bytes.
    std::sprintf(out, "%s%u", PROFILE_BASE_FILE_NAME, i);
}

// Callers check the range and that the slot is free. The length test comes first, so a refused
// name leaves the slot and the count as they were.
int CProfileManager::FillSlot(unsigned slot, const char* fileName)
{
    // 31 characters and the terminator fill the field.
    if (fileName && std::strlen(fileName) > static_cast<size_t>(kMaxFileNameLength)) {
        m_lastError = NAME_TOO_LONG;
        return -1;
    }
    // Clearing the whole field supplies the terminator, since the copy below takes only the
    // characters, and removes the rest of a longer name left by a deleted profile.
    std::memset(m_slots[slot].fileName, 0, sizeof(m_slots[slot].fileName));
    if (fileName)
        std::memcpy(m_slots[slot].fileName, fileName, std::strlen(fileName));
    else
        GetProfileFileName(m_slots[slot].fileName, slot);
    m_slots[slot].used = 1;
    ++m_profileCount;
    m_lastError = OK;
    return static_cast<int>(slot);
}

// A null name stands for the default name of that slot, the same one FillSlot would give it.
bool CProfileManager::FileTaken(unsigned slot, const char* fileName) const
{
    char name[kFileNameSize];
    if (!fileName) {
        GetProfileFileName(name, slot);
        fileName = name;
    }
    return profilefiles::Exists(profilefiles::PathOf(fileName));
}

int CProfileManager::AddProfile(const char* fileName, int index)
{
    // With an explicit name, FileTaken gives the same answer for each slot, so an existing file of
    // that name ends in NO_FREE_SLOT even when slots are free.
    if (index == -1) {
        // A slot whose file exists belongs to a profile the list no longer names
        // (a list set aside): a new profile would overwrite it.
        for (unsigned i = 0; i < static_cast<unsigned>(kSlotCount); ++i)
            if (!m_slots[i].used && !FileTaken(i, fileName))
                return FillSlot(i, fileName);
        m_lastError = NO_FREE_SLOT;
        return -1;
    }
    if (index < 0 || index >= kSlotCount) {
        m_lastError = BAD_INDEX;
        return -1;
    }
    if (m_slots[index].used || FileTaken(static_cast<unsigned>(index), fileName)) {
        m_lastError = SLOT_IN_USE;
        return -1;
    }
    return FillSlot(static_cast<unsigned>(index), fileName);
}

int CProfileManager::DeleteProfile(unsigned i)
{
    if (i >= static_cast<unsigned>(kSlotCount))
        return m_lastError = BAD_INDEX;
    // The active profile is unloaded before its file is removed; otherwise the destructor would
    // save it and bring the file back.
    if (static_cast<int>(i) == m_currentIndex) {
        m_currentIndex = -1;
        delete m_currentProfile;
        m_currentProfile = nullptr;
    }
    const std::string path = profilefiles::PathOf(m_slots[i].fileName);
    __App_info("VYRE", __LINE__, "DeleteProfile file = %s\n", path.c_str());
    // If the removal fails, the slot stays used and the count unchanged, so the list still names
    // the file. The active profile has already been unloaded by then.
    if (Osp::Io::File::Remove(Osp::Base::String(path.c_str())) != E_SUCCESS)
        return m_lastError = REMOVE_FAILED;
    m_slots[i].used = 0;
    --m_profileCount;
    return m_lastError = OK;
}

int CProfileManager::SetActiveProfile(unsigned i)
{
    if (i >= static_cast<unsigned>(kSlotCount))
        return m_lastError = BAD_INDEX;
    if (!m_slots[i].used)
        return m_lastError = SLOT_EMPTY;
    // The index is set first because LoadActive finds the file name through it. Load's result is
    // not passed on: OK means the slot was selected, even if its file could not be read.
    m_currentIndex = static_cast<int32_t>(i);
    LoadActive();
    return m_lastError = OK;
}

void CProfileManager::LoadActive()
{
    // The former object goes without being saved, so changes worth keeping are saved beforehand,
    // and pointers from GetCurrentProfile are invalid afterwards.
    delete m_currentProfile;
    m_currentProfile = new CUserProfile();
    m_currentProfile->Load(m_slots[m_currentIndex].fileName);
}

void CProfileManager::WriteBytes(unsigned char (&bytes)[FILE_SIZE]) const
{
    std::memset(bytes, 0, sizeof(bytes));
    filebytes::PutU32(bytes + 0, FILE_VERSION);
    filebytes::PutU32(bytes + 4, static_cast<uint32_t>(m_profileCount));
    // No active profile, -1, is stored as 0xFFFFFFFF and comes back as -1 through GetI32.
    filebytes::PutU32(bytes + 8, static_cast<uint32_t>(m_currentIndex));
    for (int i = 0; i < kSlotCount; ++i) {
        // Each record takes 33 bytes after the 12-byte header: slot 1 starts at 45, slot 63 at
        // 2091, ending at 2124, which is FILE_SIZE.
        unsigned char* slot = bytes + 12 + (1 + kFileNameSize) * i;
        slot[0] = m_slots[i].used;
        std::memcpy(slot + 1, m_slots[i].fileName, kFileNameSize);
    }
}

bool CProfileManager::ReadBytes(const unsigned char* bytes, int size)
{
    // The size is tested first, so a short buffer is never read for its version.
    if (size != FILE_SIZE || filebytes::GetI32(bytes) != FILE_VERSION)
        return false;
    const int32_t count = filebytes::GetI32(bytes + 4);
    const int32_t active = filebytes::GetI32(bytes + 8);
    if (count < 0 || count > kSlotCount || active < -1 || active >= kSlotCount)
        return false;
    // Records are gathered in a local table and copied to the members only after the last check,
    // so a bad record late in the list cannot leave half of it loaded.
    Slot slots[kSlotCount];
    for (int i = 0; i < kSlotCount; ++i) {
        const unsigned char* slot = bytes + 12 + (1 + kFileNameSize) * i;
        if (slot[0] > 1)
            return false;
        slots[i].used = slot[0];
        std::memcpy(slots[i].fileName, slot + 1, kFileNameSize);
        // A name must end inside its field and stay in the working directory.
        const void* end = std::memchr(slots[i].fileName, 0, kFileNameSize);
        if (slots[i].used && (!end || !slots[i].fileName[0] || std::strchr(slots[i].fileName, '/')))
            return false;
        // An unused slot may hold any bytes as its name; it is cut to 31 characters rather than
        // making the whole list invalid.
        if (!end)
            slots[i].fileName[kFileNameSize - 1] = 0;
    }
    if (active != -1 && !slots[active].used)
        return false;
    std::memcpy(m_slots, slots, sizeof(slots));
    m_profileCount = count;
    m_currentIndex = active;
    return true;
}

int CProfileManager::SaveProfilesInfo()
{
    const std::string path = profilefiles::PathOf(FILE_NAME);
    std::vector<unsigned char> old;
    // A list of another version is left as it is; a missing file or one under four bytes does not
    // stop the save.
    if (profilefiles::ReadAll(path, FILE_SIZE, old) && old.size() >= 4 && filebytes::GetI32(old.data()) != FILE_VERSION)
        return m_lastError = BAD_VERSION;
    unsigned char bytes[FILE_SIZE];
    WriteBytes(bytes);
    if (!profilefiles::Replace(path, bytes, FILE_SIZE))
        return m_lastError = CANNOT_CREATE;
    return m_lastError = OK;
}

// False means the file still lies at its old path. LoadProfilesInfo goes on regardless, because
// CreateNewFile then refuses to replace it.
bool CProfileManager::KeepAside(const std::string& path, const char* why)
{
    const std::string aside = profilefiles::SetAside(path);
    if (aside.empty())
        return false;
    __App_info("VYRE", __LINE__, "%s %s; it is kept as %s and a new list is begun", path.c_str(), why, aside.c_str());
    return true;
}

int CProfileManager::LoadProfilesInfo()
{
    const std::string path = profilefiles::PathOf(FILE_NAME);
    __App_info("VYRE", __LINE__, "open file = %s\n", path.c_str());
    std::vector<unsigned char> bytes;
    if (!profilefiles::ReadAll(path, FILE_SIZE, bytes))
        return m_lastError = CANNOT_OPEN;
    // The version is tested apart from ReadBytes, which would return the same false for it as for
    // damage; a file under four bytes has no version and counts as damaged.
    if (bytes.size() >= 4 && filebytes::GetI32(bytes.data()) != FILE_VERSION) {
        const std::string why = "is of version " + std::to_string(filebytes::GetI32(bytes.data()));
        KeepAside(path, why.c_str());
        return m_lastError = BAD_VERSION;
    }
    if (!ReadBytes(bytes.data(), static_cast<int>(bytes.size()))) {
        const std::string why = "is damaged (" + std::to_string(bytes.size()) + " bytes)";
        KeepAside(path, why.c_str());
        return m_lastError = CANNOT_OPEN;
    }
    // ReadBytes has accepted the active index only with a used slot, so the name LoadActive needs
    // is there.
    if (m_currentIndex != -1)
        LoadActive();
    return m_lastError = OK;
}

int CProfileManager::CreateNewFile()
{
    // A list that could not be set aside is never written over.
    const std::string path = profilefiles::PathOf(FILE_NAME);
    std::vector<unsigned char> old;
    if (profilefiles::ReadAll(path, FILE_SIZE, old)) {
        // The probe tries the old bytes without touching this manager's table. It has no loaded
        // profile, so its destructor saves nothing.
        CProfileManager probe;
        if (!probe.ReadBytes(old.data(), static_cast<int>(old.size()))) {
            __App_info("VYRE", __LINE__, "%s is not a list this game reads; it is not replaced", path.c_str());
            return m_lastError = CANNOT_CREATE;
        }
    }
    unsigned char bytes[FILE_SIZE];
    WriteBytes(bytes);
    if (!profilefiles::Replace(path, bytes, FILE_SIZE))
        return m_lastError = CANNOT_CREATE;
    return m_lastError = OK;
}
