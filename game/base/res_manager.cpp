/*
 * Puts a by-key cache in front of the engine's template, material, clip and sprite loaders. The
 * synchronous instance loaders look in their own map first and record whatever the engine returns.
 * The static loaders go through the registered instance, or straight to the engine with nothing
 * recorded. Release and ReleaseAll forget entries and hand templates back to the engine by key.
 * Sprite sheets sit in a separate map that both releases leave alone and OnDestroy empties.
 */
#include "game/base/res_manager.h"

#include <memory>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/audio/audio_clips.h"
#include "engine/core/log.h"
#include "engine/render/material_library.h"

engine::TemplatePtr ResManager::LoadAsset(const std::string& path) {
    auto it = m_ab.find(path);
    if (it != m_ab.end()) return it->second;
    engine::TemplatePtr t = engine::Resources::LoadTemplate(path);
    // A null result is recorded too, so a failed path is not tried again until its key is
    // released.
    m_ab.emplace(path, t);
    return t;
}

void ResManager::LoadAssetAsync(const std::string& path,
                                std::function<void(engine::TemplatePtr)> completed) {
    // If the load finishes after this component is gone, completed still runs and only the release
    // step is skipped.
    engine::Handle<ResManager> self(this);
    engine::Resources::LoadTemplateAsync(
        scene(), path, [self, path, completed](engine::TemplatePtr t) {
            // The callback runs before the check below, so a path it loads through LoadAsset is
            // recorded by then and is not released.
            if (completed) completed(t);
            // The caller instantiates inside the callback, so the loaded template is not kept.
            if (ResManager* r = self.Get(); r && !r->m_ab.count(path))
                engine::Resources::Release(path);
        });
}

engine::MaterialPtr ResManager::LoadMaterial(const std::string& path) {
    auto it = m_materials.find(path);
    if (it != m_materials.end()) return it->second;
    engine::MaterialPtr m = engine::MaterialLibrary::Load(path);
    m_materials.emplace(path, m);
    return m;
}

engine::AudioClipPtr ResManager::LoadClip(const std::string& path) {
    auto it = m_clips.find(path);
    if (it != m_clips.end()) return it->second;
    engine::AudioClipPtr clip = engine::AudioClips::Load(path);
    m_clips.emplace(path, clip);
    return clip;
}

void ResManager::Release(const std::string& key) {
    m_materials.erase(key);
    if (m_clips.erase(key)) engine::AudioClips::Release(key);
    auto it = m_ab.find(key);
    if (it == m_ab.end()) return;
    m_ab.erase(it);
    engine::Resources::Release(key);
}

void ResManager::ReleaseAll() {
    // Shared ownership keeps the remaining keys alive between frames, since the routine below
    // outlives this call.
    auto keys = std::make_shared<std::vector<std::string>>();
    for (auto& [key, t] : m_ab)
        keys->push_back(key);
    m_ab.clear();
    m_materials.clear();
    m_clips.clear();
    // The routine reads back() before it tests for empty, so it must not start without keys.
    if (keys->empty()) return;
    // One release per frame, starting with the next, so a level change never stalls.
    auto handle = std::make_shared<engine::RoutineHandle>();
    *handle = scene().routines().Repeat(this, 0, 1e-6f, [this, keys, handle] {
        // Keys leave from the back: with a, b and c recorded, c goes first, and the routine stops
        // itself right after releasing a.
        engine::Resources::Release(keys->back());
        keys->pop_back();
        if (keys->empty()) scene().routines().Stop(*handle);
    });
    routines.push_back(*handle);
}

engine::TemplatePtr ResManager::LoadTemplate(const std::string& path) {
    if (ResManager* r = Existing()) return r->LoadAsset(path);
    return engine::Resources::LoadTemplate(path);
}

void ResManager::LoadTemplateAsync(const std::string& path,
                                   std::function<void(engine::TemplatePtr)> completed) {
    if (ResManager* r = Existing()) return r->LoadAssetAsync(path, std::move(completed));
    // With neither a service nor a current scene, nothing is loaded and completed is not called.
    if (engine::Scene* scene = engine::Scene::Current()) {
        engine::Resources::LoadTemplateAsync(*scene, path, std::move(completed));
    }
}

engine::MaterialPtr ResManager::Material(const std::string& path) {
    if (ResManager* r = Existing()) return r->LoadMaterial(path);
    return engine::MaterialLibrary::Load(path);
}

engine::AudioClipPtr ResManager::Clip(const std::string& path) {
    if (ResManager* r = Existing()) return r->LoadClip(path);
    return engine::AudioClips::Load(path);
}

engine::ui::SpritePtr ResManager::LoadSprite(const std::string& atlasPath,
                                             const std::string& spriteName, bool /*exp*/) {
    auto it = m_atlasDic.find(atlasPath);
    if (it == m_atlasDic.end()) {
        auto sheet = engine::ui::SpriteAtlas::Load(atlasPath);
        std::vector<engine::ui::SpritePtr> sprites;
        for (const std::string& name : sheet->Names())
            sprites.push_back(sheet->TryFind(name));
        it = m_atlasDic.emplace(atlasPath, std::move(sprites)).first;
    }
    return SpriteAtlas(it->second, spriteName);
}

engine::ui::SpritePtr ResManager::SpriteAtlas(const std::vector<engine::ui::SpritePtr>& atlas,
                                              const std::string& spriteName) {
    for (const auto& sprite : atlas) {
        // LoadSprite stores what TryFind returns without checking it, hence the null test before
        // the name is read.
        if (sprite && sprite->name == spriteName) return sprite;
    }
    engine::Log("No elves named " + spriteName + "were found in the atlas");
    return nullptr;
}

void ResManager::OnDestroy() {
    SceneSingleton<ResManager>::OnDestroy();
    m_atlasDic.clear();
}
