/*
 * Keeps a scene's tweens and sequences in numbered slots, moves the ones without a parent once per
 * Update, and frees the dead ones. NewRecord takes a slot and appends it to order_, which Update
 * walks, handing each new position to Goto. Killing only marks a record; Sweep frees its slot
 * later, once depth_ is back to 0. A TweenRef pairs an engine slot and a record slot with their
 * generations, which Resolve and Find compare. Callbacks can create tweens and so reallocate
 * records_, so a reference into it must be fetched again after Goto or Fire.
 */
#include "engine/anim/tween_engine.h"

#include <cmath>
#include <string>

#include "engine/anim/tween_record.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Live engines, so a handle that outlives its scene resolves to nothing instead of a
// dangling pointer.
struct EngineSlot {
    TweenEngine* engine = nullptr;
    uint32_t generation = 1;
};
std::vector<EngineSlot>& EngineSlots() {
    static std::vector<EngineSlot> slots(1);  // slot 0 means null
    return slots;
}

// Negative, infinite and NaN lengths become 0 with a log line, so the timeline arithmetic starts
// from a finite duration.
float SanitizeDuration(float d, const char* what) {
    if (std::isfinite(d) && d >= 0) return d;
    Log(std::string("Tween ") + what + " " + std::to_string(d) + " is not valid; using 0");
    return 0;
}

}  // namespace

double TweenRecord::TotalDuration() const {
    if (infinite()) return INFINITY;
    // A loop count of 0 counts as one loop. Delay 1, duration 2 and 3 loops give 7; the delay is
    // counted once, not per loop.
    return double(delay) + duration * (loops > 0 ? loops : 1);
}

TweenEngine::TweenEngine() {
    auto& slots = EngineSlots();
    // Reuses the first empty slot, starting at 1 because 0 is the null slot; the table grows only
    // when none is free.
    for (uint32_t i = 1; i < slots.size(); ++i) {
        if (!slots[i].engine) {
            engineSlot_ = i;
            break;
        }
    }
    if (!engineSlot_) {
        engineSlot_ = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[engineSlot_].engine = this;
    // The slot keeps the generation its last engine left behind, so handles to that engine don't
    // match this one.
    engineGeneration_ = slots[engineSlot_].generation;
    SetCapacity(tweenCapacity_, sequenceCapacity_);
}

// Empties the slot before the members are destroyed. Callbacks released after this body may still
// hold handles, and those already resolve to null.
TweenEngine::~TweenEngine() {
    EngineSlot& slot = EngineSlots()[engineSlot_];
    slot.engine = nullptr;
    ++slot.generation;
}

TweenEngine& TweenEngine::Of(Scene& scene) {
    TweenEngine& engine = scene.GetOrAddSystem<TweenEngine>();
    // Set here as well as in Update, so a tween made before the first Update still records the
    // right creation frame.
    engine.scene_ = &scene;
    return engine;
}

TweenEngine* TweenEngine::Resolve(const TweenRef& ref) {
    const auto& slots = EngineSlots();
    if (ref.engineSlot == 0 || ref.engineSlot >= slots.size()) return nullptr;
    const EngineSlot& s = slots[ref.engineSlot];
    return s.generation == ref.engineGeneration ? s.engine : nullptr;
}

TweenRecord* TweenEngine::Find(const TweenRef& ref) {
    if (ref.slot >= records_.size()) return nullptr;
    TweenRecord& r = records_[ref.slot];
    // A killed record counts as gone at once, even while its slot waits for Sweep.
    return r.live && !r.killed && r.generation == ref.generation ? &r : nullptr;
}

const TweenRecord* TweenEngine::Find(const TweenRef& ref) const {
    return const_cast<TweenEngine*>(this)->Find(ref);
}

TweenRef TweenEngine::RefOf(uint32_t slot) const {
    return {engineSlot_, engineGeneration_, slot, records_[slot].generation};
}

int64_t TweenEngine::CurrentFrame() const {
    return scene_ ? scene_->time().frameCount : -1;
}

void TweenEngine::SetCapacity(int tweens, int sequences) {
    // At least 1, because Grow doubles the value and 0 would stay 0. Lowering a capacity gives no
    // memory back, since reserve never shrinks a vector.
    tweenCapacity_ = std::max(tweens, 1);
    sequenceCapacity_ = std::max(sequences, 1);
    // Tweens and sequences share the same slots, so each vector needs room for the sum: 256 and 32
    // reserve 288.
    const size_t slots = size_t(tweenCapacity_) + size_t(sequenceCapacity_);
    records_.reserve(slots);
    order_.reserve(slots);
    free_.reserve(slots);
    cold_.reserve(slots);
}

void TweenEngine::Configure(const TweenOptions& options) {
    if (options.recycleTweens)
        Log("Tween recycling stays off: a finished tween's handle never reaches a new tween");
    if (!options.safeMode)
        Log("Tween safe mode stays on: a tween whose target is gone dies quietly");
}

void TweenEngine::Grow(bool sequence) {
    // A reference to the member, so the log line below prints the raised value, such as 256 going
    // to 512.
    int& cap = sequence ? sequenceCapacity_ : tweenCapacity_;
    const int old = cap;
    SetCapacity(sequence ? tweenCapacity_ : old * 2, sequence ? old * 2 : sequenceCapacity_);
    Log(std::string(sequence ? "Sequence" : "Tween") + " capacity " + std::to_string(old) +
        " reached; raised to " + std::to_string(cap));
}

uint32_t TweenEngine::NewRecord(TweenKind kind, float duration) {
    const bool sequence = kind == TweenKind::Sequence;
    int& live = sequence ? liveSequences_ : liveTweens_;
    // Capacity is a threshold and not a limit: the record is made either way, after one doubling.
    if (live + 1 > (sequence ? sequenceCapacity_ : tweenCapacity_)) Grow(sequence);
    ++live;

    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
        // Grows in step with records_, so one slot number indexes both.
        cold_.push_back(std::make_unique<TweenCold>());
    }
    TweenRecord& r = records_[slot];
    // The generation must survive the reset below; starting over would let an old handle match the
    // new tween.
    const uint32_t generation = r.generation;
    r = TweenRecord{};
    r.generation = generation;
    r.cold = cold_[slot].get();
    r.live = true;
    r.kind = kind;
    r.duration = SanitizeDuration(duration, "duration");
    r.ease = sequence ? Ease::Linear : defaultEase_;
    r.createdFrame = CurrentFrame();
    order_.push_back(slot);
    return slot;
}

// --- Ticking and control ------------------------------------------------------------------

void TweenEngine::Update(Scene& scene, float dt) {
    scene_ = &scene;
    const Time& time = scene.time();
    const int64_t frame = time.frameCount;
    ++depth_;
    // Tweens made by callbacks during this walk land past `n` and wait for the next frame.
    const size_t n = order_.size();
    for (size_t k = 0; k < n; ++k) {
        const uint32_t slot = order_[k];
        TweenRecord& r = records_[slot];
        // A record with a parent is moved by its sequence, so ticking it here would advance it
        // twice.
        if (r.killed || r.parent) continue;
        // Checked before the pause test, so a paused tween also dies once its target is gone.
        if (!IsAlive(r)) {
            MarkKilled(slot, false);
            continue;
        }
        // A tween made during a frame first moves in the next one, like a timed routine.
        if (r.paused || r.createdFrame == frame) continue;
        const double step = r.unscaled ? time.unscaledDeltaTime : dt;
        if (!Goto(slot, r.elapsed + step)) continue;
        // Looked up again because callbacks inside Goto may have moved records_. If an onComplete
        // callback moved the tween back, Goto has cleared the flag and the tween lives on.
        if (records_[slot].completed) MarkKilled(slot, true);
    }
    // Must come before Sweep, which does nothing while depth_ is above 0.
    --depth_;
    Sweep();
}

// Marks the record, and for a sequence its children too, without freeing anything. Children get no
// onKill; only the record named by the caller may fire it.
void TweenEngine::MarkKilled(uint32_t slot, bool fireOnKill) {
    TweenRecord& r = records_[slot];
    if (!r.live || r.killed) return;
    // Set before onKill fires, so a callback that kills the same tween again returns early above
    // and onKill runs once.
    r.killed = true;
    ++pendingFree_;
    if (r.isSequence()) {
        for (const SequenceItem& item : r.cold->items) {
            if (!item.isCallback()) MarkKilled(item.child, false);
        }
    }
    if (fireOnKill) Fire(slot, &TweenCold::onKill);
}

void TweenEngine::KillQuietRoot(uint32_t slot) {
    // The parent field holds the slot plus one, with 0 meaning none: parent 6 is slot 5. Climbing
    // to the top kills the whole sequence when one child's target is gone.
    while (records_[slot].parent)
        slot = records_[slot].parent - 1;
    MarkKilled(slot, false);
}

// Kills one record, first moving it to its end when asked. It leaves the sweep to the caller, and
// the raised depth_ keeps the slot from being reused while callbacks run.
void TweenEngine::KillSlot(uint32_t slot, bool complete) {
    if (records_[slot].killed) return;
    ++depth_;
    if (complete) {
        if (records_[slot].infinite()) {
            // No last loop to jump to: finish the one playing. Start-up comes first, as it
            // may settle the duration (speed-based) or the loop count.
            const bool ok = records_[slot].started || Goto(slot, records_[slot].delay);
            const TweenRecord& r = records_[slot];
            if (ok && r.infinite()) {
                const double end =
                    double(r.delay) + r.duration * double(LoopAt(r, r.elapsed).loop + 1);
                // An endless tween has an infinite total, so Goto never sees it arrive; onComplete
                // has to be fired here.
                if (Goto(slot, end)) Fire(slot, &TweenCold::onComplete);
            } else if (ok) {
                Goto(slot, INFINITY);
            }
        } else {
            Goto(slot, INFINITY);
        }
    }
    // Does nothing if a callback already killed the record during the jump.
    MarkKilled(slot, true);
    --depth_;
}

// Frees killed records and closes the gaps in order_ while keeping creation order: slots 4, 7, 2
// with 7 killed become 4, 2. A call made from inside a callback returns at once and the outermost
// one does the work.
void TweenEngine::Sweep() {
    if (depth_ > 0 || sweeping_ || pendingFree_ == 0) return;
    sweeping_ = true;
    pendingFree_ = 0;
    size_t w = 0;
    for (size_t k = 0; k < order_.size(); ++k) {
        const uint32_t slot = order_[k];
        if (!records_[slot].killed) {
            order_[w++] = slot;
            continue;
        }
        TweenRecord& r = records_[slot];
        (r.isSequence() ? liveSequences_ : liveTweens_) -= 1;
        r.live = false;
        r.killed = false;
        // From here on, handles to the old tween fail the generation check in Find.
        ++r.generation;
        free_.push_back(slot);
        // Dropping callbacks runs destructors of what they captured; nothing here may
        // reach records_ by reference past this point.
        cold_[slot]->Reset();
    }
    order_.resize(w);
    sweeping_ = false;
}

template <class Match>
int TweenEngine::KillWhere(Match&& match, bool complete) {
    int count = 0;
    ++depth_;
    // Fixed before the walk, so tweens created by the callbacks of killed ones are spared.
    const size_t n = order_.size();
    for (size_t k = 0; k < n; ++k) {
        const uint32_t slot = order_[k];
        const TweenRecord& r = records_[slot];
        if (!r.live || r.killed || r.parent || !match(r)) continue;
        ++count;
        KillSlot(slot, complete);
    }
    --depth_;
    // Has no effect when called from within a callback; the walk further up the stack sweeps
    // later.
    Sweep();
    return count;
}

int TweenEngine::KillTweensOf(Handle<Object> target, bool complete) {
    // A null handle names no target, so it kills nothing instead of being compared with tweens
    // that have none.
    if (target.Id().IsNull()) return 0;
    return KillWhere([&](const TweenRecord& r) { return r.target == target; }, complete);
}

int TweenEngine::KillTweensOf(const Transform& t, bool complete) {
    return KillTweensOf(Handle<Object>(&t.sceneObject()), complete);
}

int TweenEngine::KillTweensOwnedBy(const Component* owner, bool complete) {
    if (!owner) return 0;
    const Handle<Component> h(owner);
    return KillWhere([&](const TweenRecord& r) { return r.hasOwner && r.owner == h; }, complete);
}

int TweenEngine::KillAll(bool complete) {
    return KillWhere([](const TweenRecord&) { return true; }, complete);
}

// Counts each match, including tweens that were already paused. No callbacks run here, so
// iterating order_ directly is fine.
int TweenEngine::PauseTweensOf(Handle<Object> target) {
    int count = 0;
    for (uint32_t slot : order_) {
        TweenRecord& r = records_[slot];
        if (r.killed || r.parent || r.target.Id().IsNull() || !(r.target == target)) continue;
        r.paused = true;
        ++count;
    }
    return count;
}

int TweenEngine::PlayTweensOf(Handle<Object> target) {
    int count = 0;
    for (uint32_t slot : order_) {
        TweenRecord& r = records_[slot];
        if (r.killed || r.parent || r.target.Id().IsNull() || !(r.target == target)) continue;
        r.paused = false;
        ++count;
    }
    return count;
}

bool TweenEngine::IsTweening(Handle<Object> target) const {
    if (target.Id().IsNull()) return false;
    for (uint32_t slot : order_) {
        const TweenRecord& r = records_[slot];
        // Paused tweens don't count, but one still waiting out its delay does.
        if (!r.killed && !r.parent && !r.paused && r.target == target) return true;
    }
    return false;
}

}  // namespace engine
