/*
 * Copies typed values out of one JSON object while recording each name asked for, so that leftover
 * keys can be reported at the end. The typed readers go through Find(), which notes the name and
 * looks it up; a missing field leaves the caller's value alone, and an unsuitable one does too but
 * adds a problem to the loader. Finish() belongs after the last read, because it treats names not
 * yet recorded as unknown.
 */
#include "game/missions/quests/QuestFieldReader.h"

#include <cmath>
#include <limits>

#include "engine/core/Format.h"
#include "game/missions/quests/QuestTreeLoader.h"

namespace Ostrel::Quests {

// The loader and the JSON object are held by reference and must outlive the reader; the place text
// is owned.
QuestFieldReader::QuestFieldReader(QuestTreeLoader& loader, const nlohmann::json& object,
                                   std::string where)
    : loader_(loader), object_(object), where_(std::move(where)) {}

const nlohmann::json* QuestFieldReader::Find(const char* name) {
    // Recorded before the lookup and whatever the value's type, so a field with a wrong value is
    // reported once and not again as unknown.
    seen_.insert(name);
    if (!object_.is_object()) {
        return nullptr;
    }
    const auto it = object_.find(name);
    return it == object_.end() ? nullptr : &*it;
}

void QuestFieldReader::Wrong(const char* name, const char* expected) {
    loader_.Problem(where_,
                    engine::Format("field '{0}' is not {1}; its default is kept", name, expected));
}

void QuestFieldReader::Bool(const char* name, bool& out) {
    if (const nlohmann::json* value = Find(name)) {
        if (value->is_boolean()) {
            out = value->get<bool>();
        } else {
            Wrong(name, "true or false");
        }
    }
}

void QuestFieldReader::Int(const char* name, std::int32_t& out) {
    if (const nlohmann::json* value = Find(name)) {
        // The range is tested in 64 bits before narrowing: 3000000000 is reported, not wrapped to
        // a negative number. A value written as 5.0 is a floating-point number in JSON and is
        // refused too.
        if (value->is_number_integer() &&
            value->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
            value->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max()) {
            out = static_cast<std::int32_t>(value->get<std::int64_t>());
        } else {
            Wrong(name, "a whole number of 32 bits");
        }
    }
}

void QuestFieldReader::Float(const char* name, float& out) {
    if (const nlohmann::json* value = Find(name)) {
        // Whole numbers are accepted as well, so 3 reads as 3.0.
        if (value->is_number() && std::isfinite(value->get<double>())) {
            out = value->get<float>();
        } else {
            Wrong(name, "a finite number");
        }
    }
}

void QuestFieldReader::String(const char* name, std::string& out) {
    if (const nlohmann::json* value = Find(name)) {
        if (value->is_string()) {
            out = value->get<std::string>();
        } else {
            Wrong(name, "a text");
        }
    }
}

void QuestFieldReader::Localized(const char* name, LocalizedString& out) {
    if (const nlohmann::json* value = Find(name)) {
        if (value->is_string()) {
            out = LocalizedString(value->get<std::string>());
        } else {
            Wrong(name, "a text key");
        }
    }
}

void QuestFieldReader::Enum(const char* name, std::initializer_list<const char*> names,
                            std::int32_t& out) {
    const nlohmann::json* value = Find(name);
    if (value == nullptr) {
        return;
    }
    // Names are compared exactly. With Info, Warning, Alert, Quest, the text "Alert" stores 2,
    // while "alert" or the number 2 falls through to the problem below.
    if (value->is_string()) {
        std::int32_t index = 0;
        for (const char* candidate : names) {
            if (value->get<std::string>() == candidate) {
                out = index;
                return;
            }
            ++index;
        }
    }
    std::string list;
    for (const char* candidate : names) {
        list += list.empty() ? candidate : std::string(", ") + candidate;
    }
    loader_.Problem(where_,
                    engine::Format("field '{0}' is none of {1}; its default is kept", name, list));
}

void QuestFieldReader::Finish() {
    if (!object_.is_object()) {
        return;
    }
    // Keys are only reported; the values already read stay in use.
    for (const auto& [key, value] : object_.items()) {
        if (seen_.count(key) == 0) {
            loader_.Problem(where_, engine::Format("unknown field '{0}' is ignored", key));
        }
    }
}

}  // namespace Ostrel::Quests
