#pragma once
// The router of the game message system (the level is the one handler): it
// registers listeners, gives each its index in its table as identifier (a
// removed listener leaves a null entry, so identifiers stay stable), routes
// every message to the receiver's ring, and holds messages for a later time in
// the process-wide delayed list until SendDelayedMessages finds them due.
// It does not own its listeners; each leaves it when destroyed.
#include "game/Messages/IMessageListener.h"

#include "core/array.h"

class IMessageHandler : public IMessageListener
{
public:
    // Its own handler, with the identifier -1: messages to -1 come to it.
    IMessageHandler();
    // Clears its listeners and the delayed list.
    ~IMessageHandler() override;

    // A listener already in the table stays as it is.
    void AddListener(IMessageListener* listener);
    void RemoveListener(IMessageListener* listener);
    // The table entry (possibly null), or null outside the table.
    IMessageListener* FindListener(int id) const;
    // To the receiver's ring now, or into the delayed list while its time is
    // ahead; dropped when the receiver names no registered listener.
    void RouteMessage(const MsgObject& msg);
    void StoreDelayedMessage(const MsgObject& msg);
    // Appends, unless an unsent record of the same type, receiver and sender is
    // waiting already (the new one is then released).
    void PushBackDelayedMessage(DelayedMessage* record);
    // Routes every delayed record whose time has come, in list order.
    void SendDelayedMessages();
    // The one list of delayed messages emptied (it is the process's, not a handler's).
    static void ClearDelayedMessages();
    // Unregisters everyone (the next listener gets identifier 0 again) and
    // clears the delayed list.
    void ClearListeners();

    unsigned GetListenerTableSize() const { return m_listeners.size(); }

private:
    // The listener is in this table, at its id.
    bool Holds(const IMessageListener* listener) const;

    engine::core::array<IMessageListener*> m_listeners;
};
