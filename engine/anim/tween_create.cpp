// Making tweens: the transform, value and path kinds, and sequences.
#include "engine/anim/tween_engine.h"
#include "engine/anim/tween_record.h"

namespace engine {

// Common path of the transform tweens. It records where to go and leaves the transform unmoved;
// the start value isn't read here. The axis matters to the single-axis kinds, which keep their one
// number in the first element.
TweenHandle TweenEngine::TransformTween(Transform& t, TweenKind kind, ValueType type,
                                        const float* given, float duration, uint8_t axis) {
    const uint32_t slot = NewRecord(kind, duration);
    // Taken after NewRecord, since adding a record can move the others and leave an older
    // reference dangling.
    TweenRecord& r = records_[slot];
    r.valueType = type;
    r.axis = axis;
    r.transform = &t;
    // The raw transform pointer can't tell when its object has been destroyed, but this handle
    // can. It is kept apart from the target because SetTarget may later name a different object,
    // while the tween still writes to this transform.
    r.host = Handle<SceneObject>(&t.sceneObject());
    r.target = Handle<Object>(&t.sceneObject());
    // Has to agree with the kind SetTarget picks for a scene object, as this path doesn't go
    // through it.
    r.targetKind = TargetKind::SceneObject;
    // Four floats are copied whatever the value type, so callers must pass a full array and pad
    // unused places.
    for (int k = 0; k < 4; ++k)
        r.given[k] = given[k];
    return TweenHandle(RefOf(slot));
}

// No target is set here. If the functions capture an object that may die first, the caller ties
// the tween to it with SetTarget, SetOwner or BindTo.
TweenHandle TweenEngine::ValueTween(ValueType type, const float* given, float duration,
                                    std::function<void(float*)> get,
                                    std::function<void(const float*)> set) {
    const uint32_t slot = NewRecord(TweenKind::Value, duration);
    TweenRecord& r = records_[slot];
    r.valueType = type;
    for (int k = 0; k < 4; ++k)
        r.given[k] = given[k];
    // The functions are moved into the record and live there, along with whatever they captured.
    r.cold->getter = std::move(get);
    r.cold->setter = std::move(set);
    return TweenHandle(RefOf(slot));
}

// --- Transform tweens -------------------------------------------------------------------

TweenHandle TweenEngine::Move(Transform& t, const Vec3& end, float duration) {
    const float v[4] = {end.x, end.y, end.z, 0};
    return TransformTween(t, TweenKind::Position, ValueType::Vec3, v, duration);
}

TweenHandle TweenEngine::LocalMove(Transform& t, const Vec3& end, float duration) {
    const float v[4] = {end.x, end.y, end.z, 0};
    return TransformTween(t, TweenKind::LocalPosition, ValueType::Vec3, v, duration);
}

// The end value goes in the first element for every axis, and the axis number says which
// coordinate it drives. MoveY to 3 stores {3, 0, 0, 0} with axis 1.
#define PF_AXIS_MOVE(Name, Kind, Axis)                                                  \
    TweenHandle TweenEngine::Name(Transform& t, float end, float duration) {            \
        const float v[4] = {end, 0, 0, 0};                                              \
        return TransformTween(t, TweenKind::Kind, ValueType::Float, v, duration, Axis); \
    }
PF_AXIS_MOVE(MoveX, PositionAxis, 0)
PF_AXIS_MOVE(MoveY, PositionAxis, 1)
PF_AXIS_MOVE(MoveZ, PositionAxis, 2)
PF_AXIS_MOVE(LocalMoveX, LocalPositionAxis, 0)
PF_AXIS_MOVE(LocalMoveY, LocalPositionAxis, 1)
PF_AXIS_MOVE(LocalMoveZ, LocalPositionAxis, 2)
#undef PF_AXIS_MOVE

TweenHandle TweenEngine::Rotate(Transform& t, const Quat& end, float duration) {
    // Scaling to unit length keeps the orientation and drops any stray factor: (0, 0, 0, 2)
    // becomes (0, 0, 0, 1).
    const Quat q = end.Normalized();
    const float v[4] = {q.x, q.y, q.z, q.w};
    return TransformTween(t, TweenKind::Rotation, ValueType::Quat, v, duration);
}

// Shortest converts to a quaternion, which can't hold whole turns, so 370 degrees ends up the same
// as 10. The other mode stores the raw angles and keeps the extra turn.
TweenHandle TweenEngine::Rotate(Transform& t, const Vec3& e, float duration, RotateMode mode) {
    if (mode == RotateMode::Shortest) return Rotate(t, Quat::Euler(e), duration);
    const float v[4] = {e.x, e.y, e.z, 0};
    return TransformTween(t, TweenKind::Rotation, ValueType::Euler, v, duration);
}

TweenHandle TweenEngine::LocalRotate(Transform& t, const Quat& end, float duration) {
    const Quat q = end.Normalized();
    const float v[4] = {q.x, q.y, q.z, q.w};
    return TransformTween(t, TweenKind::LocalRotation, ValueType::Quat, v, duration);
}

// Makes the same choice as the world version, but drives the local rotation.
TweenHandle TweenEngine::LocalRotate(Transform& t, const Vec3& e, float duration, RotateMode mode) {
    if (mode == RotateMode::Shortest) return LocalRotate(t, Quat::Euler(e), duration);
    const float v[4] = {e.x, e.y, e.z, 0};
    return TransformTween(t, TweenKind::LocalRotation, ValueType::Euler, v, duration);
}

// Euler mode is needed for offsets of a full turn or more. 720 degrees stays two turns here,
// whereas as a quaternion it would equal no rotation at all.
TweenHandle TweenEngine::RotateBy(Transform& t, const Vec3& offset, float duration) {
    return Rotate(t, offset, duration, RotateMode::Euler).SetRelative();
}

TweenHandle TweenEngine::LocalRotateBy(Transform& t, const Vec3& offset, float duration) {
    return LocalRotate(t, offset, duration, RotateMode::Euler).SetRelative();
}

TweenHandle TweenEngine::Scale(Transform& t, float end, float duration) {
    return Scale(t, Vec3{end, end, end}, duration);
}

// Drives the local scale although the name doesn't say so, unlike the Move and Rotate pairs, where
// the plain name means world space.
TweenHandle TweenEngine::Scale(Transform& t, const Vec3& end, float duration) {
    const float v[4] = {end.x, end.y, end.z, 0};
    return TransformTween(t, TweenKind::LocalScale, ValueType::Vec3, v, duration);
}

// The given value is all zeros because a path's goal lies in its waypoints. They are stored as
// passed, with no check on their number.
TweenHandle TweenEngine::Path(Transform& t, std::vector<Vec3> waypoints, float duration,
                              const PathOptions& options) {
    const float v[4] = {0, 0, 0, 0};
    TweenHandle h = TransformTween(t, TweenKind::Path, ValueType::Vec3, v, duration);
    // The record is found through the new handle's slot, and the reference is dropped before any
    // other tween can be made.
    TweenCold& cold = *records_[h.ref().slot].cold;
    cold.path.waypoints = std::move(waypoints);
    cold.path.options = options;
    return h;
}

// --- Value tweens -------------------------------------------------------------------------

TweenHandle TweenEngine::To(std::function<float()> get, std::function<void(float)> set, float end,
                            float duration) {
    // The overloads of To wrap typed functions into ones that work on float arrays, so the engine
    // handles a single form. Without a getter the value reads as 0, and without a setter writes
    // are dropped.
    const float v[4] = {end, 0, 0, 0};
    return ValueTween(
        ValueType::Float, v, duration, [g = std::move(get)](float* o) { o[0] = g ? g() : 0.0f; },
        [s = std::move(set)](const float* i) {
            if (s) s(i[0]);
        });
}

TweenHandle TweenEngine::To(std::function<Vec2()> get, std::function<void(Vec2)> set,
                            const Vec2& end, float duration) {
    const float v[4] = {end.x, end.y, 0, 0};
    return ValueTween(
        ValueType::Vec2, v, duration,
        [g = std::move(get)](float* o) {
            // Fills just the first two floats; the caller's buffer keeps whatever it had in the
            // others.
            const Vec2 x = g ? g() : Vec2{};
            o[0] = x.x;
            o[1] = x.y;
        },
        [s = std::move(set)](const float* i) {
            if (s) s(Vec2{i[0], i[1]});
        });
}

TweenHandle TweenEngine::To(std::function<Vec3()> get, std::function<void(Vec3)> set,
                            const Vec3& end, float duration) {
    const float v[4] = {end.x, end.y, end.z, 0};
    return ValueTween(
        ValueType::Vec3, v, duration,
        [g = std::move(get)](float* o) {
            // A missing getter reads as a default-built vector, so creating the tween without one
            // still works.
            const Vec3 x = g ? g() : Vec3{};
            o[0] = x.x;
            o[1] = x.y;
            o[2] = x.z;
        },
        [s = std::move(set)](const float* i) {
            if (s) s(Vec3{i[0], i[1], i[2]});
        });
}

TweenHandle TweenEngine::To(std::function<Color()> get, std::function<void(Color)> set,
                            const Color& end, float duration) {
    // Colour uses all four places, with alpha in the last, so it fades along with the other
    // channels.
    const float v[4] = {end.r, end.g, end.b, end.a};
    return ValueTween(
        ValueType::Color, v, duration,
        [g = std::move(get)](float* o) {
            const Color x = g ? g() : Color{};
            o[0] = x.r;
            o[1] = x.g;
            o[2] = x.b;
            o[3] = x.a;
        },
        [s = std::move(set)](const float* i) {
            if (s) s(Color{i[0], i[1], i[2], i[3]});
        });
}

TweenHandle TweenEngine::To(std::function<Quat()> get, std::function<void(Quat)> set,
                            const Quat& end, float duration) {
    // The end is made unit length here and the getter's result on every read, so both ends of the
    // blend are proper rotations even if the user's values have drifted.
    const Quat q = end.Normalized();
    const float v[4] = {q.x, q.y, q.z, q.w};
    return ValueTween(
        ValueType::Quat, v, duration,
        [g = std::move(get)](float* o) {
            const Quat x = g ? g().Normalized() : Quat{};
            o[0] = x.x;
            o[1] = x.y;
            o[2] = x.z;
            o[3] = x.w;
        },
        [s = std::move(set)](const float* i) {
            // The setter receives the four numbers as the engine computed them, with no further
            // normalising at this point.
            if (s) s(Quat{i[0], i[1], i[2], i[3]});
        });
}

SequenceHandle TweenEngine::NewSequence() {
    // Starts with no length and gains it as the timeline is built, so the first appended tween
    // begins at 0.
    return SequenceHandle(RefOf(NewRecord(TweenKind::Sequence, 0)));
}

}  // namespace engine
