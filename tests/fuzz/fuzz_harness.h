#pragma once
// Deterministic mutation fuzzing for the content loaders. Every input is derived from a
// corpus of valid files by a few byte-level edits (bit flips, truncation, splices of two
// files, hostile tokens such as 1e309 or 2000000000 dropped in), chosen by a random stream
// seeded from (seed, index): input N is the same on every machine and can be rebuilt alone.
//
// A target fails its test on any exception that escapes it; a signal (crash, sanitizer
// report) ends the program, after a line naming the target and the input's index.
//
// Environment, for work by hand:
//   PF_FUZZ_RUNS=N            inputs per target instead of the target's own count
//   PF_FUZZ_COUNT_CRASHES=1   run each input in a child process and count those that crash,
//                             instead of stopping at the first (for measuring a loader)
//   PF_FUZZ_DUMP=N            print input N of each target before running it
//   PF_FUZZ_SAVE_DIR=DIR      write every input to DIR/<target>_<input N or known case N>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fuzz {

class Mutator {
public:
    Mutator(std::vector<std::string> corpus, uint64_t seed);

    // Input number `index`: a corpus file with one to three edits.
    std::string Input(size_t index) const;

private:
    std::vector<std::string> corpus_;
    uint64_t seed_;
};

struct Target {
    std::string name;
    std::vector<std::string> corpus;
    // Inputs that once crashed a loader; they run first, as "known case 0", 1, ...
    std::vector<std::string> knownCrashers;
    size_t runs = 2000;
    uint64_t seed = 1;
    // Feeds one input to the loader under test. It may log and reject; it must not throw.
    std::function<void(const std::string& input)> run;
};

struct Outcome {
    size_t inputs = 0;
    size_t crashed = 0;                      // only counted with PF_FUZZ_COUNT_CRASHES
    std::vector<std::string> crashedInputs;  // "known case 2", "input 517"
};

// Runs the known crashers, then `runs` mutated inputs, reporting failures through gtest.
Outcome Run(const Target& target);

// A value for a message: at most `max` characters, control bytes escaped.
std::string Preview(const std::string& text, size_t max = 120);

}  // namespace fuzz
