/*
 * Counts named events in two sets of counters, one for the level and one for the whole game, and
 * tells listeners about each event. The static event calls feed both sets through
 * StatisticsData::CustomEvent, where -1 as the value means one more and -1 as the ID means no
 * check for repeats. Only the game's counters are read from and written to the statistics file
 * here.
 */
#include "game/framework/progress/Statistics.h"

#include <algorithm>
#include <string>

#include "engine/assets/GraphFields.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/serialization/DataFile.h"

StatisticsData Statistics::LevelStatisticsData;
StatisticsData Statistics::GameStatisticsData;
engine::Event<std::string> Statistics::OnCustomEvent;

namespace {

constexpr std::size_t kMaxStatisticsBytes = 4u << 20;

const bool kRegistered = [] {
    // DistinctIDs is not registered here, so the stored form of an element is its name and
    // quantity.
    engine::RegisterType<StatisticsDataElement>("StatisticsDataElement")
        .Field("EventName", &StatisticsDataElement::EventName, engine::kSaved)
        .Field("Quantity", &StatisticsDataElement::Quantity, engine::kSaved);
    engine::RegisterType<StatisticsData>("StatisticsData")
        .Field("Data", &StatisticsData::Data, engine::kSaved);
    engine::RegisterEnum<StatisticsEventType>("StatisticsEventType",
                                              {{"FireKillUsed", 0}, {"SilentKillUsed", 1}});
    return true;
}();

}  // namespace

void StatisticsData::CustomEvent(std::string_view name, std::int32_t val, std::int32_t id) {
    auto it = std::find_if(Data.begin(), Data.end(),
                           [&](const StatisticsDataElement& e) { return e.EventName == name; });
    if (it == Data.end()) {
        Data.push_back(StatisticsDataElement{std::string(name), 0, {}});
        // Fetched anew because push_back may move the elements and leave the old iterator invalid.
        it = Data.end() - 1;
    }
    if (id != -1) {
        auto& ids = it->DistinctIDs;
        // A repeated ID leaves before the quantity is touched, whatever value was passed.
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
            return;
        }
        ids.push_back(id);
    }
    // From a quantity of 4, the value -1 gives 5 and the value 10 gives 10.
    it->Quantity = val == -1 ? it->Quantity + 1 : val;
}

std::int32_t StatisticsData::GetEventCount(std::string_view name) const {
    for (const StatisticsDataElement& e : Data) {
        if (e.EventName == name) {
            return e.Quantity;
        }
    }
    return 0;
}

// Any value other than FireKillUsed is named SilentKillUsed, so a further event type needs its own
// case here besides its entry in the registered enum.
std::string_view Statistics::NameOf(StatisticsEventType type) {
    return type == StatisticsEventType::FireKillUsed ? "FireKillUsed" : "SilentKillUsed";
}

void Statistics::Init() {
    LoadGameData();
}

void Statistics::CustomEvent(std::string_view name) {
    LevelStatisticsData.CustomEvent(name, -1, -1);
    GameStatisticsData.CustomEvent(name, -1, -1);
    // Listeners are called after both sets are updated, so a count they ask for already includes
    // this event.
    OnCustomEvent.Invoke(std::string(name));
}

void Statistics::CustomEvent(StatisticsEventType type) {
    CustomEvent(NameOf(type));
}

// Only the level's counters look at the ID. From zero, IDs 4, 4 and 5 give 2 for the level and 3
// for the game, and listeners are called all three times.
void Statistics::DistinctEvent(std::string_view name, std::int32_t id) {
    LevelStatisticsData.CustomEvent(name, -1, id);
    GameStatisticsData.CustomEvent(name, -1, -1);
    OnCustomEvent.Invoke(std::string(name));
}

void Statistics::DistinctEvent(StatisticsEventType type, std::int32_t id) {
    DistinctEvent(NameOf(type), id);
}

std::int32_t Statistics::GetEventCount(std::string_view name, bool global) {
    return (global ? GameStatisticsData : LevelStatisticsData).GetEventCount(name);
}

bool Statistics::SaveGameData() {
    const std::string path = Path();
    if (auto status = engine::WriteObjectGraphFile(path, GameStatisticsData); !status) {
        engine::Debug::LogWarningFormat("Failed saving statistics to {0}: {1}", path,
                                        status.Error().Message());
        return false;
    }
    return true;
}

void Statistics::LoadGameData() {
    const std::string path = Path();
    // Read into a local first, so the counters in use are replaced in one step at the end.
    StatisticsData data;
    const engine::DataFileGraphRead read =
        engine::ReadObjectGraphDataFile(path, data, "StatisticsData", kMaxStatisticsBytes);
    if (!read.problem.empty()) {
        engine::Debug::LogWarningFormat(
            "{0}: the statistics cannot be used: {1}; {2}; counting from zero", path, read.problem,
            engine::KeepDataFileAsideForWarning(path));
        // Drops whatever the failed read may have filled in, so that no partial counts are taken
        // over.
        data = StatisticsData{};
    }
    GameStatisticsData = std::move(data);
}

std::string Statistics::Path() {
    return engine::Application::PersistentDataPath() + "/statistics.dat";
}
