/*
 * Holds the weapon in hand and turns a held trigger into bullets. AddHandWeapon replaces the
 * model, animator, bullet template and firing values together, so they stay matched to one id.
 * Tick paces the shots and calls Shoot directly, or ReadyShoot for weapons that draw first. Shoot
 * picks a fire pattern, and each pattern creates its bullets through GenerateBullet, some of them
 * later through delayed routines kept in the player's list.
 */
#include "game/player/player_weapon.h"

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
// Without a data manager the sound counts as off.
bool SoundIsOn() {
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

// Searches the mount table instead of casting the id, so an unknown id becomes OldStapleGun and
// not a type without a mount.
WeaponType PlayerWeapon::GetWeaponType(int weaponId) {
    for (const WeaponMount& m : WeaponMounts::kTable)
        if (static_cast<int>(m.type) == weaponId) return m.type;
    return WeaponType::OldStapleGun;
}

// Destruction is immediate because AddHandWeapon next searches under the gun by name and
// component, and would otherwise find parts of the old model.
void PlayerWeapon::removeHandWeapon() {
    if (!p_.gunTf) return;
    const auto children = p_.gunTf->children();
    for (engine::Transform* c : children)
        p_.scene().DestroyImmediate(&c->sceneObject());
}

void PlayerWeapon::AddHandWeapon(int weaponId) {
    DataManager* data = DataManager::Instance();
    // While gatling bullets remain, the gatling overrides whichever weapon was asked for.
    const int id =
        data && data->GatlingBulletNumber() > 0 ? static_cast<int>(WeaponType::Gatling) : weaponId;
    // Asking for the weapon already held does nothing, so its firing values are not recomputed
    // here either.
    if (id == currUseWeaponId) return;
    currUseWeaponId = id;
    weaponType = GetWeaponType(id);
    removeHandWeapon();
    if (p_.gunTf) {
        if (engine::TemplatePtr t =
                ResManager::LoadTemplate("Weapons/Weapon_" + std::to_string(id))) {
            // Hand models are authored in the gun's space, so the template's pose is kept
            // as the local pose under the gun.
            engine::SceneObject* w = t->Instantiate(p_.scene(), p_.gunTf);
            w->SetName(t->name());
            w->transform().SetLocalScale(Vec3::One());
            Common::SetLayer(w, "FirstPersonWeapon", true);
            if (WeaponMounts::Of(weaponType).bowRig) {
                w->transform().SetLocalPosition({});
                w->transform().SetLocalEulerAngles({});
            }
        }
        engine::Transform* animRoot = p_.gunTf;
        // The bow has its own animator under "Bow"; starting the search there keeps it from
        // picking another one under the gun.
        if (WeaponMounts::Of(weaponType).bowRig) {
            if (engine::Transform* bow = Common::seekChildByName(p_.gunTf, "Bow")) animRoot = bow;
        }
        gunAnimator = animRoot->sceneObject().GetComponentInChildren<engine::Animator>(true);
    }
    WeaponBindingBullet(id);
    SetWeaponAttribute(id);
    if (p_.gunTf) {
        if (auto* src = p_.gunTf->sceneObject().GetComponentInChildren<engine::AudioSource>(true)) {
            src->clip = "Audios/weapon_" + std::to_string(id);
            src->SetClip(nullptr);
        }
    }
}

// If no template is found, GenerateBullet returns null and shots produce no bullet.
void PlayerWeapon::WeaponBindingBullet(int weaponId) {
    bulletTemplate = ResManager::LoadTemplate("Bullet/Bullet_" + std::to_string(weaponId));
}

// The speed skill feeds the interval between shots, while the power skill feeds the bullet's
// speed. With no row for the id, both keep their previous values.
void PlayerWeapon::SetWeaponAttribute(int weaponID) {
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

void PlayerWeapon::ReadyShoot() {
    if (engine::Animator* a = gunAnimator.Get()) a->SetTrigger("shoot");
}

void PlayerWeapon::Shoot() {
    const WeaponMount& mount = WeaponMounts::Of(weaponType);
    if (SoundIsOn() && !mount.spinningBarrel && p_.gunTf) {
        if (auto* src = p_.gunTf->sceneObject().GetComponentInChildren<engine::AudioSource>(true))
            src->Play();
    }
    PlayGatlingAnim();
    engine::Transform* shown = p_.Child("Bullet");
    // The nail in the gun is hidden as its flying copy appears; the last pattern below shows it
    // again after 0.2 seconds.
    SetShown(shown, false);
    if (mount.pusher && gunAnimator) {
        if (engine::Transform* nu = Common::seekChildByName(&gunAnimator->transform(), "nu")) {
            if (auto* a = nu->sceneObject().GetComponentInChildren<engine::Animator>(true))
                a->SetTrigger("shoot");
        }
    }
    // A weapon that draws first had this trigger set in ReadyShoot; setting it again would ask for
    // a second draw.
    if (!mount.drawsFirst) {
        if (engine::Animator* a = gunAnimator.Get()) a->SetTrigger("shoot");
    }
    engine::Transform* muzzle = TransformExtensions::GetChildByName(&p_.transform(), "muzzle");
    // Aim may turn the gun, so the muzzle's position is read after it.
    const Vec3 dir = p_.aim.Aim();
    const Vec3 muzzlePos = muzzle ? muzzle->position() : p_.transform().position();
    engine::Handle<engine::SceneObject> shownH = shown ? &shown->sceneObject() : nullptr;
    const FirePattern fire = WeaponMounts::Of(GetWeaponType(currUseWeaponId)).fire;
    if (fire == FirePattern::Spread) {
        // Drops delays left from the previous shot, which could otherwise show nails again in the
        // middle of this one.
        p_.StopAllRoutines();
        if (engine::Transform* g = p_.Child("Bullets")) {
            if (dir.SqrMagnitude() > 1e-12f)
                g->SetRotation(engine::Quat::LookRotation(dir.Normalized()));
            // The group faces the aim and each child fires along its own forward, so the spread
            // comes from how the children are posed.
            for (engine::Transform* c : Common::getChilds(g)) {
                p_.aim.Aim();
                GenerateBullet(c->position(), c->forward(), false);
                c->sceneObject().SetActive(false);
                // Handles, not pointers, go into the delay: a weapon change destroys these
                // objects, and the handle then yields null.
                engine::Handle<engine::SceneObject> gh = &g->sceneObject();
                engine::Handle<engine::SceneObject> ch = &c->sceneObject();
                p_.routines.push_back(BehaviourExtensions::Delay(&p_, shootInterval, [gh, ch] {
                    if (engine::SceneObject* go = gh.Get()) go->transform().SetLocalEulerAngles({});
                    if (engine::SceneObject* co = ch.Get()) co->SetActive(true);
                }));
            }
        }
    } else if (fire == FirePattern::Straight) {
        GenerateBullet(muzzlePos, dir, false);
    } else if (fire == FirePattern::Volley) {
        p_.StopAllRoutines();
        engine::Transform* g = p_.Child("Bullets");
        const auto children = g ? Common::getChilds(g) : std::vector<engine::Transform*>{};
        DataManager* data = DataManager::Instance();
        const int ammo = data ? data->GatlingBulletNumber() : 0;
        // A volley is limited by both the ammunition and the nails on the model: 3 bullets and 8
        // nails give 3 shots.
        const int n = std::min<int>(ammo, static_cast<int>(children.size()));
        for (int i = 0; i < n; ++i) {
            // The second draw delays the shot, the first shortens the wait until the nail is shown
            // again. With an interval of 0.5, when = 0.2 and w = 0.1, the nail fires at 0.2 and
            // returns 0.4 later, at 0.6.
            const float w = engine::GlobalRandom().Range(0.0f, shootInterval);
            const float when = engine::GlobalRandom().Range(0.0f, shootInterval);
            engine::Handle<engine::SceneObject> ch =
                &children[static_cast<size_t>(i)]->sceneObject();
            p_.routines.push_back(
                BehaviourExtensions::Delay(&p_, when, [this, ch, w] { GatlingNailStep(ch, w); }));
        }
    } else {
        p_.StopAllRoutines();
        GenerateBullet(muzzlePos, dir, false);
        p_.routines.push_back(BehaviourExtensions::Delay(&p_, 0.2f, [shownH] {
            if (engine::SceneObject* o = shownH.Get()) o->SetActive(true);
        }));
    }
    if (muzzle) {
        // The flash has no parent, so it stays where the shot happened while the gun moves on.
        if (engine::SceneObject* fx =
                PlayerEffects::Spawn(p_.scene(), PlayerEffects::ShootEffectPath(), nullptr, 0.5f))
            fx->transform().SetPositionAndRotation(muzzle->position(), muzzle->rotation());
    }
    if (DataManager* data = DataManager::Instance()) data->SetVibrator(0.5f);
}

// One delayed shot of a volley. The nail may be gone by then, in which case no bullet is spent,
// but the ammunition check still runs.
void PlayerWeapon::GatlingNailStep(engine::Handle<engine::SceneObject> child, float w) {
    DataManager* data = DataManager::Instance();
    if (engine::SceneObject* c = child.Get()) {
        const Vec3 f = c->transform().forward();
        const Vec3 d = p_.aim.Aim();
        // The child named "Bullet" follows the finger's aim; the others fly along their own
        // forward.
        GenerateBullet(c->transform().position(), c->name() == "Bullet" ? d : f, true);
        if (data) data->SetGatlingBulletNumber(data->GatlingBulletNumber() - 1);
        c->SetActive(false);
        p_.routines.push_back(BehaviourExtensions::Delay(&p_, shootInterval - w, [child] {
            if (engine::SceneObject* o = child.Get()) o->SetActive(true);
        }));
    }
    // The count must already be down to zero here, or AddHandWeapon would choose the gatling
    // again. The volley's pending steps are stopped before the model is replaced.
    if (data && data->GatlingBulletNumber() <= 0 && WeaponMounts::Of(weaponType).limitedAmmo) {
        p_.StopAllRoutines();
        AddHandWeapon(data->UseWeaponID());
    }
}

engine::SceneObject* PlayerWeapon::GenerateBullet(Vec3 worldPos, Vec3 dir, bool isAudio) {
    if (!bulletTemplate) return nullptr;
    engine::SceneObject* o = bulletTemplate->Instantiate(p_.scene());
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
    // With no finger the aim is zero, so the bullet flies along the player's forward.
    const Vec3 n = dir.SqrMagnitude() > 1e-12f ? dir.Normalized() : p_.transform().forward();
    const engine::Quat look = engine::Quat::LookRotation(n);
    o->transform().SetRotation(look);
    // Turns a forward vector of length shootSpeed into the shot's direction: speed 20 along (1, 0,
    // 0) gives (20, 0, 0).
    const Vec3 velocity = look * Vec3{0, 0, shootSpeed};
    if (nail) nail->bulletVelocity = velocity;
    // Volley steps ask for a sound on each bullet, as Shoot plays none from the gun while a barrel
    // spins.
    if (isAudio && SoundIsOn()) {
        auto* src = o->AddComponent<engine::AudioSource>();
        src->clip = "Audios/organArrow";
        src->Play();
    }
    return o;
}

void PlayerWeapon::PlayGatlingAnim() {
    if (!WeaponMounts::Of(weaponType).spinningBarrel) return;
    if (Spinner* s = BarrelSpinner(&p_.transform())) s->speed = 1000;
}

void PlayerWeapon::StopGatlingAnim() {
    if (!WeaponMounts::Of(weaponType).spinningBarrel || p_.aim.isShooting) return;
    Spinner* s = BarrelSpinner(&p_.transform());
    if (!s) return;
    // Takes off 1000 per second, so a full spin lasts about one second and the method has to be
    // called each frame. The last step may pass zero, and the next call then sets 0.
    if (s->speed > 0)
        s->speed -= 1000 * p_.scene().time().deltaTime;
    else
        s->speed = 0;
}

void PlayerWeapon::Tick(float dt, bool held) {
    shootTime += dt;
    // Time builds up while the trigger is released too, so the first shot after a pause comes at
    // once. Any excess is discarded: with an interval of 0.5 and steps of 0.2, shots come 0.6
    // apart.
    if (shootTime < shootInterval || !held) return;
    shootTime = 0;
    // The bow draws first; its animation's "shoot_finish" looses the arrow.
    if (WeaponMounts::Of(weaponType).drawsFirst)
        ReadyShoot();
    else
        Shoot();
}
