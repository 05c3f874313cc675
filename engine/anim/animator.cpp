/*
 * Connects an AnimatorPlayback to a scene object. The parameter and state calls translate names
 * into indices and act on the playback, doing nothing or returning a default when there is none.
 * Evaluate does the work of a frame: it binds the controller's bones to transforms if needed,
 * advances the playback, writes the pose, moves the object by root motion and finally sends the
 * events. Replacing the controller starts a fresh playback and forces a new binding.
 */
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/anim/animator_library.h"
#include "engine/anim/animator_system.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

void Animator::Awake() {
    // A controller set before Awake is kept; loading by name again would reset its playback.
    if (!controller.empty() && !playback_) SetController(controller);
}

void Animator::OnEnable() {
    scene().GetOrAddSystem<AnimatorSystem>().Add(this);
}

void Animator::OnDisable() {
    // Uses GetSystem, not GetOrAddSystem, so disabling never creates the system just to leave it.
    if (auto* system = scene().GetSystem<AnimatorSystem>()) system->Remove(this);
}

bool Animator::SetController(const std::string& name) {
    controller = name;
    auto loaded = AnimLibrary::LoadController(name);
    if (!loaded) {
        // The requested name stays in `controller` even when loading fails, so Who still names it
        // in log lines, but the old playback is dropped.
        playback_.reset();
        return false;
    }
    SetController(std::move(loaded));
    return true;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> loaded) {
    if (!loaded) {
        playback_.reset();
        return;
    }
    // Takes the name from the loaded controller only if none is set; the overload above has
    // already stored the requested one.
    if (controller.empty()) controller = loaded->name;
    playback_ = std::make_unique<AnimatorPlayback>(std::move(loaded));
    // Names that were missing from the old controller may be missing from the new one too, and
    // that deserves its own warning.
    warned_.clear();
    // Bone slots follow the controller's bone list, so the old ones cannot be used with the new
    // playback. They stay in bones_ until Bind has taken over their rest poses.
    bound_ = false;
}

const AnimatorController* Animator::runtimeController() const {
    return playback_ ? &playback_->controller() : nullptr;
}

std::string Animator::Who() const {
    return "Animator on \"" + sceneObject().name() + "\" (" +
           (playback_ ? playback_->controller().name : controller) + ")";
}

void Animator::WarnOnce(const std::string& key, const std::string& line) const {
    // The insert succeeds only for a new key, so a call repeated every frame logs one line. The
    // prefixes of the keys keep parameters, layers and states apart.
    if (warned_.insert(key).second) Log(line);
}

// Gives the index only if both name and type match, otherwise -1. Callers must check for that
// before they touch Value. Without a playback it fails silently; the other failures are logged
// once per name.
int Animator::Param(std::string_view name, AnimParamType type, const char* typeName) const {
    if (!playback_) return -1;
    const int p = playback_->FindParameter(name);
    if (p >= 0 && playback_->controller().parameters[static_cast<size_t>(p)].type == type) return p;
    const std::string n(name);
    if (p < 0) {
        WarnOnce("p:" + n, Who() + ": no parameter \"" + n + "\"");
    } else {
        const char* actual =
            ToString(playback_->controller().parameters[static_cast<size_t>(p)].type);
        WarnOnce("p:" + n,
                 Who() + ": parameter \"" + n + "\" is a " + actual + ", not a " + typeName);
    }
    return -1;
}

void Animator::SetTrigger(std::string_view name) {
    const int p = Param(name, AnimParamType::Trigger, "Trigger");
    // Triggers and bools share the field `b`; the type check in Param keeps SetBool from setting a
    // trigger.
    if (p >= 0) playback_->Value(p).b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    const int p = Param(name, AnimParamType::Trigger, "Trigger");
    if (p >= 0) playback_->Value(p).b = false;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int p = Param(name, AnimParamType::Bool, "Bool");
    if (p >= 0) playback_->Value(p).b = value;
}

bool Animator::GetBool(std::string_view name) const {
    const int p = Param(name, AnimParamType::Bool, "Bool");
    return p >= 0 && playback_->Value(p).b;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int p = Param(name, AnimParamType::Float, "Float");
    // An infinite or NaN value is ignored and the parameter keeps its previous one.
    if (p >= 0 && std::isfinite(value)) playback_->Value(p).f = value;
}

float Animator::GetFloat(std::string_view name) const {
    const int p = Param(name, AnimParamType::Float, "Float");
    return p >= 0 ? playback_->Value(p).f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    const int p = Param(name, AnimParamType::Int, "Int");
    if (p >= 0) playback_->Value(p).i = value;
}

int Animator::GetInteger(std::string_view name) const {
    const int p = Param(name, AnimParamType::Int, "Int");
    return p >= 0 ? playback_->Value(p).i : 0;
}

bool Animator::HasParameter(std::string_view name) const {
    // Tests the name alone, whatever the type, and logs nothing, so it suits optional parameters.
    return playback_ && playback_->FindParameter(name) >= 0;
}

AnimStateInfo Animator::GetCurrentStateInfo(int layer) const {
    return playback_ ? playback_->CurrentState(layer) : AnimStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    return playback_ && playback_->InTransition(layer);
}

int Animator::StateIndex(std::string_view state, int layer) const {
    if (!playback_) return -1;
    // The layer is checked before FindState is asked, so a bad layer gets its own warning and not
    // one about the state.
    if (layer < 0 || layer >= playback_->layerCount()) {
        WarnOnce("l:" + std::to_string(layer), Who() + ": no layer " + std::to_string(layer));
        return -1;
    }
    const int s = playback_->controller().FindState(layer, state);
    if (s < 0) {
        const std::string n(state);
        WarnOnce("s:" + std::to_string(layer) + ":" + n,
                 Who() + ": no state \"" + n + "\" in layer " + std::to_string(layer));
    }
    return s;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    const int s = StateIndex(state, layer);
    // A start time that is not finite becomes 0, the beginning of the state.
    if (s >= 0) playback_->Play(layer, s, std::isfinite(normalizedTime) ? normalizedTime : 0);
}

void Animator::CrossFade(std::string_view state, float duration, int layer) {
    const int s = StateIndex(state, layer);
    if (s >= 0) playback_->CrossFade(layer, s, duration);
}

int Animator::layerCount() const {
    return playback_ ? playback_->layerCount() : 0;
}

float Animator::GetLayerWeight(int layer) const {
    return playback_ ? playback_->LayerWeight(layer) : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (playback_) playback_->SetLayerWeight(layer, weight);
}

namespace {

Transform* FindBelow(Transform& t, std::string_view name) {
    for (Transform* child : t.children()) {
        // Skips an object being destroyed together with everything below it, so a replacement of
        // the same name can be found instead.
        if (child->sceneObject().isDestroying()) continue;
        if (child->sceneObject().name() == name) return child;
        if (Transform* found = FindBelow(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

void Animator::Rebind() {
    // Only marks the binding as stale. The search runs at the next Evaluate, so several calls in
    // one frame cost one search.
    bound_ = false;
}

void Animator::Bind() {
    bound_ = true;
    const auto& names = playback_->controller().bones;
    std::vector<Bound> old = std::move(bones_);
    bones_.assign(names.size(), Bound{});
    rest_.assign(names.size(), BonePose{});
    std::string missing;
    for (size_t i = 0; i < names.size(); ++i) {
        // Slot i belongs to bone i of the controller. A bone that is not found leaves its slot
        // empty, which keeps the indices aligned and is skipped in Evaluate.
        Transform* t = names[i] == kSelfBone ? &transform() : FindBelow(transform(), names[i]);
        if (!t) {
            missing += (missing.empty() ? "\"" : ", \"") + names[i] + "\"";
            continue;
        }
        Bound& b = bones_[i];
        b.object = &t->sceneObject();
        b.rest.rotation = t->localRotation();
        b.rest.position = t->localPosition();
        b.rest.hasRotation = b.rest.hasPosition = true;
        for (const Bound& o : old) {
            // An object that was bound before keeps its first rest pose, because its transform now
            // holds an animated one. With a rest height of 1 and a Rest clip adding 0.2, reading
            // it again would give 1.2 and the next frame 1.4.
            if (o.object == b.object && o.object) b.rest = o.rest;
        }
        rest_[i] = b.rest;
    }
    if (!missing.empty()) WarnOnce("bones", Who() + ": no bone " + missing + " below the object");
}

void Animator::Evaluate(float dt) {
    if (!playback_) return;
    if (!bound_) Bind();
    // A negative, zero or non-finite step becomes 0: with dt 0.02, speed 2 gives 0.04 and speed -1
    // gives 0. The pose is still evaluated and written.
    const float step = std::isfinite(dt * speed) && dt * speed > 0 ? dt * speed : 0.0f;
    Vec3 rootDelta;
    events_.clear();
    playback_->Update(step, rest_, pose_, rootDelta, events_);
    for (size_t i = 0; i < bones_.size() && i < pose_.size(); ++i) {
        SceneObject* o = bones_[i].object.Get();
        // The slot is empty if the bone was never found or its object has since been destroyed.
        if (!o) continue;
        const BonePose& p = pose_[i];
        // A channel without a value is not written, so other code can still move that part of the
        // bone.
        if (p.hasRotation) o->transform().SetLocalRotation(p.rotation);
        if (p.hasPosition) o->transform().SetLocalPosition(p.position);
    }
    const int root = playback_->controller().rootBone;
    if (applyRootMotion && root >= 0 && static_cast<size_t>(root) < bones_.size()) {
        SceneObject* r = bones_[static_cast<size_t>(root)].object.Get();
        // Height is left out, so root motion moves the object only along x and z of the root
        // bone's parent space.
        const Vec3 horizontal{rootDelta.x, 0, rootDelta.z};
        if (r && r != &sceneObject() && horizontal.SqrMagnitude() > 0) {
            Transform* parent = r->transform().parent();
            // Subtracting the transformed origin removes the parent's position but keeps its
            // rotation and scale. With a parent at x 10 and scale 2, a step of 0.5 along z gives a
            // world step of 1 along z.
            const Vec3 world =
                parent ? parent->TransformPoint(horizontal) - parent->TransformPoint(Vec3::Zero())
                       : horizontal;
            transform().SetPosition(transform().position() + world);
        }
    }
    // A handler may destroy this object or swap the controller: deliver from a copy and stop
    // once the animator is gone.
    const std::vector<FiredEvent> events = std::move(events_);
    // The handlers run below and moving does not guarantee an empty list, so the member is cleared
    // before they start.
    events_.clear();
    for (const FiredEvent& e : events) {
        if (Id().IsNull() || isDestroying()) break;
        sceneObject().SendMessageUpwards(e.function, e.argument);
    }
}

}  // namespace engine
