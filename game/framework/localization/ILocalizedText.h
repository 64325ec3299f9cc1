#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What the localization components need of the interface toolkit's widgets.
// The interface layer's text and drop-down components implement these
// (on the object that carries TextLocalization or DropdownLocalization).

// An interface text.
class ILocalizedText {
public:
    virtual ~ILocalizedText() = default;
    [[nodiscard]] virtual std::string GetText() const = 0;
    virtual void SetText(std::string_view text) = 0;
};

// A drop-down list: its options' texts, the chosen option and the caption
// that shows it.
class ILocalizedDropdown {
public:
    virtual ~ILocalizedDropdown() = default;
    [[nodiscard]] virtual std::size_t OptionCount() const = 0;
    [[nodiscard]] virtual std::string OptionText(std::size_t index) const = 0;
    virtual void SetOptionText(std::size_t index, std::string_view text) = 0;
    // The chosen option's index.
    [[nodiscard]] virtual int Value() const = 0;
    virtual void SetCaptionText(std::string_view text) = 0;
};
