/*
 * Brings up analytics and then the social SDK, and keeps one object alive across scene loads to
 * receive the social SDK's callbacks. Start and the four tracking answers all lead to the same two
 * Init calls; they differ only in isATTAuthorized, which InitCallback reads once the SDK reports
 * back.
 */
#include "game/services/sdk_helper.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/analytics.h"
#include "engine/platform/social_sdk.h"

void SdkHelper::Start() {
    // The flag is static, so it outlives the scene and marks a later copy. The test has to come
    // before InitAnalytics, which sets the flag; after it, the first copy would destroy itself.
    if (_isInitAnalytics) {
        scene().Destroy(&sceneObject());
        return;
    }
    // No tracking permission to ask for on this platform.
    InitAnalytics();
    InitSocial();
    scene().DontDestroyOnLoad(&sceneObject());
}

void SdkHelper::OnTrackingNotDetermined() {
    InitAnalytics();
    InitSocial();
}

void SdkHelper::OnTrackingRestricted() {
    InitAnalytics();
    InitSocial();
}

void SdkHelper::OnTrackingDenied() {
    InitAnalytics();
    InitSocial();
}

void SdkHelper::OnTrackingAuthorized() {
    // Set before InitSocial, because InitCallback copies this value into the SDK's three tracking
    // flags.
    isATTAuthorized = true;
    InitAnalytics();
    InitSocial();
}

void SdkHelper::InitAnalytics() {
    if (_isInitAnalytics) return;
    engine::Analytics::Instance().Event("analytics_initialized", nlohmann::json::object());
    _isInitAnalytics = true;
}

void SdkHelper::InitSocial() {
    engine::SocialSdk& social = engine::SocialSdk::Instance();
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    // The SDK keeps these callbacks for later, so they go through a handle and do nothing once the
    // helper is gone.
    engine::Handle<SdkHelper> self(this);
    social.Init(
        [self] {
            if (SdkHelper* h = self.Get()) h->InitCallback();
        },
        [self](bool shown) {
            if (SdkHelper* h = self.Get()) h->OnHideGame(shown);
        });
}

void SdkHelper::InitCallback() {
    engine::SocialSdk& social = engine::SocialSdk::Instance();
    if (!social.IsInitialized()) {
        engine::Log("SdkHelper: the social SDK failed to initialise");
        return;
    }
    social.SetAdvertiserTrackingEnabled(isATTAuthorized);
    social.SetAutoLogAppEventsEnabled(isATTAuthorized);
    social.SetAdvertiserIDCollectionEnabled(isATTAuthorized);
    social.ActivateApp();
}

void SdkHelper::OnHideGame(bool isGameShown) {
    scene().time().timeScale = isGameShown ? 1.0f : 0.0f;
}
