#pragma once
// A ribbon behind a moving object: the object's positions over the last `time` seconds,
// from `startWidth`/`startColor` at the object to `endWidth`/`endColor` at the oldest point.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class TrailRenderer : public Component {
    ENGINE_COMPONENT(TrailRenderer)
public:
    float time = 0.5f;  // seconds a point lasts
    float startWidth = 0.1f;
    float endWidth = 0;
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.05f;  // a new point only after moving this far
    bool emitting = true;
    std::string material;  // resource name; empty: unlit white, alpha blended

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void Clear() { points_.clear(); }
    // Recorded points, oldest first (the object's current position is added when drawn).
    struct Point {
        Vec3 position;
        double time;
    };
    const std::vector<Point>& points() const { return points_; }
    // Adds the current position and drops points older than `time`.
    void Record(double now);

private:
    std::vector<Point> points_;
};

}  // namespace engine
