/*
 * Tests decoding, loading and writing of WAV data. Small helpers assemble RIFF images byte by byte
 * in memory, so each decoder test controls every header field and can produce files a normal
 * writer would not. The file tests then use a temporary directory for what needs a disk: log
 * lines, write and read round trips, and conversion to the mixer's rate. DecodeWav reports its
 * reason through a string, while LoadWavFile logs one line with the path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "engine/audio/wav.h"
#include "engine/core/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian, as RIFF requires: 0xFFFE is stored as FE FF. The shifts make this independent of
// the host's byte order.
void Put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, static_cast<uint16_t>(v));
    Put16(b, static_cast<uint16_t>(v >> 16));
}
// The size field holds the true body size, and an odd body is followed by a pad byte that the size
// does not count. A 3-byte body therefore takes 4 + 4 + 3 + 1 = 12 bytes.
void Chunk(Bytes& b, const char* tag, const Bytes& body) {
    b.insert(b.end(), tag, tag + 4);
    Put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
}
Bytes Fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
    Bytes f;
    Put16(f, format);
    Put16(f, channels);
    Put32(f, rate);
    // Bytes per second: 22050 Hz in 16-bit stereo gives 22050 * 2 * 16 / 8 = 88200. The next field
    // is the size of one frame, here 4 bytes.
    Put32(f, rate * channels * bits / 8);
    Put16(f, static_cast<uint16_t>(channels * bits / 8));
    Put16(f, bits);
    return f;
}
Bytes Pcm(std::initializer_list<int16_t> samples) {
    Bytes d;
    for (int16_t s : samples)
        Put16(d, static_cast<uint16_t>(s));
    return d;
}
Bytes Riff(const std::vector<std::pair<const char*, Bytes>>& chunks) {
    Bytes body;
    for (const auto& [tag, bytes] : chunks)
        Chunk(body, tag, bytes);
    Bytes b = {'R', 'I', 'F', 'F'};
    // The RIFF size counts the WAVE tag and the chunks, hence the + 4, but not the tag and size
    // field in front of it.
    Put32(b, static_cast<uint32_t>(body.size() + 4));
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

TEST(WavTest, DecodesMonoAndStereo16Bit) {
    std::string error;
    AudioClipPtr mono = DecodeWav(
        Riff({{"fmt ", Fmt(1, 1, 44100, 16)}, {"data", Pcm({16384, -16384, 32767})}}), "m", error);
    ASSERT_TRUE(mono) << error;
    EXPECT_EQ(mono->channels(), 1);
    EXPECT_EQ(mono->frames(), 3);
    EXPECT_EQ(mono->sampleRate(), 44100);
    // Samples are divided by 32768, so 16384 becomes 0.5 and 8192 becomes 0.25.
    EXPECT_FLOAT_EQ(mono->samples()[0], 0.5f);
    EXPECT_FLOAT_EQ(mono->samples()[1], -0.5f);

    AudioClipPtr stereo = DecodeWav(
        Riff({{"fmt ", Fmt(1, 2, 22050, 16)}, {"data", Pcm({8192, -8192, 0, 16384})}}), "s", error);
    ASSERT_TRUE(stereo) << error;
    EXPECT_EQ(stereo->channels(), 2);
    // Four interleaved samples over two channels make two frames.
    EXPECT_EQ(stereo->frames(), 2);
    EXPECT_FLOAT_EQ(stereo->samples()[1], -0.25f);
    EXPECT_FLOAT_EQ(stereo->samples()[3], 0.5f);
}

TEST(WavTest, SkipsUnknownAndOddSizedChunks) {
    std::string error;
    // Both unknown chunks have odd sizes, 3 and 5. A reader that ignored the pad byte would be one
    // byte off and miss the chunk that follows.
    AudioClipPtr clip = DecodeWav(Riff({{"LIST", Bytes{1, 2, 3}},
                                        {"fmt ", Fmt(1, 1, 44100, 16)},
                                        {"junk", Bytes(5, 0)},
                                        {"data", Pcm({100, 200})}}),
                                  "x", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->frames(), 2);
}

TEST(WavTest, AcceptsExtensibleFormatWithPcmSubFormat) {
    Bytes f = Fmt(0xFFFE, 1, 44100, 16);
    // The 22 counts what comes after this field: 2 + 4 + 16 bytes, the last 16 being the GUID.
    Put16(f, 22);  // extension size
    Put16(f, 16);  // valid bits
    Put32(f, 4);   // channel mask
    Put16(f, 1);   // sub-format GUID begins with the PCM tag
    f.insert(f.end(), 14, 0);
    std::string error;
    EXPECT_TRUE(DecodeWav(Riff({{"fmt ", f}, {"data", Pcm({1, 2})}}), "x", error)) << error;
}

TEST(WavTest, RejectsWhatItCannotPlayWithAReason) {
    Bytes truncated = Riff({{"fmt ", Fmt(1, 1, 44100, 16)}, {"data", Pcm({1, 2, 3, 4})}});
    // The data chunk still declares 8 bytes but only 5 remain, so the declared size reaches past
    // the buffer.
    truncated.resize(truncated.size() - 3);
    // The reason is matched as a substring, so the full wording of a message may change as long as
    // this part stays.
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF"},
        {"8-bit", Riff({{"fmt ", Fmt(1, 1, 44100, 8)}, {"data", Bytes{1, 2}}}), "8-bit"},
        {"float", Riff({{"fmt ", Fmt(3, 1, 44100, 32)}, {"data", Bytes(8, 0)}}), "not PCM"},
        {"3 channels", Riff({{"fmt ", Fmt(1, 3, 44100, 16)}, {"data", Pcm({1, 2, 3})}}),
         "3 channels"},
        {"no fmt", Riff({{"data", Pcm({1, 2})}}), "no fmt chunk"},
        {"no data", Riff({{"fmt ", Fmt(1, 1, 44100, 16)}}), "no data chunk"},
        {"no samples", Riff({{"fmt ", Fmt(1, 1, 44100, 16)}, {"data", Bytes{}}}), "no samples"},
        {"rate 0", Riff({{"fmt ", Fmt(1, 1, 0, 16)}, {"data", Pcm({1})}}), "sample rate"},
        {"truncated", truncated, "runs past the end"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DecodeWav(c.bytes, "x", error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

class WavFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "pinfall-wav-XXXXXX").string();
        // mkdtemp creates the directory and writes its final name into the buffer, so that buffer
        // has to be writable.
        dir = mkdtemp(tmpl.data());
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(WavFileTest, MissingAndMalformedFilesGiveOneLogLineWithThePath) {
    LogCapture log;
    EXPECT_FALSE(LoadWavFile(dir / "absent.wav", 44100));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find((dir / "absent.wav").string()), std::string::npos);
    EXPECT_NE(log.Lines()[0].find("file not found"), std::string::npos);

    // Cleared so that the second file's single line is counted from zero.
    log.Clear();
    std::ofstream(dir / "garbage.wav") << "this is not a sound";
    EXPECT_FALSE(LoadWavFile(dir / "garbage.wav", 44100));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find((dir / "garbage.wav").string()), std::string::npos);
}

TEST_F(WavFileTest, WrittenFileReadsBackAndTakesTheGivenName) {
    const std::vector<float> samples = {0.5f, -0.5f, 0.25f, 1.5f};  // 1.5 clamps to full scale
    ASSERT_TRUE(WriteWav16(dir / "back.wav", samples, 2, 44100));
    LogCapture log;
    // The third argument becomes the clip's name in place of the file path.
    AudioClipPtr clip = LoadWavFile(dir / "back.wav", 44100, "Audios/back");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(clip->name(), "Audios/back");
    EXPECT_EQ(clip->channels(), 2);
    ASSERT_EQ(clip->frames(), 2);
    EXPECT_NEAR(clip->samples()[0], 0.5f, 1e-4);
    // Full scale is stored as 32767 and reads back as about 0.99997, which is why the tolerance is
    // needed.
    EXPECT_NEAR(clip->samples()[3], 1.0f, 1e-4);
}

TEST_F(WavFileTest, ConvertsToTheMixerRateKeepingLengthAndPitch) {
    // A 1 kHz tone of 0.5 s at 22.05 kHz: at 44.1 kHz it still lasts 0.5 s and crosses zero
    // a thousand times a second.
    std::vector<float> tone(11025);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] =
            0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * i / 22050.0 + 0.3));
    ASSERT_TRUE(WriteWav16(dir / "tone.wav", tone, 1, 22050));
    AudioClipPtr clip = LoadWavFile(dir / "tone.wav", 44100);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sampleRate(), 44100);
    // 11025 frames at half the target rate become 22050, which is 0.5 s at 44100 Hz.
    EXPECT_EQ(clip->frames(), 22050);
    int crossings = 0;
    float peak = 0;
    const auto& s = clip->samples();
    // The ends are left out because resampling there has neighbours on one side only.
    for (size_t i = 1000; i < 21000; ++i) {  // away from the edges
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
        peak = std::max(peak, std::abs(s[i]));
    }
    const double seconds = 20000.0 / 44100.0;
    // The tone changes sign twice per cycle, so 20000 frames, about 0.4535 s, should hold about
    // 907 crossings. A shifted pitch would change that number, and the peak check below would show
    // a loss of level.
    EXPECT_NEAR(crossings, 2000 * seconds, 3);
    EXPECT_NEAR(peak, 0.5f, 0.02f);
}

}  // namespace
