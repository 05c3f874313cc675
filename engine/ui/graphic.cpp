/*
 * Links a graphic to its rect transform while it is enabled, and works out the colour and picture
 * it draws with. DrawTexture swaps in a gray copy when the material asks for it, and GrayscaleOf
 * shares those copies between graphics through one cache.
 */
#include "engine/ui/graphic.h"

#include <map>

namespace engine::ui {

void Graphic::Awake() {
    rect_ = &EnsureRectTransform(sceneObject());
}

void Graphic::OnEnable() {
    if (RectTransform* rt = rect_.Get()) rt->graphic_ = this;
}

void Graphic::OnDisable() {
    RectTransform* rt = rect_.Get();
    if (rt && rt->graphic_ == this) rt->graphic_ = nullptr;
}

Color Graphic::DrawColor() const {
    Color c{color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
    // A material without a colour property leaves the graphic's own colour and tint as they are.
    if (material_ && material_->HasColor(Material::kColor)) {
        const Color m = material_->color();
        c = {c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a};
    }
    return c;
}

ImagePtr Graphic::DrawTexture(const ImagePtr& texture) const {
    if (texture && material_ && material_->IsKeywordEnabled(kGrayscaleKeyword))
        return GrayscaleOf(texture);
    return texture;
}

ImagePtr GrayscaleOf(const ImagePtr& picture) {
    struct Entry {
        // A weak pointer, so the cache does not keep the source picture alive.
        std::weak_ptr<engine::Image> source;
        uint32_t version;
        ImagePtr gray;
    };
    static std::map<uint64_t, Entry> cache;
    if (!picture) return nullptr;
    auto it = cache.find(picture->id);
    // A raised version, as after a new glyph in a font atlas, makes the old copy stale and leads
    // to a new one.
    if (it != cache.end() && !it->second.source.expired() && it->second.version == picture->version)
        return it->second.gray;
    // Entries of vanished pictures are swept only here, when a new copy has to be made.
    std::erase_if(cache, [](const auto& kv) { return kv.second.source.expired(); });

    auto gray = std::make_shared<engine::Image>();
    gray->width = picture->width;
    gray->height = picture->height;
    gray->name = picture->name + " (gray)";
    gray->linearFilter = picture->linearFilter;
    // The pixels must have arrived before they are copied on the next line.
    picture->WaitForPixels();
    gray->pixels = picture->pixels;
    for (size_t i = 0; i + 3 < gray->pixels.size(); i += 4) {
        const auto* p = &gray->pixels[i];
        // The weights add up to 256, so the shift keeps white at 255; pure red gives 255 * 77 >> 8
        // = 76. Alpha is left as copied.
        const auto y = static_cast<uint8_t>((p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8);
        gray->pixels[i] = gray->pixels[i + 1] = gray->pixels[i + 2] = y;
    }
    cache[picture->id] = {picture, picture->version, gray};
    return gray;
}

}  // namespace engine::ui
