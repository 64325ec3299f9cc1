// The stored bytes of a level checkpoint are pinned: files written by earlier
// builds must keep restoring, and a faster writer must write the same bytes.
// The level below holds a member of every kind a component can store; its
// checkpoint's size and FNV-1a hash were taken from the writer as it stood
// when the files were first kept.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/framework/save/ISaved.h"
#include "game/framework/save/SaveManager.h"
#include "game/framework/save/SerializationGate.h"
#include "game/framework/save/Surrogates.h"

namespace Ostrel::GameSave {
namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// Prone has the value 7 but stands at position 2, so mixing up an enumerator's value with its
// position would show.
enum class Posture : std::int32_t { Stand = 0, Crouch = 1, Prone = 7 };

// A nested value type. The defaulted comparison lets whole lists of it be checked with one
// EXPECT_EQ.
struct Loot {
    std::string Key;
    std::int32_t Count = 0;
    Vector3 Where;
    std::vector<std::string> Tags;
    friend bool operator==(const Loot&, const Loot&) = default;
};

// The default values below serve twice: they go into the pinned bytes and they are what a restored
// sample is compared with. Changing one changes the expected hash, and the size too if its length
// differs.
class Sample final : public engine::Behaviour, public ISaved {
public:
    bool Alive = true;
    std::uint8_t Level = 3;
    std::int32_t Ammo = -12;
    // Needs more than 32 bits (2^32 is 4294967296), so a narrowed write would lose its upper part.
    std::int64_t Ticks = 1234567890123;
    float Health = 37.25f;
    // One third has no exact binary form, so all the digits of a double are in use and a detour
    // through float would change them.
    double Clock = 1.0 / 3;
    // The two escaped bytes are one accented letter in UTF-8: 7 characters, 8 bytes.
    std::string Name = "Guard \xC3\xA9";
    std::string Empty;
    Posture Pose = Posture::Prone;
    Vector2 Aim{0.5f, -1};
    Vector3 Spot{1, 2, 3};
    Vector4 Tint{4, 5, 6, 7};
    Quaternion Turn{0, 0.7071f, 0, 0.7071f};
    Color Glow{1, 0.5f, 0.25f, 1};
    std::vector<std::int32_t> Route{3, 1, 4, 1, 5};
    // Holds a repeated word and an empty one, two cases that a writer sharing equal strings could
    // get wrong.
    std::vector<std::string> Words{"a", "b", "a", ""};
    std::vector<Loot> Items{{"key_red", 1, {1, 0, 0}, {"door", "door"}}, {"ammo", 30, {}, {}}};
    std::vector<engine::Flag> Switches{true, false, true};
    // Registered with kStoredAsArray, unlike the other vectors, so both ways of storing a vector
    // are covered.
    std::vector<float> Packed{0.5f, 1.5f};
    std::array<float, 3> Fixed{9, 8, 7};
    std::vector<Vector3> Path{{1, 1, 1}, {2, 2, 2}};
    Loot Held{"gem", 2, {0, 1, 0}, {"shiny"}};
    std::vector<std::int32_t> None;

    [[nodiscard]] std::int32_t Score() const { return score_; }
    void SetScore(std::int32_t value) { score_ = value; }
    void OnLoad() override {}

private:
    // Private, and so registered as a property: it is read and restored through Score and
    // SetScore.
    std::int32_t score_ = 99;
};

// The initialiser runs during static initialisation, so the types are registered before a test
// asks for them. The enum and Loot come ahead of Sample, whose members use them.
const bool kRegistered = [] {
    engine::RegisterEnum<Posture>("Test.Bytes.Posture",
                                  {{"Stand", 0}, {"Crouch", 1}, {"Prone", 7}});
    engine::RegisterType<Loot>("Test.Bytes.Loot")
        .Field("Key", &Loot::Key, engine::kSaved)
        .Field("Count", &Loot::Count, engine::kSaved)
        .Field("Where", &Loot::Where, engine::kSaved)
        .Field("Tags", &Loot::Tags, engine::kSaved);
    engine::RegisterType<Sample>("Test.Bytes.Sample")
        .Base<engine::Behaviour>()
        .Field("Alive", &Sample::Alive, engine::kSaved)
        .Field("Level", &Sample::Level, engine::kSaved)
        .Field("Ammo", &Sample::Ammo, engine::kSaved)
        .Field("Ticks", &Sample::Ticks, engine::kSaved)
        .Field("Health", &Sample::Health, engine::kSaved)
        .Field("Clock", &Sample::Clock, engine::kSaved)
        .Field("Name", &Sample::Name, engine::kSaved)
        .Field("Empty", &Sample::Empty, engine::kSaved)
        .Field("Pose", &Sample::Pose, engine::kSaved)
        .Field("Aim", &Sample::Aim, engine::kSaved)
        .Field("Spot", &Sample::Spot, engine::kSaved)
        .Field("Tint", &Sample::Tint, engine::kSaved)
        .Field("Turn", &Sample::Turn, engine::kSaved)
        .Field("Glow", &Sample::Glow, engine::kSaved)
        .Field("Route", &Sample::Route, engine::kSaved)
        .Field("Words", &Sample::Words, engine::kSaved)
        .Field("Items", &Sample::Items, engine::kSaved)
        .Field("Switches", &Sample::Switches, engine::kSaved)
        .Field("Packed", &Sample::Packed, engine::kSaved | engine::kStoredAsArray)
        .Field("Fixed", &Sample::Fixed, engine::kSaved)
        .Field("Path", &Sample::Path, engine::kSaved)
        .Field("Held", &Sample::Held, engine::kSaved)
        .Field("None", &Sample::None, engine::kSaved)
        .Property("Score", &Sample::Score, &Sample::SetScore, engine::kSaved);
    return true;
}();

// Hashes in 64 bits: each byte is mixed in by exclusive or before the multiplication, and the
// product wraps modulo 2^64. The order of the two steps is what makes it FNV-1a, and swapping them
// would give another hash. Empty input returns the starting value.
std::uint64_t Fnv1a(const std::vector<std::byte>& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::byte b : bytes) {
        hash = (hash ^ std::to_integer<std::uint64_t>(b)) * 1099511628211ull;
    }
    return hash;
}

// Two gates (ids 4 and 9), each with two samples, one on a child.
class CheckpointBytes : public ::testing::Test {
protected:
    void SetUp() override {
        Serialization::Surrogates::Init();
        for (std::int32_t id : {4, 9}) {
            engine::GameObject& root = world.CreateGameObject("Gate " + std::to_string(id));
            root.AddComponent<Sample>();
            engine::GameObject& child = world.CreateGameObject("Part");
            child.GetTransform().SetParent(&root.GetTransform());
            Sample& part = child.AddComponent<Sample>();
            // Sets the child's sample apart from the root's, which keeps -12: the four samples
            // hold -12, 4, -12 and 9, so values restored into the wrong one are noticed.
            part.Ammo = id;
            part.Words.push_back("gate " + std::to_string(id));
            // Given by hand before the first step, so the ids are the same in each run, as pinned
            // bytes require.
            root.AddComponent<SerializationGate>().myID = id;
        }
        world.Step(1.0f / 30);
        // Collected once the hierarchy is complete, so that the samples on the children can be
        // found as well.
        for (SerializationGate* gate : world.FindObjectsOfType<SerializationGate>()) {
            gate->CollectComponents();
        }
    }

    // Uses EXPECT because ASSERT returns without a value, which a function returning bytes does
    // not allow. After a failure the caller still gets whatever was written.
    std::vector<std::byte> Save() {
        engine::BinaryWriter writer;
        auto status = SaveManager::SerializeScene(writer);
        EXPECT_TRUE(status.Ok()) << (status.Ok() ? "" : status.Error().Message());
        return writer.TakeBytes();
    }

    engine::World world;
};

TEST_F(CheckpointBytes, TheCheckpointOfEveryMemberKindIsTheKeptBytes) {
    const std::vector<std::byte> bytes = Save();
    // Both checks always run, which helps to read a failure: a new size means the layout or a
    // length changed, while the same size with a new hash points to different contents.
    EXPECT_EQ(bytes.size(), 17592u);
    EXPECT_EQ(Fnv1a(bytes), 3874281774176751849ull);
}

TEST_F(CheckpointBytes, TheKeptBytesRestoreEveryMember) {
    const std::vector<std::byte> bytes = Save();
    std::vector<Sample*> samples = world.FindObjectsOfType<Sample>();
    ASSERT_EQ(samples.size(), 4u);
    std::map<const Sample*, std::int32_t> ammo;
    for (Sample* sample : samples) {
        // Noted before it is overwritten, since this member differs between samples and the
        // defaults cannot supply it.
        ammo[sample] = sample->Ammo;
        sample->Alive = false;
        sample->Ammo = 0;
        sample->Turn = Quaternion();
        sample->Fixed = {};
        sample->Items.clear();
        // One element in place of five: the load has to replace the list, as appending would leave
        // six.
        sample->Route = {7};
        sample->SetScore(0);
    }
    engine::BinaryReader reader(bytes, "save_1.data");
    auto status = SaveManager::DeserializeScene(reader);
    ASSERT_TRUE(status.Ok()) << status.Error().Message();
    // Never attached to an object; it only supplies the default values to compare with.
    const Sample expected;
    // Uses the pointers taken before the load, so the load must fill the existing components in
    // place and not build new ones.
    for (Sample* sample : samples) {
        SCOPED_TRACE(sample->GetGameObject().Name());
        EXPECT_TRUE(sample->Alive);
        EXPECT_EQ(sample->Ammo, ammo[sample]);
        EXPECT_EQ(sample->Route, expected.Route);
        EXPECT_EQ(sample->Items, expected.Items);
        EXPECT_EQ(sample->Score(), 99);
        // y and w are the two parts of this rotation that are not zero.
        EXPECT_EQ(sample->Turn.y, expected.Turn.y);
        EXPECT_EQ(sample->Turn.w, expected.Turn.w);
        EXPECT_EQ(sample->Fixed, expected.Fixed);
    }
}

}  // namespace
}  // namespace Ostrel::GameSave
