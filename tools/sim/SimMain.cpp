// zembrin-sim: the economy simulator. Many players of a few policies play the real game headless over many days;
// the run writes one CSV row per player and day, the rounds' stakes and returns, the 90-ball rooms' return to
// player, and a summary in the terminal. tools/sim/plot_economy.py draws the plots from the output folder.
//
//   zembrin-sim [--players N] [--days D] [--policy NAME|all] [--seed S] [--threads T] [--out DIR]
//               [--rtp-rounds N]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Features.h"
#include "Policy.h"
#include "Rtp.h"
#include "Simulation.h"

namespace {

using namespace Zembrin::Sim;

// Printed on standard output for --help and on standard error after a bad argument. The defaults
// it quotes are plain text, not read from the options, so a changed default in Options or a new
// branch in Parse needs its line here too.
constexpr const char* USAGE =
    "usage: zembrin-sim [options]\n"
    "  --players N      players to simulate (default 1000)\n"
    "  --days D         days each plays (default 30)\n"
    "  --policy NAME    casual, grinder, no-adverts, payer, or all: the players dealt to the four in turn\n"
    "                   (default all)\n"
    "  --seed S         the run's seed (default 1); a player's game depends only on it and the player's number\n"
    "  --threads T      worker processes (default: every core)\n"
    "  --out DIR        where economy.csv, rounds.csv, rtp.csv and summary.txt go (default sim-out)\n"
    "  --rtp-rounds N   90-ball rounds of 24 cards per room for the return to player, spread over the four bets\n"
    "                   (default 100000; 0 skips it)\n"
    "To look into one player: ZEMBRIN_SIM_TRACE=1 prints what the player does, ZEMBRIN_SIM_LOG=1 the game's log\n"
    "(use --players 1 --threads 1).\n";

// Parse fills this in, and main hands the run part to every player's job. The two initial values
// here are the ones the usage text quotes.
struct Options {
    RunOptions run;
    std::string out = "sim-out";
    int64_t rtpRounds = 100000;
};

// Reads the whole of the text as one decimal number between low and high, both included. On false,
// value is left as it was.
bool ParseNumber(const char* text, int64_t low, int64_t high, int64_t& value) {
    char* end = nullptr;
    // strtoll reports an overflow through errno and does not reset it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    // end == text means there were no digits at all, and a character left at end means something
    // followed them: "30" passes, "30d" and "" do not.
    if (errno != 0 || end == text || *end != '\0' || parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

// 0 to go on, else the exit status.
int Parse(int argc, char** argv, Options& options) {
    // The default is set before the loop so that a --threads flag can replace it. sysconf gives -1
    // when it cannot tell, which the lower bound turns into one process.
    options.run.threads = static_cast<int32_t>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            std::fputs(USAGE, stdout);
            // A negative status stands for "stop, but nothing went wrong"; main turns it into exit
            // status 0.
            return -1;
        }
        // Every flag but the help ones takes a value, so a flag in last place stops here, before
        // its name is even checked.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "zembrin-sim: %s needs a value\n%s", flag.c_str(), USAGE);
            return 2;
        }
        // Moves i onto the value, so the loop's own step goes on to the next flag.
        const char* value = argv[++i];
        int64_t number = 0;
        bool ok = true;
        if (flag == "--players") {
            // A rejected number leaves 0 in number, and that 0 is stored as well. It does no harm
            // because the check after the chain ends the program before the options are used.
            ok = ParseNumber(value, 1, 100000000, number);
            options.run.players = number;
        } else if (flag == "--days") {
            ok = ParseNumber(value, 1, 3650, number);
            options.run.days = static_cast<int32_t>(number);
        } else if (flag == "--seed") {
            // The upper bound is the largest 32-bit unsigned value, so the cast below loses
            // nothing.
            ok = ParseNumber(value, 0, 4294967295LL, number);
            options.run.seed = static_cast<uint32_t>(number);
        } else if (flag == "--threads") {
            ok = ParseNumber(value, 1, 1024, number);
            options.run.threads = static_cast<int32_t>(number);
        } else if (flag == "--rtp-rounds") {
            ok = ParseNumber(value, 0, 100000000, number);
            options.rtpRounds = number;
        } else if (flag == "--policy") {
            options.run.policy = value;
            // "all" is not in the policy table. It is let through here, and PolicyOf then finds no
            // policy of that name and deals the players to the table in turn.
            ok = options.run.policy == "all" || FindPolicy(options.run.policy) != nullptr;
        } else if (flag == "--out") {
            options.out = value;
            ok = !options.out.empty();
        } else {
            std::fprintf(stderr, "zembrin-sim: unknown option %s\n%s", flag.c_str(), USAGE);
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "zembrin-sim: %s %s is not a value it takes\n%s", flag.c_str(), value, USAGE);
            return 2;
        }
    }
    return 0;
}

// The first two figures of the kernel's load file. They stand next to the speed in the report,
// since other work on the machine slows a run. Where the file cannot be read, the report says
// "unknown".
std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    double one = 0;
    double five = 0;
    if (!(file >> one >> five)) {
        return "unknown";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.1f (1 min), %.1f (5 min)", one, five);
    return text;
}

// Takes the values by copy because it sorts them, and interpolates between the two nearest ranks.
// For 10, 20, 30, 40 and p = 0.9 the position is 2.7, so the result is 30 + 10 * 0.7 = 37. No
// values give 0.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const double at = p * static_cast<double>(values.size() - 1);
    const auto low = static_cast<size_t>(std::floor(at));
    // With p = 1, or with a single value, low is already the last index; the bound keeps high
    // inside the vector.
    const size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
}

// The rounds of either variant a day's counts hold.
double RoundsOf(const DayResult& day) {
    double rounds = 0;
    // A day's counts carry no names of their own: entry i belongs to name i of CountNames. The two
    // names compared below must be spelled as they are there, or the rounds silently count as 0.
    const std::vector<std::string_view>& names = CountNames();
    for (size_t i = 0; i < names.size() && i < day.counts.size(); ++i) {
        if (names[i] == "classic_rounds" || names[i] == "ninety_rounds") {
            rounds += day.counts[i];
        }
    }
    return rounds;
}

// What the summary sums up per policy.
struct PolicyTally {
    // Filled while the players' results arrive, one tally per policy name; a policy that no player
    // was dealt has no entry and so no line in the report.
    int64_t players = 0;
    // These three vectors get one entry per player that has at least one day, and the report takes
    // its percentiles across them.
    std::vector<Amounts> last; // each player's amounts after the last day
    std::vector<double> roundsDay1, roundsLast;
    int64_t playerDays = 0;
    // Holds plain sums while results arrive; main divides them by playerDays once, after the last
    // player. Feature f, currency k has its gain at (f * CURRENCY_COUNT + k) * 2 and its spend one
    // further, the order in which PlayOne pushes them.
    int64_t idleDays = 0; // days without a single round
    // Mean per player-day of each feature's gains and spends (FeatureNames x currencies x {gain, spend}).
    std::vector<double> books;
    std::map<std::string, Zembrin::Sim::RoundBooks> rounds;
};

// Only reads its arguments, so main can call it twice, for the terminal and for summary.txt, with
// the same text as the result. The policies come out in the map's order, which is alphabetical.
void Report(std::FILE* out, const Options& options, const std::map<std::string, PolicyTally>& policies,
            const std::vector<RoomRtp>& rooms, double seconds, const std::string& loadBefore,
            const std::string& loadAfter) {
    // Counted from the options, not from the results, so the speed line assumes that every player
    // was played to the end.
    const double playerDays = static_cast<double>(options.run.players) * options.run.days;
    std::fprintf(out, "Economy run: %lld players x %d days, policy %s, seed %u, %d worker processes\n",
                 static_cast<long long>(options.run.players), options.run.days, options.run.policy.c_str(),
                 options.run.seed, options.run.threads);
    std::fprintf(out, "Players played in %.1f s: %.0f player-days per second (load average before %s, after %s)\n\n",
                 seconds, playerDays / std::max(seconds, 1e-9), loadBefore.c_str(), loadAfter.c_str());

    std::fprintf(out, "Wallet after the last day (median, 10th-90th percentile):\n");
    std::fprintf(out, "| policy | players | coins | cash | tickets | card tickets | rounds day 1 | rounds last day | "
                      "days without a round |\n|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& [name, tally] : policies) {
        std::fprintf(out, "| %s | %lld |", name.c_str(), static_cast<long long>(tally.players));
        // The first CURRENCY_COUNT amounts are the currencies, and the column titles above follow
        // their order. A currency added or moved there changes the columns here without changing
        // the titles.
        for (size_t k = 0; k < CURRENCY_COUNT; ++k) {
            std::vector<double> values;
            for (const Amounts& amounts : tally.last) {
                values.push_back(amounts[k]);
            }
            // Cash can be a small fraction, so it gets three significant digits, where
            // whole-number printing would show 0; the others are rounded to whole numbers.
            const char* format = k == static_cast<size_t>(Amount::Cash) ? " %.3g (%.3g-%.3g) |" : " %.0f (%.0f-%.0f) |";
            std::fprintf(out, format, Percentile(values, 0.5), Percentile(values, 0.1), Percentile(values, 0.9));
        }
        // idleDays over playerDays as a percentage: 3 days of 60 print as 5.0%. The lower bound of
        // 1 avoids a division by zero.
        std::fprintf(
            out, " %.1f | %.1f | %.1f%% |\n", Percentile(tally.roundsDay1, 0.5), Percentile(tally.roundsLast, 0.5),
            100.0 * static_cast<double>(tally.idleDays) / std::max(1.0, static_cast<double>(tally.playerDays)));
    }

    std::fprintf(out, "\nWhat each feature gives and takes, per player and day (mean; gain / spend):\n");
    std::fprintf(out, "| policy | feature | coins | cash | tickets | card tickets |\n|---|---|---|---|---|---|\n");
    for (const auto& [name, tally] : policies) {
        const std::vector<std::string_view>& features = FeatureNames();
        for (size_t f = 0; f < features.size(); ++f) {
            bool any = false;
            // A feature that neither gave nor took anything under this policy gets no line, which
            // keeps the table short.
            for (size_t i = 0; i < CURRENCY_COUNT * 2; ++i) {
                any = any || tally.books[f * CURRENCY_COUNT * 2 + i] != 0.0;
            }
            if (!any) {
                continue;
            }
            std::fprintf(out, "| %s | %s |", name.c_str(), std::string(features[f]).c_str());
            for (size_t k = 0; k < CURRENCY_COUNT; ++k) {
                const double gain = tally.books[(f * CURRENCY_COUNT + k) * 2];
                const double spend = tally.books[(f * CURRENCY_COUNT + k) * 2 + 1];
                std::fprintf(out, " %.4g / %.4g |", gain, spend);
            }
            std::fprintf(out, "\n");
        }
    }

    std::fprintf(out, "\nClassic rounds by card count (what a card ticket brought back, all the round's payouts):\n");
    std::fprintf(out, "| policy | cards | rounds | coins per card ticket | cash per card ticket | clovers per card "
                      "ticket | card tickets back per card ticket |\n|---|---|---|---|---|---|---|\n");
    for (const auto& [name, tally] : policies) {
        for (const auto& [kind, books] : tally.rounds) {
            // Picks the kinds that begin with "classic_"; the row below skips those 8 characters,
            // so "classic_4" prints as 4. Kinds without a stake are left out because every column
            // divides by it.
            if (kind.rfind("classic_", 0) != 0 || books.staked <= 0) {
                continue;
            }
            std::fprintf(out, "| %s | %s | %lld | %.4g | %.4g | %.4g | %.4g |\n", name.c_str(), kind.c_str() + 8,
                         static_cast<long long>(books.rounds),
                         books.returned[static_cast<size_t>(Amount::Coin)] / books.staked,
                         books.returned[static_cast<size_t>(Amount::Cash)] / books.staked,
                         books.returned[static_cast<size_t>(Amount::Clovers)] / books.staked,
                         books.returned[static_cast<size_t>(Amount::CardTickets)] / books.staked);
        }
    }

    if (!rooms.empty()) {
        std::fprintf(out, "\n90-ball return to player (rounds of 24 cards; the room's line holds all its bets):\n");
        std::fprintf(out, "| room | bet | tickets per card | rounds | measured | documented | off | std. error |\n"
                          "|---|---|---|---|---|---|---|---|\n");
        for (const RoomRtp& room : rooms) {
            char bet[16] = "all";
            if (room.betIdx >= 0) {
                // The bet index is a power of two: 0 prints as x1, 3 as x8.
                std::snprintf(bet, sizeof bet, "x%d", 1 << room.betIdx);
            }
            std::fprintf(out, "| %d | %s | %d | %lld | %.4f | %.4f | %+.2f%% | %.4f |\n", room.room, bet, room.bet,
                         static_cast<long long>(room.rounds), room.Measured(), room.documented, 100.0 * room.Off(),
                         room.Error());
        }
    }
}

} // namespace

// Plays the players first, then the 90-ball rooms, and writes each CSV as soon as its figures are
// there. The report comes next and the exit status last, so a failed run still leaves its files
// behind. Status 2 means bad arguments, 1 a failed run or a room off its table.
int main(int argc, char** argv) {
    Options options;
    if (const int status = Parse(argc, argv, options); status != 0) {
        return status < 0 ? 0 : status;
    }
    // Every date the record keeps is local time: one zone for every run, wherever it runs.
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    // The error code keeps this call from throwing. A folder that could not be made shows up just
    // below, when economy.csv does not open.
    std::error_code ec;
    std::filesystem::create_directories(options.out, ec);
    const std::filesystem::path out(options.out);
    std::ofstream csv(out / "economy.csv", std::ios::binary);
    if (!csv) {
        std::fprintf(stderr, "zembrin-sim: cannot write %s\n", (out / "economy.csv").string().c_str());
        return 1;
    }
    // Written before any player is played. The header may still sit in the stream's buffer when
    // RunJobs forks, but the children leave through _exit, which does not flush it, so it reaches
    // the file once.
    WriteCsvHeader(csv);

    std::map<std::string, PolicyTally> policies;
    const std::string loadBefore = LoadAverage();
    const auto start = std::chrono::steady_clock::now();
    int64_t failures = 0;
    int64_t stalls = 0;
    // With several workers the first function runs in a child process, where changes to main's
    // variables would be lost, so everything must travel in the encoded bytes. The second runs
    // here, in player order, so the rows are sorted by player and the tallies need no lock.
    const bool ran = RunJobs(
        options.run.players, options.run.threads, [&](int64_t player) { return Encode(PlayOne(options.run, player)); },
        [&](int64_t, const std::string& bytes) {
            const PlayerResult result = Decode(bytes);
            WriteCsvRows(csv, result);
            if (!result.failure.empty()) {
                ++failures;
            }
            PolicyTally& tally = policies[result.policy];
            tally.players += 1;
            // Sizes the sums at the policy's first player; for later ones the size already fits
            // and the sums stay.
            tally.books.resize(FeatureNames().size() * CURRENCY_COUNT * 2, 0.0);
            const std::vector<std::string_view>& counts = CountNames();
            // If the name were missing, the index would equal the number of names, and the bounds
            // check below would skip the count.
            const auto stallAt = std::find(counts.begin(), counts.end(), "stalls") - counts.begin();
            for (const DayResult& day : result.days) {
                tally.playerDays += 1;
                const double rounds = RoundsOf(day);
                tally.idleDays += rounds == 0.0 ? 1 : 0;
                if (static_cast<size_t>(stallAt) < day.counts.size()) {
                    stalls += static_cast<int64_t>(day.counts[static_cast<size_t>(stallAt)]);
                }
                for (size_t i = 0; i < day.books.size() && i < tally.books.size(); ++i) {
                    tally.books[i] += day.books[i];
                }
            }
            // front and back need at least one day. In a one-day run both are the same day, so the
            // two round columns agree.
            if (!result.days.empty()) {
                tally.last.push_back(result.days.back().values);
                tally.roundsDay1.push_back(RoundsOf(result.days.front()));
                tally.roundsLast.push_back(RoundsOf(result.days.back()));
            }
            for (const auto& [kind, books] : result.rounds) {
                Zembrin::Sim::RoundBooks& sum = tally.rounds[kind];
                sum.rounds += books.rounds;
                sum.staked += books.staked;
                for (size_t k = 0; k < AMOUNT_COUNT; ++k) {
                    sum.returned[k] += books.returned[k];
                }
            }
        });
    // Taken before the room simulation, so the reported speed covers the players alone.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string loadAfter = LoadAverage();
    csv.close();
    // Turns the sums into means per player and day: 600 coins gained over 30 player-days become
    // 20. It must run once, after all results and before the report.
    for (auto& [name, tally] : policies) {
        for (double& value : tally.books) {
            value /= std::max<double>(1.0, static_cast<double>(tally.playerDays));
        }
    }

    std::ofstream rounds(out / "rounds.csv", std::ios::binary);
    // One row per policy and kind of round, summed over all its players and days. The amount
    // columns follow AmountName's order, the same as in returned.
    rounds << "policy,kind,rounds,staked";
    for (size_t k = 0; k < AMOUNT_COUNT; ++k) {
        rounds << ',' << AmountName(k);
    }
    rounds << '\n';
    for (const auto& [name, tally] : policies) {
        for (const auto& [kind, books] : tally.rounds) {
            rounds << name << ',' << kind << ',' << books.rounds << ',' << books.staked;
            for (double value : books.returned) {
                rounds << ',' << value;
            }
            rounds << '\n';
        }
    }
    rounds.close();

    std::vector<RoomRtp> rooms;
    if (options.rtpRounds > 0) {
        // Uses the run's own seed and worker count, so the same options give the same rounds. An
        // empty result leaves rtp.csv with its header alone.
        rooms = MeasureRooms(options.rtpRounds, options.run.seed, options.run.threads);
        std::ofstream rtp(out / "rtp.csv", std::ios::binary);
        rtp << "room,bet_index,tickets_per_card,rounds,cards,staked,paid,measured,documented,off,std_error\n";
        for (const RoomRtp& room : rooms) {
            char line[256];
            std::snprintf(line, sizeof line, "%d,%d,%d,%lld,%.0f,%.0f,%.0f,%.6f,%.6f,%.6f,%.6f\n", room.room,
                          room.betIdx, room.bet, static_cast<long long>(room.rounds), room.cards, room.staked,
                          room.paid, room.Measured(), room.documented, room.Off(), room.Error());
            rtp << line;
        }
    }

    // If the file cannot be opened, the report still goes to the terminal and the exit status does
    // not change.
    std::FILE* summary = std::fopen((out / "summary.txt").string().c_str(), "w");
    Report(stdout, options, policies, rooms, seconds, loadBefore, loadAfter);
    if (summary) {
        Report(summary, options, policies, rooms, seconds, loadBefore, loadAfter);
        std::fclose(summary);
    }
    // A stall is a warning: it is reported but does not change the exit status.
    if (stalls > 0) {
        std::fprintf(stderr,
                     "zembrin-sim: %lld times a player waited for something that never came (a screen the features "
                     "do not answer?); ZEMBRIN_SIM_TRACE=1 shows where\n",
                     static_cast<long long>(stalls));
    }
    // Rounds that were asked for but gave no result count as a failure too.
    bool roomsOk = options.rtpRounds == 0 || !rooms.empty();
    for (const RoomRtp& room : rooms) {
        // Judges just the lines that hold a whole room (bet index -1). A single bet has about a
        // quarter of the rounds, so its figure scatters more and is only printed.
        roomsOk = roomsOk && (room.betIdx >= 0 || std::fabs(room.Off()) <= 0.01);
    }
    if (!ran || failures > 0) {
        std::fprintf(stderr, "zembrin-sim: %s\n", ran ? "some players could not be played" : "a worker failed");
        return 1;
    }
    if (!roomsOk) {
        std::fprintf(stderr, "zembrin-sim: a 90-ball room's return to player is more than 1%% off its table\n");
        return 1;
    }
    return 0;
}
