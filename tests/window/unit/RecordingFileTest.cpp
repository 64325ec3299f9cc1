// A recorded input file keeps the screen size it was recorded on, readers of
// plain input files still read it, and a bad size is refused with a warning
// naming the file and the field.

#include "apps/stealth/window/RecordingFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace stealth {
namespace {

// The screen is an extra field beside the events: ReadScreen finds it, while the engine's ordinary
// loader has to accept the file as it is.
TEST(RecordingFile, KeepsTheScreenAndStaysAnInputFile) {
    const test_support::TempFolder folder("recording-file");
    const auto file = folder.Path() / "session.json";
    engine::InputScript script;
    script.events.push_back({3, -1, engine::InputEvent::KeyChange(engine::KeyCode::W, true)});
    script.events.push_back({9, -1, engine::InputEvent::MouseMoveTo({400, 200})});
    ASSERT_TRUE(RecordingFile::Save(script, file, {960, 540}).Ok());

    const auto screen = RecordingFile::ReadScreen(file);
    ASSERT_TRUE(screen.has_value());
    EXPECT_EQ(screen->width, 960);
    EXPECT_EQ(screen->height, 540);
    // Capturing starts only now, so the count below is about the plain loader alone: the field it
    // does not use must not make it warn.
    engine::LogCapture log;
    const auto loaded = engine::InputScript::Load(file);
    ASSERT_TRUE(loaded.Ok());
    // Compares the whole events, so the key, the position and the order all have to survive.
    EXPECT_EQ(loaded.Value().events, script.events);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

// Tells apart a file that has no screen, which is normal and stays quiet, from one whose screen is
// present but unusable, which gets exactly one warning.
TEST(RecordingFile, AFileWithoutAGoodScreenGivesNone) {
    const test_support::TempFolder folder("recording-file");
    struct Case {
        const char* name;
        const char* text;
        bool warned;
    };
    // The first two rows have no field that could be read, so they expect no warning. The others
    // break one rule each: two entries, above zero, not too large, whole, and numeric.
    const Case cases[] = {
        {"a hand-written input file", R"({"format": "stealth-input", "version": 1, "events": []})",
         false},
        {"not JSON", "{ screen", false},
        {"a screen of one number", R"({"events": [], "screen": [960]})", true},
        {"a zero width", R"({"events": [], "screen": [0, 540]})", true},
        {"a negative height", R"({"events": [], "screen": [960, -1]})", true},
        {"too wide", R"({"events": [], "screen": [16385, 540]})", true},
        {"a fraction", R"({"events": [], "screen": [960.5, 540]})", true},
        {"text", R"({"events": [], "screen": ["960", "540"]})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder.Path() / "input.json";
        // Every case overwrites the same file. The temporary stream empties it on opening and
        // closes at the end of the statement, so ReadScreen sees this case's text alone.
        std::ofstream(file) << c.text;
        // A new capture for each case starts the count at zero, so a warning from an earlier row
        // cannot satisfy this one.
        engine::LogCapture log;
        EXPECT_FALSE(RecordingFile::ReadScreen(file).has_value());
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warned ? 1u : 0u);
        if (c.warned) {
            // The message must lead the user to both the file and the field.
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, file.string()));
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "field 'screen'"));
        }
    }
    engine::LogCapture log;
    // Unlike a file without the field, one that cannot be opened does warn, though the result is
    // just as empty.
    EXPECT_FALSE(RecordingFile::ReadScreen(folder.Path() / "missing.json").has_value());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << "a missing file is told";
}

}  // namespace
}  // namespace stealth
