/*
 * Runs the debugging components inside a small world and judges them by what they log and save. A
 * killme probe takes two transforms and, each frame, logs whether their segments cross; the
 * geometry comes from a function held in LineIntersectionLink::Test, which a test can swap out.
 * The KillmePlease components carry four members through the save serializer, and the test reads
 * the resulting bytes by hand before restoring them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/nrbf/GraphReader.h"
#include "engine/serialization/nrbf/Shapes.h"
#include "game/framework/core/KillmePlease.h"
#include "game/framework/core/LineIntersectionLink.h"
#include "game/framework/core/killme.h"
#include "game/framework/save/ComponentSavedSerializer.h"
#include "game/framework/save/FieldDataSerializer.h"
#include "game/framework/save/Surrogates.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Quaternion;
using engine::Vector3;

class DebugProbes : public ::testing::Test {
protected:
    // The first end stays unrotated at the origin, so a case is described by the second end alone.
    // Each call creates a fresh pair of ends, and these stay in the world when a test destroys the
    // probe.
    killme& MakeProbe(const Vector3& second, float secondYaw) {
        engine::GameObject& a = world.CreateGameObject("P1");
        engine::GameObject& b = world.CreateGameObject("P2");
        b.GetTransform().SetPosition(second);
        b.GetTransform().SetRotation(Quaternion::Euler(Vector3(0, secondYaw, 0)));
        killme& probe = world.CreateGameObject("Probe").AddComponent<killme>();
        probe.p1 = engine::Ref<engine::Transform>(a.GetTransform());
        probe.p2 = engine::Ref<engine::Transform>(b.GetTransform());
        return probe;
    }

    engine::World world;
};

TEST_F(DebugProbes, ProbeLogsWhetherItsTwoSegmentsCross) {
    // p1 at the origin looking along +z; p2's segment runs along its right.
    struct Case {
        Vector3 second;
        float secondYaw;
        const char* logged;
    };
    const Case cases[] = {
        {{0, 0, 5}, 0, "True"},     // crosses 5 m ahead
        {{3, 0, 9.5f}, 0, "True"},  // still within both segments
        {{0, 0, 15}, 0, "False"},   // beyond the ten metres of p1's ray
        {{-12, 0, 5}, 0, "False"},  // past the far end of p2's segment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.second.x << ", " << c.second.z);
        killme& probe = MakeProbe(c.second, c.secondYaw);
        // Created after the probe and before the frame, so the single Info line counted below
        // belongs to this case's frame.
        const LogCapture log;
        world.RunFrames(1);
        ASSERT_EQ(log.Count(LogLevel::Info), 1u);
        EXPECT_EQ(log.Entries().back().message, c.logged);
        // The probe must be gone before the next case, or its line would be logged as well and the
        // count would be 2.
        world.DestroyImmediate(&probe.GetGameObject());
    }
}

TEST_F(DebugProbes, ProbeWithoutItsEndsOrWithoutTheTestWarnsOnce) {
    killme& probe = MakeProbe({0, 0, 5}, 0);
    // With one end missing the probe warns in the first frame and then stays quiet: three frames,
    // one warning, and no crossing result.
    probe.p2.Reset();
    {
        const LogCapture log;
        world.RunFrames(3);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "killme on Probe: p1 and p2 must both be set"));
        EXPECT_EQ(log.Count(LogLevel::Info), 0u);
    }
    ASSERT_TRUE(LineIntersectionLink::Test.Filled()) << "the world layer fills it at start-up";
    {
        // Empties the slot for this block only; the former function is put back when the block
        // ends, as the last check confirms. Other tests in the same process share this static
        // slot.
        const decltype(LineIntersectionLink::Test)::Scoped unfilled(LineIntersectionLink::Test,
                                                                    nullptr);
        // A new probe with both ends set is needed, because the earlier one lacks p2 and would
        // never show the missing-function warning.
        killme& unlinked = MakeProbe({0, 0, 5}, 0);
        const LogCapture log;
        world.DestroyImmediate(&probe.GetGameObject());
        world.RunFrames(2);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "no line-intersection test is registered"));
        EXPECT_EQ(log.Count(LogLevel::Info), 0u);
        world.DestroyImmediate(&unlinked.GetGameObject());
    }
    EXPECT_TRUE(LineIntersectionLink::Test.Filled()) << "the world layer's test is back";
}

TEST_F(DebugProbes, SaveProbesWriteAndRestoreTheirFourMembers) {
    Ostrel::GameSave::Serialization::Surrogates::Init();
    engine::GameObject& object = world.CreateGameObject("Probe");
    KillmePlease& written = object.AddComponent<KillmePlease>();
    // The values are chosen to expose bad conversions: 200 does not fit a signed byte, -7 needs
    // its sign, and the string is not ASCII.
    written.ValByte = 200;
    written.ValString = "Ключ";
    written.ValInteger = -7;
    written.Position = Vector3(1, 2, 3);
    {
        const LogCapture log;
        world.RunFrames(1);
        EXPECT_TRUE(log.Contains(LogLevel::Info, "Я родился"));
    }

    auto payload = Ostrel::GameSave::ComponentSavedSerializer::SerializeComponent(written);
    ASSERT_TRUE(payload.Ok()) << payload.Error().Message();

    // The members by name, in order; the byte is stored as a byte.
    std::vector<std::string> names;
    // The payload is a run of name and data chunk pairs with no count in front, so the loop reads
    // until the bytes end.
    engine::BinaryReader reader(payload.Value());
    while (!reader.AtEnd()) {
        std::string name;
        ASSERT_TRUE(reader.ReadString(name));
        auto chunk = Ostrel::GameSave::FieldDataSerializer::DeserializeDataChunk(reader);
        ASSERT_TRUE(chunk.Ok());
        if (name == "ValByte") {
            // The serialized graph starts after one leading byte of the chunk, which is why the
            // first byte is skipped.
            auto graph = engine::nrbf::ReadGraph(std::span(chunk.Value()).subspan(1));
            ASSERT_TRUE(graph.Ok());
            const auto* primitive = engine::nrbf::UnboxPrimitive(graph.Value().root);
            ASSERT_NE(primitive, nullptr);
            EXPECT_EQ(engine::nrbf::TypeOf(*primitive), engine::nrbf::PrimitiveType::Byte);
        }
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ValByte", "ValString", "ValInteger", "Position"}));

    // One payload is restored into both component classes, which shows that it is not tied to the
    // class that wrote it.
    for (const bool secondKind : {false, true}) {
        engine::GameObject& other = world.CreateGameObject("Restored");
        // The two branches have unrelated class types, so one is cast to the shared base to give
        // the conditional expression a common type.
        SaveProbe& read = secondKind ? static_cast<SaveProbe&>(other.AddComponent<KillmePlease2>())
                                     : other.AddComponent<KillmePlease>();
        ASSERT_TRUE(
            Ostrel::GameSave::ComponentSavedSerializer::DeserializeComponent(read, payload.Value())
                .Ok());
        EXPECT_EQ(read.ValByte, 200);
        EXPECT_EQ(read.ValString, "Ключ");
        EXPECT_EQ(read.ValInteger, -7);
        EXPECT_EQ(read.Position, Vector3(1, 2, 3));
    }
}

}  // namespace
