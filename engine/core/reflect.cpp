/*
 * Converts the maths types to and from JSON arrays of numbers. Reading goes through one helper
 * that checks length and element types first, so a rejected value leaves the target untouched.
 * Rotations and colours also accept a shorter, three-number form.
 */
#include "engine/core/reflect.h"

namespace engine::detail {
namespace {

bool ReadFloats(const nlohmann::json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
    }
    // Runs only after every element passed, so `out` is never partly filled.
    for (size_t i = 0; i < n; ++i)
        out[i] = j[i].get<float>();
    return true;
}

}  // namespace

void ToJson(const Vec2& v, nlohmann::json& j) {
    j = {v.x, v.y};
}
void ToJson(const Vec3& v, nlohmann::json& j) {
    j = {v.x, v.y, v.z};
}
void ToJson(const Quat& v, nlohmann::json& j) {
    j = {v.x, v.y, v.z, v.w};
}
void ToJson(const Color& v, nlohmann::json& j) {
    j = {v.r, v.g, v.b, v.a};
}

bool FromJson(Vec2& v, const nlohmann::json& j) {
    float f[2];
    if (!ReadFloats(j, f, 2)) return false;
    v = {f[0], f[1]};
    return true;
}
bool FromJson(Vec3& v, const nlohmann::json& j) {
    float f[3];
    if (!ReadFloats(j, f, 3)) return false;
    v = {f[0], f[1], f[2]};
    return true;
}
bool FromJson(Quat& v, const nlohmann::json& j) {
    float f[4];
    if (ReadFloats(j, f, 4)) {
        // Authored numbers need not have unit length: (0, 0, 0, 2) becomes (0, 0, 0, 1), and four
        // zeros become the identity.
        v = Quat{f[0], f[1], f[2], f[3]}.Normalized();
        return true;
    }
    // Three numbers are Euler angles in degrees, the friendlier form for authored files.
    if (ReadFloats(j, f, 3)) {
        v = Quat::Euler(f[0], f[1], f[2]);
        return true;
    }
    return false;
}
bool FromJson(Color& v, const nlohmann::json& j) {
    float f[4];
    if (ReadFloats(j, f, 4)) {
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
    if (ReadFloats(j, f, 3)) {
        // Three numbers mean an opaque colour.
        v = {f[0], f[1], f[2], 1.0f};
        return true;
    }
    return false;
}

}  // namespace engine::detail
