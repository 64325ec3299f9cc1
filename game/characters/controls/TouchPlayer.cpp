/*
 * Forwards touch commands and queries to the local CharacterController. Each method looks the
 * player up again, so no pointer is kept between calls and a player that appears or goes away is
 * noticed at the next one. Without a player the commands are dropped and the queries answer false,
 * nullopt or 0.
 */
#include "game/characters/controls/TouchPlayer.h"

#include "engine/core/GameObject.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/interaction/InteractionController.h"

namespace Ostrel::UI {

namespace {

CharacterController* Player() {
    return CharacterController::LocalPlayer();
}

}  // namespace

bool TouchPlayer::Exists() const {
    return Player() != nullptr;
}

void TouchPlayer::StartBattleMode() {
    if (CharacterController* player = Player()) {
        player->StartBattleMode(false);
    }
}

void TouchPlayer::StopBattleMode() {
    if (CharacterController* player = Player()) {
        player->StopBattleMode(false);
    }
}

void TouchPlayer::UpdateAim(const engine::Vector3& direction) {
    if (CharacterController* player = Player()) {
        player->UpdateAim(direction, true);
    }
}

void TouchPlayer::Fire() {
    if (CharacterController* player = Player()) {
        player->Fire();
    }
}

bool TouchPlayer::SilentKill() {
    CharacterController* player = Player();
    // The null test comes first so that the short circuit never calls SilentKill without a player.
    return player != nullptr && player->SilentKill();
}

void TouchPlayer::InteractStart() {
    if (CharacterController* player = Player()) {
        player->InteractStart();
    }
}

void TouchPlayer::InteractEnd() {
    if (CharacterController* player = Player()) {
        player->InteractEnd();
    }
}

std::optional<std::string> TouchPlayer::WeaponName() const {
    const CharacterController* player = Player();
    const Character::IArsenal* arsenal = player != nullptr ? player->Arsenal() : nullptr;
    std::string name;
    int bullets = 0;
    // CurrentSlot takes both name and bullets, but only its result and the name matter here; a
    // false result gives nullopt, not an empty name.
    if (arsenal == nullptr || !arsenal->CurrentSlot(name, bullets)) {
        return std::nullopt;
    }
    return name;
}

float TouchPlayer::SelectedInteractionDuration() const {
    const CharacterController* player = Player();
    const auto* interaction =
        player != nullptr
            ? player->GetGameObject().GetComponent<Character::Interaction::InteractionController>()
            : nullptr;
    // The selection may be another kind of object; dynamic_cast gives null for that as well as for
    // a null pointer, and the duration falls to 0.
    const auto* item = interaction != nullptr
                           ? dynamic_cast<const Character::Interaction::IInteractionItem*>(
                                 interaction->SelectedObject())
                           : nullptr;
    return item != nullptr ? item->GetDuration() : 0.0f;
}

}  // namespace Ostrel::UI
