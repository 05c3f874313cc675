/*
 * Builds an AnimatorController from parsed JSON, turning the names that states, conditions,
 * transitions and masks refer to into vector indices. ParseAnimatorController drives the readers
 * in dependency order: parameters first, then for each layer its states before its transitions,
 * then the root bone, and the masks last. Each step looks up what earlier steps stored, so the
 * order matters. The readers share one Error; the first problem makes them return false up the
 * chain, and the half-built controller is dropped. The finished one is handed out as const, so its
 * indices stay valid.
 */
#include "engine/anim/animator_controller.h"

#include "engine/anim/animator_json.h"

namespace engine {

using namespace animjson;

// Linear search that returns the index of the first match, or -1. The index is what conditions and
// speedParameter store, so the order of `parameters` must not change once those are read.
int AnimatorController::FindParameter(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == n) return static_cast<int>(i);
    }
    return -1;
}

// An out-of-range layer gives the same -1 as an unknown state, so callers need no check of their
// own. The negative test has to come before the cast to size_t.
int AnimatorController::FindState(int layer, std::string_view n) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == n) return static_cast<int>(i);
    }
    return -1;
}

// The result indexes `bones`, and so also AnimStateDef::trackBones and a layer's mask bits.
int AnimatorController::FindBone(std::string_view n) const {
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i] == n) return static_cast<int>(i);
    }
    return -1;
}

const char* ToString(AnimParamType type) {
    switch (type) {
        case AnimParamType::Float:
            return "Float";
        case AnimParamType::Int:
            return "Int";
        case AnimParamType::Bool:
            return "Bool";
        case AnimParamType::Trigger:
            return "Trigger";
    }
    // Reached only by a value outside the enum, as each enumerator returns above.
    return "?";
}

namespace {

// Returns the bone's index, appending the name on first sight. Bones are only ever appended, so
// indices given out earlier stay right: with bones {A, B}, asking for B gives 1 and asking for C
// adds it as 2. Two clips that drive the same bone therefore share one index.
int AddBone(AnimatorController& c, const std::string& bone) {
    int i = c.FindBone(bone);
    if (i >= 0) return i;
    c.bones.push_back(bone);
    return static_cast<int>(c.bones.size()) - 1;
}

// Appends one parameter to `c`, or leaves the list alone and reports the problem. An absent
// "default" keeps the value from AnimParamDef, which is 0 or false.
bool ReadParameter(const Json& j, const std::string& path, AnimatorController& c, Error& err) {
    if (!j.is_object()) return err.Set(path, "expected an object");
    AnimParamDef p;
    std::string type;
    if (!ReadString(j, "name", path, p.name, err, true)) return false;
    if (p.name.empty()) return err.Set(Field(path, "name"), "is empty");
    // FindParameter returns the first match, so a second parameter of the same name could never be
    // reached.
    if (c.FindParameter(p.name) >= 0) {
        return err.Set(Field(path, "name"), "\"" + p.name + "\" is listed twice");
    }
    if (!ReadString(j, "type", path, type, err, true)) return false;
    if (type == "Float") {
        p.type = AnimParamType::Float;
        if (!ReadNumber(j, "default", path, p.defaultFloat, err)) return false;
    } else if (type == "Int") {
        p.type = AnimParamType::Int;
        if (!ReadInt(j, "default", path, p.defaultInt, err)) return false;
    } else if (type == "Bool") {
        p.type = AnimParamType::Bool;
        if (!ReadBool(j, "default", path, p.defaultBool, err)) return false;
    } else if (type == "Trigger") {
        // A "default" given for a trigger is not read, so it has no effect and raises no error.
        p.type = AnimParamType::Trigger;
    } else {
        return err.Set(Field(path, "type"), "\"" + type + "\" is not Float, Int, Bool or Trigger");
    }
    c.parameters.push_back(std::move(p));
    return true;
}

// Reads one state into `layer` and adds the bones of its clip to the controller's shared list.
// Parameters must already be in `c`, because speedParameter is resolved here.
bool ReadState(const Json& j, const std::string& path, AnimatorController& c, AnimLayerDef& layer,
               const AnimClipLoader& clips, Error& err) {
    if (!j.is_object()) return err.Set(path, "expected an object");
    AnimStateDef s;
    if (!ReadString(j, "name", path, s.name, err, true)) return false;
    // The "Any State" name is reserved: ReadTransition compares "from" with it before it searches
    // the states, so a state of that name could not be the source of a transition. Empty names are
    // refused as well.
    if (s.name.empty() || s.name == kAnyStateName) {
        return err.Set(Field(path, "name"), "\"" + s.name + "\" cannot name a state");
    }
    for (const auto& other : layer.states) {
        if (other.name == s.name) {
            return err.Set(Field(path, "name"), "\"" + s.name + "\" is listed twice");
        }
    }
    if (!ReadNumberIn(j, "speed", path, s.speed, 0, 1000, err)) return false;
    std::string speedParam;
    if (!ReadString(j, "speedParameter", path, speedParam, err)) return false;
    if (!speedParam.empty()) {
        s.speedParameter = c.FindParameter(speedParam);
        // The index test must come first, since -1 cast to size_t would read far outside
        // `parameters`.
        if (s.speedParameter < 0 ||
            c.parameters[static_cast<size_t>(s.speedParameter)].type != AnimParamType::Float) {
            return err.Set(Field(path, "speedParameter"),
                           "\"" + speedParam + "\" is not a Float parameter");
        }
    }
    std::string clipName;
    if (!ReadString(j, "clip", path, clipName, err)) return false;
    // A state without a clip is valid: `clip` stays null, trackBones stays empty and length()
    // reports 1.
    if (!clipName.empty()) {
        std::string clipError;
        // An empty loader function counts as a failed load instead of being called. The loader's
        // own message is preferred; the generic one is used only when it left none.
        s.clip = clips ? clips(clipName, clipError) : nullptr;
        if (!s.clip) {
            return err.Set(Field(path, "clip"),
                           clipError.empty() ? "cannot load \"" + clipName + "\"" : clipError);
        }
        // One entry per track in track order, so trackBones[i] is the controller bone of
        // clip->tracks[i]. An entry must not be skipped or the two lists drift apart.
        for (const BoneTrack& t : s.clip->tracks)
            s.trackBones.push_back(AddBone(c, t.bone));
    }
    layer.states.push_back(std::move(s));
    return true;
}

// Fills `cond` from one entry of "conditions". The parameter's type decides which modes are
// accepted, whether "mode" may be left out and whether "threshold" is required.
bool ReadCondition(const Json& j, const std::string& path, const AnimatorController& c,
                   AnimCondition& cond, Error& err) {
    if (!j.is_object()) return err.Set(path, "expected an object");
    std::string param, mode;
    if (!ReadString(j, "parameter", path, param, err, true)) return false;
    cond.parameter = c.FindParameter(param);
    if (cond.parameter < 0) {
        return err.Set(Field(path, "parameter"), "no parameter \"" + param + "\"");
    }
    const AnimParamType type = c.parameters[static_cast<size_t>(cond.parameter)].type;
    const bool flag = type == AnimParamType::Trigger || type == AnimParamType::Bool;
    // Bools and triggers may omit "mode" and then mean "If". Numeric parameters have no default,
    // so for them the reader is told that the member is required.
    mode = flag ? "If" : "";
    if (!ReadString(j, "mode", path, mode, err, !flag)) return false;
    struct ModeName {
        const char* name;
        ConditionMode mode;
    };
    static const ModeName kModes[] = {
        {"If", ConditionMode::If},           {"IfNot", ConditionMode::IfNot},
        {"Greater", ConditionMode::Greater}, {"Less", ConditionMode::Less},
        {"Equals", ConditionMode::Equals},   {"NotEqual", ConditionMode::NotEqual}};
    bool known = false;
    for (const auto& m : kModes) {
        if (mode == m.name) {
            cond.mode = m.mode;
            known = true;
        }
    }
    if (!known) return err.Set(Field(path, "mode"), "\"" + mode + "\" is not a condition mode");
    bool fits = false;
    // A trigger can only be tested as set. Equals and NotEqual are kept to ints, where comparison
    // is exact; a float takes only Greater or Less. For example, "Equals" on a Float parameter
    // fails here although the mode name itself is known.
    switch (type) {
        case AnimParamType::Trigger:
            fits = cond.mode == ConditionMode::If;
            break;
        case AnimParamType::Bool:
            fits = cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot;
            break;
        case AnimParamType::Float:
            fits = cond.mode == ConditionMode::Greater || cond.mode == ConditionMode::Less;
            break;
        case AnimParamType::Int:
            fits = cond.mode != ConditionMode::If && cond.mode != ConditionMode::IfNot;
            break;
    }
    if (!fits) {
        return err.Set(Field(path, "mode"),
                       mode + " does not apply to the " + ToString(type) + " \"" + param + "\"");
    }
    // Bool and trigger conditions skip the threshold, so one present in the file is ignored.
    if (!flag && !ReadNumber(j, "threshold", path, cond.threshold, err, true)) return false;
    return true;
}

// Reads one transition and files its index under its source. The layer's states must be complete,
// because "from" and "to" are resolved against them and a state can appear in the file after
// others that lead to it.
bool ReadTransition(const Json& j, const std::string& path, const AnimatorController& c,
                    AnimLayerDef& layer, Error& err) {
    if (!j.is_object()) return err.Set(path, "expected an object");
    AnimTransition t;
    std::string from, to;
    if (!ReadString(j, "from", path, from, err, true)) return false;
    if (!ReadString(j, "to", path, to, err, true)) return false;
    auto find = [&](const std::string& n) {
        for (size_t i = 0; i < layer.states.size(); ++i) {
            if (layer.states[i].name == n) return static_cast<int>(i);
        }
        return -1;
    };
    t.from = from == kAnyStateName ? kAnyState : find(from);
    // kAnyState and a failed search are both -1, so the name has to tell them apart. "Any State"
    // passes with -1, while a misspelt "Idel" gives -1 too and is reported.
    if (t.from == -1 && from != kAnyStateName) {
        return err.Set(Field(path, "from"), "no state \"" + from + "\" in this layer");
    }
    t.to = find(to);
    // "Any State" is not looked up specially here, so it fails as a destination: no state can bear
    // that name.
    if (t.to < 0) return err.Set(Field(path, "to"), "no state \"" + to + "\" in this layer");
    if (!ReadBool(j, "hasExitTime", path, t.hasExitTime, err)) return false;
    if (!ReadNumberIn(j, "exitTime", path, t.exitTime, 0, 1000, err)) return false;
    if (!ReadNumberIn(j, "duration", path, t.duration, 0, 60, err)) return false;
    if (!ReadNumberIn(j, "offset", path, t.offset, 0, 1, err)) return false;
    if (!ReadBool(j, "canTransitionToSelf", path, t.canTransitionToSelf, err)) return false;
    if (const Json* conds = ReadArray(j, "conditions", path, err)) {
        for (size_t i = 0; i < conds->size(); ++i) {
            AnimCondition cond;
            if (!ReadCondition((*conds)[i], Index(Field(path, "conditions"), i), c, cond, err))
                return false;
            t.conditions.push_back(cond);
        }
    }
    // ReadArray returns null both for absent conditions and for a member that is not an array.
    // Only the recorded error separates them, and without this test the second case would go on as
    // a transition with no conditions.
    if (err.failed()) return false;
    // Without a condition or an exit time the transition would fire on every frame.
    if (t.conditions.empty() && (!t.hasExitTime || t.from == kAnyState)) {
        return err.Set(path, t.from == kAnyState ? "an Any State transition needs conditions"
                                                 : "needs conditions or hasExitTime");
    }
    // The size before the push_back is the index this transition will get. Indices are stored
    // rather than pointers because `transitions` reallocates as it grows. Both lists keep file
    // order.
    const int index = static_cast<int>(layer.transitions.size());
    if (t.from == kAnyState) {
        layer.anyStateTransitions.push_back(index);
    } else {
        layer.states[static_cast<size_t>(t.from)].transitions.push_back(index);
    }
    layer.transitions.push_back(std::move(t));
    return true;
}

// Reads one layer and appends it to `c`, with its mask names going to `masks` for later. Nothing
// is appended until the whole layer has been read.
bool ReadLayer(const Json& j, const std::string& path, int index, AnimatorController& c,
               const AnimClipLoader& clips, std::vector<std::vector<std::string>>& masks,
               Error& err) {
    if (!j.is_object()) return err.Set(path, "expected an object");
    AnimLayerDef layer;
    layer.name = index == 0 ? "Base Layer" : "Layer " + std::to_string(index);
    if (!ReadString(j, "name", path, layer.name, err)) return false;
    if (!ReadNumberIn(j, "weight", path, layer.weight, 0, 1, err)) return false;
    // Runs after the read, so a base layer weight of 0.5 becomes 1, yet a weight outside 0..1 is
    // still reported as an error.
    if (index == 0) layer.weight = 1;
    std::vector<std::string> mask;
    if (const Json* m = ReadArray(j, "mask", path, err)) {
        for (size_t i = 0; i < m->size(); ++i) {
            if (!(*m)[i].is_string()) {
                return err.Set(Index(Field(path, "mask"), i), "expected a bone name");
            }
            mask.push_back((*m)[i].get<std::string>());
        }
    }
    const Json* states = ReadArray(j, "states", path, err, true);
    if (!states) return false;
    if (states->empty()) return err.Set(Field(path, "states"), "is empty");
    for (size_t i = 0; i < states->size(); ++i) {
        if (!ReadState((*states)[i], Index(Field(path, "states"), i), c, layer, clips, err))
            return false;
    }
    // The first state is the default entry; the list was checked for being empty above, so front()
    // is valid. An "entry" in the file replaces the name, and the search below turns it into an
    // index.
    std::string entry = layer.states.front().name;
    if (!ReadString(j, "entry", path, entry, err)) return false;
    layer.entry = -1;
    for (size_t i = 0; i < layer.states.size(); ++i) {
        if (layer.states[i].name == entry) layer.entry = static_cast<int>(i);
    }
    if (layer.entry < 0) return err.Set(Field(path, "entry"), "no state \"" + entry + "\"");
    if (const Json* ts = ReadArray(j, "transitions", path, err)) {
        for (size_t i = 0; i < ts->size(); ++i) {
            if (!ReadTransition((*ts)[i], Index(Field(path, "transitions"), i), c, layer, err))
                return false;
        }
    }
    // Catches a "mask" or "transitions" member that is not an array, for which ReadArray returned
    // null just as it does for an absent one.
    if (err.failed()) return false;
    // Both lists grow together, so masks[i] belongs to layers[i]; an empty mask is pushed too, to
    // keep them in step.
    masks.push_back(std::move(mask));
    c.layers.push_back(std::move(layer));
    return true;
}

}  // namespace

// `name` is only stored in the result. `error` is written on failure alone and carries no file
// name, which the caller adds.
std::shared_ptr<const AnimatorController> ParseAnimatorController(const nlohmann::json& json,
                                                                  const std::string& name,
                                                                  const AnimClipLoader& clips,
                                                                  std::string& error) {
    Error err;
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    auto fail = [&] {
        error = err.text;
        return nullptr;
    };
    if (!json.is_object()) {
        err.Set("", "the file is not a JSON object");
        return fail();
    }
    if (const Json* params = ReadArray(json, "parameters", "", err)) {
        for (size_t i = 0; i < params->size(); ++i) {
            if (!ReadParameter((*params)[i], Index("parameters", i), *c, err)) return fail();
        }
    }
    // A "parameters" member of the wrong type skips the loop above, so it is caught here.
    if (err.failed()) return fail();
    const Json* layers = ReadArray(json, "layers", "", err, true);
    if (!layers) return fail();
    if (layers->empty()) {
        err.Set("layers", "is empty");
        return fail();
    }
    std::vector<std::vector<std::string>> masks;
    for (size_t i = 0; i < layers->size(); ++i) {
        if (!ReadLayer((*layers)[i], Index("layers", i), static_cast<int>(i), *c, clips, masks,
                       err))
            return fail();
    }
    std::string root;
    if (!ReadString(json, "rootBone", "", root, err)) return fail();
    // The root bone is added even if no clip has a track for it, so it may have an index that no
    // state drives. Without "rootBone" the index stays -1.
    if (!root.empty()) c->rootBone = AddBone(*c, root);
    // Masks are resolved once every clip has added its bones.
    for (size_t i = 0; i < masks.size(); ++i) {
        // An absent or empty mask leaves `bits` empty, which Masks() reads as every bone.
        if (masks[i].empty()) continue;
        auto& bits = c->layers[i].mask;
        // One bit per bone, the size Masks() relies on when it indexes. With bones {A, B, C} and
        // the mask ["B"] the bits are 0, 1, 0. No bone may be added after this point.
        bits.assign(c->bones.size(), false);
        for (const std::string& bone : masks[i]) {
            const int b = c->FindBone(bone);
            // Names that are not in the bone list are skipped without an error. If none of a
            // mask's names is known, all bits stay false and the layer masks out every bone,
            // unlike an empty mask.
            if (b >= 0) bits[static_cast<size_t>(b)] = true;
        }
    }
    return c;
}

}  // namespace engine
