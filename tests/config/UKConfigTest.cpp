// The 90-ball room table: what the reader refuses, the table the game ships, the manager's load, and the return to
// player of each room computed from the asset itself and held against the figures its README documents.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Singleton.h"
#include "config/ConfigTestFixture.h"
#include "config/MyConfigManager.h"
#include "config/UKConfig.h"
#include "support/RoomFigures.h"
#include "support/TestRuntime.h"

namespace Zembrin {
namespace {

// Checks the room table from its text form up to the share of the bets it pays back. Tables
// written inline go straight to UKConfig::Read, while tables on disk are loaded by a
// MyConfigManager built when an Engine::Runtime with the matching asset folder is current. The
// shipped table is also read directly from ASSETS and held against figures parsed out of the
// README. The load tests share one error list, filled by the log sink, so they count or clear it
// between loads. They also make the fixture's runtime current again before their own runtime is
// destroyed.
const std::filesystem::path ASSETS = ZEMBRIN_DEFAULT_ASSET_DIR;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string and no error, so a wrong path shows up only when the text is read as a table.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Pastes the text between the brackets unchecked: several rooms are passed joined by commas, an
// empty string gives an empty list, and a malformed room stays malformed.
std::string Room(const std::string& members) {
    return R"({"configs": [)" + members + "]}";
}
const std::string GOOD_ROOM = R"({"id": 1, "bet": 10, "line": [0.5, 0.2, 0.1, 0.01], "bonus": [1, 2, 5, 20]})";

TEST(UKConfigTest, TheReaderRefusesEveryTableTheRoomsCouldNotRunOn) {
    // The malformed rooms each depart from GOOD_ROOM in one respect, so a refusal points at that
    // respect. The last case is a valid table followed by MAX_TEXT_BYTES spaces; JSON allows
    // trailing spaces, so only the length can be the reason to refuse it.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"not JSON", "{\"configs\": ["},
        {"not an object", "[1, 2]"},
        {"no rooms", R"({"rooms": []})"},
        {"an empty list", Room("")},
        {"a room that is a number", Room("5")},
        {"no bet", Room(R"({"id": 1, "line": [0.5, 0.2, 0.1, 0.01], "bonus": [1, 2, 5, 20]})")},
        {"a bet of 0", Room(R"({"id": 1, "bet": 0, "line": [0.5, 0.2, 0.1, 0.01], "bonus": [1, 2, 5, 20]})")},
        {"a fractional bet", Room(R"({"id": 1, "bet": 2.5, "line": [0.5, 0.2, 0.1, 0.01], "bonus": [1, 2, 5, 20]})")},
        {"a bet out of range",
         Room(R"({"id": 1, "bet": 1e12, "line": [0.5, 0.2, 0.1, 0.01], "bonus": [1, 2, 5, 20]})")},
        {"three chances", Room(R"({"id": 1, "bet": 10, "line": [0.5, 0.2, 0.1], "bonus": [1, 2, 5, 20]})")},
        {"rising chances", Room(R"({"id": 1, "bet": 10, "line": [0.5, 0.2, 0.3, 0.01], "bonus": [1, 2, 5, 20]})")},
        {"a chance above 1", Room(R"({"id": 1, "bet": 10, "line": [1.5, 0.2, 0.1, 0.01], "bonus": [1, 2, 5, 20]})")},
        {"a text chance", Room(R"({"id": 1, "bet": 10, "line": ["0.5", 0.2, 0.1, 0.01], "bonus": [1, 2, 5, 20]})")},
        {"a negative prize", Room(R"({"id": 1, "bet": 10, "line": [0.5, 0.2, 0.1, 0.01], "bonus": [1, -2, 5, 20]})")},
        {"a huge prize", Room(R"({"id": 1, "bet": 10, "line": [0.5, 0.2, 0.1, 0.01], "bonus": [1, 2, 5, 1e9]})")},
        {"prizes missing", Room(R"({"id": 1, "bet": 10, "line": [0.5, 0.2, 0.1, 0.01]})")},
        {"deep nesting", std::string(5000, '[') + std::string(5000, ']')},
        {"a text too long", Room(GOOD_ROOM) + std::string(UKConfig::MAX_TEXT_BYTES, ' ')},
    };
    for (const auto& [name, text] : cases) {
        // Fresh for each case, so a reason found here was written by this refusal and not left
        // over from the one before.
        std::string why;
        EXPECT_FALSE(UKConfig::Read(text, why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
    std::string why;
    std::vector<std::string> rooms(UKConfig::MAX_ROOMS + 1, GOOD_ROOM);
    std::string many;
    for (const std::string& room : rooms) {
        // The comma goes before each room but the first, since a trailing comma would make the
        // text invalid JSON and hide what is being tested.
        many += (many.empty() ? "" : ",") + room;
    }
    EXPECT_FALSE(UKConfig::Read(Room(many), why)) << "more rooms than the cap";

    const auto good = UKConfig::Read(Room(GOOD_ROOM), why);
    ASSERT_TRUE(good) << why;
    // Compared exactly: 0.2 in the text has to end up as the same float as the literal 0.2f.
    EXPECT_EQ(good->configs[0].line, (std::vector<float>{0.5f, 0.2f, 0.1f, 0.01f}));
    EXPECT_EQ(good->configs[0].bonus, (std::vector<float>{1, 2, 5, 20}));
    // Equal chances are allowed: the later outcome is then never dealt, but nothing breaks.
    EXPECT_TRUE(UKConfig::Read(Room(R"({"id": 1, "bet": 1, "line": [0, 0, 0, 0], "bonus": [0, 0, 0, 0]})"), why));
}

class UKConfigLoadTest : public Testing::RuntimeTest {
protected:
    // The base set-up runs first, so errors logged during it are not collected. The sink captures
    // this and must not be called once the fixture is gone.
    void SetUp() override {
        Testing::RuntimeTest::SetUp();
        Engine::Log::SetSink([this](Engine::LogKind kind, std::string_view message, std::string_view) {
            // Other kinds of message are dropped, so the tests can count errors exactly. The
            // message arrives as a view and is copied into a string, because it is looked at long
            // after the call.
            if (kind == Engine::LogKind::Error) {
                errors.emplace_back(message);
            }
        });
    }
    std::vector<std::string> errors;
};

// Loads twice: first under the fixture's runtime, where the missing table must leave the list
// empty and log one error, then under a runtime that points at the shipped assets.
TEST_F(UKConfigLoadTest, TheManagerLoadsTheShippedTableAndSaysSoWhenThereIsNone) {
    // The fixture's assets have no room table.
    const MyConfigManager without;
    EXPECT_TRUE(without.UKConfig.configs.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the 90-ball rooms cannot open"), std::string::npos);

    Engine::RuntimeOptions options;
    options.assetDir = ASSETS;
    options.dataDir = dataDir;
    // Keeps the outcome independent of the environment variables of the machine that runs the
    // test.
    options.loadSettingsFromEnvironment = false;
    Engine::Runtime shipped(options);
    // Must come before the manager is built, because the manager is given no path and takes its
    // assets from the current runtime.
    shipped.MakeCurrent();
    const MyConfigManager with;
    // There must be one room per entry of UKScenesList, and the ids must follow the list order
    // starting from 1: index 0 holds id 1, index 1 holds id 2.
    ASSERT_EQ(with.UKConfig.configs.size(), with.UKScenesList.size());
    for (size_t i = 0; i < with.UKConfig.configs.size(); ++i) {
        EXPECT_EQ(with.UKConfig.configs[i].id, static_cast<int32_t>(i) + 1);
    }
    // Still the one error of the first load, so loading the shipped table logged none.
    EXPECT_EQ(errors.size(), 1u);
    // The local runtime is destroyed when the test ends, so the fixture's own has to be current
    // again by then.
    runtime->MakeCurrent();
}

TEST_F(UKConfigLoadTest, ATableTheRoundsCouldNotBeDealtFromIsRefusedWhenReadNamingTheRoomAtFault) {
    const std::filesystem::path assets = dataDir / "assets";
    // An ofstream creates a file but not its folders.
    std::filesystem::create_directories(assets / "Config");
    Engine::RuntimeOptions options;
    options.assetDir = assets;
    options.dataDir = dataDir;
    options.loadSettingsFromEnvironment = false;
    Engine::Runtime withTable(options);
    withTable.MakeCurrent();
    // The temporary stream is closed at the end of the statement, so the whole table is on disk
    // before the next load. Each call replaces the previous table.
    auto write = [&](const std::string& rooms) { std::ofstream(assets / "Config" / "UKConfig.json") << Room(rooms); };
    const std::string good2 = R"({"id": 2, "bet": 20, "line": [0.4, 0.1, 0.01, 0.001], "bonus": [1, 2, 5, 20]})";
    const std::string good3 = R"({"id": 3, "bet": 50, "line": [0.3, 0.1, 0.01, 0.001], "bonus": [1, 2, 5, 20]})";
    struct Case {
        std::string rooms;
        std::string logged;
    };
    // One fault per table, once in the middle and once at the end, with the other rooms valid: the
    // message has to name the room that is wrong, not just the first or the last.
    const std::vector<Case> cases{
        {GOOD_ROOM + "," + R"({"id": 2, "bet": 20, "line": [0.4, 0.1, 0.01], "bonus": [1, 2, 5, 20]})" + "," + good3,
         "room 2: \"line\" has 3 entries"},
        {GOOD_ROOM + "," + good2 + "," + R"({"id": 3, "bet": 50, "line": [0.3, 0.1, 0.01, 0.001], "bonus": [1]})",
         "room 3: \"bonus\" has 1 entries"},
    };
    for (const Case& c : cases) {
        write(c.rooms);
        errors.clear();
        const MyConfigManager config;
        // One bad room empties the whole table; the two good ones are not kept.
        EXPECT_TRUE(config.UKConfig.configs.empty()) << c.logged;
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.logged), std::string::npos) << errors[0];
    }
    // A round that calls more balls than its cards can be dealt from refuses a good table.
    write(GOOD_ROOM + "," + good2 + "," + good3);
    errors.clear();
    MyConfigManager config;
    ASSERT_EQ(config.UKConfig.configs.size(), 3u);
    // 80 is one more than the 79 accepted below, and 29 is refused although it is smaller.
    for (int32_t balls : {29, 80, 90}) {
        config.UKBallsCount = balls;
        // Reloads into the same manager. On the first pass it still holds three rooms, so this
        // also shows that a refused load drops the table loaded earlier.
        config.LoadUKConfig();
        EXPECT_TRUE(config.UKConfig.configs.empty()) << balls;
        ASSERT_FALSE(errors.empty());
        // The errors are not cleared between ball counts, so the newest one is checked.
        EXPECT_NE(errors.back().find("a round of " + std::to_string(balls) + " balls cannot deal"), std::string::npos);
    }
    config.UKBallsCount = 79;
    // The file has not changed since the refusals; with a playable count the same manager loads it
    // again.
    config.LoadUKConfig();
    EXPECT_EQ(config.UKConfig.configs.size(), 3u);
    runtime->MakeCurrent();
}

// ---- The return to player ----

using Testing::RoomFigures;

// Computes each room's figures from the table and checks them three ways: against the README,
// against fixed limits, and against the room before.
TEST(UKConfigTest, EachRoomPaysBackWhatItsReadmeSaysAFairShareWithTheRiskRisingByRoom) {
    std::string why;
    const auto table = UKConfig::Read(ReadText(ASSETS / "Config" / "UKConfig.json"), why);
    ASSERT_TRUE(table) << why;
    const std::map<int, RoomFigures> documented = Testing::DocumentedRoomFigures(ASSETS / "Config" / "README.md");
    // Equal sizes here and the lookup of each id below together catch a room without a README line
    // as well as a README line without a room.
    ASSERT_EQ(documented.size(), table->configs.size()) << "every room needs its line in the README";

    // Starts at 0, so the first room needs a spread above zero too.
    double lastSpread = 0;
    for (const SceneConfig& room : table->configs) {
        ASSERT_TRUE(documented.contains(room.id)) << "room " << room.id;
        const RoomFigures computed = Testing::FiguresOf(room);
        const RoomFigures& written = documented.at(room.id);
        // The tolerances leave room for rounding in the README: 0.00005 is half a unit of the
        // fourth decimal, so 0.92344 written as 0.9234 passes and written as 0.9236 fails.
        EXPECT_NEAR(computed.returnToPlayer, written.returnToPlayer, 0.00005) << "room " << room.id;
        EXPECT_NEAR(computed.spread, written.spread, 0.005) << "room " << room.id;
        EXPECT_NEAR(computed.winChance, written.winChance, 0.0005) << "room " << room.id;
        // The limits apply to the computed figure, so changing the README along with the table
        // does not get round them.
        EXPECT_GE(computed.returnToPlayer, 0.88) << "room " << room.id << " keeps too much";
        EXPECT_LE(computed.returnToPlayer, 0.96) << "room " << room.id << " gives too much";
        EXPECT_GT(computed.spread, lastSpread) << "room " << room.id << " is no riskier than the room before";
        lastSpread = computed.spread;
        // Whole tickets at every bet multiplier: nothing is lost when the prize is rounded down.
        for (int multiplier : {1, 2, 4, 8}) {
            for (float bonus : room.bonus) {
                // A bonus of 0.5 on a bet of 10 gives 5 and passes; 0.25 would give 2.5 at
                // multiplier 1 and fail, even though multiplier 2 gives a whole 5.
                const float prize = bonus * static_cast<float>(room.bet * multiplier);
                EXPECT_EQ(prize, std::floor(prize)) << "room " << room.id << " bonus " << bonus;
            }
        }
    }
}

} // namespace
} // namespace Zembrin
