// Feeds arbitrary bytes to the level checkpoint reader, restoring them into a small
// level: gate 0 on "Guard" (a component on the gate's object and one on its child
// "Body"), gate 2 on "Inner" below Guard (a gate of its own), and gate 1 on the inactive
// object "Door" (a component with a property and the time manager). Stops (a crash
// for libFuzzer) when an invariant breaks: a failure without a message or with an
// offset beyond the input, or an accepted checkpoint whose restored level cannot be
// written again, or whose rewrite does not restore and rewrite to the same bytes.
//
// Setting STEALTH_FUZZ_WRITE_SEEDS to a folder writes the checkpoints of the level
// there (as saved, with changed values, and without gates) and exits: the seed corpus
// in corpus/checkpoint was made that way.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/BinaryWriter.h"
#include "game/framework/app/TimeManager.h"
#include "game/framework/save/ISaved.h"
#include "game/framework/save/SaveManager.h"
#include "game/framework/save/SerializationGate.h"
#include "game/framework/save/Surrogates.h"

namespace {

using engine::GameObject;
using Ostrel::GameSave::SaveManager;

constexpr const char* kFileName = "save_1.data";

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

enum class Posture : std::int32_t { Standing, Crouching, Prone };

struct Supply {
    std::string Key;
    std::int32_t Count = 0;
    bool Found = false;
};

class Sentry : public engine::Behaviour, public Ostrel::GameSave::ISaved {
public:
    std::int32_t Alerts = 0;
    float Suspicion = 0;
    double Clock = 0;
    std::int64_t Ticks = 0;
    bool OnDuty = true;
    std::uint8_t Mood = 0;
    std::string Callsign = "sentry";
    Posture Pose = Posture::Standing;
    engine::Vector2 Heading;
    engine::Vector3 Post;
    engine::Vector4 Mask;
    engine::Quaternion Facing = engine::Quaternion::Identity();
    engine::Color Tint = engine::Color::White();
    std::vector<Supply> Items;
    std::vector<std::int32_t> Codes;
    std::vector<float> Route;
    std::vector<std::string> Notes;
    std::array<std::int32_t, 3> Slots{};
    void OnLoad() override {}
};

class Hatch : public engine::Behaviour, public Ostrel::GameSave::ISaved {
public:
    [[nodiscard]] bool Open() const { return open_; }
    void SetOpen(bool value) { open_ = value; }
    std::vector<engine::Vector3> Hinges;
    void OnLoad() override {}

private:
    bool open_ = false;
};

const bool kRegistered = [] {
    engine::RegisterEnum<Posture>("Fuzz.Posture",
                                  {{"Standing", 0}, {"Crouching", 1}, {"Prone", 2}});
    engine::RegisterType<Supply>("Fuzz.Supply")
        .Field("Key", &Supply::Key, engine::kSaved)
        .Field("Count", &Supply::Count, engine::kSaved)
        .Field("Found", &Supply::Found, engine::kSaved);
    engine::RegisterType<Sentry>("Fuzz.Sentry")
        .Base<engine::Behaviour>()
        .Field("Alerts", &Sentry::Alerts, engine::kSaved)
        .Field("Suspicion", &Sentry::Suspicion, engine::kSaved)
        .Field("Clock", &Sentry::Clock, engine::kSaved)
        .Field("Ticks", &Sentry::Ticks, engine::kSaved)
        .Field("OnDuty", &Sentry::OnDuty, engine::kSaved)
        .Field("Mood", &Sentry::Mood, engine::kSaved)
        .Field("Callsign", &Sentry::Callsign, engine::kSaved)
        .Field("Pose", &Sentry::Pose, engine::kSaved)
        .Field("Heading", &Sentry::Heading, engine::kSaved)
        .Field("Post", &Sentry::Post, engine::kSaved)
        .Field("Mask", &Sentry::Mask, engine::kSaved)
        .Field("Facing", &Sentry::Facing, engine::kSaved)
        .Field("Tint", &Sentry::Tint, engine::kSaved)
        .Field("Items", &Sentry::Items, engine::kSaved)
        .Field("Codes", &Sentry::Codes, engine::kSaved | engine::kStoredAsArray)
        .Field("Route", &Sentry::Route, engine::kSaved)
        .Field("Notes", &Sentry::Notes, engine::kSaved)
        .Field("Slots", &Sentry::Slots, engine::kSaved);
    engine::RegisterType<Hatch>("Fuzz.Hatch")
        .Base<engine::Behaviour>()
        .Field("Hinges", &Hatch::Hinges, engine::kSaved)
        .Property("Open", &Hatch::Open, &Hatch::SetOpen, engine::kSaved);
    return true;
}();

// The level, made afresh for every input so that no restore sees another's state.
struct Level {
    Level() {
        Ostrel::Engine::TimeManager::GameTime = 0;
        GameObject& guard = world.CreateGameObject("Guard");
        guard.AddComponent<Sentry>();
        GameObject& body = world.CreateGameObject("Body");
        body.GetTransform().SetParent(&guard.GetTransform());
        body.AddComponent<Sentry>().Callsign = "body";
        GameObject& inner = world.CreateGameObject("Inner");
        inner.GetTransform().SetParent(&guard.GetTransform());
        inner.AddComponent<Sentry>();
        Gate(inner, 2);
        Gate(guard, 0);
        GameObject& door = world.CreateGameObject("Door");
        door.SetActive(false);
        door.AddComponent<Hatch>();
        door.AddComponent<Ostrel::Engine::TimeManager>();
        Gate(door, 1);
        for (SerializationGate* gate : world.FindObjectsOfType<SerializationGate>(true)) {
            gate->CollectComponents();
        }
    }

    void Gate(GameObject& object, std::int32_t id) {
        SerializationGate& gate = object.AddComponent<SerializationGate>();
        gate.myID = id;
    }

    std::vector<std::byte> Write() {
        engine::BinaryWriter writer;
        auto status = SaveManager::SerializeScene(writer);
        Check(status.Ok());
        return writer.TakeBytes();
    }

    engine::SerialStatus Restore(std::span<const std::byte> bytes) {
        engine::BinaryReader reader(bytes, kFileName);
        return SaveManager::DeserializeScene(reader);
    }

    engine::World world;
};

void WriteSeed(const std::string& folder, const std::string& name,
               const std::vector<std::byte>& bytes) {
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    Check(out.good());
}

void WriteSeeds(const std::string& folder) {
    {
        Level level;
        level.world.FindObjectOfType<Hatch>(true)->GetGameObject().SetActive(true);
        WriteSeed(folder, "saved.data", level.Write());
    }
    {
        Level level;
        level.world.FindObjectOfType<Hatch>(true)->GetGameObject().SetActive(true);
        for (Sentry* sentry : level.world.FindObjectsOfType<Sentry>()) {
            sentry->Alerts = 3;
            sentry->Suspicion = 0.75f;
            sentry->Pose = Posture::Prone;
            sentry->Post = engine::Vector3(1, 2, 3);
            sentry->Items = {{"key_red", 1, true}, {"ammo", 30, false}};
            sentry->Codes = {4, 5, 6};
            sentry->Notes = {"north", ""};
            sentry->Route = {0.5f, 1.5f};
        }
        level.world.FindObjectOfType<Hatch>()->SetOpen(true);
        level.world.FindObjectOfType<Hatch>()->Hinges = {engine::Vector3(0, 1, 0)};
        Ostrel::Engine::TimeManager::GameTime = 42.5f;
        WriteSeed(folder, "changed.data", level.Write());
    }
    {
        Level level;
        for (SerializationGate* gate : level.world.FindObjectsOfType<SerializationGate>()) {
            gate->DontSerialize = true;
        }
        WriteSeed(folder, "empty.data", level.Write());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetConsoleEnabled(false);
    Ostrel::GameSave::Serialization::Surrogates::Init();
    if (const char* folder = std::getenv("STEALTH_FUZZ_WRITE_SEEDS")) {
        WriteSeeds(folder);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    std::vector<std::byte> rewritten;
    {
        Level level;
        auto status = level.Restore(bytes);
        if (!status.Ok()) {
            const engine::SerialError& error = status.Error();
            Check(!error.what.empty());
            Check(!error.offset.has_value() || *error.offset <= size);
            return 0;
        }
        rewritten = level.Write();
    }
    // What a restore accepted, saved again, is a checkpoint like any other.
    Level again;
    Check(again.Restore(rewritten).Ok());
    Check(again.Write() == rewritten);
    return 0;
}
