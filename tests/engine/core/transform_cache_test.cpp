// World values are cached between reads. Whatever the order of edits and reads, a cached
// value must be bit for bit what a fresh walk up the chain gives, and reading must never
// change what later edits produce.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/core/scene.h"

using namespace engine;

namespace {

Mat4 FreshWorld(const Transform& t) {
    const Mat4 local = Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    return t.parent() ? FreshWorld(*t.parent()) * local : local;
}

Quat FreshRotation(const Transform& t) {
    return t.parent() ? (FreshRotation(*t.parent()) * t.localRotation()).Normalized()
                      : t.localRotation();
}

template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A small scene driven by a seeded script of edits; `readEvery` adds world reads of random
// transforms between the edits (0: none).
struct Playground {
    Scene scene;
    std::vector<SceneObject*> objects;

    explicit Playground(int count) {
        for (int i = 0; i < count; ++i) {
            Transform* parent = i > 0 ? &objects[static_cast<size_t>(i / 2)]->transform() : nullptr;
            objects.push_back(scene.CreateObject("o" + std::to_string(i), parent));
        }
    }

    Transform& at(size_t i) { return objects[i]->transform(); }

    // Returns a description of the first transform whose cache disagrees, or "".
    std::string CheckCaches() {
        for (size_t i = 0; i < objects.size(); ++i) {
            const Transform& t = at(i);
            if (!SameBits(t.rotation(), FreshRotation(t)))
                return "rotation of o" + std::to_string(i);
            if (!SameBits(t.localToWorldMatrix(), FreshWorld(t)))
                return "matrix of o" + std::to_string(i);
        }
        return "";
    }

    void Run(unsigned seed, int steps, int readEvery, bool checkEachStep) {
        std::mt19937 rng(seed);
        std::mt19937 readRng(seed + 1);  // reads must not shift the edit script
        auto pick = [&] { return static_cast<size_t>(rng() % objects.size()); };
        auto value = [&] {
            return static_cast<float>(static_cast<int>(rng() % 200) - 100) * 0.05f;
        };
        auto vec = [&] { return Vec3{value(), value(), value()}; };
        auto rot = [&] { return Quat::Euler(vec() * 30.0f); };
        for (int step = 0; step < steps; ++step) {
            Transform& t = at(pick());
            switch (rng() % 10) {
                case 0:
                    t.SetLocalPosition(vec());
                    break;
                case 1:
                    t.SetLocalRotation(rot());
                    break;
                case 2:
                    t.SetLocalScale(Vec3{1, 1, 1} + vec() * 0.1f);
                    break;
                case 3:
                    t.SetPosition(vec());
                    break;
                case 4:
                    t.SetRotation(rot());
                    break;
                case 5:
                    t.Rotate(vec() * 20.0f, rng() % 2 == 0);
                    break;
                case 6:
                    t.Translate(vec());
                    break;
                case 7: {
                    Transform& p = at(pick());
                    const bool stays = rng() % 2 == 0;
                    t.SetParent(rng() % 4 == 0 ? nullptr : &p, stays);  // cycles are refused
                    break;
                }
                case 8: {
                    Transform& into = at(pick());
                    if (objects.size() < 24 && !into.IsChildOf(&t))
                        objects.push_back(scene.Instantiate(t.sceneObject(), &into));
                    break;
                }
                default:
                    t.LookAt(vec());
                    break;
            }
            if (readEvery > 0 && step % readEvery == 0) {
                Transform& r = at(readRng() % objects.size());
                (void)r.position();
                (void)r.rotation();
            }
            if (checkEachStep) {
                const std::string bad = CheckCaches();
                ASSERT_EQ(bad, "") << "after step " << step;
            }
        }
    }
};

TEST(TransformCache, CachedWorldValuesEqualAFreshWalk) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        Playground g(12);
        g.Run(seed, 400, 1, true);
    }
}

TEST(TransformCache, ReadingDoesNotChangeWhatEditsProduce) {
    for (unsigned seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        Playground quiet(12), watched(12);
        quiet.Run(seed, 400, 0, false);
        watched.Run(seed, 400, 1, false);
        for (size_t i = 0; i < quiet.objects.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(SameBits(quiet.at(i).localPosition(), watched.at(i).localPosition()));
            EXPECT_TRUE(SameBits(quiet.at(i).localRotation(), watched.at(i).localRotation()));
            EXPECT_TRUE(SameBits(quiet.at(i).localScale(), watched.at(i).localScale()));
            EXPECT_TRUE(
                SameBits(quiet.at(i).localToWorldMatrix(), watched.at(i).localToWorldMatrix()));
        }
    }
}

// Until the end of the frame a destroyed object can still be read: it has left its parent,
// for its position as much as its rotation, whether or not anyone read it before.
TEST(TransformCache, ADestroyedObjectReadsAsLeftItsParent) {
    for (const bool readBefore : {false, true}) {
        SCOPED_TRACE(readBefore);
        Playground g(6);  // o1 under o0; o2 and o3 under o1
        g.at(0).SetPositionAndRotation({5, 0, 0}, Quat::Euler(0, 90, 0));
        g.at(1).SetLocalPosition({0, 0, 2});
        g.at(3).SetLocalPosition({0, 1, 0});
        if (readBefore) {
            (void)g.at(3).position();
            (void)g.at(3).rotation();
        }
        g.scene.DestroyImmediate(g.objects[1]);
        EXPECT_EQ(g.CheckCaches(), "");
        const Vec3 p = g.at(3).position();
        EXPECT_NEAR(p.x, 0, 1e-5f);
        EXPECT_NEAR(p.y, 1, 1e-5f);
        EXPECT_NEAR(p.z, 2, 1e-5f);
    }
}

}  // namespace
