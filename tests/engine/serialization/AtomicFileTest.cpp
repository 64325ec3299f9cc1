#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/serialization/AtomicFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::vector<std::byte> BytesOf(std::string_view text) {
    std::vector<std::byte> bytes;
    for (char c : text) {
        bytes.push_back(static_cast<std::byte>(c));
    }
    return bytes;
}

class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("atomic-file-test-" + std::to_string(::getpid()) +
                                               "-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder_, ignored);
    }

    std::string Contents(const fs::path& path) const {
        auto bytes = ReadFileBytes(path, 1 << 20);
        EXPECT_TRUE(bytes.Ok()) << bytes.Error().Message();
        return bytes.Ok() ? std::string(reinterpret_cast<const char*>(bytes.Value().data()),
                                        bytes.Value().size())
                          : std::string();
    }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

TEST_F(AtomicFile, WritesANewFileAndReplacesIt) {
    const fs::path target = folder_ / "settings.data";
    ASSERT_TRUE(WriteFileAtomically(target, BytesOf("first version, long")).Ok());
    EXPECT_EQ(Contents(target), "first version, long");
    ::chmod(target.c_str(), 0600);
    ASSERT_TRUE(WriteFileAtomically(target, BytesOf("second")).Ok());
    EXPECT_EQ(Contents(target), "second");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WriteFileAtomically(target, {}).Ok());
    EXPECT_EQ(Contents(target), "");
    EXPECT_EQ(Entries(), std::vector<std::string>{"settings.data"});
}

TEST_F(AtomicFile, FailsWhenTheParentPathIsAFile) {
    const fs::path blocker = folder_ / "not-a-folder";
    ASSERT_TRUE(WriteFileAtomically(blocker, BytesOf("x")).Ok());
    const fs::path target = blocker / "save.db";
    auto status = WriteFileAtomically(target, BytesOf("data"));
    ASSERT_FALSE(status.Ok());
    EXPECT_EQ(status.Error().file, target.string());
    EXPECT_NE(status.Error().Message().find("Not a directory"), std::string::npos)
        << status.Error().Message();
    EXPECT_EQ(Entries(), std::vector<std::string>{"not-a-folder"});
}

TEST_F(AtomicFile, AFailedWriteLeavesThePreviousFileAndNoTemporary) {
    // A name so long that no temporary name beside it fits the file system's limit.
    const fs::path target = folder_ / std::string(250, 'p');
    { std::ofstream(target) << "previous"; }
    auto status = WriteFileAtomically(target, BytesOf("replacement"));
    ASSERT_FALSE(status.Ok());
    EXPECT_NE(status.Error().Message().find(target.string()), std::string::npos);
    EXPECT_EQ(Contents(target), "previous");
    EXPECT_EQ(Entries(), std::vector<std::string>{std::string(250, 'p')});
}

TEST_F(AtomicFile, AFailedRenameRemovesTheTemporary) {
    // A folder in the target's place: the temporary is written, the rename fails.
    const fs::path target = folder_ / "progress.data";
    fs::create_directories(target / "inside");
    auto status = WriteFileAtomically(target, BytesOf("data"));
    ASSERT_FALSE(status.Ok());
    EXPECT_NE(status.Error().what.find("cannot replace the file"), std::string::npos)
        << status.Error().Message();
    EXPECT_EQ(Entries(), std::vector<std::string>{"progress.data"});
    EXPECT_TRUE(fs::is_directory(target / "inside"));
}

TEST_F(AtomicFile, AFolderWithoutWritePermissionFailsAndKeepsTheFile) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions are not enforced for root";
    }
    const fs::path target = folder_ / "statistics.dat";
    ASSERT_TRUE(WriteFileAtomically(target, BytesOf("kept")).Ok());
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    auto status = WriteFileAtomically(target, BytesOf("lost"));
    fs::permissions(folder_, fs::perms::owner_all);
    ASSERT_FALSE(status.Ok());
    EXPECT_NE(status.Error().Message().find("Permission denied"), std::string::npos);
    EXPECT_EQ(Contents(target), "kept");
    EXPECT_EQ(Entries(), std::vector<std::string>{"statistics.dat"});
}

TEST_F(AtomicFile, ReadingChecksTheLimitAndNamesTheFile) {
    const fs::path path = folder_ / "inventory.save";
    ASSERT_TRUE(WriteFileAtomically(path, BytesOf("12345")).Ok());
    auto exact = ReadFileBytes(path, 5);
    ASSERT_TRUE(exact.Ok()) << exact.Error().Message();
    EXPECT_EQ(exact.Value(), BytesOf("12345"));

    auto tooLarge = ReadFileBytes(path, 4);
    ASSERT_FALSE(tooLarge.Ok());
    EXPECT_EQ(tooLarge.Error().file, path.string());
    EXPECT_NE(tooLarge.Error().what.find("above the limit of 4"), std::string::npos);

    auto missing = ReadFileBytes(folder_ / "missing.data", 100);
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.Error().Message().find("missing.data: cannot open the file: No such file"),
              std::string::npos)
        << missing.Error().Message();

    auto folder = ReadFileBytes(folder_, 100);
    ASSERT_FALSE(folder.Ok());
    EXPECT_NE(folder.Error().what.find("not a regular file"), std::string::npos);
}

}  // namespace
}  // namespace engine
