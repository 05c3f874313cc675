#include "tools/clips/humanoid_clips.h"

namespace clips {

using engine::Quat;

namespace {

constexpr const char* kSelf = ".";

// The hand model kicks up and back and settles: keys relative to where the model sits.
ClipWriter GunShoot() {
    ClipWriter clip("weapon_shoot", 0.3f, false);
    clip.SetRestSpace();
    const struct {
        float t, pitch, back;
    } keys[] = {{0, 0, 0}, {0.04f, -14, 0.06f}, {0.14f, -4, 0.015f}, {0.3f, 0, 0}};
    for (const auto& k : keys) {
        clip.Key(k.t, kSelf, Quat::Euler(k.pitch, 0, 0));
        clip.Key(k.t, kSelf, Vec3{0, 0, -k.back});
    }
    return clip;
}

// The bow is drawn towards the shooter, held, released with a small kick, and settles. The
// arrow leaves at the release ("shoot_finish").
ClipWriter BowShoot() {
    ClipWriter clip("bow_shoot", 0.7f, false);
    clip.SetRestSpace();
    const struct {
        float t, pitch, cant, z;
    } keys[] = {{0, 0, 0, 0},          {0.42f, 2, -8, -0.07f},  {0.46f, 2.5f, -8.5f, -0.072f},
                {0.5f, 2, -8, -0.07f}, {0.54f, -6, -3, 0.025f}, {0.62f, -1.5f, -1, 0.005f},
                {0.7f, 0, 0, 0}};
    for (const auto& k : keys) {
        clip.Key(k.t, kSelf, Quat::Euler(k.pitch, 0, k.cant));
        clip.Key(k.t, kSelf, Vec3{0, 0, k.z});
    }
    clip.Event(0.5f, "shoot_finish");
    return clip;
}

}  // namespace

void AddWeaponClips(Clips& out) {
    out.push_back(GunShoot());
    out.push_back(BowShoot());
}

}  // namespace clips
