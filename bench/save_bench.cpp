// Writing and restoring a level checkpoint of 50 gates with 5 checkpoint
// components each (a guard-sized mix of numbers, flags, text, vectors,
// rotations and short lists), as the save manager does at a checkpoint.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/framework/save/ISaved.h"
#include "game/framework/save/SaveManager.h"
#include "game/framework/save/SerializationGate.h"
#include "game/framework/save/Surrogates.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Level builds a root and a child object per gate, so 50 gates give 100 objects and 250 components
// with saved fields.
constexpr int kGates = 50;
constexpr int kComponentsPerGate = 5;

// Neither a behaviour nor ISaved: it is saved only as an element of Patrol::Points, through its
// own registration below.
struct Waypoint {
    Vector3 Position;
    float Wait = 0;
};

// The initial values of the members here and in the four classes below are what the benchmark
// writes, so changing them, above all texts and lists, can change the byte count. OnLoad stays
// empty in all five, which keeps game work out of the restore time.
class Stats final : public engine::Behaviour, public Ostrel::GameSave::ISaved {
public:
    float Health = 80;
    float Armor = 25;
    bool Alive = true;
    bool Alerted = false;
    std::int32_t Ammo = 30;
    std::int32_t Kills = 2;
    void OnLoad() override {}
};

class Placement final : public engine::Behaviour, public Ostrel::GameSave::ISaved {
public:
    Vector3 Position{12.5f, 0, -3.25f};
    Quaternion Rotation{0, 0.38f, 0, 0.92f};
    Vector3 Velocity{0.5f, 0, 1};
    bool Grounded = true;
    void OnLoad() override {}
};

// The nested case: Points is a list of registered structs, so each of its three elements brings a
// vector and a number of its own.
class Patrol final : public engine::Behaviour, public Ostrel::GameSave::ISaved {
public:
    std::string RouteName = "yard_north";
    std::int32_t Current = 3;
    std::vector<Waypoint> Points{{{1, 0, 1}, 2}, {{5, 0, 1}, 0}, {{5, 0, 6}, 1.5f}};
    void OnLoad() override {}
};

// Mostly data of variable length: two texts in one list, three integers in another, and a single
// text.
class Carrier final : public engine::Behaviour, public Ostrel::GameSave::ISaved {
public:
    std::vector<std::string> Keys{"key_red", "key_blue"};
    std::vector<std::int32_t> Counts{1, 1, 12};
    std::string Held = "pistol";
    void OnLoad() override {}
};

class Senses final : public engine::Behaviour, public Ostrel::GameSave::ISaved {
public:
    float Suspicion = 0.4f;
    float Hearing = 12;
    Vector3 LastSeen{3, 0, 4};
    std::int32_t State = 2;
    bool Blind = false;
    void OnLoad() override {}
};

// The initializer runs during static initialization, before any benchmark builds a Level; the bool
// exists only to trigger it. Each field is marked kSaved explicitly, so a member added to a class
// above also needs a line here to be described to the registry.
const bool kRegistered = [] {
    using engine::kSaved;
    engine::RegisterType<Waypoint>("Bench.Save.Waypoint")
        .Field("Position", &Waypoint::Position, kSaved)
        .Field("Wait", &Waypoint::Wait, kSaved);
    engine::RegisterType<Stats>("Bench.Save.Stats")
        .Base<engine::Behaviour>()
        .Field("Health", &Stats::Health, kSaved)
        .Field("Armor", &Stats::Armor, kSaved)
        .Field("Alive", &Stats::Alive, kSaved)
        .Field("Alerted", &Stats::Alerted, kSaved)
        .Field("Ammo", &Stats::Ammo, kSaved)
        .Field("Kills", &Stats::Kills, kSaved);
    engine::RegisterType<Placement>("Bench.Save.Placement")
        .Base<engine::Behaviour>()
        .Field("Position", &Placement::Position, kSaved)
        .Field("Rotation", &Placement::Rotation, kSaved)
        .Field("Velocity", &Placement::Velocity, kSaved)
        .Field("Grounded", &Placement::Grounded, kSaved);
    engine::RegisterType<Patrol>("Bench.Save.Patrol")
        .Base<engine::Behaviour>()
        .Field("RouteName", &Patrol::RouteName, kSaved)
        .Field("Current", &Patrol::Current, kSaved)
        .Field("Points", &Patrol::Points, kSaved);
    engine::RegisterType<Carrier>("Bench.Save.Carrier")
        .Base<engine::Behaviour>()
        .Field("Keys", &Carrier::Keys, kSaved)
        .Field("Counts", &Carrier::Counts, kSaved)
        .Field("Held", &Carrier::Held, kSaved);
    engine::RegisterType<Senses>("Bench.Save.Senses")
        .Base<engine::Behaviour>()
        .Field("Suspicion", &Senses::Suspicion, kSaved)
        .Field("Hearing", &Senses::Hearing, kSaved)
        .Field("LastSeen", &Senses::LastSeen, kSaved)
        .Field("State", &Senses::State, kSaved)
        .Field("Blind", &Senses::Blind, kSaved);
    return true;
}();

// A level of kGates gates, each on its own object with its five components
// (two of them on a child, as a guard's body would hold them).
class Level {
public:
    Level() {
        // Each Level calls this before anything is saved. The benchmark library may enter a
        // benchmark function several times while it looks for an iteration count, so Init gets
        // called repeatedly in one process.
        Ostrel::GameSave::Serialization::Surrogates::Init();
        for (int i = 0; i < kGates; ++i) {
            engine::GameObject& root = world_.CreateGameObject("Guard " + std::to_string(i));
            root.AddComponent<Stats>();
            root.AddComponent<Placement>();
            root.AddComponent<Patrol>();
            engine::GameObject& body = world_.CreateGameObject("Body");
            // The body has to hang under the root before the collecting pass below, since the gate
            // sits on the root while Carrier and Senses sit on the child.
            body.GetTransform().SetParent(&root.GetTransform());
            body.AddComponent<Carrier>();
            body.AddComponent<Senses>();
            // The loop index gives each gate a distinct ID, 0 to 49.
            root.AddComponent<SerializationGate>().myID = i;
        }
        // One frame runs before collecting, so the gates collect from objects that have been
        // through a world step rather than ones just created.
        world_.Step(1.0f / 30);
        for (SerializationGate* gate : world_.FindObjectsOfType<SerializationGate>()) {
            gate->CollectComponents();
        }
    }

    // An empty result means that writing failed. The writer is new on each call, so no bytes of an
    // earlier checkpoint are carried over.
    [[nodiscard]] std::vector<std::byte> Save() {
        engine::BinaryWriter writer;
        // The call gets only the writer, not world_: the manager finds the gates by itself, so the
        // Level has to be alive at this point.
        if (!Ostrel::GameSave::SaveManager::SerializeScene(writer).Ok()) {
            return {};
        }
        return writer.TakeBytes();
    }

    // Reads into the objects that already exist; no level is rebuilt first. The bytes come from
    // memory, so the measured time holds no disk access.
    [[nodiscard]] bool Restore(const std::vector<std::byte>& bytes) {
        engine::BinaryReader reader(bytes, "save_1.data");
        return Ostrel::GameSave::SaveManager::DeserializeScene(reader).Ok();
    }

private:
    engine::World world_;
};

// The level is built once outside the loop. A timed iteration covers creating the writer,
// serializing all gates, and freeing the returned buffer.
void BM_SaveCheckpoint(benchmark::State& state) {
    Level level;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::byte> saved = level.Save();
        bytes = saved.size();
        benchmark::DoNotOptimize(saved.data());
    }
    // Checked after the loop to keep it out of the timing; it sees the size from the last
    // iteration.
    if (bytes == 0) {
        state.SkipWithError("the checkpoint could not be written");
    }
    // A plain counter, so it reports the size of one checkpoint, not a sum over iterations or a
    // rate.
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveCheckpoint)->Unit(benchmark::kMillisecond);

// The checkpoint is written once, untimed. Every iteration then restores the same bytes into the
// same level, whose fields already hold those values.
void BM_RestoreCheckpoint(benchmark::State& state) {
    Level level;
    const std::vector<std::byte> saved = level.Save();
    for (auto _ : state) {
        if (!level.Restore(saved)) {
            state.SkipWithError("the checkpoint could not be restored");
            // SkipWithError only marks the run as failed and does not leave the loop, hence the
            // break.
            break;
        }
    }
}
BENCHMARK(BM_RestoreCheckpoint)->Unit(benchmark::kMillisecond);

}  // namespace
