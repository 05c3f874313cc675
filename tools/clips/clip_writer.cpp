/*
 * Collects rotation, position and event keys for one clip and prints them as JSON. WriteSequence
 * and WriteCycle sample a motion at a steady rate and store every frame through Key. ToJson later
 * thins the dense tracks with Reduce, dropping keys that interpolation can reproduce, while the
 * stored keys stay untouched. Keys are appended without sorting, so callers must add them in
 * rising time order.
 */
#include "tools/clips/clip_writer.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace clips {

using namespace engine;

ClipWriter::ClipWriter(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(length), loop_(loop) {}

ClipWriter::Track& ClipWriter::TrackOf(const std::string& bone) {
    // Adds the bone to the order list only on its first key, so tracks are printed in the order
    // bones were first used.
    auto [it, added] = tracks_.try_emplace(bone);
    if (added) order_.push_back(bone);
    return it->second;
}

void ClipWriter::Key(float time, const Pose& pose) {
    for (HumanoidBone b : AllHumanoidBones())
        Key(time, HumanoidBoneName(b), pose[b]);
    // The pelvis is the only bone given a position here; the others get rotations alone.
    Key(time, HumanoidBoneName(HumanoidBone::Pelvis), pose.pelvis);
}

void ClipWriter::Key(float time, const std::string& bone, const Quat& rotation) {
    auto& keys = TrackOf(bone).rotation;
    Quat q = rotation.Normalized();
    // Keep neighbouring keys in one hemisphere so the file reads smoothly.
    if (!keys.empty() && Dot(keys.back().second, q) < 0) q = {-q.x, -q.y, -q.z, -q.w};
    keys.emplace_back(time, q);
}

void ClipWriter::Key(float time, const std::string& bone, const Vec3& position) {
    TrackOf(bone).position.emplace_back(time, position);
}

void ClipWriter::Event(float time, const std::string& argument, const std::string& function) {
    events_.push_back({time, function, argument});
}

namespace {

std::string Num(double v, int decimals) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // Trims only behind a decimal point, so "0.5000" becomes "0.5" and "1.0000" becomes "1", while
    // a whole "10" keeps its zero. A tiny negative value that rounds to "-0.0000" ends as "0".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

float Error(const Quat& a, const Quat& b) {
    return Angle(a, b);
}
float Error(const Vec3& a, const Vec3& b) {
    return Distance(a, b);
}
Quat Interp(const Quat& a, const Quat& b, float t) {
    return Slerp(a, b, t).Normalized();
}
Vec3 Interp(const Vec3& a, const Vec3& b, float t) {
    return Lerp(a, b, t);
}

// The keys interpolation cannot do without.
template <class V>
std::vector<std::pair<float, V>> Reduce(const std::vector<std::pair<float, V>>& keys,
                                        float tolerance) {
    if (keys.size() <= 2) return keys;
    // Each key is compared with the first at half the tolerance, so any two keys of a constant
    // track differ by no more than the full tolerance.
    bool constant = true;
    for (const auto& k : keys)
        constant = constant && Error(k.second, keys.front().second) <= tolerance * 0.5f;
    if (constant) return {keys.front()};
    std::vector<std::pair<float, V>> kept{keys.front()};
    size_t anchor = 0;
    // Stretches a span from the last kept key until some key inside it strays too far, then keeps
    // the key before the end. For evenly spaced values 0, 1, 2, 3, 0 the span to the fifth key
    // fails, so the fourth is kept and the result is 0, 3, 0.
    for (size_t j = 2; j < keys.size(); ++j) {
        bool fits = true;
        for (size_t k = anchor + 1; k < j && fits; ++k) {
            const float span = keys[j].first - keys[anchor].first;
            // Keys sharing one time would give a zero span, so the division is skipped.
            const float t = span > 0 ? (keys[k].first - keys[anchor].first) / span : 1;
            fits =
                Error(Interp(keys[anchor].second, keys[j].second, t), keys[k].second) <= tolerance;
        }
        if (!fits) {
            kept.push_back(keys[j - 1]);
            anchor = j - 1;
        }
    }
    // The last key is always kept, so the track still ends at its original time.
    kept.push_back(keys.back());
    return kept;
}

}  // namespace

std::string ClipWriter::ToJson() const {
    std::ostringstream out;
    out << "{\n  \"length\": " << Num(length_, 4) << ",\n  \"loop\": " << (loop_ ? "true" : "false")
        << ",\n";
    if (restSpace_) out << "  \"space\": \"rest\",\n";
    out << "  \"tracks\": [";
    for (size_t i = 0; i < order_.size(); ++i) {
        const Track& t = tracks_.at(order_[i]);
        out << (i ? "," : "") << "\n    {\"bone\": \"" << order_[i] << "\"";
        if (!t.rotation.empty()) {
            out << ",\n     \"quaternion\": [";
            // The tolerance here is an angle, while the one for positions below is a distance; the
            // two are not interchangeable.
            const auto keys = Reduce(t.rotation, 0.2f);
            for (size_t k = 0; k < keys.size(); ++k) {
                const Quat& q = keys[k].second;
                out << (k ? ", " : "") << (k % 3 == 0 && k ? "\n       " : "") << "["
                    << Num(keys[k].first, 4) << ", " << Num(q.x, 5) << ", " << Num(q.y, 5) << ", "
                    << Num(q.z, 5) << ", " << Num(q.w, 5) << "]";
            }
            out << "]";
        }
        if (!t.position.empty()) {
            out << ",\n     \"position\": [";
            const auto keys = Reduce(t.position, 0.0008f);
            for (size_t k = 0; k < keys.size(); ++k) {
                const Vec3& p = keys[k].second;
                out << (k ? ", " : "") << (k % 3 == 0 && k ? "\n       " : "") << "["
                    << Num(keys[k].first, 4) << ", " << Num(p.x, 4) << ", " << Num(p.y, 4) << ", "
                    << Num(p.z, 4) << "]";
            }
            out << "]";
        }
        out << "}";
    }
    out << "\n  ]";
    if (!events_.empty()) {
        out << ",\n  \"events\": [";
        for (size_t i = 0; i < events_.size(); ++i) {
            const EventKey& e = events_[i];
            out << (i ? "," : "") << "\n    {\"time\": " << Num(e.time, 4) << ", \"function\": \""
                << e.function << "\", \"argument\": \"" << e.argument << "\"}";
        }
        out << "\n  ]";
    }
    out << "\n}\n";
    return out.str();
}

// The key list must not be empty and must be sorted by time. Both ends are sampled, so one second
// at 30 frames per second stores 31 poses.
void WriteSequence(ClipWriter& clip, const std::vector<KeyPose>& keys, float fps,
                   const std::function<void(Pose&, float)>& fix) {
    const int frames = std::max(1, static_cast<int>(std::lround(clip.length() * fps)));
    for (int f = 0; f <= frames; ++f) {
        const float t = clip.length() * static_cast<float>(f) / static_cast<float>(frames);
        size_t i = 0;
        // Finds the last key at or before t. The next key is then strictly later, so the span
        // below cannot be zero, and after the final key its pose is held.
        while (i + 1 < keys.size() && keys[i + 1].time <= t)
            ++i;
        Pose p = keys[i].pose;
        if (i + 1 < keys.size()) {
            const float span = keys[i + 1].time - keys[i].time;
            // Easing makes the motion slow down at each key. Between keys at 0.25 and 0.4, the
            // time 0.325 is halfway and gives an even mix.
            p = Mix(keys[i].pose, keys[i + 1].pose, SmoothStep((t - keys[i].time) / span));
        }
        // The correction runs after blending and before storing, so the clip records the corrected
        // pose.
        if (fix) fix(p, t);
        clip.Key(t, p);
    }
}

// Samples phase 0 and phase 1 as separate keys, so the callback should return matching poses there
// for a loop without a jump. There is no correction hook; the callback plants the feet itself
// where needed.
void WriteCycle(ClipWriter& clip, float fps, const std::function<Pose(float)>& at) {
    const int frames = std::max(2, static_cast<int>(std::lround(clip.length() * fps)));
    for (int f = 0; f <= frames; ++f) {
        const float phase = static_cast<float>(f) / static_cast<float>(frames);
        clip.Key(clip.length() * phase, at(f == frames ? 1.0f : phase));
    }
}

}  // namespace clips
