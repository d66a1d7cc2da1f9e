#pragma once
// Base of the small objects that keep part of their state in a file of their own
// in the application's home folder. A store declares its items once
// (InitializeStoreable, before the first load or save); the items read and write
// the object's memory in the order they were added. Load creates the file with
// the defaults when it cannot be read. A file that is damaged (cut short, longer
// than its items, not a regular file, or with values the owner rejects) is read as
// far as it goes, with one log line naming the file and what is wrong. Save
// replaces the whole file atomically; failures are not reported. The store owns its items; the memory they point to
// is the derived object's, so a derived class that wants a save at destruction
// saves in its own destructor.
#include "core/string.h"
#include "io/IStorageItem.h"

#include <string>
#include <vector>

class IStoreable
{
public:
    IStoreable() {}
    virtual ~IStoreable();
    IStoreable(const IStoreable&) = delete;
    IStoreable& operator=(const IStoreable&) = delete;

    // The bare file name.
    virtual engine::core::stringc GetFileName() = 0;
    virtual void SetInitialValues() = 0;
    // Declares the items, in file order.
    virtual void InitializeStoreable() = 0;

    void AddMemToStorage(void* address, int length);
    void AddStorageItem(IStorageItem* item);
    // The home folder ("/Home/") followed by the file name.
    engine::core::stringc GetFilePath();
    void Load();
    void Save();

protected:
    // Called after the items were read: adds to problems what is wrong with the
    // values read (each a short clause naming the value and what is kept).
    virtual void CheckLoaded(std::vector<std::string>& problems) {}

private:
    void DeclareItems();

    std::vector<IStorageItem*> m_storageItems;
    bool m_storageDeclared = false;
};
