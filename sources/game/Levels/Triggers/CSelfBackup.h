#pragma once
// A trigger kind's copy of itself, taken at a checkpoint and put back after a
// death. T is the trigger kind that derives from this (as in
// CSelfBackup<CTriggerTimer>); the backup is an object of that kind, owned here.
// Copying a trigger never copies its backup link: each trigger owns its own.
template <class T>
class CSelfBackup
{
public:
    CSelfBackup() = default;
    CSelfBackup(const CSelfBackup&) : m_backup(nullptr) {}
    CSelfBackup& operator=(const CSelfBackup&) { return *this; }
    virtual ~CSelfBackup() { delete m_backup; }

    // Creates the backup as a copy of the trigger, or overwrites it.
    void makeBackup()
    {
        const T& self = static_cast<const T&>(*this);
        if (!m_backup)
            m_backup = new T(self);
        else
            *m_backup = self;
    }
    // Copies the backup back; false when there is none.
    bool restoreBackup()
    {
        if (!m_backup)
            return false;
        static_cast<T&>(*this) = *m_backup;
        return true;
    }
    const T* GetBackup() const { return m_backup; }

protected:
    T* m_backup = nullptr;
};
