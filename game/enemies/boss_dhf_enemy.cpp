/*
 * Runs the two attacks as a loop driven by animation events. StartAttack turns CurrAttackType into
 * a state, and EnterState gives the attack its number and raises isAttacking. The animation's
 * start event then does the work, calling soldiers or scheduling missiles, and its completed event
 * returns the boss to Idle and picks the next attack. Losing the right hand breaks the
 * alternation, since soldiers need it and missiles do not.
 */
#include "game/enemies/boss_dhf_enemy.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/common.h"
#include "game/base/game_run.h"
#include "game/base/res_manager.h"
#include "game/data/tables/boss_cfg.h"
#include "game/enemies/boss_range.h"
#include "game/enemies/missile.h"
#include "game/level/level.h"
#include "game/level/path_point.h"

using engine::Vec3;

// Boss declares no Reflect, so its BossAttackInterval is listed here, after the fields of Enemy.
void BossDhfEnemy::Reflect(engine::FieldVisitor& v) {
    Enemy::Reflect(v);
    v.Field("BossAttackInterval", BossAttackInterval);
    v.Field("summonSoilderSection", summonSoilderSection);
}

// The search starts at the root, so points outside this object's own branch count too; clearing
// first keeps a second call from listing a point twice.
void BossDhfEnemy::PrepareKind() {
    lauchPointList.clear();
    for (LauchPoint* p : Root()->GetComponentsInChildren<LauchPoint>(true))
        lauchPointList.emplace_back(p);
}

// The ranges are parsed once here and drawn from again at each attack. Only the first attack is
// random; later ones are chosen as the previous one completes.
void BossDhfEnemy::ReadRow(const Table::BossCfg& row) {
    summonNums = BossRange::Ints(row.summonNum, "summonNum");
    missileNums = BossRange::Ints(row.MissileNum, "MissileNum");
    CurrAttackType = engine::GlobalRandom().RangeInclusive(1, 2);
}

void BossDhfEnemy::StartAttack() {
    if (CurrAttackType == 1)
        SetState(ActorState::CastSpell);
    else if (CurrAttackType == 2)
        SetState(ActorState::MagicAttack);
}

void BossDhfEnemy::EnterState(ActorState state) {
    if (state == ActorState::CastSpell) {
        SetAttack(1);
        isAttacking = true;
    } else if (state == ActorState::MagicAttack) {
        SetAttack(2);
        isAttacking = true;
    }
}

// After death a speed request is dropped, so a late one cannot change the pace of the dying
// animation.
void BossDhfEnemy::SetAnimatorSpeed(float speed) {
    if (m_state != ActorState::Dead) Boss::SetAnimatorSpeed(speed);
}

void BossDhfEnemy::OnAnimationEventListener(std::string_view eventName) {
    engine::Random& r = engine::GlobalRandom();
    if (eventName == "CastSpell_start") {
        // One draw per cast: "2|4" gives 2, 3 or 4 calls, and each call picks its own spot.
        const int n = BossRange::Draw(summonNums, r);
        for (int i = 0; i < n; ++i)
            BossCallSoldier();
    } else if (eventName == "CastSpell_completed") {
        // A finished spell is followed by missiles whether or not it summoned anyone.
        SetState(ActorState::Idle);
        ClearAttackLater();
        CurrAttackType = 2;
    } else if (eventName == "MagicAttack_start") {
        // Each missile from a launch point of its own; past the last point none goes.
        auto left = std::make_shared<std::vector<engine::Handle<LauchPoint>>>(lauchPointList);
        // The delayed launches share one copy of the point list, so a point taken by one is gone
        // for the next while lauchPointList stays whole. With 3 missiles and 2 points the delays
        // are 0, 0.2 and 0.4 s, and the third finds the copy empty.
        const int n = BossRange::Draw(missileNums, r);
        for (int i = 0; i < n; ++i) {
            routines.push_back(
                BehaviourExtensions::Delay(this, 0.2f * static_cast<float>(i), [this, left] {
                    if (left->empty()) return;
                    const int k = engine::GlobalRandom().Range(0, static_cast<int>(left->size()));
                    LauchPoint* point = (*left)[static_cast<size_t>(k)].Get();
                    left->erase(left->begin() + k);
                    LauchMissile(point);
                }));
        }
    } else if (eventName == "MagicAttack_completed") {
        SetState(ActorState::Idle);
        ClearAttackLater();
        // Without the right hand the choice stays 2, so missiles follow missiles.
        CurrAttackType = IsAttached(kRightHand) ? 1 : 2;
    }
}

void BossDhfEnemy::BossCallSoldier() {
    if (!IsAttached(kRightHand)) return;
    // The boss's own branch is searched first, then everything under the root; with no such point
    // no soldier comes.
    engine::Transform* at = TransformExtensions::GetChildByName(&transform(), "soldierPoint");
    if (!at) at = Common::seekChildByName(&Root()->transform(), "soldierPoint");
    if (!at) return;
    engine::Random& r = engine::GlobalRandom();
    // Each axis is drawn on its own: with 2.5 a soldier can appear up to about 3.5 away, at a
    // corner of the square, and at the point's height.
    const float x = r.Range(-summonSoilderSection, summonSoilderSection);
    const float z = r.Range(-summonSoilderSection, summonSoilderSection);
    CallSoldier(at->position() + Vec3{x, 0, z});
}

void BossDhfEnemy::LauchMissile(LauchPoint* lauchPoint) {
    // Launches are delayed, so the boss may have died since the event; the state is checked again
    // for each missile.
    if (m_state == ActorState::Dead || !lauchPoint) return;
    engine::TemplatePtr t = ResManager::LoadTemplate("Organ/Missile");
    if (!t) {
        engine::Log("BossDhfEnemy: no missile template \"Organ/Missile\"");
        return;
    }
    GameRun* game = GameRun::Current();
    Level* level = game ? game->levelCur.Get() : nullptr;
    engine::SceneObject* o = t->Instantiate(scene(), level ? &level->transform() : nullptr);
    o->SetName(t->name());
    o->transform().SetPosition(lauchPoint->transform().position());
    if (Missile* m = o->GetComponent<Missile>()) m->Move(this);
}
