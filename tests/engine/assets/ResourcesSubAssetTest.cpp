/*
 * Registers a loader for a suffix of two parts and checks how a resource path that runs past an
 * asset is resolved. The loader is registered during static initialisation, and each test then
 * gets a fresh folder holding Kit/Box.parts.txt and, beside it, a real folder Kit/Box with
 * Lid.txt. Kit/Box/Hinge has no file, so its answer has to come from Parts::FindSubAsset.
 * Kit/Box/Lid exists both as a part and as a file, which shows which of the two wins.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/LogCapture.h"
#include "engine/core/StringCase.h"
#include "tests/support/ScopedSetting.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// An asset with named parts, loaded from "*.parts.txt": one part per line.
class Parts final : public Asset {
public:
    explicit Parts(std::string text) : text_(std::move(text)) {}
    std::shared_ptr<Asset> FindSubAsset(std::string_view name) override {
        std::string line;
        std::istringstream in(text_);
        while (std::getline(in, line)) {
            // The match ignores case, but the part takes its text and name from the stored line,
            // so "HINGE" gives "Hinge". A new object is made on each call; that two loads give the
            // same pointer is due to the cache in Resources.
            if (EqualsIgnoringCase(line, name)) {
                auto part = std::make_shared<TextAsset>(line);
                part->SetName(line);
                return part;
            }
        }
        return nullptr;
    }

private:
    std::string text_;
};

// The lambda captures nothing, so the registered loader can outlive each test and its folder.
const bool kRegistered = [] {
    Resources::RegisterLoader(".parts.txt", [](const fs::path& file, std::string_view) {
        std::ifstream in(file);
        return std::make_shared<Parts>(std::string(std::istreambuf_iterator<char>(in), {}));
    });
    return true;
}();

class ResourcesSubAssets : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("resources_sub_asset_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "Kit" / "Box");
        // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
        // closed before resources_ is set to the folder.
        std::ofstream(root_ / "Kit" / "Box.parts.txt") << "Lid\nHinge\n";
        std::ofstream(root_ / "Kit" / "Box" / "Lid.txt") << "a file of its own";
        resources_.emplace(root_);
        (void)kRegistered;
    }
    void TearDown() override {
        Resources::ClearCache();
        fs::remove_all(root_);
    }

    LogCapture log;
    fs::path root_;
    std::optional<test_support::ScopedResourcesRoot> resources_;
};

TEST_F(ResourcesSubAssets, ARegisteredCompoundSuffixIsRemovedWholeFromThePath) {
    const auto box = Resources::Load<Parts>("Kit/Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Path(), "Kit/Box");
    EXPECT_EQ(box->Name(), "Box");
    // Cutting just the last extension would have left "Kit/Box.parts" as a resource path.
    EXPECT_FALSE(Resources::Exists("Kit/Box.parts"));
}

TEST_F(ResourcesSubAssets, APathBeyondAnAssetNamesItsPartAndFilesComeFirst) {
    const auto hinge = Resources::Load<TextAsset>("kit/box/HINGE");
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(hinge->Text(), "Hinge");
    EXPECT_EQ(Resources::Load<TextAsset>("Kit/Box/Hinge"), hinge) << "cached like any asset";

    const auto lid = Resources::Load<TextAsset>("Kit/Box/Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(lid->Text(), "a file of its own");

    EXPECT_EQ(Resources::LoadAsset("Kit/Box/Spring"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Resource not found: 'Kit/Box/Spring'"));
    // Nothing exists at Kit/Crate, so there is no asset that could be asked for a part "Lid".
    EXPECT_EQ(Resources::LoadAsset("Kit/Crate/Lid"), nullptr);
}

}  // namespace
}  // namespace engine
