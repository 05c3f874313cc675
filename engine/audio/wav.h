#pragma once
// 16-bit PCM WAV files: the one sound format loaded here.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// Decodes a mono or stereo 16-bit PCM WAV held in memory. On failure returns null and sets
// `error` to the reason ("not a RIFF/WAVE file", "8-bit samples", ...).
AudioClipPtr DecodeWav(std::span<const uint8_t> bytes, const std::string& name, std::string& error);

// Reads and decodes the file and converts it to targetRate. A missing or malformed file gives
// null and one log line naming the path and the reason. The clip is called `name`, or after the
// file when that is empty.
AudioClipPtr LoadWavFile(const std::filesystem::path& path, int targetRate,
                         const std::string& name = {});

// Interleaved float samples to a 16-bit PCM WAV (clamped to [-1, 1], rounded).
std::vector<uint8_t> EncodeWav16(std::span<const float> samples, int channels, int sampleRate);
bool WriteWav16(const std::filesystem::path& path, std::span<const float> samples, int channels,
                int sampleRate);

}  // namespace engine
