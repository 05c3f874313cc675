// What shots hit and what the level does back: bodies, metal, blasts, traps and machinery.
#include <cmath>

#include "tools/sfx/sounds.h"

namespace sfx {
namespace {

Wave NoiseBand(Noise& n, float seconds, const Curve& amp, Filter type, const Curve& cutoff,
               float q = 0.707f) {
    return Filtered(NoiseBurst(seconds, amp, n), type, cutoff, q);
}

Wave Thump(float from, float to, float glide, float tau, float seconds) {
    return Tone(
        seconds, Shape::Sine, [=](float t) { return Glide(t, from, to, glide); },
        [=](float t) { return AttackDecay(t, 0.001f, tau); });
}

// Sparse random clicks (debris, gravel, clatter) spread over a stretch of time.
Wave Crackle(Noise& n, float seconds, float density, float tau) {
    Wave w = Silence(seconds);
    Wave click = NoiseBurst(
        tau * 6, [=](float t) { return Decay(t, tau); }, n);
    for (int i = 0; i < Frames(seconds); ++i) {
        if (std::abs(n.Next()) < density / kRate) {
            const float t = static_cast<float>(i) / kRate;
            Mix(w, click, t, (0.3f + 0.7f * std::abs(n.Next())) * Decay(t, seconds * 0.4f));
        }
    }
    return w;
}

// A nail sinking into flesh: a low punch, a wet slap and a short squelch.
Wave HitBody() {
    Noise n(1101);
    Wave w;
    Mix(w, Thump(230, 90, 0.03f, 0.045f, 0.2f), 0, 0.8f);
    Mix(w,
        NoiseBand(
            n, 0.15f, [](float t) { return AttackDecay(t, 0.001f, 0.035f); }, Filter::LowPass,
            [](float t) { return Glide(t, 2500, 500, 0.04f); }, 1.2f),
        0, 2.2f);
    Mix(w,
        NoiseBand(
            n, 0.02f, [](float t) { return Decay(t, 0.003f); }, Filter::BandPass, Const(1900),
            1.2f),
        0, 0.7f);
    Mix(w,
        Fm(
            0.12f, [](float t) { return Glide(t, 300, 120, 0.04f); }, 1.41f,
            [](float t) { return 2 * Decay(t, 0.03f); },
            [](float t) { return AttackDecay(t, 0.002f, 0.03f); }),
        0.005f, 0.3f);
    Drive(w, 2.0f);
    return w;
}

// A head shot: a hollow pop and a splat with a little after-drip.
Wave HitHead() {
    Noise n(1102);
    Wave w;
    Mix(w, Thump(700, 220, 0.015f, 0.018f, 0.08f), 0, 0.8f);
    Wave splat = NoiseBurst(
        0.25f, [](float t) { return AttackDecay(t, 0.001f, 0.07f); }, n);
    Gain(splat, [](float t) { return 0.6f + 0.4f * std::sin(2 * 3.14159f * 45 * t); });
    Mix(w, Filtered(splat, Filter::LowPass, [](float t) { return Glide(t, 3500, 900, 0.06f); }),
        0.002f, 1.8f);
    Mix(w, Thump(180, 80, 0.03f, 0.05f, 0.25f), 0, 0.5f);
    Mix(w,
        Tone(
            0.04f, Shape::Sine, [](float t) { return 900 * (1 + 20 * t); },
            [](float t) { return AttackDecay(t, 0.002f, 0.01f); }),
        0.16f, 0.15f);
    Mix(w,
        Tone(
            0.04f, Shape::Sine, [](float t) { return 1200 * (1 + 20 * t); },
            [](float t) { return AttackDecay(t, 0.002f, 0.008f); }),
        0.23f, 0.1f);
    return w;
}

// A nail glancing off iron plating: a heavy, inharmonic ring.
Wave HitIron() {
    Noise n(1103);
    Wave w = Struck(0.6f, {{420, 0.5f, 0.35f},
                           {1133, 0.45f, 0.22f},
                           {1820, 0.35f, 0.16f},
                           {2706, 0.3f, 0.11f},
                           {3950, 0.2f, 0.07f},
                           {5430, 0.12f, 0.04f}});
    Mix(w,
        NoiseBand(
            n, 0.02f, [](float t) { return Decay(t, 0.002f); }, Filter::HighPass, Const(3000)),
        0, 0.8f);
    Mix(w,
        NoiseBand(
            n, 0.04f, [](float t) { return Decay(t, 0.008f); }, Filter::BandPass, Const(3000),
            1.5f),
        0, 0.8f);
    Drive(w, 1.2f);
    return w;
}

// A nail knocking an armour plate: lighter, higher and shorter than iron.
Wave HitArmor() {
    Noise n(1104);
    Wave w = Struck(0.4f, {{890, 0.35f, 0.12f},
                           {2140, 0.4f, 0.09f},
                           {3390, 0.3f, 0.06f},
                           {4870, 0.25f, 0.04f},
                           {6600, 0.15f, 0.025f}});
    Mix(w,
        NoiseBand(
            n, 0.03f, [](float t) { return Decay(t, 0.006f); }, Filter::BandPass, Const(2500),
            1.2f),
        0, 1.4f);
    Mix(w, Thump(200, 120, 0.01f, 0.02f, 0.08f), 0, 0.4f);
    return w;
}

// Oil drums, missiles and enemy bursts: a crack, a deep boom, a rolling tail and debris.
Wave Explosion() {
    Noise n(1105);
    Wave w;
    Mix(w,
        NoiseBurst(
            0.06f, [](float t) { return Decay(t, 0.008f); }, n),
        0, 0.9f);
    Mix(w, Thump(70, 32, 0.25f, 0.3f, 1.1f), 0, 1.0f);
    Mix(w,
        NoiseBand(
            n, 1.35f, [](float t) { return AttackDecay(t, 0.005f, 0.35f); }, Filter::LowPass,
            [](float t) { return Glide(t, 4000, 180, 0.18f); }, 0.9f),
        0, 1.6f);
    Mix(w,
        NoiseBand(
            n, 1.4f, [](float t) { return AttackDecay(t, 0.05f, 0.4f); }, Filter::LowPass,
            Const(120), 0.7f),
        0, 2.0f);
    Mix(w, Filtered(Crackle(n, 0.8f, 40, 0.002f), Filter::BandPass, Const(2500), 0.8f), 0.12f,
        0.5f);
    Drive(w, 2.2f);
    return w;
}

// Ball, ground and sky traps and the rolling spikes: air pushed aside.
Wave TrapWhoosh() {
    Noise n(1106);
    auto swell = [](float t) {
        return t < 0.22f ? std::sin(1.5708f * t / 0.22f) : Decay(t - 0.22f, 0.12f);
    };
    Wave w = NoiseBand(
        n, 0.65f, swell, Filter::BandPass,
        [](float t) {
            return t < 0.22f ? 300 + 1700 * (t / 0.22f) : Glide(t - 0.22f, 2000, 600, 0.15f);
        },
        2.2f);
    Mix(w, NoiseBand(n, 0.65f, swell, Filter::BandPass, Const(5000), 1.0f), 0, 0.15f);
    return w;
}

// The arrow trap firing (also each gatling nail): a latch, a short twang and a fast "fwip".
Wave ArrowLaunch() {
    Noise n(1107);
    Wave w = Struck(0.03f, {{1500, 0.3f, 0.006f}, {2900, 0.2f, 0.004f}});
    Mix(w, Pluck(0.2f, 260, 0.07f, 0.5f, n), 0, 0.5f);
    Mix(w,
        NoiseBand(
            n, 0.2f, [](float t) { return AttackDecay(t, 0.008f, 0.045f); }, Filter::BandPass,
            [](float t) { return Glide(t, 1200, 5000, 0.05f); }, 3.0f),
        0.004f, 1.6f);
    return w;
}

// The grinder starting up: a motor spinning up, blades whirring and grinding, then winding down.
Wave Grinder() {
    Noise n(1108);
    auto speed = [](float t) { return 38 + 40 * (1 - std::exp(-t / 0.25f)); };
    auto level = [](float t) { return Gate(t, 0.05f, 0.95f, 0.3f); };
    Wave w = Filtered(Tone(1.3f, Shape::Saw, speed, level), Filter::LowPass, Const(700), 1.2f);
    Mix(w,
        Filtered(Tone(
                     1.3f, Shape::Square, [=](float t) { return 2 * speed(t); }, level),
                 Filter::LowPass, Const(1200)),
        0, 0.4f);
    // Blades pass the housing several times per turn: grinding noise pulses with the speed.
    Wave grind = NoiseBurst(1.3f, level, n);
    float phase = 0;
    for (int i = 0; i < static_cast<int>(grind.size()); ++i) {
        phase += 3 * speed(static_cast<float>(i) / kRate) / kRate;
        grind[static_cast<size_t>(i)] *= 0.55f + 0.45f * std::sin(6.2832f * phase);
    }
    Mix(w, Filtered(grind, Filter::BandPass, Const(2200), 2.0f), 0, 3.0f);
    Mix(w, Filtered(Crackle(n, 1.2f, 25, 0.0015f), Filter::BandPass, Const(3500), 1.0f), 0.05f,
        0.4f);
    Drive(w, 1.4f);
    return w;
}

// A giant's step: a deep, heavy thud with ground rumble and crunching gravel.
Wave GiantFoot() {
    Noise n(1109);
    // Phone speakers barely reach below 100 Hz: the thud starts higher and drive adds harmonics
    // so the weight still comes across.
    Wave w = Thump(95, 45, 0.1f, 0.16f, 0.8f);
    Mix(w, Thump(180, 90, 0.03f, 0.06f, 0.3f), 0, 1.1f);
    Mix(w,
        NoiseBand(
            n, 0.9f, [](float t) { return AttackDecay(t, 0.01f, 0.3f); }, Filter::LowPass,
            Const(160)),
        0, 1.3f);
    Mix(w,
        NoiseBand(
            n, 0.25f, [](float t) { return AttackDecay(t, 0.001f, 0.05f); }, Filter::BandPass,
            Const(700), 0.8f),
        0, 1.6f);
    Mix(w, Filtered(Crackle(n, 0.25f, 120, 0.0015f), Filter::LowPass, Const(2500)), 0.005f, 0.3f);
    Drive(w, 2.4f);
    return w;
}

// A missile leaving the boss's hands: an ignition pop and a fluttering, rising roar.
Wave MissileLaunch() {
    Noise n(1110);
    Wave w = Thump(200, 80, 0.02f, 0.03f, 0.12f);
    Mix(w,
        NoiseBurst(
            0.02f, [](float t) { return Decay(t, 0.003f); }, n),
        0, 0.6f);
    Wave roar = NoiseBurst(
        0.9f, [](float t) { return Gate(t, 0.03f, 0.5f, 0.35f); }, n);
    Gain(roar, [](float t) { return 0.85f + 0.15f * std::sin(6.2832f * 40 * t); });
    Mix(w, Filtered(roar, Filter::LowPass, [](float t) { return Glide(t, 800, 3500, 0.15f); }),
        0.01f, 1.0f);
    Mix(w,
        Tone(
            0.9f, Shape::Sine, [](float t) { return Glide(t, 600, 1400, 0.3f); },
            [](float t) { return Gate(t, 0.05f, 0.5f, 0.35f); }),
        0.01f, 0.12f);
    return w;
}

// A nail driven into a wall or prop: a short woody thock with a metal tick.
Wave NailStick() {
    Noise n(1111);
    Wave w = Thump(420, 240, 0.015f, 0.018f, 0.08f);
    Mix(w,
        NoiseBand(
            n, 0.04f, [](float t) { return Decay(t, 0.008f); }, Filter::BandPass, Const(1600),
            1.5f),
        0, 0.9f);
    Mix(w, Struck(0.05f, {{4200, 0.15f, 0.01f}}), 0.001f);
    return w;
}

}  // namespace

std::vector<Recipe> ImpactSounds() {
    return {
        {"hitBody", 0.8f, HitBody},        {"hitHead", 0.85f, HitHead},
        {"hitIron", 0.75f, HitIron},       {"hitArmor", 0.75f, HitArmor},
        {"explosion", 0.9f, Explosion},    {"trapWhoosh", 0.75f, TrapWhoosh},
        {"organArrow", 0.7f, ArrowLaunch}, {"organGrind", 0.6f, Grinder},
        {"gaintFoot", 0.9f, GiantFoot},    {"missileLaunch", 0.8f, MissileLaunch},
        {"nailStick", 0.7f, NailStick},
    };
}

}  // namespace sfx
