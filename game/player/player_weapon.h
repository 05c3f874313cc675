#pragma once
// The weapon in the player's hand: its model and nail template, its attributes from the
// weapon row and the skills, its trigger timer and the shots, each weapon kind read from its
// row of the mount table (weapon_mount.h).
#include <memory>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/data/weapon_type.h"

class Player;
namespace engine {
class Animator;
class SceneObject;
class Template;
}  // namespace engine

class PlayerWeapon {
public:
    explicit PlayerWeapon(Player& player) : p_(player) {}

    std::shared_ptr<const engine::Template> bulletTemplate;
    float shootInterval = 1;
    float shootTime = 0;
    engine::Handle<engine::Animator> gunAnimator;
    WeaponType weaponType = static_cast<WeaponType>(0);
    int currUseWeaponId = 0;
    float shootSpeed = 10;

    void AddHandWeapon(int weaponId);
    void removeHandWeapon();
    // The kind of a weapon number; an unknown number is the old staple gun.
    static WeaponType GetWeaponType(int weaponId);
    void WeaponBindingBullet(int weaponId);
    void SetWeaponAttribute(int weaponID);
    // The trigger: while the finger is held, a shot every shootInterval.
    void Tick(float dt, bool held);
    void ReadyShoot();
    void Shoot();
    engine::SceneObject* GenerateBullet(engine::Vec3 worldPos, engine::Vec3 dir, bool isAudio);
    void PlayGatlingAnim();
    void StopGatlingAnim();

private:
    void GatlingNailStep(engine::Handle<engine::SceneObject> child, float w);

    Player& p_;
};
