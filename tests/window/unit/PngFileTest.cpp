/*
 * Checks that pictures survive being written to and read back from PNG files, and that failures
 * come back as an empty result or false with an error in the log. Each test works in its own
 * temporary folder and captures the log, so that it can look for the name of the offending file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "apps/stealth/window/PngFile.h"
#include "engine/core/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace stealth {
namespace {

namespace fs = std::filesystem;

class PngFileTest : public ::testing::Test {
protected:
    // The order matters: the folder path is taken from temp, which has to exist first.
    test_support::TempFolder temp{"png"};
    const fs::path& folder = temp.Path();
    engine::LogCapture log;
};

TEST_F(PngFileTest, APictureComesBackAsItWasWrittenBottomRowFirst) {
    RgbaImage image;
    image.width = 3;
    image.height = 2;
    for (int i = 0; i < 6; ++i) {
        // Pixel i is {40i, 255 - 40i, 7, 100 + i}, so the last is {200, 55, 7, 105}. All six
        // differ, and a swapped row or channel or a lost alpha would show in the comparison.
        const auto v = static_cast<std::uint8_t>(i * 40);
        image.pixels.insert(image.pixels.end(), {v, static_cast<std::uint8_t>(255 - v), 7,
                                                 static_cast<std::uint8_t>(100 + i)});
    }
    const fs::path file = folder / "small.png";
    ASSERT_TRUE(PngFile::Write(file, image));
    // Nothing is left beside it: the temporary it was written to became the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
    const std::optional<RgbaImage> read = PngFile::Read(file);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->width, 3);
    EXPECT_EQ(read->height, 2);
    EXPECT_EQ(read->pixels, image.pixels);
}

TEST_F(PngFileTest, BadFilesAreErrorsNamingThem) {
    const fs::path text = folder / "not-a-picture.png";
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before Read opens the file.
    std::ofstream(text) << "hello";
    EXPECT_FALSE(PngFile::Read(text).has_value());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not-a-picture.png"));

    EXPECT_FALSE(PngFile::Read(folder / "missing.png").has_value());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "missing.png"));

    RgbaImage wrong;
    wrong.width = 2;
    wrong.height = 2;
    // A 2 x 2 picture needs 2 * 2 * 4 = 16 bytes. With only 3 the write is refused, and no file
    // may be left behind.
    wrong.pixels.resize(3);
    EXPECT_FALSE(PngFile::Write(folder / "wrong.png", wrong));
    EXPECT_FALSE(fs::exists(folder / "wrong.png"));

    RgbaImage one;
    one.width = 1;
    one.height = 1;
    one.pixels = {1, 2, 3, 4};
    // The picture itself is valid, so the failure comes from the folder, which Write does not
    // create.
    EXPECT_FALSE(PngFile::Write(folder / "no-such-folder" / "one.png", one));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "one.png"));
}

}  // namespace
}  // namespace stealth
