// Writes every sound effect of the game as a 16-bit mono WAV and prints what it made, so a run
// can be checked at a glance: sfx_synth [output folder, default assets/Audios].
#include <cstdio>
#include <filesystem>

#include "engine/audio/wav.h"
#include "tools/sfx/sounds.h"

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : "assets/Audios";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    size_t totalBytes = 0;
    int failures = 0;
    std::printf("%-14s %7s %6s %6s %9s\n", "sound", "seconds", "peak", "loud", "centroid");
    for (const sfx::Recipe& r : sfx::AllSounds()) {
        sfx::Wave w = r.make();
        sfx::Finish(w, r.peak);
        const auto path = dir / (r.name + ".wav");
        if (!engine::WriteWav16(path, w, 1, sfx::kRate)) {
            std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
            ++failures;
            continue;
        }
        totalBytes += std::filesystem::file_size(path, ec);
        std::printf("%-14s %7.3f %6.3f %6.3f %7.0f Hz\n", r.name.c_str(), sfx::Seconds(w),
                    sfx::Peak(w), sfx::LoudestRms(w), sfx::SpectralCentroid(w));
    }
    std::printf("total %.2f MB in %s\n", static_cast<double>(totalBytes) / (1 << 20),
                dir.string().c_str());
    return failures == 0 ? 0 : 1;
}
