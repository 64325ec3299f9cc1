#pragma once

// One player setting: a pending value the settings screen changes while the
// player browses, and the applied value the settings file keeps. Only the
// applied value is stored ("_AppliedSetting").

#include <utility>

#include "engine/core/Event.h"

template <class T>
class SettingProperty {
public:
    // Both values the zero value of T, or both `value`.
    SettingProperty() = default;
    explicit SettingProperty(T value) : _PreviewSetting(value), _AppliedSetting(std::move(value)) {}

    // The pending value (it equals the applied one unless the player changed it).
    [[nodiscard]] const T& Value() const { return _PreviewSetting; }
    // Sets the pending value and raises OnValueChanged with it, changed or not.
    void SetValue(T value) {
        _PreviewSetting = std::move(value);
        OnValueChanged.Invoke(_PreviewSetting);
    }
    [[nodiscard]] bool Modified() const { return !(_PreviewSetting == _AppliedSetting); }
    [[nodiscard]] const T& Applied() const { return _AppliedSetting; }

    // Commits the pending value; raises OnValueChanged, then OnValueApplied.
    void Apply() {
        _AppliedSetting = _PreviewSetting;
        OnValueChanged.Invoke(_PreviewSetting);
        OnValueApplied.Invoke(_AppliedSetting);
    }
    // Returns the pending value to the applied one; raises OnValueChanged.
    void Cancel() {
        _PreviewSetting = _AppliedSetting;
        OnValueChanged.Invoke(_AppliedSetting);
    }
    // Raises OnValueChanged with the current value.
    void Refresh() { OnValueChanged.Invoke(Value()); }
    // After the applied value was read from the file: the pending one follows.
    void TakeApplied() { _PreviewSetting = _AppliedSetting; }

    T _PreviewSetting{};
    T _AppliedSetting{};
    engine::Event<T> OnValueChanged;
    engine::Event<T> OnValueApplied;
};
