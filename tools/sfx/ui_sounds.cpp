// Interface and story sounds: button clicks, coins, the boss warning, winning and failing.
#include <cmath>

#include "tools/sfx/sounds.h"

namespace sfx {
namespace {

constexpr float kPi = 3.14159265f;

// Equal-tempered pitch: semitones from A4.
float Note(float semitonesFromA4) {
    return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f);
}

// A soft, short tick: a small falling sine with a breath of noise.
Wave ButtonClick() {
    Noise n(2101);
    Wave w = Tone(
        0.05f, Shape::Sine, [](float t) { return Glide(t, 1500, 900, 0.01f); },
        [](float t) { return AttackDecay(t, 0.0008f, 0.009f); });
    Mix(w,
        Filtered(NoiseBurst(
                     0.01f, [](float t) { return Decay(t, 0.0012f); }, n),
                 Filter::BandPass, Const(3500), 1.0f),
        0, 0.5f);
    return Filtered(w, Filter::LowPass, Const(6000));
}

// A bright mallet note: FM with a quickly fading index, plus a soft octave partial.
Wave Mallet(float freq, float seconds, float tau) {
    Wave w = Fm(
        seconds, Const(freq), 2.0f, [](float t) { return 1.6f * Decay(t, 0.05f); },
        [=](float t) { return AttackDecay(t, 0.002f, tau); });
    Mix(w,
        Tone(seconds, Shape::Sine, Const(2 * freq), [](float t) { return 0.2f * Decay(t, 0.1f); }));
    return w;
}

// Picking up gold: two quick rising pings.
Wave Coin() {
    Wave w;
    auto ping = [](float freq, float seconds, float tau) {
        Wave p = Filtered(Tone(seconds, Shape::Square, Const(freq),
                               [=](float t) { return 0.35f * AttackDecay(t, 0.001f, tau); }),
                          Filter::LowPass, Const(7000));
        Mix(p, Tone(seconds, Shape::Sine, Const(freq),
                    [=](float t) { return AttackDecay(t, 0.001f, tau); }));
        return p;
    };
    Mix(w, ping(Note(14), 0.08f, 0.04f), 0);     // B5
    Mix(w, ping(Note(19), 0.4f, 0.12f), 0.07f);  // E6
    return w;
}

// The boss is coming: two brassy, slightly scooped horn blasts with a tense fifth.
Wave Warning() {
    Wave w;
    auto blast = [](float base) {
        const float seconds = 0.62f;
        auto pitch = [=](float t) {
            const float scoop = Glide(t, 0.88f, 1.0f, 0.04f);
            const float vibrato = 1 + 0.008f * std::sin(2 * kPi * 5.5f * t);
            const float droop = t > 0.48f ? 1 - 0.05f * (t - 0.48f) / 0.14f : 1;
            return base * scoop * vibrato * droop;
        };
        auto level = [](float t) { return Gate(t, 0.04f, 0.5f, 0.12f); };
        Wave v;
        for (float detune : {1.0f, 1.006f, 0.994f})
            Mix(v, Tone(
                       seconds, Shape::Saw, [=](float t) { return pitch(t) * detune; }, level));
        Mix(v,
            Tone(
                seconds, Shape::Saw, [=](float t) { return pitch(t) * 1.5f; }, level),
            0, 0.5f);
        Mix(v,
            Tone(
                seconds, Shape::Sine, [=](float t) { return pitch(t) * 0.5f; }, level),
            0, 1.2f);
        // Brass opens up as it is blown: the filter follows its own swell.
        return Filtered(
            v, Filter::LowPass, [](float t) { return 500 + 2400 * AttackDecay(t, 0.07f, 0.5f); },
            1.4f);
    };
    Mix(w, blast(Note(-14)), 0);  // G3
    Mix(w, blast(Note(-14)), 0.72f);
    Drive(w, 1.4f);
    return w;
}

// The level is won: a rising arpeggio into a sparkling major chord.
Wave Win() {
    Noise n(2105);
    Wave w;
    const float arpeggio[] = {3, 7, 10, 15};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i)
        Mix(w, Mallet(Note(arpeggio[i]), 0.5f, 0.16f), 0.11f * i, 0.8f);
    const float chord[] = {15, 19, 22, 27};  // C6 E6 G6 C7
    for (int i = 0; i < 4; ++i)
        Mix(w, Mallet(Note(chord[i]), 1.9f, 0.55f), 0.46f + 0.01f * i, i == 3 ? 0.35f : 0.55f);
    // Body under the chord: a warm low C and G.
    for (float low : {-9.0f, -2.0f}) {
        Mix(w,
            Tone(1.8f, Shape::Triangle, Const(Note(low)),
                 [](float t) { return AttackDecay(t, 0.01f, 0.5f); }),
            0.46f, 0.35f);
    }
    // Sparkles: short high pings scattered over the chord.
    const float sparkle[] = {27, 31, 34, 39, 34, 39};
    for (int i = 0; i < 6; ++i) {
        const float at = 0.5f + 0.13f * i + 0.03f * n.Next();
        Mix(w,
            Tone(0.25f, Shape::Sine, Const(Note(sparkle[i])),
                 [](float t) { return AttackDecay(t, 0.001f, 0.06f); }),
            at, 0.18f);
    }
    Gain(w, [](float t) { return t < 2.0f ? 1.0f : std::max(0.0f, 1 - (t - 2.0f) / 0.35f); });
    return w;
}

// The level is lost: three falling muted-brass steps into a long, drooping low note.
Wave Fail() {
    Wave w;
    auto note = [](float freq, float seconds, bool last) {
        auto pitch = [=](float t) {
            if (!last) return freq;
            const float vibrato = 1 + 0.012f * std::sin(2 * kPi * 5 * t) * std::min(1.0f, t / 0.2f);
            const float droop = t > 0.45f ? std::pow(2.0f, -1.5f * (t - 0.45f) / 12.0f / 0.4f) : 1;
            return freq * vibrato * droop;
        };
        auto level = [=](float t) { return Gate(t, 0.025f, seconds - 0.12f, 0.12f); };
        Wave v = Tone(seconds, Shape::Saw, pitch, level);
        Mix(v,
            Tone(
                seconds, Shape::Saw, [=](float t) { return pitch(t) * 1.005f; }, level),
            0, 0.7f);
        Mix(v,
            Tone(
                seconds, Shape::Sine, [=](float t) { return pitch(t) * 0.5f; }, level),
            0, 0.9f);
        // A "wah": the mute opens and closes on each note.
        return Filtered(
            v, Filter::LowPass,
            [=](float t) { return 300 + 900 * std::sin(kPi * std::min(1.0f, t / seconds)); }, 2.0f);
    };
    Mix(w, note(Note(-14), 0.2f, false), 0);      // G3
    Mix(w, note(Note(-15), 0.2f, false), 0.22f);  // F#3
    Mix(w, note(Note(-16), 0.2f, false), 0.44f);  // F3
    Mix(w, note(Note(-17), 0.8f, true), 0.66f);   // E3, held
    return w;
}

}  // namespace

std::vector<Recipe> UiSounds() {
    return {
        {"buttonClick", 0.45f, ButtonClick},
        {"coin", 0.45f, Coin},
        {"warning", 0.6f, Warning},
        {"win", 0.8f, Win},
        {"fail", 0.8f, Fail},
    };
}

}  // namespace sfx
