/*
 * Animates rewards from a start point to the HUD; the payment itself is made elsewhere. Both
 * effects clone the icon template, ask PopHelper for the HUD target, convert it with LocalOf and
 * destroy each clone when its flight ends. Gold flies as a staggered burst of coins, goods as one
 * shrinking picture. The caller's action runs after the flight, and also when no clone could be
 * made.
 */
#include "game/ui/reward_ui.h"

#include "engine/anim/tween_engine.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/base/behaviour_extensions.h"
#include "game/ui/pop_helper.h"

using engine::Vec3;

// Compares the two screen centres and divides by the canvas scale, since screen rectangles are in
// pixels. With scale 2, a layer centred at x 400 and a target centred at x 650 give a local x of
// 125. A scale of zero or less gives no result, which also keeps the division valid.
std::optional<Vec3> RewardUI::LocalOf(const engine::SceneObject* target) const {
    auto* to = target ? target->GetComponent<engine::ui::RectTransform>() : nullptr;
    auto* self = GetComponent<engine::ui::RectTransform>();
    auto* canvas = sceneObject().GetComponentInParent<engine::ui::Canvas>();
    if (!to || !self || !canvas || canvas->scale() <= 0 || !to->laidOut() || !self->laidOut())
        return std::nullopt;
    const engine::ui::Rect a = self->screenRect(), b = to->screenRect();
    // Pixels from the layer's centre to the target's, in canvas units.
    return Vec3{(b.x + b.width * 0.5f - a.x - a.width * 0.5f) / canvas->scale(),
                (b.y + b.height * 0.5f - a.y - a.height * 0.5f) / canvas->scale(), 0};
}

engine::SceneObject* RewardUI::Clone(Vec3 at) {
    engine::SceneObject* icon = imageIcon.Get();
    if (!icon) return nullptr;
    engine::SceneObject* c = scene().Instantiate(*icon, &transform());
    c->SetName(icon->name());
    c->SetActive(true);
    c->transform().SetLocalScale({1, 1, 1});
    if (auto* rect = c->GetComponent<engine::ui::RectTransform>()) {
        // Anchoring to the middle makes the position count from the layer's centre, the same
        // origin LocalOf uses.
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->SetAnchoredPosition({at.x, at.y});
    }
    c->transform().SetLocalPosition(at);
    return c;
}

void RewardUI::playGoldFlyEffect(Vec3 startPos, bool isyDisperse, std::function<void()> action) {
    // Moves the layer behind its siblings in order, so it is drawn over them.
    transform().SetAsLastSibling();
    // Drops only the handles; coins of an earlier burst are still destroyed by their own
    // sequences.
    goldList.clear();
    auto& tweens = engine::TweenEngine::Of(scene());
    for (const GoldInfo& g : gold_cfg) {
        engine::SceneObject* coin = Clone(startPos);
        if (!coin) break;
        if (auto* img = coin->GetComponent<engine::ui::Image>()) img->SetNativeSize();
        goldList.emplace_back(coin);
        const Vec3 to{startPos.x + g.pos.x, startPos.y + g.pos.y, 0};
        if (isyDisperse) {
            coin->transform().SetLocalScale({0, 0, 0});
            tweenList.push_back(
                tweens.LocalMove(coin->transform(), to, 0.3f).SetEase(engine::Ease::InSine));
            tweenList.push_back(tweens.Scale(coin->transform(), 1.0f, 0.3f));
        } else {
            coin->transform().SetLocalPosition(to);
        }
    }
    // When the gold counter is absent or not laid out, the coins fly to the layer's centre.
    const Vec3 target = LocalOf(PopHelper::goldTarget()).value_or(Vec3{0, 0, 0});
    float delay = isyDisperse ? 0.25f : 0.0f;
    for (size_t j = 0; j < goldList.size(); ++j) {
        engine::SceneObject* coin = goldList[j].Get();
        if (!coin) continue;
        engine::Handle<engine::SceneObject> h(coin);
        engine::SequenceHandle seq = tweens.NewSequence();
        // Each coin waits its turn, flies for 0.5 seconds, fades for 0.05 and is then destroyed.
        seq.AppendInterval(delay).Append(
            tweens.LocalMove(coin->transform(), target, 0.5f).SetEase(engine::Ease::InSine));
        if (auto* img = coin->GetComponent<engine::ui::Image>()) {
            engine::Handle<engine::ui::Image> im(img);
            seq.Append(tweens
                           .To([im] { return im ? im->color.a : 0.0f; },
                               [im](float a) {
                                   if (im) im->color.a = a;
                               },
                               0.0f, 0.05f)
                           .SetTarget(coin));
        }
        seq.AppendCallback([this, h] {
            if (h) scene().Destroy(h.Get());
        });
        seq.SetOwner(this);
        tweenList.push_back(seq);
        // Raised after every second coin, so coins leave in pairs. With 14 coins and a start of
        // 0.25, the pairs leave at 0.25, 0.30 and so on up to 0.55, and delay ends at 0.60.
        if (j % 2 == 1) delay += 0.05f;
    }
    // The last pair leaves at 0.55, arrives at 1.05 and has faded at 1.10, which is exactly delay
    // + 0.5. With no template the loop adds nothing, and the action still runs after the base
    // delay.
    if (action)
        routines.push_back(BehaviourExtensions::Delay(this, delay + 0.5f, std::move(action)));
}

// Moving, halving in size and fading to half opacity all last 0.8 seconds and run together. The
// move's completion removes the picture and then calls the action.
void RewardUI::playGoodsFlyEffect(Vec3 startPos, engine::ui::SpritePtr sprite,
                                  std::function<void()> action) {
    transform().SetAsLastSibling();
    const Vec3 target = LocalOf(PopHelper::weaponTarget()).value_or(Vec3{0, 0, 0});
    engine::SceneObject* pic = Clone(startPos);
    if (!pic) {
        // Without a picture there is no tween to complete, so the action is called here.
        if (action) action();
        return;
    }
    auto* img = pic->GetComponent<engine::ui::Image>();
    if (img) {
        img->SetSprite(sprite);
        // Has to follow SetSprite, because the native size comes from the sprite.
        img->SetNativeSize();
    }
    auto& tweens = engine::TweenEngine::Of(scene());
    if (img) {
        engine::Handle<engine::ui::Image> im(img);
        tweenList.push_back(tweens
                                .To([im] { return im ? im->color.a : 0.0f; },
                                    [im](float a) {
                                        if (im) im->color.a = a;
                                    },
                                    0.5f, 0.8f)
                                .SetTarget(pic));
    }
    tweenList.push_back(tweens.Scale(pic->transform(), 0.5f, 0.8f));
    engine::Handle<engine::SceneObject> h(pic);
    tweenList.push_back(tweens.LocalMove(pic->transform(), target, 0.8f)
                            .SetEase(engine::Ease::InSine)
                            .OnComplete([this, h, action] {
                                if (h) scene().Destroy(h.Get());
                                if (action) action();
                            }));
}
