#pragma once
// Particles described by data: emitted at a rate and in bursts from a cone or a sphere,
// living a while, pulled by gravity, growing or shrinking and changing colour over their
// life, drawn as camera-facing quads. A system that is not looping ends after `duration`;
// when it has ended (or was stopped) and its last particle is gone, its stop action runs.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"

namespace engine {

enum class ParticleShape : int { Cone = 0, Sphere = 1 };
enum class ParticleSpace : int { Local = 0, World = 1 };
// Which scale sizes the particles: the whole hierarchy's, only the object's own, or none.
enum class ParticleScaling : int { Hierarchy = 0, Local = 1, Shape = 2 };
enum class ParticleStopAction : int { None = 0, Disable = 1, Destroy = 2, Callback = 3 };

struct Particle {
    Vec3 position;  // in the simulation space
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
    Color color;
};

class ParticleSystem : public Component {
    ENGINE_COMPONENT(ParticleSystem)
public:
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0;
    Vec2 startLifetime{5, 5};  // random between x and y, seconds
    Vec2 startSpeed{5, 5};
    Vec2 startSize{1, 1};
    Color startColor = Color::White();
    Vec2 sizeOverLifetime{1, 1};  // multiplier at birth and at death
    Color colorOverLifetimeStart = Color::White();
    Color colorOverLifetimeEnd = Color::White();
    float gravityModifier = 0;      // times 9.81 m/s^2 down
    float rateOverTime = 10;        // particles per second
    std::vector<float> burstTimes;  // seconds into each cycle
    std::vector<int> burstCounts;   // particles of the burst at the same index
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25;  // cone half angle, degrees; the cone opens along local +Z
    float shapeRadius = 1;
    int maxParticles = 1000;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    ParticleScaling scalingMode = ParticleScaling::Local;
    ParticleStopAction stopAction = ParticleStopAction::None;
    std::string material;  // resource name; empty: soft white spots, alpha blended
    int randomSeed = 0;    // 0: taken from the object

    // Runs for ParticleStopAction::Callback.
    std::function<void()> onStopped;

    void Reflect(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    // Starts (or restarts, when it had stopped) emitting from the beginning of a cycle.
    void Play();
    // Stops emitting; with clear the particles go at once too.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Emit(int count);
    // Advances the system by dt seconds (Update does this with the frame time).
    void Simulate(float dt);

    // Between Play and the end of emission (a stop or the end of a single cycle).
    bool isPlaying() const { return playing_; }
    // Still emitting or with particles alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    bool isStopped() const { return !IsAlive(); }
    float time() const { return time_; }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Particle position and size in world space.
    Vec3 WorldPosition(const Particle& p) const;
    float WorldSize(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

private:
    void EmitOne();
    void Finish();

    std::vector<Particle> particles_;
    Random random_;
    float time_ = 0;  // seconds into the current cycle, past the start delay
    float delayLeft_ = 0;
    float emitCarry_ = 0;  // fractional particles owed by the rate
    size_t nextBurst_ = 0;
    bool playing_ = false;
    bool wasAlive_ = false;  // the stop action waits for the alive -> dead edge
    bool playedOnce_ = false;
    bool seeded_ = false;
};

}  // namespace engine
