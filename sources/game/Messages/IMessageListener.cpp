/*
 * Builds messages for the handler to route and queues those that arrive until the owner asks for
 * them. The SendMsg and SendDelayedMsg forms narrow down to Send, which stamps the sender and
 * passes the record to RouteMessage; that calls ReceiveMsg on the receiver, and ProcessMessages
 * later hands the record to OnMessage. Only m_read and m_write tell which slots hold waiting
 * messages.
 */
#include "game/Messages/IMessageListener.h"

#include "game/Messages/IMessageHandler.h"
#include "gameutil/GameTime.h"

#include <cstring>

IMessageListener::IMessageListener()
{
    std::memset(m_ring, 0, sizeof(m_ring));
}

IMessageListener::IMessageListener(const IMessageListener&) : IMessageListener() {}

IMessageListener::~IMessageListener()
{
    if (m_handler)
        m_handler->RemoveListener(this);
}

void IMessageListener::Send(MsgType type, uint32_t time, int receiver, const ExtraMsg* extra)
{
    if (!m_handler)
        return;
    MsgObject msg;
    msg.type = type;
    msg.sender = m_id;
    msg.receiver = receiver;
    msg.time = time;
    msg.extra = extra ? extra->value : 0;
    m_handler->RouteMessage(msg);
}

void IMessageListener::SendMsg(MsgType type, int receiver, const ExtraMsg* extra)
{
    Send(type, GetCurrentTimeMiliseconds(), receiver, extra);
}

void IMessageListener::SendMsg(MsgType type, IMessageListener* receiver, const ExtraMsg* extra)
{
    // A receiver that was never registered still has m_id -1, so its message goes to the handler
    // too.
    SendMsg(type, receiver ? receiver->m_id : -1, extra);
}

void IMessageListener::SendDelayedMsg(MsgType type, uint32_t delayMs, int receiver, const ExtraMsg* extra)
{
    Send(type, GetCurrentTimeMiliseconds() + delayMs, receiver, extra);
}

void IMessageListener::SendDelayedMsg(MsgType type, uint32_t delayMs, IMessageListener* receiver, const ExtraMsg* extra)
{
    SendDelayedMsg(type, delayMs, receiver ? receiver->m_id : -1, extra);
}

void IMessageListener::ReceiveMsg(const MsgObject& msg)
{
    // Full when the slot after the write index is the read index: 1999 at most.
    const int next = (m_write + 1) % kRingSize;
    if (next == m_read)
        return;
    m_ring[m_write] = msg;
    m_write = next;
}

void IMessageListener::ProcessMessages()
{
    while (m_read != m_write) {
        // A copy: OnMessage may send to this listener and reuse the slot.
        MsgObject msg = m_ring[m_read];
        OnMessage(&msg);
        // Moved on only after OnMessage returns, so GetPendingCount called inside it still counts
        // the message being handled.
        m_read = (m_read + 1) % kRingSize;
    }
}

IMessageListener* IMessageListener::FindSender(const MsgObject& msg) const
{
    // Null also for a message from the handler itself, whose -1 is outside the table.
    return m_handler ? m_handler->FindListener(msg.sender) : nullptr;
}
