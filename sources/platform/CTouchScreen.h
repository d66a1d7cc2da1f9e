#pragma once
// The touch queue and the tilt. Touches from the platform are queued between
// frames (at most 30; later ones are dropped) and handed to the current game
// state once per frame, as an updateable of the runtime after the game's update.
// The tilt is read from the latest acceleration sample whenever asked.
// The singleton registers itself with the runtime and leaves it when destroyed.
#include "game/CSingleton.h"

#include "IAccelerometerListener.h"
#include "ITouchListener.h"
#include "IUpdateable.h"

#include <cstdint>

// Touch coordinates are divided by it when queued.
extern float g_fScreenScale;
// g_fScreenScale back at a fresh process's 1.
void ResetScreenScale();

struct CMouseItem
{
    enum Kind
    {
        PRESS = 0,
        RELEASE = 1,
        MOVE = 2
    };

    int x;
    int y;
    uintptr_t id;
    int kind;
};

class CTouchScreen : public IAccelerometerListener,
                     public ITouchListener,
                     public IUpdateable,
                     public CSingleton<CTouchScreen>
{
public:
    static const int kQueueSize = 30;

    // Registers with the runtime as updateable, touch and accelerometer listener.
    CTouchScreen();
    ~CTouchScreen() override;

    void OnAccelerate(const engine::core::vector3d<float>& acceleration) override {}
    // The runtime never calls these on this platform.
    void OnTouchDown(int x, int y, uintptr_t id) override {}
    void OnTouchUp(int x, int y, uintptr_t id) override {}
    void OnTouchMoved(int x, int y, uintptr_t id) override {}
    void OnTouchCancelled(int x, int y, uintptr_t id) override {}
    virtual void ClearTouches() { m_count = 0; }
    // Hands the queued touches to the current game state, in order.
    void OnUpdate(unsigned elapsedMs) override;

    // Queue a press, release or move; a full queue drops the event.
    void PadTouchEvent(int x, int y, int ignored, uintptr_t id) { Queue(x, y, id, CMouseItem::PRESS); }
    void PadUntouchEvent(int x, int y, uintptr_t id) { Queue(x, y, id, CMouseItem::RELEASE); }
    void PadMoveEvent(int x, int y, uintptr_t id) { Queue(x, y, id, CMouseItem::MOVE); }

    int GetTouchCount() const { return m_count; }
    const CMouseItem& GetTouch(int index) const { return m_queue[index]; }

    // Sideways tilt: minus the latest sample's y, unscaled.
    static float GetPhoneRotLeftRight();
    // Forward tilt in quarter turns: -atan2(-z, x) / (pi / 2) of the latest sample.
    static float GetPhoneRotFwdBack();

private:
    void Queue(int x, int y, uintptr_t id, int kind);

    CMouseItem m_queue[kQueueSize];
    int16_t m_count = 0;
};
