#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// The state of a graph node or connection. The numbers are stable: saves
// store them as integers.
enum class Status : std::int32_t {
    Failure = 0,
    Success = 1,
    Running = 2,
    Resting = 3,  // not run since the last reset
    Error = 4,    // could not run: a task failed to initialise, a node is missing
};

// "Failure", "Success", "Running", "Resting", "Error"; "?" for other values.
[[nodiscard]] std::string_view StatusName(Status status);

// The status of a stored number; nullopt outside 0..4.
[[nodiscard]] std::optional<Status> StatusFromInt(std::int64_t value);

// Success, Failure or Error: the node has ended and keeps that status until
// it is reset.
[[nodiscard]] constexpr bool IsFinished(Status status) {
    return status == Status::Success || status == Status::Failure || status == Status::Error;
}

}  // namespace engine
