#pragma once
// Internal storage of one tween or sequence. Hot fields live in the record, which sits in a
// contiguous array that may move; callbacks and other bulky parts live in a cold block whose
// address never changes, so a callback can run while new tweens grow the array.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/ease.h"
#include "engine/anim/tween.h"
#include "engine/anim/tween_engine.h"
#include "engine/anim/tween_path.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class SceneObject;
class Transform;

enum class TweenKind : uint8_t {
    Sequence,
    Position,
    LocalPosition,
    PositionAxis,
    LocalPositionAxis,
    Rotation,
    LocalRotation,
    LocalScale,
    Value,
    Path,
};

// How the four value floats are read and blended.
enum class ValueType : uint8_t { Float, Vec2, Vec3, Color, Quat, Euler };

enum class TargetKind : uint8_t { None, SceneObject, Component, Object };

using Value4 = std::array<float, 4>;

// Shared so that a callback replaced or dropped while it runs stays alive until it returns.
using TweenCallback = std::shared_ptr<const std::function<void()>>;

struct SequenceItem {
    double start = 0;
    uint32_t child = 0;  // slot of the nested tween; unused for a callback
    TweenCallback callback;
    bool isCallback() const { return static_cast<bool>(callback); }
};

struct TweenCold {
    TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;
    std::function<void(float*)> getter;  // four floats
    std::function<void(const float*)> setter;
    std::weak_ptr<const void> bound;  // set by BindTo; gone means the tween dies
    std::shared_ptr<const EaseCurve> curve;
    TweenPath path;
    std::vector<SequenceItem> items;
    double lastTweenStart = 0;  // where Join puts the next tween

    void Reset() {
        onStart = onUpdate = onStepComplete = onComplete = onKill = nullptr;
        getter = nullptr;
        setter = nullptr;
        bound.reset();
        curve.reset();
        path.Clear();
        items.clear();
        lastTweenStart = 0;
    }
};

struct TweenRecord {
    uint32_t generation = 1;
    bool live = false;    // the slot holds a tween (maybe killed, waiting for the sweep)
    bool killed = false;  // dead for every purpose; freed at the next sweep
    bool paused = false;
    bool started = false;
    bool completed = false;
    bool fromCaptured = false;  // From() fixed start and end already
    bool relative = false;
    bool speedBased = false;
    bool unscaled = false;
    bool hasOwner = false;
    bool hasBound = false;      // cold->bound must still have an owner
    bool sequenceFresh = true;  // a sequence that has rendered nothing yet
    bool curveEase = false;     // ease by cold->curve instead of `ease`
    TweenKind kind = TweenKind::Value;
    ValueType valueType = ValueType::Float;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    TargetKind targetKind = TargetKind::None;
    uint8_t axis = 0;
    int32_t loops = 1;
    uint32_t parent = 0;  // slot + 1 of the enclosing sequence, 0 when standalone
    int64_t createdFrame = 0;
    double duration = 0;  // one loop; a speed until start-up when speed based
    float delay = 0;
    double elapsed = 0;      // position on its own timeline, delay included
    int64_t loopsDone = 0;   // completed loops at `elapsed`
    double sequencePos = 0;  // sequences: local time last rendered within the loop
    int32_t sequenceLoop = 0;
    EaseParams easeParams;
    Transform* transform = nullptr;
    Handle<SceneObject> host;  // the transform's object: guards the raw transform pointer
    Handle<Object> target;
    Handle<Component> owner;
    Value4 given{};  // the value passed at creation
    Value4 start{};
    Value4 end{};
    TweenCold* cold = nullptr;

    bool isSequence() const { return kind == TweenKind::Sequence; }
    bool infinite() const { return loops < 0; }
    double TotalDuration() const;
};

inline TweenRecord& TweenEngine::R(uint32_t slot) {
    return records_[slot];
}
inline const TweenRecord& TweenEngine::R(uint32_t slot) const {
    return records_[slot];
}

}  // namespace engine
