#pragma once
// Plays a controller on the bones below its object. Each frame (in the animator system,
// after every Update) it runs the transitions, advances the states, writes the blended local
// pose of every bone it drives and sends the animation events the playback passed up from
// its object: `SendMessageUpwards(function, argument)`. Bones are found once by name, below
// the object ("." is the object itself). A controller that cannot be loaded leaves the
// animator doing nothing.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_playback.h"
#include "engine/core/component.h"

namespace engine {

class Animator : public Component {
    ENGINE_COMPONENT(Animator)
public:
    std::string controller;  // resource name, "Anim/<name>"
    float speed = 1;         // multiplies every state's speed; 0 freezes the pose and events
    // Off: the root bone keeps its place horizontally. On: its horizontal motion moves this
    // object instead.
    bool applyRootMotion = false;

    void Reflect(FieldVisitor& v) override {
        v.Field("controller", controller);
        v.Field("speed", speed);
        v.Field("applyRootMotion", applyRootMotion);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Sets `controller` and loads it; states and parameters start over. False when it cannot
    // be loaded (logged once per file), and the animator then does nothing.
    bool SetController(const std::string& name);
    // Uses a controller already in memory (tools and tests).
    void SetController(std::shared_ptr<const AnimatorController> loaded);
    bool hasController() const { return playback_ != nullptr; }
    const AnimatorController* runtimeController() const;

    // Parameters. A name the controller lacks, or of another type, is logged once per name
    // and ignored; getters then read 0 / false.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // During a cross-fade the current state is the one being faded to.
    AnimStateInfo GetCurrentStateInfo(int layer = 0) const;
    bool IsName(int layer, std::string_view state) const {
        return GetCurrentStateInfo(layer).IsName(state);
    }
    float normalizedTime(int layer = 0) const { return GetCurrentStateInfo(layer).normalizedTime; }
    bool IsInTransition(int layer = 0) const;

    // Jumps to a state at once / fades to it over `duration` seconds. An unknown state is
    // logged once per name and ignored.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    void CrossFade(std::string_view state, float duration, int layer = 0);

    int layerCount() const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // Looks the bones up again (after the hierarchy changed). A bone bound before keeps the
    // rest pose it had then.
    void Rebind();
    // One step of dt game seconds. The animator system calls it every frame.
    void Evaluate(float dt);

private:
    struct Bound {
        Handle<SceneObject> object;
        BonePose rest;
    };

    void Bind();
    int Param(std::string_view name, AnimParamType type, const char* typeName) const;
    int StateIndex(std::string_view state, int layer) const;
    void WarnOnce(const std::string& key, const std::string& line) const;
    std::string Who() const;

    std::unique_ptr<AnimatorPlayback> playback_;
    std::vector<Bound> bones_;
    bool bound_ = false;
    bool registered_ = false;
    Pose rest_, pose_;
    std::vector<FiredEvent> events_;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
