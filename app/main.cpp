/*
 * Parses the command line and hands over to the bot or the ordinary game, whose exit code becomes
 * the program's. Errors go to stderr with the usage text and a failing code, while requested help
 * goes to stdout and succeeds. Results are JSON lines on stdout.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "app/command_line.h"
#include "app/game_runner.h"
#include "app/stats_line.h"

int main(int argc, char** argv) {
    const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
    if (!parsed.error.empty()) {
        std::cerr << "pinfall: " << parsed.error << "\n" << UsageText();
        return kExitBadCommandLine;
    }
    if (parsed.options.help) {
        std::cout << UsageText();
        return kExitOk;
    }
    // Tested before RunGame looks at the replay option, so autoplay wins when both are given.
    if (parsed.options.autoplay) {
        // One line per level as it ends, so a long run shows its progress.
        AutoplayHooks hooks;
        hooks.onLevel = [](const AutoplayResult& r) {
            nlohmann::json line = {{"level", r.level},
                                   {"result", r.result},
                                   {"shots", r.shots},
                                   {"hits", r.hits},
                                   {"kills", r.kills},
                                   {"traps", r.traps},
                                   {"drums", r.drums},
                                   {"gold", r.gold},
                                   {"resurrections", r.resurrections},
                                   {"weapon", r.weapon},
                                   {"upgrades", r.upgrades},
                                   {"frames", r.frames},
                                   {"wall_s", r.wall_s},
                                   {"boss", r.boss}};
            // Frame statistics are optional; without them the line keeps just the fields above.
            if (r.stats) AddFrameStats(line, *r.stats);
            // endl flushes, so each level's line appears at once even through a pipe.
            std::cout << line.dump() << std::endl;
        };
        std::vector<AutoplayResult> results;
        return RunAutoplay(parsed.options, results, hooks);
    }
    return RunGame(parsed.options, std::cout);
}
