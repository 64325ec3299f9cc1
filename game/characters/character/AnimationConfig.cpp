/*
 * Describes the animation configuration and the structs nested in it to the engine's type
 * registry, and looks up sets in it by name. Registration is a side effect of initialising a
 * namespace-scope constant, so no caller has to trigger it. The two lookups scan the lists of a
 * configuration that is already filled and hand back copies, leaving the configuration unchanged.
 */
#include "game/characters/character/AnimationConfig.h"

#include "engine/assets/TypeRegistry.h"
#include "game/framework/config/ConfigLookup.h"

namespace {

// Each string is given separately from its member pointer, so renaming a member does not rename
// the registered field. A clip added to the struct stays unknown to the registry until it gets a
// line here.
void RegisterWeaponSet() {
    engine::RegisterType<WeaponAnimationSet>("WeaponAnimationSet")
        .Field("Name", &WeaponAnimationSet::Name)
        .Field("Idle", &WeaponAnimationSet::Idle)
        .Field("Walk_F", &WeaponAnimationSet::Walk_F)
        .Field("Run_F", &WeaponAnimationSet::Run_F)
        .Field("Walk_B", &WeaponAnimationSet::Walk_B)
        .Field("Run_B", &WeaponAnimationSet::Run_B)
        .Field("Walk_Strafe_R", &WeaponAnimationSet::Walk_Strafe_R)
        .Field("Run_Strafe_R", &WeaponAnimationSet::Run_Strafe_R)
        .Field("Walk_Strafe_L", &WeaponAnimationSet::Walk_Strafe_L)
        .Field("Run_Strafe_L", &WeaponAnimationSet::Run_Strafe_L)
        .Field("Walk_Strafe_FR", &WeaponAnimationSet::Walk_Strafe_FR)
        .Field("Run_Strafe_FR", &WeaponAnimationSet::Run_Strafe_FR)
        .Field("Walk_Strafe_FL", &WeaponAnimationSet::Walk_Strafe_FL)
        .Field("Run_Strafe_FL", &WeaponAnimationSet::Run_Strafe_FL)
        .Field("Walk_Strafe_BR", &WeaponAnimationSet::Walk_Strafe_BR)
        .Field("Run_Strafe_BR", &WeaponAnimationSet::Run_Strafe_BR)
        .Field("Walk_Strafe_BL", &WeaponAnimationSet::Walk_Strafe_BL)
        .Field("Run_Strafe_BL", &WeaponAnimationSet::Run_Strafe_BL)
        .Field("Guard_Shot", &WeaponAnimationSet::Guard_Shot);
}

// The value itself carries nothing; it exists so that the lambda runs once during static
// initialisation. The element types are registered ahead of AnimationConfig, whose lists hold
// them.
const bool kRegistered = [] {
    engine::RegisterType<CoupledAnimationSet>("CoupledAnimationSet")
        .Field("PlayerAnimation", &CoupledAnimationSet::PlayerAnimation)
        .Field("TargetAnimation", &CoupledAnimationSet::TargetAnimation);
    engine::RegisterType<ContainerAnimationSet>("ContainerAnimationSet")
        .Field("Name", &ContainerAnimationSet::Name)
        .Field("GetInAnimation", &ContainerAnimationSet::GetInAnimation)
        .Field("GetOutAnimation", &ContainerAnimationSet::GetOutAnimation)
        .Field("TakeOutAnimation", &ContainerAnimationSet::TakeOutAnimation)
        .Field("TakenOutAnimation", &ContainerAnimationSet::TakenOutAnimation);
    RegisterWeaponSet();
    engine::RegisterType<AnimationConfig>("AnimationConfig")
        .Field("FrontSilentKill", &AnimationConfig::FrontSilentKill)
        .Field("BackSilentKill", &AnimationConfig::BackSilentKill)
        .Field("ContainerAnimations", &AnimationConfig::ContainerAnimations)
        .Field("WeaponAnimations", &AnimationConfig::WeaponAnimations);
    return true;
}();

}  // namespace

// Names are compared exactly, case included, in list order. The returned copy shares ownership of
// its clips, so they outlive a later change to the list.
std::optional<WeaponAnimationSet> AnimationConfig::FindWeaponSet(std::string_view name) const {
    return Ostrel::DB::FirstMatch(WeaponAnimations,
                                  [&](const WeaponAnimationSet& set) { return set.Name == name; });
}

// Works as FindWeaponSet does: with two sets of the same name, the later one is never reached.
std::optional<ContainerAnimationSet> AnimationConfig::FindContainerSet(
    std::string_view name) const {
    return Ostrel::DB::FirstMatch(
        ContainerAnimations, [&](const ContainerAnimationSet& set) { return set.Name == name; });
}
