#include "engine/serialization/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

namespace engine {

namespace {

constexpr int kNameAttempts = 16;
constexpr std::size_t kReadChunk = 64 * 1024;

SerialError FileError(const std::filesystem::path& file, const std::string& action, int error) {
    return SerialError{action + ": " + std::system_category().message(error), {}, file.string()};
}

// Closes a descriptor when it goes out of scope unless it was released.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    [[nodiscard]] int Get() const { return fd_; }
    // Closes now and reports the result, since close can report a deferred write error.
    [[nodiscard]] int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

std::string RandomSuffix() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::uint64_t value = generator();
    std::string suffix;
    for (int i = 0; i < 12; ++i) {
        suffix += kDigits[value & 0xF];
        value >>= 4;
    }
    return suffix;
}

bool WriteAll(int fd, std::span<const std::byte> data) {
    while (!data.empty()) {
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
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        if (::fchmod(file.Get(), existing.st_mode & 07777) != 0) {
            return FileError(temporary, "cannot copy the permissions of the old file", errno);
        }
    }
    if (!WriteAll(file.Get(), data)) {
        return FileError(temporary, "cannot write the temporary file", errno);
    }
    if (::fsync(file.Get()) != 0) {
        return FileError(temporary, "cannot flush the temporary file to disk", errno);
    }
    if (file.Close() != 0) {
        return FileError(temporary, "cannot close the temporary file", errno);
    }
    return {};
}

}  // namespace

SerialStatus WriteFileAtomically(const std::filesystem::path& target,
                                 std::span<const std::byte> data) {
    if (target.filename().empty()) {
        return SerialError{"cannot write a file: the path names no file", {}, target.string()};
    }
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        temporary = target;
        temporary += ".tmp" + RandomSuffix();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            return FileError(target, "cannot create a temporary file beside it", errno);
        }
    }
    if (fd < 0) {
        return FileError(target, "cannot find an unused temporary file name", EEXIST);
    }
    FileDescriptor file(fd);
    SerialStatus filled = FillTemporary(file, temporary, target, data);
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
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        return FileError(path, "cannot open the file", errno);
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        return FileError(path, "cannot query the file", errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return SerialError{"cannot read the file: not a regular file", {}, path.string()};
    }
    const auto tooLarge = [&](std::size_t size) {
        return SerialError{"the file holds " + std::to_string(size) +
                               " bytes or more, above the limit of " + std::to_string(maxBytes),
                           {},
                           path.string()};
    };
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        return tooLarge(static_cast<std::size_t>(info.st_size));
    }
    std::vector<std::byte> bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::byte chunk[kReadChunk];
    for (;;) {
        const ssize_t count = ::read(file.Get(), chunk, sizeof(chunk));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return FileError(path, "cannot read the file", errno);
        }
        if (count == 0) {
            return bytes;
        }
        // The file may grow while it is read; the limit holds for what is read.
        if (bytes.size() + static_cast<std::size_t>(count) > maxBytes) {
            return tooLarge(bytes.size() + static_cast<std::size_t>(count));
        }
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
}

}  // namespace engine
