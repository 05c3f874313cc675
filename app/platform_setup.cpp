/*
 * Decides how rewarded videos behave in a run and hands the result to the platform singletons.
 * Working out the settings installs nothing, so the run recorder can ask for them as well.
 */
#include "app/platform_setup.h"

#include <memory>

#include "engine/ads/local_ads.h"
#include "engine/core/log.h"
#include "engine/platform/publisher_sdk.h"
#include "engine/platform/rewarded_ads.h"

engine::LocalAdSettings AdSettingsFor(const Options& options) {
    engine::LocalAdSettings settings;
    if (options.ads) {
        settings.mode = *options.ads;
    } else {
        const int remote = engine::PublisherSdk::Instance().GetRemoteConfigInt(kAdsModeKey, 0);
        // The range is tested before the cast: 2 becomes noreward, while 7 is logged and
        // settings.mode keeps its default.
        if (remote >= 0 && remote <= 3) {
            settings.mode = static_cast<engine::LocalAdMode>(remote);
        } else {
            engine::Log(std::string("remote value ") + kAdsModeKey + " = " +
                        std::to_string(remote) + " is not 0 to 3; rewarded videos play (ready)");
        }
    }
    // The bot needs no time to watch: its adverts count down in a second.
    if (options.autoplay) settings.countdownSeconds = 1;
    return settings;
}

void InstallAds(const engine::LocalAdSettings& settings, bool browserAllowed) {
    engine::RewardedAds::Instance().SetBackend(std::make_unique<engine::LocalAdBackend>(settings));
    engine::PublisherSdk::Instance().SetBrowserAllowed(browserAllowed);
}
