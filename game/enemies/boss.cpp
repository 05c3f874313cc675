/*
 * Runs a boss from its hidden start to its removal. Start draws health and attack timing from the
 * level's BossCfg row; Update then watches the player and moves the boss to Running when the
 * player stands at its path point, which makes it rise. Attacks wait until the rise has set
 * isRised. Death goes through SetState into Die, which recolours, shrinks and removes the boss and
 * takes the enemies at the player's point with it; after that SetState refuses further changes.
 */
#include "game/enemies/boss.h"

#include "engine/anim/animator.h"
#include "engine/anim/tween_engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/puppet/puppet.h"
#include "engine/render/material_tweens.h"
#include "engine/render/mesh_renderer.h"
#include "game/base/behaviour_extensions.h"
#include "game/base/common.h"
#include "game/base/events.h"
#include "game/base/game_run.h"
#include "game/base/res_manager.h"
#include "game/data/data_manager.h"
#include "game/enemies/body_parts.h"
#include "game/enemies/boss_range.h"
#include "game/enemies/skewer.h"
#include "game/level/level.h"
#include "game/level/path_point.h"

using engine::Vec3;

namespace {

// Finds the collider by which Die tears off a head: the one on the head bone itself, else the
// first below it. Null when the puppet, the bone or a collider is absent, and Die then skips the
// tearing.
engine::Collider* HeadCollider(Enemy& e) {
    engine::Puppet* p = e.puppet.Get();
    engine::Transform* head = p ? Common::seekChildByName(&p->transform(), "Bip001 Head") : nullptr;
    if (!head) return nullptr;
    if (auto* c = head->sceneObject().GetComponent<engine::Collider>()) return c;
    return head->sceneObject().GetComponentInChildren<engine::Collider>();
}

// The body part a bone belongs to, for the flash of the boss meshes over it.
BodyType PartOfBone(const std::string& name) {
    // The tests are case-sensitive and the first match wins. "Bip001 Head" gives Head; a name with
    // none of these words, such as "Bip001 Spine", falls through to Pelvis.
    if (name.find("Arm") != std::string::npos || name.find("Hand") != std::string::npos)
        return BodyType::Arm;
    if (name.find("Thigh") != std::string::npos || name.find("Calf") != std::string::npos)
        return BodyType::Leg;
    if (name.find("Head") != std::string::npos) return BodyType::Head;
    return BodyType::Pelvis;
}

}  // namespace

void Boss::Start() {
    isBoss = true;  // from the first moment: nothing during the start-up may make it limp
    Enemy::Start();
    // Comes after Enemy::Start so that the values set here are the ones that stand.
    InitBoss();
}

// Looked up afresh on each call, with the actor's own animator preferred over a search of the
// children. Can be null, so callers test it.
engine::Animator* Boss::BossAnimator() const {
    if (ActorAnimation* a = actorAnimation.Get())
        if (engine::Animator* anim = a->animator.Get()) return anim;
    return sceneObject().GetComponentInChildren<engine::Animator>(true);
}

void Boss::InitBoss() {
    PrepareKind();
    // Recorded before SetAnimatorSpeed can change it, since that method later returns to this
    // value.
    if (engine::Animator* a = BossAnimator()) defaultAnimatorSpeed = a->speed;
    isBoss = true;
    speed = 0;
    if (expression) expression->sceneObject().SetActive(false);
    if (auto* rb = GetComponent<engine::Rigidbody>()) rb->SetIsKinematic(true);
    // The body copies its animation: it rises out of its pit through nothing, and no hit or
    // push moves it (a torn-off part still falls free).
    if (engine::Puppet* p = puppet.Get()) p->SetMode(engine::PuppetMode::Kinematic);
    Level* level = sceneObject().GetComponentInParent<Level>();
    const std::string type = level && level->levelCfg ? level->levelCfg->bosstype : std::string();
    // A level without a boss type keeps the defaults silently; a type with no matching row keeps
    // them too, but is logged below.
    if (type.empty()) return;
    DataManager* data = DataManager::Instance();
    const Table::BossCfg* row = data ? data->GetBossInfo(type) : nullptr;
    if (!row) {
        engine::Log("Boss: no row \"" + type + "\" in BossCfg.json; the boss keeps its defaults");
        return;
    }
    engine::Random& r = engine::GlobalRandom();
    // Drawn once per boss, so two bosses of the same row can differ in health and pace.
    MaxHurt = BossRange::DrawInt(row->bodyHP, r, "bodyHP");
    HandMaxHurt = BossRange::DrawInt(row->handHP, r, "handHP");
    BossAttackInterval = BossRange::DrawFloat(row->attackInterval, r, "attackInterval");
    ReadRow(*row);
}

// Finds the row through the running game's level, unlike InitBoss, which asks its parent level.
// Any absent link gives null.
const Table::BossCfg* Boss::CurrentBossRow() {
    GameRun* game = GameRun::Current();
    Level* level = game ? game->levelCur.Get() : nullptr;
    if (!level || !level->levelCfg || level->levelCfg->bosstype.empty()) return nullptr;
    DataManager* data = DataManager::Instance();
    return data ? data->GetBossInfo(level->levelCfg->bosstype) : nullptr;
}

bool Boss::IsAttached(const char* boneName) const {
    engine::Puppet* p = puppet.Get();
    engine::Transform* t = p ? Common::seekChildByName(&p->transform(), boneName) : nullptr;
    if (!t || t->sceneObject().isDestroying()) return false;
    const HumanSkeleton* sk = HumanSkeleton::Of(t->sceneObject());
    const int i = engine::Puppet::FindMuscleIndex(t->sceneObject());
    // All the conditions must hold: the bone is not marked torn off, it has a muscle, and that
    // muscle is still connected. The range test stands before p->muscle(i) so that a bone without
    // a valid index is never looked up. A bone with no HumanSkeleton is judged by its muscle
    // alone.
    return (!sk || !sk->isDisconnect) && i >= 0 && i < p->muscleCount() && p->muscle(i).connected;
}

void Boss::Update() {
    ForgetLostParts();
    GameRun* game = GameRun::Current();
    if (!player && game) player = game->PlayerActor();
    // Nothing below runs before play begins, so attackTime does not build up in None or Ready.
    if (!game || game->GetState() == GameState::None || game->GetState() == GameState::Ready)
        return;
    Actor* p = player.Get();
    const bool playerDead = !p || p->m_state == ActorState::Dead;
    if (m_state == ActorState::Running && target && playerDead) {
        SetState(ActorState::Idle);
    } else if (m_state == ActorState::Idle && !playerDead && lookPathPoint &&
               game->PlayerStandPoint() == lookPathPoint.Get()) {
        target = &p->sceneObject();
        SetState(ActorState::Running);
    }
    // Counts during the rise and during an attack too. With an interval of 3 s and 4 s gone by the
    // end of the rise, the first attack starts at once.
    attackTime += scene().time().deltaTime;
    if (attackTime >= BossAttackInterval && !IsAttacking() && isRised && !playerDead) {
        attackTime = 0;
        StartAttack();
    } else if (playerDead) {
        // Repeated each frame while the player is dead; SetState returns early once the boss is
        // Idle.
        SetAttacking(false);
        SetState(ActorState::Idle);
    }
}

void Boss::SetState(ActorState state) {
    // Dead is final, so a second fatal hit cannot run Die twice. Repeating the current state is
    // dropped below for the same reason: entry work runs once per change.
    if (m_state == ActorState::Dead) return;
    if (state == ActorState::Gliding || state == m_state) return;
    // Stored before the switch, so code called from a case already sees the new state.
    m_state = state;
    switch (state) {
        case ActorState::Running:
            // The flag makes the warning and the rise happen once; when the boss returns to
            // Running after an Idle spell it is already up.
            if (firstRised) {
                firstRised = false;
                Events::Signal<CTEventType::BOSS_WARN_SHOW>();
                Rise();
            }
            break;
        case ActorState::Idle:
            if (isRised) SetAttack(0);
            break;
        case ActorState::Dead:
            Die();
            break;
        default:
            EnterState(state);
            break;
    }
}

void Boss::SetAttack(int attack) {
    if (engine::Animator* a = BossAnimator()) a->SetInteger("Attack", attack);
}

void Boss::ClearAttackLater() {
    routines.push_back(BehaviourExtensions::Delay(this, 0.02f, [this] { SetAttacking(false); }));
}

// Lifts the root by kRiseHeight in 1 s, then moves it kRiseForward towards smaller z in another 1
// s, and only then sets isRised, 2 s after the start. Both goals come from the starting position,
// which works because the lift leaves z alone.
void Boss::Rise() {
    engine::Transform& root = Root()->transform();
    const Vec3 from = root.position();
    auto& tweens = engine::TweenEngine::Of(scene());
    engine::SequenceHandle seq = tweens.NewSequence();
    seq.SetOwner(this);
    seq.Append(tweens.Move(root, from + Vec3{0, kRiseHeight, 0}, 1.0f));
    seq.Append(tweens.MoveZ(root, from.z - kRiseForward, 1.0f));
    seq.AppendCallback([this] { isRised = true; });
    tweenList.push_back(seq);
}

// Timed from the call: colour at 0.1 s, shrinking from 3.1 s to 3.2 s. Removal is a separate delay
// of dieRemoveDelayTime, so that value must exceed 3.2 s for the shrinking to be seen in full.
void Boss::Die() {
    hungOnEnemy = nullptr;
    auto& tweens = engine::TweenEngine::Of(scene());
    engine::SequenceHandle seq = tweens.NewSequence();
    seq.SetOwner(this);
    seq.AppendInterval(0.1f);
    seq.AppendCallback([this] { ColourBossDead(); });
    seq.AppendInterval(3.0f);
    seq.AppendCallback([this] {
        auto& te = engine::TweenEngine::Of(scene());
        engine::TweenHandle t = te.Scale(Root()->transform(), Vec3{0.01f, 0.01f, 0.01f}, 0.1f);
        t.SetOwner(this);
        tweenList.push_back(t);
    });
    tweenList.push_back(seq);
    routines.push_back(BehaviourExtensions::Delay(this, dieRemoveDelayTime, [this] {
        // Leaves the path point before being destroyed, so the point does not go on listing a boss
        // that is gone.
        if (PathPoint* p = lookPathPoint.Get()) p->RemoveEnemy(this);
        scene().Destroy(Root());
    }));
    // Whatever still stands at the player's point falls with its boss, and pays nothing.
    GameRun* game = GameRun::Current();
    PathPoint* here = game ? game->PlayerStandPoint() : nullptr;
    if (!here) return;
    // A copy, because an enemy that dies may be taken off the point's own list while the loop is
    // running.
    const std::vector<engine::Handle<Enemy>> others = here->GetAllEnemy();
    for (const engine::Handle<Enemy>& h : others) {
        Enemy* e = h.Get();
        if (!e || e == this || e->m_state == ActorState::Dead) continue;
        // Set before the Dead state below, so whatever runs on death already finds the award
        // cancelled.
        e->isDeadAwardCompeled = true;
        if (engine::Collider* head = HeadCollider(*e)) e->DisconnectByCollider(*head);
        e->SetState(ActorState::Dead);
    }
}

// Lets go of the nails first, then tweens each material to dieColor in 0.2 s. The renderer whose
// object is named dieNoChangeColorGameObjName keeps its look, and empty material slots are passed
// over.
void Boss::ColourBossDead() {
    for (Skewer* nail : GetFixedNail(true))
        nail->LetGo();
    auto& tweens = engine::TweenEngine::Of(scene());
    for (auto& h : renderers) {
        engine::MeshRenderer* r = h.Get();
        if (!r || r->sceneObject().name() == dieNoChangeColorGameObjName) continue;
        for (size_t i = 0; i < r->materialCount(); ++i) {
            const engine::MaterialPtr m = r->ownMaterial(i);
            if (!m) continue;
            engine::TweenHandle t = engine::TweenColor(tweens, m, dieColor, 0.2f);
            t.SetTarget(engine::Handle<engine::Object>(&r->sceneObject())).SetOwner(this);
            tweenList.push_back(t);
        }
    }
}

// Changes the animation speed for 0.05 s. A new call stops the pending restore and starts the wait
// again: calls at 0 s and 0.03 s bring the default back at 0.08 s, not 0.05 s.
void Boss::SetAnimatorSpeed(float animatorSpeed) {
    engine::Animator* a = BossAnimator();
    if (!a) return;
    a->speed = animatorSpeed;
    if (speedRestore_) scene().routines().Stop(speedRestore_);
    speedRestore_ = BehaviourExtensions::Delay(this, 0.05f, [this] {
        // Forgotten once it has run, so the next call does not try to stop a finished routine.
        speedRestore_ = {};
        if (engine::Animator* anim = BossAnimator()) anim->speed = defaultAnimatorSpeed;
    });
    routines.push_back(speedRestore_);
}

void Boss::Shooted(engine::SceneObject& obj) {
    if (m_state == ActorState::Dead) return;
    // An armour collider says which part it covers; a bare bone is the part it moves.
    const HumanBody* body = obj.GetComponent<HumanBody>();
    const BodyType part = body ? body->bodyType : PartOfBone(obj.name());
    // Several meshes may cover one part, and each of them flashes. A bare "Bip001 Head" bone, for
    // example, sets off the cloths marked Head.
    for (BossCloth* cloth : Root()->GetComponentsInChildren<BossCloth>(true))
        if (cloth->bodyType == part) cloth->ShootedEffect();
}

// Creates one soldier at the given place, with its kind and armour drawn from the current boss
// row. The result is null when there is no row, game or template, or when the template holds no
// Enemy, so callers must test it.
Enemy* Boss::CallSoldier(const Vec3& where) {
    const Table::BossCfg* row = CurrentBossRow();
    GameRun* game = GameRun::Current();
    if (!row || !game) return nullptr;
    engine::Random& r = engine::GlobalRandom();
    const int kind = BossRange::DrawInt(row->summonType, r, "summonType");
    const int armour = BossRange::DrawInt(row->summonDefenseNum, r, "summonDefenseNum");
    const std::string path = "Enemys/enemy_" + std::to_string(kind);
    engine::TemplatePtr t = ResManager::LoadTemplate(path);
    if (!t) {
        engine::Log("Boss: no soldier template \"" + path + "\" to summon");
        return nullptr;
    }
    Level* level = game->levelCur.Get();
    engine::SceneObject* o = t->Instantiate(scene(), level ? &level->transform() : nullptr);
    // The pin weight choice further down compares this name with "enemy_4", so the object must
    // carry the template's name by then.
    o->SetName(t->name());
    o->transform().SetPosition(where);
    // Facing the player, as the soldiers placed in the level do.
    if (Actor* p = player.Get()) {
        Vec3 d = p->transform().position() - where;
        // Dropping the height difference keeps the soldier upright when the player stands higher
        // or lower.
        d.y = 0;
        // A player at almost the same spot gives no usable direction; the template's rotation then
        // stays.
        if (d.SqrMagnitude() > 1e-6f)
            o->transform().SetRotation(engine::Quat::LookRotation(d.Normalized()));
    }
    Enemy* e = o->GetComponentInChildren<Enemy>(true);
    if (!e) return nullptr;
    e->isSummon = true;
    ArmorSettings a;
    // Armour adds up with the number: 1 is the head, 2 adds the pelvis, 3 the arms, 4 the legs. A
    // draw of 3 therefore covers head, pelvis and arms. Outside 1 to 4 the settings are not
    // assigned, so the template's own armour remains, even for 0.
    a.Head = armour >= 1 && armour <= 4;
    a.Pelvis = armour >= 2 && armour <= 4;
    a.Arm = armour >= 3 && armour <= 4;
    a.Leg = armour == 4;
    if (armour >= 1 && armour <= 4) e->armorSettings = a;
    e->SetPinWeight(0, 0);
    e->SetPinWeight(1, o->name() == "enemy_4" ? 0.5f : 0.1f);
    // The soldier is tied to the point where the player stands at this moment, not to the boss's
    // own lookPathPoint.
    e->lookPathPoint = game->PlayerStandPoint();
    return e;
}
