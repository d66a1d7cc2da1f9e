#pragma once
// The profile list "Profiles" (64 slots of a used byte and a 32-byte file name)
// and the active profile, which belongs to the manager. Every file is replaced
// whole; a list of another version, or a damaged one, is neither read nor
// overwritten: loading renames it "Profiles.damaged-<n>" (one log line).
#include "game/CSingleton.h"
#include "game/Profiles/CUserProfile.h"

#include <cstdint>
#include <string>

class CProfileManager : public CSingleton<CProfileManager>
{
public:
    static const int FILE_VERSION = 1;
    static const char* const FILE_NAME;
    static const char* const PROFILE_BASE_FILE_NAME;
    static const int kSlotCount = 64;
    static const int kFileNameSize = 32;
    // The longest file name a slot holds with its terminator.
    static const int kMaxFileNameLength = kFileNameSize - 1;
    static const int FILE_SIZE = 12 + kSlotCount * (1 + kFileNameSize);

    enum Error
    {
        OK = 0,
        NO_FREE_SLOT,
        NAME_TOO_LONG,
        SLOT_IN_USE,
        BAD_INDEX,
        SLOT_EMPTY,
        CANNOT_OPEN,
        CANNOT_CREATE,
        REMOVE_FAILED,
        BAD_VERSION
    };

    struct Slot
    {
        uint8_t used;
        char fileName[kFileNameSize];
    };

    CProfileManager();
    // Saves a loaded active profile, then deletes it.
    ~CProfileManager() override;

    // The slot record (used byte, then the name), or null with BAD_INDEX.
    const Slot* GetProfileInfo(unsigned i);
    const Slot* GetActiveProfileInfo() { return GetProfileInfo(static_cast<unsigned>(m_currentIndex)); }
    // The slot used, or -1 with the error set. A slot whose profile file exists
    // is taken (SLOT_IN_USE, or passed over when any slot will do).
    int AddProfile(const char* fileName, int index);
    int DeleteProfile(unsigned i);
    int SetActiveProfile(unsigned i);
    int SaveProfilesInfo();
    int LoadProfilesInfo();
    int CreateNewFile();
    static void GetProfileFileName(char* out, unsigned i);

    CUserProfile* GetCurrentProfile() const { return m_currentProfile; }
    // The active slot's file name, or null.
    const char* GetCurrentFileName() const;

    // The list's bytes; ReadBytes takes them only when whole, of this version and
    // in range (false, changing nothing, otherwise).
    void WriteBytes(unsigned char (&bytes)[FILE_SIZE]) const;
    bool ReadBytes(const unsigned char* bytes, int size);

    CUserProfile* m_currentProfile = nullptr;
    Slot m_slots[kSlotCount];
    int32_t m_currentIndex = -1;
    int32_t m_profileCount = 0;
    uint32_t m_lastError = OK;

private:
    int FillSlot(unsigned slot, const char* fileName);
    bool FileTaken(unsigned slot, const char* fileName) const;
    bool KeepAside(const std::string& path, const char* why);
    void LoadActive();
};
