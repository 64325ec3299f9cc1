/*
 * Writes the state of a level's gates to a checkpoint file and puts it back after the level has
 * been opened. Save and Load start routines on the one instance that Awake installs, so their work
 * spreads over several frames. Saving goes from SerializeScene through a memory buffer to the file
 * and then to the index; loading goes from the index entry through scene navigation to Restore and
 * DeserializeScene. The static flags IsLoading and IsDeserializing describe a load in progress,
 * and both directions must agree on the layout of count, ids and records.
 */
#include "game/framework/save/SaveManager.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/serialization/AtomicFile.h"
#include "engine/serialization/DataFile.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/app/GameManager.h"
#include "game/framework/app/MissionsLink.h"
#include "game/framework/core/LocalPlayerLink.h"
#include "game/framework/localization/LocalizationPool.h"
#include "game/framework/save/SerializationGate.h"
#include "game/framework/save/Surrogates.h"

namespace Ostrel::GameSave {

using engine::SerialStatus;

namespace {

// A level checkpoint of a few thousand gates is a few megabytes; anything
// far larger is not a checkpoint.
constexpr std::size_t kMaxCheckpointBytes = 64u * 1024u * 1024u;

const bool kRegistered = [] {
    engine::RegisterType<SaveManager>("Ostrel.GameSave.SaveManager").Base<engine::Behaviour>();
    return true;
}();

// Clears the load flags however the load routine ends.
struct EndOfLoad {
    // Copying is ruled out because destroying a copy would clear the flags while the load is still
    // running.
    EndOfLoad() = default;
    EndOfLoad(const EndOfLoad&) = delete;
    EndOfLoad& operator=(const EndOfLoad&) = delete;
    ~EndOfLoad() {
        SaveManager::IsDeserializing = false;
        SaveManager::IsLoading = false;
    }
};

// The first gate with that id, or null.
SerializationGate* FindGate(const std::vector<SerializationGate*>& gates, std::int32_t id) {
    for (SerializationGate* gate : gates) {
        if (gate->myID == id) {
            return gate;
        }
    }
    return nullptr;
}

}  // namespace

std::string SaveManager::SaveFileNameBase() {
    return engine::Application::PersistentDataPath() + "/" + std::string(saveFileNamePrefix);
}

std::string SaveManager::SaveDataFileName() {
    return engine::Format("{0}/save.db", engine::Application::PersistentDataPath());
}

// Level 3 with sub-level 2 ends in "3_2.data"; with sub-level 0 or below it ends in "3.data".
// SaveData::ParseCheckpointName has to accept exactly these forms, so change the two together, or
// Rebuild will set the files aside.
std::string SaveManager::GetSaveFileNameForLevel(int level, int subIndex) {
    if (subIndex <= 0) {
        return engine::Format("{0}{1}.data", SaveFileNameBase(), level);
    }
    return engine::Format("{0}{1}_{2}.data", SaveFileNameBase(), level, subIndex);
}

void SaveManager::Awake() {
    // A second manager removes its own game object and leaves before touching the instance or
    // reading the index.
    if (SaveManager* kept = Instance(); kept != nullptr && kept != this) {
        engine::Destroy(&GetGameObject());
        return;
    }
    instance_ = engine::Ref<SaveManager>(this);
    Serialization::Surrogates::Init();
    // The load routine runs on this object while the level's scene is being replaced, so the
    // object has to outlive the change of scene.
    engine::World::Current().DontDestroyOnLoad(GetGameObject());
    // The callback fires inside SaveData::Load, before `saveData` has been assigned. It therefore
    // only sets a flag, and the save follows once the index is in place.
    bool newIndex = false;
    saveData = SaveData::Load(SaveDataFileName(), [&newIndex] { newIndex = true; });
    if (newIndex) {
        (void)saveData.Save(SaveDataFileName());
    }
}

void SaveManager::Save(bool /*immidiate*/) {
    // The notice marks the request; the file itself is written later, in SaveRoutine.
    MissionsLink::AddNotification.Call(MissionsLink::NotificationType::Info,
                                       LocalizationPool::Checkpoint.GetValue().value_or(""), 3.0f);
    SaveManager* manager = Instance();
    if (manager == nullptr) {
        engine::Debug::LogWarning("No save manager: the checkpoint is not written");
        return;
    }
    manager->StartRoutine(manager->SaveRoutine());
}

// The index changes only after the checkpoint has been written, so a failed save leaves the
// previous entry and its file as they were.
engine::Routine SaveManager::SaveRoutine() {
    co_await engine::NextFrame{};
    // Holds the save back for as long as the quest tree reports a change.
    while (MissionsLink::QuestTreeChanged()) {
        co_await engine::NextFrame{};
    }
    co_await engine::WaitForEndOfFrame{};
    const ILevelData& level = ApplicationManager::currentLevel();
    const int index = level.index();
    const int subIndex = level.subIndex();
    const std::string fileName = GetSaveFileNameForLevel(index, subIndex);
    // There is no suspension between here and the end of the routine, so the gates are all
    // captured within one frame. Writing to memory first means that a gate which fails leaves no
    // partial file.
    engine::BinaryWriter writer;
    SerialStatus status = SerializeScene(writer);
    if (status) {
        status = engine::WriteFileAtomically(fileName, writer.Bytes());
    }
    if (!status) {
        engine::Debug::LogWarningFormat("Failed serialization to {0}: {1}", fileName,
                                        status.Error().Message());
        co_return;
    }
    // Has to follow the successful write, since Set may delete the level's previous file.
    saveData.Set(index, subIndex, fileName);
    (void)saveData.Save(SaveDataFileName());
    engine::Debug::LogDebugFormat("Save manager: checkpoint of level {0} written to {1}", index,
                                  fileName);
}

void SaveManager::Load() {
    if (IsLoading) {
        return;
    }
    SaveManager* manager = Instance();
    if (manager == nullptr) {
        // The level still opens without a manager; only the restoring is left out.
        engine::Debug::LogWarning("No save manager: the level opens without its checkpoint");
        (void)ApplicationManager::NavigateToSelectedLevel();
        return;
    }
    // Set before the routine starts, so that a second call in the meantime returns at once.
    // EndOfLoad clears it.
    IsLoading = true;
    manager->StartRoutine(manager->LoadRoutine());
}

engine::Routine SaveManager::LoadRoutine() {
    // Lives in the coroutine's frame, so the flags are cleared when the routine finishes, throws
    // or is destroyed while suspended.
    const EndOfLoad end;
    ILevelData& level = ApplicationManager::currentLevel();
    std::optional<SaveData::Level> entry;
    if (const SaveData::Level* found = saveData.Get(level.index())) {
        // The checkpoint belongs to one particular sub-level, which must be selected before
        // NavigateToSelectedLevel opens the scene.
        if (level.Set(found->index, found->subIndex)) {
            // Copied because the routine suspends later, and a change to the index in the meantime
            // could invalidate the pointer.
            entry = *found;
        } else {
            // Its file belongs to a scene that cannot be opened; restoring it
            // into another scene would put records where they do not belong.
            engine::Debug::LogWarningFormat(
                "The checkpoint of level {0} is of sub-level {1}, which cannot be opened; the "
                "level opens afresh",
                found->index, found->subIndex);
        }
    }
    if (ApplicationManager::NavigateToSelectedLevel()) {
        co_await engine::WaitUntil([] { return ApplicationManager::FinishLoadScene; });
        if (entry && !entry->fileName.empty()) {
            co_await Restore(*entry);
        }
    }
    // Reached with or without a checkpoint, and also when restoring or navigation failed. Both
    // load flags keep their values here, as `end` is destroyed only after the camera call.
    OnLoadComplete.Invoke();
    engine::Debug::LogDebug("Save manager: load finished");
    LocalPlayerLink::SnapCameraToTarget.Call();
}

// The entry is a reference that is read again after a suspension, so the caller must keep it
// alive; LoadRoutine holds it in its own frame while it waits. The early exits leave
// IsDeserializing set, and LoadRoutine's EndOfLoad clears it.
engine::Routine SaveManager::Restore(const SaveData::Level& entry) {
    IsDeserializing = true;
    const std::string path = SaveData::CheckpointPath(entry.fileName);
    if (path.empty()) {
        engine::Debug::LogWarningFormat(
            "Failed opening {0}: not a checkpoint file of the data folder", entry.fileName);
        co_return;
    }
    const engine::DataFileRead read = engine::ReadDataFile(path, kMaxCheckpointBytes);
    if (!read.Ok()) {
        engine::Debug::LogWarningFormat("Failed opening {0}: {1}", path, read.Reason());
        co_return;
    }
    co_await engine::NextFrame{};
    engine::BinaryReader reader(read.bytes, path);
    if (auto status = DeserializeScene(reader); !status) {
        engine::Debug::LogWarningFormat("Failed deserialization from {0}: {1}", path,
                                        status.Error().Message());
        co_return;
    }
    engine::Debug::LogDebugFormat("Save manager: level {0} restored from {1}", entry.index, path);
}

void SaveManager::Delete() {
    Delete(ApplicationManager::currentLevel().index());
}

void SaveManager::Delete(int level) {
    if (SaveManager* manager = Instance()) {
        // The index is saved straight afterwards, so that the one on disk does not go on naming a
        // deleted file.
        manager->saveData.Delete(level);
        (void)manager->saveData.Save(SaveDataFileName());
    }
}

// `level` is set either way: without a usable checkpoint it becomes 1 and the result is false.
bool SaveManager::GetLastSavedLevelIndex(int& level) {
    const SaveManager* manager = Instance();
    const int last = manager != nullptr ? manager->saveData.lastSaved() : 0;
    if (last <= 0) {
        level = 1;
        return false;
    }
    level = last;
    return true;
}

// Restoring looks for gate ids in this scene alone. Taking it from the level driver makes the
// result independent of which scene is active.
engine::Scene* SaveManager::LevelScene() {
    if (const GameManager* driver = GameManager::Instance()) {
        return driver->GetGameObject().GetScene();
    }
    // A scene without a level driver (a tool or test scene): the active one.
    engine::World* world = engine::World::CurrentOrNull();
    return world != nullptr ? world->ActiveScene() : nullptr;
}

void SaveManager::ResetForTests() {
    instance_.Reset();
    IsLoading = false;
    IsDeserializing = false;
    OnLoadComplete.Clear();
}

// Two gates with the ids 7 and 12 are written as 2, 7, 12, then the record of 7 and the record of
// 12. DeserializeScene depends on the records following the order of the ids.
SerialStatus SaveManager::SerializeScene(engine::BinaryWriter& writer) {
    std::vector<SerializationGate*> gates;
    for (SerializationGate* gate :
         engine::World::Current().FindObjectsOfType<SerializationGate>()) {
        // Filtered before the count is written, so that count, ids and records all cover the same
        // gates.
        if (!gate->DontSerialize) {
            gates.push_back(gate);
        }
    }
    writer.WriteInt32(static_cast<std::int32_t>(gates.size()));
    for (SerializationGate* gate : gates) {
        writer.WriteInt32(gate->myID);
    }
    for (SerializationGate* gate : gates) {
        if (auto status = gate->SerializeInstance(writer); !status) {
            return status;
        }
    }
    return {};
}

SerialStatus SaveManager::DeserializeScene(engine::BinaryReader& reader) {
    // With 40 bytes left after the count, at most 5 gates are accepted. A refused count is
    // reported four bytes back, where it began.
    std::int32_t count = 0;
    if (!reader.ReadInt32(count)) {
        return reader.Error();
    }
    // Each gate takes at least its id and an empty record: eight bytes.
    if (count < 0 || static_cast<std::size_t>(count) > reader.Remaining() / 8) {
        (void)reader.FailAt(reader.Offset() - 4, "a checkpoint of " + std::to_string(count) +
                                                     " gates, more than the bytes left can hold");
        return reader.Error();
    }
    // Nothing runs while the ids are read, so the level's gates are gathered once.
    const std::vector<SerializationGate*> levelGates = SerializationGate::GatesOf(LevelScene());
    // Held as Refs and resolved anew in each pass below, because a gate found here cannot be
    // assumed to exist still once others have been restored.
    std::vector<engine::Ref<SerializationGate>> gates;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        if (!reader.ReadInt32(id)) {
            return reader.Error();
        }
        SerializationGate* gate = FindGate(levelGates, id);
        if (gate == nullptr) {
            engine::Debug::LogWarning("ненашли serializationGate на сцене с ID = " +
                                      std::to_string(id));
        }
        // An unknown id is stored as null rather than dropped, so each position still matches its
        // record in the stream.
        gates.emplace_back(gate);
    }
    for (const auto& ref : gates) {
        SerializationGate* gate = ref.Get();
        // A record without a gate must still be read past, or the next gate would start in the
        // middle of it. An error here returns before the second pass, so no gate gets its
        // FinishLoad.
        auto status = gate != nullptr ? gate->DeserealizeInstance(reader)
                                      : SerializationGate::SkipInstance(reader);
        if (!status) {
            return status;
        }
    }
    // A separate pass, so that code run by FinishLoad finds the members of the other gates already
    // restored.
    for (const auto& ref : gates) {
        SerializationGate* gate = ref.Get();
        if (gate == nullptr) {
            continue;
        }
        // An exception from one gate is logged under its object's name, and the remaining gates
        // are still finished.
        try {
            gate->GetGameObject().SetActive(true);
            gate->FinishLoad();
        } catch (const std::exception& e) {
            engine::Debug::LogError(gate->GetGameObject().Name() + ": " + e.what());
        }
    }
    return {};
}

}  // namespace Ostrel::GameSave
