#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serialization/SerialResult.h"

namespace Ostrel::Quests {
class QuestTree;
}

namespace Ostrel::GameSave {

// One task state of a mission graph as a checkpoint keeps it.
struct NodeStateDescriptor {
    // The state's position in its graph's node list, from 0.
    std::int32_t ID = 0;
    bool isCurrentState = false;
    // NodeStatus: Failure 0, Success 1, Running 2, Resting 3, Error 4.
    std::int32_t status = 0;
    // QuestTaskStatus: Complete 0, Cancel 1, Fail 2.
    std::int32_t TaskStatus = 0;
};

struct QuestTreeProgress {
    std::vector<NodeStateDescriptor> States;
};

// The mission state as JSON: {"States": [{"ID", "isCurrentState", "status",
// "TaskStatus"}, ...]}, one record per task state in node order,
// pretty-printed. Only task states are written and restored.
class QuestSerializer {
public:
    QuestSerializer() = delete;

    [[nodiscard]] static QuestTreeProgress Serialize(const Quests::QuestTree& tree);
    [[nodiscard]] static std::string SerialiseToString(const Quests::QuestTree& tree);

    // Resets the graph, empties its current states and applies the records.
    // A record naming no state, or a state that is not a task, or holding a
    // status out of range is skipped with a warning naming `source`; missing
    // members read as 0 / false.
    static void Deserialize(Quests::QuestTree& tree, const QuestTreeProgress& progress,
                            std::string_view source);
    // Text that is not JSON of that shape is an error and leaves the graph
    // as it was.
    [[nodiscard]] static engine::SerialStatus DeserealizeFromString(Quests::QuestTree& tree,
                                                                    std::string_view json,
                                                                    std::string_view source);
};

}  // namespace Ostrel::GameSave
