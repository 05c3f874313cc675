/*
 * Stores fired shakes with their start times and adds them up on demand. A source puts a copy of
 * its signal into the scene's CameraImpulses; a listener asks that system for the sum at the
 * current time and scales it by its gain. Update discards impulses whose signal has run out.
 */
#include "engine/camera/camera_impulse.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"

namespace engine {

float ShakeSignal::Duration() const {
    // The longer track decides, and n samples span n - 1 intervals: 25 samples at 60 per second
    // last 0.4 s. A single sample lasts no time.
    const size_t n = std::max(position.size(), roll.size());
    return n > 1 && sampleRate > 0 ? static_cast<float>(n - 1) / sampleRate : 0;
}

void ShakeSignal::Sample(float t, Vec3& offset, float& rollOut) const {
    offset = {};
    rollOut = 0;
    if (t < 0 || t > Duration() || sampleRate <= 0) return;
    const float f = t * sampleRate;
    // At 60 samples per second, t = 0.025 gives f = 1.5, halfway between samples 1 and 2.
    const size_t i = static_cast<size_t>(f);
    const float a = f - static_cast<float>(i);
    // The tracks may differ in length; one that has ended adds nothing while the other plays on.
    // The last sample has no successor and is blended with itself.
    if (i < position.size()) {
        const Vec3& p0 = position[i];
        const Vec3& p1 = i + 1 < position.size() ? position[i + 1] : p0;
        offset = Lerp(p0, p1, a);
    }
    if (i < roll.size()) {
        const float r1 = i + 1 < roll.size() ? roll[i + 1] : roll[i];
        rollOut = Lerp(roll[i], r1, a);
    }
}

ShakeSignal ShakeSignal::FromJson(const std::string& source, const std::string& text) {
    ShakeSignal s;
    s.position.clear();
    // With exceptions off, bad text gives a discarded value, which is tested below.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    // Returns a fresh empty signal, so samples read before the error are dropped.
    auto fail = [&](const std::string& what) {
        Log("shake signal " + source + ": " + what);
        return ShakeSignal{};
    };
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    if (doc.contains("sampleRate")) {
        if (!doc["sampleRate"].is_number() || doc["sampleRate"].get<float>() <= 0)
            return fail("field \"sampleRate\" must be a positive number");
        s.sampleRate = doc["sampleRate"].get<float>();
    }
    if (doc.contains("position")) {
        if (!doc["position"].is_array()) return fail("field \"position\" must be a list");
        for (const auto& p : doc["position"]) {
            Vec3 v;
            if (!detail::FromJson(v, p)) return fail("field \"position\" holds a non-vector");
            s.position.push_back(v);
        }
    }
    if (doc.contains("roll")) {
        if (!doc["roll"].is_array()) return fail("field \"roll\" must be a list");
        for (const auto& r : doc["roll"]) {
            if (!r.is_number()) return fail("field \"roll\" holds a non-number");
            s.roll.push_back(r.get<float>());
        }
    }
    return s;
}

ShakeSignal ShakeSignal::Default() {
    // 0.4 s of decaying jitter from a fixed stream, so every shake looks alike.
    ShakeSignal s;
    // The order of the draws is part of the look: x, y, then roll for each sample. Another seed or
    // order gives a different shake.
    Random r(7);
    const int n = 25;
    for (int i = 0; i < n; ++i) {
        // Falls from 1 at the first sample to 0 at the last; at i = 12 it is 0.5, limiting offsets
        // to 0.06 and roll to 1 degree.
        const float decay = 1.0f - static_cast<float>(i) / (n - 1);
        s.position.push_back(Vec3{r.Range(-1.f, 1.f), r.Range(-1.f, 1.f), 0} * (0.12f * decay));
        s.roll.push_back(r.Range(-1.f, 1.f) * 2.0f * decay);
    }
    return s;
}

void CameraImpulseSource::GenerateImpulse() {
    GenerateImpulse(defaultVelocity);
}

void CameraImpulseSource::GenerateImpulse(const Vec3& velocity) {
    if (!isActiveAndEnabled()) return;
    // The impulse holds its own copy of the signal, so it plays on unchanged if the source is
    // altered or destroyed.
    scene().GetOrAddSystem<CameraImpulses>().Add(
        {signal, velocity * amplitude, scene().time().time});
}

void CameraImpulseListener::Current(Vec3& offset, float& roll) const {
    offset = {};
    roll = 0;
    // No system exists until something adds it, and then the shake is simply zero.
    if (auto* impulses = scene().GetSystem<CameraImpulses>()) {
        impulses->Sum(scene().time().time, offset, roll);
        offset *= gain;
        roll *= gain;
    }
}

void CameraImpulses::Sum(double now, Vec3& offset, float& roll) const {
    offset = {};
    roll = 0;
    for (const auto& i : live_) {
        Vec3 o;
        float r;
        // Subtracts in double before narrowing, so long running times do not coarsen the signal
        // time.
        i.signal.Sample(static_cast<float>(now - i.startTime), o, r);
        // Only the length of the velocity counts, not its direction: (0, -3, 4) scales the signal
        // by 5.
        const float strength = i.velocity.Magnitude();
        offset += o * strength;
        roll += r * strength;
    }
}

void CameraImpulses::Update(Scene& scene, float dt) {
    const double now = scene.time().time;
    std::erase_if(live_,
                  [now](const Impulse& i) { return now - i.startTime > i.signal.Duration(); });
}

}  // namespace engine
