#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A text key ("General/TaskName") that authored data and code carry, resolved
// in the current language's string table when it is shown. Only strings at
// stage Initialized are usable: one made by code with a key is, one made
// empty is not (authored strings carry their stage).
class LocalizedString {
public:
    // Where the authoring tool stands with the string.
    enum class Stage : std::int32_t { Options = 0, SelectKey = 1, AddNewKey = 2, Initialized = 3 };

    LocalizedString() = default;
    explicit LocalizedString(std::string key) : key_(std::move(key)), stage_(Stage::Initialized) {}

    [[nodiscard]] const std::string& Key() const { return key_; }
    [[nodiscard]] bool Initialized() const { return stage_ == Stage::Initialized; }

    // The current language's text of the key: "" for an empty key or when
    // no table could be loaded, none when the table lacks the key. An
    // uninitialised string logs the error "Attempted to use uninitialized
    // LocalizedString" and gives "".
    [[nodiscard]] std::optional<std::string> GetValue() const;

    // A new initialised string with the key "General/Default".
    [[nodiscard]] static LocalizedString DefaultString() {
        return LocalizedString("General/Default");
    }

private:
    friend struct LocalizedStringReflection;

    // Read and written by the reflection as "_Key", "_TmpKey", "_TmpValue"
    // and "_Stage"; the two working values belong to the authoring tools and
    // are ignored at run time.
    std::string key_;
    std::string tmpKey_;
    std::string tmpValue_;
    Stage stage_ = Stage::Options;
};

// The current language's text of a key, by the rules of GetValue (without
// the stage check).
[[nodiscard]] std::optional<std::string> LookUpLocalizedText(std::string_view key);
