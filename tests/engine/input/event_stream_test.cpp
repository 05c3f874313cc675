/*
 * Checks the ways a subscription can end: its token is reset, overwritten or destroyed, its owner
 * goes, its bag is cleared, or the stream itself dies. Each test subscribes small callbacks,
 * emits, and reads the result from what the callbacks recorded and from the stream's size. Later
 * tests make these changes from inside a running emit, where the list of callbacks changes while
 * it is being called.
 */
#include "engine/input/event_stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/scene.h"

using namespace engine;

namespace {

class Listener : public Component {
    ENGINE_COMPONENT(Listener)
public:
    int heard = 0;
    Subscription token;
};

TEST(EventStream, TokenEndsTheSubscriptionWhenResetOrDestroyed) {
    EventStream<int> stream;
    std::vector<int> got;
    Subscription kept = stream.Subscribe([&](int v) { got.push_back(v); });
    {
        // scoped ends with the block, so it hears 1 but not 2. Its 10 follows the plain 1 because
        // callbacks run in the order they subscribed.
        Subscription scoped = stream.Subscribe([&](int v) { got.push_back(v * 10); });
        stream.Emit(1);
    }
    stream.Emit(2);
    EXPECT_TRUE(kept.active());
    kept.Reset();
    EXPECT_FALSE(kept.active());
    stream.Emit(3);
    EXPECT_EQ(got, (std::vector<int>{1, 10, 2}));
    EXPECT_EQ(stream.size(), 0u);
}

TEST(EventStream, MovedTokenKeepsOneSubscription) {
    EventStream<> stream;
    int calls = 0;
    Subscription a = stream.Subscribe([&] { ++calls; });
    Subscription b = std::move(a);
    EXPECT_FALSE(a.active());
    EXPECT_TRUE(b.active());
    stream.Emit();
    // Overwriting the token ends the subscription it held, so the second emit reaches nobody.
    b = Subscription();
    stream.Emit();
    EXPECT_EQ(calls, 1);
}

TEST(EventStream, OwnerBeingDestroyedSilencesItsSubscription) {
    Scene scene;
    EventStream<> stream;
    Listener* l = scene.CreateObject("l")->AddComponent<Listener>();
    // The token is kept outside the component on purpose: the owner handle alone must stop
    // the callback once the owner goes.
    Subscription outside = stream.Subscribe(l, [l] { ++l->heard; });
    stream.Emit();
    EXPECT_EQ(l->heard, 1);
    scene.Destroy(&l->sceneObject());
    stream.Emit();  // marked for destruction, not yet freed: already silent
    EXPECT_EQ(l->heard, 1);
    scene.Frame(0);  // freed
    // outside was never reset, so the stream has to drop the entry because its owner is gone.
    stream.Emit();
    EXPECT_EQ(stream.size(), 0u);
}

TEST(EventStream, TokenInsideTheOwnerUnsubscribesWhenItIsFreed) {
    Scene scene;
    EventStream<> stream;
    Listener* l = scene.CreateObject("l")->AddComponent<Listener>();
    // The token is a member of its own owner, so freeing the component destroys it. No emit
    // follows, so the size can fall to 0 only through the token.
    l->token = stream.Subscribe(l, [l] { ++l->heard; });
    EXPECT_EQ(stream.size(), 1u);
    scene.DestroyImmediate(&l->sceneObject());
    scene.Frame(0);
    EXPECT_EQ(stream.size(), 0u);
}

TEST(EventStream, CallbacksMayUnsubscribeAndSubscribeWhileEmitting) {
    EventStream<> stream;
    std::vector<std::string> order;
    // The tokens live outside the callbacks, so late is still held after the callback that made it
    // returns.
    Subscription first, second, late;
    first = stream.Subscribe([&] {
        order.push_back("first");
        first.Reset();   // itself
        second.Reset();  // a later one: must not run in this emit
        // Subscribed in the middle of an emit, it is not called until the next one.
        late = stream.Subscribe([&] { order.push_back("late"); });
    });
    second = stream.Subscribe([&] { order.push_back("second"); });
    stream.Emit();
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    stream.Emit();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "late"}));
}

TEST(EventStream, StreamMayDieBeforeItsTokensAndDuringItsOwnEmit) {
    auto stream = std::make_unique<EventStream<>>();
    int after = 0;
    Subscription killer = stream->Subscribe([&] { stream.reset(); });
    Subscription next = stream->Subscribe([&] { ++after; });
    stream->Emit();  // the first callback frees the stream mid-emit
    // The emit goes on to the second callback although the first has already freed the stream.
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(next.active());
    next.Reset();  // safe with the stream gone
}

TEST(EventStream, BagEndsEverythingItHolds) {
    EventStream<> stream;
    int calls = 0;
    SubscriptionBag bag;
    // The token is handed straight to the bag, which becomes the only thing keeping the
    // subscription going.
    bag.Add(stream.Subscribe([&] { ++calls; }));
    bag.Add(stream.Subscribe([&] { ++calls; }));
    stream.Emit();
    bag.Clear();
    stream.Emit();
    EXPECT_EQ(calls, 2);
}

}  // namespace
