/*
 * Simulates particles on the CPU and computes their world position, size and colour on request.
 * Update passes the frame time to Simulate, which ages and moves the living particles, then runs
 * the emission clock that calls Emit and so EmitOne. Play starts that clock and arms the stop
 * action; Finish runs the action once, when neither emission nor particles remain. Enabling only
 * lists the system in RenderWorld, so emission waits for Start, Play or Emit.
 */
#include "engine/render/particle_system.h"

#include "engine/core/scene.h"
#include "engine/render/render_world.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

float MaxComponent(const Vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

Color ColorMul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

void ParticleSystem::Reflect(FieldVisitor& v) {
    v.Field("duration", duration);
    v.Field("looping", looping);
    v.Field("playOnAwake", playOnAwake);
    v.Field("startDelay", startDelay);
    v.Field("startLifetime", startLifetime);
    v.Field("startSpeed", startSpeed);
    v.Field("startSize", startSize);
    v.Field("startColor", startColor);
    v.Field("sizeOverLifetime", sizeOverLifetime);
    v.Field("colorOverLifetimeStart", colorOverLifetimeStart);
    v.Field("colorOverLifetimeEnd", colorOverLifetimeEnd);
    v.Field("gravityModifier", gravityModifier);
    v.Field("rateOverTime", rateOverTime);
    v.Field("burstTimes", burstTimes);
    v.Field("burstCounts", burstCounts);
    v.Field("shape", shape);
    v.Field("shapeAngle", shapeAngle);
    v.Field("shapeRadius", shapeRadius);
    v.Field("maxParticles", maxParticles);
    v.Field("simulationSpace", simulationSpace);
    v.Field("scalingMode", scalingMode);
    v.Field("stopAction", stopAction);
    v.Field("material", material);
    v.Field("randomSeed", randomSeed);
}

void ParticleSystem::OnEnable() {
    RenderWorld::Enlist(scene().GetOrAddSystem<RenderWorld>().particleSystems, this);
}

void ParticleSystem::OnDisable() {
    if (auto* w = scene().GetSystem<RenderWorld>()) RenderWorld::Delist(w->particleSystems, this);
}

void ParticleSystem::Start() {
    // Start rather than Awake: code that adds the component sets its fields first.
    if (playOnAwake && !playedOnce_) Play();
}

void ParticleSystem::Update() {
    Simulate(scene().time().deltaTime);
}

// While already playing this does not rewind the cycle; only a stopped system starts again from
// zero. Living particles are kept either way.
void ParticleSystem::Play() {
    if (!seeded_) {
        // Seeded once per component, so a replay continues the random sequence instead of
        // repeating it.
        random_.Seed(randomSeed != 0 ? uint64_t(randomSeed) : Id().Packed());
        seeded_ = true;
    }
    if (!playing_) {
        time_ = 0;
        delayLeft_ = std::max(0.0f, startDelay);
        emitCarry_ = 0;
        nextBurst_ = 0;
    }
    playing_ = true;
    // Keeps Start from playing again after code has called Play, even if it was stopped since.
    playedOnce_ = true;
    wasAlive_ = true;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
    // With particles still living the stop action waits; Simulate calls Finish after the last one
    // dies.
    if (particles_.empty()) Finish();
}

void ParticleSystem::Emit(int count) {
    if (!seeded_) {
        random_.Seed(randomSeed != 0 ? uint64_t(randomSeed) : Id().Packed());
        seeded_ = true;
    }
    for (int i = 0; i < count; ++i)
        EmitOne();
    if (count > 0) wasAlive_ = true;
}

void ParticleSystem::EmitOne() {
    // A full system drops the newcomer, not an old particle; a negative limit counts as zero.
    if (int(particles_.size()) >= std::max(0, maxParticles)) return;
    Particle p;
    Vec3 pos, dir;
    if (shape == ParticleShape::Sphere) {
        // A uniform direction, and a radius that fills the ball evenly.
        const float z = random_.Range(-1.0f, 1.0f);
        const float a = random_.Range(0.0f, 2.0f * kPi);
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {r * std::cos(a), r * std::sin(a), z};
        // Volume grows with the cube of the radius, hence the cube root: a draw of 0.125 lands at
        // half the radius.
        pos = dir * (shapeRadius * std::cbrt(random_.Value()));
    } else {
        const float a = random_.Range(0.0f, 2.0f * kPi);
        const float r = std::sqrt(random_.Value());  // even over the base disc
        const Vec3 onDisc{std::cos(a) * r, std::sin(a) * r, 0};
        pos = onDisc * shapeRadius;
        // Particles at the rim leave at the full cone angle, those at the centre straight.
        const float tilt = std::tan(std::clamp(shapeAngle, 0.0f, 89.0f) * kDeg2Rad);
        dir = Vec3{onDisc.x * tilt, onDisc.y * tilt, 1.0f}.Normalized();
    }
    // World particles are converted once at birth, so moving the object later leaves them behind;
    // local ones follow it through WorldPosition.
    if (simulationSpace == ParticleSpace::World) {
        const Transform& t = transform();
        pos = t.TransformPoint(pos);
        dir = t.TransformDirection(dir);
    }
    p.position = pos;
    p.velocity = dir * random_.Range(startSpeed.x, startSpeed.y);
    // The floor keeps the division by lifetime in WorldSize and ColorOf finite.
    p.lifetime = std::max(1e-3f, random_.Range(startLifetime.x, startLifetime.y));
    p.size = random_.Range(startSize.x, startSize.y);
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Age and move what is alive first, so a particle born this step starts at age 0.
    Vec3 gravity{0, -kGravity * gravityModifier, 0};
    // Local particles move along the object's axes, so gravity is turned into them to keep pulling
    // down in the world.
    if (simulationSpace == ParticleSpace::Local)
        gravity = transform().InverseTransformDirection(gravity);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (playing_) {
        float step = dt;
        if (delayLeft_ > 0) {
            const float used = std::min(delayLeft_, step);
            delayLeft_ -= used;
            step -= used;
        }
        // With a zero duration each slice would be empty and a looping system would never leave
        // the loop below.
        const float cycle = std::max(duration, 1e-3f);
        auto burstsUpTo = [&](float t) {
            // The cursor stops at the first later time, so burstTimes must ascend; a time without
            // a matching count is passed over.
            for (; nextBurst_ < burstTimes.size() && burstTimes[nextBurst_] <= t; ++nextBurst_) {
                if (nextBurst_ < burstCounts.size()) Emit(burstCounts[nextBurst_]);
            }
        };
        // A cycle boundary inside the step: finish this cycle, then start the next one (or
        // end), so rate and bursts stay exact however long the frame.
        while (playing_ && delayLeft_ <= 0) {
            // In a 5 s loop at 4.9 s, a 0.3 s step runs a 0.1 s slice, wraps to zero and runs the
            // other 0.2 s.
            if (time_ >= cycle - 1e-6f) {
                if (!looping) {
                    playing_ = false;
                    break;
                }
                time_ = 0;
                nextBurst_ = 0;
            }
            // Comes before the step check, so a burst at time zero fires even in a step of zero
            // length.
            burstsUpTo(time_);
            if (step <= 0) break;
            const float slice = std::min(step, cycle - time_);
            // At 10 per second a 0.016 s slice owes 0.16, so the seventh slice emits one particle
            // and carries 0.12 on.
            emitCarry_ += std::max(0.0f, rateOverTime) * slice;
            const int rateCount = int(emitCarry_);
            emitCarry_ -= float(rateCount);
            Emit(rateCount);
            time_ += slice;
            step -= slice;
            burstsUpTo(time_);
        }
    }
    if (!IsAlive()) Finish();
}

void ParticleSystem::Finish() {
    if (!wasAlive_) return;
    // Cleared before the action, so a callback that calls Play arms it again for the next end.
    wasAlive_ = false;
    switch (stopAction) {
        case ParticleStopAction::None:
            break;
        case ParticleStopAction::Disable:
            sceneObject().SetActive(false);
            break;
        case ParticleStopAction::Destroy:
            scene().Destroy(&sceneObject());
            break;
        case ParticleStopAction::Callback:
            if (onStopped) onStopped();
            break;
    }
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSpace::World ? p.position
                                                   : transform().TransformPoint(p.position);
}

float ParticleSystem::WorldSize(const Particle& p) const {
    const float life = Clamp01(p.age / p.lifetime);
    float size = p.size * Lerp(sizeOverLifetime.x, sizeOverLifetime.y, life);
    // A particle has a single size, so the largest axis of the scale is used; Shape leaves it
    // unscaled.
    if (scalingMode == ParticleScaling::Hierarchy)
        size *= MaxComponent(transform().lossyScale());
    else if (scalingMode == ParticleScaling::Local)
        size *= MaxComponent(transform().localScale());
    return size;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    const float life = Clamp01(p.age / p.lifetime);
    return ColorMul(p.color, Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, life));
}

}  // namespace engine
