/*
 * Makes the player's settings known to the type registry and carries out the operations that span
 * the whole set. Registration happens during static initialisation and lists just the applied
 * value of a property, so after a read TakeApplied brings the pending value into line. Apply,
 * Cancel and TakeApplied go through ForEachProperty, while SetDefaults and RepairValues write
 * values directly through Reset. A new property therefore needs an entry in the registration, in
 * ForEachProperty and in SetDefaults.
 */
#include "game/framework/config/Settings.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "game/framework/config/GameSettings.h"

namespace {

// SettingProperty<T> is a separate class for each T, so each value type is registered under its
// own name. Leaving the pending value out of the fields keeps it out of the record.
template <class T>
void RegisterProperty(const char* name) {
    engine::RegisterType<SettingProperty<T>>(name).Field(
        "_AppliedSetting", &SettingProperty<T>::_AppliedSetting, engine::kSaved);
}

// The bool exists so that its initialiser runs the registration. A property with a new value type
// needs its own RegisterProperty line here.
const bool kRegistered = [] {
    RegisterProperty<bool>("SettingProperty`1[[System.Boolean]]");
    RegisterProperty<std::int32_t>("SettingProperty`1[[System.Int32]]");
    RegisterProperty<float>("SettingProperty`1[[System.Single]]");
    RegisterProperty<std::string>("SettingProperty`1[[System.String]]");
    RegisterProperty<Settings::ShootingModeType>("SettingProperty`1[[Settings+ShootingModeType]]");
    // These numbers repeat the enum's declared values and have to change together with them.
    engine::RegisterEnum<Settings::ShootingModeType>(
        "Settings+ShootingModeType", {{"DragRelease", 0}, {"DragOnly", 1}, {"Mixed", 2}});
    engine::RegisterType<Settings>("Settings")
        .Field("MainVolume", &Settings::MainVolume, engine::kSaved)
        .Field("FXVolume", &Settings::FXVolume, engine::kSaved)
        .Field("MusicVolume", &Settings::MusicVolume, engine::kSaved)
        .Field("VSync", &Settings::VSync, engine::kSaved)
        .Field("FrameRateLimit", &Settings::FrameRateLimit, engine::kSaved)
        .Field("Resolution", &Settings::Resolution, engine::kSaved)
        .Field("Reflections", &Settings::Reflections, engine::kSaved)
        .Field("Language", &Settings::Language, engine::kSaved)
        .Field("Dialogs", &Settings::Dialogs, engine::kSaved)
        .Field("Sensitivity", &Settings::Sensitivity, engine::kSaved)
        .Field("ShootingMode", &Settings::ShootingMode, engine::kSaved)
        .Field("DynamicJoysticks", &Settings::DynamicJoysticks, engine::kSaved)
        .Field("Allow3DTouch", &Settings::Allow3DTouch, engine::kSaved)
        .Field("ToggleRun", &Settings::ToggleRun, engine::kSaved)
        .Field("AllowJoystickAutoConnect", &Settings::AllowJoystickAutoConnect, engine::kSaved)
        .Field("Blood", &Settings::Blood, engine::kSaved)
        .Field("DialoguesVolume", &Settings::DialoguesVolume, engine::kSaved)
        .Field("VideoRecording", &Settings::VideoRecording, engine::kSaved);
    return true;
}();

// Visits each property in declaration order.
template <class F>
void ForEachProperty(Settings& s, F&& visit) {
    visit(s.MainVolume);
    visit(s.FXVolume);
    visit(s.MusicVolume);
    visit(s.VSync);
    visit(s.FrameRateLimit);
    visit(s.Resolution);
    visit(s.Reflections);
    visit(s.Language);
    visit(s.Dialogs);
    visit(s.Sensitivity);
    visit(s.ShootingMode);
    visit(s.DynamicJoysticks);
    visit(s.Allow3DTouch);
    visit(s.ToggleRun);
    visit(s.AllowJoystickAutoConnect);
    visit(s.Blood);
    visit(s.DialoguesVolume);
    visit(s.VideoRecording);
}

// T is deduced from both arguments and must agree, so a literal's type matters: 1.0f fits a float
// property, while 1.0 would not compile. Writing both fields leaves no pending edit behind.
template <class T>
void Reset(SettingProperty<T>& property, T value) {
    property._PreviewSetting = value;
    property._AppliedSetting = value;
}

// The finite test is needed because NaN < 0 is false, so the sign test alone would let NaN
// through. There is no upper bound: -0.1 becomes 1, while 1.5 stays.
void RepairVolume(SettingProperty<float>& volume, const char* name, const std::string& file) {
    const float value = volume._AppliedSetting;
    if (!std::isfinite(value) || value < 0) {
        engine::Debug::LogWarningFormat("{0}: the setting {1} holds {2}; using the default 1", file,
                                        name, value);
        Reset(volume, 1.0f);
    }
}

}  // namespace

void Settings::Apply() {
    ForEachProperty(*this, [](auto& property) { property.Apply(); });
}

void Settings::Cancel() {
    ForEachProperty(*this, [](auto& property) { property.Cancel(); });
}

void Settings::TakeApplied() {
    ForEachProperty(*this, [](auto& property) { property.TakeApplied(); });
}

void Settings::SetDefaults() {
    Reset(MainVolume, 1.0f);
    Reset(FXVolume, 1.0f);
    Reset(MusicVolume, 1.0f);
    Reset(VSync, true);
    Reset(FrameRateLimit, 60);
    Reset(Resolution, GameSettings::DefaultResolution());
    Reset(Reflections, true);
    Reset(Language, GameSettings::GetDefaultLanguage());
    Reset(Dialogs, true);
    Reset(Sensitivity, 0.5f);
    Reset(ShootingMode, ShootingModeType::DragRelease);
    Reset(DynamicJoysticks, true);
    Reset(Allow3DTouch, true);
    Reset(ToggleRun, false);
    Reset(AllowJoystickAutoConnect, true);
    Reset(Blood, true);
    Reset(DialoguesVolume, 1.0f);
    Reset(VideoRecording, true);
}

void Settings::RepairValues(const std::string& fileName) {
    RepairVolume(MainVolume, "MainVolume", fileName);
    RepairVolume(FXVolume, "FXVolume", fileName);
    RepairVolume(MusicVolume, "MusicVolume", fileName);
    RepairVolume(DialoguesVolume, "DialoguesVolume", fileName);
    // The scale must be above 0 and no more than 1: 0 and 1.25 are replaced, 0.5 and 1 are kept.
    // The fallback is fetched once, so the warning names the same value that is stored.
    const float scale = Resolution._AppliedSetting;
    if (!std::isfinite(scale) || scale <= 0 || scale > 1) {
        const float fallback = GameSettings::DefaultResolution();
        engine::Debug::LogWarningFormat(
            "{0}: the setting Resolution holds {1}; using the default {2}", fileName, scale,
            fallback);
        Reset(Resolution, fallback);
    }
}
