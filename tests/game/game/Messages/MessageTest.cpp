// The game message system: rings, routing, identifiers and delayed messages,
// on the headless host's virtual clock.
#include "game/Messages/IMessageHandler.h"
#include "gameutil/GameTime.h"

#include "os/Timer.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{

enum ALERT_MESSAGES
{
    ALERT_NONE,
    ALERT_MISSILE = 7
};

// Keeps what it is told, as (type, sender, extra).
class Probe : public IMessageListener
{
public:
    // The row is stored before the hook runs, so a hook that sends further messages finds its own
    // message already recorded and the rows keep the order of delivery.
    void OnMessage(MsgObject* msg) override
    {
        got.push_back({msg->type, msg->sender, msg->extra});
        times.push_back(msg->time);
        if (onMessage)
            onMessage(*msg);
    }
    int GetSenderType() override { return 1; }

    std::vector<std::vector<int>> got;
    std::vector<uint32_t> times;
    // Empty unless a test sets it. It runs inside ProcessMessages, which lets a test send from
    // within a delivery.
    std::function<void(const MsgObject&)> onMessage;
};

class Level : public IMessageHandler
{
public:
    void OnMessage(MsgObject* msg) override { got.push_back({msg->type, msg->sender, msg->extra}); }
    int GetSenderType() override { return 0; }
    std::vector<std::vector<int>> got;
};

class MessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::os::Timer::setGameStartTime(0);
        run = std::make_unique<osp::control::HeadlessRun>();
        // The clock stands at 1000 when a test body starts, so undelayed messages carry time 1000
        // and a delay of 10 falls due at 1010.
        run->AdvanceBy(1000);
        level.AddListener(&a);
        level.AddListener(&b);
    }

    void TearDown() override
    {
        // The delayed messages hang on the global masterDelayedMessage, which outlives the
        // fixture. Entries left there would point at this test's probes and upset the null checks
        // of the next test.
        level.ClearDelayedMessages();
        run.reset();
    }

    std::unique_ptr<osp::control::HeadlessRun> run;
    // Extra values 0 to 7 for the delayed sends.
    const ExtraMsg ex[8] = {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}};
    // Declared before the probes and so destroyed after them: a probe that goes away while
    // registered still finds its handler alive to leave its entry.
    Level level;
    Probe a, b;
};

using Rows = std::vector<std::vector<int>>;

TEST_F(MessageTest, MessagesReachTheReceiversRingAndWaitForItsProcessing)
{
    EXPECT_EQ(a.GetId(), 0);
    EXPECT_EQ(b.GetId(), 1);
    // The four sends cover the ways to name a receiver and give an extra: by identifier or
    // pointer, with no extra (recorded as 0), an int, an enumerator and an ExtraMsg.
    a.SendMsg(3, 1);
    a.SendMsg(4, &b, 42);
    a.SendMsg(5, b.GetId(), ALERT_MISSILE);
    const ExtraMsg extra = {-9};
    a.SendMsg(6, &b, &extra);
    EXPECT_TRUE(b.got.empty()) << "nothing is delivered inside SendMsg";
    EXPECT_EQ(b.GetPendingCount(), 4);
    b.ProcessMessages();
    EXPECT_EQ(b.got, (Rows{{3, 0, 0}, {4, 0, 42}, {5, 0, 7}, {6, 0, -9}}));
    EXPECT_EQ(b.times, (std::vector<uint32_t>{1000, 1000, 1000, 1000}));
    EXPECT_EQ(b.GetPendingCount(), 0);
    EXPECT_TRUE(a.got.empty());
}

TEST_F(MessageTest, ReceiverMinusOneOrNullIsTheHandler)
{
    b.SendMsg(1, -1);
    b.SendMsg(2, static_cast<IMessageListener*>(nullptr), 5);
    level.ProcessMessages();
    EXPECT_EQ(level.got, (Rows{{1, 1, 0}, {2, 1, 5}}));
    EXPECT_EQ(level.GetId(), -1);
    EXPECT_EQ(level.GetHandler(), &level);
}

TEST_F(MessageTest, ReceiverThatNamesNoListenerDropsTheMessage)
{
    // With identifiers 0 and 1 taken, 2 is the first one past the table and 100 lies far beyond
    // it. Of the negative numbers -1 means the handler, so -2 and -1000 must not reach it either.
    for (int receiver : {2, 100, -2, -1000})
        a.SendMsg(1, receiver);
    a.ProcessMessages();
    b.ProcessMessages();
    level.ProcessMessages();
    EXPECT_TRUE(a.got.empty());
    EXPECT_TRUE(b.got.empty());
    EXPECT_TRUE(level.got.empty());
    EXPECT_EQ(level.FindListener(-2), nullptr);
    EXPECT_EQ(level.FindListener(2), nullptr);
    EXPECT_EQ(level.FindListener(1), &b);
}

TEST_F(MessageTest, WithoutAHandlerNothingIsSent)
{
    Probe lone;
    lone.SendMsg(1, 0);
    lone.SendDelayedMsg(1, 10, 0);
    a.ProcessMessages();
    EXPECT_TRUE(a.got.empty());
    EXPECT_EQ(masterDelayedMessage, nullptr);
    EXPECT_EQ(lone.FindSender(MsgObject{1, 0, 0, 0, 0}), nullptr);
}

TEST_F(MessageTest, RingHoldsAtMost1999Messages)
{
    // The extras run from 0 to 1999. A full ring refuses the newest message and does not overwrite
    // the oldest, so the last row holds 1998.
    for (int i = 0; i < 2000; ++i)
        a.SendMsg(1, &b, i);
    EXPECT_EQ(b.GetPendingCount(), 1999);
    b.ProcessMessages();
    ASSERT_EQ(b.got.size(), 1999u);
    EXPECT_EQ(b.got.back()[2], 1998) << "the 2000th was dropped";

    // Emptied, it takes 1999 again, wrapping round its end.
    b.got.clear();
    for (int i = 0; i < 2000; ++i)
        a.SendMsg(2, &b, i);
    b.ProcessMessages();
    ASSERT_EQ(b.got.size(), 1999u);
    for (int i = 0; i < 1999; ++i)
        ASSERT_EQ(b.got[static_cast<size_t>(i)][2], i);
}

TEST_F(MessageTest, MessagesSentToItselfWhileProcessingAreProcessedInTheSameCall)
{
    // The first message comes from a with extra 0, and b answers itself with 1, 2 and 3, where the
    // chain ends. ProcessMessages therefore has to look at the ring again after a delivery instead
    // of fixing the count at its start.
    b.onMessage = [this](const MsgObject& msg) {
        if (msg.extra < 3)
            b.SendMsg(9, &b, msg.extra + 1);
    };
    a.SendMsg(9, &b, 0);
    b.ProcessMessages();
    EXPECT_EQ(b.got, (Rows{{9, 0, 0}, {9, 1, 1}, {9, 1, 2}, {9, 1, 3}}));
}

TEST_F(MessageTest, DelayedMessageArrivesAtTheFirstReleaseAtOrAfterItsTime)
{
    a.SendDelayedMsg(5, 0, &b, &ex[1]);
    EXPECT_EQ(b.GetPendingCount(), 1) << "a delay of 0 is due at once";
    EXPECT_EQ(masterDelayedMessage, nullptr);

    // Queued out of order on purpose: this one is due at 1030 and the next at 1010, yet the later
    // entry must be released first.
    a.SendDelayedMsg(6, 30, &b, &ex[2]);
    a.SendDelayedMsg(7, 10, &b, &ex[3]);
    level.SendDelayedMessages();
    EXPECT_EQ(b.GetPendingCount(), 1);

    // 1009 is one millisecond short of the earlier due time, so the pending count stays at the one
    // undelayed message.
    run->AdvanceBy(9);
    level.SendDelayedMessages();
    EXPECT_EQ(b.GetPendingCount(), 1);
    run->AdvanceBy(5); // 1014: past 1010
    a.SendMsg(8, &b, 4);
    level.SendDelayedMessages();
    run->AdvanceBy(16); // 1030: exactly
    level.SendDelayedMessages();
    b.ProcessMessages();
    // Each comes after what was sent to b before its release.
    EXPECT_EQ(b.got, (Rows{{5, 0, 1}, {8, 0, 4}, {7, 0, 3}, {6, 0, 2}}));
    // A released message carries the time it was due, not the time of its release: type 7 shows
    // 1010 although it entered the ring at 1014, behind type 8.
    EXPECT_EQ(b.times, (std::vector<uint32_t>{1000, 1014, 1010, 1030}));
    EXPECT_EQ(masterDelayedMessage, nullptr);
}

TEST_F(MessageTest, SameDelayedMessageIsQueuedOnce)
{
    // Type, sender and receiver decide whether two waiting messages are the same; delay and extra
    // do not. The first one stands, so b gets extra 1, and the later sends neither replace nor
    // postpone it.
    a.SendDelayedMsg(5, 20, &b, &ex[1]);
    a.SendDelayedMsg(5, 40, &b, &ex[2]);
    a.SendDelayedMsg(5, 60, &b, &ex[3]);
    // Another type, sender or receiver is another message.
    a.SendDelayedMsg(6, 20, &b, &ex[4]);
    b.SendDelayedMsg(5, 20, &a, &ex[5]);
    b.SendDelayedMsg(5, 20, -1, &ex[6]);
    run->AdvanceBy(100);
    level.SendDelayedMessages();
    a.ProcessMessages();
    b.ProcessMessages();
    level.ProcessMessages();
    EXPECT_EQ(b.got, (Rows{{5, 0, 1}, {6, 0, 4}}));
    EXPECT_EQ(a.got, (Rows{{5, 1, 5}}));
    EXPECT_EQ(level.got, (Rows{{5, 1, 6}}));

    // Once released, the same message may wait again.
    a.SendDelayedMsg(5, 20, &b, &ex[7]);
    run->AdvanceBy(20);
    level.SendDelayedMessages();
    b.ProcessMessages();
    EXPECT_EQ(b.got.back(), (std::vector<int>{5, 0, 7}));
}

TEST_F(MessageTest, DelayedMessageToAListenerGoneBeforeItsTimeIsDropped)
{
    {
        // The inner scope destroys c while a message to it still waits. The release must find
        // identifier 2 empty, skip that message and still deliver the one to b.
        Probe c;
        level.AddListener(&c);
        a.SendDelayedMsg(1, 10, &c);
        a.SendDelayedMsg(2, 10, &b);
    }
    EXPECT_EQ(level.FindListener(2), nullptr) << "its entry stays, empty";
    run->AdvanceBy(10);
    level.SendDelayedMessages();
    b.ProcessMessages();
    EXPECT_EQ(b.got, (Rows{{2, 0, 0}}));
    EXPECT_EQ(masterDelayedMessage, nullptr);
}

TEST_F(MessageTest, IdentifiersStayStableAndStartAgainAfterClearing)
{
    level.RemoveListener(&a);
    EXPECT_EQ(a.GetHandler(), nullptr);
    Probe c;
    level.AddListener(&c);
    // The slot of the removed a is not reused, so c gets 2 and not 0. Otherwise messages meant for
    // a would reach c.
    EXPECT_EQ(c.GetId(), 2);
    EXPECT_EQ(b.GetId(), 1);
    level.AddListener(&c);
    EXPECT_EQ(level.GetListenerTableSize(), 3u) << "a listener is added once";
    c.SendMsg(1, 0);
    a.ProcessMessages();
    EXPECT_TRUE(a.got.empty()) << "the removed listener's identifier names nobody";
    EXPECT_EQ(c.FindSender(MsgObject{1, 1, 2, 0, 0}), &b);

    b.SendDelayedMsg(3, 50, &c);
    // Clearing also throws away b's message, although its 50 ms have not passed. Numbering
    // restarts at 0, so the old target identifier could otherwise come to name a different
    // listener.
    level.ClearListeners();
    EXPECT_EQ(masterDelayedMessage, nullptr);
    EXPECT_EQ(b.GetHandler(), nullptr);
    Probe d;
    level.AddListener(&d);
    EXPECT_EQ(d.GetId(), 0);
    level.AddListener(&b);
    EXPECT_EQ(b.GetId(), 1);
    d.SendMsg(4, 2);
    c.ProcessMessages();
    EXPECT_TRUE(c.got.empty()) << "a former identifier names nobody";
}

TEST_F(MessageTest, ListenerMovedToAnotherHandlerLeavesTheFirst)
{
    Level other;
    // AddListener takes b out of its former handler first. Identifier 1 of level is then empty,
    // and a's send to it goes nowhere although b is alive under another handler.
    other.AddListener(&b);
    EXPECT_EQ(b.GetHandler(), &other);
    EXPECT_EQ(b.GetId(), 0);
    EXPECT_EQ(level.FindListener(1), nullptr);
    a.SendMsg(1, 1);
    b.ProcessMessages();
    EXPECT_TRUE(b.got.empty());
}

} // namespace
