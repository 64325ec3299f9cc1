/*
 * Checks a set of independent helpers: searching a transform tree, converting between numbers and
 * bit sets, formatting colours, testing flags, measuring rectangles, small numeric and list
 * functions, and routines that wait for a moment. Most tests feed a table of inputs to static
 * functions and compare the results, with the rounding and edge cases among the rows. The tree and
 * routine tests need a world, and the routines advance as the test runs frames.
 */
#include "game/framework/core/Utils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/serialization/nrbf/Value.h"

namespace {

using Tools::BitArray;
using Tools::Utils;

// Adds the new object as the last child of parent, so the order of the calls is the order of the
// children.
engine::GameObject& Child(engine::World& world, engine::GameObject& parent, const char* name) {
    engine::GameObject& child = world.CreateGameObject(name);
    child.GetTransform().SetParent(&parent.GetTransform());
    return child;
}

TEST(UtilsTest, DepthFindChildPrefersDirectChildrenThenTheEarlierBranch) {
    engine::World world;
    engine::GameObject& root = world.CreateGameObject("Root");
    engine::GameObject& armature = Child(world, root, "Armature");
    // The inner call makes Hips under Armature and the outer one puts the spine below it, three
    // levels under the root.
    engine::GameObject& deepSpine = Child(world, Child(world, armature, "Hips"), "Bip001 Spine");
    engine::GameObject& weapon = Child(world, root, "Weapon");
    engine::GameObject& laterSpine = Child(world, weapon, "Bip001 Spine");
    engine::GameObject& head = Child(world, weapon, "Bip001 Head");
    // Added last, after the branch that holds another Bip001 Head. A plain depth-first walk would
    // meet the deeper one first, so this shows that direct children are tried before any branch is
    // entered.
    engine::GameObject& directHead = Child(world, root, "Bip001 Head");
    head.SetActive(false);

    const engine::Transform& from = root.GetTransform();
    EXPECT_EQ(Utils::DepthFindChild(from, "Bip001 Head"), &directHead.GetTransform())
        << "a direct child wins over a deeper one";
    EXPECT_EQ(Utils::DepthFindChild(from, "Bip001 Spine"), &deepSpine.GetTransform())
        << "among deeper ones, the one under the earlier child";
    EXPECT_EQ(Utils::DepthFindChild(weapon.GetTransform(), "Bip001 Head"), &head.GetTransform())
        << "inactive children count";
    // The path picks the spine under Weapon, although the bare name finds the one under Armature.
    EXPECT_EQ(Utils::DepthFindChild(from, "Weapon/Bip001 Spine"), &laterSpine.GetTransform());
    // Hips is not a direct child of the start, so a path may also begin further down the tree.
    EXPECT_EQ(Utils::DepthFindChild(from, "Hips/Bip001 Spine"), &deepSpine.GetTransform());
    EXPECT_EQ(Utils::DepthFindChild(from, "Missing"), nullptr);
    EXPECT_EQ(Utils::DepthFindChild(from, "Root"), nullptr) << "the start itself is not a child";
}

TEST(UtilsTest, BitSetsRoundTripAndRejectMoreThan32Bits) {
    // Covers the sign bit from both sides: -1 sets all 32 bits, the minimum bit 31 alone, and the
    // maximum every bit but that one.
    const std::int32_t numbers[] = {0,
                                    1,
                                    5,
                                    -1,
                                    std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max(),
                                    0x5A5A5A5A};
    for (const std::int32_t n : numbers) {
        const BitArray bits = Utils::ToBinary(n);
        ASSERT_EQ(bits.size(), 32u);
        EXPECT_EQ(Utils::ToNumeral(bits), n);
    }
    // Index 0 is the lowest bit: 6 is 2 + 4, so indexes 1 and 2 are set.
    EXPECT_EQ(Utils::ToBinary(6),
              (BitArray{false, true,  true,  false, false, false, false, false, false, false, false,
                        false, false, false, false, false, false, false, false, false, false, false,
                        false, false, false, false, false, false, false, false, false, false}));
    const std::vector<bool> mask{true, false, true};
    // Bits 0 and 2 give 1 + 4 = 5. A set made from a list keeps the list's length instead of
    // growing to 32, as the next check shows.
    EXPECT_EQ(Utils::ToNumeral(Utils::ToBinary(mask)), 5);
    EXPECT_EQ(Utils::ToBoolArray(Utils::ToBinary(mask)), mask);
    EXPECT_EQ(Utils::ToNumeral(BitArray{}), 0);
    // Caught by hand so that the message can be checked too: it has to name the argument and state
    // the limit.
    try {
        static_cast<void>(Utils::ToNumeral(BitArray(33, true)));
        FAIL() << "33 bits must be refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("binary"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("must be at most 32 bits long"), std::string::npos);
    }
}

TEST(UtilsTest, ToRGBHexAndToByte) {
    // Channels are limited to 0..1, multiplied by 255 and cut off, not rounded: 0.5 gives 127.5
    // and so 7F, 0.1 gives 25.5 and so 19. 2 becomes FF, -1 becomes 00, and a channel that is not
    // a number becomes 00. Alpha comes last.
    const std::pair<engine::Color, const char*> colours[] = {
        {{1, 1, 1, 1}, "#FFFFFFFF"},
        {{1, 0.5f, 0, 1}, "#FF7F00FF"},
        {{2, -1, 0.1f, 0}, "#FF001900"},
        {{0.75f, 0.75f, 0.75f, 1}, "#BFBFBFFF"},
        {{std::numeric_limits<float>::quiet_NaN(), 0, 0, 1}, "#000000FF"},
    };
    for (const auto& [colour, hex] : colours) {
        EXPECT_EQ(Utils::ToRGBHex(colour), hex) << colour.ToString();
    }
    EXPECT_EQ(Utils::ToByte(0.5f), 127);
    EXPECT_EQ(Utils::ToByte(1.0f), 255);
    // 254.7 is cut to 254; 255 takes a full 1.0.
    EXPECT_EQ(Utils::ToByte(0.999f), 254);
}

enum class Group : std::uint32_t { None = 0, A = 1, B = 2, C = 4 };
// A scoped enum has no | of its own, so combining flags needs this.
constexpr Group operator|(Group x, Group y) {
    return static_cast<Group>(static_cast<std::uint32_t>(x) | static_cast<std::uint32_t>(y));
}

TEST(UtilsTest, HasFlag) {
    struct Case {
        Group flags;
        Group flag;
        bool expected;
    };
    // Every bit of the flag must be present: A alone does not have A|B, since 1 & 3 is 1 and not
    // 3. None asks for no bits, so any value has it.
    const Case cases[] = {
        {Group::A | Group::B, Group::B, true},
        {Group::A, Group::A | Group::B, false},
        {Group::A, Group::None, true},
        {Group::None, Group::C, false},
        {Group::A | Group::C, Group::A | Group::C, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::HasFlag(c.flags, c.flag), c.expected)
            << static_cast<int>(c.flags) << " has " << static_cast<int>(c.flag);
    }
}

TEST(UtilsTest, DistanceFromAPointToARectangleAndContainment) {
    const engine::Rect rect(0, 0, 4, 2);  // x 0..4, y 0..2
    struct Case {
        engine::Vector2 point;
        engine::Vector2 expected;
    };
    // The result leads from the point to the nearest place on the rectangle. For (7, 6) that is
    // the corner (4, 2), which gives (-3, -4).
    const Case cases[] = {
        {{-3, 1}, {3, 0}},   // left, between top and bottom: (left edge - x, 0)
        {{6, 1}, {-2, 0}},   // right
        {{2, 5}, {0, -3}},   // above
        {{2, -1}, {0, 1}},   // below
        {{-1, -1}, {1, 1}},  // beyond a corner: to the corner
        {{7, 6}, {-3, -4}},  // beyond the opposite corner
        {{2, 1}, {0, 0}},    // inside
        {{4, 2}, {0, 0}},    // on the border
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::Distance(rect, c.point), c.expected) << c.point.x << ", " << c.point.y;
    }
    EXPECT_TRUE(Utils::Contains(engine::Rect(0, 0, 10, 10), engine::Rect(0, 0, 5, 5)));
    // The inner rectangle ends at (10, 10), exactly on the outer one's maximum edge.
    EXPECT_FALSE(Utils::Contains(engine::Rect(0, 0, 10, 10), engine::Rect(5, 5, 5, 5)))
        << "the maximum edge is outside";
    EXPECT_FALSE(Utils::Contains(engine::Rect(0, 0, 10, 10), engine::Rect(-1, 2, 3, 3)));
}

TEST(UtilsTest, NumericHelpers) {
    // The largest magnitude counts, not the largest value: -3 wins over 2 and is returned as 3.
    EXPECT_EQ(Utils::GetMaxValue({1, -3, 2}), 3.0f);
    EXPECT_EQ(Utils::GetMaxValue({0, 0, 0}), 0.0f);
    for (int i = 0; i < 200; ++i) {
        const float v = Utils::GetRandomValue({0.9f, 1.1f});
        ASSERT_GE(v, 0.9f);
        ASSERT_LE(v, 1.1f);
    }
    EXPECT_EQ(Utils::GetRandomValue({2, 2}), 2.0f);

    engine::nrbf::ClassRecord record("UnityEngine.Vector3", "");
    record.members.push_back({"x", engine::nrbf::Value::Of(1.5f)});
    // An integer member: GetFloat does not convert it but returns 0 with a warning, just as for
    // the missing "z".
    record.members.push_back({"y", engine::nrbf::Value::Of(std::int32_t{3})});
    EXPECT_EQ(Utils::GetFloat(record, "x"), 1.5f);
    const engine::LogCapture log;
    EXPECT_EQ(Utils::GetFloat(record, "y"), 0.0f);
    EXPECT_EQ(Utils::GetFloat(record, "z"), 0.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);

    const std::vector<int> list{3, 1, 2};
    const std::vector<int> copy = Tools::CollectionExtensions::CloneList(list);
    EXPECT_EQ(copy, list);
    // The copy is allocated at exactly the list's size, with no spare room.
    EXPECT_EQ(copy.capacity(), list.size());
    int sum = 0;
    // Builds a number whose digits show the order of the visits: 3, then 31, then 312.
    Utils::ForEach(list, [&](int v) { sum = sum * 10 + v; });
    EXPECT_EQ(sum, 312);
}

// Routines run on a behaviour, and this one does nothing else.
class Host final : public engine::Behaviour {};

TEST(UtilsTest, RoutinesRunTheirCallbackOnceWhenTheirMomentComes) {
    engine::World world;
    Host& host = world.CreateGameObject("Host").AddComponent<Host>();
    bool open = false;
    int waited = 0;
    int delayed = 0;
    int conditioned = 0;
    int atOnce = 0;
    // The condition comes before the callback here and in ConditionAction, while DelayedAction
    // takes the callback first and the seconds after it.
    Utils::WaitUntil(
        host, [&] { return open; }, [&] { ++waited; });
    host.StartRoutine(Utils::DelayedAction([&] { ++delayed; }, 0.5f));
    host.StartRoutine(Utils::ConditionAction([&] { return open; }, [&] { ++conditioned; }));
    host.StartRoutine(Utils::ConditionAction([] { return true; }, [&] { ++atOnce; }));
    // Checked before any frame has run, so the callback must have been called within StartRoutine.
    EXPECT_EQ(atOnce, 1) << "a condition that holds at the start runs in the same frame";

    world.RunFrames(5, 0.1f);
    EXPECT_EQ(waited, 0);
    EXPECT_EQ(conditioned, 0);
    EXPECT_EQ(delayed, 1) << "0.5 s of scaled time passed";
    open = true;
    // Three frames, though one callback is expected from each routine: the condition stays true,
    // and the callbacks must not repeat.
    world.RunFrames(3, 0.1f);
    EXPECT_EQ(waited, 1);
    EXPECT_EQ(conditioned, 1);
    EXPECT_EQ(atOnce, 1);

    engine::Time::SetTimeScale(0);
    int paused = 0;
    host.StartRoutine(Utils::DelayedAction([&] { ++paused; }, 0.1f));
    // Ten frames of 0.1 s are ten times the delay, so the callback would have run if the routine
    // counted unscaled time.
    world.RunFrames(10, 0.1f);
    EXPECT_EQ(paused, 0) << "scaled time stands still at time scale 0";
}

}  // namespace
