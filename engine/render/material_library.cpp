/*
 * Turns JSON material files into shared Material objects and keeps them in one process-wide map,
 * keyed by path without its suffix. Load looks in the map first, and on a miss reads the file
 * through FromJson, which starts from Default and overrides only the fields that have the right
 * kind. Register puts code-built materials into the same map, and PathOf searches it backwards,
 * from pointer to path. Nothing locks the map, so calls must not overlap on different threads.
 */
#include "engine/render/material_library.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/asset_paths.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"

namespace engine {
namespace {

// Built on the first call, so it is ready even for code that runs during static initialisation.
std::map<std::string, MaterialPtr, std::less<>>& MaterialCache() {
    static std::map<std::string, MaterialPtr, std::less<>> cache;
    return cache;
}

// Strips one suffix at most: "Wall.mat" and "Wall.json" both give "Wall", but "Wall.mat.json"
// gives "Wall.mat". A path that is nothing but a suffix is kept whole. Case and slashes are left
// alone, so "materials/wall" and "Materials/Wall" are separate entries.
std::string Normalize(std::string_view path) {
    for (std::string_view suffix : {".mat", ".json"}) {
        if (path.size() > suffix.size() && path.ends_with(suffix)) {
            path.remove_suffix(suffix.size());
            break;
        }
    }
    return std::string(path);
}

void Bad(std::string_view source, std::string_view field, std::string_view problem) {
    Log("Material " + std::string(source) + ": field \"" + std::string(field) + "\" " +
        std::string(problem) + "; using the default");
}

}  // namespace

Material MaterialLibrary::Default() {
    Material m("Default");
    m.SetColor(Color{0.8f, 0.8f, 0.8f, 1.0f});
    return m;
}

Material MaterialLibrary::FromJson(const nlohmann::json& j, std::string_view source) {
    Material m = Default();
    if (!j.is_object()) {
        Log("Material " + std::string(source) + ": not a JSON object; using the default");
        return m;
    }
    if (auto it = j.find("shader"); it != j.end()) {
        if (it->is_string())
            m.shader = it->get<std::string>();
        else
            Bad(source, "shader", "is not a string");
    }
    if (auto it = j.find("color"); it != j.end()) {
        // Read into a local first, so a failed read leaves the default colour whole.
        Color c;
        if (detail::FromJson(c, *it))
            m.SetColor(c);
        else
            Bad(source, "color", "is not a colour of 3 or 4 numbers");
    }
    if (auto it = j.find("texture"); it != j.end()) {
        if (it->is_string())
            m.texture = it->get<std::string>();
        else
            Bad(source, "texture", "is not a string");
    }
    if (auto it = j.find("renderQueue"); it != j.end()) {
        // A number written with a fraction is refused even when it is whole: 2450 passes, 2450.0
        // does not.
        if (it->is_number_integer())
            m.renderQueue = it->get<int>();
        else
            Bad(source, "renderQueue", "is not a whole number");
    }
    if (auto it = j.find("floats"); it != j.end()) {
        if (!it->is_object()) {
            Bad(source, "floats", "is not an object");
        } else {
            // Entries are judged one by one: a bad value is logged as, say, "floats._Cutoff" and
            // skipped, while the others still apply.
            for (const auto& [key, value] : it->items()) {
                if (value.is_number())
                    m.SetFloat(key, value.get<float>());
                else
                    Bad(source, "floats." + key, "is not a number");
            }
        }
    }
    if (auto it = j.find("colors"); it != j.end()) {
        if (!it->is_object()) {
            Bad(source, "colors", "is not an object");
        } else {
            for (const auto& [key, value] : it->items()) {
                Color c;
                if (detail::FromJson(c, value))
                    m.SetColor(key, c);
                else
                    Bad(source, "colors." + key, "is not a colour of 3 or 4 numbers");
            }
        }
    }
    if (auto it = j.find("keywords"); it != j.end()) {
        if (!it->is_array()) {
            Bad(source, "keywords", "is not an array");
        } else {
            for (const auto& k : *it) {
                if (k.is_string())
                    m.EnableKeyword(k.get<std::string>());
                else
                    Bad(source, "keywords", "holds something that is not a string");
            }
        }
    }
    if (auto it = j.find("tags"); it != j.end()) {
        if (!it->is_object()) {
            Bad(source, "tags", "is not an object");
        } else {
            for (const auto& [key, value] : it->items()) {
                if (value.is_string())
                    m.SetOverrideTag(key, value.get<std::string>());
                else
                    Bad(source, "tags." + key, "is not a string");
            }
        }
    }
    return m;
}

MaterialPtr MaterialLibrary::Load(std::string_view path) {
    const std::string key = Normalize(path);
    auto& cache = MaterialCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    const std::string fileName = key + ".json";
    const auto file = AssetPath(fileName);
    auto material = std::make_shared<Material>(Default());
    std::ifstream in(file);
    if (!in) {
        Log("Material file missing: " + fileName + "; using the default");
    } else {
        // With exceptions turned off here, a syntax error comes back as a discarded value, which
        // the next check catches.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded())
            Log("Material " + fileName + ": not valid JSON; using the default");
        else
            *material = FromJson(j, fileName);
    }
    const size_t slash = key.find_last_of('/');
    // "Materials/Wall" is named "Wall". This must follow the FromJson assignment, which replaces
    // the whole material, name included.
    material->name = slash == std::string::npos ? key : key.substr(slash + 1);
    // A failed load is cached too, so the log line appears once per path.
    cache.emplace(key, material);
    return material;
}

void MaterialLibrary::Register(std::string_view path, MaterialPtr material) {
    // Keeps null out of the map, which Load relies on when it returns a cached entry unchecked.
    if (!material) return;
    // Replaces an earlier entry at the same path. Holders of the old material keep it, but PathOf
    // no longer finds it there.
    MaterialCache().insert_or_assign(Normalize(path), std::move(material));
}

std::string MaterialLibrary::PathOf(const Material* material) {
    // A linear search in key order, so a material registered under two paths reports the one that
    // sorts first.
    for (const auto& [path, m] : MaterialCache()) {
        if (m.get() == material) return path;
    }
    return {};
}

bool MaterialLibrary::IsLoaded(std::string_view path) {
    // True after a failed load as well, because Load caches the default it fell back to.
    return MaterialCache().contains(Normalize(path));
}

void MaterialLibrary::Clear() {
    // The next Load of a path reads its file again and makes a new object, so PathOf returns empty
    // for materials still held from before.
    MaterialCache().clear();
}

}  // namespace engine
