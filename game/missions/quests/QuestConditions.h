#pragma once

// The condition kinds of mission tasks. Each tests one fact of the running
// level when its task asks; a condition whose subject does not exist (no
// player, no such object, no counter yet) does not hold.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/missions/quests/QuestCondition.h"

class AIGuardController;

// Counter rule: the level's statistics counter `Counter()` has grown by at
// least Ammount since the condition's first test (its baseline, taken once
// for the condition's whole life).
class CounterCondition : public QuestCondition {
public:
    std::int32_t Ammount = 1;
    // The baseline; -1 until the first test.
    std::int32_t _InitialAmmount = -1;
    [[nodiscard]] bool Check() override;

protected:
    [[nodiscard]] virtual std::string Counter() const = 0;
};

class BombKillCondition final : public CounterCondition {
protected:
    [[nodiscard]] std::string Counter() const override { return "BombKill"; }
};
class ContainerUsedCondition final : public CounterCondition {
protected:
    [[nodiscard]] std::string Counter() const override { return "UsedContainer"; }
};
class FlashbangCondition final : public CounterCondition {
protected:
    [[nodiscard]] std::string Counter() const override { return "FlashbangStunned"; }
};
class SilentKillUsedCondition final : public CounterCondition {
protected:
    [[nodiscard]] std::string Counter() const override { return "SilentKillUsed"; }
};
// The counter "WeaponUsed" immediately followed by the weapon's name.
class WeaponUsedCondition final : public CounterCondition {
public:
    std::string ItemID;

protected:
    [[nodiscard]] std::string Counter() const override { return "WeaponUsed" + ItemID; }
};

// Group rule: a character matches when its Group shares a bit with Group.
// At least Count live characters are dead (KillNPC) or stunned and alive
// (StunNPC) now: states, not events.
class KillNPCCondition final : public QuestCondition {
public:
    std::int32_t Group = 3;
    std::int32_t Count = 1;
    [[nodiscard]] bool Check() override;
};
class StunNPCCondition final : public QuestCondition {
public:
    std::int32_t Group = 3;
    std::int32_t Count = 1;
    [[nodiscard]] bool Check() override;
};

// Some live guard (AIGuardController::Instances) whose character shares a
// bit of Group (NPCGroup flags; 1 = Guard) detects the player now.
class NPCObserveCondition final : public QuestCondition {
public:
    std::int32_t Group = 1;
    // A guard detects the player when its sight fully detected the player at
    // its last sensor update (DetectPlayer).
    [[nodiscard]] bool Check() override;
};

// The see-through view is on.
class HologramCondition final : public QuestCondition {
public:
    [[nodiscard]] bool Check() override;
};

// The local player is dead.
class PlayerDeadCondition final : public QuestCondition {
public:
    [[nodiscard]] bool Check() override;
};

// The local player's total damage taken is at least Damage.
class TakeDamageCondition final : public QuestCondition {
public:
    float Damage = 0.0f;
    [[nodiscard]] bool Check() override;
};

// The local player's arsenal has a weapon slot named ItemID.
class EquipmentCondition final : public QuestCondition {
public:
    std::string ItemID;
    [[nodiscard]] bool Check() override;
};

// The local player's inventory holds ItemID with a count above 0.
class PickUpCondition final : public QuestCondition {
public:
    std::string ItemID;
    [[nodiscard]] bool Check() override;
};

// The query item registered under QueryObjectID has a state provider that
// is in state SelectedIndex.
class ObjectStateCondition final : public QuestCondition {
public:
    std::string QueryObjectID;
    std::int32_t SelectedIndex = 0;
    [[nodiscard]] bool Check() override;
};

// The first test starts the level's countdown with Time seconds and does not
// hold; later tests hold once the countdown has run out. One countdown runs
// at a time: a second timer started while one runs follows that one.
class TimerCondition final : public QuestCondition {
public:
    float Time = 10.0f;
    bool Initiated = false;
    [[nodiscard]] bool Check() override;
};

// A level is selected, no level change is under way, the sub-scene is
// subIndex (any sub-scene when subIndex is 0 or less), and every live
// terminal is off (true in a level without terminals).
class DisableTerminalsCondition final : public QuestCondition {
public:
    std::int32_t subIndex = 0;
    [[nodiscard]] bool Check() override;
};

// A level pick-up as the supplies condition sees it: the exact class name of
// its kind ("MedKit", "ArmorKit", "GunAmmunition", "GunPickup", "Bomb") and
// whether the player has used (picked up) it.
struct SuppliesRecord {
    std::string kind;
    bool used = false;
};

// Some used pick-up of the level, in list order, is of exactly the kind named
// by ItemID (a subclass reports its own kind, so it does not count). A name
// that no pick-up has, or an empty one, does not hold.
class SuppliesCondition final : public QuestCondition {
public:
    std::string ItemID;
    [[nodiscard]] bool Check() override;
    [[nodiscard]] static bool Holds(const std::string& itemId,
                                    const std::vector<SuppliesRecord>& supplies);

    // Where the level's pick-ups are read; empty: LevelSupplies.
    static inline std::function<std::vector<SuppliesRecord>()> SuppliesReader;
    // The live pick-ups of the level in creation order. The game has no
    // pick-up kinds yet, so the list is empty and the condition never holds
    // in a level.
    [[nodiscard]] static std::vector<SuppliesRecord> LevelSupplies();
};

// The shown alert level against its threshold: with AlarmRaised, above it;
// without, at or below it.
class AlarmCondition final : public QuestCondition {
public:
    struct AlertReading {
        float level = 0.0f;
        float threshold = 0.7f;
    };
    bool AlarmRaised = true;
    [[nodiscard]] bool Check() override;
    [[nodiscard]] static bool Holds(bool alarmRaised, const AlertReading& reading);

    // Where the alert level is read; empty: the level's security manager
    // (ReadSecurityManager). Giving none: the condition does not hold.
    static inline std::function<std::optional<AlertReading>()> AlertReader;
    // The shown level and threshold of the level's security manager; none
    // without one.
    [[nodiscard]] static std::optional<AlertReading> ReadSecurityManager();
};
