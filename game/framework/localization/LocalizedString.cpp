/*
 * Resolves a text key in the current string table and keeps two outcomes apart: an empty string
 * when there is nothing to look up, no value when the table lacks the key. GetValue adds the stage
 * check and then relies on LookUpLocalizedText, which DropdownLocalization calls directly with
 * plain keys.
 */
#include "game/framework/localization/LocalizedString.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/platform/Localization.h"

// Stands outside the unnamed namespace because the friend declaration in LocalizedString names
// this global type; that gives it access to the private fields.
struct LocalizedStringReflection {
    static bool Register();
};

bool LocalizedStringReflection::Register() {
    engine::RegisterEnum<LocalizedString::Stage>(
        "LocalizedString+Stage",
        {{"Options", 0}, {"SelectKey", 1}, {"AddNewKey", 2}, {"Initialized", 3}});
    engine::RegisterType<LocalizedString>("LocalizedString")
        .Field("_Key", &LocalizedString::key_)
        .Field("_TmpKey", &LocalizedString::tmpKey_)
        .Field("_TmpValue", &LocalizedString::tmpValue_)
        .Field("_Stage", &LocalizedString::stage_);
    return true;
}

namespace {

const bool kRegistered = LocalizedStringReflection::Register();

}  // namespace

std::optional<std::string> LookUpLocalizedText(std::string_view key) {
    if (key.empty() || !engine::Localization::HasTable()) {
        return std::string();
    }
    std::string text;
    if (!engine::Localization::TryGet(key, text)) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> LocalizedString::GetValue() const {
    if (!Initialized()) {
        engine::Debug::LogError("Attempted to use uninitialized LocalizedString");
        return std::string();
    }
    return LookUpLocalizedText(key_);
}
