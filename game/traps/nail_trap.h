#pragma once
// Traps that launch the nails they hold ready: a volley of arrows (OrganArrow), a launcher
// that opens and then fires (OrganBall), volleys from the ground (OrganGround) or from above
// (OrganSky, the same trap in another template). Their nails are found when the trap is made,
// shuffled before the first frame, and released along their own forward directions.
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "game/traps/organ.h"

namespace engine {
class Animator;
}

class NailTrap : public Organ {
public:
    float ArrowSpeed = 20;
    // How many take part: those whose index after shuffling is below this.
    float ArrowsNumber = 30;
    int arrowHurt = 5;
    std::vector<engine::Handle<engine::Component>> bulletAll;
    std::vector<engine::Handle<engine::Component>> outBullets;

    void Reflect(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

protected:
    // Sends one nail off: switched on, whooshing when sound is on, at its forward × speed;
    // `detach` takes it out of the trap's hierarchy first.
    void LaunchOne(const engine::Handle<engine::Component>& nail, bool detach);
    // Keeps the first ArrowsNumber nails of the shuffled list for firing, hiding the rest.
    void KeepFirst();
    // Every active nail under the trap.
    void CollectAll();
    // Launches `list` in order, the i-th of N after i × spread / N seconds, each given the
    // trap's hurt at once.
    void FireSpread(const std::vector<engine::Handle<engine::Component>>& list, float spread,
                    bool detach);
};

class OrganArrow : public NailTrap {
    ENGINE_COMPONENT(OrganArrow)
public:
    engine::Transform* Arrows = nullptr;
    void Awake() override;
    void Start() override;

protected:
    void Open() override;
};

class OrganGround : public NailTrap {
    ENGINE_COMPONENT(OrganGround)
public:
    void Awake() override;
    void Start() override;
    void Fire();

protected:
    void Open() override;
};

class OrganSky : public OrganGround {
    ENGINE_COMPONENT(OrganSky)
};

class OrganBall : public NailTrap {
    ENGINE_COMPONENT(OrganBall)
public:
    engine::Handle<engine::Animator> animator;
    // Without an animator the launcher takes this long to open.
    float openTime = 0.5f;
    void Reflect(engine::FieldVisitor& v) override;
    void Awake() override;
    bool OnMessage(std::string_view name, std::string_view argument) override;
    void OnAnimationEventListener(std::string_view eventName);
    void Fire();

protected:
    void Open() override;

private:
    bool fired_ = false;
};
