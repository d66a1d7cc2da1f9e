#pragma once
// Receiver of touches. The identifier tells fingers apart; it is the platform's
// point identifier, kept as an opaque pointer-sized value.
#include <cstdint>

class ITouchListener
{
public:
    virtual void OnTouchDown(int x, int y, uintptr_t id) = 0;
    virtual void OnTouchUp(int x, int y, uintptr_t id) = 0;
    virtual void OnTouchMoved(int x, int y, uintptr_t id) = 0;
    virtual void OnTouchCancelled(int x, int y, uintptr_t id) = 0;
    virtual ~ITouchListener() {}
};
