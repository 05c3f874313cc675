#pragma once
// The SDK back-ends of a run, wired from the command line and the remote values: the
// rewarded videos and whether a browser may open.
#include <filesystem>

#include "app/command_line.h"

// Remote value that picks the rewarded-video mode: 0 ready, 1 none, 2 noreward, 3 fail.
inline constexpr const char* kAdsModeKey = "AdsMode";

// Our own rewarded-video back-end in the mode of --ads, else of the remote value.
void InstallAds(const Options& options);
