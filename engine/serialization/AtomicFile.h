#pragma once

// Whole-file replacement that never leaves a half-written file behind, and a
// size-limited whole-file read.

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "engine/serialization/SerialResult.h"

namespace engine {

// Writes `data` to a new temporary file in the target's folder (named after the target
// with ".tmp" and 12 random lower-case hexadecimal digits), flushes it to the disk (fsync)
// and renames it over `target`, so that readers see either the old content or the new,
// never a mix. An existing regular target's permission bits are kept, a new file gets what
// the umask leaves of 0644; either way the owner's read and write bits are set. The folder is
// synced afterwards on a best-effort basis. On any failure the temporary file is removed, an
// existing target is left untouched and the error names the file and the system's message. The
// target's folder must exist; a symbolic link at the target is replaced, not followed. POSIX file
// systems only.
[[nodiscard]] SerialStatus WriteFileAtomically(const std::filesystem::path& target,
                                               std::span<const std::byte> data);

// Reads the whole regular file at `path` (following symbolic links; for the player's data
// use ReadDataFile, which does not). Fails, naming the file, when it cannot be opened or
// read, is not a regular file (a FIFO is opened without waiting for a writer, then
// refused), or holds more than `maxBytes` bytes.
[[nodiscard]] SerialResult<std::vector<std::byte>> ReadFileBytes(const std::filesystem::path& path,
                                                                 std::size_t maxBytes);

// True for a name the atomic writer gives its temporary files: a non-empty target name,
// ".tmp" and 12 lower-case hexadecimal digits ("settings.data.tmp0123456789ab").
[[nodiscard]] bool IsAtomicWriteTemporary(std::string_view fileName);

// What RemoveAtomicWriteTemporaries did.
struct TemporaryCleanup {
    std::vector<std::filesystem::path> removed;
    std::vector<SerialError> failures;  // each names the file (or the folder) and the reason
};

// Removes the temporary files that interrupted atomic writes left in `folder` (not its
// subfolders): regular files whose names IsAtomicWriteTemporary accepts; nothing else is
// touched, and links are never followed. Call it before any write to the folder starts, since
// the temporary of a write in progress has the same form. A missing folder is no failure.
[[nodiscard]] TemporaryCleanup RemoveAtomicWriteTemporaries(const std::filesystem::path& folder);

}  // namespace engine
