#pragma once
// One game message, copied by value: a type defined by its users, the sending
// and receiving listeners' identifiers, a delivery time and one extra value.
#include <cstdint>

typedef uint8_t MsgType;

struct MsgObject
{
    MsgType type;
    // Identifier of the sending listener.
    int32_t sender;
    // Identifier of the receiving listener; -1 is the handler itself.
    int32_t receiver;
    // Delivery time, on the clock of GetCurrentTimeMiliseconds.
    uint32_t time;
    // An integer or an enumerator; 0 when none was given.
    int32_t extra;
};

// The extra value as senders pass it, by address.
struct ExtraMsg
{
    int32_t value;
};

// A message held until its time: the message first, so that a record can be
// routed as one, then whether it went out and the next record. All of them form
// one list shared by every handler, headed by masterDelayedMessage.
struct DelayedMessage
{
    MsgObject msg;
    bool sent;
    DelayedMessage* next;
};

extern DelayedMessage* masterDelayedMessage;
