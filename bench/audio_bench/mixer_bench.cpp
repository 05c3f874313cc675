/*
 * Times AudioMixer::Mix on sine clips made in memory, half a second or so at most. The clips are
 * built and started once, before timing, and one mixer serves all iterations, so the voices must
 * loop to keep the load steady.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/audio_mixer.h"

using namespace engine;

namespace {

// One second of audio from 32 looping voices, pulled in device-sized blocks of 512 frames.
// Arg 0: every voice at its natural speed; arg 1: every voice pitched (interpolated reads).
void BM_Mix32VoicesOneSecond(benchmark::State& state) {
    const bool pitched = state.range(0) != 0;
    AudioMixer mixer;
    for (int v = 0; v < 32; ++v) {
        // Lengths differ by 97 samples from voice to voice, so the loops do not all wrap in the
        // same block.
        std::vector<float> tone(22050 + v * 97);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.2f * static_cast<float>(std::sin(2 * std::numbers::pi * (110.0 + 30 * v) *
                                                         static_cast<double>(i) / 44100.0));
        VoiceParams p;
        p.loop = true;
        p.volume = 0.5f;
        p.pan = (v % 5 - 2) * 0.4f;
        // From 0.8 for voice 0 to 1.203 for voice 31; none lands on exactly 1.
        p.pitch = pitched ? 0.8f + 0.013f * v : 1.0f;
        mixer.Play(AudioClip::FromSamples("tone", v % 3 ? 1 : 2, 44100, tone), p);
    }
    constexpr int kBlock = 512;
    std::vector<float> out(kBlock * AudioMixer::kChannels);
    for (auto _ : state) {
        // 87 blocks, since 86 * 512 = 44032 falls short of 44100.
        for (int done = 0; done < 44100; done += kBlock) {
            mixer.Mix(out.data(), kBlock);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * 44100);
    state.SetLabel(pitched ? "pitched" : "natural speed");
}
BENCHMARK(BM_Mix32VoicesOneSecond)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
