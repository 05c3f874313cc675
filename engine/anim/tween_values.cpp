// Reading, blending and writing the values tweens animate.
#include <cmath>

#include "engine/anim/tween_engine.h"
#include "engine/anim/tween_record.h"

namespace engine {
namespace {

Vec3 V3(const float* v) {
    return {v[0], v[1], v[2]};
}
Quat Q(const float* v) {
    return {v[0], v[1], v[2], v[3]};
}
// The fourth float is cleared because Blend, Combine and Distance run over all four floats for
// every type except quaternions.
void Put(const Vec3& x, float* out) {
    out[0] = x.x;
    out[1] = x.y;
    out[2] = x.z;
    out[3] = 0;
}
void Put(const Quat& q, float* out) {
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}

// Returns a reference into `v`, so the callers can change one coordinate of a local copy and write
// the whole vector back. Any axis other than 0 or 1 means z.
float& Axis(Vec3& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// q raised to a whole power, through its angle and axis.
Quat Power(const Quat& q, int64_t k) {
    // q and -q are the same rotation; taking the one with w >= 0 keeps the half angle within 90
    // degrees, so the power follows the shorter turn.
    const Quat n = q.w < 0 ? Quat{-q.x, -q.y, -q.z, -q.w}.Normalized() : q.Normalized();
    // Rounding can leave w a hair above 1, where acos would give NaN.
    const float half = std::acos(std::min(n.w, 1.0f));
    const float s = std::sin(half);
    // With almost no rotation the axis is undefined and the division below would blow up.
    if (s < 1e-6f) return Quat::Identity();
    const Vec3 axis{n.x / s, n.y / s, n.z / s};
    // Whole turns are dropped in double precision before narrowing: a 90 degree turn to the power
    // 5 is 450, which becomes 90.
    const double degrees = std::fmod(2.0 * half * kRad2Deg * double(k), 360.0);
    return Quat::AngleAxis(static_cast<float>(degrees), axis);
}

}  // namespace

// Fills `out` with the target's current value, leaving floats the kind doesn't use at zero. False
// means the getter killed this tween, so the caller must stop working on it.
bool TweenEngine::Read(uint32_t slot, float* out) {
    TweenRecord& r = records_[slot];
    out[0] = out[1] = out[2] = out[3] = 0;
    Transform* t = r.transform;
    switch (r.kind) {
        case TweenKind::Position:
        case TweenKind::Path:
            Put(t->position(), out);
            break;
        case TweenKind::LocalPosition:
            Put(t->localPosition(), out);
            break;
        case TweenKind::PositionAxis: {
            Vec3 p = t->position();
            out[0] = Axis(p, r.axis);
            break;
        }
        case TweenKind::LocalPositionAxis: {
            Vec3 p = t->localPosition();
            out[0] = Axis(p, r.axis);
            break;
        }
        case TweenKind::Rotation:
            // Euler angles travel as plain numbers, so Blend can turn through more than half a
            // circle: from 0 to 720, a quarter of the way is 180.
            if (r.valueType == ValueType::Euler)
                Put(t->eulerAngles(), out);
            else
                Put(t->rotation(), out);
            break;
        case TweenKind::LocalRotation:
            if (r.valueType == ValueType::Euler)
                Put(t->localEulerAngles(), out);
            else
                Put(t->localRotation(), out);
            break;
        case TweenKind::LocalScale:
            Put(t->localScale(), out);
            break;
        case TweenKind::Value: {
            TweenCold* cold = r.cold;  // the getter may grow records_
            ++depth_;
            if (cold->getter) cold->getter(out);
            --depth_;
            // Looked up afresh: `r` dangles if the getter made the array grow.
            return !records_[slot].killed;
        }
        case TweenKind::Sequence:
            break;
    }
    return true;
}

bool TweenEngine::Apply(uint32_t slot, const float* v) {
    TweenRecord& r = records_[slot];
    Transform* t = r.transform;
    switch (r.kind) {
        case TweenKind::Position:
            t->SetPosition(V3(v));
            break;
        case TweenKind::LocalPosition:
            t->SetLocalPosition(V3(v));
            break;
        // The other two coordinates are read back at each write, so tweens on different axes of
        // one object don't undo each other.
        case TweenKind::PositionAxis: {
            Vec3 p = t->position();
            Axis(p, r.axis) = v[0];
            t->SetPosition(p);
            break;
        }
        case TweenKind::LocalPositionAxis: {
            Vec3 p = t->localPosition();
            Axis(p, r.axis) = v[0];
            t->SetLocalPosition(p);
            break;
        }
        case TweenKind::Rotation:
            t->SetRotation(r.valueType == ValueType::Euler ? Quat::Euler(V3(v)) : Q(v));
            break;
        case TweenKind::LocalRotation:
            t->SetLocalRotation(r.valueType == ValueType::Euler ? Quat::Euler(V3(v)) : Q(v));
            break;
        case TweenKind::LocalScale:
            t->SetLocalScale(V3(v));
            break;
        case TweenKind::Value: {
            TweenCold* cold = r.cold;
            ++depth_;
            if (cold->setter) cold->setter(v);
            --depth_;
            return !records_[slot].killed;
        }
        // Paths are written by ApplyPath and sequences act through their items, so there is
        // nothing to write here.
        case TweenKind::Path:
        case TweenKind::Sequence:
            break;
    }
    return true;
}

void TweenEngine::ApplyPath(uint32_t slot, float e, int64_t loop) {
    TweenRecord& r = records_[slot];
    const TweenPath& path = r.cold->path;
    if (path.empty()) return;
    // Each finished loop shifts the path by its first-to-last displacement: a path from x = 0 to x
    // = 4 starts loop 2 at x = 8.
    const Vec3 offset = loop ? (path.Last() - path.First()) * float(loop) : Vec3{};
    const bool local = path.options.local;
    const Vec3 p = path.PointAt(e) + offset;
    if (local)
        r.transform->SetLocalPosition(p);
    else
        r.transform->SetPosition(p);
    if (path.options.lookAhead < 0) return;
    // Face a point a little further on; near the end, keep the heading of the last stretch.
    const float ahead = std::max(path.options.lookAhead, 0.001f);
    // With a look-ahead of 0.1 and e = 0.95, the heading is taken from 0.9 to 1.0. The loop offset
    // is left out since it would cancel in the difference.
    const float from = std::min(e, 1.0f - ahead);
    const Vec3 dir = path.PointAt(from + ahead) - path.PointAt(from);
    // Two coinciding points give no direction; the object keeps the rotation it has.
    if (dir.SqrMagnitude() < 1e-12f) return;
    const Quat look = Quat::LookRotation(dir.Normalized());
    if (local)
        r.transform->SetLocalRotation(look);
    else
        r.transform->SetRotation(look);
}

void TweenEngine::Blend(const TweenRecord& r, float e, int64_t loop, float* out) const {
    if (r.valueType == ValueType::Quat) {
        const Quat a = Q(r.start.data()), b = Q(r.end.data());
        Quat q = Slerp(a, b, e);
        // Puts `loop` whole start-to-end turns in front of the blend: from 0 to 90 degrees, loop 2
        // at e = 0.5 gives 180 + 45 = 225.
        if (loop) q = (Power(b * a.Inverse(), loop) * q).Normalized();
        Put(q, out);
        return;
    }
    // Start 2, end 5, loop 2 and e = 0.5 give k = 2.5 and the value 9.5. Nothing is clamped, so an
    // e above 1 overshoots the end.
    const float k = e + float(loop);
    for (int i = 0; i < 4; ++i)
        out[i] = r.start[i] + (r.end[i] - r.start[i]) * k;
}

// Adds an offset to a base value. Quaternions are multiplied instead, and there the order of the
// two matters.
void TweenEngine::Combine(const TweenRecord& r, const float* base, const float* offset,
                          float* out) const {
    if (r.valueType == ValueType::Quat) {
        Put((Q(base) * Q(offset)).Normalized(), out);
        return;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = base[i] + offset[i];
}

// How far the tween travels, in the unit of its value: length along a path, angle between two
// quaternions, otherwise straight-line distance, so (0, 0, 0) to (3, 4, 0) is 5.
float TweenEngine::Distance(const TweenRecord& r) const {
    if (r.kind == TweenKind::Path) return r.cold->path.Length();
    if (r.valueType == ValueType::Quat) return Angle(Q(r.start.data()), Q(r.end.data()));
    float sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += (r.end[i] - r.start[i]) * (r.end[i] - r.start[i]);
    return std::sqrt(sum);
}

}  // namespace engine
