#pragma once

#include <cstdint>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "game/framework/localization/LocalizedString.h"

namespace Ostrel::Quests {

class QuestTreeLoader;

// Reads the named fields of one JSON object of a mission file into values,
// each kept at its default when absent; a value of the wrong type is a
// problem naming the field. Finish() reports the fields nobody asked for.
class QuestFieldReader {
public:
    QuestFieldReader(QuestTreeLoader& loader, const nlohmann::json& object, std::string where);

    void Bool(const char* name, bool& out);
    void Int(const char* name, std::int32_t& out);
    void Float(const char* name, float& out);
    void String(const char* name, std::string& out);
    // A localized text, stored as its key.
    void Localized(const char* name, LocalizedString& out);
    // An enumeration stored by name: the index of `name` in `names`.
    void Enum(const char* name, std::initializer_list<const char*> names, std::int32_t& out);
    // Marks a field as read by someone else.
    void Skip(const char* name) { seen_.insert(name); }
    void Finish();

    [[nodiscard]] const std::string& Where() const { return where_; }

private:
    const nlohmann::json* Find(const char* name);
    void Wrong(const char* name, const char* expected);

    QuestTreeLoader& loader_;
    const nlohmann::json& object_;
    std::string where_;
    std::set<std::string> seen_;
};

}  // namespace Ostrel::Quests
