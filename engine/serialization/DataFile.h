#pragma once

// Reading, appending and keeping aside the files that hold the player's data (the persistent
// data folder). Every function here refuses to follow a symbolic link and never blocks on a
// file that is not a regular one (a FIFO, a device, a socket), so a stray entry in the data
// folder can neither hang the game nor send its writes outside the folder. Whole-file
// replacement is WriteFileAtomically (AtomicFile.h), which replaces a link itself, never its
// target. POSIX file systems only.

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serialization/SerialResult.h"

namespace engine {

/// Why a data file could not be read.
enum class DataFileProblem {
    None,
    Missing,           // nothing of that name (the usual first run)
    NotRegularFile,    // a folder, a FIFO, a device, a socket or a symbolic link
    PermissionDenied,  // the file's (or a folder's) permissions forbid reading it
    TooLarge,          // above the caller's limit: not a file of that kind
    Unreadable,        // any other system error while opening or reading
};

/// The outcome of ReadDataFile: the bytes, or the problem and an error naming the file with
/// the system's detail.
struct DataFileRead {
    DataFileProblem problem = DataFileProblem::None;
    std::vector<std::byte> bytes;
    SerialError error;  // set when problem is not None; error.file is the path

    [[nodiscard]] bool Ok() const { return problem == DataFileProblem::None; }
    [[nodiscard]] bool Missing() const { return problem == DataFileProblem::Missing; }
    /// The problem's words with the detail, for warnings that name the file themselves:
    /// "permission denied (cannot open the file: Permission denied)"; "" when Ok().
    [[nodiscard]] std::string Reason() const;
};

/// Plain words for a problem, for warnings: "missing", "not a regular file",
/// "permission denied", "too large", "unreadable" ("" for None).
[[nodiscard]] std::string_view DescribeDataFileProblem(DataFileProblem problem);

/// Reads the whole regular file at `path`, at most `maxBytes` bytes. The file is opened
/// without following a symbolic link and without blocking, and its type is checked before
/// anything is read.
[[nodiscard]] DataFileRead ReadDataFile(const std::filesystem::path& path, std::size_t maxBytes);

/// Appends `data` to the regular file at `path`, creating it when missing with the user's
/// read and write bits (and what the umask leaves of 0644). A symbolic link, or any entry
/// that is not a regular file, at `path` is an error naming the file; nothing is written
/// through it. One write call per chunk, so appends of one process do not interleave with
/// each other when the caller serialises them.
[[nodiscard]] SerialStatus AppendDataFile(const std::filesystem::path& path,
                                          std::span<const std::byte> data);

/// Renames whatever is at `path` (a damaged file, a FIFO, a link: the entry itself) to the
/// first free "NAME.corrupt", "NAME.corrupt.2" ... "NAME.corrupt.100" beside it, so that a
/// file the game could not use is not lost when a new one replaces it. Returns the new path,
/// or an error naming the file; nothing at `path` is an error too.
[[nodiscard]] SerialResult<std::filesystem::path> KeepDataFileAside(
    const std::filesystem::path& path);

/// KeepDataFileAside for a loader's warning: "kept as PATH.corrupt", or "not kept aside: WHY".
[[nodiscard]] std::string KeepDataFileAsideForWarning(const std::filesystem::path& path);

}  // namespace engine
