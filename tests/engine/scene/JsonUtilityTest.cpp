/*
 * Sends one registered struct through JsonUtility to text and back, then feeds it damaged text and
 * checks what is kept. A static initializer registers the types with their field names before main
 * starts the tests, so the tests need no setup call. One State is written and a second, default
 * one is overwritten from the text, so a field that was dropped on either side shows up as a
 * default value.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonUtility.h"
#include "engine/core/LogCapture.h"

namespace engine {
namespace {

enum class Mode { Walk = 0, Run = 1 };

struct Waypoint {
    Vector3 position;
    float wait = 0;
};

struct State {
    bool flag = false;
    int count = 0;
    std::int64_t big = 0;
    float ratio = 0;
    double precise = 0;
    std::string label;
    Mode mode = Mode::Walk;
    Vector2 v2;
    Vector3 v3;
    Vector4 v4;
    Quaternion q;
    Color color;
    std::vector<int> numbers;
    std::array<float, 3> fixed{};
    std::vector<Waypoint> route;
};

const bool kRegistered = [] {
    RegisterEnum<Mode>("Test.Json.Mode", {{"Walk", 0}, {"Run", 1}});
    RegisterType<Waypoint>("Test.Json.Waypoint")
        .Field("position", &Waypoint::position)
        .Field("wait", &Waypoint::wait);
    RegisterType<State>("Test.Json.State")
        .Field("flag", &State::flag)
        .Field("count", &State::count)
        .Field("big", &State::big, kSaved)
        .Field("ratio", &State::ratio)
        .Field("precise", &State::precise)
        .Field("label", &State::label)
        .Field("mode", &State::mode)
        .Field("v2", &State::v2)
        .Field("v3", &State::v3)
        .Field("v4", &State::v4)
        .Field("q", &State::q)
        .Field("color", &State::color)
        .Field("numbers", &State::numbers)
        .Field("fixed", &State::fixed)
        .Field("route", &State::route);
    return true;
}();

TEST(JsonUtility, EveryFieldKindRoundTrips) {
    State a;
    a.flag = true;
    a.count = -7;
    // 2 to the power 40 does not fit in 32 bits, so a trip through int would lose it.
    a.big = 1LL << 40;
    a.ratio = 0.25f;
    // One third has no exact binary form, and the exact comparison below fails if the text carries
    // too few digits or the value passes through float.
    a.precise = 1.0 / 3.0;
    a.label = "Привет";
    a.mode = Mode::Run;
    a.v2 = {1, 2};
    a.v3 = {1, 2, 3};
    a.v4 = {1, 2, 3, 4};
    a.q = Quaternion::Euler(10, 20, 30);
    a.color = {0.5f, 0.25f, 1, 0.75f};
    a.numbers = {3, 1, 2};
    a.fixed = {1.5f, 2.5f, 3.5f};
    a.route = {{{1, 0, 1}, 2.0f}, {{4, 0, 4}, 0.5f}};

    const std::string text = JsonUtility::ToJson(a);
    EXPECT_EQ(nlohmann::json::parse(text)["mode"], "Run") << "named enums are written by name";
    State b;
    ASSERT_TRUE(JsonUtility::FromJsonOverwrite(text, b));
    EXPECT_EQ(b.flag, a.flag);
    EXPECT_EQ(b.count, a.count);
    EXPECT_EQ(b.big, a.big);
    EXPECT_EQ(b.ratio, a.ratio);
    EXPECT_EQ(b.precise, a.precise);
    EXPECT_EQ(b.label, a.label);
    EXPECT_EQ(b.mode, a.mode);
    EXPECT_EQ(b.v2, a.v2);
    EXPECT_EQ(b.v3, a.v3);
    EXPECT_EQ(b.v4, a.v4);
    EXPECT_EQ(b.q, a.q);
    EXPECT_EQ(b.color, a.color);
    EXPECT_EQ(b.numbers, a.numbers);
    EXPECT_EQ(b.fixed, a.fixed);
    // Stops the test here on a wrong size, since route[1] below would read past the end.
    ASSERT_EQ(b.route.size(), 2u);
    EXPECT_EQ(b.route[1].position, a.route[1].position);
    EXPECT_EQ(b.route[1].wait, a.route[1].wait);
}

TEST(JsonUtility, BadTextKeepsValuesAndWarns) {
    LogCapture log;
    State s;
    s.count = 5;
    EXPECT_FALSE(JsonUtility::FromJsonOverwrite("[1, 2", s, "broken.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "broken.json"));
    // The text parses, so the result is true even though one field has the wrong type and one name
    // is unknown; only the broken text above gives false.
    EXPECT_TRUE(
        JsonUtility::FromJsonOverwrite(R"({"count": "five", "nosuch": 1, "label": "ok"})", s));
    EXPECT_EQ(s.count, 5) << "a value of the wrong type keeps the default";
    EXPECT_EQ(s.label, "ok") << "the rest still loads";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'count'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "nosuch"));
}

}  // namespace
}  // namespace engine
