#pragma once
// A view into the scene. Cameras draw in order of `depth` (lowest first), each into its
// normalized rectangle of the frame, showing the layers in its culling mask.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// What a camera does to its rectangle before drawing.
enum class CameraClearFlags : int {
    Skybox = 1,      // clear depth, paint the sky (the background colour when there is none)
    SolidColor = 2,  // clear to the background colour
    Depth = 3,       // keep the colours below, clear depth only
    Nothing = 4,     // draw over everything as it is
};

struct ViewRay {
    Vec3 origin;
    Vec3 direction;  // unit length
};

// Fractions of the frame; (0, 0) is the bottom left.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
};

class Camera : public Component {
    ENGINE_COMPONENT(Camera)
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height, world units
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    float depth = 0;
    int cullingMask = -1;  // bit per layer; -1 shows everything
    ViewportRect rect;
    // Leave out meshes wholly hidden behind big solid boxes nearer to the camera. The picture
    // is the same either way; off draws everything that passes the view test.
    bool occlusionCulling = true;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    bool Sees(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1); }

    // The frame size this camera last drew into (540 x 960 until it has drawn).
    void SetScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // Its rectangle in pixels: x, y from the bottom left, width, height.
    void PixelRect(int out[4]) const;
    float aspect() const;

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const { return ProjectionMatrix(aspect()); }
    Mat4 ProjectionMatrix(float aspect) const;

    // (0, 0) is the bottom left of the camera's rectangle, (1, 1) the top right; the ray
    // starts on the near plane.
    ViewRay ViewportPointToRay(Vec2 viewportPoint) const;
    // Pixels of the whole frame, from the bottom left.
    ViewRay ScreenPointToRay(Vec2 screenPoint) const;
    // x, y in pixels from the bottom left; z is the distance in front of the camera.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;

    // The enabled camera tagged "MainCamera", else the one drawn first; null when there is
    // no camera.
    static Camera* Main(Scene& scene);

private:
    int screenWidth_ = 540;
    int screenHeight_ = 960;
};

}  // namespace engine
