/*
 * Lays out the heavy scene as plain data with nothing random, so repeated calls give the same
 * bodies and joints. Joints and anchors refer to bodies by their index in the list, so the order
 * of adding matters. An anchor's sway comes from its layout position and the step number alone, so
 * it cannot drift.
 */
#include "heavy_layout.h"

#include <cmath>

namespace physics_bench {

using engine::Vec3;

HeavyLayout MakeHeavyLayout() {
    HeavyLayout l;
    l.bodies.push_back({LayoutBody::Box, {60, 1, 60}, {0, -0.5f, 0}, 0, false, kGround});
    for (int i = 0; i < 200; ++i) {
        const float angle = static_cast<float>(i) * (2 * engine::kPi / 200);
        const float radius = 12.0f + static_cast<float>(i % 4) * 3;
        // Blocks are 1, 2 or 3 high and centred at half that, so they stand on the ground's top at
        // y = 0.
        const float h = 1.0f + static_cast<float>(i % 3);
        l.bodies.push_back({LayoutBody::Box,
                            {1, h, 1},
                            {std::cos(angle) * radius, h * 0.5f, std::sin(angle) * radius},
                            0,
                            false,
                            kLevel});
    }
    int pins = 0;
    for (int chain = 0; chain < 8; ++chain) {
        const float angle = static_cast<float>(chain) * (2 * engine::kPi / 8);
        const Vec3 top{std::cos(angle) * 8, 8, std::sin(angle) * 8};
        int previous = -1;
        for (int bone = 0; bone < 15; ++bone) {
            const Vec3 p = top - Vec3{0, kBoneSpacing * static_cast<float>(bone), 0};
            // Read before the push; anchors are added between bones, so a bone's index cannot be
            // worked out from its number.
            const int index = static_cast<int>(l.bodies.size());
            l.bodies.push_back(
                {LayoutBody::Capsule, {kBoneRadius, kBoneHeight, 0}, p, 1, false, kBones});
            // Half a spacing up, 0.225, is the midpoint between this bone and the one above.
            if (previous >= 0)
                l.joints.push_back({LayoutJoint::Limb, index, previous, {0, kBoneSpacing / 2, 0}});
            // Even bones would give 8 pins per chain, 64 in all; the cap of 60 leaves the last
            // chain with 4, on bones 0, 2, 4 and 6.
            if (bone % 2 == 0 && pins < 60) {
                const int anchor = static_cast<int>(l.bodies.size());
                l.bodies.push_back({LayoutBody::None, {}, p, 0, true, kBones});
                l.anchors.push_back(anchor);
                l.joints.push_back({LayoutJoint::Pin, index, anchor, {}});
                ++pins;
            }
            previous = index;
        }
    }
    const float box = 0.25f;
    for (int group = 0; group < 100; ++group) {
        const Vec3 base{static_cast<float>(group % 10) * 1.2f - 5.4f, 0,
                        static_cast<float>(group / 10) * 1.2f - 5.4f};
        const bool stack = group % 2 == 1;
        const int count = stack ? 4 : 2;
        int previous = -1;
        for (int k = 0; k < count; ++k) {
            // Boxes start 0.005 above the ground and touch face to face: stack centres are at
            // 0.13, 0.38, 0.63 and 0.88.
            const Vec3 p = stack ? base + Vec3{0, box * (static_cast<float>(k) + 0.5f) + 0.005f, 0}
                                 : base + Vec3{box * static_cast<float>(k), box * 0.5f + 0.005f, 0};
            const int index = static_cast<int>(l.bodies.size());
            l.bodies.push_back({LayoutBody::Box, {box, box, box}, p, 0.2f, false, kBoxes});
            if (previous >= 0) l.joints.push_back({LayoutJoint::Fixed, index, previous, {}});
            previous = index;
        }
    }
    return l;
}

Vec3 AnchorPosition(const HeavyLayout& layout, int i, int step) {
    const LayoutBody& b =
        layout.bodies[static_cast<size_t>(layout.anchors[static_cast<size_t>(i)])];
    const float t = static_cast<float>(step) * kStep;
    // Neighbouring anchors are 0.7 rad apart, so they do not swing in unison.
    const float phase = static_cast<float>(i) * 0.7f;
    return b.position + Vec3{std::sin(t * 2 + phase) * 0.3f, 0, std::cos(t * 1.7f + phase) * 0.3f};
}

}  // namespace physics_bench
