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
#include "support/TestRuntime.h"

namespace Zembrin {
namespace {

const std::filesystem::path ASSETS = ZEMBRIN_DEFAULT_ASSET_DIR;

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::string Room(const std::string& members) {
    return R"({"configs": [)" + members + "]}";
}
const std::string GOOD_ROOM = R"({"id": 1, "bet": 10, "line": [0.5, 0.2, 0.1, 0.01], "bonus": [1, 2, 5, 20]})";

TEST(UKConfigTest, TheReaderRefusesEveryTableTheRoomsCouldNotRunOn) {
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
        std::string why;
        EXPECT_FALSE(UKConfig::Read(text, why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
    std::string why;
    std::vector<std::string> rooms(UKConfig::MAX_ROOMS + 1, GOOD_ROOM);
    std::string many;
    for (const std::string& room : rooms) {
        many += (many.empty() ? "" : ",") + room;
    }
    EXPECT_FALSE(UKConfig::Read(Room(many), why)) << "more rooms than the cap";

    const auto good = UKConfig::Read(Room(GOOD_ROOM), why);
    ASSERT_TRUE(good) << why;
    EXPECT_EQ(good->configs[0].line, (std::vector<float>{0.5f, 0.2f, 0.1f, 0.01f}));
    EXPECT_EQ(good->configs[0].bonus, (std::vector<float>{1, 2, 5, 20}));
    // Equal chances are allowed: the later outcome is then never dealt, but nothing breaks.
    EXPECT_TRUE(UKConfig::Read(Room(R"({"id": 1, "bet": 1, "line": [0, 0, 0, 0], "bonus": [0, 0, 0, 0]})"), why));
}

class UKConfigLoadTest : public Testing::RuntimeTest {
protected:
    void SetUp() override {
        Testing::RuntimeTest::SetUp();
        Engine::Log::SetSink([this](Engine::LogKind kind, std::string_view message, std::string_view) {
            if (kind == Engine::LogKind::Error) {
                errors.emplace_back(message);
            }
        });
    }
    std::vector<std::string> errors;
};

TEST_F(UKConfigLoadTest, TheManagerLoadsTheShippedTableAndSaysSoWhenThereIsNone) {
    // The fixture's assets have no room table.
    const MyConfigManager without;
    EXPECT_TRUE(without.UKConfig.configs.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the 90-ball rooms cannot open"), std::string::npos);

    Engine::RuntimeOptions options;
    options.assetDir = ASSETS;
    options.dataDir = dataDir;
    options.loadSettingsFromEnvironment = false;
    Engine::Runtime shipped(options);
    shipped.MakeCurrent();
    const MyConfigManager with;
    ASSERT_EQ(with.UKConfig.configs.size(), with.UKScenesList.size());
    for (size_t i = 0; i < with.UKConfig.configs.size(); ++i) {
        EXPECT_EQ(with.UKConfig.configs[i].id, static_cast<int32_t>(i) + 1);
    }
    EXPECT_EQ(errors.size(), 1u);
    runtime->MakeCurrent();
}

// ---- The return to player ----

struct RoomFigures {
    double winChance = 0;
    double returnToPlayer = 0;
    double spread = 0;
};

// A House card whose 15 numbers all lie among the first 30 of the 60 called balls completes by ball 30 and is paid
// as the Jackpot: C(30, 15) / C(60, 15).
double HouseBecomesJackpot() {
    double chance = 1.0;
    for (int i = 0; i < 15; ++i) {
        chance *= (30.0 - i) / (60.0 - i);
    }
    return chance;
}

RoomFigures FiguresOf(const SceneConfig& room) {
    const std::vector<double> line(room.line.begin(), room.line.end());
    const double upgrade = HouseBecomesJackpot();
    const double house = (line[2] - line[3]) * (1.0 - upgrade);
    const double jackpot = line[3] + (line[2] - line[3]) * upgrade;
    const std::vector<double> chance{line[0] - line[1], line[1] - line[2], house, jackpot};
    RoomFigures figures;
    figures.winChance = line[0];
    double square = 0;
    for (size_t i = 0; i < SceneConfig::OUTCOME_COUNT; ++i) {
        figures.returnToPlayer += chance[i] * room.bonus[i];
        square += chance[i] * room.bonus[i] * room.bonus[i];
    }
    figures.spread = std::sqrt(square - figures.returnToPlayer * figures.returnToPlayer);
    return figures;
}

std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::stringstream stream(row);
    std::string cell;
    while (std::getline(stream, cell, '|')) {
        const size_t first = cell.find_first_not_of(' ');
        const size_t last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return cells;
}

// The README's room figures, by room number, read by the table's column titles.
std::map<int, RoomFigures> DocumentedFigures() {
    std::stringstream readme(ReadText(ASSETS / "Config" / "README.md"));
    std::string row;
    std::map<std::string, size_t> column;
    std::map<int, RoomFigures> figures;
    while (std::getline(readme, row)) {
        if (row.rfind('|', 0) != 0) {
            if (!column.empty() && !figures.empty()) {
                break;
            }
            continue;
        }
        const std::vector<std::string> cells = Cells(row);
        if (column.empty()) {
            for (size_t i = 0; i < cells.size(); ++i) {
                column[cells[i]] = i;
            }
            if (!column.contains("Return to player")) {
                column.clear();
            }
            continue;
        }
        if (cells.size() <= column["Spread"] ||
            cells[column["Room"]].find_first_not_of("0123456789") != std::string::npos ||
            cells[column["Room"]].empty()) {
            continue; // the rule under the titles
        }
        RoomFigures room;
        room.winChance = std::stod(cells[column["Chance of a win"]]) / 100.0;
        room.returnToPlayer = std::stod(cells[column["Return to player"]]);
        room.spread = std::stod(cells[column["Spread"]]);
        figures[std::stoi(cells[column["Room"]])] = room;
    }
    return figures;
}

TEST(UKConfigTest, EachRoomPaysBackWhatItsReadmeSaysAFairShareWithTheRiskRisingByRoom) {
    std::string why;
    const auto table = UKConfig::Read(ReadText(ASSETS / "Config" / "UKConfig.json"), why);
    ASSERT_TRUE(table) << why;
    const std::map<int, RoomFigures> documented = DocumentedFigures();
    ASSERT_EQ(documented.size(), table->configs.size()) << "every room needs its line in the README";

    double lastSpread = 0;
    for (const SceneConfig& room : table->configs) {
        ASSERT_TRUE(documented.contains(room.id)) << "room " << room.id;
        const RoomFigures computed = FiguresOf(room);
        const RoomFigures& written = documented.at(room.id);
        EXPECT_NEAR(computed.returnToPlayer, written.returnToPlayer, 0.00005) << "room " << room.id;
        EXPECT_NEAR(computed.spread, written.spread, 0.005) << "room " << room.id;
        EXPECT_NEAR(computed.winChance, written.winChance, 0.0005) << "room " << room.id;
        EXPECT_GE(computed.returnToPlayer, 0.88) << "room " << room.id << " keeps too much";
        EXPECT_LE(computed.returnToPlayer, 0.96) << "room " << room.id << " gives too much";
        EXPECT_GT(computed.spread, lastSpread) << "room " << room.id << " is no riskier than the room before";
        lastSpread = computed.spread;
        // Whole tickets at every bet multiplier: nothing is lost when the prize is rounded down.
        for (int multiplier : {1, 2, 4, 8}) {
            for (float bonus : room.bonus) {
                const float prize = bonus * static_cast<float>(room.bet * multiplier);
                EXPECT_EQ(prize, std::floor(prize)) << "room " << room.id << " bonus " << bonus;
            }
        }
    }
}

} // namespace
} // namespace Zembrin
