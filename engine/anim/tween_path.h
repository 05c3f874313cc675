#pragma once
// A path through waypoints for path tweens, walked at constant speed: a table of arc
// lengths sampled per segment maps progress to a point.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class PathType : uint8_t { Linear, CatmullRom };

struct PathOptions {
    PathType type = PathType::CatmullRom;
    // Samples per segment for the arc-length table (curves only).
    int resolution = 10;
    // Waypoints are local positions (relative to the parent) instead of world positions.
    bool local = false;
    // When >= 0 the target turns to face the point this much further along the path
    // (in progress, 0..1), keeping world up.
    float lookAhead = -1;
};

class TweenPath {
public:
    // The path runs from `start` through the waypoints; a first waypoint equal to start is
    // dropped so it adds no empty segment.
    void Build(const Vec3& start, const std::vector<Vec3>& waypoints, PathType type,
               int resolution);
    void Clear();

    // Point at a fraction of the length; progress is clamped to [0,1].
    Vec3 PointAt(float progress) const;
    float Length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    bool empty() const { return points_.empty(); }
    const Vec3& First() const { return points_.front(); }
    const Vec3& Last() const { return points_.back(); }

    std::vector<Vec3> waypoints;  // as given at creation
    PathOptions options;

private:
    Vec3 Evaluate(size_t segment, float u) const;

    std::vector<Vec3> points_;
    std::vector<float> lengths_;  // cumulative length at each sample
    PathType type_ = PathType::Linear;
    int samples_ = 1;  // per segment
};

}  // namespace engine
