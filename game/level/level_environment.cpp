/*
 * Applies a level's look in two passes that share the scene's RenderSettings and its main camera.
 * The creation pass writes the fog values held by the Level; the pass before the first frame sets
 * the camera, then lays the environment row over the result. Because the row comes second, its
 * values win, and a blank field in it leaves the earlier value standing. Apply picks the pass and
 * does nothing unless Install has put its marker system in the scene.
 */
#include "game/level/level_environment.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/asset_paths.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"

namespace LevelEnvironment {

namespace {

constexpr const char* kTable = "EnvironmentCfg.json";

// Empty parts are kept so that two lists still pair up by index: "a||b" gives "a", "" and "b". An
// empty text gives no parts.
std::vector<std::string> SplitBar(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, '|'))
        parts.push_back(part);
    // getline yields nothing after a final bar, so "a|" would come out as one part. This adds the
    // empty second one, without which the length check in SwapMaterials would miscount.
    if (!text.empty() && text.back() == '|') parts.emplace_back();
    return parts;
}

bool IsTransparentBlack(const engine::Color& c) {
    return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0;
}

// A copy of "Materials/<name>", or null when there is no such material (the library would
// hand back its default instead, which must not replace anything).
engine::MaterialPtr LoadCopy(const std::string& name) {
    const std::string path = "Materials/" + name;
    std::error_code ec;
    // The error_code overload reports a file system error as "not there" instead of throwing.
    if (name.empty() || !std::filesystem::exists(engine::AssetPath(path + ".json"), ec)) {
        engine::Log("Level: material \"" + path + "\" does not load; nothing is swapped to it");
        return nullptr;
    }
    return std::make_shared<engine::Material>(*engine::MaterialLibrary::Load(path));
}

void ApplySky(engine::Scene& scene, engine::Camera* camera, const std::string& skybox) {
    // Runs after the skycolor step of ApplyBeforeFirstFrame, so a row with both colour and skybox
    // ends up clearing to the skybox. It holds even when the sky material below stays as it is.
    if (camera) camera->clearFlags = engine::CameraClearFlags::Skybox;
    engine::RenderSettings& settings = engine::RenderSettings::Get(scene);
    const std::string current =
        settings.skyboxMaterial ? settings.skyboxMaterial->name : settings.skybox;
    // Only a level that already has a sky gets another one.
    if (current.empty() || current == skybox) return;
    // A null copy leaves the present sky in place.
    if (engine::MaterialPtr sky = LoadCopy(skybox)) settings.skyboxMaterial = std::move(sky);
}

// Entry i of replacesrcmats is a name fragment, and entry i of replacedestmats is the material for
// slots whose name contains it. With "wall|floor" and "snow|ice", a slot named "wall_01" gets the
// copy of "snow".
void SwapMaterials(Level& level, const Table::EnvironmentCfg& env) {
    const auto sources = SplitBar(env.replacesrcmats);
    const auto names = SplitBar(env.replacedestmats);
    if (sources.size() != names.size()) {
        engine::Log(std::string("Level: ") + kTable + " row " + std::to_string(env.id) +
                    ": replacesrcmats has " + std::to_string(sources.size()) +
                    " names but replacedestmats " + std::to_string(names.size()) +
                    "; no materials swapped");
        return;
    }
    // Loaded once before the walk, so renderers matched by the same pair share one copy. A failed
    // load stays in the list as null to keep the indexes in step with sources.
    std::vector<engine::MaterialPtr> copies;
    copies.reserve(names.size());
    for (const std::string& name : names)
        copies.push_back(LoadCopy(name));
    for (engine::MeshRenderer* r :
         level.sceneObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // The slots are edited in a local list and handed back only if one of them changed, so
        // untouched renderers keep their materials.
        std::vector<engine::MaterialPtr> slots = r->drawMaterials();
        bool changed = false;
        for (engine::MaterialPtr& slot : slots) {
            if (!slot) continue;
            // The first fragment that matches decides, even if its copy is null. With
            // "wall|wall_old", a slot named "wall_old_2" takes the first pair, so narrower
            // fragments belong earlier in the table.
            for (size_t i = 0; i < sources.size(); ++i) {
                // An empty fragment is part of every name; it would swap everything.
                if (sources[i].empty() || slot->name.find(sources[i]) == std::string::npos)
                    continue;
                if (copies[i] && copies[i] != slot) {
                    slot = copies[i];
                    changed = true;
                }
                break;
            }
        }
        if (changed) r->SetSharedMaterials(std::move(slots));
    }
}

// Every value other than Skybox becomes SolidColor, so the caller has to filter out Nothing first.
engine::CameraClearFlags ToCameraFlags(Level::CameraClear flags) {
    return flags == Level::CameraClear::Skybox ? engine::CameraClearFlags::Skybox
                                               : engine::CameraClearFlags::SolidColor;
}

}  // namespace

namespace {
// Marks a scene whose levels apply their look.
class Installed : public engine::SceneSystem {};
}  // namespace

void Install(engine::Scene& scene) {
    scene.GetOrAddSystem<Installed>();
}

void Apply(Level& level, bool atCreation) {
    if (!level.scene().GetSystem<Installed>()) return;
    if (atCreation)
        ApplyAtCreation(level);
    else
        ApplyBeforeFirstFrame(level);
}

void ApplyAtCreation(Level& level) {
    engine::RenderSettings& settings = engine::RenderSettings::Get(level.scene());
    // Written in every case, unlike the three values below, which leave the scene's setting alone
    // when they are unset.
    settings.fog = level.isEnableFog;
    if (!std::isnan(level.fogStartDistance)) settings.fogStartDistance = level.fogStartDistance;
    if (!std::isnan(level.fogEndDistance)) settings.fogEndDistance = level.fogEndDistance;
    if (!IsTransparentBlack(level.fogColor)) settings.fogColor = level.fogColor;
}

void ApplyBeforeFirstFrame(Level& level) {
    engine::Scene& scene = level.scene();
    engine::Camera* camera = engine::Camera::Main(scene);
    if (level.cameraClearFlags != Level::CameraClear::Nothing && camera) {
        camera->clearFlags = ToCameraFlags(level.cameraClearFlags);
        camera->backgroundColor = level.cameraBackground;
    }
    if (!level.levelCfg) return;
    const Table::EnvironmentCfg* env = Level::GetEnvironmentCfg(level.levelCfg->environment);
    if (!env) return;
    engine::RenderSettings& settings = engine::RenderSettings::Get(scene);
    // The colour is the switch for the row's fog: without it the distances are not read. A
    // distance of zero or less keeps the present one, so min 0 and max 60 change the end only.
    // Whether fog is on stays as the creation pass left it.
    if (!env->fogcolor.empty()) {
        settings.fogColor = Level::HexToColor(env->fogcolor);
        if (env->fogdistancemin > 0) settings.fogStartDistance = env->fogdistancemin;
        if (env->fogdistancemax > 0) settings.fogEndDistance = env->fogdistancemax;
    }
    if (!env->skycolor.empty() && camera) {
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = Level::HexToColor(env->skycolor);
    }
    if (!env->skybox.empty()) ApplySky(scene, camera, env->skybox);
    if (!env->replacesrcmats.empty() && !env->replacedestmats.empty()) SwapMaterials(level, *env);
}

}  // namespace LevelEnvironment
