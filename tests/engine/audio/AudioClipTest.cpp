/*
 * Checks the three ways to get an AudioClip: from a WAV file, from a ".clip.json" description that
 * gives just a length, and from code. The file tests write into a temporary Audio folder, index it
 * again and load through Resources, so loader choice, naming and parsing are covered together. Bad
 * input still yields a clip, possibly of length zero, and the captured log tells whether it was
 * reported as an error or a warning.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/LogCapture.h"
#include "tests/engine/audio/WavTestFiles.h"
#include "tests/support/ScopedSetting.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::MakeWav;
using test::WavLayout;

class AudioClipLoading : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed and the test name together form the folder name; whatever an earlier run
        // left under that name is deleted first.
        root_ = fs::temp_directory_path() /
                ("audio_clip_test_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "Audio");
        resources_.emplace(root_);
    }
    void TearDown() override {
        Resources::ClearCache();
        fs::remove_all(root_);
    }
    // Binary mode keeps the bytes as they are, with no newline translation. The stream is a
    // temporary that closes at the end of its statement, so the whole file is on disk when the
    // root is indexed again.
    void WriteBytes(const std::string& name, const std::vector<std::byte>& bytes) {
        std::ofstream(root_ / "Audio" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        Resources::SetRoot(root_);  // re-index
    }
    void WriteText(const std::string& name, const std::string& text) {
        std::ofstream(root_ / "Audio" / name) << text;
        Resources::SetRoot(root_);
    }

    LogCapture log;
    fs::path root_;
    std::optional<test_support::ScopedResourcesRoot> resources_;
};

TEST_F(AudioClipLoading, AWavFileGivesAClipWithItsSamplesFormatAndLength) {
    WavLayout layout;
    layout.channels = 2;
    layout.frequency = 8000;
    // A frame is 4 bytes, two channels of 2 bytes each, so 3200 bytes hold 800 frames, and 800 /
    // 8000 Hz is 0.1 s.
    layout.data.assign(800 * 4, 0);  // 800 stereo frames: 0.1 s
    layout.data[0] = 0x00;
    // Samples are little-endian: bytes 00 40 read as 0x4000, which is 16384, and 16384 / 32768 =
    // 0.5.
    layout.data[1] = 0x40;  // first left sample 0.5
    WriteBytes("Beep.wav", MakeWav(layout));

    const auto clip = Resources::Load<AudioClip>("Audio/Beep");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Beep");
    EXPECT_EQ(clip->Path(), "Audio/Beep");
    EXPECT_TRUE(clip->HasSampleData());
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 8000);
    EXPECT_EQ(clip->Samples(), 800);
    EXPECT_FLOAT_EQ(clip->Length(), 0.1f);
    // SampleData counts single values over both channels, 800 * 2, whereas Samples counts frames.
    ASSERT_EQ(clip->SampleData().size(), 1600u);
    EXPECT_FLOAT_EQ(clip->SampleData()[0], 0.5f);
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0u);
}

TEST_F(AudioClipLoading, AMalformedWavIsAnErrorNamingItAndFallsBackToItsLength) {
    WavLayout unsupported;  // 24-bit: the header is sound, the encoding is not read
    unsupported.bits = 24;
    unsupported.frequency = 1000;
    // At 3 bytes a frame and 1000 frames a second, the header and data size alone give 500 / 1000
    // = 0.5 s, so a length is known even though no sample is decoded.
    unsupported.data.assign(3 * 500, 0);  // 500 frames: 0.5 s
    WriteBytes("Deep.wav", MakeWav(unsupported));
    WriteText("Noise.wav", "this is not a sound file");

    const auto deep = Resources::Load<AudioClip>("Audio/Deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_FALSE(deep->HasSampleData());
    EXPECT_FLOAT_EQ(deep->Length(), 0.5f);
    EXPECT_EQ(deep->Frequency(), 1000);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio clip 'Audio/Deep'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Deep.wav"));

    const auto noise = Resources::Load<AudioClip>("Audio/Noise");
    ASSERT_NE(noise, nullptr);
    EXPECT_FALSE(noise->HasSampleData());
    // Without a readable header there is nothing to work a length out from, so the clip has length
    // zero, yet the load still returns an object.
    EXPECT_EQ(noise->Length(), 0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio clip 'Audio/Noise'"));
}

TEST_F(AudioClipLoading, AClipDescriptionGivesALengthOnlyClip) {
    WriteText("Theme.clip.json", R"({"length": 4.5, "channels": 2})");
    const auto clip = Resources::Load<AudioClip>("Audio/Theme");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Theme");
    EXPECT_FALSE(clip->HasSampleData());
    EXPECT_FLOAT_EQ(clip->Length(), 4.5f);
    EXPECT_EQ(clip->Channels(), 2);
    // The description names no frequency, so this is the default, and the sample count follows
    // from it: 4.5 * 44100 = 198450.
    EXPECT_EQ(clip->Frequency(), 44100);
    EXPECT_EQ(clip->Samples(), 198450);
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0u);
}

TEST_F(AudioClipLoading, MalformedDescriptionsAreErrorsNamingTheFileAndGiveAnEmptyClip) {
    // Each case pairs a description with a fragment of the message it must cause. They cover text
    // that is not JSON, a length that is missing, of the wrong type or out of range, and format
    // fields outside their range or not whole.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"not json", "must be a JSON object"},
        {R"({"channels": 1})", "must be a JSON object with a number \"length\""},
        {R"({"length": "2"})", "number \"length\""},
        {R"({"length": -1})", "\"length\" must be from 0"},
        {R"({"length": 1e9})", "\"length\" must be from 0"},
        {R"({"length": 1, "channels": 0})", "\"channels\" must be a whole number from 1 to 8"},
        {R"({"length": 1, "frequency": 44100.5})", "\"frequency\" must be a whole number"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new name for each case means a clip cached for an earlier one can't answer the load.
        const std::string name = "Bad" + std::to_string(n++);
        WriteText(name + ".clip.json", c.text);
        // Cleared after the file is written and before the load, so a message from the previous
        // case can't satisfy the checks below.
        log.Clear();
        const auto clip = Resources::Load<AudioClip>("Audio/" + name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Length(), 0.0f);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio clip 'Audio/" + name + "'"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
    }
    // An unknown key costs just a warning; the valid length beside it is still used.
    WriteText("Extra.clip.json", R"({"length": 1, "loop": true})");
    const auto extra = Resources::Load<AudioClip>("Audio/Extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_FLOAT_EQ(extra->Length(), 1.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "unknown key \"loop\""));
}

TEST(AudioClip, MadeInCodeClipsCheckTheirFormat) {
    LogCapture log;
    // 401 values over 2 channels make 200 whole frames and one value left over. The 400 kept
    // values last 200 / 100 Hz = 2 s.
    const auto pcm = AudioClip::CreateFromSamples("Blip", 2, 100, std::vector<float>(401, 0.0f));
    EXPECT_EQ(pcm->Samples(), 200) << "the trailing partial frame is dropped";
    EXPECT_EQ(pcm->SampleData().size(), 400u);
    EXPECT_FLOAT_EQ(pcm->Length(), 2.0f);

    // Zero channels can't be divided into frames, so the samples are refused with an error and an
    // empty clip comes back instead of null.
    const auto bad = AudioClip::CreateFromSamples("Odd", 0, 100, std::vector<float>(10, 0.0f));
    EXPECT_FALSE(bad->HasSampleData());
    EXPECT_EQ(bad->Length(), 0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio clip 'Odd'"));

    // A negative length becomes 0 with a warning, milder than the error for a bad sample format.
    const auto negative = AudioClip::CreateLengthOnly("Neg", -3);
    EXPECT_EQ(negative->Length(), 0.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Audio clip 'Neg'"));
    const auto plain = AudioClip::CreateLengthOnly("Step", 0.25f, 1, 8000);
    // 0.25 s * 8000 Hz = 2000 frames, counted although the clip holds no sample data.
    EXPECT_EQ(plain->Samples(), 2000);
    EXPECT_EQ(plain->Name(), "Step");
}

}  // namespace
}  // namespace engine
