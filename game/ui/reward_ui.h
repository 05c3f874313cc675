#pragma once
// The full-screen reward layer ("UI/RewardPanel"): coins that burst out of a point and fly in
// pairs to the HUD's gold counter, and reward pictures that fly to the shop button. Its
// `imageIcon` (inactive) is the template of every flying coin or picture.
#include <array>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/sprite_atlas.h"
#include "game/base/base_behaviour.h"

class RewardUI : public BaseBehaviour {
    ENGINE_COMPONENT(RewardUI)
public:
    struct GoldInfo {
        float scale;
        engine::Vec2 pos;
    };
    // The burst pattern: where each of the 14 coins lands around the start.
    static constexpr std::array<GoldInfo, 14> gold_cfg = {{{0.6f, {-29.72f, 47.16f}},
                                                           {0.59f, {65.72f, 37.16f}},
                                                           {0.59f, {-45.72f, -37.16f}},
                                                           {0.65f, {10.72f, 37.16f}},
                                                           {0.54f, {49.58f, -20.36f}},
                                                           {0.58f, {-42.56f, 26.73f}},
                                                           {0.52f, {-23.57f, -24.5f}},
                                                           {0.58f, {35.5f, 14.49f}},
                                                           {0.55f, {-12.77f, -43.4f}},
                                                           {0.55f, {-26.8f, -34.95f}},
                                                           {0.52f, {11.36f, -37.58f}},
                                                           {0.58f, {-29.0f, 39.62f}},
                                                           {0.48f, {59.43f, -34.95f}},
                                                           {0.59f, {-38.41f, -16.48f}}}};

    engine::Handle<engine::SceneObject> imageIcon;
    std::vector<engine::Handle<engine::SceneObject>> goldList;

    void Reflect(engine::FieldVisitor& v) override { v.Field("imageIcon", imageIcon); }

    void playGoldFlyEffect(engine::Vec3 startPos, bool isyDisperse, std::function<void()> action);
    void playGoodsFlyEffect(engine::Vec3 startPos, engine::ui::SpritePtr sprite,
                            std::function<void()> action);

    // A HUD element's centre in this layer's local units; none when it is not laid out.
    std::optional<engine::Vec3> LocalOf(const engine::SceneObject* target) const;

private:
    engine::SceneObject* Clone(engine::Vec3 at);
};
