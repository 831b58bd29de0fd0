// A run of the economy simulator: players played one by one, each in a fresh game of its own seeded from the run's
// seed and the player's number only; the work spread over child processes (the game's managers are one per
// process), the results put back in player order, written as CSV and summed up.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "Ledger.h"
#include "Policy.h"

namespace Zembrin::Sim {

struct RunOptions {
    int64_t players = 1000;
    int32_t days = 30;
    // A policy's name, or "all": the players are dealt to the policies in turn (player p plays policy p mod 4).
    std::string policy = "all";
    uint32_t seed = 1;
    int32_t threads = 1;
    // Midnight (UTC) of the first day: Monday 2024-03-04.
    int64_t firstDayUtc = 1709510400;
};

// The record's daily counters as the CSV shows them, in this order.
const std::vector<std::string>& DailyCounterNames();

// One day of one player: the record's amounts and daily counters at the day's end, the day's books.
struct DayResult {
    int32_t day = 0;
    Amounts values{};
    std::vector<double> daily;
    // Gain and spend of each currency by feature: FeatureNames() x CURRENCY_COUNT x {gain, spend}.
    std::vector<double> books;
    std::vector<double> counts; // by CountNames()
};

struct PlayerResult {
    int64_t player = 0;
    std::string policy;
    Amounts initial{};
    std::vector<DayResult> days;
    std::map<std::string, RoundBooks> rounds;
    // Why the player could not be played, or empty.
    std::string failure;
};

// The policy player `player` plays under `options`.
const Policy& PolicyOf(const RunOptions& options, int64_t player);
// Plays one player's days in this process (a fresh game; the process's managers are reset before and after).
PlayerResult PlayOne(const RunOptions& options, int64_t player);

// The bytes of a result and back (the child processes hand their results over this way).
std::string Encode(const PlayerResult& result);
PlayerResult Decode(const std::string& bytes);

// Runs `count` jobs on `threads` child processes (one in this process when `threads` is 1), each job's result
// produced by `job` and handed to `done` in job order. `done` runs in this process. False when a child failed.
bool RunJobs(int64_t count, int32_t threads, const std::function<std::string(int64_t)>& job,
             const std::function<void(int64_t, const std::string&)>& done);

// The CSV: its header, and one row for the start (day 0) and for every day of a player.
void WriteCsvHeader(std::ostream& out);
void WriteCsvRows(std::ostream& out, const PlayerResult& result);

} // namespace Zembrin::Sim
