/*
 * Checks that a file is replaced through a temporary beside it, so a failed write leaves the old
 * contents, and that reading refuses oversized or irregular files. Each test works on real files
 * in a folder of its own and lists that folder afterwards, so a leftover temporary shows up as an
 * extra name. Several tests change process-wide or folder-wide state, such as the umask or
 * permissions, which has to be restored before later steps and cleanup can work.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/serialization/AtomicFile.h"
#include "tests/support/DataFileFaults.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A char does not convert to std::byte implicitly, so each one is cast.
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
        // The process id and a random number keep parallel or repeated runs in separate folders.
        folder_ = fs::temp_directory_path() / ("atomic-file-test-" + std::to_string(::getpid()) +
                                               "-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // Entries cannot be removed from a folder without write permission, and a test may stop
        // early and leave it that way, so the owner's rights are added back first. The error code
        // overloads keep cleanup from throwing.
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder_, ignored);
    }

    std::string Contents(const fs::path& path) const {
        // The limit of 1 MiB is far above anything these tests write.
        auto bytes = ReadFileBytes(path, 1 << 20);
        // An ASSERT needs a function returning void, so a failed read is recorded here and an
        // empty string returned.
        EXPECT_TRUE(bytes.Ok()) << bytes.Error().Message();
        return bytes.Ok() ? std::string(reinterpret_cast<const char*>(bytes.Value().data()),
                                        bytes.Value().size())
                          : std::string();
    }

    // Sorted because directory iteration has no defined order. Folders and links are listed too,
    // but nothing inside subfolders.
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
    // The first version was set to mode 0600 before the second write; the replacement has to carry
    // that mode over.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Empty contents are valid and leave an existing file of zero bytes.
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
    // The error names the target the caller asked for, although the obstacle is its parent.
    EXPECT_EQ(status.Error().file, target.string());
    EXPECT_NE(status.Error().Message().find("Not a directory"), std::string::npos)
        << status.Error().Message();
    EXPECT_EQ(Entries(), std::vector<std::string>{"not-a-folder"});
}

TEST_F(AtomicFile, AFailedWriteLeavesThePreviousFileAndNoTemporary) {
    // A name so long that no temporary name beside it fits the file system's limit.
    const fs::path target = folder_ / std::string(250, 'p');
    { std::ofstream(target) << "previous"; }
    // The target's 250 characters fit the usual limit of 255, but a temporary adds ".tmp" and 12
    // digits, 16 characters, which makes 266.
    auto status = WriteFileAtomically(target, BytesOf("replacement"));
    ASSERT_FALSE(status.Ok());
    EXPECT_NE(status.Error().Message().find(target.string()), std::string::npos);
    EXPECT_EQ(Contents(target), "previous");
    EXPECT_EQ(Entries(), std::vector<std::string>{std::string(250, 'p')});
}

TEST_F(AtomicFile, AFailedRenameRemovesTheTemporary) {
    // A folder in the target's place: the temporary is written, the rename fails.
    const fs::path target = folder_ / "progress.data";
    // A regular file cannot be renamed over a folder. The inner folder also shows that the
    // obstacle's contents survive.
    fs::create_directories(target / "inside");
    auto status = WriteFileAtomically(target, BytesOf("data"));
    ASSERT_FALSE(status.Ok());
    EXPECT_NE(status.Error().what.find("cannot replace the file"), std::string::npos)
        << status.Error().Message();
    EXPECT_EQ(Entries(), std::vector<std::string>{"progress.data"});
    EXPECT_TRUE(fs::is_directory(target / "inside"));
}

TEST_F(AtomicFile, AFolderWithoutWritePermissionFailsAndKeepsTheFile) {
    const fs::path target = folder_ / "statistics.dat";
    ASSERT_TRUE(WriteFileAtomically(target, BytesOf("kept")).Ok());
    // Read and execute for everyone (0555): names can still be looked up, but no temporary can be
    // created.
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec);
    // Declared outside the block so the result outlives it; only the write itself belongs under
    // the reduced rights.
    SerialStatus status;
    {
        // Root writes anywhere: the write is made with an ordinary user's rights.
        const test_support::AsUnprivilegedUser user;
        // Returning here skips the line that restores the folder's permissions; TearDown makes up
        // for that.
        ASSERT_TRUE(user.Ok()) << "cannot switch to an unprivileged user";
        status = WriteFileAtomically(target, BytesOf("lost"));
    }
    fs::permissions(folder_, fs::perms::owner_all);
    ASSERT_FALSE(status.Ok());
    EXPECT_NE(status.Error().Message().find("Permission denied"), std::string::npos);
    EXPECT_EQ(Contents(target), "kept");
    EXPECT_EQ(Entries(), std::vector<std::string>{"statistics.dat"});
}

// Does not follow a link, so a link at the path would report its own mode. The mask leaves just
// the nine permission bits.
fs::perms ModeOf(const fs::path& path) {
    return fs::symlink_status(path).permissions() & fs::perms::all;
}

// Sets the process's umask for one scope.
class UmaskGuard {
public:
    // The system call sets the new mask and returns the old one, so a single call does both.
    explicit UmaskGuard(mode_t mask) : saved_(::umask(mask)) {}
    // Runs on an early return from a failed ASSERT as well, so later tests do not inherit the
    // mask.
    ~UmaskGuard() { ::umask(saved_); }
    // A copy would restore the mask a second time, possibly in the middle of another scope.
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    mode_t saved_;
};

// An old file's bits are kept whatever the umask, and the owner's read and write bits are added:
// 0440 becomes 0640. A new file gets 0666 less the umask, with the same bits added: under 0377
// that is 0400, then 0600, and under 022 it is 0644.
TEST_F(AtomicFile, TheOwnerCanAlwaysReadAndWriteTheNewFile) {
    constexpr auto rw = fs::perms::owner_read | fs::perms::owner_write;
    struct Case {
        const char* what;
        std::optional<fs::perms> oldMode;  // none: no file yet
        mode_t umask;
        fs::perms expected;
    };
    const Case cases[] = {
        {"an unreadable old file", fs::perms::none, 022, rw},
        {"a read-only old file", fs::perms::owner_read | fs::perms::group_read, 022,
         rw | fs::perms::group_read},
        {"an old file's other bits are kept", rw | fs::perms::group_read, 077,
         rw | fs::perms::group_read},
        {"a new file under a umask without the owner's bits", std::nullopt, 0377, rw},
        {"a new file under the usual umask", std::nullopt, 022,
         rw | fs::perms::group_read | fs::perms::others_read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path target = folder_ / "settings.data";
        // The cases share one name, so the previous case's file must go; otherwise the cases
        // without an old file would inherit its mode.
        fs::remove(target);
        if (c.oldMode) {
            ASSERT_TRUE(WriteFileAtomically(target, BytesOf("old")).Ok());
            fs::permissions(target, *c.oldMode);
        }
        {
            // Covers only the write being tested, so the old file is prepared under the normal
            // umask.
            const UmaskGuard mask(c.umask);
            ASSERT_TRUE(WriteFileAtomically(target, BytesOf("new")).Ok());
        }
        EXPECT_EQ(ModeOf(target), c.expected);
        EXPECT_EQ(Contents(target), "new");
    }
}

TEST_F(AtomicFile, ALinkAtTheTargetIsReplacedAndItsTargetLeftAlone) {
    const test_support::TempFolder outside("atomic-outside");
    const fs::path elsewhere = outside / "elsewhere.txt";
    outside.Write("elsewhere.txt", "not ours");
    // Mode 0400 is one the writer never gives a new file, so finding it on the target would mean
    // it was taken through the link.
    fs::permissions(elsewhere, fs::perms::owner_read);
    const fs::path target = folder_ / "progress.data";
    fs::create_symlink(elsewhere, target);

    ASSERT_TRUE(WriteFileAtomically(target, BytesOf("progress")).Ok());
    // Looks at the entry itself. A plain status call would follow a link and report a regular file
    // even if the link were still there.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    EXPECT_EQ(Contents(target), "progress");
    EXPECT_EQ(Contents(elsewhere), "not ours");
    EXPECT_EQ(ModeOf(elsewhere), fs::perms::owner_read);
    EXPECT_NE(ModeOf(target), fs::perms::owner_read) << "the link's target's mode was copied";
}

// A temporary's name is a non-empty target name, then ".tmp", then exactly 12 lower-case
// hexadecimal digits.
TEST(AtomicFileTemporaries, OnlyTheWritersOwnNamesAreTemporaries) {
    const std::pair<const char*, bool> cases[] = {
        {"settings.data.tmp0123456789ab", true},
        {"save_3_1.data.tmpffffffffffff", true},
        {"x.tmp000000000000", true},
        {".tmp0123456789ab", false},                // no target name before it
        {"settings.data.tmp0123456789aB", false},   // upper case is not the writer's
        {"settings.data.tmp0123456789a", false},    // 11 digits
        {"settings.data.tmp0123456789abc", false},  // 13 digits
        {"settings.data.tmp", false},
        {"notes.tmp", false},
        {"settings.data", false},
        {"settings.data.bak0123456789ab", false},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(IsAtomicWriteTemporary(name), expected) << name;
    }
}

TEST_F(AtomicFile, RemovingTemporariesTouchesOnlyTheWritersOwnFiles) {
    const test_support::TempFolder outside("atomic-outside");
    outside.Write("target.txt", "outside");
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    };
    write("settings.data", "kept");
    write("settings.data.tmp0123456789ab", "stale");
    write("save_2.data.tmpabcdefabcdef", "stale");
    write("notes.tmp", "kept");
    write("progress.data.tmp0123456789AB", "kept");
    // This folder and the link below have matching names but are not regular files, so both must
    // stay.
    fs::create_directory(folder_ / "folder.tmp0123456789ab");
    fs::create_symlink(outside / "target.txt", folder_ / "link.tmp0123456789ab");
    fs::create_directory(folder_ / "sub");
    write("sub/deep.data.tmp0123456789ab", "kept: not this folder");

    const TemporaryCleanup cleanup = RemoveAtomicWriteTemporaries(folder_);
    EXPECT_TRUE(cleanup.failures.empty());
    std::vector<std::string> removed;
    for (const fs::path& path : cleanup.removed) {
        removed.push_back(path.filename().string());
    }
    // The order in which files are removed is not part of the contract, so the names are sorted
    // before comparing.
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{"save_2.data.tmpabcdefabcdef",
                                                 "settings.data.tmp0123456789ab"}));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"folder.tmp0123456789ab", "link.tmp0123456789ab",
                                                   "notes.tmp", "progress.data.tmp0123456789AB",
                                                   "settings.data", "sub"}));
    EXPECT_TRUE(fs::exists(folder_ / "sub" / "deep.data.tmp0123456789ab"));
    // The link was neither removed nor followed.
    EXPECT_EQ(Contents(outside / "target.txt"), "outside");

    // A folder that does not exist means there is nothing to clean up, not a failure.
    EXPECT_TRUE(RemoveAtomicWriteTemporaries(folder_ / "missing").failures.empty());
}

// An ordinary open of a FIFO for reading blocks until a writer appears, and none ever does here.
TEST_F(AtomicFile, ReadingAFifoIsRefusedWithoutWaitingForAWriter) {
    const fs::path fifo = folder_ / "table.json";
    ASSERT_TRUE(test_support::MakeFifo(fifo));
    // Has to be in place before the read, which is the call that could block.
    const test_support::HangGuard guard;
    auto read = ReadFileBytes(fifo, 100);
    ASSERT_FALSE(read.Ok());
    EXPECT_NE(read.Error().what.find("not a regular file"), std::string::npos)
        << read.Error().Message();
}

TEST_F(AtomicFile, ReadingChecksTheLimitAndNamesTheFile) {
    const fs::path path = folder_ / "inventory.save";
    ASSERT_TRUE(WriteFileAtomically(path, BytesOf("12345")).Ok());
    // The limit is inclusive: five bytes pass with a limit of 5 and fail with 4.
    auto exact = ReadFileBytes(path, 5);
    ASSERT_TRUE(exact.Ok()) << exact.Error().Message();
    EXPECT_EQ(exact.Value(), BytesOf("12345"));

    auto tooLarge = ReadFileBytes(path, 4);
    ASSERT_FALSE(tooLarge.Ok());
    EXPECT_EQ(tooLarge.Error().file, path.string());
    EXPECT_NE(tooLarge.Error().what.find("above the limit of 4"), std::string::npos);

    auto missing = ReadFileBytes(folder_ / "missing.data", 100);
    ASSERT_FALSE(missing.Ok());
    // The full message joins the file, the failed action and the system's reason, in that order.
    EXPECT_NE(missing.Error().Message().find("missing.data: cannot open the file: No such file"),
              std::string::npos)
        << missing.Error().Message();

    // POSIX lets a folder be opened for reading, so the refusal has to come from the file type and
    // not from a failed open.
    auto folder = ReadFileBytes(folder_, 100);
    ASSERT_FALSE(folder.Ok());
    EXPECT_NE(folder.Error().what.find("not a regular file"), std::string::npos);
}

}  // namespace
}  // namespace engine
