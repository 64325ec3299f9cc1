/*
 * Exercises reading, appending and setting aside of data files on a real file system, inside
 * temporary folders. The main concern is what happens when the path holds something other than a
 * plain file: a FIFO, a folder or a symbolic link. Reading and appending must refuse these,
 * whereas setting aside must still be able to move a FIFO out of the way. Failures are judged by
 * the problem kind or status, by the file named in the error and by a fragment of the system's or
 * the engine's own message.
 */
#include "engine/serialization/DataFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/DataFileFaults.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;

// The result is a view of the caller's characters and owns nothing, so the text must outlive it.
// The calls here pass string literals, which last for the whole program.
std::span<const std::byte> BytesOf(std::string_view text) {
    return std::as_bytes(std::span(text.data(), text.size()));
}

std::string TextOf(const std::vector<std::byte>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The make function puts something at the given path and may use the folder for further files. It
// returns void, as ASSERT_TRUE requires of the function it stands in; a failed assertion there
// leaves just the lambda.
struct ReadCase {
    const char* what;
    std::function<void(const TempFolder&, const fs::path&)> make;
    DataFileProblem expected;
    const char* detail;  // part of the error's text
};

TEST(DataFile, ReadingTellsWhyAFileCannotBeRead) {
    const ReadCase cases[] = {
        {"a regular file", [](const TempFolder& f, const fs::path&) { f.Write("f", "data"); },
         DataFileProblem::None, ""},
        {"nothing", [](const TempFolder&, const fs::path&) {}, DataFileProblem::Missing,
         "No such file"},
        {"a FIFO",
         [](const TempFolder&, const fs::path& p) { ASSERT_TRUE(test_support::MakeFifo(p)); },
         DataFileProblem::NotRegularFile, "a FIFO"},
        {"a folder", [](const TempFolder&, const fs::path& p) { fs::create_directory(p); },
         DataFileProblem::NotRegularFile, "a folder"},
        {"a link to a regular file",
         [](const TempFolder& f, const fs::path& p) {
             // The link target is a readable file with acceptable content, so the refusal can only
             // come from the link itself.
             f.Write("real", "data");
             fs::create_symlink(f / "real", p);
         },
         DataFileProblem::NotRegularFile, "a symbolic link"},
        {"a file above the limit",
         [](const TempFolder& f, const fs::path&) { f.Write("f", std::string(9, 'x')); },
         DataFileProblem::TooLarge, "above the limit of 8"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share the file name "f", so a new folder per case keeps what one of them made
        // out of the next one's way.
        const TempFolder folder("data-file");
        const fs::path path = folder / "f";
        c.make(folder, path);
        // Opening a FIFO for reading can block until a writer appears, so the guard is in place
        // before the read begins.
        const test_support::HangGuard guard;
        // The limit of 8 bytes separates two cases: "data" has 4 bytes and is read, while nine 'x'
        // characters are reported as TooLarge.
        const DataFileRead read = ReadDataFile(path, 8);
        EXPECT_EQ(read.problem, c.expected) << read.Reason();
        if (c.expected == DataFileProblem::None) {
            EXPECT_EQ(TextOf(read.bytes), "data");
            EXPECT_EQ(read.Reason(), "");
            continue;
        }
        EXPECT_TRUE(read.bytes.empty());
        EXPECT_EQ(read.error.file, path.string());
        EXPECT_NE(read.error.what.find(c.detail), std::string::npos) << read.error.what;
        // Reason() begins with the general description of the problem; the detail from the error
        // follows it, as the exact text in the permission test shows.
        EXPECT_TRUE(read.Reason().starts_with(DescribeDataFileProblem(c.expected)))
            << read.Reason();
    }
}

// The superuser is not held back by permission bits, so the read has to happen as an unprivileged
// user. The inner block limits that to the read alone, and the result is declared outside so that
// it survives the block.
TEST(DataFile, AFileWithoutReadPermissionIsPermissionDeniedNotDamaged) {
    const TempFolder folder("data-file");
    folder.Write("settings.data", "kept");
    const fs::path path = folder / "settings.data";
    fs::permissions(path, fs::perms::none);
    DataFileRead read;
    {
        const test_support::AsUnprivilegedUser user;
        ASSERT_TRUE(user.Ok()) << "cannot switch to an unprivileged user";
        read = ReadDataFile(path, 100);
    }
    EXPECT_EQ(read.problem, DataFileProblem::PermissionDenied);
    EXPECT_EQ(read.Reason(), "permission denied (cannot open the file: Permission denied)");
    EXPECT_EQ(read.error.file, path.string());
}

TEST(DataFile, AppendingCreatesTheFileForItsOwnerAndAddsToIt) {
    const TempFolder folder("data-file");
    const fs::path path = folder / "analytics.log";
    ASSERT_TRUE(AppendDataFile(path, BytesOf("one\n")).Ok());
    ASSERT_TRUE(AppendDataFile(path, BytesOf("two\n")).Ok());
    EXPECT_EQ(ReadText(path), "one\ntwo\n");
    // Just the owner's read and write bits are checked; nothing is asserted about the group or
    // others.
    const auto mode = fs::status(path).permissions();
    EXPECT_EQ(mode & fs::perms::owner_read, fs::perms::owner_read);
    EXPECT_EQ(mode & fs::perms::owner_write, fs::perms::owner_write);
}

// Opening a link to nothing with file creation enabled could create its target, so that case is
// tried as well as the link to an existing file. A FIFO without a reader already fails when it is
// opened for writing without blocking, hence the "No such device" text rather than a message about
// the file type.
TEST(DataFile, AppendingNeverGoesThroughALinkOrIntoAnythingButAFile) {
    const TempFolder outside("data-file-outside");
    outside.Write("elsewhere.log", "outside\n");
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* detail;
    };
    const Case cases[] = {
        {"a link", [&](const fs::path& p) { fs::create_symlink(outside / "elsewhere.log", p); },
         "symbolic link"},
        {"a link to nothing",
         [&](const fs::path& p) { fs::create_symlink(outside / "new.log", p); }, "symbolic link"},
        {"a FIFO", [](const fs::path& p) { ASSERT_TRUE(test_support::MakeFifo(p)); },
         "No such device"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder folder("data-file");
        const fs::path path = folder / "analytics.log";
        c.make(path);
        const test_support::HangGuard guard;
        const SerialStatus status = AppendDataFile(path, BytesOf("event\n"));
        ASSERT_FALSE(status.Ok());
        EXPECT_EQ(status.Error().file, path.string());
        EXPECT_NE(status.Error().what.find(c.detail), std::string::npos) << status.Error().what;
    }
    // A refused status is not enough: the link targets are inspected too, to show that the
    // existing file kept its content and that the absent one was not created.
    EXPECT_EQ(ReadText(outside / "elsewhere.log"), "outside\n");
    EXPECT_FALSE(fs::exists(outside / "new.log"));
}

TEST(DataFile, AFifoWithAReaderIsStillNotAppendedTo) {
    const TempFolder folder("data-file");
    const fs::path path = folder / "analytics.log";
    ASSERT_TRUE(test_support::MakeFifo(path));
    // A reader holds the FIFO open, so opening it to write succeeds; the type check refuses.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const SerialStatus status = AppendDataFile(path, BytesOf("event\n"));
    char buffer[16];
    // Read and close come before the assertions, so the descriptor is released even if one of them
    // ends the test. Because the reader is non-blocking, an empty FIFO gives 0 or -1 here instead
    // of waiting; a positive count would mean that data got through.
    const ssize_t got = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    ASSERT_FALSE(status.Ok());
    EXPECT_NE(status.Error().what.find("not a regular file (a FIFO)"), std::string::npos)
        << status.Error().what;
    EXPECT_LE(got, 0) << "bytes went into the FIFO";
}

// The three calls build on each other: the first takes the plain ".corrupt" name, the second finds
// it occupied and moves on to ".corrupt.2", and the third finds nothing left at the path and
// fails.
TEST(DataFile, KeepingAsideRenamesToTheFirstFreeCorruptName) {
    const TempFolder folder("data-file");
    const fs::path path = folder / "statistics.dat";
    folder.Write("statistics.dat", "first");
    auto first = KeepDataFileAside(path);
    ASSERT_TRUE(first.Ok()) << first.Error().Message();
    EXPECT_EQ(first.Value(), folder / "statistics.dat.corrupt");

    // The first rename freed the path, so a FIFO can be placed there. It shows that setting aside
    // does not depend on reading the content.
    ASSERT_TRUE(test_support::MakeFifo(path));
    auto second = KeepDataFileAside(path);
    ASSERT_TRUE(second.Ok()) << second.Error().Message();
    EXPECT_EQ(second.Value(), folder / "statistics.dat.corrupt.2");
    EXPECT_EQ(ReadText(folder / "statistics.dat.corrupt"), "first");
    // symlink_status looks at the path itself without following links, so this holds only if no
    // entry of whatever kind remains there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));

    auto missing = KeepDataFileAside(path);
    ASSERT_FALSE(missing.Ok());
    EXPECT_EQ(missing.Error().file, path.string());
}

}  // namespace
}  // namespace engine
