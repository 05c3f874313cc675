/*
 * Writes a run to JSON and plays such a file back to see whether it ends alike. While a run is
 * recorded, RunRecorder gathers the starting values, touches stamped with the current frame,
 * screen sizes and uneven steps, and writes them at the end with the result line and scene digest.
 * A replay reads the text back, refuses values out of range, runs a session from it and compares
 * the line first and the digest second. Recording and replay share the digest code, so a change to
 * it makes older recordings differ.
 */
#include "app/replay.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game_runner.h"
#include "app/platform_setup.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/publisher_sdk.h"
#include "engine/platform/settings_service.h"
#include "game/game_flow/scenes.h"

namespace {

// Stored in each file and compared exactly on reading, so another number here turns away the
// recordings made before.
constexpr int kFormat = 1;

// The float's bits (std::bit_cast is missing from the browser build's library).
uint32_t Bits(float f) {
    // Hashing the bits makes the digest exact: positions that differ in the last bit, or 0.0
    // against -0.0, count as different.
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Folds v into h so that the order of the values counts, and x and y swapped are not taken for the
// same position. Unsigned arithmetic wraps around, which is well defined.
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 29);
}

// Adds o and all its descendants to d, parents before children. An inactive object is counted too
// and its children are still visited; its state enters the hash as 0.
void Digest(const engine::SceneObject& o, SceneDigest& d) {
    uint64_t h = 1469598103934665603ull;
    // The cast keeps the hash the same whether char is signed or not: byte 0xC3 enters as 195, not
    // as -61 widened to 64 bits.
    for (const char c : o.name())
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    const engine::Vec3 p = o.transform().position();
    h = Mix(h, Bits(p.x));
    h = Mix(h, Bits(p.y));
    h = Mix(h, Bits(p.z));
    h = Mix(h, o.activeInHierarchy() ? 1 : 0);
    // A sum does not depend on the order objects are met in.
    d.positions += h;
    ++d.objects;
    for (const engine::Transform* child : o.transform().children())
        Digest(child->sceneObject(), d);
}

// These words are part of the file format and must match ActionFromName, which has no fallback: a
// word it does not know rejects the whole recording.
const char* ActionName(engine::PointerAction a) {
    switch (a) {
        case engine::PointerAction::Down:
            return "down";
        case engine::PointerAction::Move:
            return "move";
        case engine::PointerAction::Up:
            return "up";
        case engine::PointerAction::Cancel:
            return "cancel";
    }
    return "move";
}

std::optional<engine::PointerAction> ActionFromName(const std::string& s) {
    if (s == "down") return engine::PointerAction::Down;
    if (s == "move") return engine::PointerAction::Move;
    if (s == "up") return engine::PointerAction::Up;
    if (s == "cancel") return engine::PointerAction::Cancel;
    return std::nullopt;
}

const char* SourceName(engine::PointerSource s) {
    switch (s) {
        case engine::PointerSource::Mouse:
            return "mouse";
        case engine::PointerSource::Touch:
            return "touch";
        case engine::PointerSource::Injected:
            return "injected";
    }
    return "injected";
}

std::optional<engine::PointerSource> SourceFromName(const std::string& s) {
    if (s == "mouse") return engine::PointerSource::Mouse;
    if (s == "touch") return engine::PointerSource::Touch;
    if (s == "injected") return engine::PointerSource::Injected;
    return std::nullopt;
}

// A lift where the finger last was has no position: written as null.
nlohmann::json Coordinate(float v) {
    // JSON has no NaN. RecordingFromJson turns the null back into NAN, so the event comes back as
    // it was recorded.
    return std::isnan(v) ? nlohmann::json() : nlohmann::json(v);
}

}  // namespace

SceneDigest DigestScene(const engine::Scene& scene) {
    SceneDigest d;
    for (const engine::SceneObject* root : scene.RootObjects())
        Digest(*root, d);
    return d;
}

std::string RecordingToJson(const Recording& r) {
    nlohmann::json touches = nlohmann::json::array();
    // The reader takes the places by index, t[0] to t[5], so their order is part of the format.
    for (const RecordedTouch& t : r.touches) {
        touches.push_back({t.frame, ActionName(t.event.action), SourceName(t.event.source),
                           t.event.index, Coordinate(t.event.position.x),
                           Coordinate(t.event.position.y)});
    }
    nlohmann::json screens = nlohmann::json::array();
    for (const ScreenChange& s : r.screens)
        screens.push_back({s.frame, s.width, s.height});
    // Numbers and texts share one object, and the reader tells them apart by JSON type: the text
    // "12" stays quoted and so stays a text. A key found in both maps would keep its text.
    nlohmann::json save = nlohmann::json::object();
    for (const auto& [k, v] : r.saveInts)
        save[k] = v;
    for (const auto& [k, v] : r.saveTexts)
        save[k] = v;
    const nlohmann::json doc = {
        {"format", kFormat},
        {"command_line", r.commandLine},
        {"seed", r.seed},
        {"level", r.level},
        {"remote", r.remote},
        {"tester", r.tester},
        {"ads", {{"mode", engine::ToString(r.ads.mode)}, {"countdown", r.ads.countdownSeconds}}},
        {"save", save},
        {"screens", screens},
        {"frame_times", r.frameTimes},
        {"touches", touches},
        {"frames", r.frames},
        {"result", r.result},
        {"digest", {{"objects", r.digest.objects}, {"positions", r.digest.positions}}}};
    return doc.dump() + "\n";
}

// Checks in stages: the format, then the presence and type of the required fields, then the single
// entries. The first failure fills error and returns null, so no half-read recording gets out.
std::optional<Recording> RecordingFromJson(std::string_view text, std::string& error) {
    error.clear();
    // The false turns parse exceptions off: broken text gives a discarded value, which the next
    // line tests.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    Recording r;
    // Returns a pointer into doc, which stays unchanged for the whole read, or null for a missing
    // or mistyped field.
    auto field = [&](const char* name, auto check) -> const nlohmann::json* {
        auto it = doc.find(name);
        if (it == doc.end() || !check(*it)) {
            // The first field that is wrong is the one named.
            if (error.empty())
                error = std::string("field \"") + name + "\" is missing or of the wrong type";
            return nullptr;
        }
        return &*it;
    };
    auto isCount = [](const nlohmann::json& j) { return j.is_number_integer() && j >= 0; };
    // The format goes first, so that a file of another format is refused for that and not for a
    // field it happens to lack.
    const nlohmann::json* format = field("format", isCount);
    if (!format) return std::nullopt;
    if (*format != kFormat) {
        error = "field \"format\" is " + format->dump() + "; this program reads " +
                std::to_string(kFormat);
        return std::nullopt;
    }
    // The parser stores integers without a minus sign as unsigned, so the full 64-bit range passes
    // and -1 does not.
    const auto* seed =
        field("seed", [](const nlohmann::json& j) { return j.is_number_unsigned(); });
    const auto* level = field("level", [](const nlohmann::json& j) {
        return j.is_number_integer() && j >= 0 && j <= 1000000;
    });
    const auto* remote = field("remote", [](const nlohmann::json& j) { return j.is_object(); });
    const auto* save = field("save", [](const nlohmann::json& j) { return j.is_object(); });
    const auto* screens = field("screens", [](const nlohmann::json& j) { return j.is_array(); });
    const auto* times = field("frame_times", [](const nlohmann::json& j) { return j.is_array(); });
    const auto* touches = field("touches", [](const nlohmann::json& j) { return j.is_array(); });
    const auto* frames = field("frames", isCount);
    const auto* result = field("result", [](const nlohmann::json& j) { return j.is_string(); });
    const auto* digest = field("digest", [](const nlohmann::json& j) {
        return j.is_object() && j.contains("objects") && j["objects"].is_number_integer() &&
               j.contains("positions") && j["positions"].is_number_unsigned();
    });
    // None of these pointers is dereferenced before this test, and all of them can be after it.
    if (!seed || !level || !remote || !save || !screens || !times || !touches || !frames ||
        !result || !digest)
        return std::nullopt;
    r.seed = seed->get<uint64_t>();
    r.level = level->get<int>();
    r.frames = frames->get<int64_t>();
    r.result = result->get<std::string>();
    r.digest = {(*digest)["objects"].get<int64_t>(), (*digest)["positions"].get<uint64_t>()};
    // Recordings from before the ads and tester fields played with ready videos, no tester.
    if (auto it = doc.find("tester"); it != doc.end()) {
        if (!it->is_boolean()) {
            error = "field \"tester\" is not true or false";
            return std::nullopt;
        }
        r.tester = it->get<bool>();
    }
    if (auto it = doc.find("ads"); it != doc.end()) {
        // A missing mode, one that is not a text and one ParseLocalAdMode refuses all end as null,
        // so a single test below covers them.
        const auto mode = it->is_object() && it->contains("mode") && (*it)["mode"].is_string()
                              ? engine::ParseLocalAdMode((*it)["mode"].get<std::string>())
                              : std::nullopt;
        const bool countdownOk =
            it->is_object() && it->contains("countdown") && (*it)["countdown"].is_number() &&
            (*it)["countdown"].get<double>() >= 0 && (*it)["countdown"].get<double>() <= 600;
        if (!mode || !countdownOk) {
            error =
                "field \"ads\" is not {\"mode\": ready|none|noreward|fail, \"countdown\": "
                "0 to 600 s}";
            return std::nullopt;
        }
        r.ads.mode = *mode;
        r.ads.countdownSeconds = (*it)["countdown"].get<float>();
    }
    // A missing list or an entry that is not a text is passed over without an error, unlike in the
    // fields around it.
    if (auto it = doc.find("command_line"); it != doc.end() && it->is_array()) {
        for (const auto& a : *it)
            if (a.is_string()) r.commandLine.push_back(a.get<std::string>());
    }
    for (const auto& [k, v] : remote->items()) {
        // The range is tested on the JSON number before it is narrowed to int: 3000000000 is an
        // integer but does not fit, and gets the same error.
        if (!v.is_number_integer() || v < INT32_MIN || v > INT32_MAX) {
            error = "field \"remote\": \"" + k + "\" is not an integer";
            return std::nullopt;
        }
        r.remote[k] = v.get<int>();
    }
    for (const auto& [k, v] : save->items()) {
        if (v.is_number_integer())
            r.saveInts[k] = v.get<int64_t>();
        else if (v.is_string())
            r.saveTexts[k] = v.get<std::string>();
        else {
            error = "field \"save\": \"" + k + "\" is neither an integer nor a text";
            return std::nullopt;
        }
    }
    for (size_t i = 0; i < screens->size(); ++i) {
        const auto& s = (*screens)[i];
        // The size is tested before s[0] to s[2] are read, as indexing a const JSON array past its
        // end is undefined. Width and height may be 1 to 16384, both ends included.
        if (!s.is_array() || s.size() != 3 || !s[0].is_number_integer() ||
            !s[1].is_number_integer() || !s[2].is_number_integer() || s[1] < 1 || s[2] < 1 ||
            s[1] > 16384 || s[2] > 16384) {
            error =
                "field \"screens\" entry " + std::to_string(i) + " is not [frame, width, height]";
            return std::nullopt;
        }
        r.screens.push_back({s[0].get<int64_t>(), s[1].get<int>(), s[2].get<int>()});
    }
    for (const auto& t : *times) {
        if (!t.is_number() || !(t.get<double>() >= 0) || t.get<double>() > 10) {
            error = "field \"frame_times\" holds a step that is not 0 to 10 s";
            return std::nullopt;
        }
        r.frameTimes.push_back(t.get<double>());
    }
    // An empty list stands for even steps and passes with any frame count. Otherwise 300 frames
    // need exactly 300 steps.
    if (!r.frameTimes.empty() && static_cast<int64_t>(r.frameTimes.size()) != r.frames) {
        error = "field \"frame_times\" does not hold one step per frame";
        return std::nullopt;
    }
    // Several touches may share a frame, but none may go back: frames 3, 3, 5 pass, while 3, 2
    // fails at entry 1. Frame 0 fails too, as frames count from 1.
    int64_t previous = 0;
    for (size_t i = 0; i < touches->size(); ++i) {
        const auto& t = (*touches)[i];
        auto bad = [&] {
            error = "field \"touches\" entry " + std::to_string(i) +
                    " is not [frame, action, source, finger, x, y] in frame order";
            return std::nullopt;
        };
        if (!t.is_array() || t.size() != 6 || !t[0].is_number_integer() || !t[1].is_string() ||
            !t[2].is_string() || !t[3].is_number_integer() || t[3] < -1 || t[3] > 1000)
            return bad();
        const auto action = ActionFromName(t[1].get<std::string>());
        const auto source = SourceFromName(t[2].get<std::string>());
        const int64_t frame = t[0].get<int64_t>();
        if (!action || !source || frame < previous || frame < 1) return bad();
        // Gives false for a value that cannot be used. Null becomes NAN, a lift without a
        // position, and passes; 1e39 is a number but infinite as a float, and is refused.
        auto coordinate = [](const nlohmann::json& j, float& out) {
            if (j.is_null()) return (out = NAN), true;
            if (!j.is_number()) return false;
            out = j.get<float>();
            return std::isfinite(out);
        };
        RecordedTouch rt;
        rt.frame = previous = frame;
        rt.event.action = *action;
        rt.event.source = *source;
        rt.event.index = t[3].get<int>();
        if (!coordinate(t[4], rt.event.position.x) || !coordinate(t[5], rt.event.position.y))
            return bad();
        r.touches.push_back(rt);
    }
    return r;
}

// The ad settings are resolved here, not copied from the options: without --ads the remote value
// of this moment decides the mode.
RunRecorder::RunRecorder(std::filesystem::path file, std::vector<std::string> commandLine,
                         const Options& options)
    : file_(std::move(file)) {
    recording_.commandLine = std::move(commandLine);
    recording_.seed = options.seed;
    recording_.tester = options.tester;
    recording_.ads = AdSettingsFor(options);
}

// Takes the starting values before frames can change them, then listens for touches. The callback
// holds this, so the recorder must be neither moved nor destroyed until End takes the callback
// out.
void RunRecorder::Begin(engine::Scene& scene) {
    recording_.level = Scenes::startLevel;
    recording_.remote = engine::PublisherSdk::Instance().RemoteValues();
    for (const auto& [key, value] : engine::Settings().Values()) {
        if (value.type == engine::StoredValue::Type::kInt)
            recording_.saveInts[key] = value.number;
        else if (value.type == engine::StoredValue::Type::kText)
            recording_.saveTexts[key] = value.text;
        // The game keeps no reals or blobs.
    }
    scene.GetOrAddSystem<engine::Touch>().SetRecorder([this](const engine::TouchEvent& e) {
        // frame_ is what BeforeFrame last set. A touch handled before the first BeforeFrame would
        // be stamped 0, which the reader refuses.
        recording_.touches.push_back({frame_, e});
    });
}

// Expects frames 1, 2, 3 and so on without gaps, as the list of steps holds one entry per call
// once it has begun.
void RunRecorder::BeforeFrame(engine::Scene& scene, int64_t frame, double dt) {
    frame_ = frame;
    const engine::Vec2 size = scene.GetOrAddSystem<engine::Touch>().screenSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    // Stores changes, not every frame: 540x960 up to frame 99 and 960x540 from frame 100 give two
    // entries. The first call adds one in any case.
    if (recording_.screens.empty() || recording_.screens.back().width != w ||
        recording_.screens.back().height != h)
        recording_.screens.push_back({frame, w, h});
    // The step as the scene will take it (a float), kept only once one is not 1/60 s.
    const double step = static_cast<float>(dt);
    // Rounded through float like the step, since 1.0 / 60.0 as a double equals no float and every
    // frame would look uneven.
    constexpr double kWhole = static_cast<float>(1.0 / 60.0);
    if (!variableFrames_ && step != kWhole) {
        variableFrames_ = true;
        // Fills in the frames already gone: if frame 5 is the first uneven one, four whole steps
        // go in and the push below adds the fifth. From then on even steps are stored too.
        recording_.frameTimes.assign(static_cast<size_t>(frame - 1), kWhole);
    }
    if (variableFrames_) recording_.frameTimes.push_back(step);
}

bool RunRecorder::End(engine::Scene& scene, const std::string& result, int64_t frames) {
    recording_.frames = frames;
    recording_.result = result;
    recording_.digest = DigestScene(scene);
    scene.GetOrAddSystem<engine::Touch>().SetRecorder(nullptr);
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out << RecordingToJson(recording_);
    // Closing flushes what is still buffered, so a full disk shows in the state tested next. A
    // file that could not be opened is caught there as well.
    out.close();
    if (!out) {
        engine::Log("cannot write the recording " + file_.string());
        return false;
    }
    return true;
}

int RunReplay(const Options& options, std::ostream& summary) {
    std::ifstream in(*options.replay, std::ios::binary);
    if (!in) {
        engine::Log("replay: cannot read " + options.replay->string());
        return kExitBadCommandLine;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const std::optional<Recording> recording = RecordingFromJson(text.str(), error);
    if (!recording) {
        engine::Log("replay: " + options.replay->string() + ": " + error);
        return kExitBadCommandLine;
    }
    GameSession session;
    if (const int code = session.StartReplay(*recording, options.stats); code != kExitOk)
        return code;
    session.RunToEnd();
    // The line and the digest are taken before Finish, so they describe the session as the last
    // frame left it. Without a scene the digest is all zeros.
    const std::string line = session.ResultLine();
    const SceneDigest digest = session.scene() ? DigestScene(*session.scene()) : SceneDigest{};
    session.Finish(summary);
    // Compared as exact text, so even a renamed field in the result line counts as a difference.
    if (line != recording->result) {
        engine::Log("replay: " + options.replay->string() + " ended on " + line +
                    ", the recording on " + recording->result);
        return kExitReplayDiffers;
    }
    // The same line can hide a different scene. The two object counts logged may be equal, when
    // just a name, position or active state differs.
    if (!(digest == recording->digest)) {
        engine::Log("replay: " + options.replay->string() + " ended on the recorded line, but " +
                    "the scene differs (" + std::to_string(digest.objects) + " objects, " +
                    std::to_string(recording->digest.objects) + " recorded)");
        return kExitReplayDiffers;
    }
    return kExitOk;
}
