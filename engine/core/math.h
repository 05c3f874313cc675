/*
 * Provides the value types for vectors, colours, rotations and transforms, with the small
 * operations inline and the longer ones in the source file. Vectors feed the quaternion builders,
 * quaternions rotate vectors through operator*, and Mat4::TRS() joins position, rotation and scale
 * in one matrix. The types are plain values without shared state, and their defaults are usable:
 * zero vectors, opaque white, no rotation and the identity matrix.
 */
#pragma once
// Small vector maths. Coordinates are left-handed with +Y up and +Z forward; Euler angles are
// degrees and apply Z, then X, then Y (roll, pitch, yaw), so a yaw turns about world up.
#include <algorithm>
#include <cmath>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Compares exactly, component by component, with no tolerance, so results that differ only by
    // rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Does not check for zero: dividing by it gives infinities or NaN. Normalized() tests the
    // length before it comes here.
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;

    // Saves the square root when only a comparison is needed; the limit must then be squared too,
    // so a length of 1e-6 becomes 1e-12.
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vec3 Normalized() const {
        const float m = Magnitude();
        // A vector too short to have a reliable direction gives zero, not a unit vector.
        // LookRotation() relies on this to detect a missing direction.
        return m > 1e-6f ? *this / m : Vec3{};
    }

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
};

inline constexpr Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}
inline constexpr float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The order of the operands sets the sign: Right x Up is Forward, Up x Forward is Right and
// Forward x Right is Up. LookRotation() builds its axes from these.
inline constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline constexpr Vec3 Scale(const Vec3& a, const Vec3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float Distance(const Vec3& a, const Vec3& b) {
    return (a - b).Magnitude();
}
// `t` is not clamped, so 2 goes as far beyond `b` as `b` is from `a`. Use Clamp01() first where
// that is unwanted.
inline constexpr Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}
inline constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline constexpr float Clamp01(float v) {
    // NaN fails both comparisons and is returned as it came.
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

inline constexpr Color Lerp(const Color& a, const Color& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

struct Quat {
    // w = 1 makes a default quaternion "no rotation"; four zeros would not be a rotation at all.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Compares components, so q and -q differ here although they rotate alike; Angle() treats them
    // as equal.
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat Identity() { return {}; }
    static Quat AngleAxis(float degrees, const Vec3& axis);
    static Quat Euler(const Vec3& degrees);
    static Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
    // Rotation whose forward (+Z) points along `forward`, keeping `up` as close as possible.
    static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up());
    static Quat FromToRotation(const Vec3& from, const Vec3& to);

    // Returns angles from 0 up to a full turn that give the same rotation, not necessarily the
    // numbers passed to Euler(): a pitch of -30 reads back as 330.
    Vec3 EulerAngles() const;
    Quat Normalized() const;
    // Negating the vector part gives the inverse only for a unit quaternion; normalize first if
    // the length may have drifted.
    Quat Inverse() const { return {-x, -y, -z, w}; }
};

// a * b turns by `b` first and then by `a`, so a parent's rotation goes on the left.
Quat operator*(const Quat& a, const Quat& b);
Vec3 operator*(const Quat& q, const Vec3& v);
// For unit quaternions this is the cosine of half the angle between them, up to sign, which
// Slerp() and Angle() build on.
inline float Dot(const Quat& a, const Quat& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
Quat Slerp(const Quat& a, const Quat& b, float t);
// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);

// Column-major 4x4 matrix (m[col][row]), as GL expects.
struct Mat4 {
    // The inner braces are columns, so the translation sits in m[3][0] to m[3][2]. Inverse()
    // depends on this identity default for its singular case.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Mat4 Identity() { return {}; }
    static Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s);
    Mat4 operator*(const Mat4& o) const;
    Vec3 MultiplyPoint(const Vec3& p) const;
    Vec3 MultiplyVector(const Vec3& v) const;
    Mat4 Inverse() const;
};

}  // namespace engine
