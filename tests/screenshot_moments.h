#pragma once
// Pictures of moments of the bot's play, kept in the build folder (screenshots/) so they can be
// looked at: each is taken a few frames after its moment first happens, and the play ends as
// soon as the last one is taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game_runner.h"
#include "engine/core/build_paths.h"
#include "engine/render/image_io.h"
#include "tests/temp_dir.h"

namespace pictures {

// The folder the pictures go to.
inline std::filesystem::path Folder() {
    const std::filesystem::path dir =
        std::filesystem::path(engine::BuildBinaryDir()) / "screenshots";
    std::filesystem::create_directories(dir);
    return dir;
}

// Taken `delay` frames after `happened` first holds, so the motion has started (a limb
// flying, a body hanging).
struct Moment {
    const char* file;
    int delay;
    std::function<bool(engine::Scene&)> happened;
    bool required = true;  // false: the bot's play need not bring it about
};

// Plays with the capture hook taking each moment once (one picture per frame at most) and
// checks every required picture was written at the window's size. `o.dataDir` is used when
// set (a save prepared by the caller), else a fresh one.
inline void TakeMoments(Options o, const std::vector<Moment>& moments,
                        const std::filesystem::path& folder,
                        std::function<void(engine::Scene&, int64_t)> afterFrame = {}) {
    namespace fs = std::filesystem;
    std::map<std::string, int64_t> due;  // file -> frame to take it
    std::map<std::string, bool> taken;
    size_t left = moments.size();
    AutoplayHooks hooks;
    hooks.afterFrame = std::move(afterFrame);
    hooks.capture = [&](engine::Scene& scene, int64_t frame) -> std::optional<fs::path> {
        for (const Moment& m : moments) {
            if (taken[m.file]) continue;
            if (!due.count(m.file) && m.happened(scene)) due[m.file] = frame + m.delay;
            if (due.count(m.file) && frame >= due[m.file]) {
                taken[m.file] = true;
                --left;
                return folder / m.file;
            }
        }
        return std::nullopt;
    };
    hooks.stop = [&](engine::Scene&, int64_t) { return left == 0; };
    TempDir fresh;
    if (!o.dataDir) o.dataDir = fresh.path;
    for (const Moment& m : moments)
        fs::remove(folder / m.file);
    std::vector<AutoplayResult> results;
    ASSERT_EQ(RunAutoplay(o, results, hooks), kExitOk);
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.file);
        if (!m.required && !taken[m.file]) {
            std::cout << m.file << ": the bot's play did not bring that about\n";
            continue;
        }
        ASSERT_TRUE(taken[m.file]) << "that moment never came";
        engine::ImagePtr shot = engine::LoadImageFile(folder / m.file);
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->width, 540);
        EXPECT_EQ(shot->height, 960);
    }
}

}  // namespace pictures
