#pragma once
// Materials by resource name. "Materials/Wall" is read once from
// "<asset root>/Materials/Wall.json" and shared by everyone who loads it:
//
//   {"shader": "Standard", "color": [0.9, 0.4, 0.2, 1], "texture": "Textures/Planks",
//    "floats": {"_Cutoff": 0.3}, "colors": {"_EmissionColor": [1, 0.6, 0, 1]},
//    "keywords": ["_ALPHATEST_ON"], "tags": {"RenderType": "TransparentCutout"},
//    "renderQueue": 2450}
//
// Every field is optional. Bad content never stops a level: a missing or malformed file, or
// a field of the wrong kind, logs one line naming the file and field, and the material keeps
// the safe default for it (a plain light grey lit surface).
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/render/material.h"

namespace engine {

class MaterialLibrary {
public:
    // The shared material at `path`; a trailing ".mat" or ".json" is ignored. Never null.
    static MaterialPtr Load(std::string_view path);
    // Makes a code-built material loadable under `path`.
    static void Register(std::string_view path, MaterialPtr material);
    // The path a shared material was loaded or registered under; empty for others.
    static std::string PathOf(const Material* material);
    static bool IsLoaded(std::string_view path);
    // Drops every cached material (holders keep theirs).
    static void Clear();

    // Reads a material description; `source` names the file in log lines.
    static Material FromJson(const nlohmann::json& json, std::string_view source);
    // The safe default every failed load starts from.
    static Material Default();
};

}  // namespace engine
