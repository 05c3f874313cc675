/*
 * Builds a canvas with a text label in its top right corner and rewrites the label with the
 * measured frame rate. Create assembles the objects, and Update gathers frames and real time until
 * half a second has passed.
 */
#include "engine/ui/frame_rate_counter.h"

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::ui {

FrameRateCounter* FrameRateCounter::Create(Scene& scene) {
    SceneObject* root = scene.CreateObject("FrameRateCanvas");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortOrder = 32000;
    canvas->matchWidthOrHeight = 0.5f;
    SceneObject* label = scene.CreateObject("FrameRate", &root->transform());
    auto& rect = EnsureRectTransform(*label);
    // Anchors and pivot share the top right corner, so the negative offset below is a margin in
    // canvas units.
    rect.SetAnchors({1, 1}, {1, 1});
    rect.pivot = {1, 1};
    rect.SetAnchoredPosition({-16, -8});
    rect.sizeDelta = {260, 64};
    auto* text = label->AddComponent<Text>();
    text->text = "-- fps";
    text->fontSize = 44;
    text->alignment = TextAnchor::MiddleRight;
    text->wrap = false;
    text->outlineWidth = 4;
    // Keeps the label from catching touches meant for what lies under it.
    text->raycastTarget = false;
    scene.DontDestroyOnLoad(root);
    return label->AddComponent<FrameRateCounter>();
}

void FrameRateCounter::Update() {
    seconds_ += scene().time().unscaledDeltaTime;
    ++frames_;
    if (seconds_ < 0.5f) return;
    // Divides by the time really gathered, which is at least 0.5: 31 frames in 0.51 seconds give
    // 60.8, shown as 61.
    shown_ = static_cast<float>(frames_) / seconds_;
    seconds_ = 0;
    frames_ = 0;
    if (auto* text = GetComponent<Text>())
        text->SetText(std::to_string(static_cast<int>(std::lround(shown_))) + " fps");
}

}  // namespace engine::ui
