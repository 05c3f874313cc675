// Where the bot puts its finger so that a nail from the muzzle flies through the target: the
// gun points from the nail it holds towards what the eye sees under the finger, looked for
// only within the player's reach.
#include <gtest/gtest.h>

#include <cmath>

#include "app/bot_aim.h"

using engine::Vec3;

namespace {

TEST(BotAimFingerPoint, GivesTheGunTheMuzzleToTargetLine) {
    const Vec3 eye{0, 1.6f, 0};
    const Vec3 inGun{0.3f, 1.2f, 0.4f};
    const Vec3 muzzle{0.3f, 1.25f, 0.7f};
    const float reach = 7;
    struct Case {
        const char* what;
        Vec3 target;
    };
    for (const Case& c :
         {Case{"near, ahead", {0.5f, 1.0f, 5.0f}}, Case{"near, to one side", {-2.0f, 1.3f, 4.0f}},
          Case{"far, ahead", {0.8f, 2.7f, 26.0f}},
          Case{"far, low and to one side", {-3.5f, 0.3f, 17.0f}}}) {
        SCOPED_TRACE(c.what);
        const Vec3 p = BotAim::FingerPoint(c.target, eye, inGun, muzzle, reach);
        const Vec3 want = (c.target - muzzle).Normalized();
        const Vec3 got = (p - inGun).Normalized();
        EXPECT_NEAR(engine::Dot(want, got), 1.0f, 1e-5f) << "the gun points along the nail's line";
        const float seen = (p - eye).Magnitude();
        if ((c.target + (inGun - muzzle) - eye).Magnitude() <= reach) {
            EXPECT_LE(seen, reach) << "the eye's ray meets the target itself";
        } else {
            EXPECT_NEAR(seen, reach, 1e-4f) << "beyond reach the gun aims at the ray's end";
        }
    }
}

}  // namespace
