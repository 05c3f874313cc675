#pragma once
// The tween engine of a scene: moves, rotations, scales, value tweens, paths and sequences,
// advanced once per frame in the system Update phase. A tween's value is a pure function of
// the time it has played, so it reads the same at a given time whatever the frame rate.
//
// Safety: a tween dies quietly (no callbacks) as soon as its target object or its owner
// component is destroyed, so it never touches freed memory; a handle to a dead tween does
// nothing. Callbacks may create, kill or complete any tween, their own included.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/ease.h"
#include "engine/anim/tween.h"
#include "engine/anim/tween_path.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace engine {

struct TweenCold;
struct TweenRecord;
enum class TweenKind : uint8_t;
enum class ValueType : uint8_t;

// Shortest turns the short way through quaternions; Euler blends the Euler angles, so an
// end more than 180 degrees away spins that far.
enum class RotateMode : uint8_t { Shortest, Euler };

struct TweenOptions {
    // Both are fixed in this engine: a dead tween's handle never reaches a new tween, and a
    // tween whose target is gone always dies quietly. Asking otherwise logs one line.
    bool recycleTweens = false;
    bool safeMode = true;
};

class TweenEngine : public SceneSystem {
public:
    TweenEngine();
    ~TweenEngine() override;
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    static TweenEngine& Of(Scene& scene);

    void Update(Scene& scene, float dt) override;

    // Pre-reserves storage. Going past a capacity grows it (doubling) with one log line.
    void SetCapacity(int tweens, int sequences);
    int tweenCapacity() const { return tweenCapacity_; }
    int sequenceCapacity() const { return sequenceCapacity_; }
    void Configure(const TweenOptions& options);
    // The ease of tweens made from now on; sequences start Linear.
    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }
    Ease defaultEase() const { return defaultEase_; }

    // Transform tweens; each names the transform's scene object as its target.
    TweenHandle Move(Transform& t, const Vec3& end, float duration);
    TweenHandle LocalMove(Transform& t, const Vec3& end, float duration);
    TweenHandle MoveX(Transform& t, float end, float duration);
    TweenHandle MoveY(Transform& t, float end, float duration);
    TweenHandle MoveZ(Transform& t, float end, float duration);
    TweenHandle LocalMoveX(Transform& t, float end, float duration);
    TweenHandle LocalMoveY(Transform& t, float end, float duration);
    TweenHandle LocalMoveZ(Transform& t, float end, float duration);
    TweenHandle Rotate(Transform& t, const Quat& end, float duration);
    TweenHandle Rotate(Transform& t, const Vec3& eulerEnd, float duration,
                       RotateMode mode = RotateMode::Shortest);
    TweenHandle LocalRotate(Transform& t, const Quat& end, float duration);
    TweenHandle LocalRotate(Transform& t, const Vec3& eulerEnd, float duration,
                            RotateMode mode = RotateMode::Shortest);
    // Relative Euler turns: the offset is added to the current Euler angles.
    TweenHandle RotateBy(Transform& t, const Vec3& eulerOffset, float duration);
    TweenHandle LocalRotateBy(Transform& t, const Vec3& eulerOffset, float duration);
    TweenHandle Scale(Transform& t, float end, float duration);
    TweenHandle Scale(Transform& t, const Vec3& end, float duration);
    // Along the current position, then the waypoints.
    TweenHandle Path(Transform& t, std::vector<Vec3> waypoints, float duration,
                     const PathOptions& options = {});

    // Value tweens through a getter and a setter (fades, colours, counters). Give them a
    // target or an owner so that they die with what the setter touches.
    TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end,
                   float duration);
    TweenHandle To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, const Vec2& end,
                   float duration);
    TweenHandle To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, const Vec3& end,
                   float duration);
    TweenHandle To(std::function<Color()> getter, std::function<void(Color)> setter,
                   const Color& end, float duration);
    TweenHandle To(std::function<Quat()> getter, std::function<void(Quat)> setter, const Quat& end,
                   float duration);

    SequenceHandle NewSequence();

    // Standalone tweens and sequences whose target (or owner) matches; tweens inside a
    // sequence belong to it and are left alone. Returns how many were killed.
    int KillTweensOf(Handle<Object> target, bool complete = false);
    int KillTweensOf(const Transform& t, bool complete = false);
    int KillTweensOwnedBy(const Component* owner, bool complete = false);
    int KillAll(bool complete = false);
    int PauseTweensOf(Handle<Object> target);
    int PlayTweensOf(Handle<Object> target);
    bool IsTweening(Handle<Object> target) const;

    int ActiveTweens() const { return liveTweens_; }
    int ActiveSequences() const { return liveSequences_; }

private:
    template <class>
    friend class TweenControl;
    friend class TweenHandle;
    friend class SequenceHandle;

    struct LoopPos {
        int64_t loop = 0;
        double frac = 0;    // 0..1 within the loop
        double inLoop = 0;  // seconds within the loop, kept exact for linear timelines
        bool finished = false;
    };

    static TweenEngine* Resolve(const TweenRef& ref);
    TweenRecord* Find(const TweenRef& ref);
    const TweenRecord* Find(const TweenRef& ref) const;
    TweenRef RefOf(uint32_t slot) const;
    TweenRecord& R(uint32_t slot);
    const TweenRecord& R(uint32_t slot) const;
    int64_t CurrentFrame() const;

    // Creation.
    uint32_t NewRecord(TweenKind kind, float duration);
    TweenHandle TransformTween(Transform& t, TweenKind kind, ValueType type, const float* given,
                               float duration, uint8_t axis = 0);
    TweenHandle ValueTween(ValueType type, const float* given, float duration,
                           std::function<void(float*)> get, std::function<void(const float*)> set);
    void Grow(bool sequence);

    // Playing (tween_play.cpp).
    bool IsAlive(const TweenRecord& r) const;
    bool Goto(uint32_t slot, double pos);
    bool Startup(uint32_t slot);
    bool RenderTween(uint32_t slot, const LoopPos& lp);
    bool Fire(uint32_t slot, std::shared_ptr<const std::function<void()>> TweenCold::*which);
    double EaseOf(const TweenRecord& r, double f) const;
    static LoopPos LoopAt(const TweenRecord& r, double pos);
    static int64_t DoneLoops(const TweenRecord& r, double pos, const LoopPos& lp);

    // Sequences (tween_sequence.cpp).
    bool RenderSequence(uint32_t slot, const LoopPos& lp);
    bool PassTo(uint32_t slot, double s1);
    bool ForwardPass(uint32_t slot, double s0, double s1, bool includeStart);
    bool BackwardPass(uint32_t slot, double s0, double s1);
    bool Rewind(uint32_t slot);
    void AddToSequence(uint32_t seq, const TweenRef& child, double at, const char* op);
    void AddCallback(uint32_t seq, double at, std::function<void()> fn);
    bool CanBuild(uint32_t seq) const;

    // Values (tween_values.cpp).
    bool Read(uint32_t slot, float* out);
    bool Apply(uint32_t slot, const float* v);
    void ApplyPath(uint32_t slot, float progress, int64_t loop);
    void Blend(const TweenRecord& r, float e, int64_t loop, float* out) const;
    void Combine(const TweenRecord& r, const float* base, const float* offset, float* out) const;
    float Distance(const TweenRecord& r) const;

    // Control.
    void KillSlot(uint32_t slot, bool complete);
    void MarkKilled(uint32_t slot, bool fireOnKill);
    void KillQuietRoot(uint32_t slot);
    void Sweep();
    template <class Match>
    int KillWhere(Match&& match, bool complete);

    std::vector<TweenRecord> records_;
    std::vector<std::unique_ptr<TweenCold>> cold_;  // per slot, never moves
    std::vector<uint32_t> free_;
    std::vector<uint32_t> order_;  // live slots in creation order: the tick order
    Scene* scene_ = nullptr;
    uint32_t engineSlot_ = 0;
    uint32_t engineGeneration_ = 0;
    int tweenCapacity_ = 256;
    int sequenceCapacity_ = 32;
    int liveTweens_ = 0;
    int liveSequences_ = 0;
    int depth_ = 0;        // > 0 while tween code is on the stack: freeing waits
    int silent_ = 0;       // > 0 while a sequence rewinds: no callbacks fire
    int pendingFree_ = 0;  // killed records waiting for the sweep
    bool sweeping_ = false;
    Ease defaultEase_ = Ease::OutQuad;
};

}  // namespace engine
