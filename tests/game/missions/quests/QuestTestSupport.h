/*
 * Lets a test step a mission graph by hand: build nodes through Graph, run passes, flip flags in
 * between and read what the hooks recorded. The graph owns its conditions and actions, but the
 * flags and counters inside them are shared with the test, which can change or read them at any
 * time. Switch and Counting also work in a graph handed to a QuestManager.
 */
#pragma once

// Small parts for mission-graph tests: a condition the test switches, an
// action that counts its runs, and a graph whose hooks are recorded.

#include <memory>
#include <string>
#include <vector>

#include "game/missions/quests/QuestAction.h"
#include "game/missions/quests/QuestCondition.h"
#include "game/missions/quests/QuestStates.h"
#include "game/missions/quests/QuestTree.h"
#include "game/missions/quests/TaskState.h"

namespace quest_test {

// Holds while `*holds` is set; counts how often it was asked.
class Switch final : public QuestCondition {
public:
    // `holds` must not be null, as Check reads it unconditionally; a null `asked` just turns the
    // counting off.
    explicit Switch(std::shared_ptr<bool> holds, std::shared_ptr<int> asked = nullptr)
        : holds_(std::move(holds)), asked_(std::move(asked)) {}
    [[nodiscard]] bool Check() override {
        if (asked_) {
            ++*asked_;
        }
        return *holds_;
    }

private:
    std::shared_ptr<bool> holds_;
    std::shared_ptr<int> asked_;
};

class Counting final : public QuestAction {
public:
    explicit Counting(std::shared_ptr<int> runs) : runs_(std::move(runs)) {}
    void Execute() override { ++*runs_; }

private:
    std::shared_ptr<int> runs_;
};

// A graph with its hooks recorded.
struct Graph {
    Ostrel::Quests::QuestTree tree;
    std::vector<int> objectives;
    std::vector<std::string> notifications;
    int changes = 0;

    // The hooks capture `this`, so a Graph has to stay where it was built; in a copied or moved
    // one they would still write to the old object.
    Graph() {
        tree.source = "test graph";
        tree.host.changed = [this] { ++changes; };
        tree.host.completeObjective = [this](int index) { objectives.push_back(index); };
        tree.host.notify = [this](int, const std::string& text, float) {
            notifications.push_back(text);
        };
    }
    Ostrel::Quests::StartState& Start() {
        auto& start = tree.Add<Ostrel::Quests::StartState>("start");
        tree.SetPrimeNode(&start);
        return start;
    }
    // A task with switchable conditions (each null: never holds).
    Ostrel::Quests::TaskState& Task(const std::string& id, std::shared_ptr<bool> complete,
                                    std::shared_ptr<bool> cancel = nullptr,
                                    std::shared_ptr<bool> fail = nullptr, bool mandatory = false) {
        auto& task = tree.Add<Ostrel::Quests::TaskState>(id);
        task.Task.Mandatory = mandatory;
        // A null flag leaves the condition unset, whereas a false flag installs one that can be
        // switched on later.
        if (complete) {
            task.Task.CompleteCondition = std::make_unique<Switch>(complete);
        }
        if (cancel) {
            task.Task.CancelCondition = std::make_unique<Switch>(cancel);
        }
        if (fail) {
            task.Task.FailCondition = std::make_unique<Switch>(fail);
        }
        return task;
    }
    void Passes(int count) {
        for (int i = 0; i < count; ++i) {
            // A fixed step of a thirtieth of a second, so Passes(30) advances the graph by about
            // one second.
            tree.UpdateGraph(1.0f / 30.0f);
        }
    }
    [[nodiscard]] std::vector<std::string> Current() const {
        std::vector<std::string> ids;
        for (const auto* state : tree.CurrentStates()) {
            ids.push_back(state->id);
        }
        return ids;
    }
};

// Makes a separate flag per call; keep the returned pointer to switch the condition once the graph
// is built.
inline std::shared_ptr<bool> Flag(bool value = false) {
    return std::make_shared<bool>(value);
}

}  // namespace quest_test
