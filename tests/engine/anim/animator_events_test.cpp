/*
 * Plays clips with events on an Animator and checks which messages reach a Listener, how often and
 * in what order. Make builds a controller with one state around a JSON clip, and Run advances the
 * scene by fixed steps, which moves the playback time past the events. The model is a child of the
 * character, so a listener can sit on the animated object or above it. The cases cover looping,
 * speed, fading and a handler that destroys its own object.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/anim/anim_clip_json.h"
#include "engine/anim/animator.h"
#include "engine/core/scene.h"

using namespace engine;
using nlohmann::json;

namespace {

// An eighth of a second is exact in binary, so adding up steps lands precisely on 0.5 or 1.0. The
// tests with events on such a boundary depend on that.
constexpr float kStep = 0.125f;

// Records every message that reaches it; can destroy its object when told to.
class Listener : public Component {
    ENGINE_COMPONENT(Listener)
public:
    std::vector<std::pair<std::string, std::string>> heard;
    std::vector<double> when;
    bool destroyOnMessage = false;
    std::vector<std::string>* outlive = nullptr;  // survives the listener's destruction
    bool OnMessage(std::string_view name, std::string_view argument) override {
        heard.emplace_back(name, argument);
        if (outlive) outlive->emplace_back(argument);
        when.push_back(scene().time().time);
        // The destruction takes this component with it, so it has to come after everything is
        // recorded, and no member may be touched afterwards.
        if (destroyOnMessage) scene().DestroyImmediate(&sceneObject());
        return true;
    }
};

json EventClip(float length, bool loop, json events) {
    return {{"length", length},
            {"loop", loop},
            {"tracks", {{{"bone", "."}, {"rotation", {{0, 0, 0, 0}, {length, 0, 90, 0}}}}}},
            {"events", events}};
}

json Event(float time, const char* arg) {
    return {{"time", time}, {"function", "OnAnimationEvent"}, {"argument", arg}};
}

class AnimatorEvents : public ::testing::Test {
protected:
    Animator* Make(SceneObject* on, const json& clip, float speed = 1) {
        std::string error;
        // The loader holds clip by reference, and callers pass a temporary that dies after the
        // statement calling Make. It may therefore be used only while the controller is being
        // parsed. It returns the same clip for any name.
        AnimClipLoader loader = [&](const std::string& name, std::string& err) {
            return ParseAnimClip(clip, name, err);
        };
        auto c = ParseAnimatorController(
            {{"layers", {{{"states", {{{"name", "S"}, {"clip", "s"}, {"speed", speed}}}}}}}},
            "Anim/Events", loader, error);
        EXPECT_TRUE(c) << error;
        auto* a = on->AddComponent<Animator>();
        a->SetController(c);
        return a;
    }
    void Run(int frames, float dt = kStep) {
        for (int i = 0; i < frames; ++i)
            scene.Frame(dt);
    }
    // Must stay ahead of the two objects, whose initializers run in declaration order and already
    // use the scene.
    Scene scene;
    SceneObject* character = scene.CreateObject("Character");
    SceneObject* model = scene.CreateObject("Model", &character->transform());
};

TEST_F(AnimatorEvents, OneShotEventRaisesOnceWhenPlaybackPassesIt) {
    auto* listener = model->AddComponent<Listener>();
    Make(model, EventClip(1, false, {Event(0.3f, "hit")}));
    Run(2);  // 0.25 s
    EXPECT_TRUE(listener->heard.empty());
    Run(1);  // 0.375 s: passed 0.3
    ASSERT_EQ(listener->heard.size(), 1u);
    EXPECT_EQ(listener->heard[0].first, "OnAnimationEvent");
    EXPECT_EQ(listener->heard[0].second, "hit");
    Run(20);  // past the end, holding the last pose
    EXPECT_EQ(listener->heard.size(), 1u);
}

TEST_F(AnimatorEvents, LoopingEventRaisesOncePerPassWhateverTheStep) {
    for (float dt : {0.125f, 0.3f, 1.0f / 3.0f}) {
        SceneObject* o = scene.CreateObject("Loop", &character->transform());
        auto* listener = o->AddComponent<Listener>();
        Make(o, EventClip(1, true, {Event(0.25f, "step"), Event(0.75f, "step2")}));
        const int frames = static_cast<int>(3.9f / dt);
        Run(frames, dt);
        int steps = 0, steps2 = 0;
        for (const auto& h : listener->heard)
            (h.second == "step" ? steps : steps2)++;
        const float t = static_cast<float>(frames) * dt;
        // The first hit comes at 0.25 and another after each further second. With steps of 1/3 s
        // there are 11 frames, so t is about 3.67: "step" gets int(3.42) + 1 = 4 and "step2" gets
        // int(2.92) + 1 = 3.
        const int expected = static_cast<int>(t - 0.25f) + 1;
        EXPECT_EQ(steps, expected) << "dt " << dt;
        EXPECT_EQ(steps2, static_cast<int>(t - 0.75f) + 1) << "dt " << dt;
        // The next step size starts with a fresh object, and this animator must not go on playing
        // beside it.
        scene.DestroyImmediate(o);
    }
}

// The events sit on both edges of a 0.5 s pass. Where two passes meet, the end of the old one must
// be raised before the start of the new one, and neither may be lost or doubled.
TEST_F(AnimatorEvents, EventsAtTheStartAndEndOfALoopEachRaiseOncePerPass) {
    auto* listener = model->AddComponent<Listener>();
    Make(model, EventClip(0.5f, true, {Event(0, "start"), Event(0.5f, "end")}));
    auto order = [&] {
        std::string s;
        for (const auto& h : listener->heard)
            s += h.second + " ";
        return s;
    };
    Run(7);  // 0.875 s: the first pass ended (and the second began) at 0.5
    EXPECT_EQ(order(), "start end start ");
    Run(1);  // 1.0 s: the second pass ends and the third begins at the same moment
    EXPECT_EQ(order(), "start end start end start ");
}

TEST_F(AnimatorEvents, EventsReachAListenerOnAParent) {
    auto* parentListener = character->AddComponent<Listener>();
    // The model itself has no listener here, so the message has to travel up to the character.
    Make(model, EventClip(1, false, {Event(0.1f, "shoot_finish")}));
    Run(2);
    ASSERT_EQ(parentListener->heard.size(), 1u);
    EXPECT_EQ(parentListener->heard[0].second, "shoot_finish");
}

TEST_F(AnimatorEvents, SlowSpeedStillRaisesAtTheRightPlaybackTime) {
    auto* listener = model->AddComponent<Listener>();
    Make(model, EventClip(1, false, {Event(0.5f, "hit")}), 0.5f);
    Run(7);  // 0.875 s of game time = 0.4375 s of clip
    EXPECT_TRUE(listener->heard.empty());
    // Playback stops exactly on the event's time, and that already counts as having passed it.
    Run(1);  // 1.0 s = 0.5 s of clip
    ASSERT_EQ(listener->heard.size(), 1u);
}

TEST_F(AnimatorEvents, FrozenAnimatorRaisesNothing) {
    auto* listener = model->AddComponent<Listener>();
    Animator* a = Make(model, EventClip(1, true, {Event(0, "start"), Event(0.5f, "mid")}));
    a->speed = 0;
    Run(20);
    // At speed 0 even the event at time 0 stays silent. It is held back rather than lost: the
    // first moving frame raises it, while "mid" at 0.5 is still ahead.
    EXPECT_TRUE(listener->heard.empty());
    a->speed = 1;
    Run(1);
    ASSERT_EQ(listener->heard.size(), 1u);
    EXPECT_EQ(listener->heard[0].second, "start");
}

TEST_F(AnimatorEvents, HandlerThatDestroysTheObjectStopsTheRestSafely) {
    std::vector<std::string> heard;
    auto* listener = character->AddComponent<Listener>();
    listener->destroyOnMessage = true;
    listener->outlive = &heard;
    // Both times fall within the first step of 0.125 s, so "b" is already due when the handler for
    // "a" destroys the character, and the model with it.
    Make(model, EventClip(1, false, {Event(0.1f, "a"), Event(0.11f, "b")}));
    Run(1);
    // The listener is gone by now, so its pointer must not be used; the test reads its own vector
    // instead.
    EXPECT_EQ(heard, std::vector<std::string>{"a"});
    Run(3);
    EXPECT_EQ(scene.Find("Character"), nullptr);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(AnimatorEvents, EventsOfAStateFadingOutStillRaise) {
    json clip = EventClip(1, false, {Event(0.5f, "late")});
    std::string error;
    AnimClipLoader loader = [&](const std::string& name, std::string& err) {
        return ParseAnimClip(name == "a" ? clip : EventClip(1, true, json::array()), name, err);
    };
    // The fade from A to B starts at 0.25 and lasts until 0.75, so the event of A at 0.5 falls in
    // the middle of it. The clip of B has no events, so whatever is heard comes from A.
    auto c = ParseAnimatorController(
        {{"layers",
          {{{"states", {{{"name", "A"}, {"clip", "a"}}, {{"name", "B"}, {"clip", "b"}}}},
            {"transitions",
             {{{"from", "A"},
               {"to", "B"},
               {"hasExitTime", true},
               {"exitTime", 0.25},
               {"duration", 0.5}}}}}}}},
        "Anim/Fade", loader, error);
    ASSERT_TRUE(c) << error;
    auto* listener = model->AddComponent<Listener>();
    model->AddComponent<Animator>()->SetController(c);
    Run(8);
    ASSERT_EQ(listener->heard.size(), 1u);
    EXPECT_EQ(listener->heard[0].second, "late");
}

}  // namespace
