#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/characters/interaction/IHologramClass.h"

// Gives the renderer on its object its class in the see-through view: the
// material tag "HoloType" that picks the hologram camera's sub-shader, and
// the two colours "_HoloColor" and "_HoloBackColor" named for the class in
// the colour configuration.
//
// Only the first entry of holoTypeList counts (none: All). Other code demotes
// an object by setting that entry to All (a used terminal, a dead guard);
// HologramManager's sweep applies the change within one pass.
//
// Materials: the changer gives its renderer its own copy of the shared
// material, owned by the renderer (and held by the changer); a refresh
// replaces the copy, so the old one is freed. A renderer without a material gets a new empty
// one. A changer without a renderer does nothing (the sweep skips it).
//
// A class colour missing from the configuration is a warning naming the
// colour and the object (once per colour) and the colour kDefaultColor.
// Main thread only.
class HologramTypeChanger final : public engine::Behaviour,
                                  public Ostrel::Character::Interaction::IHologramClass {
public:
    enum class HoloType : std::int32_t {
        All = 0,
        CharacterHero = 1,
        CharacterEnemy = 2,
        InteractiveObject = 3,
        EnemyObject = 4,
        TerminalLinesIn = 5,
        TerminalLinesOut = 6,
        Terminal = 7,
        VisionZone = 8,
    };
    struct ClassLook {
        std::string_view tag;
        std::string_view colorName;
        std::string_view backColorName;
    };

    static constexpr std::string_view TagName = "HoloType";
    static constexpr engine::Color kDefaultColor{1.0f, 1.0f, 1.0f, 1.0f};

    std::vector<HoloType> holoTypeList;
    std::shared_ptr<engine::Material> _CurrentMaterial;
    engine::Ref<engine::Renderer> _Renderer;
    HoloType _CurrentHoloType = HoloType::All;

    // The tag and colour names of a class (any other value: All's).
    [[nodiscard]] static ClassLook LookOf(HoloType type);
    // The named colour of the configuration; kDefaultColor with a warning
    // naming `name` and `objectName` when it is missing.
    [[nodiscard]] static engine::Color ColorNamed(std::string_view name,
                                                  std::string_view objectName);
    // Every changer that has started and is not destroyed, in start order.
    // Valid until the next changer starts or is destroyed.
    [[nodiscard]] static const std::vector<HologramTypeChanger*>& Instances();

    // The class the changer is to show: holoTypeList's first entry, or All.
    [[nodiscard]] HoloType WantedType() const;
    // Demotes the object to All (holoTypeList's first entry; the sweep shows it).
    void SetFirstClassAll() override;
    // Refreshes the material when the class or the renderer's material changed.
    void UpdateHoloType();
    void RefreshMaterial(const std::shared_ptr<engine::Material>& material);

    [[nodiscard]] int ExecutionOrder() const override { return -15; }
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

    ~HologramTypeChanger() override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Unlist();
};
