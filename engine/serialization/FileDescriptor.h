#pragma once

// A POSIX file descriptor owned for one scope: closed when the object goes unless it was
// closed (and its result checked) before. Used by the file functions of this folder.

#include <unistd.h>

#include <cstddef>
#include <filesystem>

#include "engine/serialization/DataFile.h"

namespace engine {

class FileDescriptor {
public:
    /// Takes ownership of `fd`; a negative value owns nothing.
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    [[nodiscard]] int Get() const { return fd_; }
    [[nodiscard]] bool Valid() const { return fd_ >= 0; }
    /// Closes now and returns close's result (0 or -1 with errno), since close can report a
    /// deferred write error. Afterwards the object owns nothing.
    [[nodiscard]] int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

/// Checks that the descriptor is a regular file of at most `maxBytes` bytes (fstat) and reads
/// it whole. `path` only names the file in the error. The problem is NotRegularFile, TooLarge
/// or Unreadable on failure.
[[nodiscard]] DataFileRead ReadOpenedFile(const FileDescriptor& file,
                                          const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace engine
