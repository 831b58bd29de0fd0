// The 90-ball rooms' return to player by simulation.
#include "Rtp.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "NinetyWorld.h"
#include "Simulation.h"
#include "engine/core/Random.h"
#include "support/RoomFigures.h"

namespace Zembrin::Sim {

namespace {

constexpr int32_t CARDS = 24;
constexpr int32_t BETS = 4;
// Rounds per job: small enough that every core has work, large enough that a job's world is worth making.
constexpr int64_t CHUNK = 2500;

struct Job {
    int32_t room;
    int32_t betIdx;
    int64_t rounds;
};

} // namespace

double RoomRtp::Error() const {
    return cards > 0 ? spread / std::sqrt(cards) : 0.0;
}

std::vector<RoomRtp> MeasureRooms(int64_t roundsPerRoom, uint32_t seed, int32_t threads) {
    const std::map<int, Testing::RoomFigures> documented =
        Testing::DocumentedRoomFigures(std::filesystem::path(ZEMBRIN_DEFAULT_ASSET_DIR) / "Config" / "README.md");
    if (documented.size() != 3 || roundsPerRoom <= 0) {
        return {};
    }
    std::vector<Job> jobs;
    for (int32_t room = 1; room <= 3; ++room) {
        for (int32_t bet = 0; bet < BETS; ++bet) {
            // The room's rounds dealt to its bets as evenly as they go.
            int64_t left = roundsPerRoom / BETS + (bet < roundsPerRoom % BETS ? 1 : 0);
            while (left > 0) {
                const int64_t rounds = std::min(left, CHUNK);
                jobs.push_back({room, bet, rounds});
                left -= rounds;
            }
        }
    }
    std::map<std::pair<int32_t, int32_t>, RoomRtp> lines;
    bool ended = true;
    const bool ran = RunJobs(
        static_cast<int64_t>(jobs.size()), threads,
        [&](int64_t j) {
            const Job& job = jobs[static_cast<size_t>(j)];
            const uint32_t jobSeed = Engine::RandomGenerator::Derive(seed ^ 0x5eedu, static_cast<uint32_t>(j));
            Bench::NinetyWorld world(job.room, jobSeed, "sim-rtp");
            Bench::RoomTally tally;
            const bool ok = world.PlayRounds(job.rounds, CARDS, job.betIdx, tally);
            const double values[5] = {ok ? 1.0 : 0.0, static_cast<double>(tally.rounds), tally.cards, tally.staked,
                                      tally.paid};
            return std::string(reinterpret_cast<const char*>(values), sizeof values);
        },
        [&](int64_t j, const std::string& bytes) {
            double values[5] = {0, 0, 0, 0, 0};
            std::memcpy(values, bytes.data(), std::min(bytes.size(), sizeof values));
            const Job& job = jobs[static_cast<size_t>(j)];
            ended = ended && values[0] == 1.0;
            for (const int32_t bet : {job.betIdx, -1}) {
                RoomRtp& line = lines[{job.room, bet}];
                line.room = job.room;
                line.betIdx = bet;
                line.rounds += static_cast<int64_t>(values[1]);
                line.cards += values[2];
                line.staked += values[3];
                line.paid += values[4];
            }
        });
    if (!ran || !ended) {
        return {};
    }
    std::vector<RoomRtp> result;
    for (auto& [key, line] : lines) {
        const Testing::RoomFigures& figures = documented.at(line.room);
        line.documented = figures.returnToPlayer;
        // The spread per ticket staked is the same at every multiplier: prizes scale with the bet.
        line.spread = figures.spread;
        // Tickets per card: a room's own bet for the room as a whole, the multiplied one for each bet.
        const RoomRtp& first = lines.at({line.room, 0});
        const RoomRtp& self = line.betIdx < 0 ? first : line;
        line.bet = self.cards > 0 ? static_cast<int32_t>(std::lround(self.staked / self.cards)) : 0;
        result.push_back(line);
    }
    // Room by room, its bets first and then the room as a whole.
    std::stable_sort(result.begin(), result.end(), [](const RoomRtp& a, const RoomRtp& b) {
        if (a.room != b.room) {
            return a.room < b.room;
        }
        return (a.betIdx < 0 ? BETS : a.betIdx) < (b.betIdx < 0 ? BETS : b.betIdx);
    });
    return result;
}

} // namespace Zembrin::Sim
