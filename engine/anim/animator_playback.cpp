/*
 * Steps the layers of a controller through their states and blends them into one local pose. For
 * each layer in order, Update checks transitions, advances the current state and any state fading
 * out, samples and blends them, then lays the result over what the lower layers wrote. Fired
 * transitions and CrossFade both begin through Start, while Play cuts straight to a state. Advance
 * leaves a prevTime/time pair that drives root motion and, on the next step, exit times. Each
 * layer keeps its `last` pose between steps, because an interrupted fade continues from it.
 */
#include "engine/anim/animator_playback.h"

#include <cmath>

namespace engine {

// Weight 0 gives `from` and 1 gives `to`; the result has as many bones as `to`. `out` must be a
// different object from both inputs, because its flags are written before theirs are read. A bone
// set on neither side keeps stale values in `out`, so readers must check the flags.
void BlendPose(const Pose& from, const Pose& to, float weight, const Pose& rest, Pose& out) {
    const size_t n = to.size();
    out.resize(n);
    const BonePose none;
    for (size_t b = 0; b < n; ++b) {
        const BonePose& f = b < from.size() ? from[b] : none;
        const BonePose& t = to[b];
        const BonePose& r = b < rest.size() ? rest[b] : none;
        BonePose& o = out[b];
        o.hasRotation = f.hasRotation || t.hasRotation;
        o.hasPosition = f.hasPosition || t.hasPosition;
        if (o.hasRotation) {
            const Quat& a = f.hasRotation ? f.rotation : r.rotation;
            const Quat& c = t.hasRotation ? t.rotation : r.rotation;
            o.rotation = Slerp(a, c, weight).Normalized();
        }
        if (o.hasPosition) {
            const Vec3& a = f.hasPosition ? f.position : r.position;
            const Vec3& c = t.hasPosition ? t.position : r.position;
            o.position = Lerp(a, c, weight);
        }
    }
}

// The controller must not be null. values_ and layers_ are filled in the controller's own order,
// so its parameter and layer indexes work on both. Triggers start off, since only a Bool takes
// defaultBool.
AnimatorPlayback::AnimatorPlayback(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
    for (const AnimParamDef& p : controller_->parameters) {
        AnimParamValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.type == AnimParamType::Bool && p.defaultBool;
        values_.push_back(v);
    }
    for (const AnimLayerDef& l : controller_->layers) {
        LayerRun run;
        run.current.state = l.entry;
        run.weight = l.weight;
        layers_.push_back(std::move(run));
    }
}

// Neither index is checked; a layer without a state (-1) has to be filtered out first.
const AnimStateDef& AnimatorPlayback::StateDef(int layer, int state) const {
    return controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
}

// A state speed of 1.5 with its parameter at 0.5 plays at 0.75. A negative or NaN product becomes
// 0, which Advance treats as frozen, so playback does not run backwards.
float AnimatorPlayback::StateSpeed(int layer, int state) const {
    const AnimStateDef& s = StateDef(layer, state);
    float speed = s.speed;
    if (s.speedParameter >= 0) speed *= Value(s.speedParameter).f;
    return speed > 0 ? speed : 0;
}

// All conditions must hold, so an empty list passes and leaves the decision to the exit time.
bool AnimatorPlayback::ConditionsHold(const AnimTransition& t) const {
    for (const AnimCondition& c : t.conditions) {
        const AnimParamValue& v = Value(c.parameter);
        const AnimParamType type = controller_->parameters[static_cast<size_t>(c.parameter)].type;
        const bool isInt = type == AnimParamType::Int;
        const int ith = static_cast<int>(std::lround(c.threshold));
        bool holds = false;
        switch (c.mode) {
            case ConditionMode::If:
                holds = v.b;
                break;
            case ConditionMode::IfNot:
                holds = !v.b;
                break;
            case ConditionMode::Greater:
                holds = isInt ? v.i > ith : v.f > c.threshold;
                break;
            case ConditionMode::Less:
                holds = isInt ? v.i < ith : v.f < c.threshold;
                break;
            case ConditionMode::Equals:
                holds = v.i == ith;
                break;
            case ConditionMode::NotEqual:
                holds = v.i != ith;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

bool AnimatorPlayback::ExitTimeReached(const AnimTransition& t, const LayerRun& run,
                                       int layer) const {
    if (!t.hasExitTime) return true;
    const AnimStateDef& s = StateDef(layer, run.current.state);
    const double length = s.length();
    // Both times come from the previous step, as transitions are checked before Advance. With exit
    // time 0.9 in a looping state, a step from 1.85 to 1.95 passes: floor(1.05) = 1 is above
    // floor(0.95) = 0. The next step, from 1.95 to 2.05, gives 1 and 1 and does not.
    const double now = run.current.time / length;
    const double prev = run.current.prevTime / length;
    const double e = t.exitTime;
    if (!s.clip || !s.clip->loop) return now >= e;
    // A looping state leaves when a pass crosses the exit time; one missed because the
    // conditions did not hold waits for the next pass.
    return now >= e && std::floor(now - e) > std::floor(prev - e);
}

void AnimatorPlayback::CheckTransitions(int layer) {
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    const AnimLayerDef& def = controller_->layers[static_cast<size_t>(layer)];
    // Triggers are used up only by the transition that is taken; one that fails its checks leaves
    // them set. Parameters are shared by the layers, so a trigger used on layer 0 is already off
    // when layer 1 is checked.
    auto fire = [&](const AnimTransition& t) {
        for (const AnimCondition& c : t.conditions) {
            if (controller_->parameters[static_cast<size_t>(c.parameter)].type ==
                AnimParamType::Trigger)
                Value(c.parameter).b = false;
        }
        Start(layer, t.to, t.duration, t.offset);
    };
    for (int index : def.anyStateTransitions) {
        const AnimTransition& t = def.transitions[static_cast<size_t>(index)];
        // While a condition stays true, a transition into the state already being faded to would
        // restart the fade on every step and it would not finish.
        if (t.to == run.current.state && (!t.canTransitionToSelf || run.fading)) continue;
        if (!ConditionsHold(t) || !ExitTimeReached(t, run, layer)) continue;
        fire(t);
        return;
    }
    // A state's own transitions wait until the fade into it is over.
    if (run.fading) return;
    for (int index : StateDef(layer, run.current.state).transitions) {
        const AnimTransition& t = def.transitions[static_cast<size_t>(index)];
        if (!ConditionsHold(t) || !ExitTimeReached(t, run, layer)) continue;
        fire(t);
        return;
    }
}

void AnimatorPlayback::Start(int layer, int state, float duration, float normalizedOffset) {
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    Playing next;
    next.state = state;
    // Equal times mean no root motion and no exit time crossed until the first Advance. An offset
    // of 0.25 into a 2 second state starts at 0.5 seconds.
    next.time = next.prevTime =
        static_cast<double>(normalizedOffset) * StateDef(layer, state).length();
    if (duration <= 0) {
        run.current = next;
        run.fading = false;
        run.source = {};
        return;
    }
    if (run.fading) {
        // Interrupting a fade: fade on from wherever the blend had got to.
        run.snapshot = run.last;
        // With source.state at -1, Update blends from the snapshot and has no old state to
        // advance.
        run.source = {};
    } else {
        run.source = run.current;
    }
    run.current = next;
    run.fading = true;
    run.fadeElapsed = 0;
    run.fadeDuration = duration;
}

void AnimatorPlayback::Advance(int layer, Playing& p, float dt, std::vector<FiredEvent>& events) {
    // Set before the early returns, so that a frozen state shows an empty step: RootDelta gives
    // zero and the same exit time is not crossed twice.
    p.prevTime = p.time;
    if (p.state < 0) return;
    const double delta = static_cast<double>(dt) * StateSpeed(layer, p.state);
    if (delta <= 0) return;  // frozen: no time, no events
    p.time += delta;
    const AnimStateDef& s = StateDef(layer, p.state);
    if (s.clip) {
        std::vector<const AnimEvent*> passed;
        CollectEvents(*s.clip, p.prevTime, p.time, p.fresh, passed);
        for (const AnimEvent* e : passed)
            events.push_back({e->function, e->argument});
    }
    // Reached only when time has moved, so a state that starts frozen still fires an event at its
    // start time once it gets going.
    p.fresh = false;
}

void AnimatorPlayback::Sample(int layer, const Playing& p, const Pose& rest, Pose& out) const {
    out.assign(controller_->bones.size(), BonePose{});
    if (p.state < 0) return;
    const AnimStateDef& s = StateDef(layer, p.state);
    if (!s.clip) return;
    const AnimClip& clip = *s.clip;
    const float t = clip.ClipTime(p.time);
    // Keys in Rest space are offsets applied on top of the bone's rest pose; otherwise they
    // replace it. Bones without a track keep both flags false, which lets lower layers or the rest
    // pose show through.
    const bool relative = clip.space == ClipSpace::Rest;
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const BoneTrack& track = clip.tracks[i];
        const auto b = static_cast<size_t>(s.trackBones[i]);
        BonePose& bp = out[b];
        if (!track.rotation.empty()) {
            const Quat q = SampleRotation(track.rotation, t);
            bp.rotation = relative ? (rest[b].rotation * q).Normalized() : q;
            bp.hasRotation = true;
        }
        if (!track.position.empty()) {
            const Vec3 v = SamplePosition(track.position, t);
            bp.position = relative ? rest[b].position + v : v;
            bp.hasPosition = true;
        }
    }
}

// Root movement between prevTime and time. For a 1 second loop that travels 2 units at an even
// pace, a step from 0.9 to 1.1 samples 0.2 - 1.8 = -1.6 and adds one pass of 2, giving 0.4. Raw
// keys are enough in either clip space, because a rest offset cancels out in the difference.
Vec3 AnimatorPlayback::RootDelta(int layer, const Playing& p) const {
    const int root = controller_->rootBone;
    if (root < 0 || p.state < 0 || p.time <= p.prevTime) return {};
    const AnimStateDef& s = StateDef(layer, p.state);
    if (!s.clip) return {};
    const AnimClip& clip = *s.clip;
    const BoneTrack* track = nullptr;
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        if (s.trackBones[i] == root) track = &clip.tracks[i];
    }
    if (!track || track->position.empty()) return {};
    const auto& keys = track->position;
    const double length = clip.length;
    if (!clip.loop) {
        // Both ends stop at the clip length, so a finished clip moves the root no further while
        // its state time keeps growing.
        const auto a = static_cast<float>(std::min(p.prevTime, length));
        const auto b = static_cast<float>(std::min(p.time, length));
        return SamplePosition(keys, b) - SamplePosition(keys, a);
    }
    // Whole passes in between each add the distance one pass travels.
    const double passes = std::floor(p.time / length) - std::floor(p.prevTime / length);
    const Vec3 perPass = SamplePosition(keys, clip.length) - SamplePosition(keys, 0);
    return SamplePosition(keys, clip.ClipTime(p.time)) -
           SamplePosition(keys, clip.ClipTime(p.prevTime)) + perPass * static_cast<float>(passes);
}

void AnimatorPlayback::Update(float dt, const Pose& restIn, Pose& out, Vec3& rootDelta,
                              std::vector<FiredEvent>& events) {
    const size_t bones = controller_->bones.size();
    Pose fallbackRest;
    if (restIn.size() != bones) fallbackRest.assign(bones, BonePose{});
    const Pose& rest = restIn.size() == bones ? restIn : fallbackRest;
    // A zero step still checks transitions and writes a full pose; only time stands still.
    if (dt < 0 || !std::isfinite(dt)) dt = 0;
    out.assign(bones, BonePose{});
    rootDelta = {};
    for (int li = 0; li < layerCount(); ++li) {
        // Comes before Advance, so a state entered now already plays `dt` seconds in this step.
        CheckTransitions(li);
        LayerRun& run = layers_[static_cast<size_t>(li)];
        Advance(li, run.current, dt, events);
        float w = 1;
        if (run.fading) {
            Advance(li, run.source, dt, events);
            // Fades run on `dt` alone, not on state speed: a frozen state still fades in or out on
            // time.
            run.fadeElapsed += dt;
            w = Clamp01(run.fadeElapsed / run.fadeDuration);
        }
        Sample(li, run.current, rest, scratchA_);
        if (run.fading) {
            const Pose* from = &run.snapshot;
            if (run.source.state >= 0) {
                Sample(li, run.source, rest, scratchB_);
                from = &scratchB_;
            }
            BlendPose(*from, scratchA_, w, rest, run.last);
        } else {
            run.last = scratchA_;
        }
        if (li == 0) {
            // Only the base layer moves the root. A fade from a snapshot has no moving source, so
            // the new state's motion counts in full.
            rootDelta = RootDelta(li, run.current);
            if (run.fading && run.source.state >= 0)
                rootDelta = Lerp(RootDelta(li, run.source), rootDelta, w);
        }
        // The fade ends only after the pose and root motion were blended, since both still need
        // the source in this step.
        if (run.fading && w >= 1) {
            run.fading = false;
            run.source = {};
            run.snapshot.clear();
        }
        const AnimLayerDef& def = controller_->layers[static_cast<size_t>(li)];
        // The base layer counts in full whatever its stored weight. A layer at weight 0 writes
        // nothing, yet it has already advanced and fired its events above.
        const float weight = li == 0 ? 1.0f : run.weight;
        if (weight <= 0) continue;
        for (size_t b = 0; b < bones; ++b) {
            const BonePose& lp = run.last[b];
            if ((!lp.hasRotation && !lp.hasPosition) || !def.Masks(static_cast<int>(b))) continue;
            BonePose& o = out[b];
            if (lp.hasRotation) {
                // Blends over what lower layers wrote, or over the rest pose if they left this
                // bone alone. At weight 0.25, a lower rotation is turned a quarter of the way
                // towards this layer's.
                const Quat base = o.hasRotation ? o.rotation : rest[b].rotation;
                o.rotation =
                    weight >= 1 ? lp.rotation : Slerp(base, lp.rotation, weight).Normalized();
                o.hasRotation = true;
            }
            if (lp.hasPosition) {
                const Vec3 base = o.hasPosition ? o.position : rest[b].position;
                o.position = weight >= 1 ? lp.position : Lerp(base, lp.position, weight);
                o.hasPosition = true;
            }
        }
    }
    // The root keeps its bound horizontal place; its motion is reported in rootDelta.
    const int root = controller_->rootBone;
    if (root >= 0 && out[static_cast<size_t>(root)].hasPosition) {
        BonePose& r = out[static_cast<size_t>(root)];
        // Only x and z are put back, so the animated height stays in the pose. A caller that moves
        // the object by rootDelta would otherwise see the horizontal motion twice.
        r.position.x = rest[static_cast<size_t>(root)].position.x;
        r.position.z = rest[static_cast<size_t>(root)].position.z;
    }
}

// Cuts to the state and drops any fade. Times above 1 are kept, so 2.5 starts a loop half way
// through its third pass. Neither index is checked, and the pose changes at the next Update.
void AnimatorPlayback::Play(int layer, int state, float normalizedTime) {
    LayerRun& run = layers_[static_cast<size_t>(layer)];
    run.current = {};
    run.current.state = state;
    run.current.time = run.current.prevTime =
        static_cast<double>(std::max(normalizedTime, 0.0f)) * StateDef(layer, state).length();
    run.fading = false;
    run.source = {};
    run.snapshot.clear();
}

// Begins a fade without looking at conditions or using up triggers. A duration that is not finite
// becomes an immediate cut, and the offset is held to 0..1.
void AnimatorPlayback::CrossFade(int layer, int state, float duration, float normalizedOffset) {
    Start(layer, state, std::isfinite(duration) ? duration : 0, Clamp01(normalizedOffset));
}

// An unknown layer, or one without a state, gives the default info with state -1. normalizedTime
// also runs past 1 for a clip that does not loop.
AnimStateInfo AnimatorPlayback::CurrentState(int layer) const {
    AnimStateInfo info;
    if (layer < 0 || layer >= layerCount()) return info;
    const Playing& p = layers_[static_cast<size_t>(layer)].current;
    if (p.state < 0) return info;
    const AnimStateDef& s = StateDef(layer, p.state);
    info.name = s.name;
    info.state = p.state;
    info.length = s.length();
    info.loop = s.clip && s.clip->loop;
    info.normalizedTime = static_cast<float>(p.time / info.length);
    return info;
}

bool AnimatorPlayback::InTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].fading;
}

float AnimatorPlayback::LayerWeight(int layer) const {
    if (layer <= 0 || layer >= layerCount()) return layer == 0 ? 1.0f : 0.0f;
    return layers_[static_cast<size_t>(layer)].weight;
}

// Layer 0 is ignored because Update and LayerWeight both treat it as 1.
void AnimatorPlayback::SetLayerWeight(int layer, float weight) {
    if (layer <= 0 || layer >= layerCount() || !std::isfinite(weight)) return;
    layers_[static_cast<size_t>(layer)].weight = Clamp01(weight);
}

}  // namespace engine
