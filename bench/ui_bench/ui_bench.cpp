// Interface layout, hit tests and draw-list building over a screen of 500 elements: 50 panels
// of a sliced background, a label, two buttons with captions, an icon, a badge, a progress
// bar and a masked strip.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/asset_paths.h"
#include "engine/core/build_paths.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace {

using engine::Vec2;
using engine::ui::RectTransform;

// Builds one fixed screen of interface elements and times three jobs on it: layout, hit tests and
// draw-list building. The constructor fills the canvas through small helpers that create a placed
// element and then give it a sprite or a label, and it ends with a first layout outside the timed
// loops. Each benchmark makes its own screen and leaves its contents unchanged, so the passes
// repeat the same work on the same tree.
struct Screen {
    engine::Scene scene;
    // Needs the scene, so it must stay declared after it: members are initialised in declaration
    // order.
    engine::ui::UiSystem& ui = engine::ui::UiSystem::Of(scene);
    int elements = 0;

    Screen() {
        engine::SetAssetRoot(std::string(engine::BuildSourceDir()) + "/assets");
        ui.SetScreenSize(1080, 2340);
        auto* canvas = scene.CreateObject("Canvas")->AddComponent<engine::ui::Canvas>();
        ++elements;
        for (int i = 0; i < 50; ++i) {
            // Five columns by ten rows: panel 49 lands at x = 60 + 4 * 200 = 860 and y = 100 + 9 *
            // 180 = 1720. Panels are 190 by 170, which leaves gaps of 10.
            const float x = 60.0f + (i % 5) * 200, y = 100.0f + (i / 5) * 180;
            engine::SceneObject* panel = Add("panel", &canvas->transform(), {x, y}, {190, 170});
            Sprite(panel, "panel", engine::ui::ImageType::Sliced);
            Label(Add("title", &panel->transform(), {10, 120}, {170, 40}),
                  "Level " + std::to_string(i));
            for (int b = 0; b < 2; ++b) {
                engine::SceneObject* btn =
                    Add("button", &panel->transform(), {10.0f + b * 90, 10}, {80, 50});
                Sprite(btn, "btn_green", engine::ui::ImageType::Sliced);
                btn->AddComponent<engine::ui::Button>();
                Label(Add("caption", &btn->transform(), {0, 0}, {80, 50}), b ? "Buy" : "Use");
            }
            Sprite(Add("icon", &panel->transform(), {10, 70}, {40, 40}), "coin",
                   engine::ui::ImageType::Simple);
            Sprite(Add("badge", &panel->transform(), {150, 130}, {30, 30}), "star",
                   engine::ui::ImageType::Simple);
            engine::SceneObject* bar = Add("bar", &panel->transform(), {60, 80}, {120, 20});
            auto* fill = Sprite(bar, "bar_fill", engine::ui::ImageType::Filled);
            // Runs from 0 to 0.9 and starts again every ten panels, so the bars include empty and
            // partly filled ones.
            fill->fillAmount = 0.1f * (i % 10);
            engine::SceneObject* strip = Add("strip", &panel->transform(), {60, 60}, {120, 16});
            strip->AddComponent<engine::ui::Mask>();
            Sprite(strip, "round_rect", engine::ui::ImageType::Sliced);
        }
        ui.Layout();
    }
    engine::SceneObject* Add(const char* name, engine::Transform* parent, Vec2 pos, Vec2 size) {
        engine::SceneObject* o = scene.CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        // Equal anchors and a zero pivot make pos a plain offset from the parent's corner and
        // sizeDelta the full size.
        rt->SetAnchors({0, 0}, {0, 0});
        rt->pivot = {0, 0};
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        // Counts the elements made here; with the canvas that is 1 + 50 * 10 = 501.
        ++elements;
        return o;
    }
    engine::ui::Image* Sprite(engine::SceneObject* o, const char* name,
                              engine::ui::ImageType type) {
        auto* img = o->AddComponent<engine::ui::Image>();
        img->SetSprite("GUI/ui", name);
        img->type = type;
        return img;
    }
    void Label(engine::SceneObject* o, const std::string& s) {
        auto* t = o->AddComponent<engine::ui::Text>();
        t->text = s;
        t->fontSize = 28;
        t->alignment = engine::ui::TextAnchor::MiddleCenter;
        t->outlineWidth = 2;
        // A caption covers its whole button, so it is kept from being a hit target itself.
        t->raycastTarget = false;
    }
};

void BM_UiLayout500(benchmark::State& state) {
    Screen s;
    for (auto _ : state)
        s.ui.Layout();
    state.counters["elements"] = s.elements;
}
BENCHMARK(BM_UiLayout500)->Unit(benchmark::kMicrosecond);

// A hit test lays the interface out first, as every pointer event does.
void BM_UiLayoutAndHitTest500(benchmark::State& state) {
    Screen s;
    int i = 0;
    size_t hits = 0;
    for (auto _ : state) {
        // The strides share no factor with the screen size, so the points spread over the screen
        // and are the same on every run: i = 6 gives 1158 % 1080 = 78 and 2334.
        const Vec2 p{static_cast<float>((i * 193) % 1080), static_cast<float>((i * 389) % 2340)};
        hits += s.ui.events().RaycastAll(p).size();
        ++i;
    }
    // Keeps the compiler from dropping the hit tests, whose sum is not used otherwise.
    benchmark::DoNotOptimize(hits);
    state.counters["elements"] = s.elements;
}
BENCHMARK(BM_UiLayoutAndHitTest500)->Unit(benchmark::kMicrosecond);

void BM_UiDrawList500(benchmark::State& state) {
    Screen s;
    engine::DrawList2D list;
    for (auto _ : state)
        s.ui.BuildDrawList(list);
    // A quad has four vertices, so 2000 vertices would read as 500 quads.
    state.counters["quads"] = static_cast<double>(list.vertices.size() / 4);
}
BENCHMARK(BM_UiDrawList500)->Unit(benchmark::kMicrosecond);

}  // namespace
