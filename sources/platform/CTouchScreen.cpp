/*
 * Buffers touch events as they arrive and replays them in order to the game state during OnUpdate,
 * then empties the queue. The constructor and destructor pair the three registrations with the
 * device. The tilt functions do not use the queue; they compute from the shared acceleration
 * sample.
 */
#include "platform/CTouchScreen.h"

#include "game/VyreGame.h"
#include "GameStates/GameState.h"

#include "BaiGlobals.h"
#include "Device.h"

#include <cmath>

float g_fScreenScale = 1.0f;

void ResetScreenScale()
{
    g_fScreenScale = 1.0f;
}

CTouchScreen::CTouchScreen()
{
    Device* device = Device::GetInstance();
    device->AddUpdateable(this);
    device->AddTouchListener(this);
    device->AddAccelerometerListener(this);
}

CTouchScreen::~CTouchScreen()
{
    // The runtime may already be gone (it never is while the application runs).
    if (Device* device = Device::s_instance) {
        device->RemoveUpdateable(this);
        device->RemoveTouchListener(this);
        device->RemoveAccelerometerListener(this);
    }
}

void CTouchScreen::Queue(int x, int y, uintptr_t id, int kind)
{
    if (m_count >= kQueueSize)
        return;
    CMouseItem& item = m_queue[m_count++];
    // The fraction is cut off after scaling: 101 at scale 2 is stored as 50.
    item.x = static_cast<int>(static_cast<float>(x) / g_fScreenScale);
    item.y = static_cast<int>(static_cast<float>(y) / g_fScreenScale);
    item.id = id;
    item.kind = kind;
}

void CTouchScreen::OnUpdate(unsigned elapsedMs)
{
    // A handler that clears the inputs empties the queue and so ends the dispatch.
    for (int i = 0; i < m_count; ++i) {
        // The state is looked up for each event, so when a handler switches states the remaining
        // events go to the new one. Events met without a state are dropped.
        VyreGame* game = VyreGame::GetInstance();
        GameState* state = game ? game->GetCurrentGameState() : nullptr;
        if (!state)
            continue;
        // A copy, because a handler may clear and refill the queue while the event is in use.
        const CMouseItem item = m_queue[i];
        switch (item.kind) {
        case CMouseItem::PRESS:
            state->OnTouchDown(item.x, item.y, item.id);
            break;
        case CMouseItem::RELEASE:
            state->OnTouchUp(item.x, item.y, item.id);
            break;
        case CMouseItem::MOVE:
            state->OnTouchMoved(item.x, item.y, item.id);
            break;
        }
    }
    m_count = 0;
}

float CTouchScreen::GetPhoneRotLeftRight()
{
    return -accBase[1];
}

float CTouchScreen::GetPhoneRotFwdBack()
{
    // The angle in single precision, the quarter-turn division in double.
    const float angle = std::atan2(-accBase[2], accBase[0]);
    // A sample with x 0 and z -1 gives an angle of pi / 2 and so a result of -1.
    return static_cast<float>(-static_cast<double>(angle) / (3.14159265358979323846 / 2.0));
}
