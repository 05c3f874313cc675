// The CPU occlusion buffer on its own: what a wall hides and what it must not, near-plane
// cases, and, over random scenes, that everything it calls hidden really is behind an
// occluder along every line of sight to its surface.
#include "engine/render/occlusion_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/primitives.h"

using namespace engine;

namespace {

constexpr int kScreenW = 540, kScreenH = 960;

struct Solid {
    Vec3 position;
    Vec3 scale;
    Vec3 euler;
    Mat4 Model() const { return Mat4::TRS(position, Quat::Euler(euler), scale); }
};

class OcclusionBufferTest : public ::testing::Test {
protected:
    OcclusionBufferTest() {
        SceneObject* o = scene_.CreateObject("Camera");
        camera_ = o->AddComponent<Camera>();
    }
    // Starts the buffer for the camera as it stands and draws the walls into it.
    void Draw(const std::vector<Solid>& walls) {
        const Mat4 vp =
            camera_->ProjectionMatrix(float(kScreenW) / float(kScreenH)) * camera_->ViewMatrix();
        buffer_.Begin(vp, kScreenW, kScreenH);
        for (const Solid& w : walls)
            buffer_.AddOccluder(*PrimitiveMesh("Box"), w.Model());
    }
    bool Hidden(const Solid& box) const {
        return buffer_.IsHidden(PrimitiveMesh("Box")->bounds, box.Model());
    }
    // Screen x (pixels) of a world point.
    float ScreenX(const Vec3& p) const { return camera_->WorldToScreenPoint(p).x; }

    Scene scene_;
    Camera* camera_ = nullptr;
    OcclusionBuffer buffer_;
};

// A wall 6 wide and 6 high facing the camera, its front face 9.75 ahead.
const Solid kWall{{0, 0, 10}, {6, 6, 0.5f}, {}};

}  // namespace

TEST_F(OcclusionBufferTest, AWallHidesWhatIsWhollyBehindIt) {
    Draw({kWall});
    EXPECT_FALSE(buffer_.empty());
    EXPECT_EQ(buffer_.width(), OcclusionBuffer::kWidth);
    EXPECT_EQ(buffer_.height(), 228);  // the viewport's aspect
    const struct {
        const char* what;
        Solid box;
        bool hidden;
    } cases[] = {
        {"right behind", {{0, 0, 20}, {1, 1, 1}, {}}, true},
        {"far behind, turned", {{1, -1, 60}, {2, 3, 2}, {30, 45, 10}}, true},
        {"touching the back face", {{0, 0, 10.75f}, {1, 1, 1}, {}}, true},
        {"a plate sunk 3 cm into its face", {{0, 0, 9.785f}, {1, 1, 0.01f}, {}}, true},
        {"a plate 2 cm in front of its face", {{0, 0, 9.725f}, {1, 1, 0.01f}, {}}, false},
        {"in front", {{0, 0, 5}, {1, 1, 1}, {}}, false},
        {"cutting through the wall", {{0, 0, 10}, {1, 1, 2}, {}}, false},
        {"beside it", {{9, 0, 20}, {1, 1, 1}, {}}, false},
        {"above it, far", {{0, 20, 40}, {1, 1, 1}, {}}, false},
        {"wider than the wall behind it", {{0, 0, 11}, {8, 1, 1}, {}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hidden(c.box), c.hidden) << c.what;
}

TEST_F(OcclusionBufferTest, ABoxPeekingPastTheEdgeByAFewPixelsStays) {
    Draw({kWall});
    const float wallEdge = ScreenX({3, 0, 9.75f});
    // Slide a box behind the wall outwards until its silhouette pokes out by 3 pixels.
    for (float peek : {3.0f, 1.0f}) {
        float x = 0;
        while (ScreenX({x + 0.5f, 0, 19.5f}) < wallEdge + peek)
            x += 0.001f;
        EXPECT_FALSE(Hidden({{x, 0, 20}, {1, 1, 1}, {}})) << peek << " pixels";
    }
    // Well inside the edge it is hidden, so the above is not a buffer that hides nothing.
    float inside = 0;
    while (ScreenX({inside + 0.5f, 0, 19.5f}) < wallEdge - 20)
        inside += 0.001f;
    EXPECT_TRUE(Hidden({{inside, 0, 20}, {1, 1, 1}, {}}));
}

TEST_F(OcclusionBufferTest, ACornerPokingOutOfASlantedWallStays) {
    // A wall seen at a grazing angle: its depth changes fast across each texel. A small cube
    // slid along it with one corner 1 cm out of its face is never hidden; sunk behind the
    // face it is.
    const Solid wall{{0, 0, 12}, {0.5f, 6, 16}, {0, 20, 0}};
    Draw({wall});
    const Mat4 model = wall.Model();
    const Vec3 outward = model.MultiplyVector({1, 0, 0}).Normalized();  // faces the camera
    const Vec3 diagonal = Vec3{1, 1, 1}.Normalized();
    int sunkHidden = 0;
    for (int i = 0; i <= 40; ++i) {
        const Vec3 onFace = model.MultiplyPoint({0.5f, 0, -0.45f + 0.9f * i / 40.0f});
        // The cube's corner along -diagonal turned to the camera's side of the face.
        const float size = 0.2f;
        for (float depth : {-0.01f, 0.6f}) {
            const Quat turn = Quat::FromToRotation(-diagonal, outward);
            const Vec3 corner = onFace - outward * depth;
            const Vec3 center = corner - (turn * -diagonal) * (size * std::sqrt(3.0f) * 0.5f);
            const bool hidden = buffer_.IsHidden(PrimitiveMesh("Box")->bounds,
                                                 Mat4::TRS(center, turn, Vec3::One() * size));
            if (depth < 0) {
                EXPECT_FALSE(hidden) << "poking out at " << i;
            } else {
                sunkHidden += hidden;
            }
        }
    }
    EXPECT_GT(sunkHidden, 30);
}

TEST_F(OcclusionBufferTest, ANarrowGapBetweenTwoWallsShowsWhatIsBehindIt) {
    // Two walls overlapping by ten pixels hide the box behind their seam; pulled half a
    // pixel apart, it shows through.
    const float unitsPerPixel = 1.0f / (ScreenX({1, 0, 9.75f}) - ScreenX({0, 0, 9.75f}));
    for (float gapPixels : {-10.0f, 0.5f}) {
        const float half = gapPixels * unitsPerPixel * 0.5f;
        Draw({{{-3 - half, 0, 10}, {6, 6, 0.5f}, {}}, {{3 + half, 0, 10}, {6, 6, 0.5f}, {}}});
        const Solid box{{0, 0, 20}, {1, 1, 1}, {}};
        EXPECT_EQ(Hidden(box), gapPixels < 0) << gapPixels << " pixel gap";
    }
}

TEST_F(OcclusionBufferTest, BoxesAtOrBehindTheNearPlaneAreNeverHidden) {
    Draw({kWall});
    EXPECT_FALSE(Hidden({{0, 0, 0.3f}, {1, 1, 1}, {}})) << "straddling the near plane";
    EXPECT_FALSE(Hidden({{0, 0, -10}, {1, 1, 1}, {}})) << "behind the camera";
    EXPECT_FALSE(Hidden({{0, 0, -0.2f}, {1, 1, 1}, {}})) << "around the camera";
    EXPECT_FALSE(Hidden({{0, 0, 10}, {1, 1, 40}, {}})) << "through the wall and past the camera";
}

TEST_F(OcclusionBufferTest, AWallCutByTheNearPlaneHidesOnlyBehindWhatIsDrawnOfIt) {
    // The camera stands inside a block: every face it could see is behind it or turned away,
    // so the block draws nothing and hides nothing.
    Draw({{{0, 0, 0.5f}, {40, 40, 2}, {}}});
    EXPECT_FALSE(Hidden({{0, 0, 10}, {1, 1, 1}, {}}));
    // A side wall running past the camera: its inner face is drawn from the near plane on
    // and hides what is behind it; the box seen past its cut end is not.
    Draw({{{-2, 0, 10}, {1, 8, 40}, {}}});
    EXPECT_FALSE(buffer_.empty());
    EXPECT_TRUE(Hidden({{-3, 0, 12}, {1, 1, 1}, {}})) << "behind the side wall";
    EXPECT_FALSE(Hidden({{3, 0, 12}, {1, 1, 1}, {}})) << "on the open side";
}

TEST_F(OcclusionBufferTest, AnEmptyBufferHidesNothing) {
    Draw({});
    EXPECT_TRUE(buffer_.empty());
    EXPECT_FALSE(Hidden({{0, 0, 20}, {1, 1, 1}, {}}));
    // A wall wholly behind the camera covers nothing either.
    Draw({{{0, 0, -10}, {6, 6, 0.5f}, {}}});
    EXPECT_TRUE(buffer_.empty());
    EXPECT_FALSE(Hidden({{0, 0, -20}, {1, 1, 1}, {}}));
}

TEST_F(OcclusionBufferTest, AnOccluderIsNeverHiddenByItself) {
    const Solid shapes[] = {kWall,
                            {{2, -1, 8}, {3, 1, 4}, {20, 40, 0}},
                            {{0, 0, 3}, {1, 1, 1}, {0, 45, 45}},
                            {{-1, 2, 30}, {10, 0.2f, 10}, {5, 0, 0}}};
    for (const Solid& s : shapes) {
        Draw({s});
        EXPECT_FALSE(Hidden(s)) << s.position.z;
    }
}

namespace {

// Distance along the ray to where it enters the solid ahead of the origin, or a negative
// value when it misses or starts inside (then only faces turned away lie ahead).
float RayEnters(const Solid& s, const Vec3& origin, const Vec3& dir) {
    const Mat4 inv = s.Model().Inverse();
    const Vec3 o = inv.MultiplyPoint(origin), d = inv.MultiplyVector(dir);
    float t0 = -1e30f, t1 = 1e30f;
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(ds[i]) < 1e-12f) {
            if (std::fabs(os[i]) > 0.5f) return -1;
            continue;
        }
        float a = (-0.5f - os[i]) / ds[i], b = (0.5f - os[i]) / ds[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    return t0 <= t1 && t0 >= 0 ? t0 : -1;
}

Solid RandomSolid(Random& r, float zMin, float zMax, float sizeMin, float sizeMax) {
    return {{r.Range(-8.0f, 8.0f), r.Range(-8.0f, 8.0f), r.Range(zMin, zMax)},
            {r.Range(sizeMin, sizeMax), r.Range(sizeMin, sizeMax), r.Range(sizeMin, sizeMax)},
            {r.Range(-60.0f, 60.0f), r.Range(0.0f, 360.0f), r.Range(-60.0f, 60.0f)}};
}

}  // namespace

TEST_F(OcclusionBufferTest, EverythingCalledHiddenIsBehindAnOccluderAlongEverySightLine) {
    int hiddenTotal = 0;
    for (bool orthographic : {false, true}) {
        camera_->orthographic = orthographic;
        camera_->orthographicSize = 10;
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            Random r(seed);
            std::vector<Solid> walls;
            for (int i = 0; i < 8; ++i)
                walls.push_back(RandomSolid(r, 4, 20, 1, 9));
            Draw(walls);
            const Vec3 eye = camera_->transform().position();
            const Vec3 forward = camera_->transform().forward();
            const float near = camera_->nearClipPlane;
            for (int i = 0; i < 150; ++i) {
                const Solid box = RandomSolid(r, 8, 40, 0.2f, 2);
                if (!Hidden(box)) continue;
                ++hiddenTotal;
                // Points over every face of the box in view: each must sit behind some wall.
                const Mat4 model = box.Model();
                for (int face = 0; face < 6; ++face) {
                    for (int a = 0; a <= 8; ++a)
                        for (int b = 0; b <= 8; ++b) {
                            float local[3];
                            local[face / 2] = face % 2 ? 0.5f : -0.5f;
                            local[(face / 2 + 1) % 3] = a / 8.0f - 0.5f;
                            local[(face / 2 + 2) % 3] = b / 8.0f - 0.5f;
                            const Vec3 p = model.MultiplyPoint({local[0], local[1], local[2]});
                            // What lies outside the view is not drawn either way.
                            const Vec3 vp = camera_->WorldToViewportPoint(p);
                            if (vp.x < 0 || vp.x > 1 || vp.y < 0 || vp.y > 1) continue;
                            const Vec3 origin = orthographic ? p - forward * 100.0f : eye;
                            const Vec3 toP = p - origin;
                            const float reach = toP.Magnitude();
                            const Vec3 dir = toP / reach;
                            // The GPU sees a wall where the ray enters it past the near plane.
                            float nearest = 1e30f;
                            for (const Solid& w : walls) {
                                const float t = RayEnters(w, origin, dir);
                                if (t >= 0 && Dot(origin + dir * t - eye, forward) >= near)
                                    nearest = std::min(nearest, t);
                            }
                            ASSERT_LT(nearest, reach - 1e-3f)
                                << "seed " << seed << " box " << i << " face " << face
                                << (orthographic ? " orthographic" : " perspective");
                        }
                }
            }
        }
    }
    // Random walls hide a fair share of random boxes; none at all would mean a dead buffer.
    EXPECT_GT(hiddenTotal, 100);
}
