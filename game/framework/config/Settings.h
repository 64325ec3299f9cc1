#pragma once

// The player's settings: eighteen setting properties, stored together in
// "settings.data" as a binary object graph whose top-level record is
// "Settings", one member per property named as the field, each a record with
// the one member "_AppliedSetting".

#include <cstdint>
#include <string>

#include "game/framework/config/SettingProperty.h"

class Settings {
public:
    enum class ShootingModeType : std::int32_t { DragRelease = 0, DragOnly = 1, Mixed = 2 };

    SettingProperty<float> MainVolume;
    SettingProperty<float> FXVolume;
    SettingProperty<float> MusicVolume;
    SettingProperty<bool> VSync;
    SettingProperty<std::int32_t> FrameRateLimit;
    // The properties below were added over time: a file may not hold them.
    SettingProperty<float> Resolution;
    SettingProperty<bool> Reflections;
    SettingProperty<std::string> Language;
    SettingProperty<bool> Dialogs;
    SettingProperty<float> Sensitivity;
    SettingProperty<ShootingModeType> ShootingMode;
    SettingProperty<bool> DynamicJoysticks;
    SettingProperty<bool> Allow3DTouch;
    SettingProperty<bool> ToggleRun;
    SettingProperty<bool> AllowJoystickAutoConnect;
    SettingProperty<bool> Blood;
    SettingProperty<float> DialoguesVolume;
    SettingProperty<bool> VideoRecording;

    // Each property's Apply / Cancel, in declaration order.
    void Apply();
    void Cancel();

    // Gives every property its default in both values (no events).
    void SetDefaults();
    // The applied values become the pending ones (after reading a file).
    void TakeApplied();
    // Replaces values no setting can hold (a render scale of 0 or less, a
    // negative or non-finite volume) by their defaults, with a warning naming
    // the setting and the file.
    void RepairValues(const std::string& fileName);
};
