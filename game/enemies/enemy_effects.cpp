// The hit sound and the bursts of a blown-off head and of death.
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "game/base/effect_manager.h"
#include "game/data/data_manager.h"
#include "game/enemies/enemy.h"

using engine::Vec3;

namespace {
// Without a DataManager the sound counts as off, so callers need no null check of their own.
bool SoundOn() {
    DataManager* data = DataManager::Instance();
    return data && data->AudioOpen() == 1;
}
}  // namespace

void Enemy::PlayHitSound() {
    if (!SoundOn()) return;
    if (auto* source = GetComponent<engine::AudioSource>()) source->Play();
}

// Position and scale are set after SetParent because they are local to the new parent: zero
// centres the burst on it, and 0.5 makes it half the parent's scale.
void Enemy::PlayerBombHeadEffect(engine::Transform& parent) {
    EffectManager* fx = EffectManager::Instance();
    if (!fx) return;
    engine::SceneObject* burst =
        EffectManager::SpawnEffect(scene(), fx->EnemyBombHeadEffectTemplate, parent.position());
    if (!burst) return;
    burst->transform().SetParent(&parent, false);
    burst->transform().SetLocalPosition(Vec3{});
    burst->transform().SetLocalScale(Vec3{0.5f, 0.5f, 0.5f});
}

void Enemy::PlayDieBombEffect(const Vec3& pos) {
    EffectManager* fx = EffectManager::Instance();
    if (!fx) return;
    engine::SceneObject* burst =
        EffectManager::SpawnEffect(scene(), fx->EnemyBombEffectTemplate, pos);
    if (!burst) return;
    // Only the burst's own sources are switched, so with sound off the burst is still seen.
    const bool on = SoundOn();
    for (auto* source : burst->GetComponentsInChildren<engine::AudioSource>(true))
        source->SetEnabled(on);
}
