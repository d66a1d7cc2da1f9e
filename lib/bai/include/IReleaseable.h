#pragma once
// Base of every sound and music object. Releasing hands the object to a
// class-wide list instead of deleting it, because a streamed sound must play out
// its stop first; the sound manager walks the list once per frame (Update2) and
// deletes each object once it reports that it can go.
#include "core/array.h"

class IReleaseable
{
public:
    IReleaseable() {}
    virtual ~IReleaseable();
    IReleaseable(const IReleaseable&) = delete;
    IReleaseable& operator=(const IReleaseable&) = delete;

    virtual void Update() = 0;
    // The first call puts the object on the release list; later calls do nothing.
    virtual void Release();
    virtual bool CanBeReleased() { return true; }

    bool IsReleased() const { return m_released; }

    // Updates every released object and deletes those that can be released.
    static void Update2();
    // Deletes every released object at once (shutting the sound system down).
    static void DeleteAll();

    static engine::core::array<IReleaseable*> s_releaseables;

private:
    bool m_released = false;
};
