#pragma once
// Runs the game from start-up to the last frame: checks the content, opens the save, plays the
// loading scene into the game scene, and reports the outcome.
#include <filesystem>
#include <ostream>

#include "app/command_line.h"

// Exit codes of the program.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadCommandLine = 2;
inline constexpr int kExitBadContent = 3;

int RunGame(const Options& options, std::ostream& summary);

// The remote A/B values: the data folder's remote_config.json, then the command line's --ab
// values over them.
void ApplyRemoteValues(const Options& options, const std::filesystem::path& dataDir);

// The start-up check of the content under the asset root, before the save is opened: every
// table, then every template a run needs. Logs one "bad content" line per problem; false
// when the program must stop with kExitBadContent.
bool ContentIsSound();

// Forgets every process-wide piece of game state, so a second run in the same process starts
// like a fresh launch.
void ResetProcessState();
