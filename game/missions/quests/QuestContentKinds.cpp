// The condition and action kinds a mission file can name, with their fields.

#include <functional>
#include <map>

#include "engine/core/Format.h"
#include "game/missions/quests/CameraObserveCondition.h"
#include "game/missions/quests/QuestActions.h"
#include "game/missions/quests/QuestConditions.h"
#include "game/missions/quests/QuestFieldReader.h"
#include "game/missions/quests/QuestTreeLoader.h"

namespace Ostrel::Quests {

namespace {

// Makes one condition or action, fills it through the field reader and hands over ownership. A key
// of the entry that the function never asks for is later reported as unknown by Finish(), so each
// supported field must be read here.
template <class T>
using Reader = std::function<std::unique_ptr<T>(QuestFieldReader&)>;

// For conditions whose one field is Ammount. The JSON key must be spelled exactly so: an entry
// with "Amount": 5 keeps the default and gets an unknown-field problem.
template <class C>
std::unique_ptr<QuestCondition> Counter(QuestFieldReader& fields) {
    auto condition = std::make_unique<C>();
    fields.Int("Ammount", condition->Ammount);
    return condition;
}

// Needs a condition type with both Group and Count as 32-bit integers. Either key may be absent,
// and the value set by the type's own constructor then stays.
template <class C>
std::unique_ptr<QuestCondition> Grouped(QuestFieldReader& fields) {
    auto condition = std::make_unique<C>();
    fields.Int("Group", condition->Group);
    fields.Int("Count", condition->Count);
    return condition;
}

// The ItemID text is taken as it stands; nothing here checks that such an item exists.
template <class C>
std::unique_ptr<QuestCondition> Named(QuestFieldReader& fields) {
    auto condition = std::make_unique<C>();
    fields.String("ItemID", condition->ItemID);
    return condition;
}

// The table is built on the first call and shared afterwards. Its keys are the exact,
// case-sensitive "type" texts of mission files, so renaming one makes existing entries of that
// kind unknown, and ReadKind then leaves them out.
const std::map<std::string, Reader<QuestCondition>, std::less<>>& ConditionKinds() {
    static const std::map<std::string, Reader<QuestCondition>, std::less<>> kinds{
        {"QuestCondition", [](QuestFieldReader&) { return std::make_unique<QuestCondition>(); }},
        {"BombKillCondition", Counter<BombKillCondition>},
        {"ContainerUsedCondition", Counter<ContainerUsedCondition>},
        {"FlashbangCondition", Counter<FlashbangCondition>},
        {"SilentKillUsedCondition", Counter<SilentKillUsedCondition>},
        {"WeaponUsedCondition",
         [](QuestFieldReader& fields) -> std::unique_ptr<QuestCondition> {
             // Takes two fields of different types, which neither Counter nor Named covers.
             auto condition = std::make_unique<WeaponUsedCondition>();
             fields.Int("Ammount", condition->Ammount);
             fields.String("ItemID", condition->ItemID);
             return condition;
         }},
        {"KillNPCCondition", Grouped<KillNPCCondition>},
        {"StunNPCCondition", Grouped<StunNPCCondition>},
        {"NPCObserveCondition",
         [](QuestFieldReader& fields) -> std::unique_ptr<QuestCondition> {
             // Reads Group alone, so Grouped does not fit: a "Count" in such an entry is reported
             // as unknown.
             auto condition = std::make_unique<NPCObserveCondition>();
             fields.Int("Group", condition->Group);
             return condition;
         }},
        {"CameraObserveCondition",
         [](QuestFieldReader& fields) -> std::unique_ptr<QuestCondition> {
             auto condition = std::make_unique<CameraObserveCondition>();
             fields.Int("Group", condition->Group);
             return condition;
         }},
        {"HologramCondition",
         [](QuestFieldReader&) { return std::make_unique<HologramCondition>(); }},
        {"PlayerDeadCondition",
         [](QuestFieldReader&) { return std::make_unique<PlayerDeadCondition>(); }},
        {"TakeDamageCondition",
         [](QuestFieldReader& fields) -> std::unique_ptr<QuestCondition> {
             auto condition = std::make_unique<TakeDamageCondition>();
             fields.Float("Damage", condition->Damage);
             return condition;
         }},
        {"EquipmentCondition", Named<EquipmentCondition>},
        {"PickUpCondition", Named<PickUpCondition>},
        {"SuppliesCondition", Named<SuppliesCondition>},
        {"ObjectStateCondition",
         [](QuestFieldReader& fields) -> std::unique_ptr<QuestCondition> {
             // QueryObjectID is compared for equality with QuestQueryItem::QueryItemID when a
             // quest marker is decided, so the two texts must match to the letter.
             auto condition = std::make_unique<ObjectStateCondition>();
             fields.String("QueryObjectID", condition->QueryObjectID);
             fields.Int("SelectedIndex", condition->SelectedIndex);
             return condition;
         }},
        {"TimerCondition",
         [](QuestFieldReader& fields) -> std::unique_ptr<QuestCondition> {
             auto condition = std::make_unique<TimerCondition>();
             fields.Float("Time", condition->Time);
             return condition;
         }},
        {"DisableTerminalsCondition",
         [](QuestFieldReader& fields) -> std::unique_ptr<QuestCondition> {
             // This key begins with a small letter, unlike those of the other kinds; "SubIndex"
             // would be an unknown field.
             auto condition = std::make_unique<DisableTerminalsCondition>();
             fields.Int("subIndex", condition->subIndex);
             return condition;
         }},
        {"AlarmCondition",
         [](QuestFieldReader& fields) -> std::unique_ptr<QuestCondition> {
             // Takes only a JSON true or false; 1 or "true" is a problem and leaves the default.
             auto condition = std::make_unique<AlarmCondition>();
             fields.Bool("AlarmRaised", condition->AlarmRaised);
             return condition;
         }},
    };
    return kinds;
}

// The counterpart of ConditionKinds() for actions. The tables are separate, so an action's name
// used where a condition is expected is an unknown type.
const std::map<std::string, Reader<QuestAction>, std::less<>>& ActionKinds() {
    static const std::map<std::string, Reader<QuestAction>, std::less<>> kinds{
        {"QuestAction", [](QuestFieldReader&) { return std::make_unique<QuestAction>(); }},
        {"CheckPointAction",
         [](QuestFieldReader&) { return std::make_unique<CheckPointAction>(); }},
        {"NotificationAction",
         [](QuestFieldReader& fields) -> std::unique_ptr<QuestAction> {
             auto action = std::make_unique<NotificationAction>();
             // Type receives the position in this list: "Info" gives 0, "Warning" 1, "Alert" 2 and
             // "Quest" 3. Reordering the names changes the number stored for existing mission
             // files.
             fields.Enum("Type", {"Info", "Warning", "Alert", "Quest"}, action->Type);
             fields.Localized("Message", action->Message);
             fields.Float("Time", action->Time);
             return action;
         }},
    };
    return kinds;
}

// Looks up the entry's "type" in the given table, lets the matching function build the object,
// then reports leftover keys. Null is returned only when the type is missing, is not a text or is
// unknown; bad fields are reported but the object is still made.
template <class T>
std::unique_ptr<T> ReadKind(QuestTreeLoader& loader,
                            const std::map<std::string, Reader<T>, std::less<>>& kinds,
                            const nlohmann::json& json, const std::string& where) {
    // The order of the tests matters: on a const JSON object the [] operator may only be used with
    // a key that exists, so contains() has to come first.
    if (!json.is_object() || !json.contains("type") || !json["type"].is_string()) {
        loader.Problem(where, "is not an object with a \"type\"; it is left out");
        return nullptr;
    }
    const std::string type = json["type"].get<std::string>();
    const auto kind = kinds.find(type);
    if (kind == kinds.end()) {
        loader.Problem(where, engine::Format("unknown type '{0}'; it is left out", type));
        return nullptr;
    }
    // The kind is added to the place, so a field problem reads like "<where> (TimerCondition)".
    QuestFieldReader fields(loader, json, where + " (" + type + ")");
    // "type" was read directly from the JSON above; without this, Finish() would report it as an
    // unknown field in every entry.
    fields.Skip("type");
    std::unique_ptr<T> made = kind->second(fields);
    // Has to follow the kind's function, since it compares the object's keys with the names asked
    // for up to now.
    fields.Finish();
    return made;
}

}  // namespace

// The result is null when the entry was left out; the problem has then already been given to this
// loader.
std::unique_ptr<QuestCondition> QuestTreeLoader::ReadCondition(const nlohmann::json& json,
                                                               const std::string& where) {
    return ReadKind(*this, ConditionKinds(), json, where);
}

std::unique_ptr<QuestAction> QuestTreeLoader::ReadAction(const nlohmann::json& json,
                                                         const std::string& where) {
    return ReadKind(*this, ActionKinds(), json, where);
}

}  // namespace Ostrel::Quests
