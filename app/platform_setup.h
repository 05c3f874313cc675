#pragma once
// The SDK back-ends of a run, wired from the command line and the remote values: the
// rewarded videos and whether a browser may open.
#include <filesystem>

#include "app/command_line.h"
#include "engine/ads/local_ads.h"

// Remote value that picks the rewarded-video mode: 0 ready, 1 none, 2 noreward, 3 fail.
inline constexpr const char* kAdsModeKey = "AdsMode";

// How our own rewarded videos behave in this run: the mode of --ads, else of the remote value;
// the bot's count down in a second.
engine::LocalAdSettings AdSettingsFor(const Options& options);
// Installs our own rewarded-video back-end; a browser opens only for a player at a window.
void InstallAds(const engine::LocalAdSettings& settings, bool browserAllowed);
inline void InstallAds(const Options& options) {
    InstallAds(AdSettingsFor(options), !options.headless && !options.autoplay);
}
