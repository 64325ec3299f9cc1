/*
 * Checks how a map of rooms answers which room a world point lies in: x and z are rounded to a
 * whole tile, halves to even, and height is ignored. Small maps built in memory are asked for the
 * points of one table, and null, meaning no room, is compared as text. Further tests edit a map
 * between queries to pin down the answer kept for the last tile, so the order of their queries
 * matters. The last ones load maps from JSON, both sound and malformed.
 */
#include "game/world/rooms/LevelRoomData.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/LogCapture.h"
#include "tests/game/framework/FrameworkTestSupport.h"
#include "tests/support/ScopedSetting.h"

namespace {

using engine::Vector3;

// Tiles are whole {x, z} pairs. The other fields of the room stay as default-made.
LevelRoom Room(std::string name, std::vector<LevelRoomTile> tiles) {
    LevelRoom room;
    room.name = std::move(name);
    room.tiles = std::move(tiles);
    return room;
}

// Rooms laid out so that rounding halves to even, truncating and rounding
// halves away from zero land in different rooms.
LevelRoomData Map() {
    LevelRoomData data;
    // Along x the tiles -2 to 3 are all taken and 4 is free. So 0.5 gives Lobby, but Hall if
    // rounded away from zero; 1.5 gives Lobby, but Hall if truncated; 2.5 gives Lobby, but Street
    // if rounded away from zero.
    data.rooms = {
        Room("Lobby", {{0, 0}, {2, 0}}),
        Room("Hall", {{1, 0}}),
        Room("Street", {{3, 0}, {5, 5}}),
        Room("West", {{-1, 0}}),
        Room("FarWest", {{-2, 0}}),
        Room("South", {{0, -1}}),
        // Shares (5, 5) with Street, which comes first.
        Room("Shop", {{5, 5}, {6, 5}}),
    };
    return data;
}

// One query: a label for failure messages, the point, and the name of the room expected.
struct Case {
    const char* what;
    Vector3 position;
    const char* room;  // null: none
};

// Point (1, 0, -1) has Hall's x and South's z, but no room lists that pair. The last three points
// have no int tile: NaN, infinity and 3e10, which is above the int limit of about 2.1e9.
// Converting such floats to int is undefined in C++, yet the answer has to be no room.
const Case kCases[] = {
    {"near a tile's point", {0.2f, 0, -0.3f}, "Lobby"},
    {"0.5 goes to 0", {0.5f, 0, 0}, "Lobby"},
    {"1.5 goes to 2", {1.5f, 0, 0}, "Lobby"},
    {"2.5 goes to 2", {2.5f, 0, 0}, "Lobby"},
    {"just past a half", {0.51f, 0, 0}, "Hall"},
    {"3.5 goes to 4, no room", {3.5f, 0, 0}, nullptr},
    {"-0.5 goes to 0", {-0.5f, 0, 0}, "Lobby"},
    {"-0.7 goes to -1", {-0.7f, 0, 0}, "West"},
    {"-1.5 goes to -2", {-1.5f, 0, 0}, "FarWest"},
    {"-2.5 goes to -2", {-2.5f, 0, 0}, "FarWest"},
    {"negative z", {0, 0, -1.2f}, "South"},
    {"z rounds too: 0.5 is 0", {0, 0, 0.5f}, "Lobby"},
    {"high above", {0.1f, 25, 0.1f}, "Lobby"},
    {"below the floor", {1.2f, -3, 0}, "Hall"},
    {"a tile two rooms list: the first wins", {5, 0, 5}, "Street"},
    {"the later room's own tile", {6, 0, 5}, "Shop"},
    {"x of one room, z of another", {1, 0, -1}, nullptr},
    {"outside every room", {10, 0, 10}, nullptr},
    {"not a number", {std::numeric_limits<float>::quiet_NaN(), 0, 0}, nullptr},
    {"infinitely far", {0, 0, std::numeric_limits<float>::infinity()}, nullptr},
    {"beyond the range of int", {3e10f, 0, 0}, nullptr},
};

// Lets a missing room be compared and printed like any other answer, without touching a null
// pointer.
std::string NameOf(const LevelRoom* room) {
    return room != nullptr ? room->name : "(none)";
}

TEST(LevelRoomData, TheRoomIsTheFirstListingTheRoundedTile) {
    for (const Case& c : kCases) {
        // A new map for each case, so no answer kept from the case before can hide a wrong search.
        LevelRoomData data = Map();
        EXPECT_EQ(NameOf(data.GetRoom(c.position)), c.room ? c.room : "(none)") << c.what;
    }
}

// Here one map serves the whole table, so kept answers come into play. Neighbouring rows often
// share a tile, as the first two do with (0, 0), and the second pass begins with the answer of the
// last row still kept.
TEST(LevelRoomData, OneMapAnswersAQueryAfterAnotherAlike) {
    LevelRoomData data = Map();
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : kCases) {
            EXPECT_EQ(NameOf(data.GetRoom(c.position)), c.room ? c.room : "(none)")
                << c.what << ", pass " << pass;
        }
    }
}

TEST(LevelRoomData, TheLastAnswerIsGivenAgainWhileTheSameTileIsAsked) {
    LevelRoomData data;
    data.rooms = {Room("Lobby", {{0, 0}}), Room("Hall", {{5, 0}})};
    ASSERT_EQ(NameOf(data.GetRoom(Vector3(0.2f, 0, 0.1f))), "Lobby");

    // The map changes: a fresh search of tile (0, 0) would now find Hall.
    data.rooms[0].tiles = {{9, 9}};
    // Lobby now lists only (9, 9), and Hall lists (5, 0) and (0, 0).
    data.rooms[1].tiles.push_back({0, 0});
    // (-0.3, 0.4) rounds to tile (0, 0) again, so the map is not searched and the old answer
    // stands.
    EXPECT_EQ(NameOf(data.GetRoom(Vector3(-0.3f, 7, 0.4f))), "Lobby")
        << "the same tile, at another point and height, keeps the answer";
    // Only the last tile's answer is kept, so asking for (5, 0) drops the one for (0, 0), and the
    // next query searches the changed map.
    EXPECT_EQ(NameOf(data.GetRoom(Vector3(5, 0, 0))), "Hall");
    EXPECT_EQ(NameOf(data.GetRoom(Vector3(0, 0, 0))), "Hall")
        << "after another tile the kept answer was replaced";

    // No room is an answer too.
    ASSERT_EQ(NameOf(data.GetRoom(Vector3(7, 0, 7))), "(none)");
    // Hall gains the tile just reported as roomless. (7.2, 6.9) still rounds to (7, 7), so the
    // kept "none" is repeated until the query for (9, 9) replaces it.
    data.rooms[1].tiles.push_back({7, 7});
    EXPECT_EQ(NameOf(data.GetRoom(Vector3(7.2f, 0, 6.9f))), "(none)");
    EXPECT_EQ(NameOf(data.GetRoom(Vector3(9, 0, 9))), "Lobby");
    EXPECT_EQ(NameOf(data.GetRoom(Vector3(7, 0, 7))), "Hall");
}

TEST(LevelRoomData, AKeptRoomThatTheMapNoLongerHoldsIsNone) {
    LevelRoomData data;
    data.rooms = {Room("Lobby", {{0, 0}}), Room("Hall", {{1, 0}})};
    ASSERT_EQ(NameOf(data.GetRoom(Vector3(1, 0, 0))), "Hall");
    // The kept answer was the second room, which no longer exists. The first query below repeats
    // its tile and must not hand out that room; the second asks for another tile and searches an
    // empty list.
    data.rooms.clear();
    EXPECT_EQ(data.GetRoom(Vector3(1, 0, 0)), nullptr);
    EXPECT_EQ(data.GetRoom(Vector3(0, 0, 0)), nullptr);
}

// The second identical query meets the answer kept from the first, so both the search and the
// repeat are covered.
TEST(LevelRoomData, AnEmptyMapHasNoRooms) {
    LevelRoomData data;
    EXPECT_EQ(data.GetRoom(Vector3()), nullptr);
    EXPECT_EQ(data.GetRoom(Vector3()), nullptr);
}

TEST(LevelRoomData, IsLoadedFromItsJsonResourceWithTheRoomsSnapshots) {
    // Points resource loading at the test data for the length of this test. The macro has to be a
    // string literal, since it is joined to the text after it at compile time.
    const test_support::ScopedResourcesRoot root(STEALTH_TEST_DATA_DIR "/rooms");
    const auto data =
        engine::Resources::Load<LevelRoomData>("Levels/Level_Rooms/Level_Rooms_LevelRoomData");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->rooms.size(), 2u);
    const LevelRoom& lobby = data->rooms[0];
    EXPECT_EQ(lobby.RoomName(), "Lobby");
    EXPECT_FALSE(lobby.IsSteet());
    ASSERT_NE(lobby.SnapShot(), nullptr);
    EXPECT_EQ(lobby.SnapShot()->Name(), "Inside");
    EXPECT_EQ(lobby.tiles, (std::vector<LevelRoomTile>{{0, 0}, {1, 0}}));
    const LevelRoom& courtyard = data->rooms[1];
    EXPECT_EQ(courtyard.RoomName(), "Courtyard");
    EXPECT_TRUE(courtyard.IsSteet());
    EXPECT_EQ(courtyard.SnapShot(), nullptr);
    EXPECT_EQ(NameOf(data->GetRoom(Vector3(-3, 0, 4))), "Courtyard");
}

// Only text that is not JSON gives no data at all. A wrong field still loads, with what could be
// read, and in each case a warning names the resource.
TEST(LevelRoomData, AMalformedFileIsAWarningNamingIt) {
    struct Case {
        const char* what;
        const char* text;
        bool loads;  // with the fields that could be read
    };
    const Case cases[] = {
        {"not JSON", "{\"type\": \"LevelRoomData\", \"fields\": {\"rooms\": [", false},
        {"a tile coordinate of text",
         R"({"type": "LevelRoomData", "fields": {"rooms": [{"name": "Lobby",
             "tiles": [{"x": "one", "z": 2}]}]}})",
         true},
        {"rooms that are not a list",
         R"({"type": "LevelRoomData", "fields": {"rooms": {"name": "Lobby"}}})", true},
        {"an unknown snapshot",
         R"({"type": "LevelRoomData", "fields": {"rooms": [{"name": "Lobby",
             "SnapShot": "Audio/Missing_mixer/Inside"}]}})",
         true},
    };
    for (const Case& c : cases) {
        // Folder and log are made anew for each case, so neither a file nor a warning left by an
        // earlier case can satisfy this one.
        const framework_test::ResourceFolder folder;
        folder.Write("Levels/Level_Bad/Level_Bad_LevelRoomData.json", c.text);
        const engine::LogCapture log;
        const auto data =
            engine::Resources::Load<LevelRoomData>("Levels/Level_Bad/Level_Bad_LevelRoomData");
        EXPECT_EQ(data != nullptr, c.loads) << c.what;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Level_Bad_LevelRoomData")) << c.what;
        // The list may be empty when "rooms" was not a list, so the first room is read only if
        // there is one.
        if (data != nullptr && !data->rooms.empty()) {
            EXPECT_EQ(data->rooms[0].SnapShot(), nullptr) << c.what;
        }
    }
}

}  // namespace
