#include "tests/fuzz/fuzz_harness.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace fuzz {
namespace {

// splitmix64: small, good enough to pick edits, identical everywhere.
class Stream {
public:
    explicit Stream(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform enough in [0, n); n > 0.
    size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }

private:
    uint64_t state_;
};

// Tokens that have broken loaders: out-of-range numbers, wrong types, huge counts, JSON
// syntax, separators of the level strings, a self-reference for templates.
const char* const kTokens[] = {"1e309",
                               "-1e309",
                               "1e-400",
                               "2000000000",
                               "-2147483649",
                               "2147483648",
                               "9223372036854775808",
                               "18446744073709551616",
                               "-0",
                               "0",
                               "-1",
                               "0.0",
                               "1.5",
                               "true",
                               "false",
                               "null",
                               "\"\"",
                               "\"x\"",
                               "[]",
                               "{}",
                               "[",
                               "{",
                               "}",
                               "]",
                               ",",
                               ":",
                               "\"",
                               "|",
                               ",,",
                               "||||",
                               "\\u0000",
                               "\xff",
                               "\n",
                               "\"template\": \"Fuzz/Input\"",
                               "{\"node\": 99}",
                               "[1e39, 0, 0]"};

// Values only, for swapping one value for another while the file stays valid JSON: wrong
// types, numbers out of every range, a far-out reference, a long string.
const char* const kValues[] = {
    "1e309",
    "-1e309",
    "2000000000",
    "-2147483649",
    "2147483648",
    "9223372036854775808",
    "18446744073709551616",
    "-0",
    "0",
    "-1",
    "0.0",
    "1.5",
    "true",
    "false",
    "null",
    "\"\"",
    "\"x\"",
    "\"../../x\"",
    "[]",
    "{}",
    "{\"node\": 99}",
    "[1e39, 0, 0]",
    "[0, 0]",
    "\"Fuzz/Input\"",
    "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\""};

template <size_t N>
std::string Pick(const char* const (&list)[N], Stream& s) {
    return list[s.Below(N)];
}

// The extent [begin, end) of the JSON-looking value at or after `from`, or false.
bool ValueAt(const std::string& text, size_t from, size_t& begin, size_t& end) {
    for (begin = from; begin < text.size(); ++begin) {
        const char c = text[begin];
        if (c == '"') {
            end = begin + 1;
            while (end < text.size() && !(text[end] == '"' && text[end - 1] != '\\'))
                ++end;
            end = std::min(end + 1, text.size());
            return true;
        }
        if ((c >= '0' && c <= '9') || c == '-' || c == 't' || c == 'f' || c == 'n') {
            end = begin;
            while (end < text.size() && std::strchr("0123456789eE+-.truefalsn", text[end]))
                ++end;
            return true;
        }
    }
    return false;
}

void Edit(std::string& text, const std::vector<std::string>& corpus, Stream& s) {
    const size_t size = text.size();
    const size_t at = size ? s.Below(size) : 0;
    // Most edits keep the file well-formed so the loader's checks past the parser are reached;
    // the rest break it in every way a bad disk or a bad hand can.
    const size_t roll = s.Below(20);
    if (roll < 8) {  // swap a value for a hostile one
        size_t begin = 0, end = 0;
        if (ValueAt(text, at, begin, end)) text.replace(begin, end - begin, Pick(kValues, s));
    } else if (roll < 10) {  // insert a hostile token
        text.insert(at, Pick(kTokens, s));
    } else if (roll < 12) {  // flip one bit
        if (size) text[at] = static_cast<char>(text[at] ^ (1 << s.Below(8)));
    } else if (roll < 13) {  // a byte that means something to JSON, or any byte
        static const char kSyntax[] = "{}[],:\"0123456789-.eE tfn\\|";
        if (size)
            text[at] = s.Below(2) ? kSyntax[s.Below(sizeof(kSyntax) - 1)]
                                  : static_cast<char>(s.Below(256));
    } else if (roll < 15) {  // truncate
        text.resize(at);
    } else if (roll < 17) {  // splice: this file's head on another file's tail
        const std::string& other = corpus[s.Below(corpus.size())];
        const size_t cut = other.empty() ? 0 : s.Below(other.size());
        text = text.substr(0, at) + other.substr(cut);
    } else if (roll < 18) {  // delete a chunk
        text.erase(at, s.Below(64) + 1);
    } else {  // duplicate a chunk
        if (size) text.insert(at, text.substr(at, s.Below(64) + 1));
    }
}

// What a crash handler can print: set before each input.
const char* currentTarget = "";
size_t currentIndex = 0;
bool currentIsKnown = false;

void SayWhichInput() {
    char line[256];
    const int n =
        currentIsKnown
            ? std::snprintf(line, sizeof(line), "fuzz: target \"%s\" crashed on known case %zu\n",
                            currentTarget, currentIndex)
            : std::snprintf(line, sizeof(line),
                            "fuzz: target \"%s\" crashed on input %zu (print it with "
                            "PF_FUZZ_DUMP=%zu)\n",
                            currentTarget, currentIndex, currentIndex);
    if (n > 0) {
        const ssize_t written = write(STDERR_FILENO, line, static_cast<size_t>(n));
        (void)written;
    }
}

void OnFatalSignal(int sig) {
    SayWhichInput();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void InstallCrashReport() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::signal(SIGABRT, OnFatalSignal);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers own the fault signals; they call this after their report.
    __sanitizer_set_death_callback(SayWhichInput);
#else
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(sig, OnFatalSignal);
#endif
}

size_t EnvNumber(const char* name, size_t fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    return static_cast<size_t>(std::strtoull(v, nullptr, 10));
}

// Runs one input in a child process; true when it ended badly (signal, exception, hang).
bool CrashesInChild(const Target& target, const std::string& input) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(30);
#if !defined(__SANITIZE_ADDRESS__)
        // A loader that grows without bound fails fast instead of eating the machine.
        const rlimit memory{3ull << 30, 3ull << 30};
        setrlimit(RLIMIT_AS, &memory);
#endif
        try {
            target.run(input);
        } catch (...) {
            _exit(70);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

Mutator::Mutator(std::vector<std::string> corpus, uint64_t seed)
    : corpus_(std::move(corpus)), seed_(seed) {}

std::string Mutator::Input(size_t index) const {
    Stream s(seed_ * 0x100000001B3ull + index);
    std::string text = corpus_[s.Below(corpus_.size())];
    const size_t edits = 1 + s.Below(3);
    for (size_t i = 0; i < edits; ++i)
        Edit(text, corpus_, s);
    return text;
}

std::string Preview(const std::string& text, size_t max) {
    std::string out;
    for (size_t i = 0; i < text.size() && out.size() < max; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "\\x%02x", c);
            out += hex;
        }
    }
    if (out.size() >= max && text.size() > max) out += "...";
    return out;
}

Outcome Run(const Target& target) {
    InstallCrashReport();
    const bool countCrashes = EnvNumber("PF_FUZZ_COUNT_CRASHES", 0) != 0;
    const size_t runs = EnvNumber("PF_FUZZ_RUNS", target.runs);
    const size_t dump = EnvNumber("PF_FUZZ_DUMP", SIZE_MAX);
    const char* saveEnv = std::getenv("PF_FUZZ_SAVE_DIR");
    const std::string saveDir = saveEnv ? saveEnv : "";
    const Mutator mutator(target.corpus, target.seed);
    currentTarget = target.name.c_str();

    Outcome outcome;
    int failures = 0;
    const size_t known = target.knownCrashers.size();
    for (size_t i = 0; i < known + runs && failures < 5; ++i) {
        // Known cases first, numbered on their own; mutated input N is always Input(N).
        currentIsKnown = i < known;
        const size_t index = currentIsKnown ? i : i - known;
        const std::string input = currentIsKnown ? target.knownCrashers[i] : mutator.Input(index);
        const std::string label =
            (currentIsKnown ? "known case " : "input ") + std::to_string(index);
        currentIndex = index;
        if (!currentIsKnown && index == dump)
            std::fprintf(stderr, "fuzz input %zu: %s\n", index, input.c_str());
        if (!saveDir.empty()) {
            std::ofstream(saveDir + "/" + target.name + "_" + label, std::ios::binary) << input;
        }
        ++outcome.inputs;
        if (countCrashes) {
            if (CrashesInChild(target, input)) {
                ++outcome.crashed;
                outcome.crashedInputs.push_back(label);
            }
            continue;
        }
        try {
            target.run(input);
        } catch (const std::exception& e) {
            ++failures;
            ADD_FAILURE() << target.name << ": " << label << " threw " << e.what()
                          << "\n  input: " << Preview(input);
        }
    }
    if (countCrashes) {
        std::string list;
        for (size_t i = 0; i < outcome.crashedInputs.size() && i < 40; ++i)
            list += (i ? ", " : " ") + outcome.crashedInputs[i];
        std::fprintf(stderr, "fuzz: target \"%s\": %zu of %zu inputs crashed:%s\n",
                     target.name.c_str(), outcome.crashed, outcome.inputs, list.c_str());
        EXPECT_EQ(outcome.crashed, 0u) << target.name;
    }
    currentTarget = "";
    return outcome;
}

}  // namespace fuzz
