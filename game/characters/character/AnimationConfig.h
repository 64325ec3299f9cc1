#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "game/framework/core/SingletonScriptableObject.h"

// The two halves of a paired silent-kill clip.
struct CoupledAnimationSet {
    std::shared_ptr<engine::AnimationClip> PlayerAnimation;  // the killer's
    std::shared_ptr<engine::AnimationClip> TargetAnimation;  // the victim's
};

// The clips a character plays at a hiding place of kind `Name`: entering,
// leaving, pulling a body out, being pulled out.
struct ContainerAnimationSet {
    std::string Name;
    std::shared_ptr<engine::AnimationClip> GetInAnimation;
    std::shared_ptr<engine::AnimationClip> GetOutAnimation;
    std::shared_ptr<engine::AnimationClip> TakeOutAnimation;
    std::shared_ptr<engine::AnimationClip> TakenOutAnimation;
};

// The aimed locomotion and shot clips of one weapon kind, chosen by the
// weapon's animation set name. The six Run_Strafe_* clips have no slot in
// the human animator and are carried only.
struct WeaponAnimationSet {
    std::string Name;
    std::shared_ptr<engine::AnimationClip> Idle;
    std::shared_ptr<engine::AnimationClip> Walk_F;
    std::shared_ptr<engine::AnimationClip> Run_F;
    std::shared_ptr<engine::AnimationClip> Walk_B;
    std::shared_ptr<engine::AnimationClip> Run_B;
    std::shared_ptr<engine::AnimationClip> Walk_Strafe_R;
    std::shared_ptr<engine::AnimationClip> Run_Strafe_R;
    std::shared_ptr<engine::AnimationClip> Walk_Strafe_L;
    std::shared_ptr<engine::AnimationClip> Run_Strafe_L;
    std::shared_ptr<engine::AnimationClip> Walk_Strafe_FR;
    std::shared_ptr<engine::AnimationClip> Run_Strafe_FR;
    std::shared_ptr<engine::AnimationClip> Walk_Strafe_FL;
    std::shared_ptr<engine::AnimationClip> Run_Strafe_FL;
    std::shared_ptr<engine::AnimationClip> Walk_Strafe_BR;
    std::shared_ptr<engine::AnimationClip> Run_Strafe_BR;
    std::shared_ptr<engine::AnimationClip> Walk_Strafe_BL;
    std::shared_ptr<engine::AnimationClip> Run_Strafe_BL;
    std::shared_ptr<engine::AnimationClip> Guard_Shot;
};

// The animation sets of the human characters, resource "ConfigAnimationConfig"
// (loaded once and kept). A clip path that does not load leaves that clip
// empty (the loader's warning names it); an empty clip in a slot plays the
// animator's original clip.
class AnimationConfig final : public SingletonScriptableObject<AnimationConfig> {
public:
    std::vector<CoupledAnimationSet> FrontSilentKill;
    std::vector<CoupledAnimationSet> BackSilentKill;
    std::vector<ContainerAnimationSet> ContainerAnimations;
    std::vector<WeaponAnimationSet> WeaponAnimations;

    // The first weapon set bearing `name`; none when no set does.
    [[nodiscard]] std::optional<WeaponAnimationSet> FindWeaponSet(std::string_view name) const;
    // The first hiding-place set bearing `name`; none when no set does.
    [[nodiscard]] std::optional<ContainerAnimationSet> FindContainerSet(
        std::string_view name) const;
};
