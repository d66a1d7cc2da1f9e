#pragma once
// A participant of the game message system. It sends through its handler (the
// level), which gives it its identifier, and it drains its own ring of 2000
// records when it chooses (ProcessMessages). Sending never allocates and never
// delivers: delivery happens when the receiver drains its ring. A full ring
// drops the new message without a word.
#include "game/Messages/MsgObject.h"

#include <type_traits>

class IMessageHandler;

class IMessageListener
{
public:
    static const int kRingSize = 2000;

    IMessageListener();
    // A copy is a listener of its own: not registered, with an empty ring; an
    // assignment keeps the target's registration and ring.
    IMessageListener(const IMessageListener&);
    IMessageListener& operator=(const IMessageListener&) { return *this; }
    // Leaves its handler.
    virtual ~IMessageListener();

    virtual void OnMessage(MsgObject* msg) {}
    // Each listener class answers its own kind.
    virtual int GetSenderType() = 0;

    // Sent now; nothing happens without a handler. A null receiver is the handler.
    void SendMsg(MsgType type, int receiver, const ExtraMsg* extra = nullptr);
    void SendMsg(MsgType type, IMessageListener* receiver, const ExtraMsg* extra = nullptr);
    // Sent for now + delay.
    void SendDelayedMsg(MsgType type, uint32_t delayMs, int receiver, const ExtraMsg* extra = nullptr);
    void SendDelayedMsg(MsgType type, uint32_t delayMs, IMessageListener* receiver, const ExtraMsg* extra = nullptr);
    // The extra value given as an integer or an enumerator.
    template <class V, class = typename std::enable_if<std::is_integral<V>::value || std::is_enum<V>::value>::type>
    void SendMsg(MsgType type, int receiver, V value)
    {
        const ExtraMsg extra = {static_cast<int32_t>(value)};
        SendMsg(type, receiver, &extra);
    }
    template <class V, class = typename std::enable_if<std::is_integral<V>::value || std::is_enum<V>::value>::type>
    void SendMsg(MsgType type, IMessageListener* receiver, V value)
    {
        const ExtraMsg extra = {static_cast<int32_t>(value)};
        SendMsg(type, receiver, &extra);
    }

    // Copies the message into the ring; dropped when the ring is full.
    void ReceiveMsg(const MsgObject& msg);
    // Calls OnMessage for every waiting message in order, also for those that
    // arrive while it runs.
    void ProcessMessages();
    // The listener that sent msg, or null.
    IMessageListener* FindSender(const MsgObject& msg) const;

    IMessageHandler* GetHandler() const { return m_handler; }
    int GetId() const { return m_id; }
    // Messages waiting in the ring.
    int GetPendingCount() const { return (m_write - m_read + kRingSize) % kRingSize; }
    // Drops every waiting message undelivered.
    void ClearRing() { m_read = m_write = 0; }

private:
    friend class IMessageHandler;

    void Send(MsgType type, uint32_t time, int receiver, const ExtraMsg* extra);

    MsgObject m_ring[kRingSize];
    int m_read = 0;
    int m_write = 0;
    IMessageHandler* m_handler = nullptr;
    int m_id = -1;
};
