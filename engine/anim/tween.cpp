/*
 * Turns each handle call into a fresh lookup of the tween's record, followed by an edit of that
 * record or a request to the engine. Setters hand back the handle even when the lookup fails, so a
 * chain on a dead tween runs through without effect. Calls that would upset a sequence's timeline
 * or playback first test the record's parent and stop with a log line. Code that can run user
 * functions raises the engine's depth counter, lowers it afterwards and then sweeps. The sequence
 * builders work out a start time from the record's running duration or last tween start and leave
 * the insertion to the engine.
 */
#include "engine/anim/tween.h"

#include <cmath>
#include <string>

#include "engine/anim/tween_engine.h"
#include "engine/anim/tween_record.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// An empty function becomes a null pointer, so passing one to a callback setter removes the
// callback set before.
TweenCallback Wrap(std::function<void()> fn) {
    return fn ? std::make_shared<const std::function<void()>>(std::move(fn)) : nullptr;
}

// Timing feeds the timeline of the enclosing sequence, which was laid out already.
bool TimingLocked(const TweenRecord& r, const char* what) {
    // The parent field holds the sequence's slot plus one, which leaves 0 free to mean "not
    // nested".
    if (!r.parent) return false;
    Log(std::string("Tween ") + what + " can't change inside a sequence; ignored");
    return true;
}

// True tells the caller to stop: the log line has been written and the record must stay as it is.
bool NestedControl(const TweenRecord& r, const char* what) {
    if (!r.parent) return false;
    Log(std::string("Tween ") + what + " ignored: the tween is played by its sequence");
    return true;
}

// Zero is allowed. The finite test is needed because infinity would pass s >= 0; NaN and -0.5 also
// end up as 0.
float ValidSeconds(float s, const char* what) {
    if (std::isfinite(s) && s >= 0) return s;
    Log(std::string("Tween ") + what + " " + std::to_string(s) + " is not valid; using 0");
    return 0;
}

}  // namespace

template <class Self>
TweenEngine* TweenControl<Self>::Engine() const {
    return TweenEngine::Resolve(ref_);
}

// Use the pointer at once and look it up again after anything that may create tweens, since
// growing the records moves them.
template <class Self>
TweenRecord* TweenControl<Self>::Record() const {
    TweenEngine* e = Engine();
    return e ? e->Find(ref_) : nullptr;
}

template <class Self>
Self& TweenControl<Self>::SetDelay(float seconds) {
    if (TweenRecord* r = Record(); r && !TimingLocked(*r, "delay"))
        r->delay = ValidSeconds(seconds, "delay");
    return self();
}

// Passes default parameters, so those of an earlier SetEase call don't carry over to the new ease.
template <class Self>
Self& TweenControl<Self>::SetEase(Ease ease) {
    return SetEase(ease, EaseParams{});
}

template <class Self>
Self& TweenControl<Self>::SetEase(Ease ease, const EaseParams& params) {
    if (TweenRecord* r = Record()) {
        r->ease = ease;
        r->easeParams = params;
        r->curveEase = false;
    }
    return self();
}

// A null curve switches back to the ease and parameters already in the record.
template <class Self>
Self& TweenControl<Self>::SetEase(std::shared_ptr<const EaseCurve> curve) {
    if (TweenRecord* r = Record()) {
        // Read the pointer before the next line moves it away; afterwards it would test as empty.
        r->curveEase = static_cast<bool>(curve);
        r->cold->curve = std::move(curve);
    }
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetLoops(int count, LoopType type) {
    TweenRecord* r = Record();
    if (!r || TimingLocked(*r, "loops")) return self();
    if (r->started) {
        Log("Tween loops can't change once it has started; ignored");
        return self();
    }
    if (r->isSequence() && type == LoopType::Incremental) {
        // Which value would grow is not defined for a whole timeline.
        Log("Sequence loops can't be incremental; using Restart");
        type = LoopType::Restart;
    }
    // Any negative count is stored as -1 and zero still plays once: -3 gives -1, 0 gives 1, 5
    // stays 5.
    r->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
    r->loopType = type;
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetUnscaledTime(bool unscaled) {
    if (TweenRecord* r = Record()) r->unscaled = unscaled;
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetTarget(Handle<Object> target) {
    if (TweenRecord* r = Record()) {
        r->target = target;
        const Object* o = target.Get();
        // The kind is worked out while the object can still be inspected. A null pointer gives
        // None for now, and the check below separates an empty handle from one whose object is
        // gone.
        if (!o)
            r->targetKind = TargetKind::None;
        else if (dynamic_cast<const SceneObject*>(o))
            r->targetKind = TargetKind::SceneObject;
        else if (dynamic_cast<const Component*>(o))
            r->targetKind = TargetKind::Component;
        else
            r->targetKind = TargetKind::Object;
        if (!o && !target.Id().IsNull()) {
            // Named something already gone: nothing left to animate.
            r->targetKind = TargetKind::Object;
        }
    }
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetOwner(const Component* owner) {
    if (TweenRecord* r = Record()) {
        r->owner = Handle<Component>(owner);
        // A handle reads as null both when no owner was given and when the owner has died, so the
        // flag keeps the two apart. Passing null removes the owner.
        r->hasOwner = owner != nullptr;
    }
    return self();
}

template <class Self>
Self& TweenControl<Self>::BindTo(std::weak_ptr<const void> object) {
    if (TweenRecord* r = Record()) {
        r->cold->bound = std::move(object);
        r->hasBound = true;  // an empty or expired pointer: nothing left to animate
    }
    return self();
}

// Each use defines one setter that replaces the callback in the named field. They have to stand
// above the explicit instantiations to be part of them.
#define PF_TWEEN_CALLBACK(Name, field)                                       \
    template <class Self>                                                    \
    Self& TweenControl<Self>::Name(std::function<void()> fn) {               \
        if (TweenRecord* r = Record()) r->cold->field = Wrap(std::move(fn)); \
        return self();                                                       \
    }
PF_TWEEN_CALLBACK(OnStart, onStart)
PF_TWEEN_CALLBACK(OnUpdate, onUpdate)
PF_TWEEN_CALLBACK(OnStepComplete, onStepComplete)
PF_TWEEN_CALLBACK(OnComplete, onComplete)
PF_TWEEN_CALLBACK(OnKill, onKill)
#undef PF_TWEEN_CALLBACK

template <class Self>
void TweenControl<Self>::Kill(bool complete) const {
    TweenEngine* e = Engine();
    TweenRecord* r = e ? e->Find(ref_) : nullptr;
    if (!r || NestedControl(*r, complete ? "Complete" : "Kill")) return;
    // The depth is raised while callbacks may run and lowered before Sweep, so Sweep sees the
    // caller's depth: still above zero when Kill was itself called from inside such a section. The
    // record pointer isn't used after KillSlot, as a callback may have moved the records.
    ++e->depth_;
    e->KillSlot(ref_.slot, complete);
    --e->depth_;
    e->Sweep();
}

template <class Self>
void TweenControl<Self>::Pause() const {
    if (TweenRecord* r = Record(); r && !NestedControl(*r, "Pause")) r->paused = true;
}

template <class Self>
void TweenControl<Self>::Play() const {
    if (TweenRecord* r = Record(); r && !NestedControl(*r, "Play")) r->paused = false;
}

template <class Self>
bool TweenControl<Self>::IsActive() const {
    return Record() != nullptr;
}

// A tween still waiting out its delay counts as playing, because just the paused and killed flags
// are tested.
template <class Self>
bool TweenControl<Self>::IsPlaying() const {
    TweenEngine* e = Engine();
    const TweenRecord* r = e ? e->Find(ref_) : nullptr;
    // Climbs to the outermost sequence, whose flags decide for everything nested in it. A parent
    // value of 5 leads to slot 4.
    while (r && r->parent)
        r = &e->R(r->parent - 1);
    return r && !r->paused && !r->killed;
}

template <class Self>
float TweenControl<Self>::Elapsed() const {
    const TweenRecord* r = Record();
    if (!r) return 0;
    // The stored time includes the delay. With a delay of 1 and a total of 5, an elapsed time of
    // 0.4 gives 0 and one of 7 gives 4.
    return static_cast<float>(std::max(0.0, std::min(r->elapsed, r->TotalDuration()) - r->delay));
}

template <class Self>
float TweenControl<Self>::Duration() const {
    const TweenRecord* r = Record();
    return r ? static_cast<float>(r->duration) : 0.0f;
}

template <class Self>
int TweenControl<Self>::CompletedLoops() const {
    const TweenRecord* r = Record();
    return r ? static_cast<int>(r->loopsDone) : 0;
}

// These must follow the member definitions above, because the header's extern declarations make
// other sources link to the code generated here.
template class TweenControl<TweenHandle>;
template class TweenControl<SequenceHandle>;

// --- TweenHandle ----------------------------------------------------------------------------

TweenHandle& TweenHandle::SetDuration(float seconds) {
    if (TweenRecord* r = Record(); r && !TimingLocked(*r, "duration"))
        r->duration = ValidSeconds(seconds, "duration");
    return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
    if (TweenRecord* r = Record()) r->relative = relative;
    return *this;
}

TweenHandle& TweenHandle::SetSpeedBased(bool speedBased) {
    if (TweenRecord* r = Record(); r && !TimingLocked(*r, "speed")) r->speedBased = speedBased;
    return *this;
}

TweenHandle& TweenHandle::From() {
    TweenEngine* e = Engine();
    TweenRecord* r = e ? e->Find(ref_) : nullptr;
    if (!r) return *this;
    if (r->isSequence() || r->kind == TweenKind::Path) {
        Log("Tween From() is not available for paths and sequences; ignored");
        return *this;
    }
    if (r->started || r->parent || r->fromCaptured) {
        Log("Tween From() must come before the tween plays or joins a sequence; ignored");
        return *this;
    }
    const uint32_t slot = ref_.slot;
    // Checked before Read, so the getter isn't called for a tween whose target has gone.
    if (!e->IsAlive(*r)) return *this;  // the next tick drops it quietly
    float current[4];
    // Read and Apply can call the user's getter and setter, which may create or kill tweens.
    ++e->depth_;
    const bool ok = e->Read(slot, current);
    if (ok) {
        // Looked up again because the getter may have moved the records. For a position now at 5
        // and a given value of 2, the start is 7 when relative and 2 otherwise; the end is 5 in
        // both cases.
        TweenRecord& q = e->R(slot);
        if (q.relative)
            e->Combine(q, current, q.given.data(), q.start.data());
        else
            q.start = q.given;
        for (int k = 0; k < 4; ++k)
            q.end[k] = current[k];
        // The end is now an absolute value, so leaving the flag set would add it to the start as
        // an offset.
        q.relative = false;
        q.fromCaptured = true;
        const Value4 start = q.start;  // the setter may grow the records
        e->Apply(slot, start.data());
    }
    --e->depth_;
    e->Sweep();
    return *this;
}

// --- SequenceHandle -------------------------------------------------------------------------

namespace {

// A SequenceHandle can be built from any TweenRef, so the record's kind is checked before its
// timeline is touched.
TweenRecord* SequenceOf(TweenRecord* r) {
    return r && r->isSequence() ? r : nullptr;
}

}  // namespace

// Starts the tween at the sequence's present end: with 2 seconds laid out, it begins at 2.
SequenceHandle& SequenceHandle::Append(const TweenHandle& tween) {
    if (TweenRecord* r = SequenceOf(Record()))
        Engine()->AddToSequence(ref_.slot, tween.ref(), r->duration, "Append");
    return *this;
}

// After an Append that began at 2, the joined tween also begins at 2, however long the first one
// is.
SequenceHandle& SequenceHandle::Join(const TweenHandle& tween) {
    if (TweenRecord* r = SequenceOf(Record()))
        Engine()->AddToSequence(ref_.slot, tween.ref(), r->cold->lastTweenStart, "Join");
    return *this;
}

SequenceHandle& SequenceHandle::Insert(float atTime, const TweenHandle& tween) {
    if (SequenceOf(Record()))
        Engine()->AddToSequence(ref_.slot, tween.ref(), ValidSeconds(atTime, "insert time"),
                                "Insert");
    return *this;
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
    TweenRecord* r = SequenceOf(Record());
    // The gap exists just as extra duration. With 2 seconds laid out, an interval of 0.5 makes the
    // next Append start at 2.5, while Join still uses the last tween's start.
    if (r && Engine()->CanBuild(ref_.slot)) r->duration += ValidSeconds(seconds, "interval");
    return *this;
}

SequenceHandle& SequenceHandle::PrependInterval(float seconds) {
    TweenRecord* r = SequenceOf(Record());
    if (!r || !Engine()->CanBuild(ref_.slot)) return *this;
    const double shift = ValidSeconds(seconds, "interval");
    for (SequenceItem& item : r->cold->items)
        item.start += shift;
    // Join reads this time, so it has to move with the items. With a last start of 2 and a shift
    // of 0.5, a joined tween begins at 2.5 alongside its partner.
    r->cold->lastTweenStart += shift;
    r->duration += shift;
    return *this;
}

// The time is fixed at the present end, so intervals appended later come after the callback.
SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> fn) {
    if (TweenRecord* r = SequenceOf(Record()))
        Engine()->AddCallback(ref_.slot, r->duration, std::move(fn));
    return *this;
}

// A negative or non-finite time puts the callback at 0, the start of the sequence.
SequenceHandle& SequenceHandle::InsertCallback(float atTime, std::function<void()> fn) {
    if (SequenceOf(Record()))
        Engine()->AddCallback(ref_.slot, ValidSeconds(atTime, "callback time"), std::move(fn));
    return *this;
}

}  // namespace engine
