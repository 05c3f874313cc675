// Writes the clip and controller files under assets/Anim, or checks that the committed ones
// are up to date, or draws a preview strip of every clip.
//
//   clipgen [--out assets/Anim] [--check] [--preview DIR]
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/anim/animator_library.h"
#include "engine/core/asset_paths.h"
#include "tools/clips/controllers.h"
#include "tools/clips/humanoid_clips.h"
#include "tools/clips/preview.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends as they are, so the comparison is exact. A file that cannot be
// opened reads as empty and so counts as out of date.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Builds every file in memory first, then compares or writes, then draws previews. Returns 0 on
// success, 1 for stale files or a failed write or preview, and 2 for bad arguments.
int main(int argc, char** argv) {
    fs::path out = "assets/Anim";
    std::string preview;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        // An option without its value fails this test and ends in the usage message.
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            out = argv[++i];
        } else if (!std::strcmp(argv[i], "--preview") && i + 1 < argc) {
            preview = argv[++i];
        } else if (!std::strcmp(argv[i], "--check")) {
            check = true;
        } else {
            std::fprintf(stderr, "usage: %s [--out DIR] [--check] [--preview DIR]\n", argv[0]);
            return 2;
        }
    }

    clips::PoseRig rig;
    clips::Clips all;
    clips::AddLocomotionClips(rig, all);
    clips::AddActionClips(rig, all);
    clips::AddGetUpClips(rig, all);
    clips::AddBossClips(rig, all);
    clips::AddWeaponClips(all);
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& clip : all)
        files.emplace_back(clip.name(), clip.ToJson());
    for (auto& controller : clips::Controllers())
        files.push_back(std::move(controller));

    int stale = 0;
    if (!check) fs::create_directories(out);
    for (const auto& [name, text] : files) {
        const fs::path path = out / (name + ".json");
        if (check) {
            if (ReadFile(path) != text) {
                std::printf("out of date: %s\n", path.string().c_str());
                // Keeps counting instead of stopping, so one run lists every stale file.
                ++stale;
            }
        } else if (!(std::ofstream(path, std::ios::binary) << text)) {
            std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    if (check && stale) return 1;

    if (!preview.empty()) {
        fs::create_directories(preview);
        // Previews load the clips by name from disk, so this comes after writing. For
        // "assets/Anim" the root is "assets", and "Anim/idle" is found below it; the last folder
        // of the output path therefore has to be "Anim".
        engine::SetAssetRoot(fs::absolute(out).parent_path());
        for (const auto& clip : all) {
            const std::string png = (fs::path(preview) / (clip.name() + ".png")).string();
            if (!clips::PreviewClip("Anim/" + clip.name(), png)) {
                std::fprintf(stderr, "cannot preview %s\n", clip.name().c_str());
                return 1;
            }
        }
    }
    std::printf("%zu files %s\n", files.size(), check ? "up to date" : "written");
    return 0;
}
