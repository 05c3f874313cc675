#pragma once
// Loads object templates (synchronously or asynchronously), materials and sound clips by key,
// remembers what it loaded so it can be released, and serves sprites out of sprite sheets.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/material.h"
#include "engine/ui/sprite_atlas.h"
#include "game/base/scene_singleton.h"

class ResManager : public SceneSingleton<ResManager> {
    ENGINE_COMPONENT(ResManager)
public:
    // A recorded load returns the recorded result (null when it failed).
    engine::TemplatePtr LoadAsset(const std::string& path);
    // Completes on the main thread in a later frame with the template or null.
    void LoadAssetAsync(const std::string& path,
                        std::function<void(engine::TemplatePtr)> completed);
    // A shared material by key ("Materials/gray"; a trailing ".mat" may be given). A missing
    // one gives the default material with one log line. Kept while recorded.
    engine::MaterialPtr LoadMaterial(const std::string& path);
    // A sound clip by key ("Audios/coin"); null with one log line when missing.
    engine::AudioClipPtr LoadClip(const std::string& path);
    // Drops the recorded template, material or clip of the key.
    void Release(const std::string& key);
    // Releases every recorded load, one per frame.
    void ReleaseAll();

    // Through the service when it runs, straight from the loader otherwise (tools, tests).
    static engine::TemplatePtr LoadTemplate(const std::string& path);
    static void LoadTemplateAsync(const std::string& path,
                                  std::function<void(engine::TemplatePtr)> completed);
    static engine::MaterialPtr Material(const std::string& path);
    static engine::AudioClipPtr Clip(const std::string& path);

    // A sprite of the sheet at atlasPath ("GUI/ui"); the sheet is read once and kept. `exp` is
    // unused and kept for the callers' signature.
    engine::ui::SpritePtr LoadSprite(const std::string& atlasPath, const std::string& spriteName,
                                     bool exp = false);
    // The first sprite named spriteName, or null with one warning line.
    static engine::ui::SpritePtr SpriteAtlas(const std::vector<engine::ui::SpritePtr>& atlas,
                                             const std::string& spriteName);

    void OnDestroy() override;

    std::map<std::string, engine::TemplatePtr> m_ab;
    std::map<std::string, engine::MaterialPtr> m_materials;
    std::map<std::string, engine::AudioClipPtr> m_clips;
    // Sheet path -> every sprite read from it (empty for a sheet that failed to load).
    std::map<std::string, std::vector<engine::ui::SpritePtr>> m_atlasDic;
};
