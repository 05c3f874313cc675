#pragma once
// The SDK back-ends of a run, wired from the command line and the remote values: the remote
// A/B values themselves, the rewarded videos and whether a browser may open.
#include <filesystem>

#include "app/command_line.h"

// Remote value that picks the rewarded-video mode: 0 ready, 1 none, 2 noreward, 3 fail.
inline constexpr const char* kAdsModeKey = "AdsMode";

// Reads remote_config.json in dataDir (a malformed file is logged and ignored), then the
// command line's --ab values over it.
void LoadRemoteValues(const Options& options, const std::filesystem::path& dataDir);
// Our own rewarded-video back-end in the mode of --ads, else of the remote value.
void InstallAds(const Options& options);
