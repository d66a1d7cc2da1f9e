/*
 * Defers deletion: Release lists an object once, and Update2 updates each listed object and
 * deletes it when CanBeReleased allows.
 */
#include "IReleaseable.h"

#include <osp/Log.h>

engine::core::array<IReleaseable*> IReleaseable::s_releaseables;

IReleaseable::~IReleaseable()
{
    // An object deleted while listed leaves the list with it.
    const int index = s_releaseables.linear_search(this);
    if (index >= 0)
        s_releaseables.erase(static_cast<unsigned>(index));
}

void IReleaseable::Release()
{
    if (m_released)
        return;
    m_released = true;
    s_releaseables.push_back(this);
}

void IReleaseable::Update2()
{
    for (unsigned i = 0; i < s_releaseables.size();) {
        IReleaseable* object = s_releaseables[i];
        object->Update();
        if (object->CanBeReleased()) {
            __App_info("VYRE", __LINE__, "Releasing!");
            // The index stays put, because the next object moves into this place.
            s_releaseables.erase(i);
            delete object;
        } else {
            ++i;
        }
    }
}

void IReleaseable::DeleteAll()
{
    // Each delete shrinks the list through the destructor, which is what ends the loop.
    while (s_releaseables.size() > 0)
        delete s_releaseables[0];
}
