#pragma once
// The program's command line.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/local_ads.h"

struct Options {
    bool help = false;
    bool headless = false;
    // Every frame advances exactly 1/60 s however long it took: a slow machine plays in slow
    // motion, the same way as a fast one (tests in a browser without a GPU).
    bool fixedStep = false;
    bool autoplay = false;  // a bot plays the level headless and reports the outcome
    bool window = false;    // with autoplay: the bot plays in a real window at 60 fps
    bool stats = false;     // frame work times in the JSON line(s)
    std::optional<int64_t> frames;
    uint64_t seed = 1;
    std::optional<std::filesystem::path> dataDir;
    std::map<std::string, int> ab;  // remote A/B values given on the command line
    int level = 0;                  // level number to start at; 0 = the saved one
    int levels = 0;  // with autoplay: levels to win on through the save; 0 = one level
    std::optional<std::filesystem::path> screenshot;  // PNG of frame `atFrame`
    int64_t atFrame = 1;
    // Behaviour of the rewarded videos; none: the remote value "AdsMode", else ready.
    std::optional<engine::LocalAdMode> ads;
    bool botIdle = false;  // with autoplay: the bot never fires
    bool fps = false;      // draw a frame-rate counter
    bool tester = false;   // the settings drawer opens the level-select window
    std::optional<std::filesystem::path> record;  // write the run's touches to this file
    std::optional<std::filesystem::path> replay;  // play a recorded run back headless
    std::vector<std::string> commandLine;         // the arguments as given
};

struct ParsedCommandLine {
    Options options;
    std::string error;  // empty when the line was good
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);
std::string UsageText();
