/*
 * Turns parsed JSON into an AnimClip, checking everything the sampling code later takes for
 * granted. ParseAnimClip reads the length first, because the key and event times are checked
 * against it, then hands each track to ReadTrack and each event to ReadEvent. One Error object is
 * passed through all the readers. The first problem ends the parse, and its text goes to the
 * caller along with a null clip, so a half-read clip is never returned.
 */
#include "engine/anim/anim_clip_json.h"

#include <algorithm>

#include "engine/anim/animator_json.h"

namespace engine {

using namespace animjson;

namespace {

// Reads [[t, v0, v1, ...], ...] with `width` values after the time.
bool ReadKeys(const Json& array, const std::string& path, size_t width, float length,
              std::vector<std::vector<float>>& out, Error& err) {
    if (array.empty()) return err.Set(path, "has no keys");
    float last = 0;
    for (size_t i = 0; i < array.size(); ++i) {
        const Json& key = array[i];
        const std::string keyPath = Index(path, i);
        // The width leaves out the time, so a width of 3 needs four numbers and a width of 4 needs
        // five.
        if (!key.is_array() || key.size() != width + 1) {
            return err.Set(keyPath, "expected [time" +
                                        std::string(width == 4 ? ", x, y, z, w]" : ", x, y, z]"));
        }
        std::vector<float> values(width + 1);
        for (size_t c = 0; c <= width; ++c) {
            if (!FiniteNumber(key[c], values[c]))
                return err.Set(keyPath, "expected finite numbers");
        }
        if (values[0] < 0 || values[0] > length) {
            return err.Set(keyPath, "time " + std::to_string(values[0]) + " is outside 0..length");
        }
        // Equal times are allowed and make the value jump at that moment. Decreasing ones are
        // refused because Bracket does a binary search over the keys.
        if (i > 0 && values[0] < last) return err.Set(keyPath, "time goes backwards");
        last = values[0];
        out.push_back(std::move(values));
    }
    return true;
}

bool ReadTrack(const Json& j, const std::string& path, float length, BoneTrack& track, Error& err) {
    if (!j.is_object()) return err.Set(path, "expected an object");
    if (!ReadString(j, "bone", path, track.bone, err, true)) return false;
    if (track.bone.empty()) return err.Set(Field(path, "bone"), "is empty");
    const Json* euler = ReadArray(j, "rotation", path, err);
    const Json* quat = ReadArray(j, "quaternion", path, err);
    const Json* pos = ReadArray(j, "position", path, err);
    // A null from ReadArray can mean a missing field or a bad one; the error state tells them
    // apart before the checks on which channels are present.
    if (err.failed()) return false;
    if (euler && quat) return err.Set(path, "has both rotation and quaternion");
    if (!euler && !quat && !pos) return err.Set(path, "has no rotation, quaternion or position");
    std::vector<std::vector<float>> keys;
    if (euler) {
        if (!ReadKeys(*euler, Field(path, "rotation"), 3, length, keys, err)) return false;
        // Angles become quaternions at load, so playback handles a single kind of rotation key and
        // blends rotations, not angles.
        for (const auto& k : keys)
            track.rotation.push_back({k[0], Quat::Euler(k[1], k[2], k[3])});
    }
    if (quat) {
        keys.clear();
        if (!ReadKeys(*quat, Field(path, "quaternion"), 4, length, keys, err)) return false;
        for (size_t i = 0; i < keys.size(); ++i) {
            const auto& k = keys[i];
            const Quat q{k[1], k[2], k[3], k[4]};
            // The dot product is the squared length, so this refuses lengths below 0.0001, which
            // cannot be normalized reliably. A key of 0, 0, 0, 2 passes and is stored as 0, 0, 0,
            // 1.
            if (Dot(q, q) < 1e-8f) {
                return err.Set(Index(Field(path, "quaternion"), i),
                               "is not a rotation (zero length)");
            }
            track.rotation.push_back({k[0], q.Normalized()});
        }
    }
    if (pos) {
        // ReadKeys appends, so without this the rotation keys read above would also be stored as
        // positions.
        keys.clear();
        if (!ReadKeys(*pos, Field(path, "position"), 3, length, keys, err)) return false;
        for (const auto& k : keys)
            track.position.push_back({k[0], Vec3{k[1], k[2], k[3]}});
    }
    return true;
}

bool ReadEvent(const Json& j, const std::string& path, float length, AnimEvent& e, Error& err) {
    if (!j.is_object()) return err.Set(path, "expected an object");
    if (!ReadNumberIn(j, "time", path, e.time, 0, length, err, true)) return false;
    if (!ReadString(j, "function", path, e.function, err, true)) return false;
    if (e.function.empty()) return err.Set(Field(path, "function"), "is empty");
    // The argument is optional, unlike the time and the function, so the last result depends only
    // on whether this field is well formed.
    return ReadString(j, "argument", path, e.argument, err);
}

}  // namespace

std::shared_ptr<const AnimClip> ParseAnimClip(const nlohmann::json& json, const std::string& name,
                                              std::string& error) {
    Error err;
    auto clip = std::make_shared<AnimClip>();
    clip->name = name;
    // Copies the problem to the caller and gives the null result, so every failing path below ends
    // the same way. On success `error` is left untouched.
    auto fail = [&] {
        error = err.text;
        return nullptr;
    };
    if (!json.is_object()) {
        err.Set("", "the file is not a JSON object");
        return fail();
    }
    // The lower bound keeps the length above zero: ClipTime takes a remainder by it and
    // CollectEvents divides by it.
    if (!ReadNumberIn(json, "length", "", clip->length, 0.001f, 3600.0f, err, true)) return fail();
    if (!ReadBool(json, "loop", "", clip->loop, err)) return fail();
    // The value used when the file has no such field; any other spelling than the two known words
    // is an error.
    std::string space = "local";
    if (!ReadString(json, "space", "", space, err)) return fail();
    if (space == "rest") {
        clip->space = ClipSpace::Rest;
    } else if (space != "local") {
        err.Set("space", "expected \"local\" or \"rest\"");
        return fail();
    }
    // A clip without tracks is accepted, for example one that only carries events.
    if (const Json* tracks = ReadArray(json, "tracks", "", err)) {
        for (size_t i = 0; i < tracks->size(); ++i) {
            BoneTrack track;
            const std::string path = Index("tracks", i);
            if (!ReadTrack((*tracks)[i], path, clip->length, track, err)) return fail();
            // FindTrack returns the first match, so a second track for the same bone would never
            // be found.
            if (clip->FindTrack(track.bone)) {
                err.Set(Field(path, "bone"), "\"" + track.bone + "\" has two tracks");
                return fail();
            }
            clip->tracks.push_back(std::move(track));
        }
    }
    if (const Json* events = ReadArray(json, "events", "", err)) {
        for (size_t i = 0; i < events->size(); ++i) {
            AnimEvent e;
            if (!ReadEvent((*events)[i], Index("events", i), clip->length, e, err)) return fail();
            clip->events.push_back(std::move(e));
        }
    }
    // Catches "tracks" or "events" of the wrong type: ReadArray then gives null and the block
    // above is skipped, which would otherwise look like a missing field.
    if (err.failed()) return fail();
    // Events may stand in any order in the file, while CollectEvents passes them on in list order.
    // The stable sort keeps file order for events at the same time.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
    return clip;
}

}  // namespace engine
