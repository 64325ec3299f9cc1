/*
 * Reads, appends to and renames files through POSIX calls, letting only regular files be read or
 * written. ReadDataFile checks the path, opens it and passes the descriptor to ReadOpenedFile,
 * which checks type and size again and reads to the end. AppendDataFile opens first, then checks
 * the type and the owner's permissions before it writes and closes. KeepDataFileAside never opens
 * anything and works on names alone. Failures come back as values that carry the path, with the
 * system's message where a call failed.
 */
#include "engine/serialization/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

#include "engine/serialization/FileDescriptor.h"

namespace engine {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// Bounds the search for a free name, so a folder full of copies ends in an error.
constexpr int kMaxAsideCopies = 100;

std::string SystemMessage(int error) {
    return std::system_category().message(error);
}

DataFileRead Failure(DataFileProblem problem, const std::filesystem::path& path, std::string what) {
    // `bytes` stays empty, so a failed read never hands out partial contents.
    DataFileRead read;
    read.problem = problem;
    read.error = SerialError{std::move(what), {}, path.string()};
    return read;
}

// What kind of entry a mode describes, for "not a regular file" messages.
std::string_view KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISLNK(mode)) {
        return "a symbolic link";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    return "not a file";
}

DataFileProblem ProblemOfErrno(int error) {
    switch (error) {
        case ENOENT:
            return DataFileProblem::Missing;
        case EACCES:
        case EPERM:
            return DataFileProblem::PermissionDenied;
        // With O_NOFOLLOW, open reports ELOOP for a link, and it can report ENXIO for a socket. An
        // entry swapped in after the lstat check is thus still classed as not a regular file.
        case ELOOP:
        case ENXIO:
        case ENODEV:
        case EISDIR:
            return DataFileProblem::NotRegularFile;
        default:
            return DataFileProblem::Unreadable;
    }
}

}  // namespace

// The type is checked on the entry itself first (lstat), so that a FIFO or a device is never
// opened, and again on the descriptor in case the entry changed in between.
DataFileRead ReadDataFile(const std::filesystem::path& path, std::size_t maxBytes) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) {
        // Copied at once, because building the message can make calls that change errno.
        const int error = errno;
        return Failure(ProblemOfErrno(error), path,
                       "cannot open the file: " + SystemMessage(error));
    }
    if (!S_ISREG(entry.st_mode)) {
        return Failure(DataFileProblem::NotRegularFile, path,
                       "not a regular file: " + std::string(KindOf(entry.st_mode)));
    }
    // O_NOFOLLOW refuses a link and O_NONBLOCK keeps a FIFO that has just appeared from stalling
    // the open. O_CLOEXEC stops the descriptor from leaking into an executed program, and O_NOCTTY
    // stops a terminal from becoming the controlling one.
    const FileDescriptor file(
        ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.Valid()) {
        const int error = errno;
        return Failure(ProblemOfErrno(error), path,
                       "cannot open the file: " + SystemMessage(error));
    }
    return ReadOpenedFile(file, path, maxBytes);
}

DataFileRead ReadOpenedFile(const FileDescriptor& file, const std::filesystem::path& path,
                            std::size_t maxBytes) {
    struct stat info {};
    // fstat asks about the opened file, not the name, so a rename or replacement at `path` cannot
    // alter what is checked.
    if (::fstat(file.Get(), &info) != 0) {
        return Failure(DataFileProblem::Unreadable, path,
                       "cannot query the file: " + SystemMessage(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return Failure(
            DataFileProblem::NotRegularFile, path,
            "cannot read the file: not a regular file (" + std::string(KindOf(info.st_mode)) + ")");
    }
    // Serves the check before reading and the one inside the loop. In the loop only the part read
    // so far is known, hence "or more" in the message.
    const auto tooLarge = [&](std::size_t size) {
        return Failure(DataFileProblem::TooLarge, path,
                       "the file holds " + std::to_string(size) +
                           " bytes or more, above the limit of " + std::to_string(maxBytes));
    };
    // A file of exactly `maxBytes` passes.
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        return tooLarge(static_cast<std::size_t>(info.st_size));
    }
    DataFileRead read;
    // The reported size only sets the capacity; the loop reads until end of file, so a file that
    // shrinks or grows meanwhile is handled.
    read.bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::byte chunk[kReadChunk];
    for (;;) {
        const ssize_t count = ::read(file.Get(), chunk, sizeof(chunk));
        if (count < 0) {
            // A signal arrived before any data was transferred, so repeating the call neither
            // loses nor duplicates bytes.
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            // The type has already been checked, so codes that would map to NotRegularFile or
            // Missing are reported as Unreadable here.
            return Failure(ProblemOfErrno(error) == DataFileProblem::PermissionDenied
                               ? DataFileProblem::PermissionDenied
                               : DataFileProblem::Unreadable,
                           path, "cannot read the file: " + SystemMessage(error));
        }
        if (count == 0) {
            return read;
        }
        // The file may grow while it is read; the limit holds for what is read.
        if (read.bytes.size() + static_cast<std::size_t>(count) > maxBytes) {
            // With a limit of 100000, chunks of 65536 and then 40000 bytes would reach 105536, so
            // the read fails and the first chunk is dropped too.
            return tooLarge(read.bytes.size() + static_cast<std::size_t>(count));
        }
        read.bytes.insert(read.bytes.end(), chunk, chunk + count);
    }
}

std::string_view DescribeDataFileProblem(DataFileProblem problem) {
    switch (problem) {
        case DataFileProblem::None:
            return "";
        case DataFileProblem::Missing:
            return "missing";
        case DataFileProblem::NotRegularFile:
            return "not a regular file";
        case DataFileProblem::PermissionDenied:
            return "permission denied";
        case DataFileProblem::TooLarge:
            return "too large";
        case DataFileProblem::Unreadable:
            return "unreadable";
    }
    // Reached only by a value outside the enumeration. Leaving out a default case lets the
    // compiler warn when a new problem has no words.
    return "unreadable";
}

std::string DataFileRead::Reason() const {
    if (Ok()) {
        return {};
    }
    return std::string(DescribeDataFileProblem(problem)) + " (" + error.what + ")";
}

SerialStatus AppendDataFile(const std::filesystem::path& path, std::span<const std::byte> data) {
    // O_NONBLOCK: opening a FIFO without a reader fails (ENXIO) instead of waiting for one.
    FileDescriptor file(::open(
        path.c_str(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644));
    const auto fail = [&](const std::string& what, int error) {
        return SerialError{what + ": " + SystemMessage(error), {}, path.string()};
    };
    if (!file.Valid()) {
        const int error = errno;
        // ELOOP gets its own wording because the system's text speaks of too many levels of links,
        // which would mislead for a single one.
        if (error == ELOOP) {
            return SerialError{
                "cannot append: a symbolic link, which is not followed", {}, path.string()};
        }
        return fail("cannot open the file to append", error);
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        return fail("cannot query the file", errno);
    }
    // A FIFO that has a reader opens without error and is caught here. The check must stay ahead
    // of the permission change and the writes, so that neither touches such an entry.
    if (!S_ISREG(info.st_mode)) {
        return SerialError{
            "cannot append: not a regular file (" + std::string(KindOf(info.st_mode)) + ")",
            {},
            path.string()};
    }
    // The player's own files stay readable and writable by the player whatever the umask.
    if ((info.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR) &&
        ::fchmod(file.Get(), (info.st_mode & 07777) | S_IRUSR | S_IWUSR) != 0) {
        return fail("cannot give the file its owner's read and write permission", errno);
    }
    // write may accept only part of the data: of 10 bytes it may take 6, and the next pass sends
    // the other 4, which O_APPEND places at the end of the file. A failure midway leaves the
    // earlier part in the file. Empty data skips the loop, though the file has been created by
    // then.
    while (!data.empty()) {
        const ssize_t written = ::write(file.Get(), data.data(), data.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A result of zero sets no errno, so EIO stands in; treating it as a failure also
            // keeps the loop from spinning.
            return fail("cannot append to the file", written < 0 ? errno : EIO);
        }
        data = data.subspan(static_cast<std::size_t>(written));
    }
    // Closed by hand because the destructor would discard the result.
    if (file.Close() != 0) {
        return fail("cannot close the file", errno);
    }
    return {};
}

SerialResult<std::filesystem::path> KeepDataFileAside(const std::filesystem::path& path) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) {
        return SerialError{
            "cannot keep the file aside: " + SystemMessage(errno), {}, path.string()};
    }
    for (int n = 1; n <= kMaxAsideCopies; ++n) {
        std::filesystem::path copy = path;
        // += extends the file name without adding a separator: "a.dat" becomes "a.dat.corrupt",
        // then "a.dat.corrupt.2" when n is 2.
        copy += n == 1 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
        struct stat taken {};
        // Only ENOENT shows that a name is free. Any other outcome counts as taken, because rename
        // would silently replace an existing file.
        if (::lstat(copy.c_str(), &taken) == 0 || errno != ENOENT) {
            continue;
        }
        if (::rename(path.c_str(), copy.c_str()) != 0) {
            return SerialError{
                "cannot keep the file aside as " + copy.string() + ": " + SystemMessage(errno),
                {},
                path.string()};
        }
        return copy;
    }
    return SerialError{
        "cannot keep the file aside: too many .corrupt copies beside it", {}, path.string()};
}

std::string KeepDataFileAsideForWarning(const std::filesystem::path& path) {
    const auto kept = KeepDataFileAside(path);
    // Value is read only on success and Error only on failure, so the test has to come first.
    return kept ? "kept as " + kept.Value().string() : "not kept aside: " + kept.Error().what;
}

}  // namespace engine
