/*
 * Checks the screen and machine description that a host can override: the defaults, the setters,
 * the reset and the refusal of bad screen values. The state is process-wide, so the fixture resets
 * it after each test.
 */
#include "engine/platform/Device.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/LogCapture.h"

namespace {

using engine::Device;
using engine::LogCapture;
using engine::LogLevel;

class DeviceTest : public ::testing::Test {
protected:
    void TearDown() override { Device::ResetForTests(); }
};

TEST_F(DeviceTest, DefaultsDescribeThisMachineAndAPlainScreen) {
    EXPECT_EQ(Device::ScreenWidth(), 1280);
    EXPECT_EQ(Device::ScreenHeight(), 720);
    EXPECT_EQ(Device::Dpi(), 96.0f);
    EXPECT_FALSE(Device::Model().empty());
    // rfind with position 0 can match at the very start alone, which makes this a prefix test.
    EXPECT_EQ(Device::OperatingSystem().rfind("Linux ", 0), 0u) << Device::OperatingSystem();
}

TEST_F(DeviceTest, HostSetsTheScreenAndZeroDpiMeansUnknown) {
    Device::SetScreen(1920, 1080, 0.0f);
    EXPECT_EQ(Device::ScreenWidth(), 1920);
    EXPECT_EQ(Device::ScreenHeight(), 1080);
    EXPECT_EQ(Device::Dpi(), 0.0f);

    Device::SetModel("Test Rig");
    Device::SetOperatingSystem("Linux 9.9");
    EXPECT_EQ(Device::Model(), "Test Rig");
    EXPECT_EQ(Device::OperatingSystem(), "Linux 9.9");

    Device::ResetForTests();
    EXPECT_EQ(Device::ScreenWidth(), 1280);
    EXPECT_EQ(Device::Dpi(), 96.0f);
    EXPECT_NE(Device::Model(), "Test Rig");
}

TEST_F(DeviceTest, InvalidScreenValuesAreWarnedAboutAndKeepTheOldOnes) {
    struct Case {
        int width, height;
        float dpi;
        int expectedWidth, expectedHeight;
        float expectedDpi;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Size and dpi are judged apart. In the first row width 0 voids the whole size, which stays
    // 800 by 600, while dpi 120 is taken; in the third the size is taken and dpi stays 144.
    const Case cases[] = {
        {0, 600, 120.0f, 800, 600, 120.0f},
        {800, -1, 120.0f, 800, 600, 120.0f},
        {1024, 768, -3.0f, 1024, 768, 144.0f},
        {1024, 768, nan, 1024, 768, 144.0f},
    };
    for (const Case& c : cases) {
        // Restores a known valid state before each case. The capture starts after it, so the one
        // warning counted belongs to the bad call.
        Device::SetScreen(800, 600, 144.0f);
        const LogCapture log;
        Device::SetScreen(c.width, c.height, c.dpi);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_EQ(Device::ScreenWidth(), c.expectedWidth);
        EXPECT_EQ(Device::ScreenHeight(), c.expectedHeight);
        EXPECT_EQ(Device::Dpi(), c.expectedDpi);
    }
}

}  // namespace
