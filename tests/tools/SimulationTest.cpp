// The economy simulator: a tiny run of every policy through the real game, checked by its CSV (no amount ever
// negative, every prize paid once, the daily counters starting again each day, each day's change of every currency
// made up exactly of the features' gains and spends), and the same CSV from the same seed whatever the number of
// worker processes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Features.h"
#include "Ledger.h"
#include "Simulation.h"
#include "services/MyPayManager.h"
#include "support/ScopedTimeZone.h"

namespace Zembrin::Sim {
namespace {

// One CSV row by column name.
struct Row {
    std::map<std::string, std::string> cells;
    double operator[](const std::string& column) const {
        const auto it = cells.find(column);
        EXPECT_NE(it, cells.end()) << "no column " << column;
        return it == cells.end() ? 0.0 : std::stod(it->second);
    }
    std::string Text(const std::string& column) const { return cells.at(column); }
};

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream stream(line);
    std::string cell;
    while (std::getline(stream, cell, ',')) {
        cells.push_back(cell);
    }
    return cells;
}

std::string RunCsv(const RunOptions& options) {
    std::ostringstream csv;
    WriteCsvHeader(csv);
    const bool ran = RunJobs(
        options.players, options.threads, [&](int64_t player) { return Encode(PlayOne(options, player)); },
        [&](int64_t, const std::string& bytes) { WriteCsvRows(csv, Decode(bytes)); });
    EXPECT_TRUE(ran);
    return csv.str();
}

std::vector<Row> Parse(const std::string& text) {
    std::stringstream stream(text);
    std::string line;
    std::getline(stream, line);
    const std::vector<std::string> header = Split(line);
    std::vector<Row> rows;
    while (std::getline(stream, line)) {
        const std::vector<std::string> cells = Split(line);
        EXPECT_EQ(cells.size(), header.size()) << line;
        Row row;
        for (size_t i = 0; i < header.size() && i < cells.size(); ++i) {
            row.cells[header[i]] = cells[i];
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

class SimulationTest : public ::testing::Test {
protected:
    // The record keeps local times: one zone for the test, whatever the machine's.
    Testing::ScopedTimeZone zone{"UTC0"};
};

// Ten players (the four policies in turn) over two days, one process.
TEST_F(SimulationTest, TinyRunKeepsTheBooks) {
    RunOptions options;
    options.players = 10;
    options.days = 2;
    options.seed = 11;
    options.threads = 1;
    const std::vector<Row> rows = Parse(RunCsv(options));
    ASSERT_EQ(rows.size(), 10u * 3u) << "a start row and a row per day for every player";

    const std::vector<std::string> currencies = {"coin", "cash", "tickets", "card_tickets"};
    std::map<std::string, const Row*> before; // each player's previous row
    std::map<std::string, double> bundles;
    std::map<std::string, double> played; // rounds of either variant, per policy
    for (const Row& row : rows) {
        const std::string player = row.Text("player");
        const int day = static_cast<int>(row["day"]);
        SCOPED_TRACE("player " + player + " (" + row.Text("policy") + ") day " + std::to_string(day));
        for (size_t k = 0; k < AMOUNT_COUNT; ++k) {
            EXPECT_GE(row[AmountName(k)], 0.0) << AmountName(k) << " went below zero";
        }
        if (day == 0) {
            EXPECT_EQ(row["coin"], 0.0);
            EXPECT_EQ(row["card_tickets"], 6.0) << "a new player's record";
            before[player] = &row;
            continue;
        }
        const Row& last = *before.at(player);
        // Each day's change of every currency is what the features gained and spent that day, no more, no less.
        for (const std::string& currency : currencies) {
            double booked = 0;
            for (std::string_view feature : FeatureNames()) {
                const std::string stem = std::string(feature) + "_" + currency;
                booked += row[stem + "_gain"] - row[stem + "_spend"];
            }
            EXPECT_NEAR(row[currency] - last[currency], booked, 1e-4) << currency;
            EXPECT_EQ(row[std::string(UNCLAIMED) + "_" + currency + "_gain"], 0.0) << "a change no feature made";
            EXPECT_EQ(row[std::string(UNCLAIMED) + "_" + currency + "_spend"], 0.0) << "a change no feature made";
        }
        EXPECT_EQ(row["stalls"], 0.0) << "the player waited for something that never came";
        // Every prize once: each round's summary paid what it showed, once per round.
        EXPECT_EQ(row["payouts"], row["classic_rounds"]);
        EXPECT_EQ(row["classic_coin_gain"], row["payout_shown_coin"]);
        EXPECT_NEAR(row["classic_cash_gain"], row["payout_shown_cash"], 1e-4);
        EXPECT_EQ(row["classic_card_tickets_spend"], row["classic_rounds"] * (row.Text("policy") == "grinder" ? 4 : 1));
        EXPECT_EQ(row["gift_coin_gain"], 100.0 * row["gifts"]);
        EXPECT_LE(row["tasks_collected"], 4.0);
        EXPECT_EQ(row["record_tasks_taken"], row["tasks_collected"]) << "a task's reward taken twice or lost";
        EXPECT_LE(row["slots_videos"], row["slots_spins"] * 2);
        bundles[player] += row["starter_bundles"];
        // The daily counters start again each day: the record's counts are the day's own.
        EXPECT_EQ(row["record_classic_rounds"], row["classic_rounds"]);
        // (A card video asked for while the next advert is still loading pays nothing and is not counted.)
        EXPECT_EQ(row["record_card_videos"] * 3, row["card_videos_card_tickets_gain"]);
        const double firstDay = static_cast<double>(options.firstDayUtc / 86400);
        EXPECT_EQ(row["record_reset_day"], day == 1 ? firstDay : last["record_reset_day"] + 1) << "one reset a day";
        EXPECT_LE(row["record_card_videos"], 20.0);
        played[row.Text("policy")] += row["classic_rounds"] + row["ninety_rounds"];
        before[player] = &row;
    }
    for (const auto& [player, count] : bundles) {
        const bool payer = rows[static_cast<size_t>(std::stoi(player)) * 3].Text("policy") == "payer";
        EXPECT_EQ(count, payer ? 1.0 : 0.0) << "player " << player << ": the starter bundle bought once by a payer";
    }
    for (const char* policy : {"casual", "grinder", "no-adverts", "payer"}) {
        EXPECT_GT(played[policy], 0.0) << policy << " played no round";
    }
    EXPECT_GT(played["grinder"], played["casual"]);
}

TEST_F(SimulationTest, SameSeedSameCsvWhateverTheWorkers) {
    RunOptions options;
    options.players = 4;
    options.days = 1;
    options.seed = 5;
    options.threads = 1;
    const std::string one = RunCsv(options);
    options.threads = 3;
    const std::string three = RunCsv(options);
    EXPECT_EQ(one, three);
    options.seed = 6;
    EXPECT_NE(RunCsv(options), one) << "another seed, another run";
}

TEST_F(SimulationTest, ResultsSurviveTheirBytes) {
    PlayerResult result;
    result.player = 7;
    result.policy = "payer";
    result.initial[0] = 12.5;
    DayResult day;
    day.day = 1;
    day.values[1] = 0.25;
    day.daily = {1, 2};
    day.books = {3, 4, 5};
    day.counts = {6};
    result.days.push_back(day);
    result.rounds["classic_1"].rounds = 9;
    result.rounds["classic_1"].returned[0] = 100;
    const PlayerResult back = Decode(Encode(result));
    EXPECT_EQ(back.player, 7);
    EXPECT_EQ(back.policy, "payer");
    EXPECT_EQ(back.initial, result.initial);
    ASSERT_EQ(back.days.size(), 1u);
    EXPECT_EQ(back.days[0].values, day.values);
    EXPECT_EQ(back.days[0].books, day.books);
    EXPECT_EQ(back.rounds.at("classic_1").rounds, 9);
    // Cut short (a worker that died mid-write), it decodes to what is there and nothing made up.
    const std::string bytes = Encode(result);
    const PlayerResult cut = Decode(bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(cut.player, 7);
    EXPECT_LE(cut.days.size(), 1u);
}

} // namespace
} // namespace Zembrin::Sim
