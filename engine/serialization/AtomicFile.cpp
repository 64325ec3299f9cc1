/*
 * Replaces whole files by filling a temporary file beside the target and renaming it into place,
 * and clears away temporaries that interrupted writes left. The order create, fill, fsync, close,
 * rename, folder sync is what keeps the target whole: until the rename nothing touches it. The
 * writer and the cleanup share the mark, suffix length and digit set below, so names made by one
 * are recognised by the other. Reading a file back only opens it here and leaves the checks and
 * the size limit to ReadOpenedFile.
 */
#include "engine/serialization/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "engine/serialization/DataFile.h"
#include "engine/serialization/FileDescriptor.h"

namespace engine {

namespace {

constexpr int kNameAttempts = 16;
constexpr std::string_view kTemporaryMark = ".tmp";
// Twelve digits of four bits each use 48 of the generator's 64 bits. Changing this length makes
// the cleanup overlook temporaries named with the old one.
constexpr std::size_t kSuffixLength = 12;
constexpr std::string_view kDigits = "0123456789abcdef";

SerialError FileError(const std::filesystem::path& file, const std::string& action, int error) {
    return SerialError{action + ": " + std::system_category().message(error), {}, file.string()};
}

std::string RandomSuffix() {
    // One generator per thread, so concurrent writers need no lock.
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uint64_t value = generator();
    std::string suffix;
    for (std::size_t i = 0; i < kSuffixLength; ++i) {
        // Takes the lowest four bits first: a value ending in 0x2f starts the suffix with "f2".
        suffix += kDigits[value & 0xF];
        value >>= 4;
    }
    return suffix;
}

bool WriteAll(int fd, std::span<const std::byte> data) {
    while (!data.empty()) {
        // write may accept only part of the data: if it takes 4 of 10 bytes, the loop goes on with
        // the remaining 6. A signal that interrupts it is retried; for other errors errno is left
        // for the caller's message.
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data = data.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which means the current folder. Syncing the
    // folder makes the rename itself last through a power loss.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes, syncs and closes the temporary file; the caller removes it on failure.
SerialStatus FillTemporary(FileDescriptor& file, const std::filesystem::path& temporary,
                           const std::filesystem::path& target, std::span<const std::byte> data) {
    // The old file's permissions are kept (lstat: a link at the target is replaced, so its
    // target's are not copied), and the player's own data is always readable and writable
    // by the player: a file that could not be read for its mode is not rewritten unreadable.
    struct stat mode {};
    if (::lstat(target.c_str(), &mode) != 0 || !S_ISREG(mode.st_mode)) {
        // With no regular file to copy from, the temporary's own mode is used, which the umask has
        // already reduced.
        if (::fstat(file.Get(), &mode) != 0) {
            return FileError(temporary, "cannot query the temporary file", errno);
        }
    }
    // The mask drops the file type bits that st_mode also carries. An old mode of 0440 becomes
    // 0640. fchmod ignores the umask, so the kept bits arrive unchanged.
    if (::fchmod(file.Get(), (mode.st_mode & 07777) | S_IRUSR | S_IWUSR) != 0) {
        return FileError(temporary, "cannot set the permissions of the temporary file", errno);
    }
    if (!WriteAll(file.Get(), data)) {
        return FileError(temporary, "cannot write the temporary file", errno);
    }
    // Must precede the rename; otherwise a crash could leave the target's name on data that never
    // reached the disk.
    if (::fsync(file.Get()) != 0) {
        return FileError(temporary, "cannot flush the temporary file to disk", errno);
    }
    // Checked because some file systems report a failed write only on close.
    if (file.Close() != 0) {
        return FileError(temporary, "cannot close the temporary file", errno);
    }
    return {};
}

}  // namespace

SerialStatus WriteFileAtomically(const std::filesystem::path& target,
                                 std::span<const std::byte> data) {
    // A path such as "saves/" has an empty file name, and the suffix would then create a file
    // inside that folder.
    if (target.filename().empty()) {
        return SerialError{"cannot write a file: the path names no file", {}, target.string()};
    }
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        // Started afresh from the target so that suffixes do not pile up over attempts. Staying in
        // the target's folder keeps both names on one file system, which rename requires.
        temporary = target;
        temporary += std::string(kTemporaryMark) + RandomSuffix();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // O_EXCL makes open fail if the name is taken, and only that case earns another random
        // name.
        if (fd < 0 && errno != EEXIST) {
            return FileError(target, "cannot create a temporary file beside it", errno);
        }
    }
    if (fd < 0) {
        return FileError(target, "cannot find an unused temporary file name", EEXIST);
    }
    FileDescriptor file(fd);
    SerialStatus filled = FillTemporary(file, temporary, target, data);
    // The error is built before unlink runs, since unlink may overwrite errno.
    if (filled.Ok() && ::rename(temporary.c_str(), target.c_str()) != 0) {
        filled = FileError(target, "cannot replace the file", errno);
    }
    if (!filled.Ok()) {
        ::unlink(temporary.c_str());
        return filled;
    }
    SyncFolder(target.parent_path());
    return {};
}

SerialResult<std::vector<std::byte>> ReadFileBytes(const std::filesystem::path& path,
                                                   std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO waits for a writer otherwise; the type check rejects it.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.Valid()) {
        return FileError(path, "cannot open the file", errno);
    }
    DataFileRead read = ReadOpenedFile(file, path, maxBytes);
    if (!read.Ok()) {
        return read.error;
    }
    return std::move(read.bytes);
}

bool IsAtomicWriteTemporary(std::string_view fileName) {
    const std::size_t tail = kTemporaryMark.size() + kSuffixLength;
    // The tail is 4 + 12 = 16 characters, so an accepted name has at least 17: something must
    // stand before the mark.
    if (fileName.size() <= tail) {
        return false;
    }
    const std::string_view end = fileName.substr(fileName.size() - tail);
    return end.starts_with(kTemporaryMark) &&
           end.substr(kTemporaryMark.size()).find_first_not_of(kDigits) == std::string_view::npos;
}

TemporaryCleanup RemoveAtomicWriteTemporaries(const std::filesystem::path& folder) {
    TemporaryCleanup cleanup;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& path = it->path();
        // Kept apart from `error` so that one entry whose type cannot be read is skipped without
        // ending the listing. is_regular_file follows links, hence the separate symlink test.
        std::error_code typeError;
        // Only the writer's own files: a link or a folder of such a name is someone else's.
        if (!IsAtomicWriteTemporary(path.filename().string()) || !it->is_regular_file(typeError) ||
            it->is_symlink(typeError)) {
            continue;
        }
        if (::unlink(path.c_str()) == 0) {
            cleanup.removed.push_back(path);
        } else if (errno != ENOENT) {
            // A file that vanished before unlink counts neither as removed nor as a failure.
            cleanup.failures.push_back(FileError(path, "cannot remove the temporary file", errno));
        }
    }
    // Covers both a folder that could not be opened and a listing that broke off midway; files
    // removed until then are still reported.
    if (error && error != std::errc::no_such_file_or_directory) {
        cleanup.failures.push_back(
            SerialError{"cannot list the folder: " + error.message(), {}, folder.string()});
    }
    return cleanup;
}

}  // namespace engine
