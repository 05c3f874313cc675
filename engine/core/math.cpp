/*
 * Builds, combines and applies rotations and 4x4 transforms. Rotations are quaternions made from
 * an axis, Euler angles or directions, and both the quaternion and the matrix product apply their
 * right operand first. TRS() turns a rotation into matrix columns, which the Multiply functions
 * then apply to points and directions. Normalized(), LookRotation() and Inverse() return identity
 * for input too degenerate to divide by.
 */
#include "engine/core/math.h"

namespace engine {

// A quaternion stores the sine and cosine of half the angle: 90 degrees about up gives (0, 0.707,
// 0, 0.707). The axis may have any length that Vec3::Normalized() does not treat as zero.
Quat Quat::AngleAxis(float degrees, const Vec3& axis) {
    const Vec3 n = axis.Normalized();
    const float half = degrees * kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(const Vec3& d) {
    // The right operand acts first, so the order of the factors fixes the order of the turns.
    // EulerAngles() inverts exactly this product, so the two must change together.
    return AngleAxis(d.y, Vec3::Up()) * AngleAxis(d.x, Vec3::Right()) *
           AngleAxis(d.z, Vec3::Forward());
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): q = Ry * Rx * Rz.
    const Quat q = Normalized();
    // The sine of the pitch. For a pure pitch of 30 degrees, x is sin 15 and w is cos 15, so this
    // gives 0.5.
    const float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    Vec3 e;
    // Near a pitch of 90 degrees up or down, yaw and roll turn about the same axis and cannot be
    // told apart. Roll is set to 0 and yaw carries both: Euler(90, 30, 10) comes back as about
    // (90, 20, 0), the same rotation. The early cutoff also keeps asin() away from arguments that
    // rounding pushed past 1.
    if (std::fabs(sinX) >= 0.9999f) {
        e.x = std::copysign(90.0f, sinX);
        e.y = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) *
              kRad2Deg;
        e.z = 0;
    } else {
        e.x = std::asin(sinX) * kRad2Deg;
        e.y = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) *
              kRad2Deg;
        e.z = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) *
              kRad2Deg;
    }
    // asin() and atan2() give signed angles; negative ones move up a full turn, so -30 becomes
    // 330.
    auto wrap = [](float a) { return a < 0 ? a + 360.0f : a; };
    return {wrap(e.x), wrap(e.y), wrap(e.z)};
}

Quat Quat::Normalized() const {
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    // A quaternion of almost no length holds no direction to scale up, so it becomes "no rotation"
    // rather than NaN.
    if (n < 1e-9f) return Identity();
    return {x / n, y / n, z / n, w / n};
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = forward.Normalized();
    // Vec3::Normalized() returns zero for a tiny vector, which is how a missing direction is
    // noticed here.
    if (f.SqrMagnitude() < 1e-12f) return Identity();
    Vec3 r = Cross(up, f);
    // When `up` is parallel to `forward` their cross product vanishes, so another axis stands in.
    // Right is used unless `f` itself lies close to the X axis, where that product would be nearly
    // zero too.
    if (r.SqrMagnitude() < 1e-12f) r = Cross(std::fabs(f.x) < 0.9f ? Vec3::Right() : Vec3::Up(), f);
    r = r.Normalized();
    const Vec3 u = Cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // Each branch solves for a component that is large enough to divide by; `s` is four times that
    // component. The identity matrix has trace 3, so s = 4 and w = 0.25 * 4 = 1. With trace at or
    // below zero, w may be near zero, so the largest diagonal entry picks x, y or z instead.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::FromToRotation(const Vec3& from, const Vec3& to) {
    const Vec3 a = from.Normalized(), b = to.Normalized();
    const float d = Dot(a, b);
    // For opposite vectors the cross product and 1 + d both go to zero, leaving no axis. Any axis
    // perpendicular to `a` gives a valid half turn; Up replaces Right when `a` lies along X.
    if (d < -0.999999f) {
        Vec3 axis = Cross(Vec3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Cross(Vec3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    const Vec3 c = Cross(a, b);
    // (cross, 1 + dot) points along the half-angle quaternion, so normalizing it avoids
    // trigonometry. From X to Y it is (0, 0, 1, 1), which becomes 90 degrees about Z. A zero input
    // vector gives (0, 0, 0, 1), no rotation.
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat operator*(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Expands q * v * inverse(q) into two cross products, which is cheaper than two quaternion
// products. The shortcut holds for unit quaternions only.
Vec3 operator*(const Quat& q, const Vec3& v) {
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

Quat Slerp(const Quat& a, const Quat& bIn, float t) {
    Quat b = bIn;
    float cosTheta = Dot(a, b);
    // q and -q are the same rotation; flipping one when the dot product is negative makes the
    // blend take the shorter way round.
    if (cosTheta < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    // For nearly equal rotations sin(theta) approaches zero and the division below would lose
    // precision or give NaN, so a normalized linear blend is used.
    if (cosTheta > 0.9995f) {
        return Quat{Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t), Lerp(a.w, b.w, t)}
            .Normalized();
    }
    const float theta = std::acos(cosTheta);
    const float s = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Angle(const Quat& a, const Quat& b) {
    // The absolute value makes q and -q count as equal, and the cap keeps acos() from returning
    // NaN when rounding lifts the dot product above 1. The result lies between 0 and 180.
    const float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

// The first three columns are the scaled axes after rotation and the last is the translation, so a
// point is scaled, then rotated, then moved.
Mat4 Mat4::TRS(const Vec3& t, const Quat& r, const Vec3& s) {
    Mat4 out;
    const Vec3 cx = r * Vec3{s.x, 0, 0};
    const Vec3 cy = r * Vec3{0, s.y, 0};
    const Vec3 cz = r * Vec3{0, 0, s.z};
    out.m[0][0] = cx.x, out.m[0][1] = cx.y, out.m[0][2] = cx.z, out.m[0][3] = 0;
    out.m[1][0] = cy.x, out.m[1][1] = cy.y, out.m[1][2] = cy.z, out.m[1][3] = 0;
    out.m[2][0] = cz.x, out.m[2][1] = cz.y, out.m[2][2] = cz.z, out.m[2][3] = 0;
    out.m[3][0] = t.x, out.m[3][1] = t.y, out.m[3][2] = t.z, out.m[3][3] = 1;
    return out;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[k][row] * o.m[c][k];
            r.m[c][row] = sum;
        }
    return r;
}

Vec3 Mat4::MultiplyPoint(const Vec3& p) const {
    const float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
    const float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
    const float z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
    const float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
    // Divides by w only when it differs from 1, as after a projection; when w is nearly zero the
    // undivided point is returned.
    return (std::fabs(w - 1.0f) > 1e-6f && std::fabs(w) > 1e-9f) ? Vec3{x / w, y / w, z / w}
                                                                 : Vec3{x, y, z};
}

// Leaves out the translation column, so directions turn and scale but do not move.
Vec3 Mat4::MultiplyVector(const Vec3& v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Mat4 Mat4::Inverse() const {
    // General 4x4 inverse by cofactors.
    const float* a = &m[0][0];
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along a[0] to a[3], reusing the cofactors already computed. A matrix that flattens
    // space, such as one with a zero scale, has determinant 0 and returns `r`, which is still the
    // identity it was constructed as.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    if (std::fabs(det) < 1e-12f) return r;
    det = 1.0f / det;
    float* o = &r.m[0][0];
    for (int i = 0; i < 16; ++i)
        o[i] = inv[i] * det;
    return r;
}

}  // namespace engine
