// Each weapon's shot, so a player can tell the weapons apart with eyes closed.
#include <cmath>

#include "tools/sfx/sounds.h"

namespace sfx {
namespace {

// The burst runs for eight times tau, so the envelope has nearly died out before the samples stop.
// With tau 0.0008 that is 6.4 ms. The lambda copies tau, and the high-pass corner is held fixed
// through Const.
Wave Click(Noise& n, float tau, float highPass) {
    return Filtered(NoiseBurst(
                        tau * 8, [=](float t) { return Decay(t, tau); }, n),
                    Filter::HighPass, Const(highPass));
}

// The envelope is applied to the raw noise first and the filter runs over the result. The cutoff
// is a curve rather than a number, so callers can sweep it, or hold it still with Const. The
// default q of 0.707 gives a filter without a resonant peak, and larger values make the band ring
// more.
Wave NoiseBand(Noise& n, float seconds, const Curve& amp, Filter type, const Curve& cutoff,
               float q = 0.707f) {
    return Filtered(NoiseBurst(seconds, amp, n), type, cutoff, q);
}

// A sine whose pitch glides between the two frequencies, which the ear takes as a body hit rather
// than a note. The 0.7 ms attack keeps the start from being a hard step. Keep seconds well above
// tau, or the tail is cut while still audible.
Wave Thump(float from, float to, float glide, float tau, float seconds = 0.2f) {
    return Tone(
        seconds, Shape::Sine, [=](float t) { return Glide(t, from, to, glide); },
        [=](float t) { return AttackDecay(t, 0.0007f, tau); });
}

// Old stapler: a heavy spring-loaded slap with a metal ring and the head's return clack.
Wave OldStapler() {
    // A fixed seed makes each render draw the same noise. The generator is passed by reference and
    // moves on with each use, so reordering or adding noisy layers changes the ones after them.
    Noise n(101);
    Wave w;
    Mix(w, Click(n, 0.0008f, 3000), 0, 0.8f);
    Mix(w, Thump(260, 110, 0.025f, 0.03f), 0.002f, 0.6f);
    Mix(w,
        NoiseBand(
            n, 0.08f, [](float t) { return AttackDecay(t, 0.0005f, 0.02f); }, Filter::BandPass,
            Const(1200), 1.0f),
        0.001f, 3.0f);
    Mix(w, Struck(0.2f, {{2310, 0.12f, 0.05f}, {3720, 0.08f, 0.035f}, {5150, 0.05f, 0.02f}}),
        0.003f);
    // The return clack, 75 ms after the slap, late enough to be heard as a second event.
    Mix(w,
        NoiseBand(
            n, 0.03f, [](float t) { return Decay(t, 0.003f); }, Filter::BandPass, Const(2400),
            2.0f),
        0.075f, 0.8f);
    // Drive comes after the last Mix so that it shapes all the layers together.
    Drive(w, 1.5f);
    return w;
}

// Bow: a low plucked string with its octave, the string slapping the guard, an arrow's hiss.
Wave Bow() {
    Noise n(202);
    Wave w;
    Mix(w, Pluck(0.5f, 98, 0.35f, 0.35f, n), 0, 1.0f);
    // 197 is one hertz above the exact octave of 98, so the two strings drift slightly against
    // each other. The thump below also settles on 98, in tune with the low string.
    Mix(w, Pluck(0.4f, 197, 0.2f, 0.5f, n), 0, 0.4f);
    Mix(w, Thump(130, 98, 0.02f, 0.08f, 0.3f), 0, 0.5f);
    Mix(w,
        NoiseBand(
            n, 0.02f, [](float t) { return Decay(t, 0.002f); }, Filter::BandPass, Const(1800),
            1.0f),
        0, 1.0f);
    // The hiss swells over 30 ms while its band climbs from 900 towards 3200, so it follows the
    // pluck instead of masking it.
    Mix(w,
        NoiseBand(
            n, 0.25f, [](float t) { return AttackDecay(t, 0.03f, 0.06f); }, Filter::BandPass,
            [](float t) { return Glide(t, 900, 3200, 0.1f); }, 2.0f),
        0.01f, 0.6f);
    return w;
}

// Stapler: a pneumatic "pff-pop" and a quick mechanical return.
Wave Stapler() {
    Noise n(303);
    Wave w;
    Wave air = NoiseBurst(
        0.2f, [](float t) { return AttackDecay(t, 0.001f, 0.045f); }, n);
    // Two passes: the high-pass strips the rumble, then the band-pass slides down from 3200
    // towards 1800 as the air runs out.
    air = Filtered(
        Filtered(air, Filter::HighPass, Const(700)), Filter::BandPass,
        [](float t) { return Glide(t, 3200, 1800, 0.05f); }, 0.9f);
    Mix(w, air, 0.004f, 1.4f);
    Mix(w, Thump(420, 140, 0.015f, 0.022f, 0.1f), 0, 1.0f);
    Mix(w, Click(n, 0.0006f, 4000), 0, 0.7f);
    // The ring and the noise tick below share the 0.085 start and make up one return sound, so
    // move them together.
    Mix(w, Struck(0.05f, {{1850, 0.3f, 0.008f}, {3100, 0.2f, 0.006f}}), 0.085f, 0.6f);
    Mix(w,
        NoiseBand(
            n, 0.015f, [](float t) { return Decay(t, 0.0015f); }, Filter::BandPass, Const(2500),
            1.5f),
        0.085f, 0.6f);
    return w;
}

// Crossbow: a sharp snap of a tight string against a wooden stock.
Wave Crossbow() {
    Noise n(404);
    Wave w;
    Mix(w,
        NoiseBand(
            n, 0.03f, [](float t) { return AttackDecay(t, 0.0003f, 0.006f); }, Filter::HighPass,
            Const(2500)),
        0, 1.2f);
    Mix(w,
        NoiseBand(
            n, 0.05f, [](float t) { return Decay(t, 0.012f); }, Filter::BandPass, Const(4200),
            1.5f),
        0, 1.0f);
    Mix(w, Pluck(0.3f, 165, 0.12f, 0.5f, n), 0.001f, 0.8f);
    Mix(w, Thump(300, 210, 0.02f, 0.02f, 0.08f), 0, 0.7f);
    Mix(w,
        NoiseBand(
            n, 0.15f, [](float t) { return AttackDecay(t, 0.01f, 0.04f); }, Filter::BandPass,
            [](float t) { return Glide(t, 1500, 4500, 0.06f); }, 2.0f),
        0.01f, 0.4f);
    Drive(w, 1.3f);
    return w;
}

// Fish gun: a soft plop and a cluster of rising bubbles.
Wave FishGun() {
    Noise n(505);
    // Pitch rises in a straight line with time: the first bubble goes from 320 to 320 * (1 + 25 *
    // 0.12) = 1280 by its end. The inner lambdas capture by value because they use the parameters
    // of this call.
    auto bubble = [](float f0, float rise, float seconds, float tau) {
        return Tone(
            seconds, Shape::Sine, [=](float t) { return f0 * (1 + rise * t); },
            [=](float t) { return AttackDecay(t, 0.002f, tau); });
    };
    Wave w;
    Mix(w, bubble(320, 25, 0.12f, 0.03f), 0, 1.0f);
    Mix(w, bubble(520, 30, 0.08f, 0.018f), 0.045f, 0.5f);
    Mix(w, bubble(700, 35, 0.06f, 0.012f), 0.085f, 0.35f);
    Mix(w, bubble(430, 28, 0.07f, 0.015f), 0.12f, 0.3f);
    Mix(w, Thump(160, 70, 0.02f, 0.03f, 0.12f), 0, 0.8f);
    Mix(w,
        NoiseBand(
            n, 0.03f, [](float t) { return AttackDecay(t, 0.0005f, 0.006f); }, Filter::LowPass,
            Const(2000)),
        0, 0.8f);
    return w;
}

// Gold crossbow: a brighter, chorused string with a bell-like shimmer and three bolts away.
Wave GoldCrossbow() {
    // The second generator gives the second string its own noise, independent of how much the
    // other layers draw from n.
    Noise n(606), m(607);
    Wave w;
    Mix(w,
        NoiseBand(
            n, 0.02f, [](float t) { return AttackDecay(t, 0.0003f, 0.004f); }, Filter::HighPass,
            Const(3000)),
        0, 0.4f);
    Mix(w, Pluck(0.45f, 247, 0.25f, 0.75f, n), 0, 0.7f);
    // Detuned by 2.5 Hz and started 2 ms late, which gives the slow beating of a chorus.
    Mix(w, Pluck(0.45f, 249.5f, 0.25f, 0.75f, m), 0.002f, 0.6f);
    Mix(w,
        Fm(
            0.45f, Const(1480), 3.5f, [](float t) { return 3 * Decay(t, 0.08f); },
            [](float t) { return AttackDecay(t, 0.001f, 0.18f); }),
        0, 0.35f);
    // The partials are two and three times the 1480 of the FM tone, so the shimmer blends with it.
    Mix(w, Struck(0.4f, {{2960, 0.15f, 0.12f}, {4440, 0.1f, 0.08f}}), 0, 1.0f);
    // The bolts leave at 8, 20 and 32 ms. Each pass draws fresh noise, so they are not copies of
    // one another.
    for (int i = 0; i < 3; ++i) {
        Mix(w,
            NoiseBand(
                n, 0.12f, [](float t) { return AttackDecay(t, 0.008f, 0.03f); }, Filter::BandPass,
                [](float t) { return Glide(t, 2000, 6000, 0.05f); }, 2.5f),
            0.008f + 0.012f * i, 0.3f);
    }
    return w;
}

// Laser: the classic falling "pew" with an FM growl and a bright spark on top.
Wave Laser() {
    Noise n(707);
    Wave w;
    Mix(w,
        Fm(
            0.25f, [](float t) { return Glide(t, 2600, 220, 0.045f); }, 0.5f,
            [](float t) { return 4 * Decay(t, 0.08f); },
            [](float t) { return AttackDecay(t, 0.001f, 0.07f); }),
        0, 1.0f);
    // The low-pass takes the edge off the square wave's upper harmonics, leaving it as body under
    // the FM sweep.
    Mix(w,
        Filtered(Tone(
                     0.22f, Shape::Square, [](float t) { return Glide(t, 1800, 180, 0.05f); },
                     [](float t) { return AttackDecay(t, 0.001f, 0.06f); }),
                 Filter::LowPass, Const(5000)),
        0, 0.35f);
    Mix(w,
        Tone(
            0.05f, Shape::Sine, [](float t) { return Glide(t, 6000, 3000, 0.01f); },
            [](float t) { return AttackDecay(t, 0.0005f, 0.012f); }),
        0, 0.3f);
    return w;
}

// Spear launcher: a deep thunk, then the spear's whoosh rising and falling away.
Wave Spear() {
    Noise n(808);
    Wave w;
    Mix(w, Thump(110, 48, 0.04f, 0.06f, 0.25f), 0, 1.0f);
    Mix(w,
        NoiseBand(
            n, 0.12f, [](float t) { return AttackDecay(t, 0.0005f, 0.02f); }, Filter::BandPass,
            Const(600), 1.0f),
        0, 1.4f);
    Mix(w, Click(n, 0.0015f, 2000), 0, 0.4f);
    // Level climbs in a straight line to full at 0.12 s and then decays, with time counted again
    // from the peak.
    Wave whoosh = NoiseBurst(
        0.5f, [](float t) { return t < 0.12f ? t / 0.12f : Decay(t - 0.12f, 0.1f); }, n);
    whoosh = Filtered(
        whoosh, Filter::BandPass,
        [](float t) {
            // The cutoff turns at the same 0.12 s as the level. Halfway up, at 0.06 s, it is 1300;
            // at the peak it reaches 400 + 1800 = 2200, exactly where the glide down starts.
            // Change these numbers together, or the sweep jumps.
            return t < 0.12f ? 400 + 1800 * (t / 0.12f) : Glide(t - 0.12f, 2200, 500, 0.12f);
        },
        1.8f);
    Mix(w, whoosh, 0.02f, 1.2f);
    Drive(w, 1.6f);
    return w;
}

// Gatling: a fast burst of clipped shots over the whine of the spinning barrels.
Wave Gatling() {
    Noise n(1000);
    Wave w;
    for (int k = 0; k < 7; ++k) {
        const float at = 0.07f * k;
        // The absolute value means a shot's level never falls below 0.85. This draw comes from the
        // same generator as the shot's noise, so removing it alters the noise too.
        const float level = 0.85f + 0.15f * std::abs(n.Next());
        Mix(w, Click(n, 0.0015f, 2500), at, 0.7f * level);
        Mix(w,
            NoiseBand(
                n, 0.05f, [](float t) { return Decay(t, 0.012f); }, Filter::BandPass, Const(1600),
                1.2f),
            at, 1.4f * level);
        Mix(w, Thump(140, 80, 0.01f, 0.018f, 0.06f), at, 0.7f * level);
        Mix(w, Struck(0.04f, {{3100, 0.1f, 0.01f}}), at + 0.003f, level);
    }
    // The last shot starts at 0.07 * 6 = 0.42 s, so the 0.55 s motor outlasts the burst. Its pitch
    // creeps up from 85 to 112.5 over that time.
    Wave motor = Tone(
        0.55f, Shape::Saw, [](float t) { return 85 + 50 * t; },
        [](float t) { return Gate(t, 0.02f, 0.45f, 0.08f); });
    Mix(w, Filtered(motor, Filter::LowPass, Const(900)), 0, 0.15f);
    return w;
}

}  // namespace

// The table holds the functions themselves and renders nothing here. Each one seeds its own noise,
// so a sound comes out the same whatever order they are run in.
std::vector<Recipe> WeaponSounds() {
    return {
        {"weapon_1", 0.85f, OldStapler}, {"weapon_2", 0.8f, Bow},
        {"weapon_3", 0.8f, Stapler},     {"weapon_4", 0.85f, Crossbow},
        {"weapon_5", 0.8f, FishGun},     {"weapon_6", 0.8f, GoldCrossbow},
        {"weapon_7", 0.75f, Laser},      {"weapon_8", 0.75f, Spear},
        {"weapon_1000", 0.85f, Gatling},
    };
}

}  // namespace sfx
