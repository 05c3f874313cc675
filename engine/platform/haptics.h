#pragma once
// Haptic feedback. On desktop there is no motor; the program may install a back-end (SDL's
// rumble or a phone's vibrator). Tests count the pulses.
#include <functional>

namespace engine {

class Haptics {
public:
    static void LightImpact();
    static void SetBackend(std::function<void()> lightImpact);
    static int PulseCount();

private:
    static inline std::function<void()> backend_;
    static inline int pulses_ = 0;
};

}  // namespace engine
