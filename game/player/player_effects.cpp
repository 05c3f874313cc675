/*
 * Supplies the template paths for the shot and win effects, registers the hand models' colours as
 * materials and creates effect instances that clean up after themselves. The parts share no state
 * of their own; materials go into the engine's library.
 */
#include "game/player/player_effects.h"

#include <filesystem>
#include <string>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/component_registry.h"
#include "engine/render/material_library.h"
#include "game/base/effect_manager.h"

namespace PlayerEffects {
namespace {
// An emission whose red, green and blue are all zero means that no emission colour is set on the
// material.
struct Swatch {
    const char* name;
    engine::Color color;
    engine::Color emission;
};
// Hand-model palette: warm wood, candy plastics, polished metals and glowing accents.
constexpr Swatch kSwatches[] = {
    {"Materials/Weapon_Wood", {0.62f, 0.38f, 0.18f, 1}, {0, 0, 0, 1}},
    {"Materials/Weapon_DarkWood", {0.40f, 0.22f, 0.10f, 1}, {0, 0, 0, 1}},
    {"Materials/Weapon_Yellow", {1.00f, 0.80f, 0.10f, 1}, {0, 0, 0, 1}},
    {"Materials/Weapon_Red", {0.90f, 0.18f, 0.16f, 1}, {0, 0, 0, 1}},
    {"Materials/Weapon_Blue", {0.15f, 0.55f, 0.95f, 1}, {0, 0, 0, 1}},
    {"Materials/Weapon_Teal", {0.10f, 0.75f, 0.70f, 1}, {0, 0, 0, 1}},
    {"Materials/Weapon_Orange", {1.00f, 0.50f, 0.10f, 1}, {0, 0, 0, 1}},
    {"Materials/Weapon_Gold", {1.00f, 0.76f, 0.20f, 1}, {0.25f, 0.16f, 0.0f, 1}},
    {"Materials/Weapon_Chrome", {0.78f, 0.80f, 0.84f, 1}, {0.05f, 0.05f, 0.06f, 1}},
    {"Materials/Weapon_Steel", {0.45f, 0.47f, 0.52f, 1}, {0, 0, 0, 1}},
    {"Materials/Weapon_Dark", {0.16f, 0.17f, 0.20f, 1}, {0, 0, 0, 1}},
    {"Materials/Weapon_String", {0.95f, 0.93f, 0.85f, 1}, {0.2f, 0.2f, 0.18f, 1}},
    {"Materials/Weapon_Glow", {0.30f, 1.00f, 0.40f, 1}, {0.25f, 0.9f, 0.35f, 1}},
    {"Materials/Weapon_Magenta", {0.85f, 0.20f, 0.75f, 1}, {0.3f, 0.05f, 0.25f, 1}},
    {"Materials/Weapon_Nail", {0.92f, 0.94f, 1.00f, 1}, {0.3f, 0.3f, 0.35f, 1}},
    {"Materials/Weapon_Skin", {1.00f, 0.78f, 0.62f, 1}, {0, 0, 0, 1}},
    {"Materials/Weapon_Green", {0.30f, 0.65f, 0.25f, 1}, {0, 0, 0, 1}},
};
}  // namespace

// The fixed path stands in when there is no effect manager.
std::string ShootEffectPath() {
    EffectManager* fx = EffectManager::Instance();
    return fx ? fx->ShootEffectTemplate : "Effects/Shoot";
}

std::string WinEffectPath() {
    EffectManager* fx = EffectManager::Instance();
    return fx ? fx->LevelSucceedEffectTemplate : "Effects/LevelSucceed";
}

void RegisterMaterials() {
    for (const Swatch& s : kSwatches) {
        // Names already loaded are left as they are, so repeated calls neither duplicate nor
        // overwrite a material.
        if (engine::MaterialLibrary::IsLoaded(s.name)) continue;
        auto m = std::make_shared<engine::Material>(std::string(s.name));
        m->SetColor(s.color);
        // Alpha is left out of the sum because it is 1 even for black: Weapon_Gold gives 0.41 and
        // gets an emission, Weapon_Wood gives 0 and does not.
        if (s.emission.r + s.emission.g + s.emission.b > 0)
            m->SetColor("_EmissionColor", s.emission);
        engine::MaterialLibrary::Register(s.name, m);
    }
}

engine::SceneObject* Spawn(engine::Scene& scene, std::string_view path, engine::Transform* parent,
                           float scale) {
    const std::string p(path);
    // Checking the cache and the file first lets a missing optional effect end here, before a load
    // is attempted.
    if (!engine::Resources::IsCached(p) &&
        !std::filesystem::exists(engine::Resources::TemplateFile(p)))
        return nullptr;
    engine::TemplatePtr t = engine::Resources::LoadTemplate(p);
    if (!t) return nullptr;
    engine::SceneObject* o = t->Instantiate(scene, parent);
    o->SetName(t->name());
    o->SetActive(true);
    o->transform().SetLocalPosition({0, 0, 0});
    // Multiplies the authored scale instead of replacing it: 2 with a factor of 0.5 becomes 1.
    o->transform().SetLocalScale(o->transform().localScale() * scale);
    // The component is created by its registered name; if the registry returns none, the effect is
    // still spawned but lacks this cleanup.
    if (auto c = engine::ComponentRegistry::Create("ParticleAutoDestroy"))
        o->AddComponent(std::move(c));
    return o;
}
}  // namespace PlayerEffects
