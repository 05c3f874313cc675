#include <iostream>

#include "app/command_line.h"
#include "app/game_runner.h"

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
    return RunGame(parsed.options, std::cout);
}
