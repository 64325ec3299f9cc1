/*
 * Runs the level's mission graph and turns its end states into events. Awake publishes the runner
 * and loads the graph unless one was given before, ConnectGraph ties the graph's host callbacks to
 * the game, and Start starts it. Each Update then steps the graph, unless passes are held, and
 * Signal raises completion or failure through latches. Mission state leaves and enters as text by
 * two routes: the checkpoint handler, and a static copy that SaveState fills and LoadState applies
 * to whichever runner is current.
 */
#include "game/missions/quests/QuestManager.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/audio/SoundManager.h"
#include "game/framework/core/LocalPlayerLink.h"
#include "game/framework/progress/AchivementsManager.h"
#include "game/framework/progress/GameAnalytics.h"
#include "game/framework/progress/GameProgress.h"
#include "game/framework/save/ComponentSerializer.h"
#include "game/framework/save/SaveManager.h"
#include "game/missions/quests/QuestSerializer.h"
#include "game/missions/quests/QuestTreeLoader.h"
#include "game/missions/quests/TaskState.h"

namespace {

// How checkpoints recognise and carry the mission runner.
const Ostrel::GameSave::QuestStateHandler kQuestStateHandler{
    [](const engine::Component& component) {
        // The two handlers below cast without a check, so they need a component that this test has
        // accepted.
        return dynamic_cast<const QuestManager*>(&component) != nullptr;
    },
    [](engine::Component& component) { return static_cast<QuestManager&>(component).Serialize(); },
    [](engine::Component& component, std::string_view text) -> engine::SerialStatus {
        return static_cast<QuestManager&>(component).DeserializeChecked(text);
    },
};

// Runs during static initialisation, before any runner exists. It therefore fills the links with
// functions that look up the current runner, or receive the component, when they are called.
const bool kRegistered = [] {
    engine::RegisterType<QuestManager>("QuestManager")
        .Base<engine::Behaviour>()
        .Field("ObjectiveCount", &QuestManager::ObjectiveCount)
        // One flag each, stored with the level's progress: a level has a handful.
        .Range(0, 256)
        .Field("QuestTree", &QuestManager::QuestTree);
    MissionsLink::SaveQuestState.Fill(&QuestManager::SaveState);
    MissionsLink::LoadQuestState.Fill(&QuestManager::LoadState);
    Ostrel::GameSave::ComponentSerializer::QuestState.Fill(kQuestStateHandler);
    AchivementsManager::ObjectivesSource.Fill(
        []() -> std::optional<AchivementsManager::LevelObjectives> {
            const QuestManager* runner = QuestManager::Instance();
            // Without a runner there are no objectives to report, which differs from a runner
            // whose flags are all clear.
            if (runner == nullptr) {
                return std::nullopt;
            }
            return AchivementsManager::LevelObjectives{ApplicationManager::currentLevel().index(),
                                                       runner->ObjectiveMask()};
        });
    return true;
}();

}  // namespace

void QuestManager::Awake() {
    instance_ = engine::Ref<QuestManager>(this);
    // A negative ObjectiveCount is taken as 0; converted directly to an unsigned size it would ask
    // for an enormous list.
    objectiveMask_.assign(static_cast<std::size_t>(ObjectiveCount > 0 ? ObjectiveCount : 0), false);
    MissionsLink::QuestRunner.Fill(*this);
    if (const ILevelData& level = ApplicationManager::currentLevel(); !level.Empty()) {
        for (const engine::Flag flag : GameProgress::GetLevel(level.index()).ObjectiveMask) {
            initialObjectiveMask_.push_back(flag);
        }
    }
    // A graph handed over through SetGraph before Awake is kept and the QuestTree path is not
    // read.
    if (!graph_) {
        LoadGraph();
    }
}

void QuestManager::LoadGraph() {
    if (QuestTree.empty()) {
        engine::Debug::LogDebugFormat("{0}: the mission runner has no mission graph", Name());
        return;
    }
    const auto text = engine::Resources::Load<engine::TextAsset>(QuestTree);
    if (!text) {
        engine::Debug::LogWarningFormat(
            "{0}: the mission graph {1} could not be loaded; the level has no mission", Name(),
            QuestTree);
        return;
    }
    Ostrel::Quests::QuestTreeLoader loader(QuestTree);
    // The parse result may be null; ConnectGraph then returns at once and the later passes skip
    // the graph.
    graph_ = loader.Parse(text->Text());
    ConnectGraph();
}

void QuestManager::SetGraph(std::unique_ptr<Ostrel::Quests::QuestTree> graph) {
    // StartGraph is called only from Start, so a graph accepted later would be stepped without
    // ever having been started.
    if (started_) {
        engine::Debug::LogWarningFormat("{0}: a mission graph given after the start is ignored",
                                        Name());
        return;
    }
    graph_ = std::move(graph);
    ConnectGraph();
}

void QuestManager::ConnectGraph() {
    if (!graph_) {
        return;
    }
    // The callbacks must be in place before StartGraph, which Start calls. Two of them capture
    // this runner, which is sound because the runner owns the graph; a graph moved elsewhere would
    // keep pointing here.
    Ostrel::Quests::QuestTreeHost& host = graph_->host;
    host.changed = [this] { SetQuestTreeChanged(); };
    host.completeObjective = [this](int index) { CompleteObjective(index); };
    host.notify = [](int type, const std::string& text, float seconds) {
        MissionsLink::AddNotification.Call(static_cast<MissionsLink::NotificationType>(type), text,
                                           seconds);
    };
    host.continueLevel = [] { ApplicationManager::ContinueLevel(); };
    host.taskSound = [] {
        // Without a local player there is no position to play at, and the sound is left out.
        if (const auto position = LocalPlayerLink::Position()) {
            SoundManager::Play3DSound("Quest_completetask", *position, 0, 1);
        }
    };
}

void QuestManager::Start() {
    started_ = true;
    if (graph_) {
        graph_->StartGraph();
    }
    // Clears both the latch and the forced failure. If failureReached_ stayed set, Signal would
    // raise the failure again in the next pass even though the restored graph has not failed. The
    // completion flags are not touched, so completion stays raised at most once.
    Ostrel::GameSave::SaveManager::OnLoadComplete.Add(*this, [this] {
        failedRaised_ = false;
        failureReached_ = false;
    });
}

bool QuestManager::PassesHeld() {
    return ApplicationManager::IsLoading || Ostrel::GameSave::SaveManager::IsLoading;
}

void QuestManager::Update() {
    // Cleared before the graph is stepped, so a change made in this pass stays visible until the
    // next Update begins.
    hasQuestTreeChanged_ = false;
    if (graph_ && !PassesHeld()) {
        graph_->UpdateGraph(engine::Time::DeltaTime());
    }
    // Runs even while passes are held, so a completion or failure already reached is still raised
    // then.
    Signal();
}

void QuestManager::Signal() {
    const bool complete = completionReached_ || (graph_ && graph_->QuestComplete);
    const bool failed = failureReached_ || (graph_ && graph_->QuestFailed);
    // The latch is set before the event is invoked, so a listener that leads back into Signal
    // cannot raise it twice. The failure is handled the same way.
    if (complete && !completeRaised_) {
        completeRaised_ = true;
        engine::Debug::LogDebug("Mission: complete");
        OnQuestComplete.Invoke();
    }
    if (failed && !failedRaised_) {
        failedRaised_ = true;
        engine::Debug::LogDebug("Mission: failed");
        OnQuestFailed.Invoke();
        GameAnalytics::QuestFailedEvent();
    }
}

std::vector<Ostrel::Quests::TaskState*> QuestManager::GetTasks() const {
    return graph_ ? graph_->Tasks() : std::vector<Ostrel::Quests::TaskState*>{};
}

std::vector<Ostrel::Quests::TaskState*> QuestManager::GetCurrentTasks() const {
    std::vector<Ostrel::Quests::TaskState*> tasks;
    if (graph_) {
        for (Ostrel::Quests::QuestTreeState* state : graph_->CurrentStates()) {
            // Current states that are not tasks are left out, so the result can be empty while the
            // graph is still running.
            if (auto* task = dynamic_cast<Ostrel::Quests::TaskState*>(state)) {
                tasks.push_back(task);
            }
        }
    }
    return tasks;
}

void QuestManager::SetObjective(int index, bool achieved) {
    // With the default count of 3 the valid indices are 0 to 2; index 3 logs the warning and
    // changes nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= objectiveMask_.size()) {
        engine::Debug::LogWarningFormat("{0}: the level has no objective {1}", Name(), index);
        return;
    }
    objectiveMask_[static_cast<std::size_t>(index)] = achieved;
}

void QuestManager::ReachCompletion() {
    completionReached_ = true;
}

void QuestManager::ReachFailure() {
    failureReached_ = true;
}

std::string QuestManager::Serialize() const {
    return graph_ ? Ostrel::GameSave::QuestSerializer::SerialiseToString(*graph_) : std::string();
}

engine::SerialStatus QuestManager::DeserializeChecked(std::string_view json) {
    // Having no graph counts as success here, since there is nothing to apply; Deserialize tests
    // for it first and returns false instead.
    if (!graph_) {
        return {};
    }
    if (json.empty()) {
        // A runner without a mission graph writes the empty text; such a
        // checkpoint holds no mission state, and the graph starts afresh.
        engine::Debug::LogWarningFormat(
            "{0}: the checkpoint holds no mission state; the mission starts afresh", Name());
        return {};
    }
    engine::SerialStatus status =
        Ostrel::GameSave::QuestSerializer::DeserealizeFromString(*graph_, json, Name());
    if (status) {
        engine::Debug::LogDebugFormat("{0}: mission state restored, {1} task(s) current", Name(),
                                      GetCurrentTasks().size());
    }
    return status;
}

bool QuestManager::Deserialize(std::string_view json) {
    if (!graph_) {
        return false;
    }
    const engine::SerialStatus status = DeserializeChecked(json);
    if (!status) {
        engine::Debug::LogWarningFormat("{0}: the mission state was not applied: {1}", Name(),
                                        status.Error().Message());
        return false;
    }
    return true;
}

void QuestManager::SaveState() {
    if (const QuestManager* runner = Instance()) {
        // Replaces any state kept earlier. A runner without a graph stores the empty text, which
        // still counts as a kept state in LoadState.
        keptState_ = runner->Serialize();
    }
}

void QuestManager::LoadState() {
    QuestManager* runner = Instance();
    if (runner == nullptr) {
        return;
    }
    // The kept state is not used up by loading: it can be applied again until SaveState replaces
    // it.
    if (!keptState_) {
        engine::Debug::LogWarning("Attempt to load null quest tree state");
        return;
    }
    (void)runner->Deserialize(*keptState_);
}

void QuestManager::ResetForTests() {
    instance_.Reset();
    keptState_.reset();
}
