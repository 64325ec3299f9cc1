#pragma once

// Whole-file replacement that never leaves a half-written file behind, and a
// size-limited whole-file read.

#include <cstddef>
#include <filesystem>
#include <span>
#include <vector>

#include "engine/serialization/SerialResult.h"

namespace engine {

// Writes `data` to a new temporary file in the target's folder (named after the target
// with ".tmp" and a random suffix), flushes it to the disk (fsync) and renames it over
// `target`, so that readers see either the old content or the new, never a mix. An
// existing target's permission bits are kept. The folder is synced afterwards on a
// best-effort basis. On any failure the temporary file is removed, an existing target
// is left untouched and the error names the file and the system's message.
// The target's folder must exist; a symbolic link at the target is replaced, not followed.
// POSIX file systems only.
[[nodiscard]] SerialStatus WriteFileAtomically(const std::filesystem::path& target,
                                               std::span<const std::byte> data);

// Reads the whole regular file at `path`. Fails, naming the file, when it cannot be
// opened or read, is not a regular file, or holds more than `maxBytes` bytes.
[[nodiscard]] SerialResult<std::vector<std::byte>> ReadFileBytes(const std::filesystem::path& path,
                                                                 std::size_t maxBytes);

}  // namespace engine
