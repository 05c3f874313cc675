/*
 * Turns a camera's settings and transform into pixel rectangles, matrices and picking rays, and
 * keeps the camera in its scene's RenderWorld list while it is enabled. PixelRect is the base of
 * the screen maths: aspect comes from it, and the projection, rays and point conversions build on
 * both. Results follow the last SetScreenSize, so set the size before converting screen points.
 * Main searches the same list that enabling and disabling maintain.
 */
#include "engine/render/camera.h"

#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace engine {

void Camera::Reflect(FieldVisitor& v) {
    v.Field("fieldOfView", fieldOfView);
    v.Field("nearClipPlane", nearClipPlane);
    v.Field("farClipPlane", farClipPlane);
    v.Field("orthographic", orthographic);
    v.Field("orthographicSize", orthographicSize);
    v.Field("clearFlags", clearFlags);
    v.Field("backgroundColor", backgroundColor);
    v.Field("depth", depth);
    v.Field("cullingMask", cullingMask);
    v.Field("rectX", rect.x);
    v.Field("rectY", rect.y);
    v.Field("rectWidth", rect.width);
    v.Field("rectHeight", rect.height);
    v.Field("occlusionCulling", occlusionCulling);
}

void Camera::OnEnable() {
    RenderWorld::Enlist(scene().GetOrAddSystem<RenderWorld>().cameras, this);
}

// Looks the system up without creating it, so a camera disabled after the RenderWorld has gone
// does nothing.
void Camera::OnDisable() {
    if (auto* w = scene().GetSystem<RenderWorld>()) RenderWorld::Delist(w->cameras, this);
}

// At least one pixel each way, so a zero or negative size can't give an empty frame.
void Camera::SetScreenSize(int width, int height) {
    screenWidth_ = std::max(1, width);
    screenHeight_ = std::max(1, height);
}

// Rounds the edges, not the width, so neighbouring cameras meet without a gap or overlap. In a
// frame 541 wide, the left half spans 0 to 271 and the right half starts at 271 and is 270 wide.
void Camera::PixelRect(int out[4]) const {
    const float x0 = Clamp01(rect.x), y0 = Clamp01(rect.y);
    const float x1 = Clamp01(rect.x + rect.width), y1 = Clamp01(rect.y + rect.height);
    out[0] = int(std::lround(x0 * screenWidth_));
    out[1] = int(std::lround(y0 * screenHeight_));
    out[2] = std::max(0, int(std::lround(x1 * screenWidth_)) - out[0]);
    out[3] = std::max(0, int(std::lround(y1 * screenHeight_)) - out[1]);
}

float Camera::aspect() const {
    int r[4];
    PixelRect(r);
    return r[3] > 0 ? float(r[2]) / float(r[3]) : 1.0f;
}

// Scale is left out, so a scaled parent can't stretch the view.
Mat4 Camera::ViewMatrix() const {
    return Mat4::TRS(transform().position(), transform().rotation(), Vec3::One()).Inverse();
}

Mat4 Camera::ProjectionMatrix(float aspectRatio) const {
    // Left-handed view space (+Z ahead) to GL clip space: z in [near, far] maps to [-1, 1].
    const float n = std::max(nearClipPlane, 1e-4f);
    // Keeps far beyond near; equal planes would divide by zero below.
    const float f = std::max(farClipPlane, n + 1e-3f);
    const float a = aspectRatio > 0 ? aspectRatio : 1.0f;
    Mat4 p;
    p.m[3][3] = 0;
    if (orthographic) {
        const float h = std::max(orthographicSize, 1e-4f);
        p.m[0][0] = 1.0f / (h * a);
        p.m[1][1] = 1.0f / h;
        // Depth is linear here: z = n gives -1 and z = f gives 1.
        p.m[2][2] = 2.0f / (f - n);
        p.m[3][2] = -(f + n) / (f - n);
        p.m[3][3] = 1;
        return p;
    }
    const float t = 1.0f / std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * kDeg2Rad * 0.5f);
    p.m[0][0] = t / a;
    p.m[1][1] = t;
    p.m[2][2] = (f + n) / (f - n);
    p.m[3][2] = -2.0f * f * n / (f - n);
    // Copies view z into clip w, so the GPU's divide shrinks distant things. At z = n, clip z is
    // -n and w is n, which gives -1.
    p.m[2][3] = 1;
    return p;
}

ViewRay Camera::ViewportPointToRay(Vec2 vp) const {
    const Transform& t = transform();
    const float nx = vp.x * 2.0f - 1.0f, ny = vp.y * 2.0f - 1.0f;
    const float n = std::max(nearClipPlane, 1e-4f);
    const float a = aspect();
    if (orthographic) {
        const float h = orthographicSize;
        const Vec3 local{nx * h * a, ny * h, n};
        return {t.position() + t.rotation() * local, t.forward()};
    }
    const float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    // With z = 1, scaling by n lands exactly on the near plane. For a 90 degree view with aspect
    // 1, viewport (1, 0.5) gives (1, 0, 1).
    const Vec3 dirLocal = Vec3{nx * tanHalf * a, ny * tanHalf, 1.0f};
    const Vec3 dir = (t.rotation() * dirLocal).Normalized();
    return {t.position() + t.rotation() * (dirLocal * n), dir};
}

ViewRay Camera::ScreenPointToRay(Vec2 sp) const {
    int r[4];
    PixelRect(r);
    const float w = std::max(1, r[2]), h = std::max(1, r[3]);
    return ViewportPointToRay({(sp.x - r[0]) / w, (sp.y - r[1]) / h});
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Transform& t = transform();
    const Vec3 v = t.rotation().Inverse() * (world - t.position());
    const float a = aspect();
    float nx, ny;
    if (orthographic) {
        nx = v.x / (orthographicSize * a);
        ny = v.y / orthographicSize;
    } else {
        const float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
        // Avoids dividing by zero in the camera's plane. Points behind keep their negative z,
        // which mirrors x and y, so check the returned z before using them.
        const float z = std::fabs(v.z) > 1e-6f ? v.z : 1e-6f;
        nx = v.x / (z * tanHalf * a);
        ny = v.y / (z * tanHalf);
    }
    return {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, v.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    int r[4];
    PixelRect(r);
    const Vec3 vp = WorldToViewportPoint(world);
    return {r[0] + vp.x * r[2], r[1] + vp.y * r[3], vp.z};
}

Camera* Camera::Main(Scene& scene) {
    auto* w = scene.GetSystem<RenderWorld>();
    if (!w || w->cameras.empty()) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : w->cameras) {
        if (c->sceneObject().CompareTag("MainCamera")) return c;
        // Strictly less, so of equal depths the one earlier in the list wins.
        if (!first || c->depth < first->depth) first = c;
    }
    return first;
}

}  // namespace engine
