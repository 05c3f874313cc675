/*
 * Converts between 16-bit PCM WAV bytes and float samples, in memory and on disk. Decoding walks
 * the chunks first and checks the format afterwards, so the order of the fmt and data chunks does
 * not matter. LoadWavFile adds reading, logging and resampling around DecodeWav, while WriteWav16
 * saves what EncodeWav16 builds.
 */
#include "engine/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/audio/resample.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr size_t kMaxFileBytes = 64u << 20;  // far beyond any sound effect; guards bad sizes
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Assembles the value byte by byte, so neither the host's byte order nor the pointer's alignment
// matters. The caller must have checked that the bytes exist.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
bool Tag(const uint8_t* p, const char* tag) {
    return std::equal(p, p + 4, tag);
}
// Writes little-endian fields into a buffer sized up front (no growth while writing).
struct Writer {
    // Moves forward with each write, so the order of calls is the file layout; nothing here checks
    // the end of the buffer.
    uint8_t* p;
    void U16(uint16_t v) {
        *p++ = static_cast<uint8_t>(v);
        *p++ = static_cast<uint8_t>(v >> 8);
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void Tag(const char* tag) {
        for (int i = 0; i < 4; ++i)
            *p++ = static_cast<uint8_t>(tag[i]);
    }
};

struct Format {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

AudioClipPtr Fail(std::string& error, std::string reason) {
    error = std::move(reason);
    return nullptr;
}

}  // namespace

AudioClipPtr DecodeWav(std::span<const uint8_t> bytes, const std::string& name,
                       std::string& error) {
    if (bytes.size() < 12 || !Tag(bytes.data(), "RIFF") || !Tag(bytes.data() + 8, "WAVE"))
        return Fail(error, "not a RIFF/WAVE file");
    Format fmt;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;
    size_t at = 12;
    // Needs a whole 8-byte chunk header; fewer leftover bytes at the end are ignored. Unknown
    // chunks are skipped, and a repeated chunk replaces the earlier one.
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const size_t size = U32(chunk + 4);
        const size_t body = at + 8;
        // Compares with the bytes remaining instead of adding size to body, so a huge size cannot
        // wrap around; the loop condition keeps the subtraction from going below zero.
        if (size > bytes.size() - body)
            return Fail(error, "chunk '" + std::string(chunk, chunk + 4) +
                                   "' runs past the end of the file");
        if (Tag(chunk, "fmt ")) {
            if (size < 16) return Fail(error, "fmt chunk too short");
            const uint8_t* f = bytes.data() + body;
            // The byte rate at offset 8 is left out, as nothing here uses it.
            fmt = {U16(f), U16(f + 2), U32(f + 4), U16(f + 12), U16(f + 14)};
            // The sub-format lies at offset 24, so the full 40-byte form is required. A shorter
            // extensible chunk keeps its tag and is refused below as not PCM.
            if (fmt.tag == kFormatExtensible && size >= 40) {
                fmt.tag = U16(f + 24);  // the sub-format GUID starts with the plain format tag
            }
            haveFormat = true;
        } else if (Tag(chunk, "data")) {
            data = bytes.data() + body;
            dataBytes = size;
        }
        // A 5-byte chunk at offset 12 has its body at 20, and the next chunk starts at 26. After
        // an odd last chunk this may step one past the end, which just ends the loop.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) return Fail(error, "no fmt chunk");
    if (fmt.tag != kFormatPcm)
        return Fail(error, "sample format " + std::to_string(fmt.tag) + " is not PCM");
    if (fmt.bits != 16)
        return Fail(error, std::to_string(fmt.bits) + "-bit samples (16-bit expected)");
    if (fmt.channels != 1 && fmt.channels != 2)
        return Fail(error, std::to_string(fmt.channels) + " channels (mono or stereo expected)");
    if (fmt.rate < 4000 || fmt.rate > 384000)
        return Fail(error, "sample rate " + std::to_string(fmt.rate) + " out of range");
    // Also ensures that the division below never sees a zero block size.
    if (fmt.blockAlign != fmt.channels * 2)
        return Fail(error, "block align " + std::to_string(fmt.blockAlign) + " does not match");
    if (!data) return Fail(error, "no data chunk");
    // Rounds down, dropping an incomplete last frame: 10 bytes of stereo give 2 frames.
    const size_t frames = dataBytes / fmt.blockAlign;
    if (frames == 0) return Fail(error, "no samples");

    std::vector<float> samples(frames * fmt.channels);
    // The cast restores the sign: 0xFFFF becomes -1, not 65535. Dividing by 32768 maps -32768 to
    // exactly -1 and keeps 32767 just below 1.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(U16(data + 2 * i)) / 32768.0f;
    return AudioClip::FromSamples(name, fmt.channels, static_cast<int>(fmt.rate),
                                  std::move(samples));
}

AudioClipPtr LoadWavFile(const std::filesystem::path& path, int targetRate,
                         const std::string& name) {
    const std::string where = path.string();
    auto fail = [&](const std::string& reason) -> AudioClipPtr {
        Log("Cannot load sound " + where + ": " + reason);
        return nullptr;
    };
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return fail("file not found");
    // The stream was opened at its end, so the position is the file size, known before any memory
    // is reserved.
    const std::streamoff size = in.tellg();
    if (size < 0) return fail("unreadable file");
    if (static_cast<size_t>(size) > kMaxFileBytes) return fail("file too large");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return fail("read error");

    std::string error;
    AudioClipPtr clip = DecodeWav(bytes, name.empty() ? path.stem().string() : name, error);
    if (!clip) return fail(error);
    // A targetRate of zero or less means no conversion.
    if (clip->sampleRate() == targetRate || targetRate <= 0) return clip;
    return AudioClip::FromSamples(
        clip->name(), clip->channels(), targetRate,
        Resample(clip->samples(), clip->channels(), clip->sampleRate(), targetRate));
}

std::vector<uint8_t> EncodeWav16(std::span<const float> samples, int channels, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    // 44 bytes cover the RIFF header, the fmt chunk and the data chunk's header; Writer relies on
    // this size being exact.
    std::vector<uint8_t> out(44 + dataBytes + (dataBytes & 1), 0);
    Writer w{out.data()};
    w.Tag("RIFF");
    // The RIFF size leaves out its own 8-byte header, hence 36 and not 44.
    w.U32(36 + dataBytes);
    w.Tag("WAVE");
    w.Tag("fmt ");
    w.U32(16);
    w.U16(kFormatPcm);
    w.U16(static_cast<uint16_t>(channels));
    w.U32(static_cast<uint32_t>(sampleRate));
    w.U32(static_cast<uint32_t>(sampleRate * channels * 2));
    w.U16(static_cast<uint16_t>(channels * 2));
    w.U16(16);
    w.Tag("data");
    w.U32(dataBytes);
    for (float s : samples) {
        // NaN and infinities become silence, since clamp would let NaN through to the integer
        // conversion.
        const float clamped = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 keeps +1 within int16_t; 0.5 gives 16383.5, which rounds to 16384.
        w.U16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767.0f))));
    }
    return out;
}

bool WriteWav16(const std::filesystem::path& path, std::span<const float> samples, int channels,
                int sampleRate) {
    const std::vector<uint8_t> bytes = EncodeWav16(samples, channels, sampleRate);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A path that cannot be opened leaves the stream failed, so the write does nothing and the
    // result is false.
    return static_cast<bool>(out);
}

}  // namespace engine
