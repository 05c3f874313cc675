/*
 * Reads sprite atlases from JSON, shares them by path and decodes their pictures. Load looks in
 * the cache, then among the reads Prepare has started, and otherwise reads the file itself; Read
 * and FromJson both end in Parse, which builds the sprites. One mutex guards the cache and the
 * running reads, and is not held while a file is read or waited for. A picture's size is known
 * before its pixels are, so sprites and their texture coordinates can be built while the decode
 * still runs.
 */
#include "engine/ui/sprite_atlas.h"

#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/core/asset_paths.h"
#include "engine/core/log.h"
#include "engine/core/threads.h"

namespace engine::ui {
namespace {

// Must be held for any use of AtlasCache or InFlight.
std::mutex& AtlasCacheMutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, std::shared_ptr<SpriteAtlas>>& AtlasCache() {
    static std::map<std::string, std::shared_ptr<SpriteAtlas>> cache;
    return cache;
}

// Atlases being read on a worker thread, until a load takes them.
std::map<std::string, std::shared_future<std::shared_ptr<SpriteAtlas>>>& InFlight() {
    static std::map<std::string, std::shared_future<std::shared_ptr<SpriteAtlas>>> loads;
    return loads;
}

// False only when the file cannot be opened; an empty file succeeds and is left for Parse to
// reject as invalid JSON.
bool ReadText(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

bool IsNumber(const nlohmann::json& j, const char* key) {
    // The contains test has to come first: indexing a const json object with a missing key is
    // undefined.
    return j.contains(key) && j[key].is_number();
}

// One log line with the decoder's reason; null for the caller to return.
ImagePtr LogUnreadable(const std::string& file) {
    // The decoder keeps just its latest reason, so this has to run right after the call that
    // failed.
    const char* why = stbi_failure_reason();
    Log("picture " + file + ": cannot be read (" + (why ? why : "unknown reason") + ")");
    return nullptr;
}

}  // namespace

ImagePtr LoadPicture(const std::string& file) {
    int w = 0, h = 0, channels = 0;
    // The 4 forces RGBA output; channels receives the file's own count and so must not be used for
    // the buffer size.
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!data) return LogUnreadable(file);
    auto image = std::make_shared<engine::Image>();
    image->width = w;
    image->height = h;
    // The cast comes before the multiplication because the byte count can exceed an int: 30000 x
    // 30000 x 4 is 3.6 billion.
    image->pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    image->name = file;
    stbi_image_free(data);
    return image;
}

namespace {

// The picture's size from its header now and its pixels from a worker thread (where there are
// threads), so the frame that first asks for a sheet does not decode it: only drawing needs
// the pixels, and it waits for them. Null with one log line when the header cannot be read.
ImagePtr LoadPictureInBackground(const std::string& file) {
    if (!kHasThreads) return LoadPicture(file);
    int w = 0, h = 0, channels = 0;
    if (!stbi_info(file.c_str(), &w, &h, &channels)) return LogUnreadable(file);
    auto image = std::make_shared<engine::Image>();
    image->width = w;
    image->height = h;
    image->name = file;
    // The image owns the decode: destroying it waits for the thread, before its pixels go.
    engine::Image* into = image.get();
    // The task gets a raw pointer, since a shared one stored in the image's own future would have
    // the image holding a reference to itself. If the decode fails after a good header,
    // LoadPicture logs it and pixels stays untouched, so a valid width and height do not prove
    // that pixels arrived.
    image->decoding = std::async(std::launch::async, [into, file] {
                          if (ImagePtr decoded = LoadPicture(file))
                              into->pixels = std::move(decoded->pixels);
                      }).share();
    return image;
}

}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& path) {
    std::optional<std::shared_future<std::shared_ptr<SpriteAtlas>>> inFlight;
    {
        std::lock_guard lock(AtlasCacheMutex());
        auto it = AtlasCache().find(path);
        if (it != AtlasCache().end()) return it->second;
        // Copies the shared future, so it can be waited on after the lock is released even if
        // another load erases the entry.
        if (auto f = InFlight().find(path); f != InFlight().end()) inFlight = f->second;
    }
    std::shared_ptr<SpriteAtlas> atlas =
        inFlight ? inFlight->get() : Read(path, AssetPath(path + ".json"));
    std::lock_guard lock(AtlasCacheMutex());
    InFlight().erase(path);
    // Two threads may both have read the same path; emplace keeps the first atlas stored, and both
    // callers get that one. Failed atlases are stored as well, so they are not read again until
    // ReleaseAll.
    return AtlasCache().emplace(path, atlas).first->second;
}

// The future has to be kept in InFlight: one returned by std::async can block in its destructor,
// which would make this call wait for the read.
void SpriteAtlas::Prepare(const std::string& path) {
    std::lock_guard lock(AtlasCacheMutex());
    if (AtlasCache().count(path) || InFlight().count(path)) return;
    // The file is found here: the asset root belongs to the calling thread.
    InFlight().emplace(path,
                       std::async(kBackgroundLaunch, [path, file = AssetPath(path + ".json")] {
                           return Read(path, file);
                       }).share());
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Read(const std::string& path,
                                               const std::filesystem::path& jsonFile) {
    const std::string source = jsonFile.string();
    std::shared_ptr<SpriteAtlas> atlas;
    std::string text;
    if (!ReadText(jsonFile, text)) {
        Log("sprite atlas " + source + ": file not found; its sprites draw nothing");
        // ok_ stays false here, which keeps Find from logging each sprite as missing.
        atlas = std::make_shared<SpriteAtlas>();
        atlas->path_ = path;
    } else {
        // The null picture makes Parse load the one the JSON names.
        atlas = Parse(text, nullptr, path, source);
    }
    return atlas;
}

// The result does not enter the cache. `source` serves as both the atlas path and the name in log
// lines, and if picture is null the image is looked up beside it.
std::shared_ptr<SpriteAtlas> SpriteAtlas::FromJson(const std::string& jsonText, ImagePtr picture,
                                                   const std::string& source) {
    return Parse(jsonText, std::move(picture), source, source);
}

// Drops only the cache's own references: atlases and sprites still held elsewhere live on, and the
// next Load of a path reads its file again.
void SpriteAtlas::ReleaseAll() {
    std::map<std::string, std::shared_future<std::shared_ptr<SpriteAtlas>>> loads;
    std::lock_guard lock(AtlasCacheMutex());
    AtlasCache().clear();
    loads.swap(InFlight());  // a read still running finishes when `loads` goes, after the lock
}

// Problems with the document or its picture fail the whole atlas; a bad entry in the list is
// logged and skipped, and the others are kept.
std::shared_ptr<SpriteAtlas> SpriteAtlas::Parse(const std::string& jsonText, ImagePtr picture,
                                                const std::string& path,
                                                const std::string& source) {
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->path_ = path;
    auto fail = [&](const std::string& why) {
        Log("sprite atlas " + source + ": " + why + "; its sprites draw nothing");
        atlas->sprites_.clear();
        atlas->texture_.reset();
        return atlas;
    };
    // The false turns exceptions off, so malformed text comes back as a discarded value.
    const nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object()) return fail("expected an object at the top");
    if (!picture) {
        if (!doc.contains("image") || !doc["image"].is_string())
            return fail("field \"image\" is missing or not a string");
        // The picture is found relative to the JSON file: "ui.png" in GUI/ui.json gives
        // GUI/ui.png.
        const auto file =
            std::filesystem::path(source).parent_path() / doc["image"].get<std::string>();
        picture = LoadPictureInBackground(file.string());
        if (!picture) return fail("field \"image\" names a picture that cannot be read");
    }
    if (!doc.contains("sprites") || !doc["sprites"].is_array())
        return fail("field \"sprites\" is missing or not an array");
    // Replaces the file name set by the loader, and also renames a picture passed in through
    // FromJson.
    picture->name = path;
    atlas->texture_ = picture;
    const float tw = static_cast<float>(picture->width), th = static_cast<float>(picture->height);
    const auto& list = doc["sprites"];
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& s = list[i];
        const std::string where = "sprites[" + std::to_string(i) + "]";
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !IsNumber(s, "x") ||
            !IsNumber(s, "y") || !IsNumber(s, "w") || !IsNumber(s, "h")) {
            Log("sprite atlas " + source + ": " + where +
                " needs \"name\", \"x\", \"y\", \"w\" and \"h\"; skipped");
            continue;
        }
        auto sprite = std::make_shared<Sprite>();
        sprite->name = s["name"].get<std::string>();
        sprite->atlasPath = path;
        sprite->texture = picture;
        sprite->x = s["x"].get<float>();
        sprite->y = s["y"].get<float>();
        sprite->width = s["w"].get<float>();
        sprite->height = s["h"].get<float>();
        // Touching the border is allowed: in a picture 256 wide, x = 192 with w = 64 passes and x
        // = 193 does not. A sprite that passes also proves tw and th are above zero for the
        // divisions below.
        if (sprite->x < 0 || sprite->y < 0 || sprite->width <= 0 || sprite->height <= 0 ||
            sprite->x + sprite->width > tw || sprite->y + sprite->height > th) {
            Log("sprite atlas " + source + ": " + where + " (\"" + sprite->name +
                "\") lies outside the picture; skipped");
            continue;
        }
        // A malformed border costs the sprite only its slicing, and negative widths become 0.
        if (s.contains("border")) {
            const auto& b = s["border"];
            if (b.is_array() && b.size() == 4 && b[0].is_number() && b[1].is_number() &&
                b[2].is_number() && b[3].is_number()) {
                sprite->border = {
                    std::max(0.0f, b[0].get<float>()), std::max(0.0f, b[1].get<float>()),
                    std::max(0.0f, b[2].get<float>()), std::max(0.0f, b[3].get<float>())};
            } else {
                Log("sprite atlas " + source + ": " + where +
                    ".border should be four numbers; no slicing");
            }
        }
        // In a 256 x 128 picture, a 64 x 64 sprite at (64, 32) runs from (0.25, 0.25) to (0.5,
        // 0.75).
        sprite->uvMin = {sprite->x / tw, sprite->y / th};
        sprite->uvMax = {(sprite->x + sprite->width) / tw, (sprite->y + sprite->height) / th};
        // A later entry with the same name replaces the earlier one. Reading the name here is fine
        // because the pointer is emptied only inside the assignment.
        atlas->sprites_[sprite->name] = std::move(sprite);
    }
    // Set even if entries were skipped, so Find does report those names.
    atlas->ok_ = true;
    return atlas;
}

SpritePtr SpriteAtlas::TryFind(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second;
}

SpritePtr SpriteAtlas::Find(const std::string& name) const {
    SpritePtr s = TryFind(name);
    // insert succeeds only the first time a name is seen, which limits the log to one line per
    // name.
    if (!s && ok_ && reportedMissing_.insert(name).second)
        Log("sprite atlas " + path_ + ": no sprite named \"" + name + "\"; nothing drawn");
    return s;
}

// Sorted by name, as the map keeps them, not in file order.
std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, s] : sprites_)
        out.push_back(name);
    return out;
}

}  // namespace engine::ui
