/*
 * Implements the mission tests, mostly by reading the current state of the level afresh at each
 * call, so an answer can change back from true to false. Two keep state between calls: counter
 * conditions remember a baseline, and the timer condition remembers that it has made its start
 * attempt. Alarm and supplies split reading from judging: a replaceable reader supplies the data
 * and a static Holds decides.
 */
#include "game/missions/quests/QuestConditions.h"

#include "engine/core/Debug.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/security/SecurityManager.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/interaction/HologramView.h"
#include "game/characters/interaction/Inventory.h"
#include "game/characters/interaction/Terminal.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/progress/Statistics.h"
#include "game/missions/quests/QuestQueryItem.h"
#include "game/missions/quests/QuestTimerWidget.h"
#include "game/weapons/firearms/Arsenal.h"

namespace {

using Ostrel::CharacterController;

// Counts the characters listed right now that share a group bit and pass the test. With group 3, a
// character whose Group is 2 matches, since 2 & 3 is 2, while one whose Group is 4 does not.
std::int32_t CountCharacters(std::int32_t group, bool (*matches)(const CharacterController&)) {
    std::int32_t count = 0;
    for (const CharacterController* character : CharacterController::Instances()) {
        if (character != nullptr && (character->Group & group) != 0 && matches(*character)) {
            ++count;
        }
    }
    return count;
}

}  // namespace

bool CounterCondition::Check() {
    const std::int32_t now = Statistics::GetEventCount(Counter(), false);
    // Any negative value means no baseline yet. Events from before the first test therefore do not
    // count.
    if (_InitialAmmount < 0) {
        _InitialAmmount = now;
    }
    // With a baseline of 5 and Ammount 2, this holds from a count of 7. An Ammount of 0 holds on
    // the first test.
    return now >= Ammount + _InitialAmmount;
}

bool KillNPCCondition::Check() {
    return CountCharacters(Group, [](const CharacterController& c) { return c.Dead; }) >= Count;
}

bool StunNPCCondition::Check() {
    // A stunned character that dies leaves this count, and so does one that recovers, so the
    // required number must be stunned at the same moment.
    return CountCharacters(
               Group, [](const CharacterController& c) { return c.Stunned && !c.Dead; }) >= Count;
}

bool NPCObserveCondition::Check() {
    for (const AIGuardController* guard : AIGuardController::Instances()) {
        // A guard without a character has no group to compare, so it is passed over.
        const CharacterController* character = guard != nullptr ? guard->Character() : nullptr;
        if (character != nullptr && (character->Group & Group) != 0 &&
            guard->DetectPlayer().IsAlive()) {
            return true;
        }
    }
    return false;
}

bool HologramCondition::Check() {
    return Ostrel::Character::Interaction::HologramView::On();
}

bool PlayerDeadCondition::Check() {
    const CharacterController* player = CharacterController::LocalPlayer();
    return player != nullptr && player->Dead;
}

bool TakeDamageCondition::Check() {
    const CharacterController* player = CharacterController::LocalPlayer();
    // The bound is inclusive: with Damage 0, an unhurt player already satisfies it.
    return player != nullptr && player->AllDamage >= Damage;
}

bool EquipmentCondition::Check() {
    CharacterController* player = CharacterController::LocalPlayer();
    // An empty ItemID is refused up front, so an unset field cannot match a slot that has an empty
    // name.
    if (player == nullptr || ItemID.empty()) {
        return false;
    }
    const auto* arsenal = player->GetComponent<Ostrel::Weapon::Arsenal>();
    if (arsenal == nullptr) {
        return false;
    }
    for (const Ostrel::Weapon::Equipment& slot : arsenal->Equipment) {
        if (slot.Name == ItemID) {
            return true;
        }
    }
    return false;
}

bool PickUpCondition::Check() {
    CharacterController* player = CharacterController::LocalPlayer();
    if (player == nullptr || ItemID.empty()) {
        return false;
    }
    const auto* inventory = player->GetComponent<Ostrel::Character::Inventory>();
    return inventory != nullptr && inventory->Contain(ItemID);
}

bool ObjectStateCondition::Check() {
    if (QueryObjectID.empty()) {
        return false;
    }
    const QuestQueryItem* item = QuestQueryItem::GetItem(QueryObjectID);
    // The item and its provider may each be absent; either gap makes the condition false rather
    // than an error.
    const IObjectStateProvider* provider = item != nullptr ? item->QueryItem() : nullptr;
    return provider != nullptr && provider->CheckState(SelectedIndex);
}

bool TimerCondition::Check() {
    QuestTimerWidget* widget = QuestTimerWidget::Instance();
    if (!Initiated) {
        // Set whether or not a widget was found, so repeated tests neither restart the countdown
        // nor repeat the warning.
        Initiated = true;
        if (widget != nullptr) {
            widget->StartTimer(Time);
        } else {
            engine::Debug::LogWarning(
                "A timer condition found no countdown widget in the level; it never holds");
        }
        // The starting test returns false even for a Time of 0; the widget is first asked on the
        // following test.
        return false;
    }
    return widget != nullptr && widget->Finished();
}

bool DisableTerminalsCondition::Check() {
    const ILevelData& level = ApplicationManager::currentLevel();
    // An empty terminal list counts as all off, so without this check the condition could hold
    // while no level is ready.
    if (level.Empty() || ApplicationManager::isChangingLevel) {
        return false;
    }
    if (subIndex > 0 && level.subIndex() != subIndex) {
        return false;
    }
    for (const auto* terminal : Ostrel::Character::Interaction::Terminal::Instances()) {
        if (terminal != nullptr && terminal->On) {
            return false;
        }
    }
    return true;
}

bool AlarmCondition::Holds(bool alarmRaised, const AlertReading& reading) {
    // The two settings are exact opposites for ordinary numbers, and equality counts as calm: a
    // level of 0.7 against a threshold of 0.7 holds only when alarmRaised is false.
    return alarmRaised ? reading.level > reading.threshold : reading.level <= reading.threshold;
}

std::optional<AlarmCondition::AlertReading> AlarmCondition::ReadSecurityManager() {
    const SecurityManager* manager = SecurityManager::Instance();
    if (manager == nullptr) {
        return std::nullopt;
    }
    return AlertReading{manager->AlertLevel, manager->AlertTreshhold};
}

bool AlarmCondition::Check() {
    // A reader that is set replaces the security manager entirely. With no reading the condition
    // fails for both settings, so a missing manager does not pass for a quiet level.
    const std::optional<AlertReading> reading = AlertReader ? AlertReader() : ReadSecurityManager();
    return reading.has_value() && Holds(AlarmRaised, *reading);
}

bool SuppliesCondition::Holds(const std::string& itemId,
                              const std::vector<SuppliesRecord>& supplies) {
    if (itemId.empty()) {
        return false;
    }
    for (const SuppliesRecord& item : supplies) {
        // Both tests must pass on the same record: an unused "MedKit" beside a used "Bomb" does
        // not satisfy an itemId of "MedKit".
        if (item.used && item.kind == itemId) {
            return true;
        }
    }
    return false;
}

std::vector<SuppliesRecord> SuppliesCondition::LevelSupplies() {
    return {};
}

bool SuppliesCondition::Check() {
    return Holds(ItemID, SuppliesReader ? SuppliesReader() : LevelSupplies());
}
