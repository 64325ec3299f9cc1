/*
 * Checks that registering a loader for ".stamp.json" changes the paths of files already indexed:
 * Marks/Red appears without any part of the suffix, while the plain Blue.json beside it still
 * loads as text.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/LogCapture.h"
#include "tests/support/ScopedSetting.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class Stamp final : public Asset {};

TEST(ResourcesSuffix, ALoaderSuffixOfSeveralPartsLeavesTheResourcePathAsAWhole) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path root =
        fs::temp_directory_path() / ("stealth-suffix-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Marks");
    std::ofstream(root / "Marks/Red.stamp.json") << "{}";
    std::ofstream(root / "Marks/Blue.json") << "{\"plain\": true}";
    test_support::ScopedResourcesRoot resources(root);
    // The index is built before the loader exists; registering it rebuilds.
    EXPECT_FALSE(Resources::Exists("Marks/Red"));
    // The loader stays registered for the run: it holds nothing of this test.
    static int calls = 0;
    // The lambda can use calls without capturing it because calls is static. A captured reference
    // to an ordinary local would dangle once the test returned, as the loader stays registered.
    Resources::RegisterLoader(".stamp.json", [](const fs::path& file, std::string_view path) {
        ++calls;
        EXPECT_EQ(file.filename(), "Red.stamp.json");
        EXPECT_EQ(path, "Marks/Red");
        return std::make_shared<Stamp>();
    });
    EXPECT_TRUE(Resources::Exists("Marks/Red"));
    EXPECT_FALSE(Resources::Exists("Marks/Red.stamp"));
    auto red = Resources::Load<Stamp>("Marks/Red");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->Path(), "Marks/Red");
    // The count covers the Exists checks too: they answer without running the loader.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Resources::Load<TextAsset>("Marks/Blue")) << "other files keep their rule";
    // The root is put back while the folder still exists, and only then is the folder deleted.
    resources.Restore();
    fs::remove_all(root);
}

}  // namespace
}  // namespace engine
