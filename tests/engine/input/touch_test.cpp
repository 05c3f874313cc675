/*
 * Feeds mouse, touch and injected input to the touch layer and checks the finger events that come
 * out. Input only queues up until the scene runs a frame, which then sends the downs and ups,
 * followed by one update for each finger still held. The fixture writes these events into one log,
 * and the fake interface writes into the same log, so a single comparison covers the order between
 * them. Positions come out in pixels with y pointing up on a 1080 by 1920 screen.
 */
#include "engine/input/touch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Records the interface's side of each event and answers "over the UI" for the top half.
class FakeSink : public PointerSink {
public:
    std::vector<std::string>* log = nullptr;
    // The screen is 1920 high and y points up, so values above 960 are the top half. Exactly 960
    // does not count.
    bool IsOverUi(Vec2 p) override { return p.y > 960; }
    void PointerDown(const Finger& f) override {
        log->push_back("ui down " + std::to_string(f.index));
    }
    void PointerMove(const Finger& f) override {
        log->push_back("ui move " + std::to_string(f.index));
    }
    void PointerUp(const Finger& f, bool cancelled) override {
        log->push_back(std::string(cancelled ? "ui cancel " : "ui up ") + std::to_string(f.index));
    }
};

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        touch.SetScreenSize(1080, 1920);
        subs.Add(touch.fingerDown().Subscribe([this](const FingerPtr& f) {
            log.push_back("down " + std::to_string(f->index));
            // Keeps hold of the finger, so a test can still read its phase and state after it has
            // left the active list.
            last = f;
        }));
        subs.Add(touch.fingerUp().Subscribe([this](const FingerPtr& f) {
            log.push_back("up " + std::to_string(f->index));
            last = f;
        }));
        subs.Add(touch.fingerUpdate().Subscribe([this](const FingerPtr& f) {
            log.push_back("update " + std::to_string(f->index));
            deltas.push_back(f->screenDelta);
        }));
    }
    // Mouse positions are window pixels with y pointing down, unlike touches, which come as
    // fractions of the window.
    void Mouse(PointerAction a, float x, float y, int button = 1) {
        PointerInput in;
        in.action = a;
        in.source = PointerSource::Mouse;
        in.x = x;
        in.y = y;
        in.button = button;
        touch.Feed(in);
    }
    void Finger(PointerAction a, int64_t id, float x, float y) {
        PointerInput in;
        in.action = a;
        in.source = PointerSource::Touch;
        in.deviceId = id;
        in.x = x;
        in.y = y;
        touch.Feed(in);
    }

    Scene scene;
    // Must stay below scene, as members are initialized in order of declaration. Destruction runs
    // the other way, so the subscriptions end before the scene goes.
    Touch& touch = scene.GetOrAddSystem<Touch>();
    SubscriptionBag subs;
    std::vector<std::string> log;
    std::vector<Vec2> deltas;
    FingerPtr last;
};

TEST_F(TouchTest, MouseIsFingerZeroWhileAButtonIsHeld) {
    Mouse(PointerAction::Move, 10, 20);  // hovering: a pointer, no finger
    scene.Frame(0.016f);
    EXPECT_TRUE(log.empty());
    // y becomes 1920 - 20 = 1900, while x stays as it is.
    EXPECT_EQ(touch.pointerPosition(), Vec2(10, 1900)) << "y flips to point up";

    Mouse(PointerAction::Down, 100, 50);
    EXPECT_TRUE(log.empty()) << "raw input waits for the frame";
    scene.Frame(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"down 0", "update 0"}));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->source, PointerSource::Mouse);
    EXPECT_EQ(last->screenPosition, Vec2(100, 1870));

    Mouse(PointerAction::Move, 110, 40);
    Mouse(PointerAction::Move, 130, 30);
    scene.Frame(0.016f);
    // Two moves within one frame give one delta. x goes from 100 to 130, and y from 1870 to 1890
    // once flipped, hence (30, 20).
    EXPECT_EQ(deltas.back(), Vec2(30, 20)) << "movement since the previous update";
    scene.Frame(0.016f);
    EXPECT_EQ(deltas.back(), Vec2(0, 0));

    Mouse(PointerAction::Up, 130, 30);
    log.clear();
    scene.Frame(0.016f);
    // A finger that lifts gets no update in that frame.
    EXPECT_EQ(log, (std::vector<std::string>{"up 0"}));
    EXPECT_FALSE(last->isActive);
    EXPECT_EQ(last->phase, FingerPhase::Ended);
    EXPECT_TRUE(touch.fingers().empty());
}

TEST_F(TouchTest, SecondMouseButtonDoesNotMakeASecondFinger) {
    Mouse(PointerAction::Down, 100, 100, 1);
    Mouse(PointerAction::Down, 100, 100, 3);
    // The first button goes up while the second is still down, so the finger must live on.
    Mouse(PointerAction::Up, 100, 100, 1);
    scene.Frame(0.016f);
    EXPECT_EQ(touch.fingers().size(), 1u) << "still held by the right button";
    Mouse(PointerAction::Up, 100, 100, 3);
    scene.Frame(0.016f);
    // The log covers both frames: one down for two presses, and one up, sent only when the last
    // button is released.
    EXPECT_EQ(log, (std::vector<std::string>{"down 0", "update 0", "up 0"}));
}

TEST_F(TouchTest, TouchesGetTheLowestFreeIndexAndWindowFractionsBecomePixels) {
    Finger(PointerAction::Down, 501, 0.5f, 0.25f);
    Finger(PointerAction::Down, 502, 0.1f, 0.9f);
    scene.Frame(0.016f);
    ASSERT_EQ(touch.fingers().size(), 2u);
    // x is 0.5 * 1080 = 540. y is measured from the top, so it becomes (1 - 0.25) * 1920 = 1440.
    EXPECT_EQ(touch.FindFinger(0)->screenPosition, Vec2(540, 1440));
    EXPECT_EQ(touch.FindFinger(1)->screenPosition, Vec2(108, 192));
    EXPECT_EQ(touch.pointerPosition(), Vec2(540, 1440)) << "the first finger";

    Finger(PointerAction::Up, 501, 0.5f, 0.25f);
    // The release is queued first, so index 0 is already free when this touch arrives in the same
    // frame. The finger at index 1 keeps its number.
    Finger(PointerAction::Down, 503, 0.3f, 0.3f);
    scene.Frame(0.016f);
    EXPECT_EQ(touch.FindFinger(0)->screenPosition, Vec2(324, 1344)) << "index 0 is reused";
    EXPECT_EQ(touch.FindFinger(1)->screenPosition, Vec2(108, 192));
}

TEST_F(TouchTest, IgnoresSynthesizedMouseAndStrayEvents) {
    PointerInput fake;
    fake.action = PointerAction::Down;
    fake.source = PointerSource::Mouse;
    fake.synthesized = true;
    touch.Feed(fake);
    // Touches are matched to fingers by device id, and no finger has this one, so the event has
    // nothing to act on.
    Finger(PointerAction::Up, 77, 0.5f, 0.5f);    // never went down
    Finger(PointerAction::Move, 78, 0.5f, 0.5f);  // never went down
    scene.Frame(0.016f);
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchTest, InterfaceHearsEachEventFirstAndDecidesOverTheUi) {
    auto sink = std::make_shared<FakeSink>();
    sink->log = &log;
    touch.SetPointerSink(sink);
    // Injected positions are already screen pixels with y up: 1500 is over the fake interface and
    // 300 is not. The returned number is used to find, move and lift the finger.
    const int upper = touch.InjectDown({500, 1500});
    const int lower = touch.InjectDown({500, 300});
    scene.Frame(0.016f);
    EXPECT_TRUE(touch.FindFinger(upper)->startedOverUi);
    EXPECT_FALSE(touch.FindFinger(lower)->startedOverUi);

    touch.InjectMove(upper, {500, 200});  // leaves the interface
    touch.InjectUp(lower);
    log.clear();
    scene.Frame(0.016f);
    // Events keep their queued order, and the interface hears the lift before the game does. The
    // update comes after all of them, and only for the finger still down.
    EXPECT_EQ(log, (std::vector<std::string>{"ui move 0", "ui up 1", "up 1", "update 0"}));
    const FingerPtr f = touch.FindFinger(upper);
    // Where the finger started stays fixed for its whole life, while isOverUi follows its current
    // position, now at y = 200.
    EXPECT_TRUE(f->startedOverUi);
    EXPECT_FALSE(f->isOverUi);

    // The test held the only lasting reference to the sink. The lift below must still reach the
    // game, just without an interface line.
    sink.reset();  // the interface went away first
    touch.InjectUp(upper);
    log.clear();
    scene.Frame(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"up 0"}));
}

TEST_F(TouchTest, CancelledTouchEndsWithoutAClickableRelease) {
    auto sink = std::make_shared<FakeSink>();
    sink->log = &log;
    touch.SetPointerSink(sink);
    Finger(PointerAction::Down, 9, 0.5f, 0.5f);
    Finger(PointerAction::Cancel, 9, 0.5f, 0.5f);
    scene.Frame(0.016f);
    // Down and cancel fall in the same frame, so the finger is gone before updates are sent and
    // the log has none.
    EXPECT_EQ(log, (std::vector<std::string>{"ui down 0", "down 0", "ui cancel 0", "up 0"}));
    EXPECT_EQ(last->phase, FingerPhase::Cancelled);
}

TEST_F(TouchTest, HandlersMayInjectMoreInputForTheNextFrame) {
    Subscription again = touch.fingerUp().Subscribe([this](const FingerPtr&) {
        // The size limit keeps handlers from feeding each other without end. Here the log holds
        // two lines at the first lift, so one finger is injected.
        if (log.size() < 10) touch.InjectDown({1, 1});
    });
    const int f = touch.InjectDown({5, 5});
    touch.InjectUp(f);
    scene.Frame(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"down 0", "up 0"}));
    scene.Frame(0.016f);
    EXPECT_EQ(log.back(), "update 0") << "the injected finger arrived a frame later";
}

// What a recorder hears, played back into a fresh touch layer, gives the same fingers in the
// same order: mouse, touches and injected fingers, hovering and lifts where the finger was.
TEST_F(TouchTest, RecordedEventsReplayToTheSameFingers) {
    std::vector<std::pair<int, TouchEvent>> heard;
    int frame = 0;
    touch.SetRecorder([&](const TouchEvent& e) { heard.emplace_back(frame, e); });
    auto play = [&] {
        // Counted before the frame runs, so events heard during the first frame carry 1, the
        // number the replay loop starts from.
        ++frame;
        scene.Frame(0.016f);
    };
    Mouse(PointerAction::Move, 10, 10);  // hovering
    Mouse(PointerAction::Down, 100, 200);
    play();
    Finger(PointerAction::Down, 7, 0.5f, 0.25f);
    Mouse(PointerAction::Move, 120, 220);
    play();
    // The mouse holds index 0 and the touch index 1, so this finger gets 2.
    const int f = touch.InjectDown({5, 5});
    Mouse(PointerAction::Up, 130, 230);
    // Lifts at a different height from where the touch went down, with no move in between.
    Finger(PointerAction::Up, 7, 0.5f, 0.5f);
    play();
    touch.InjectUp(f);
    play();
    const std::vector<std::string> live = log;
    // The recorder refers to locals of this test, while touch belongs to the fixture and outlives
    // them.
    touch.SetRecorder(nullptr);
    ASSERT_FALSE(heard.empty());

    Scene other;
    Touch& again = other.GetOrAddSystem<Touch>();
    again.SetScreenSize(1080, 1920);
    std::vector<std::string> replayed;
    SubscriptionBag bag;
    bag.Add(again.fingerDown().Subscribe(
        [&](const FingerPtr& p) { replayed.push_back("down " + std::to_string(p->index)); }));
    bag.Add(again.fingerUp().Subscribe(
        [&](const FingerPtr& p) { replayed.push_back("up " + std::to_string(p->index)); }));
    bag.Add(again.fingerUpdate().Subscribe(
        [&](const FingerPtr& p) { replayed.push_back("update " + std::to_string(p->index)); }));
    size_t next = 0;
    for (int i = 1; i <= frame; ++i) {
        // Hands over the events of frame i before running it. They were recorded in frame order,
        // so stopping at the first later one misses nothing.
        while (next < heard.size() && heard[next].first == i)
            again.Replay(heard[next++].second);
        other.Frame(0.016f);
    }
    EXPECT_EQ(replayed, live);
    // The log holds no positions, so this checks separately that the pointer ends in the same
    // place.
    EXPECT_EQ(again.pointerPosition(), touch.pointerPosition());
}

}  // namespace
