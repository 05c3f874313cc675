/*
 * Checks the camera's matrices, screen conversions, viewport and choice of main camera against
 * values worked out by hand. The fixture's camera stands at (1, 2, 3) looking along +X, so depth
 * is simply x - 1, height on screen follows y, and sideways position follows z. Near 0.5 and far
 * 50 put the clip planes at x = 1.5 and x = 51.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"

using namespace engine;

namespace {

// Matrices are indexed column first, with the translation in m[3]. Dividing by w turns clip
// coordinates into the -1 to 1 range; a point level with the camera has w = 0 and cannot be used.
Vec3 Project(const Mat4& m, const Vec3& p) {
    const float x = m.m[0][0] * p.x + m.m[1][0] * p.y + m.m[2][0] * p.z + m.m[3][0];
    const float y = m.m[0][1] * p.x + m.m[1][1] * p.y + m.m[2][1] * p.z + m.m[3][1];
    const float z = m.m[0][2] * p.x + m.m[1][2] * p.y + m.m[2][2] * p.z + m.m[3][2];
    const float w = m.m[0][3] * p.x + m.m[1][3] * p.y + m.m[2][3] * p.z + m.m[3][3];
    return {x / w, y / w, z / w};
}

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        SceneObject* o = scene_.CreateObject("Camera");
        o->transform().SetPosition({1, 2, 3});
        o->transform().SetEulerAngles({0, 90, 0});  // looking along +X
        camera_ = o->AddComponent<Camera>();
        camera_->nearClipPlane = 0.5f;
        camera_->farClipPlane = 50;
    }
    Scene scene_;
    Camera* camera_;
};

}  // namespace

TEST_F(CameraTest, ProjectionMapsNearAndFarToTheClipRange) {
    const Mat4 vp = camera_->ProjectionMatrix() * camera_->ViewMatrix();
    EXPECT_NEAR(Project(vp, {1.5f, 2, 3}).z, -1, 1e-4f);
    EXPECT_NEAR(Project(vp, {51, 2, 3}).z, 1, 1e-3f);
    const Vec3 centre = Project(vp, {20, 2, 3});
    EXPECT_NEAR(centre.x, 0, 1e-5f);
    EXPECT_NEAR(centre.y, 0, 1e-5f);
    // -Z is to the camera's right when it looks along +X (left-handed).
    EXPECT_GT(Project(vp, {20, 2, 0}).x, 0);
    EXPECT_GT(Project(vp, {20, 5, 3}).y, 0);
}

TEST_F(CameraTest, ScreenPointsAndRaysAgree) {
    camera_->SetScreenSize(540, 960);
    const ViewRay centre = camera_->ScreenPointToRay({270, 480});
    EXPECT_NEAR(centre.direction.x, 1, 1e-5f);
    // Rays start on the near plane, 1 + 0.5, not at the camera itself.
    EXPECT_NEAR(centre.origin.x, 1.5f, 1e-5f);
    const Vec3 target{10, 4, 1};
    const Vec3 screen = camera_->WorldToScreenPoint(target);
    // Screen z is depth along the view, 10 - 1 = 9, not the straight distance to the point.
    EXPECT_NEAR(screen.z, 9, 1e-4f);
    const ViewRay ray = camera_->ScreenPointToRay({screen.x, screen.y});
    // Lands on the target only if the ray's direction has unit length.
    const Vec3 hit = ray.origin + ray.direction * Distance(ray.origin, target);
    EXPECT_NEAR(Distance(hit, target), 0, 1e-3f);
}

TEST_F(CameraTest, ViewportRectPlacesPixelsAndAspect) {
    camera_->SetScreenSize(1000, 500);
    camera_->rect = {0.5f, 0.5f, 0.5f, 0.5f};
    int r[4];
    camera_->PixelRect(r);
    EXPECT_EQ(r[0], 500);
    EXPECT_EQ(r[1], 250);
    EXPECT_EQ(r[2], 500);
    EXPECT_EQ(r[3], 250);
    // Taken from the rectangle, 500 / 250; here the whole frame has the same ratio.
    EXPECT_FLOAT_EQ(camera_->aspect(), 2.0f);
    const Vec3 s = camera_->WorldToScreenPoint({20, 2, 3});
    // Screen points count from the frame's corner, not the rectangle's: 500 + 500 / 2 = 750 and
    // 250 + 250 / 2 = 375.
    EXPECT_NEAR(s.x, 750, 1e-2f);
    EXPECT_NEAR(s.y, 375, 1e-2f);
    // A rectangle sticking out of the frame is cut to it.
    camera_->rect = {0.8f, -0.5f, 1, 1};
    camera_->PixelRect(r);
    // Across, 0.8 to 1.8 is cut to 0.8 to 1, pixels 800 to 1000. Upwards, -0.5 to 0.5 is cut to 0
    // to 0.5, pixels 0 to 250.
    EXPECT_EQ(r[0], 800);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(r[2], 200);
    EXPECT_EQ(r[3], 250);
}

TEST_F(CameraTest, OrthographicRaysAreParallel) {
    camera_->orthographic = true;
    camera_->orthographicSize = 4;
    camera_->SetScreenSize(500, 500);
    const ViewRay top = camera_->ViewportPointToRay({0.5f, 1});
    EXPECT_NEAR(top.direction.x, 1, 1e-5f);
    // The size is half the view's height, so the top edge is at 2 + 4 = 6.
    EXPECT_NEAR(top.origin.y, 6, 1e-4f);
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirstDrawn) {
    auto* other = scene_.CreateObject("Second")->AddComponent<Camera>();
    // The lower depth draws first, although this camera was created second.
    other->depth = -2;
    EXPECT_EQ(Camera::Main(scene_), other);
    camera_->sceneObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(scene_), camera_);
    // A disabled camera is passed over even with the tag.
    camera_->SetEnabled(false);
    EXPECT_EQ(Camera::Main(scene_), other);
    Scene empty;
    EXPECT_EQ(Camera::Main(empty), nullptr);
}
