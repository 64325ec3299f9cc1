/*
 * Gives an object with a renderer its own material copy, carrying the tag and colours of its
 * hologram class. Awake makes the first copy, Start puts the object in a shared list, and
 * HologramManager walks that list calling UpdateHoloType, which copies again when the renderer's
 * material or the class has changed. LookOf and ColorNamed turn the class into a tag and colours.
 */
#include "game/characters/hologram/HologramTypeChanger.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/framework/config/ColorManagerConfig.h"

namespace {

using HoloType = HologramTypeChanger::HoloType;

const bool kRegistered = [] {
    engine::RegisterType<HologramTypeChanger>("HologramTypeChanger")
        .Base<engine::Behaviour>()
        .Field("holoTypeList", &HologramTypeChanger::holoTypeList, engine::kAuthored);
    return true;
}();

// Indexed by the numeric value of HoloType, so the rows must stay in the order of those values.
// Classes may share a tag and differ only in colour, as rows 1 and 2 do with "Character".
constexpr std::array<HologramTypeChanger::ClassLook, 9> kLooks{{
    {"All", "Hologram All", "Hologram All Back"},
    {"Character", "Hologram Character Hero", "Hologram Character Hero Back"},
    {"Character", "Hologram Character Enemy", "Hologram Character Enemy Back"},
    {"All", "Hologram Interactive Object", "Hologram Interactive Object Back"},
    {"All", "Hologram Enemy Object", "Hologram Enemy Object Back"},
    {"TerminalLinesIn", "Hologram Terminal Lines In", "Hologram Terminal Lines In Back"},
    {"TerminalLinesOut", "Hologram Terminal Lines Out", "Hologram Terminal Lines Out Back"},
    {"Terminal", "Hologram Terminal", "Hologram Terminal Back"},
    {"VisionZone", "Hologram Enemy Object", "Hologram Enemy Object Back"},
}};

std::vector<HologramTypeChanger*>& Listed() {
    static std::vector<HologramTypeChanger*> listed;
    return listed;
}

}  // namespace

HologramTypeChanger::ClassLook HologramTypeChanger::LookOf(HoloType type) {
    const auto index = static_cast<std::int32_t>(type);
    // A value outside the table, for example 9 with its nine rows, gets the look of row 0 instead
    // of reading past the end.
    if (index < 0 || index >= static_cast<std::int32_t>(kLooks.size())) {
        return kLooks[0];
    }
    return kLooks[static_cast<std::size_t>(index)];
}

engine::Color HologramTypeChanger::ColorNamed(std::string_view name, std::string_view objectName) {
    const std::shared_ptr<Ostrel::DB::ColorManagerConfig> config =
        Ostrel::DB::ColorManagerConfig::Instance();
    if (config != nullptr) {
        if (const auto found = config->GetRefColor(name)) {
            return found->color;
        }
    }
    // The set is shared by all objects, so a missing colour is reported once per name, with the
    // first object that asked. The configuration is still asked on every call, so a colour that
    // becomes available later is used.
    static std::set<std::string, std::less<>> warned;
    if (!warned.contains(name)) {
        warned.emplace(name);
        engine::Debug::LogWarningFormat(
            "HologramTypeChanger on {0}: the colour configuration has no colour \"{1}\"; white is "
            "used",
            objectName, name);
    }
    return kDefaultColor;
}

const std::vector<HologramTypeChanger*>& HologramTypeChanger::Instances() {
    return Listed();
}

HologramTypeChanger::~HologramTypeChanger() {
    // OnDestroy unlists as well, and erasing an absent entry does nothing. Doing it here too
    // ensures that the list keeps no pointer to a deleted object, which the sweep would then call.
    Unlist();
}

HologramTypeChanger::HoloType HologramTypeChanger::WantedType() const {
    return holoTypeList.empty() ? HoloType::All : holoTypeList.front();
}

void HologramTypeChanger::Awake() {
    _Renderer = engine::Ref<engine::Renderer>(GetGameObject().GetComponent<engine::Renderer>());
    if (engine::Renderer* renderer = _Renderer.Get()) {
        RefreshMaterial(renderer->SharedMaterial());
    }
}

void HologramTypeChanger::Start() {
    // A second entry would make the sweep visit this object twice in each pass.
    if (std::find(Listed().begin(), Listed().end(), this) == Listed().end()) {
        Listed().push_back(this);
    }
}

void HologramTypeChanger::OnDestroy() {
    Unlist();
}

void HologramTypeChanger::Unlist() {
    std::erase(Listed(), this);
}

void HologramTypeChanger::SetFirstClassAll() {
    if (holoTypeList.empty()) {
        holoTypeList.push_back(HoloType::All);
    } else {
        // WantedType reads only the first entry, so the others stay as they are; the material
        // follows at the next UpdateHoloType.
        holoTypeList.front() = HoloType::All;
    }
}

void HologramTypeChanger::UpdateHoloType() {
    engine::Renderer* renderer = _Renderer.Get();
    if (renderer == nullptr) {
        return;
    }
    const std::shared_ptr<engine::Material> shared = renderer->SharedMaterial();
    // Pointers are compared, not contents: the work is skipped only while the renderer still
    // reports the copy made here and the class is unchanged.
    if (_CurrentMaterial != nullptr && _CurrentMaterial == shared &&
        _CurrentHoloType == WantedType()) {
        return;
    }
    RefreshMaterial(shared);
}

void HologramTypeChanger::RefreshMaterial(const std::shared_ptr<engine::Material>& material) {
    engine::Renderer* renderer = _Renderer.Get();
    if (renderer == nullptr) {
        return;
    }
    // The copy keeps this object's tag and colours off a material that other objects may share.
    // For a null material a new one is made, so the setters below have something to write to.
    _CurrentMaterial = material != nullptr ? std::make_shared<engine::Material>(*material)
                                           : std::make_shared<engine::Material>();
    _CurrentHoloType = WantedType();
    const ClassLook look = LookOf(_CurrentHoloType);
    _CurrentMaterial->SetOverrideTag(TagName, look.tag);
    _CurrentMaterial->SetColor("_HoloColor", ColorNamed(look.colorName, Name()));
    _CurrentMaterial->SetColor("_HoloBackColor", ColorNamed(look.backColorName, Name()));
    renderer->SetMaterial(_CurrentMaterial);
}
