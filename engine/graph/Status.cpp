/*
 * Maps statuses to names and stored numbers back to statuses, and registers the same names for
 * reflection.
 */
#include "engine/graph/Status.h"

#include "engine/assets/TypeRegistry.h"

namespace engine {

namespace {

const bool kRegistered = [] {
    RegisterEnum<Status>(
        "Status", {{"Failure", 0}, {"Success", 1}, {"Running", 2}, {"Resting", 3}, {"Error", 4}});
    return true;
}();

}  // namespace

std::string_view StatusName(Status status) {
    switch (status) {
        case Status::Failure:
            return "Failure";
        case Status::Success:
            return "Success";
        case Status::Running:
            return "Running";
        case Status::Resting:
            return "Resting";
        case Status::Error:
            return "Error";
    }
    return "?";
}

std::optional<Status> StatusFromInt(std::int64_t value) {
    // Checked at 64 bits, before the cast narrows: 4294967297 would otherwise become 1, Success. A
    // status added to the enum needs this bound raised.
    if (value < 0 || value > 4) {
        return std::nullopt;
    }
    return static_cast<Status>(value);
}

}  // namespace engine
