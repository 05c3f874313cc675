/*
 * Keeps start and activation counts on one shared instance and writes the matching analytics
 * events.
 */
#include "engine/platform/social_sdk.h"

#include "engine/platform/analytics.h"

namespace engine {

SocialSdk& SocialSdk::Instance() {
    static SocialSdk sdk;
    return sdk;
}

void SocialSdk::Init(std::function<void()> onInit, std::function<void(bool)> /*onHideGame*/) {
    ++initCalls_;
    initialized_ = !failNext_;
    // Cleared before onInit runs, so one request fails one start and an Init made from the
    // callback can succeed.
    failNext_ = false;
    if (initialized_) Analytics::Instance().Event("social_initialized", nlohmann::json::object());
    if (onInit) onInit();
}

void SocialSdk::ActivateApp() {
    ++activations_;
    Analytics::Instance().Event("app_activated", {{"advertiser_tracking", tracking_}});
}

}  // namespace engine
