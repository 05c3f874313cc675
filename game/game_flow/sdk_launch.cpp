/*
 * Starts the publisher SDK when the component awakes; its ready signal sets the static flag in
 * LoadManager and subscribes to impression revenue.
 */
#include "game/game_flow/sdk_launch.h"

#include "engine/core/log.h"
#include "engine/platform/analytics.h"
#include "engine/platform/publisher_sdk.h"
#include "game/game_flow/load_manager.h"

void SdkLaunch::Awake() {
    engine::Log("SdkLaunch: starting the publisher SDK");
    auto& sdk = engine::PublisherSdk::Instance();
    engine::Handle<SdkLaunch> self(this);
    // Added before Initialize, so a ready signal raised during that call is not missed. The handle
    // covers a component destroyed before the signal comes.
    sdk.AddReadyListener([self] {
        if (SdkLaunch* s = self.Get()) s->OnSdkReadyEvent();
    });
    sdk.Initialize({});
}

void SdkLaunch::OnSdkReadyEvent() {
    engine::Log("SdkLaunch: publisher SDK ready");
    LoadManager::isSdkReady = true;
    engine::Analytics::Instance().SubscribeImpressionRevenue();
}
