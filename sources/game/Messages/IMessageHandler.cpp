#include "game/Messages/IMessageHandler.h"

#include "gameutil/GameTime.h"

DelayedMessage* masterDelayedMessage = nullptr;

IMessageHandler::IMessageHandler()
{
    m_handler = this;
    m_id = -1;
}

IMessageHandler::~IMessageHandler()
{
    ClearListeners();
    // Not a listener of itself any more: the base destructor has nothing to leave.
    m_handler = nullptr;
}

// A listener's id is its entry's index, so finding it costs nothing: the table only
// grows (entries of those gone stay, empty), and a search through it slowed every
// object's arrival and departure as a mission went on.
bool IMessageHandler::Holds(const IMessageListener* listener) const
{
    return listener && listener->m_id >= 0 && static_cast<unsigned>(listener->m_id) < m_listeners.size() &&
           m_listeners[static_cast<unsigned>(listener->m_id)] == listener;
}

void IMessageHandler::AddListener(IMessageListener* listener)
{
    if (!listener || Holds(listener))
        return;
    // A listener moves here from another handler.
    if (listener->m_handler && listener->m_handler != this)
        listener->m_handler->RemoveListener(listener);
    listener->m_handler = this;
    listener->m_id = static_cast<int>(m_listeners.size());
    m_listeners.push_back(listener);
}

void IMessageHandler::RemoveListener(IMessageListener* listener)
{
    if (!Holds(listener))
        return;
    listener->m_handler = nullptr;
    m_listeners[static_cast<unsigned>(listener->m_id)] = nullptr;
}

IMessageListener* IMessageHandler::FindListener(int id) const
{
    if (id < 0 || static_cast<unsigned>(id) >= m_listeners.size())
        return nullptr;
    return m_listeners[static_cast<unsigned>(id)];
}

void IMessageHandler::RouteMessage(const MsgObject& msg)
{
    IMessageListener* target = msg.receiver == -1 ? this : FindListener(msg.receiver);
    if (!target)
        return;
    if (GetCurrentTimeMiliseconds() < msg.time)
        StoreDelayedMessage(msg);
    else
        target->ReceiveMsg(msg);
}

void IMessageHandler::StoreDelayedMessage(const MsgObject& msg)
{
    DelayedMessage* record = new DelayedMessage;
    record->msg = msg;
    record->sent = false;
    record->next = nullptr;
    PushBackDelayedMessage(record);
}

void IMessageHandler::PushBackDelayedMessage(DelayedMessage* record)
{
    if (!masterDelayedMessage) {
        masterDelayedMessage = record;
        return;
    }
    DelayedMessage* last = nullptr;
    for (DelayedMessage* d = masterDelayedMessage; d; d = d->next) {
        if (!d->sent && d->msg.type == record->msg.type && d->msg.receiver == record->msg.receiver &&
            d->msg.sender == record->msg.sender) {
            delete record;
            return;
        }
        last = d;
    }
    last->next = record;
}

void IMessageHandler::SendDelayedMessages()
{
    const uint32_t now = GetCurrentTimeMiliseconds();
    DelayedMessage** link = &masterDelayedMessage;
    while (DelayedMessage* d = *link) {
        if (d->msg.time > now) {
            link = &d->next;
            continue;
        }
        d->sent = true;
        // Unlinked first: routing a due message never stores it again.
        *link = d->next;
        RouteMessage(d->msg);
        delete d;
    }
}

void IMessageHandler::ClearDelayedMessages()
{
    while (DelayedMessage* d = masterDelayedMessage) {
        masterDelayedMessage = d->next;
        delete d;
    }
}

void IMessageHandler::ClearListeners()
{
    for (unsigned i = 0; i < m_listeners.size(); ++i)
        if (m_listeners[i])
            m_listeners[i]->m_handler = nullptr;
    m_listeners.clear();
    ClearDelayedMessages();
}
