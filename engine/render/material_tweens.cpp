/*
 * Builds tweens whose callbacks lock a weak pointer each time they read or write the material.
 * Binding the tween to that same pointer ties its life to the material's.
 */
#include "engine/render/material_tweens.h"

#include <string>

namespace engine {

TweenHandle TweenColor(TweenEngine& tweens, const MaterialPtr& material, const Color& end,
                       float duration, std::string_view property) {
    const std::weak_ptr<Material> weak = material;
    // An owned copy, because the callbacks run later, when the text behind the view may be gone.
    const std::string name(property);
    TweenHandle t = tweens.To(
        [weak, name] {
            const MaterialPtr m = weak.lock();
            return m ? m->GetColor(name) : Color{};
        },
        [weak, name](Color c) {
            if (const MaterialPtr m = weak.lock()) m->SetColor(name, c);
        },
        end, duration);
    return t.BindTo(weak);
}

TweenHandle TweenAlpha(TweenEngine& tweens, const MaterialPtr& material, float end, float duration,
                       std::string_view property) {
    const std::weak_ptr<Material> weak = material;
    const std::string name(property);
    TweenHandle t = tweens.To(
        [weak, name] {
            const MaterialPtr m = weak.lock();
            return m ? m->GetColor(name).a : 0.0f;
        },
        [weak, name](float a) {
            const MaterialPtr m = weak.lock();
            if (!m) return;
            // Reads the colour afresh at every step, so red, green and blue changes made elsewhere
            // during the fade survive.
            Color c = m->GetColor(name);
            c.a = a;
            m->SetColor(name, c);
        },
        end, duration);
    return t.BindTo(weak);
}

}  // namespace engine
