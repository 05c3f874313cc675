#pragma once
// Sprite atlases: one picture plus named rectangles, loaded by resource path ("GUI/ui" reads
// "<asset root>/GUI/ui.json" and the PNG it names). Loads are cached, failures too, so a
// missing or malformed atlas is reported once. The file:
//
// {"image": "ui.png",
//  "sprites": [{"name": "icon", "x": 0, "y": 0, "w": 64, "h": 64,
//               "border": [16, 16, 16, 16]}]}   // optional: left, bottom, right, top
//
// Rectangles are pixels from the picture's top-left corner.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace engine::ui {

struct Sprite {
    std::string name;
    std::string atlasPath;
    ImagePtr texture;
    float x = 0, y = 0, width = 0, height = 0;  // pixels in the texture, from its top-left
    Vec4 border;  // slicing borders in pixels: x left, y bottom, z right, w top
    // Texture coordinates of the rectangle; v = 0 is the texture's top row.
    Vec2 uvMin, uvMax;
};

using SpritePtr = std::shared_ptr<const Sprite>;

class SpriteAtlas {
public:
    // Cached; never null. A failed load gives an empty atlas after one log line naming the
    // file and what is wrong with it.
    static std::shared_ptr<SpriteAtlas> Load(const std::string& path);
    // Starts reading the atlas and decoding its picture on a worker thread (where there are
    // threads); Load then takes the result, waiting only for what is left of the decode.
    static void Prepare(const std::string& path);
    // Parses an atlas from its JSON text and an already decoded picture (tools, tests).
    static std::shared_ptr<SpriteAtlas> FromJson(const std::string& jsonText, ImagePtr picture,
                                                 const std::string& source);
    static void ReleaseAll();

    // The sprite, or null with one log line per missing name (none when the atlas itself
    // failed to load; that was reported already).
    SpritePtr Find(const std::string& name) const;
    // The sprite or null, quietly.
    SpritePtr TryFind(const std::string& name) const;

    const std::string& path() const { return path_; }
    bool ok() const { return ok_; }
    const ImagePtr& texture() const { return texture_; }
    std::vector<std::string> Names() const;

private:
    static std::shared_ptr<SpriteAtlas> Read(const std::string& path,
                                             const std::filesystem::path& jsonFile);
    static std::shared_ptr<SpriteAtlas> Parse(const std::string& jsonText, ImagePtr picture,
                                              const std::string& path, const std::string& source);

    std::string path_;
    bool ok_ = false;
    ImagePtr texture_;
    std::map<std::string, SpritePtr, std::less<>> sprites_;
    mutable std::set<std::string, std::less<>> reportedMissing_;
};

// Decodes a PNG (or any format stb_image reads) into an RGBA picture; null with one log line.
ImagePtr LoadPicture(const std::string& file);

}  // namespace engine::ui
