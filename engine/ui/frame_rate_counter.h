#pragma once
// Frames per second in a corner of the screen, averaged over half a second of real time.
#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace engine::ui {

class Text;

class FrameRateCounter : public Component {
    ENGINE_COMPONENT(FrameRateCounter)
public:
    void Update() override;
    float shownRate() const { return shown_; }
    // A counter at the top right, over everything, kept across scene loads.
    static FrameRateCounter* Create(Scene& scene);

private:
    float seconds_ = 0;
    int frames_ = 0;
    float shown_ = 0;
};

}  // namespace engine::ui
