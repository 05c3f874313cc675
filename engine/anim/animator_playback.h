#pragma once
// The state machine and pose blending of one animator, free of scene objects: parameter
// values, each layer's current state and cross-fade, events passed, and the resulting local
// pose of every controller bone.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"

namespace engine {

struct BonePose {
    Quat rotation;
    Vec3 position;
    bool hasRotation = false;
    bool hasPosition = false;
};
using Pose = std::vector<BonePose>;  // one entry per controller bone

struct AnimParamValue {
    float f = 0;
    int i = 0;
    bool b = false;  // bools and triggers
};

// The state a layer is in. During a cross-fade it is the state being faded to.
struct AnimStateInfo {
    std::string_view name;  // empty when there is no state
    int state = -1;
    // Seconds of the state divided by its clip length; counts loops (2.5 = half way through
    // the third pass).
    float normalizedTime = 0;
    float length = 0;
    bool loop = false;
    bool IsName(std::string_view n) const { return state >= 0 && name == n; }
};

struct FiredEvent {
    std::string function;
    std::string argument;
};

class AnimatorPlayback {
public:
    explicit AnimatorPlayback(std::shared_ptr<const AnimatorController> controller);

    const AnimatorController& controller() const { return *controller_; }
    const std::shared_ptr<const AnimatorController>& controllerPtr() const { return controller_; }

    int FindParameter(std::string_view name) const { return controller_->FindParameter(name); }
    AnimParamValue& Value(int parameter) { return values_[static_cast<size_t>(parameter)]; }
    const AnimParamValue& Value(int parameter) const {
        return values_[static_cast<size_t>(parameter)];
    }

    // One step: transitions (from the parameters as they are now), then `dt` seconds of
    // playback (already multiplied by the animator's speed, never negative). `rest` holds each
    // bone's bound pose; `out` receives the blended pose, `rootDelta` the base layer's motion
    // of the root bone in its parent's space, and `events` every event passed.
    void Update(float dt, const Pose& rest, Pose& out, Vec3& rootDelta,
                std::vector<FiredEvent>& events);

    void Play(int layer, int state, float normalizedTime);
    void CrossFade(int layer, int state, float duration, float normalizedOffset = 0);

    AnimStateInfo CurrentState(int layer) const;
    bool InTransition(int layer) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }
    float LayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

private:
    struct Playing {
        int state = -1;
        double time = 0;      // seconds since the state began
        double prevTime = 0;  // before the last step, for exit times and root motion
        bool fresh = true;    // no step yet: an event at the start time still fires
    };
    struct LayerRun {
        Playing current;
        Playing source;  // the state fading out; state -1 when fading from `snapshot`
        bool fading = false;
        float fadeElapsed = 0;
        float fadeDuration = 0;
        float weight = 1;
        Pose snapshot;  // the pose an interrupted fade had reached
        Pose last;      // this layer's pose from the last step
    };

    bool ConditionsHold(const AnimTransition& t) const;
    bool ExitTimeReached(const AnimTransition& t, const LayerRun& run, int layer) const;
    void CheckTransitions(int layer);
    void Start(int layer, int state, float duration, float normalizedOffset);
    float StateSpeed(int layer, int state) const;
    void Advance(int layer, Playing& p, float dt, std::vector<FiredEvent>& events);
    void Sample(int layer, const Playing& p, const Pose& rest, Pose& out) const;
    Vec3 RootDelta(int layer, const Playing& p) const;
    const AnimStateDef& StateDef(int layer, int state) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<AnimParamValue> values_;
    std::vector<LayerRun> layers_;
    Pose scratchA_, scratchB_;
};

// Blends two partial poses; a bone missing on one side takes its rest pose there.
void BlendPose(const Pose& from, const Pose& to, float weight, const Pose& rest, Pose& out);

}  // namespace engine
