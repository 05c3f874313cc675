/*
 * Turns the program's arguments into options and holds the help text that lists them. One pass
 * over argv stores each option, together with the value after it where it needs one; then the raw
 * arguments are kept and combinations that do not go together are refused. Those checks come after
 * the loop, so they do not depend on the order in which options were typed. The first problem ends
 * the parse with a message in `error`, and the options read until then come back with it, so a
 * caller has to look at `error` before using them.
 */
#include "app/command_line.h"

#include <charconv>
#include <string_view>

#include "engine/core/abbreviate.h"

namespace {

// Succeeds only when the whole text is one number that fits T. from_chars stops at the first
// character it cannot use, so "12x" leaves ptr short of the end and is refused, as is a value too
// large for T. It takes no leading space or plus sign, and a minus only for a signed T, which is
// why "--seed -1" fails without a range test of its own.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

// Adjacent literals join into one string, so each printed line needs its own \n. The option names
// are written out here and compared separately in ParseCommandLine: adding or renaming one means
// changing both.
std::string UsageText() {
    return "usage: pinfall [options]\n"
           "  --help              show this text\n"
           "  --headless          no window, no sound; runs as fast as it can\n"
           "  --autoplay          a bot plays the level (headless unless --window) and prints\n"
           "                      the outcome\n"
           "  --fixed-step        every frame advances exactly 1/60 s, however long it took\n"
           "  --window            with --autoplay: the bot plays in a window at 60 fps\n"
           "  --stats             add frame work times to the JSON line(s): frame_p50_ms,\n"
           "                      frame_p95_ms, frame_p99_ms, frame_max_ms and worst_phase\n"
           "                      (the phase that took most of the slowest frame)\n"
           "  --frames N          stop after N frames and print a JSON summary line (with\n"
           "                      --autoplay: at most N frames per level, 20000 by default)\n"
           "  --seed S            seed of the random streams (default 1)\n"
           "  --data-dir DIR      where the save lives (default: the user's data folder)\n"
           "  --ab KEY=VALUE      a remote A/B value (an integer), e.g. --ab ABCDtest=411111\n"
           "  --level N           start at level number N (the save is not changed)\n"
           "  --levels K          with --autoplay: start from the saved level and play on, "
           "collecting\n"
           "                      each win's prize, until K levels are won or one is lost; one "
           "JSON\n"
           "                      line per level\n"
           "  --screenshot FILE   write frame --at-frame N (default 1) as a PNG; with --headless "
           "it\n"
           "                      renders in an offscreen window\n"
           "  --at-frame N        the frame --screenshot writes\n"
           "  --ads MODE          rewarded videos: ready (they play and reward; the default),\n"
           "                      none (never available), noreward (they play, no reward),\n"
           "                      fail (every show fails); overrides the remote value AdsMode\n"
           "                      (0 ready, 1 none, 2 noreward, 3 fail)\n"
           "  --bot MODE          with --autoplay: play (the default) or idle (never fires)\n"
           "  --fps               draw a frame-rate counter in the top right corner\n"
           "  --tester            the settings drawer's privacy button opens the testers'\n"
           "                      level-select window (jump to a level, add gold, weapons)\n"
           "  --record FILE       write the run's touches (a person's or the bot's) with their\n"
           "                      frame numbers, and what shapes the run, to FILE\n"
           "  --replay FILE       play a recorded run back headless on a save in memory and\n"
           "                      end on the same result line (exit 4 when it ends otherwise)\n";
}

// Starts reading at argv[1], after the program's name. No valid option ends the loop early, not
// even --help, so a bad argument behind it still gives an error. A value option given twice keeps
// the last value, while --ab collects one value per key.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
    ParsedCommandLine result;
    Options& o = result.options;
    // The lambda returns a copy of `result`, so `return fail(...)` leaves the parser with the
    // message and whatever was read so far.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    // The seed has a default, so "--seed 1" cannot be told from no seed by its value; the --replay
    // check needs to know which it was.
    bool seedGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Moves i on to the value, so the loop does not read it again as an option. The next
        // argument is taken whatever it looks like: in "--frames --stats" the value is "--stats",
        // which then fails as a number. When the option came last it returns false and leaves i
        // alone.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--fixed-step") {
            o.fixedStep = true;
        } else if (arg == "--window") {
            o.window = true;
        } else if (arg == "--stats") {
            o.stats = true;
        } else if (arg == "--frames") {
            int64_t n = 0;
            // The order of the tests matters: v is set only once value() has succeeded, and n only
            // once the number has parsed. Zero is accepted.
            if (!value(v) || !ParseNumber(v, n) || n < 0)
                return fail("--frames needs a whole number of frames");
            o.frames = n;
        } else if (arg == "--seed") {
            uint64_t s = 0;
            if (!value(v) || !ParseNumber(v, s))
                return fail("--seed needs a non-negative whole number");
            o.seed = s;
            seedGiven = true;
        } else if (arg == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            // v only points into argv; the path built here is the options' own copy.
            o.dataDir = std::filesystem::path(std::string(v));
        } else if (arg == "--level") {
            int n = 0;
            // Refusing anything below 1 leaves 0 free to mean "not given" in the checks after the
            // loop; --levels relies on the same.
            if (!value(v) || !ParseNumber(v, n) || n < 1)
                return fail("--level needs a level number from 1");
            o.level = n;
        } else if (arg == "--levels") {
            int n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 1)
                return fail("--levels needs a number of levels from 1");
            o.levels = n;
        } else if (arg == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file name");
            o.screenshot = std::filesystem::path(std::string(v));
        } else if (arg == "--at-frame") {
            int64_t n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 1)
                return fail("--at-frame needs a frame number from 1");
            o.atFrame = n;
        } else if (arg == "--ads") {
            if (!value(v)) return fail("--ads needs ready, none, noreward or fail");
            o.ads = engine::ParseLocalAdMode(v);
            if (!o.ads)
                return fail("--ads needs ready, none, noreward or fail, got '" + std::string(v) +
                            "'");
        } else if (arg == "--bot") {
            if (!value(v) || (v != "play" && v != "idle")) return fail("--bot needs play or idle");
            // Assigned both ways, so a later "--bot play" undoes an earlier "--bot idle".
            o.botIdle = v == "idle";
        } else if (arg == "--fps") {
            o.fps = true;
        } else if (arg == "--tester") {
            o.tester = true;
        } else if (arg == "--record" || arg == "--replay") {
            if (!value(v) || v.empty()) return fail(std::string(arg) + " needs a file name");
            (arg == "--record" ? o.record : o.replay) = std::filesystem::path(std::string(v));
        } else if (arg == "--ab") {
            if (!value(v)) return fail("--ab needs KEY=VALUE");
            // Splits at the first '=': "ABCDtest=411111" gives the key "ABCDtest" and the number
            // 411111. An empty key is refused, and so is "A=B=3", whose value would be "B=3".
            const size_t eq = v.find('=');
            int n = 0;
            if (eq == std::string_view::npos || eq == 0 || !ParseNumber(v.substr(eq + 1), n)) {
                return fail("--ab needs KEY=VALUE with an integer value, got '" +
                            engine::Abbreviate(v) + "'");
            }
            o.ab[std::string(v.substr(0, eq))] = n;
        } else {
            return fail("unknown option '" + engine::Abbreviate(arg) + "'");
        }
    }
    if (o.botIdle && !o.autoplay) return fail("--bot sets how the bot plays: add --autoplay");
    // Kept as typed, without the program's name, and only after every argument has parsed.
    for (int i = 1; i < argc; ++i)
        o.commandLine.emplace_back(argv[i]);
    // Comes before the --window and --levels checks, so "--replay FILE --window" is told about the
    // recording and not asked to add --autoplay, which a replay would refuse too.
    if (o.replay) {
        // The recording brings what shapes the run; only how it is reported may be added.
        const bool alone = !o.record && !o.autoplay && !o.window && !o.frames && !o.dataDir &&
                           o.ab.empty() && o.level == 0 && o.levels == 0 && !o.screenshot &&
                           !o.fixedStep && !seedGiven && !o.ads && !o.tester;
        if (!alone)
            return fail(
                "--replay takes its options from the recording: add only --stats or --headless");
    }
    if (o.levels > 0 && !o.autoplay) return fail("--levels plays with the bot: add --autoplay");
    if (o.window && !o.autoplay)
        return fail(
            "--window shows the bot playing: add --autoplay (the game opens a window "
            "by itself)");
    // By now --window is known to come with --autoplay; what is left to refuse is asking for a
    // window and for none.
    if (o.window && o.headless) return fail("--window and --headless do not go together");
    // Both choose the starting level, one from the save and one by number, so only one of them can
    // hold.
    if (o.levels > 0 && o.level > 0)
        return fail("--levels plays on from the saved level; it does not go with --level");
    return result;
}
