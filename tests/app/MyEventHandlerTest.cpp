// Tests of the event bus: delivery order, registrations that change during a delivery, nested deliveries,
// failing handlers and the texts it logs.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppTestFixture.h"
#include "app/MyEventHandler.h"

namespace Zembrin {
namespace {

// Drives the static event bus with named receivers and compares the order in which they write into
// one shared trace. Many tests give a receiver a `then` that changes the bus while it is being
// called, then check the trace, the bus's counters and the collected log lines. One rule explains
// much of what they expect: a removal is queued while the bus's single dispatching flag is up and
// applies at once when it is down. The end of an inner delivery lowers that flag for the outer one
// too.
constexpr const char* X = "EventX";
constexpr const char* Y = "EventY";
constexpr const char* Z = "EventZ";

using Trace = std::vector<std::string>;

// A receiver like a panel: records each call in the shared trace, then runs its optional extra behaviour.
struct Receiver {
    std::string name;
    Trace* trace;
    std::function<void(const EventData&)> then;
    EventData received;

    void OnEvent(const EventData& data) {
        // The name goes in before `then` runs, so whatever a nested delivery records comes after
        // the receiver that started it.
        trace->push_back(name);
        // A copy, so a test can still read the values once the delivery is over.
        received = data;
        if (then) {
            then(data);
        }
    }
    // A second member with the same signature, needed to show that handlers of one receiver differ
    // by operation.
    void OnOther(const EventData&) { trace->push_back(name + ".other"); }
    // Builds a new handler on each call. Passing one to Unregister still works because handlers
    // compare by receiver and member, not by identity.
    GameEventHandler Handler() { return GameEventHandler::Bind<&Receiver::OnEvent>(this); }
};

class MyEventHandlerTest : public Testing::AppTest {
protected:
    // Receivers are kept in a list that never moves them, so the pointers the bus holds stay valid.
    Receiver& Make(const std::string& name) {
        receivers.push_back(std::make_unique<Receiver>(Receiver{name, &trace, nullptr, {}}));
        return *receivers.back();
    }
    // The order of these calls sets the delivery order: the receiver registered last is called
    // first.
    Receiver& MakeRegistered(const std::string& name, const char* eventName) {
        Receiver& receiver = Make(name);
        MyEventHandler::Register(eventName, receiver.Handler());
        return receiver;
    }
    // Keeps the order of the log, so comparing the result with a whole list also proves that
    // nothing else of that kind was logged.
    std::vector<std::string> Texts(Engine::LogKind kind) const {
        std::vector<std::string> texts;
        for (const auto& line : logs) {
            if (line.kind == kind) {
                texts.push_back(line.text);
            }
        }
        return texts;
    }

    Trace trace;
    std::vector<std::unique_ptr<Receiver>> receivers;
};

TEST_F(MyEventHandlerTest, DeliversNewestFirstToAtMostCountHandlers) {
    struct Case {
        int32_t count;
        Trace expected;
    };
    // With A, B and C registered in that order, a count of 2 reaches C and B and stops before A.
    // Zero and negative counts reach nobody, while ALL gives the same result as the exact count of
    // 3.
    const std::vector<Case> cases = {
        {MyEventHandler::ALL, {"C", "B", "A"}}, {3, {"C", "B", "A"}}, {2, {"C", "B"}}, {1, {"C"}}, {0, {}}, {-5, {}},
    };
    MakeRegistered("A", X);
    MakeRegistered("B", X);
    MakeRegistered("C", X);
    for (const Case& c : cases) {
        trace.clear();
        MyEventHandler::Brocast(X, c.count, {});
        EXPECT_EQ(trace, c.expected) << "count " << c.count;
    }
    trace.clear();
    // Once means one handler, not one time: C stays registered, so it hears both calls and the
    // older two hear neither.
    MyEventHandler::BrocastOnce(X);
    MyEventHandler::BrocastOnce(X, {EventValue(1)});
    EXPECT_EQ(trace, (Trace{"C", "C"}));
    EXPECT_FALSE(MyEventHandler::IsDispatchingForTests());
}

TEST_F(MyEventHandlerTest, HandlersReceiveTheValuesSent) {
    Receiver& receiver = MakeRegistered("A", X);
    Engine::Node node("node_start");
    MyEventHandler::Brocast(X, MyEventHandler::ALL,
                            {EventValue(node.Handle()), EventValue("icon_coin"), EventValue(250.5f),
                             EventValue(Engine::Vec3{1, 2, 3}), EventValue(false), EventValue(7),
                             EventValue(ObjectRef::Of(&receiver))});
    const EventData& data = receiver.received;
    ASSERT_EQ(data.size(), 7u);
    ASSERT_NE(data[0].Get<Engine::NodeHandle>(), nullptr);
    EXPECT_EQ(data[0].Get<Engine::NodeHandle>()->Get(), &node);
    ASSERT_NE(data[1].Get<std::string>(), nullptr);
    // Sent as a string literal but held as a std::string, so a receiver must ask for that type.
    EXPECT_EQ(*data[1].Get<std::string>(), "icon_coin");
    ASSERT_NE(data[2].Get<float>(), nullptr);
    EXPECT_FLOAT_EQ(*data[2].Get<float>(), 250.5f);
    EXPECT_EQ(*data[3].Get<Engine::Vec3>(), (Engine::Vec3{1, 2, 3}));
    EXPECT_EQ(*data[4].Get<bool>(), false);
    EXPECT_EQ(*data[5].Get<int32_t>(), 7);
    // Get does not convert. The value holds the integer 7, so asking for a float gives null, and a
    // receiver has to know the exact type sent.
    EXPECT_EQ(data[5].Get<float>(), nullptr);
    const ObjectRef* ref = data[6].Get<ObjectRef>();
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->As<Receiver>(), &receiver);
    // The reference remembers the type it was made from, so asking for another class gives null
    // instead of a wrongly typed pointer.
    EXPECT_EQ(ref->As<Engine::Node>(), nullptr);
    EXPECT_EQ(ObjectRef().As<Receiver>(), nullptr);
    EXPECT_TRUE(EventValue().IsEmpty());
}

TEST_F(MyEventHandlerTest, HandlersAreEqualBySameReceiverAndOperation) {
    Receiver& a = Make("A");
    Receiver& b = Make("B");
    // Only the addresses of these two matter; they serve as receiver keys and their values are not
    // used.
    int keyA = 0;
    int keyB = 0;
    auto noop = [](const EventData&) {};
    struct Case {
        const char* what;
        GameEventHandler left;
        GameEventHandler right;
        bool equal;
    };
    // The fourth case pairs two different lambdas under one key and name and expects them equal:
    // the callable itself plays no part in the comparison. The last case shares both the receiver
    // and a matching name, yet a bound member and a callable still differ.
    const std::vector<Case> cases = {
        {"same member, same receiver", a.Handler(), GameEventHandler::Bind<&Receiver::OnEvent>(&a), true},
        {"same member, other receiver", a.Handler(), b.Handler(), false},
        {"other member, same receiver", a.Handler(), GameEventHandler::Bind<&Receiver::OnOther>(&a), false},
        {"callable, same key and name", GameEventHandler(&keyA, "OnWealth", noop),
         GameEventHandler(&keyA, "OnWealth", [](const EventData&) {}), true},
        {"callable, other name", GameEventHandler(&keyA, "OnWealth", noop), GameEventHandler(&keyA, "OnBack", noop),
         false},
        {"callable, other key", GameEventHandler(&keyA, "OnWealth", noop), GameEventHandler(&keyB, "OnWealth", noop),
         false},
        {"member against callable", a.Handler(), GameEventHandler(&a, "OnEvent", noop), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.left == c.right, c.equal) << c.what;
        // Compared both ways round, so equality cannot depend on which handler is already in the
        // list.
        EXPECT_EQ(c.right == c.left, c.equal) << c.what;
    }
}

TEST_F(MyEventHandlerTest, UnregisteringWithAHandlerBuiltAnewRemovesItAndTheLastRemovesTheName) {
    Receiver& a = MakeRegistered("A", X);
    Receiver& b = MakeRegistered("B", X);
    MyEventHandler::Unregister(X, GameEventHandler::Bind<&Receiver::OnEvent>(&b));
    MyEventHandler::Brocast(X, MyEventHandler::ALL);
    EXPECT_EQ(trace, (Trace{"A"}));
    EXPECT_TRUE(MyEventHandler::IsEventRegistered(X));

    MyEventHandler::Unregister(X, GameEventHandler::Bind<&Receiver::OnEvent>(&a));
    EXPECT_FALSE(MyEventHandler::IsEventRegistered(X));
    trace.clear();
    MyEventHandler::Brocast(X, MyEventHandler::ALL);
    EXPECT_TRUE(trace.empty());
    // Broadcasting a name without handlers is normal use and leaves no message.
    EXPECT_TRUE(logs.empty());
}

TEST_F(MyEventHandlerTest, MisuseIsRefusedAndLoggedWithTheGameTexts) {
    Receiver& a = MakeRegistered("A", X);
    Receiver& stranger = Make("S");

    MyEventHandler::Register(X, a.Handler());
    MyEventHandler::Unregister("Nope", a.Handler());
    MyEventHandler::Unregister(X, stranger.Handler()); // not in the list: nothing changes, nothing is logged

    EXPECT_EQ(Texts(Engine::LogKind::Error), (std::vector<std::string>{"This event handler is already registered!"}));
    EXPECT_EQ(Texts(Engine::LogKind::Warning),
              (std::vector<std::string>{"UnMapEvent eventName: Nope This event is not registered!"}));
    EXPECT_EQ(logs.size(), 2u);
    MyEventHandler::Brocast(X, MyEventHandler::ALL);
    // A single entry shows that the refused second registration did not add A again.
    EXPECT_EQ(trace, (Trace{"A"}));

    logs.clear();
    // Switching the messages off changes only the logging: the duplicate is still refused, so the
    // count below stays at 1.
    MyEventHandler::ShowDebugs = false;
    MyEventHandler::Register(X, a.Handler());
    MyEventHandler::Unregister("Nope", a.Handler());
    EXPECT_TRUE(logs.empty());
    EXPECT_EQ(MyEventHandler::HandlerCountForTests(X), 1u);
}

TEST_F(MyEventHandlerTest, RemovalsDuringADeliveryWaitUntilItEnds) {
    Receiver& a = MakeRegistered("A", X);
    Receiver& b = MakeRegistered("B", X);
    MakeRegistered("C", X);
    b.then = [&](const EventData&) {
        MyEventHandler::Unregister(X, b.Handler());
        MyEventHandler::Unregister(X, a.Handler());
        // Both removals are waiting, so the list still has its full length while the delivery
        // runs.
        EXPECT_EQ(MyEventHandler::HandlerCountForTests(X), 3u);
        EXPECT_EQ(MyEventHandler::QueuedRemovalCountForTests(), 2u);
    };
    MyEventHandler::Brocast(X, MyEventHandler::ALL);
    EXPECT_EQ(trace, (Trace{"C", "B", "A"})); // A's removal was queued, so A still hears this one

    EXPECT_EQ(MyEventHandler::QueuedRemovalCountForTests(), 0u);
    trace.clear();
    MyEventHandler::Brocast(X, MyEventHandler::ALL);
    EXPECT_EQ(trace, (Trace{"C"}));
}

TEST_F(MyEventHandlerTest, HandlerRegisteredDuringADeliveryHearsOnlyTheNextOne) {
    MakeRegistered("A", X);
    Receiver& b = MakeRegistered("B", X);
    Receiver& d = Make("D");
    b.then = [&](const EventData&) { MyEventHandler::Register(X, d.Handler()); };
    MyEventHandler::Brocast(X, MyEventHandler::ALL);
    // D is newer than B, but the running delivery only moves on towards older handlers, so D is
    // not reached.
    EXPECT_EQ(trace, (Trace{"B", "A"}));
    // Without this the next delivery would try to register D a second time and log an error.
    b.then = nullptr;
    trace.clear();
    MyEventHandler::Brocast(X, MyEventHandler::ALL);
    EXPECT_EQ(trace, (Trace{"D", "B", "A"}));
}

TEST_F(MyEventHandlerTest, NestedDeliveryEndsBeforeTheOuterGoesOnAndLaterRemovalsApplyAtOnce) {
    MakeRegistered("X1", X);
    Receiver& x2 = MakeRegistered("X2", X);
    Receiver& x3 = MakeRegistered("X3", X);
    Receiver& y1 = MakeRegistered("Y1", Y);
    MakeRegistered("Y2", Y);
    // Each flag starts at the opposite of what is expected, and the count at 0 instead of 2, so a
    // handler that never ran cannot pass the checks.
    bool dispatchingInY = false;
    bool dispatchingInX2 = true;
    std::size_t countAfterRemoval = 0;
    x3.then = [&](const EventData&) { MyEventHandler::Brocast(Y, MyEventHandler::ALL); };
    y1.then = [&](const EventData&) { dispatchingInY = MyEventHandler::IsDispatchingForTests(); };
    x2.then = [&](const EventData&) {
        // The inner delivery cleared the one dispatching flag, so this removal is not queued.
        dispatchingInX2 = MyEventHandler::IsDispatchingForTests();
        MyEventHandler::Unregister(X, x3.Handler());
        countAfterRemoval = MyEventHandler::HandlerCountForTests(X);
    };
    MyEventHandler::Brocast(X, MyEventHandler::ALL);
    // X3 runs first and its broadcast to Y2 and Y1 finishes before X2 is called. X2 then removes
    // X3 at once, leaving X2 and X1, and the outer delivery still goes on to X1.
    EXPECT_EQ(trace, (Trace{"X3", "Y2", "Y1", "X2", "X1"}));
    EXPECT_TRUE(dispatchingInY);
    EXPECT_FALSE(dispatchingInX2);
    EXPECT_EQ(countAfterRemoval, 2u);
    EXPECT_TRUE(logs.empty());
}

TEST_F(MyEventHandlerTest, RemovalBelowTheRunningHandlerNeitherRepeatsNorSkipsAnyone) {
    MakeRegistered("X1", X);
    Receiver& x2 = MakeRegistered("X2", X);
    MakeRegistered("X3", X);
    Receiver& x4 = MakeRegistered("X4", X);
    MakeRegistered("Y1", Y);
    x4.then = [&](const EventData&) {
        MyEventHandler::Brocast(Y, MyEventHandler::ALL);
        MyEventHandler::Unregister(X, x2.Handler()); // at once: the flag is down after Y's delivery
    };
    MyEventHandler::Brocast(X, MyEventHandler::ALL);
    // Counted from 0 in registration order, X4 is at 3 and X3 at 2. Removing X2 moves X4 to 2 and
    // X3 to 1, so a plain step down from 3 to 2 would call X4 again. The delivery must follow the
    // shift to reach X3 and then X1.
    EXPECT_EQ(trace, (Trace{"X4", "Y1", "X3", "X1"}));
    EXPECT_TRUE(logs.empty());
}

TEST_F(MyEventHandlerTest, DeliveryNestedInItselfAppliesQueuedRemovalsWhenTheInnerEnds) {
    Receiver& a = MakeRegistered("A", X);
    Receiver& b = MakeRegistered("B", X);
    int depth = 0;
    b.then = [&](const EventData&) {
        // Only the outermost call acts; without the guard B would broadcast to itself without end.
        if (depth++ == 0) {
            MyEventHandler::Unregister(X, a.Handler());
            MyEventHandler::Brocast(X, MyEventHandler::ALL);
        }
    };
    MyEventHandler::Brocast(X, MyEventHandler::ALL);
    // The inner delivery's end forgets both deliveries of X, so A's removal applies before the outer reaches A.
    EXPECT_EQ(trace, (Trace{"B", "B", "A"}));
    // The three trace entries are the outer B, the inner B and the inner A. A was still listed
    // during the inner delivery and is gone before the outer one gets to it, leaving only B.
    EXPECT_EQ(MyEventHandler::HandlerCountForTests(X), 1u);
    EXPECT_TRUE(logs.empty());
}

TEST_F(MyEventHandlerTest, UnregisterAllDuringADeliveryKeepsOnlyTheEventBeingDelivered) {
    MakeRegistered("X1", X);
    Receiver& x2 = MakeRegistered("X2", X);
    MakeRegistered("Y1", Y);
    MakeRegistered("Z1", Z);
    x2.then = [&](const EventData&) { MyEventHandler::UnregisterAll(); };
    MyEventHandler::Brocast(X, MyEventHandler::ALL);
    // X1 is still called although everything was unregistered before its turn, because the event
    // in delivery keeps its handlers.
    EXPECT_EQ(trace, (Trace{"X2", "X1"}));
    EXPECT_TRUE(MyEventHandler::IsEventRegistered(X));
    EXPECT_FALSE(MyEventHandler::IsEventRegistered(Y));
    EXPECT_FALSE(MyEventHandler::IsEventRegistered(Z));

    // A name dropped this way can be registered again like a new one.
    x2.then = nullptr;
    Receiver& y2 = MakeRegistered("Y2", Y);
    trace.clear();
    MyEventHandler::Brocast(Y, MyEventHandler::ALL);
    EXPECT_EQ(trace, (Trace{"Y2"}));
    MyEventHandler::Unregister(Y, y2.Handler());
    EXPECT_FALSE(MyEventHandler::IsEventRegistered(Y));

    // With no delivery running there is nothing to keep, so X goes as well.
    MyEventHandler::UnregisterAll();
    EXPECT_FALSE(MyEventHandler::IsEventRegistered(X));
    EXPECT_TRUE(logs.empty());
}

// A panel closing on the back key unregisters both its handlers (queued, a delivery runs) and saves, which
// announces the wealth change in a nested delivery. Afterwards the bus must be at rest, every queued removal
// applied, and the closed panel must hear nothing more.
TEST_F(MyEventHandlerTest, PanelClosingAndSavingInsideADeliveryIsRemovedForGood) {
    const char* back = "EventsOnBackkeyDown";
    const char* wealth = "EventsOnUpdatePlayerWealth";
    MakeRegistered("topbar.back", back);
    Receiver& topbarWealth = MakeRegistered("topbar.wealth", wealth);
    Receiver& panelBack = MakeRegistered("panel.back", back);
    Receiver& panelWealth = MakeRegistered("panel.wealth", wealth);
    panelBack.then = [&](const EventData&) {
        MyEventHandler::Unregister(back, panelBack.Handler());
        MyEventHandler::Unregister(wealth, panelWealth.Handler());
        // The panel's own wealth handler still hears this broadcast, because its removal two steps
        // earlier is only queued.
        MyEventHandler::Brocast(wealth, MyEventHandler::ALL, {EventValue(false)});
    };

    MyEventHandler::Brocast(back, MyEventHandler::ALL);
    EXPECT_EQ(trace, (Trace{"panel.back", "panel.wealth", "topbar.wealth", "topbar.back"}));
    EXPECT_FALSE(MyEventHandler::IsDispatchingForTests());
    EXPECT_EQ(MyEventHandler::QueuedRemovalCountForTests(), 0u);
    EXPECT_EQ(MyEventHandler::HandlerCountForTests(back), 1u);
    EXPECT_EQ(MyEventHandler::HandlerCountForTests(wealth), 1u);

    trace.clear();
    MyEventHandler::Brocast(back, MyEventHandler::ALL);
    MyEventHandler::Brocast(wealth, MyEventHandler::ALL, {EventValue(true)});
    EXPECT_EQ(trace, (Trace{"topbar.back", "topbar.wealth"}));

    // Later deliveries still queue and apply removals, and the panel can open again under the same names.
    topbarWealth.then = [&](const EventData&) { MyEventHandler::Unregister(wealth, topbarWealth.Handler()); };
    // The handler removes itself while it runs; the removal applies when the delivery ends, and as
    // it was the last one the name disappears too.
    MyEventHandler::Brocast(wealth, MyEventHandler::ALL);
    EXPECT_FALSE(MyEventHandler::IsEventRegistered(wealth));
    MyEventHandler::Register(wealth, panelWealth.Handler());
    MyEventHandler::Unregister(wealth, panelWealth.Handler());
    EXPECT_FALSE(MyEventHandler::IsEventRegistered(wealth));
    EXPECT_TRUE(logs.empty());
}

TEST_F(MyEventHandlerTest, FailingHandlerEndsTheDeliveryIsLoggedAndTheBookkeepingStillRuns) {
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"standard exception", [] { throw std::runtime_error("boom"); }, "boom"},
        {"anything else", [] { throw 42; }, "unknown error"},
    };
    for (const Case& c : cases) {
        // Each case needs an empty bus, or the handlers of the first would be counted in the
        // second. This comes before receivers.clear(), which frees the objects those old handlers
        // point to.
        SetUp();
        logs.clear();
        trace.clear();
        receivers.clear();
        MakeRegistered("A", X);
        Receiver& b = MakeRegistered("B", X);
        Receiver& c3 = MakeRegistered("C", X);
        c3.then = [&](const EventData&) { MyEventHandler::Unregister(X, c3.Handler()); };
        b.then = [&](const EventData&) { c.fail(); };

        EXPECT_NO_THROW(MyEventHandler::Brocast(X, MyEventHandler::ALL));
        // B's failure ends the delivery, so A, next in line, is not called.
        EXPECT_EQ(trace, (Trace{"C", "B"})) << c.what;
        EXPECT_FALSE(MyEventHandler::IsDispatchingForTests());
        EXPECT_EQ(MyEventHandler::HandlerCountForTests(X), 2u) << c.what; // C's queued removal applied
        ASSERT_EQ(logs.size(), 1u) << c.what;
        EXPECT_EQ(logs[0].kind, Engine::LogKind::Error);
        const std::string prefix = std::string("EventName: EventX Message: ") + c.message + "; StackTrace: ";
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for the prefix. The stack trace in the middle varies, so only the two ends of the text
        // are compared.
        EXPECT_EQ(logs[0].text.rfind(prefix, 0), 0u) << logs[0].text;
        const std::string suffix = "; EventName:EventX";
        // Sizes are unsigned: on a text shorter than the suffix, the subtraction below would wrap
        // round to a huge position.
        ASSERT_GE(logs[0].text.size(), prefix.size() + suffix.size());
        EXPECT_EQ(logs[0].text.substr(logs[0].text.size() - suffix.size()), suffix);
    }

    logs.clear();
    // A and B of the last case are still registered and B still throws, so this shows that a
    // failure is caught without being logged.
    MyEventHandler::ShowDebugs = false;
    MyEventHandler::Brocast(X, MyEventHandler::ALL);
    EXPECT_TRUE(logs.empty());
}

TEST_F(MyEventHandlerTest, ClearDuringADeliveryEndsItSilently) {
    MakeRegistered("A", X);
    Receiver& b = MakeRegistered("B", X);
    b.then = [&](const EventData&) { MyEventHandler::Clear(); };
    MyEventHandler::Brocast(X, MyEventHandler::ALL);
    // Unlike UnregisterAll, Clear also drops the event being delivered, so A is not reached.
    EXPECT_EQ(trace, (Trace{"B"}));
    EXPECT_FALSE(MyEventHandler::IsEventRegistered(X));
    EXPECT_FALSE(MyEventHandler::IsDispatchingForTests());
    EXPECT_TRUE(logs.empty());
}

TEST_F(MyEventHandlerTest, LogWritesEveryEventAndEveryQueuedRemoval) {
    MakeRegistered("X1", X);
    Receiver& x2 = MakeRegistered("X2", X);
    Receiver& y1 = MakeRegistered("Y1", Y);
    x2.then = [&](const EventData&) {
        MyEventHandler::Unregister(Y, y1.Handler());
        // Called from inside a handler because the queue holds something only while a delivery
        // runs. Y1's removal is waiting, so EventY is listed with 1 handler and again as a queued
        // removal.
        MyEventHandler::Log();
    };
    MyEventHandler::Brocast(X, MyEventHandler::ALL);
    EXPECT_EQ(Texts(Engine::LogKind::Error),
              (std::vector<std::string>{"event EventX 2", "event EventY 1", "unregister EventY 1"}));
}

TEST_F(MyEventHandlerTest, TestResetStartsTheBusAfresh) {
    MakeRegistered("A", X);
    // The switch is static and would outlast this test, so the reset has to turn it back on as
    // well as empty the bus.
    MyEventHandler::ShowDebugs = false;
    TestReset();
    EXPECT_FALSE(MyEventHandler::IsEventRegistered(X));
    EXPECT_TRUE(MyEventHandler::ShowDebugs);
}

} // namespace
} // namespace Zembrin
