/*
 * Turns waypoints into a curve that can be sampled at even speed. Build stores the points and a
 * running table of lengths, measured by calling Evaluate at regular steps in each segment. PointAt
 * then searches that table to turn a fraction of the length into a segment and a local parameter,
 * and calls Evaluate again. Build must run first; until then PointAt returns a default Vec3.
 */
#include "engine/anim/tween_path.h"

#include <algorithm>

namespace engine {

void TweenPath::Build(const Vec3& start, const std::vector<Vec3>& wps, PathType type,
                      int resolution) {
    points_.clear();
    lengths_.clear();
    type_ = type;
    points_.push_back(start);
    for (size_t i = 0; i < wps.size(); ++i) {
        if (i == 0 && (wps[0] - start).SqrMagnitude() < 1e-12f) continue;
        points_.push_back(wps[i]);
    }
    samples_ = type == PathType::Linear ? 1 : std::clamp(resolution, 1, 100);
    // The table gets one entry per sample plus this leading 0: two segments of 10 samples make 21
    // entries.
    lengths_.push_back(0);
    Vec3 prev = points_[0];
    for (size_t s = 0; s + 1 < points_.size(); ++s) {
        for (int j = 1; j <= samples_; ++j) {
            const Vec3 p = Evaluate(s, static_cast<float>(j) / samples_);
            lengths_.push_back(lengths_.back() + Distance(prev, p));
            prev = p;
        }
    }
}

void TweenPath::Clear() {
    waypoints.clear();
    options = {};
    points_.clear();
    lengths_.clear();
}

Vec3 TweenPath::Evaluate(size_t s, float u) const {
    const Vec3& p1 = points_[s];
    const Vec3& p2 = points_[s + 1];
    if (type_ == PathType::Linear) return Lerp(p1, p2, u);
    // Uniform Catmull-Rom; the missing outer neighbours are mirrored so the curve leaves the
    // first point and reaches the last one heading along their segments.
    const Vec3 p0 = s > 0 ? points_[s - 1] : p1 + (p1 - p2);
    // With p1 at 0 and p2 at 4, a missing p3 becomes 8.
    const Vec3 p3 = s + 2 < points_.size() ? points_[s + 2] : p2 + (p2 - p1);
    const float u2 = u * u, u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

Vec3 TweenPath::PointAt(float progress) const {
    if (points_.empty()) return {};
    if (points_.size() == 1 || Length() <= 1e-9f) return points_.front();
    // Written as a negation so that NaN also lands on the first point.
    if (!(progress > 0)) return points_.front();
    if (progress >= 1) return points_.back();
    const float d = progress * Length();
    // Finds the first entry above d. The table starts with 0 and d is not negative, so k is at
    // least 1; the clamp covers d rounding up to the full length.
    const auto it = std::upper_bound(lengths_.begin(), lengths_.end(), d);
    const size_t k =
        std::min<size_t>(static_cast<size_t>(it - lengths_.begin()), lengths_.size() - 1);
    const size_t sample = k - 1;  // lengths_[sample] <= d < lengths_[k]
    const float span = lengths_[k] - lengths_[sample];
    const float f = span > 1e-9f ? (d - lengths_[sample]) / span : 0.0f;
    const size_t segment = sample / samples_;
    // With 10 samples, sample 13 and f 0.4 give segment 1 and u = (3 + 0.4) / 10 = 0.34.
    const float u = (static_cast<float>(sample % samples_) + f) / samples_;
    return Evaluate(segment, u);
}

}  // namespace engine
