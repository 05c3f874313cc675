// The weapon in hand, its attributes and the shots of each weapon kind.
#include <algorithm>
#include <string>

#include "engine/assets/template.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/common.h"
#include "game/base/events.h"
#include "game/base/game_run.h"
#include "game/base/res_manager.h"
#include "game/data/data_manager.h"
#include "game/data/economy.h"
#include "game/player/player.h"
#include "game/player/player_effects.h"
#include "game/player/projectiles/bullet.h"
#include "game/player/spinner.h"
#include "game/player/weapon_mount.h"

using engine::Vec3;

namespace {
bool SoundOn() {
    DataManager* data = DataManager::Instance();
    return data && data->AudioOpen() == 1;
}

void SetShown(engine::Transform* t, bool shown) {
    if (t) t->sceneObject().SetActive(shown);
}

Spinner* BarrelSpinner(engine::Transform* root) {
    engine::Transform* r = Common::seekChildByName(root, "Rotates");
    return r ? r->sceneObject().GetComponent<Spinner>() : nullptr;
}
}  // namespace

WeaponType Player::GetWeaponType(int weaponId) {
    if ((weaponId >= 1 && weaponId <= 8) || weaponId == 1000)
        return static_cast<WeaponType>(weaponId);
    return WeaponType::OldStapleGun;
}

void Player::removeHandWeapon() {
    if (!gunTf) return;
    const auto children = gunTf->children();
    for (engine::Transform* c : children)
        scene().DestroyImmediate(&c->sceneObject());
}

void Player::AddHandWeapon(int weaponId) {
    DataManager* data = DataManager::Instance();
    const int id =
        data && data->GatlingBulletNumber() > 0 ? static_cast<int>(WeaponType::Gatling) : weaponId;
    if (id == currUseWeaponId) return;
    currUseWeaponId = id;
    weaponType = GetWeaponType(id);
    removeHandWeapon();
    if (gunTf) {
        if (engine::TemplatePtr t =
                ResManager::LoadTemplate("Weapons/Weapon_" + std::to_string(id))) {
            // Hand models are authored in the gun's space, so the template's pose is kept
            // as the local pose under the gun.
            engine::SceneObject* w = t->Instantiate(scene(), gunTf);
            w->SetName(t->name());
            w->transform().SetLocalScale(Vec3::One());
            Common::SetLayer(w, "FirstPersonWeapon", true);
            if (WeaponMounts::Of(weaponType).bowRig) {
                w->transform().SetLocalPosition({});
                w->transform().SetLocalEulerAngles({});
            }
        }
        engine::Transform* animRoot = gunTf;
        if (WeaponMounts::Of(weaponType).bowRig) {
            if (engine::Transform* bow = Common::seekChildByName(gunTf, "Bow")) animRoot = bow;
        }
        gunAnimator = animRoot->sceneObject().GetComponentInChildren<engine::Animator>(true);
    }
    WeaponBindingBullet(id);
    SetWeaponAttribute(id);
    if (gunTf) {
        if (auto* src = gunTf->sceneObject().GetComponentInChildren<engine::AudioSource>(true)) {
            src->clip = "Audios/weapon_" + std::to_string(id);
            src->SetClip(nullptr);
        }
    }
}

void Player::WeaponBindingBullet(int weaponId) {
    bulletTemplate = ResManager::LoadTemplate("Bullet/Bullet_" + std::to_string(weaponId));
}

void Player::SetWeaponAttribute(int weaponID) {
    DataManager* data = DataManager::Instance();
    const Table::WepShopCfg* row = data ? data->GetWeaponInfo(weaponID) : nullptr;
    if (!row) {
        engine::Log("Player: no weapon row for id " + std::to_string(weaponID) +
                    " in WepShopCfg; keeping interval " + std::to_string(shootInterval) +
                    " and speed " + std::to_string(shootSpeed));
        return;
    }
    shootInterval =
        Economy::ShootInterval(*row, data->GetWeaponSpeedInfo(data->WeaponSpeedSkillLevelId()));
    shootSpeed =
        Economy::BulletSpeed(*row, data->GetWeaponPowerInfo(data->WeaponPowerSkillLevelId()));
}

void Player::OnChanageWeapon(const EventArgs& data) {
    if (const auto e = Events::ReadChangeWeapon(data)) AddHandWeapon(e->weaponId);
}

void Player::OnSkillUpgrade(const EventArgs&) {
    if (DataManager* data = DataManager::Instance()) SetWeaponAttribute(data->UseWeaponID());
}

void Player::ReadyShoot() {
    if (engine::Animator* a = gunAnimator.Get()) a->SetTrigger("shoot");
}

void Player::OnAnimationEventListener(std::string_view eventName) {
    if (m_state != ActorState::Dead && eventName == "shoot_finish") Shoot();
}

void Player::Shoot() {
    const bool gatling = weaponType == WeaponType::Gatling;
    if (SoundOn() && !gatling && gunTf) {
        if (auto* src = gunTf->sceneObject().GetComponentInChildren<engine::AudioSource>(true))
            src->Play();
    }
    PlayGatlingAnim();
    engine::Transform* shown = Child("Bullet");
    SetShown(shown, false);
    if (weaponType == WeaponType::OldStapleGun && gunAnimator) {
        if (engine::Transform* nu = Common::seekChildByName(&gunAnimator->transform(), "nu")) {
            if (auto* a = nu->sceneObject().GetComponentInChildren<engine::Animator>(true))
                a->SetTrigger("shoot");
        }
    }
    if (weaponType != WeaponType::BowArrow) {
        if (engine::Animator* a = gunAnimator.Get()) a->SetTrigger("shoot");
    }
    engine::Transform* muzzle = TransformExtensions::GetChildByName(&transform(), "muzzle");
    const Vec3 dir = Aim(false);
    const Vec3 muzzlePos = muzzle ? muzzle->position() : transform().position();
    engine::Handle<engine::SceneObject> shownH = shown ? &shown->sceneObject() : nullptr;
    const FirePattern fire = WeaponMounts::Of(GetWeaponType(currUseWeaponId)).fire;
    if (fire == FirePattern::Spread) {
        StopAllRoutines();
        if (engine::Transform* g = Child("Bullets")) {
            if (dir.SqrMagnitude() > 1e-12f)
                g->SetRotation(engine::Quat::LookRotation(dir.Normalized()));
            for (engine::Transform* c : Common::getChilds(g)) {
                Aim(false);
                GenerateBullet(c->position(), c->forward(), nullptr, false);
                c->sceneObject().SetActive(false);
                engine::Handle<engine::SceneObject> gh = &g->sceneObject();
                engine::Handle<engine::SceneObject> ch = &c->sceneObject();
                routines.push_back(BehaviourExtensions::Delay(this, shootInterval, [gh, ch] {
                    if (engine::SceneObject* go = gh.Get()) go->transform().SetLocalEulerAngles({});
                    if (engine::SceneObject* co = ch.Get()) co->SetActive(true);
                }));
            }
        }
    } else if (fire == FirePattern::Straight) {
        GenerateBullet(muzzlePos, dir, nullptr, false);
    } else if (fire == FirePattern::Volley) {
        StopAllRoutines();
        engine::Transform* g = Child("Bullets");
        const auto children = g ? Common::getChilds(g) : std::vector<engine::Transform*>{};
        DataManager* data = DataManager::Instance();
        const int ammo = data ? data->GatlingBulletNumber() : 0;
        const int n = std::min<int>(ammo, static_cast<int>(children.size()));
        for (int i = 0; i < n; ++i) {
            const float w = engine::GlobalRandom().Range(0.0f, shootInterval);
            const float when = engine::GlobalRandom().Range(0.0f, shootInterval);
            engine::Handle<engine::SceneObject> ch =
                &children[static_cast<size_t>(i)]->sceneObject();
            routines.push_back(
                BehaviourExtensions::Delay(this, when, [this, ch, w] { GatlingNailStep(ch, w); }));
        }
    } else {
        StopAllRoutines();
        GenerateBullet(muzzlePos, dir, nullptr, false);
        routines.push_back(BehaviourExtensions::Delay(this, 0.2f, [shownH] {
            if (engine::SceneObject* o = shownH.Get()) o->SetActive(true);
        }));
    }
    if (muzzle) {
        if (engine::SceneObject* fx =
                PlayerEffects::Spawn(scene(), PlayerEffects::ShootEffectPath(), nullptr, 0.5f))
            fx->transform().SetPositionAndRotation(muzzle->position(), muzzle->rotation());
    }
    if (DataManager* data = DataManager::Instance()) data->SetVibrator(0.5f);
}

void Player::GatlingNailStep(engine::Handle<engine::SceneObject> child, float w) {
    DataManager* data = DataManager::Instance();
    if (engine::SceneObject* c = child.Get()) {
        const Vec3 f = c->transform().forward();
        const Vec3 d = Aim(false);
        GenerateBullet(c->transform().position(), c->name() == "Bullet" ? d : f, nullptr, true);
        if (data) data->SetGatlingBulletNumber(data->GatlingBulletNumber() - 1);
        c->SetActive(false);
        routines.push_back(BehaviourExtensions::Delay(this, shootInterval - w, [child] {
            if (engine::SceneObject* o = child.Get()) o->SetActive(true);
        }));
    }
    if (data && data->GatlingBulletNumber() <= 0 && WeaponMounts::Of(weaponType).limitedAmmo) {
        StopAllRoutines();
        AddHandWeapon(data->UseWeaponID());
    }
}

engine::SceneObject* Player::GenerateBullet(Vec3 worldPos, Vec3 dir, engine::SceneObject*,
                                            bool isAudio) {
    if (!bulletTemplate) return nullptr;
    engine::SceneObject* o = bulletTemplate->Instantiate(scene());
    o->SetName(bulletTemplate->name());
    o->SetActive(true);
    o->transform().SetPosition(worldPos);
    Bullet* nail = o->GetComponent<Bullet>();
    if (nail) o->transform().SetLocalScale(o->transform().localScale() * nail->bulletScale);
    // The nail may have listed itself already when it woke; list it once.
    if (GameRun* g = GameRun::Current()) {
        const engine::Handle<engine::SceneObject> h = o;
        if (std::find(g->bullets.begin(), g->bullets.end(), h) == g->bullets.end())
            g->bullets.push_back(h);
    }
    const Vec3 n = dir.SqrMagnitude() > 1e-12f ? dir.Normalized() : transform().forward();
    const engine::Quat look = engine::Quat::LookRotation(n);
    o->transform().SetRotation(look);
    const Vec3 velocity = look * Vec3{0, 0, shootSpeed};
    if (nail) nail->bulletVelocity = velocity;
    if (isAudio && SoundOn()) {
        auto* src = o->AddComponent<engine::AudioSource>();
        src->clip = "Audios/organArrow";
        src->Play();
    }
    return o;
}

void Player::PlayGatlingAnim() {
    if (weaponType != WeaponType::Gatling) return;
    if (Spinner* s = BarrelSpinner(&transform())) s->speed = 1000;
}

void Player::StopGatlingAnim() {
    if (weaponType != WeaponType::Gatling || isShooting) return;
    Spinner* s = BarrelSpinner(&transform());
    if (!s) return;
    if (s->speed > 0)
        s->speed -= 1000 * scene().time().deltaTime;
    else
        s->speed = 0;
}
