/*
 * Feeds WAV files built in memory to ReadWav and checks the decoded samples or the reported error.
 * Tests describe a file as a WavLayout, MakeWav turns it into bytes, and the result holds either
 * data alone or an error beside whatever the header had already told. Valid files cover the
 * encodings and chunk orders that are accepted. Broken ones differ from a valid layout in one
 * respect, so an error can be tied to its cause.
 */
#include "engine/audio/WavReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/engine/audio/WavTestFiles.h"

namespace engine {
namespace {

using test::Float32;
using test::MakeWav;
using test::Pcm16;
using test::WavLayout;

// The path given here is what the error messages are expected to quote.
WavReadResult Read(const WavLayout& layout) {
    const std::vector<std::byte> bytes = MakeWav(layout);
    return ReadWav(bytes, "Audio/Test.wav");
}

TEST(WavReader, DecodesEachSupportedEncodingToInterleavedFloats) {
    struct Case {
        const char* name;
        WavLayout layout;
        std::vector<float> expected;
    };
    WavLayout pcm8;
    pcm8.bits = 8;
    // 8-bit samples are unsigned with silence at 128, so each value is (v - 128) / 128: 0 gives -1
    // and 64 gives -0.5.
    pcm8.data = {0, 128, 255, 64};
    WavLayout pcm16;
    pcm16.channels = 2;
    pcm16.frequency = 44100;
    // 16-bit samples are divided by 32768, so -32768 is exactly -1 while 32767 stays just below 1.
    pcm16.data = Pcm16({-32768, 32767, 0, 16384});
    WavLayout flt;
    flt.tag = 3;
    flt.bits = 32;
    flt.data = Float32({0.25f, -1.5f, 1.0f});
    WavLayout withOtherChunks = pcm16;
    withOtherChunks.extraChunk = {'n', 'o', 't', 'e', '!'};  // odd size: padded
    // MakeWav then writes data, fmt and LIST in that order, so the samples come before the format
    // that explains them.
    withOtherChunks.dataFirst = true;
    const Case cases[] = {
        {"8-bit unsigned", pcm8, {-1.0f, 0.0f, 127.0f / 128.0f, -0.5f}},
        {"16-bit stereo", pcm16, {-1.0f, 32767.0f / 32768.0f, 0.0f, 0.5f}},
        {"32-bit float keeps values beyond 1", flt, {0.25f, -1.5f, 1.0f}},
        {"data before fmt, a padded odd chunk between",
         withOtherChunks,
         {-1.0f, 32767.0f / 32768.0f, 0.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WavReadResult r = Read(c.layout);
        // The message is only evaluated when the check fails, which is when an error exists to be
        // read.
        ASSERT_TRUE(r.Ok()) << r.error->Message();
        EXPECT_EQ(r.data.channels, c.layout.channels);
        EXPECT_EQ(r.data.frequency, static_cast<int>(c.layout.frequency));
        // A frame is one sample per channel: four stereo samples are two frames.
        EXPECT_EQ(r.data.frames, static_cast<std::int64_t>(c.expected.size() / c.layout.channels));
        EXPECT_EQ(r.data.samples, c.expected);
    }
}

TEST(WavReader, RefusesMalformedFilesSayingWhereAndKeepingWhatTheHeaderTells) {
    struct Case {
        const char* name;
        // Changes one thing in a valid stereo layout just before the bytes are built.
        std::function<void(WavLayout&)> tamper;
        const char* message;
        int channels;  // what the failed result still knows (0: nothing)
        std::int64_t frames;
    };
    // A rejected fmt chunk leaves both counts at 0, while a good one keeps its 2 channels even if
    // the data fails. Frames are counted from the bytes present: 13 bytes at 4 per frame give 3,
    // and so do the 12 bytes behind a claimed size of 400.
    const Case cases[] = {
        {"RIFF size beyond the file", [](WavLayout& s) { s.riffSize = 1000; }, "RIFF size", 0, 0},
        {"no fmt chunk", [](WavLayout& s) { s.withFormat = false; }, "no fmt chunk", 0, 0},
        {"no data chunk", [](WavLayout& s) { s.withData = false; }, "no data chunk", 2, 0},
        {"short fmt chunk", [](WavLayout& s) { s.fmtSize = 14; }, "at least 16", 0, 0},
        {"zero channels", [](WavLayout& s) { s.channels = 0; }, "0 channels", 0, 0},
        {"nine channels", [](WavLayout& s) { s.channels = 9; }, "9 channels", 0, 0},
        {"zero sample rate", [](WavLayout& s) { s.frequency = 0; }, "sample rate of 0", 0, 0},
        {"wrong block alignment", [](WavLayout& s) { s.blockAlign = 3; }, "block alignment", 0, 0},
        {"wrong byte rate", [](WavLayout& s) { s.byteRate = 1; }, "byte rate of 1", 0, 0},
        {"data of a partial frame", [](WavLayout& s) { s.data.push_back(7); }, "not a whole number",
         2, 3},
        {"data chunk cut short", [](WavLayout& s) { s.dataSize = 400; },
         "'data' of 400 bytes runs past the end", 2, 3},
        {"24-bit PCM (not read, length known)",
         [](WavLayout& s) {
             // Stereo at 24 bits takes 6 bytes per frame, so 18 bytes keep the count at three.
             // MakeWav derives a matching block alignment, which leaves the encoding as the only
             // thing to refuse.
             s.bits = 24;
             s.data.resize(18);
         },
         "unsupported encoding", 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavLayout layout;
        layout.channels = 2;
        layout.data = Pcm16({1, 2, 3, 4, 5, 6});  // three stereo frames
        c.tamper(layout);
        const WavReadResult r = Read(layout);
        // Stops the test here on success, since the lines below dereference the error.
        ASSERT_FALSE(r.Ok());
        EXPECT_NE(r.error->Message().find(c.message), std::string::npos) << r.error->Message();
        EXPECT_NE(r.error->Message().find("Audio/Test.wav"), std::string::npos);
        EXPECT_TRUE(r.error->offset.has_value());
        EXPECT_TRUE(r.data.samples.empty());
        EXPECT_EQ(r.data.channels, c.channels);
        EXPECT_EQ(r.data.frames, c.frames);
    }
}

TEST(WavReader, RefusesTruncatedHeadersAndNonFiniteFloats) {
    WavLayout layout;
    layout.data = Pcm16({1, 2});
    const std::vector<std::byte> whole = MakeWav(layout);
    // The RIFF header takes 12 bytes and the fmt chunk runs up to byte 36, so 4 and 11 cut the
    // first and 30 cuts the second.
    for (std::size_t size : {std::size_t{0}, std::size_t{4}, std::size_t{11}, std::size_t{30}}) {
        SCOPED_TRACE(size);
        // The RIFF size then claims more than there is, or the header is incomplete.
        const std::vector<std::byte> cut(whole.begin(), whole.begin() + static_cast<long>(size));
        EXPECT_FALSE(ReadWav(cut, "cut.wav").Ok());
    }
    WavLayout nan;
    nan.tag = 3;
    nan.bits = 32;
    // Two 4-byte mono samples make two frames; the second one is what gets the file refused.
    nan.data = Float32({0.5f, std::numeric_limits<float>::quiet_NaN()});
    const WavReadResult r = Read(nan);
    ASSERT_FALSE(r.Ok());
    EXPECT_NE(r.error->Message().find("finite"), std::string::npos);
    EXPECT_EQ(r.data.frames, 2) << "the length is still known";
}

TEST(WavReader, IgnoresBytesAfterTheRiffChunkAndAcceptsAMissingFinalPad) {
    WavLayout layout;
    layout.bits = 8;
    layout.data = {10, 20, 30};  // odd: MakeWav pads it
    std::vector<std::byte> bytes = MakeWav(layout);
    // The RIFF size was written before this byte was added and so does not cover it.
    bytes.push_back(std::byte{0x55});  // trailing junk outside the RIFF chunk
    WavReadResult r = ReadWav(bytes, "junk.wav");
    ASSERT_TRUE(r.Ok()) << r.error->Message();
    EXPECT_EQ(r.data.frames, 3);

    layout.truncateBy = 1;  // drop the pad byte and shrink the RIFF size to match
    // The inner call builds the file with riffSize still unset, only to measure it: 47 bytes
    // without the pad, less the 8 of the RIFF header, gives 39. The next call writes that size.
    layout.riffSize = static_cast<std::uint32_t>(MakeWav(WavLayout{layout}).size() - 8);
    r = ReadWav(MakeWav(layout), "nopad.wav");
    ASSERT_TRUE(r.Ok()) << r.error->Message();
    EXPECT_EQ(r.data.frames, 3);
}

}  // namespace
}  // namespace engine
