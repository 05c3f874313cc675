#pragma once
// The clip file format:
//   {
//     "length": 0.8,            seconds, required
//     "loop": true,             default false
//     "space": "local",         "local" (default) or "rest", see ClipSpace
//     "tracks": [
//       {"bone": "Bip001 Pelvis",
//        "rotation": [[t, x, y, z], ...],        Euler degrees, or
//        "quaternion": [[t, x, y, z, w], ...],
//        "position": [[t, x, y, z], ...]}
//     ],
//     "events": [{"time": 0.5, "function": "OnAnimationEvent", "argument": "hit"}]
//   }
// Key times lie in 0..length and never decrease; a track has at least one channel.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/anim_clip.h"

namespace engine {

// Null on a malformed clip, with `error` set to "field: problem".
std::shared_ptr<const AnimClip> ParseAnimClip(const nlohmann::json& json, const std::string& name,
                                              std::string& error);

}  // namespace engine
