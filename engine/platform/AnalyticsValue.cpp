/*
 * Writes the held value as JSON text, replacing invalid UTF-8 in strings instead of throwing on
 * it.
 */
#include "engine/platform/AnalyticsValue.h"

#include <nlohmann/json.hpp>

namespace engine {

std::string AnalyticsValue::ToString() const {
    const nlohmann::json json = std::visit([](const auto& v) { return nlohmann::json(v); }, value_);
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
