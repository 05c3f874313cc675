/*
 * Checks how the event bus walks its callback lists: duplicates, callbacks that leave or join
 * during a walk, nested emits, exceptions, and the log lines for types that have no list. The bus
 * is reached through a singleton, so setup resets it before each test. Three listeners write their
 * names into one shared vector, which lets a test read both which callbacks ran and in what order.
 * The last test records the raw arguments instead and passes them to the typed readers.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/base/event_manager.h"
#include "game/base/events.h"

namespace {

class Listener {
public:
    // Not owned, and dereferenced without a check, so it has to be set before the listener gets
    // its first event.
    std::vector<std::string>* calls = nullptr;
    std::string name;
    EventManager* bus = nullptr;
    bool unsubscribeSelf = false;
    void OnEvent(const EventArgs& args) {
        calls->push_back(name);
        // The name is recorded before leaving, so a listener that unsubscribes still counts in
        // that emit. The CallBack built here is a new object; Off finds the subscribed one because
        // both hold the same object and method.
        if (unsubscribeSelf) bus->Off(CTEventType::START_GAME, CallBack(this, &Listener::OnEvent));
    }
    void Other(const EventArgs&) { calls->push_back(name + ".Other"); }
};

class EventManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset has to precede Instance(), so that the pointer kept in bus belongs to the
        // fresh state.
        EventManager::ResetForTests();
        bus = EventManager::Instance();
        ASSERT_NE(bus, nullptr);
        for (int i = 0; i < 3; ++i) {
            listeners[i].calls = &calls;
            // Gives the names "a", "b" and "c" for i = 0, 1 and 2; the expected call orders below
            // are written in these letters.
            listeners[i].name = std::string(1, char('a' + i));
            listeners[i].bus = bus;
        }
    }
    // Builds a new value on each call, so an On and a later Off with the same index also prove
    // that callbacks compare by target and not by identity.
    CallBack Cb(int i) { return CallBack(&listeners[i], &Listener::OnEvent); }

    engine::Scene scene;
    EventManager* bus = nullptr;
    Listener listeners[3];
    std::vector<std::string> calls;
};

TEST_F(EventManagerTest, EmitToANeverSubscribedTypeLogsOnceWithItsName) {
    engine::LogCapture log;
    bus->Emit(CTEventType::START_GAME);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "Did not add START_GAME in EventManager!");
}

// Removing the last callback leaves an empty list behind, and that differs from a type nobody ever
// subscribed to: the emit finds the list, runs nothing and logs nothing.
TEST_F(EventManagerTest, UnsubscribedTypeWithEmptyListIsSilent) {
    bus->On(CTEventType::CHANGE_GOLD, Cb(0));
    bus->Off(CTEventType::CHANGE_GOLD, Cb(0));
    // Capturing starts after On and Off, so only the lines of the emit are judged.
    engine::LogCapture log;
    bus->Emit(CTEventType::CHANGE_GOLD);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EventManagerTest, SameCallbackTwiceRunsTwiceAndOneOffRemovesOne) {
    bus->On(CTEventType::CHANGE_GOLD, Cb(0));
    bus->On(CTEventType::CHANGE_GOLD, Cb(0));
    bus->Emit(CTEventType::CHANGE_GOLD);
    EXPECT_EQ(calls.size(), 2u);
    calls.clear();
    // Two equal entries are in the list and one Off takes out one of them, so the next emit makes
    // one call, not zero.
    bus->Off(CTEventType::CHANGE_GOLD, Cb(0));
    bus->Emit(CTEventType::CHANGE_GOLD);
    EXPECT_EQ(calls.size(), 1u);
    // A different method on the same object is a different callback.
    bus->Off(CTEventType::CHANGE_GOLD, CallBack(&listeners[0], &Listener::Other));
    // Without this the call from the previous emit would still be counted and the size would be 2.
    calls.clear();
    bus->Emit(CTEventType::CHANGE_GOLD);
    EXPECT_EQ(calls.size(), 1u);
}

// The walk goes by position in the live list. With a, b, c, position 0 runs a, which removes
// itself; the list becomes b, c, and position 1 is now c, so b is passed over. The second emit
// starts from b, c and runs both.
TEST_F(EventManagerTest, SelfUnsubscribeSkipsTheNextOneOnlyInThatEmit) {
    listeners[0].unsubscribeSelf = true;
    for (int i = 0; i < 3; ++i)
        bus->On(CTEventType::START_GAME, Cb(i));
    bus->Emit(CTEventType::START_GAME);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    calls.clear();
    bus->Emit(CTEventType::START_GAME);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "c"}));
}

// The end of the list is looked up again during the walk, so an entry appended by a running
// callback is still reached. The added flag keeps a further run of adder from subscribing b again.
TEST_F(EventManagerTest, CallbackAddedDuringTheWalkRunsInTheSameEmit) {
    bool added = false;
    CallBack adder([&](const EventArgs&) {
        calls.push_back("adder");
        if (!added) {
            added = true;
            bus->On(CTEventType::HINT_NUMBER, Cb(1));
        }
    });
    bus->On(CTEventType::HINT_NUMBER, adder);
    bus->Emit(CTEventType::HINT_NUMBER);
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "b"}));
}

TEST_F(EventManagerTest, ArgumentsArriveAndNestedEmitsRunFirst) {
    int amount = 0;
    bus->On(CTEventType::HINT_NUMBER, CallBack([&](const EventArgs& args) {
                amount = std::any_cast<int>(args.at(1));
                // A nested emit is not queued: it returns after its own callbacks have run, which
                // puts "c" ahead of "after-nested".
                bus->Emit(CTEventType::CHANGE_GOLD);
                calls.push_back("after-nested");
            }));
    bus->On(CTEventType::CHANGE_GOLD, Cb(2));
    bus->Emit(CTEventType::HINT_NUMBER, {engine::Vec3{}, 50});
    EXPECT_EQ(amount, 50);
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "after-nested"}));
}

// Off without a callback drops the whole list, unlike removing the callbacks one by one, so the
// next emit logs the missing type again. ClearAll has the same effect, which brings the count from
// 1 to 2.
TEST_F(EventManagerTest, OffTypeAndClearAllMakeTheTypeAbsentAgain) {
    bus->On(CTEventType::SHOW_WINDOW, Cb(0));
    bus->Off(CTEventType::SHOW_WINDOW);
    engine::LogCapture log;
    bus->Emit(CTEventType::SHOW_WINDOW);
    EXPECT_EQ(log.Count("Did not add SHOW_WINDOW in EventManager!"), 1);
    bus->On(CTEventType::SHOW_WINDOW, Cb(0));
    bus->ClearAll();
    bus->Emit(CTEventType::SHOW_WINDOW);
    EXPECT_EQ(log.Count("clear all listenter"), 1);
    EXPECT_EQ(log.Count("Did not add SHOW_WINDOW in EventManager!"), 2);
    EXPECT_TRUE(calls.empty());
}

// The throwing callback is subscribed first on purpose: the exception leaves Emit at once, so the
// listener behind it never runs and calls stays empty.
TEST_F(EventManagerTest, ThrowingCallbackStopsTheWalkAndReachesTheEmitter) {
    bus->On(CTEventType::SETUP_CLOSE,
            CallBack([](const EventArgs&) { throw std::runtime_error("x"); }));
    bus->On(CTEventType::SETUP_CLOSE, Cb(0));
    EXPECT_THROW(bus->Emit(CTEventType::SETUP_CLOSE), std::runtime_error);
    EXPECT_TRUE(calls.empty());
}

// The token lives only in the inner block. The first emit reaches the listener, the second comes
// after the token's destruction, so the total stays at 1.
TEST_F(EventManagerTest, SubscriptionTokenUnsubscribesWhenDestroyed) {
    {
        EventSubscription sub(CTEventType::CHANGE_GOLD, Cb(0));
        bus->Emit(CTEventType::CHANGE_GOLD);
    }
    bus->Emit(CTEventType::CHANGE_GOLD);
    EXPECT_EQ(calls.size(), 1u);
}

// What each typed helper sends is what its reader takes back; a value of another type, or
// nothing, reads as absent instead of a bad cast.
TEST_F(EventManagerTest, TypedHelpersRoundTripAndRejectOtherArguments) {
    // Holds a copy of the arguments of each emit. Its order follows the emits below, so index 0 is
    // the hint and index 5 the signal without arguments.
    std::vector<EventArgs> seen;
    for (CTEventType t :
         {CTEventType::HINT_NUMBER, CTEventType::SHOW_WINDOW, CTEventType::REMOVE_WINDOW,
          CTEventType::SHOW_OR_HIDE, CTEventType::CHANGE_WEAPON, CTEventType::START_GAME})
        bus->On(t, CallBack([&seen](const EventArgs& a) { seen.push_back(a); }));
    engine::SceneObject* window = scene.CreateObject("window");
    Events::Emit(Events::HintNumber{{1, 2, 3}, 50});
    Events::Emit(Events::ShowWindow{"shop_ui"});
    Events::Emit(Events::RemoveWindow{window});
    Events::Emit(Events::ShowOrHide{true});
    Events::Emit(Events::ChangeWeapon{7});
    Events::Signal<CTEventType::START_GAME>();
    // Has to stop the test on failure, because the lines below index up to seen[5].
    ASSERT_EQ(seen.size(), 6u);
    const auto hint = Events::ReadHintNumber(seen[0]);
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->amount, 50);
    EXPECT_FLOAT_EQ(hint->where.z, 3);
    EXPECT_EQ(Events::ReadShowWindow(seen[1])->name, "shop_ui");
    EXPECT_EQ(Events::ReadRemoveWindow(seen[2])->window, window);
    EXPECT_TRUE(Events::ReadShowOrHide(seen[3])->shown);
    EXPECT_EQ(Events::ReadChangeWeapon(seen[4])->weaponId, 7);
    EXPECT_TRUE(seen[5].empty());

    // Nothing at all, one value of the wrong type, and two values of the wrong types; the last has
    // the right count for a hint, so counting arguments is not enough to reject it.
    const EventArgs wrong[] = {{}, {std::string("7")}, {1.5f, 2.5f}};
    for (const EventArgs& a : wrong) {
        EXPECT_FALSE(Events::ReadHintNumber(a));
        EXPECT_FALSE(Events::ReadRemoveWindow(a));
        EXPECT_FALSE(Events::ReadShowOrHide(a));
        EXPECT_FALSE(Events::ReadChangeWeapon(a));
    }
    // Tested apart from the loop because the string in the wrong list is a valid window name for
    // this reader. It also has to take a const char*, which is what a bare literal becomes inside
    // the arguments.
    EXPECT_FALSE(Events::ReadShowWindow({7}));
    EXPECT_EQ(Events::ReadShowWindow({"fail_ui"})->name, "fail_ui") << "a plain C string";
}

}  // namespace
