#pragma once
// A controller: parameters, and layers of states joined by transitions. Loaded from JSON:
//   {
//     "rootBone": "Bip001 Pelvis",   optional; its horizontal motion is root motion
//     "parameters": [{"name": "Forward", "type": "Float", "default": 0},
//                    {"name": "die", "type": "Trigger"}],      Float, Int, Bool, Trigger
//     "layers": [
//       {"name": "Base", "weight": 1, "mask": ["bone", ...], "entry": "Idle",
//        "states": [{"name": "Idle", "clip": "Anim/idle", "speed": 1,
//                    "speedParameter": "RunSpeed"}],
//        "transitions": [{"from": "Any State", "to": "Die", "duration": 0.1,
//                         "hasExitTime": false, "exitTime": 0.9, "offset": 0,
//                         "canTransitionToSelf": false,
//                         "conditions": [{"parameter": "die", "mode": "If"},
//                                        {"parameter": "Forward", "mode": "Greater",
//                                         "threshold": 0.25}]}]}
//     ]
//   }
// The first layer is the base layer (its weight is always 1); later layers override the
// bones in their mask (all bones when there is no mask) by their weight. Condition modes:
// If (trigger or bool set), IfNot (bool), Greater/Less (float, int), Equals/NotEqual (int).
// A transition fires when all its conditions hold and, with hasExitTime, once the state's
// normalized time has reached exitTime; "duration" is the cross-fade in seconds.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_clip.h"

namespace engine {

enum class AnimParamType { Float, Int, Bool, Trigger };

struct AnimParamDef {
    std::string name;
    AnimParamType type = AnimParamType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimCondition {
    int parameter = 0;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

inline constexpr int kAnyState = -1;
inline constexpr std::string_view kAnyStateName = "Any State";

struct AnimTransition {
    int from = kAnyState;
    int to = 0;
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalized time of the source state
    float duration = 0.1f;
    float offset = 0;                  // normalized start time in the destination
    bool canTransitionToSelf = false;  // Any State transitions only
};

struct AnimStateDef {
    std::string name;
    std::shared_ptr<const AnimClip> clip;  // null: an empty state that drives nothing
    float speed = 1;
    int speedParameter = -1;       // a Float parameter multiplying the speed
    std::vector<int> trackBones;   // controller bone index of each clip track
    std::vector<int> transitions;  // this state's outgoing transitions, in file order
    float length() const { return clip ? clip->length : 1.0f; }
};

struct AnimLayerDef {
    std::string name;
    float weight = 1;
    std::vector<bool> mask;  // per controller bone; empty: every bone
    std::vector<AnimStateDef> states;
    int entry = 0;
    std::vector<AnimTransition> transitions;
    std::vector<int> anyStateTransitions;
    bool Masks(int bone) const { return mask.empty() || mask[static_cast<size_t>(bone)]; }
};

struct AnimatorController {
    std::string name;
    std::vector<AnimParamDef> parameters;
    std::vector<AnimLayerDef> layers;
    std::vector<std::string> bones;  // every bone any clip drives
    int rootBone = -1;

    int FindParameter(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;
    int FindBone(std::string_view name) const;
};

using AnimClipLoader =
    std::function<std::shared_ptr<const AnimClip>(const std::string& name, std::string& error)>;

// Null on a malformed controller, with `error` set to "field: problem".
std::shared_ptr<const AnimatorController> ParseAnimatorController(const nlohmann::json& json,
                                                                  const std::string& name,
                                                                  const AnimClipLoader& clips,
                                                                  std::string& error);

const char* ToString(AnimParamType type);

}  // namespace engine
