#pragma once
// Value handles to tweens and sequences. A handle names a tween by (engine, slot,
// generation); every call looks the tween up again, so a handle to a finished or killed
// tween simply does nothing and reads as inactive, and the engine may move its storage.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/anim/ease.h"
#include "engine/core/handle.h"

namespace engine {

class Component;
class TweenEngine;
struct TweenRecord;

// Restart jumps back to the start each loop, Yoyo plays every other loop backwards,
// Incremental starts each loop where the last one ended.
enum class LoopType : uint8_t { Restart, Yoyo, Incremental };

struct TweenRef {
    uint32_t engineSlot = 0;  // 0: null
    uint32_t engineGeneration = 0;
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool operator==(const TweenRef&) const = default;
};

// Settings and control shared by tweens and sequences; setters return the handle itself so
// they chain. Timing setters (duration, delay, loops, speed) are ignored with a log line once
// the tween sits inside a sequence, whose timeline was built from them.
template <class Self>
class TweenControl {
public:
    Self& SetDelay(float seconds);
    Self& SetEase(Ease ease);
    Self& SetEase(Ease ease, const EaseParams& params);
    Self& SetEase(std::shared_ptr<const EaseCurve> curve);
    // count -1 (or any negative) loops forever; not allowed inside a sequence.
    Self& SetLoops(int count, LoopType type = LoopType::Restart);
    // Advance with real time, unaffected by the scene's time scale.
    Self& SetUnscaledTime(bool unscaled = true);
    // The tween dies quietly (no callbacks) once the target is destroyed; kill-by-target
    // finds it. Transform tweens name the transform's scene object on their own.
    Self& SetTarget(Handle<Object> target);
    // The tween dies quietly once this component is destroyed.
    Self& SetOwner(const Component* owner);
    // For what lives behind shared pointers rather than handles (a material, say): the tween
    // dies quietly once the last owner lets `object` go, as it does when its target is
    // destroyed. Holds it weakly, so the tween keeps nothing alive.
    Self& BindTo(std::weak_ptr<const void> object);

    Self& OnStart(std::function<void()> fn);
    Self& OnUpdate(std::function<void()> fn);
    Self& OnStepComplete(std::function<void()> fn);
    Self& OnComplete(std::function<void()> fn);
    Self& OnKill(std::function<void()> fn);

    // complete = true first jumps to the end value and fires OnComplete. OnKill fires either
    // way. Nested tweens are controlled through their sequence: these calls ignore them.
    void Kill(bool complete = false) const;
    void Complete() const { Kill(true); }
    void Pause() const;
    void Play() const;

    bool IsActive() const;
    bool IsPlaying() const;
    // Seconds played past the delay, over all loops.
    float Elapsed() const;
    // One loop, without the delay.
    float Duration() const;
    int CompletedLoops() const;
    explicit operator bool() const { return IsActive(); }

    const TweenRef& ref() const { return ref_; }
    bool operator==(const TweenControl& o) const { return ref_ == o.ref_; }

protected:
    TweenControl() = default;
    explicit TweenControl(TweenRef ref) : ref_(ref) {}
    TweenRecord* Record() const;
    TweenEngine* Engine() const;
    Self& self() { return static_cast<Self&>(*this); }

    TweenRef ref_;
};

class TweenHandle : public TweenControl<TweenHandle> {
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenRef ref) : TweenControl(ref) {}

    TweenHandle& SetDuration(float seconds);
    // The end value is an offset from the start value.
    TweenHandle& SetRelative(bool relative = true);
    // The duration given at creation is a speed (units, degrees or path length per second).
    TweenHandle& SetSpeedBased(bool speedBased = true);
    // Swaps the direction now: the tween starts at the value it was given (an offset from the
    // current value when relative is already set) and ends at the current value, which it
    // takes at once. Not for path tweens.
    TweenHandle& From();
};

class SequenceHandle : public TweenControl<SequenceHandle> {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(TweenRef ref) : TweenControl(ref) {}
    operator TweenHandle() const { return TweenHandle(ref_); }

    // Nested tweens play by the sequence's clock; a callback fires each time the playhead
    // crosses its time (backwards too, in a Yoyo loop). Restart loops rewind every nested
    // tween to its start values, read once, so each loop replays the same values.
    //
    // Building works until the sequence first plays. A tween given here is played by the
    // sequence from then on, never on its own; it must not have started or be in another
    // sequence.
    SequenceHandle& Append(const TweenHandle& tween);
    // At the same start as the tween appended or inserted last.
    SequenceHandle& Join(const TweenHandle& tween);
    SequenceHandle& Insert(float atTime, const TweenHandle& tween);
    SequenceHandle& AppendInterval(float seconds);
    // Shifts everything already added later by `seconds`.
    SequenceHandle& PrependInterval(float seconds);
    SequenceHandle& AppendCallback(std::function<void()> fn);
    SequenceHandle& InsertCallback(float atTime, std::function<void()> fn);
};

extern template class TweenControl<TweenHandle>;
extern template class TweenControl<SequenceHandle>;

}  // namespace engine

template <>
struct std::hash<engine::TweenHandle> {
    size_t operator()(const engine::TweenHandle& h) const noexcept {
        const auto& r = h.ref();
        return std::hash<uint64_t>()((uint64_t(r.generation) << 32) ^ r.slot ^
                                     (uint64_t(r.engineSlot) << 48));
    }
};
