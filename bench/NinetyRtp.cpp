// The 90-ball economy by simulation: rounds of 24 cards per room played by the rules without a screen (every ball
// called, every win display and jackpot hold waited out on coarse frames), the mean ticket prize per ticket spent
// against the return to player that assets/Config/README.md documents, the outcomes' frequencies against the
// room's table (chi-square at 0.1%), and the robots' claims by band of balls against their table.
//   ninety_rtp [ROUNDS]   (default 100000 rounds per room); exits 1 when a figure is off.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "NinetyWorld.h"
#include "ninety/UKCard.h"
#include "ninety/UKRobot.h"
#include "support/ChiSquare.h"
#include "support/RoomFigures.h"

namespace {

using namespace Zembrin;

constexpr int32_t CARDS = 24;
// Indexed by the position in the tally's outcomes, so the names must keep that order and be at
// least as many.
const char* const OUTCOMES[] = {"no line", "Line 1", "Line 2", "House", "Jackpot"};

// False when a round does not end, the return is off or the outcomes do not fit the table; the
// figures are printed before the last two are judged.
bool SimulateRoom(int32_t room, int rounds, const Testing::RoomFigures& documented) {
    Bench::NinetyWorld world(room, 7919u * static_cast<uint32_t>(room), "rtp");
    const SceneConfig table = world.round->sceneConfig;
    Bench::RoomTally tally;
    if (!world.PlayRounds(rounds, CARDS, 0, tally)) {
        std::printf("room %d: a round did not end\n", room);
        return false;
    }
    const std::vector<double>& outcomes = tally.outcomes;
    const double paid = tally.paid;
    const double cards = static_cast<double>(rounds) * CARDS;
    // Each card costs the room's bet in tickets, so this is prize per ticket spent.
    const double measured = paid / (cards * table.bet);
    // Shrinks with the root of the cards: 100000 rounds are 2,400,000 cards, so a spread of 3
    // gives about 0.0019. It is printed only and does not widen the limit below.
    const double error = documented.spread / std::sqrt(cards);
    // Relative, not in points: 0.891 measured against 0.900 documented is -0.01, just at the
    // limit.
    const double off = (measured - documented.returnToPlayer) / documented.returnToPlayer;
    const std::vector<double> chances = Testing::DealtOutcomeChances(table);
    const double chi = Testing::Stats::Statistic(outcomes, chances);
    const int dof = Testing::Stats::Dof(chances);
    const double critical = Testing::Stats::Critical001(dof);
    std::printf("| %d | %d | %.0f | %.4f | %.4f | %+.2f%% | %.4f | %.2f | %.2f (%d) |\n", room, rounds, cards, measured,
                documented.returnToPlayer, 100.0 * off, error, chi, critical, dof);
    for (size_t k = 0; k < outcomes.size(); ++k) {
        std::printf("|   | %s | %.0f | expected %.1f |\n", OUTCOMES[k], outcomes[k], chances[k] * cards);
    }
    // The 1% limit is the same for every number of rounds, so a short run can miss it by chance
    // alone.
    return std::fabs(off) <= 0.01 && chi < critical;
}

bool Robots(int draws) {
    Bench::NinetyWorld world(1, 20240607u, "rtp-robots");
    const std::vector<std::pair<int32_t, int32_t>> bands{{1, 9}, {10, 19}, {20, 29}, {30, 39}, {40, 49}, {50, 60}};
    bool ok = true;
    for (const auto& [first, last] : bands) {
        // The weights of the band's first ball stand for the whole band, so the bands must match
        // the steps of the robots' table.
        const UKRobot::Weights& weights = UKRobot::WeightsAt(first);
        double total = 0;
        for (int32_t w : weights) {
            total += w;
        }
        std::vector<double> chances;
        for (int32_t w : weights) {
            chances.push_back(w / total);
        }
        std::vector<double> claims(5, 0.0);
        for (int i = 0; i < draws; ++i) {
            // Walks the band's balls in turn: for 10 to 19, draws 0 to 9 take balls 10 to 19 and
            // draw 10 starts again at 10.
            const std::optional<UKRobot> robot = UKRobot::GenerateRobot(first + i % (last - first + 1));
            // No robot counts as no claim, at index 0; BingLines must stay within 0 to 4, as the
            // index is unchecked.
            claims[static_cast<size_t>(robot ? robot->BingLines : 0)] += 1;
        }
        // An outcome of weight zero has an expected count of zero, which a chi-square term cannot
        // divide by, so a single such claim fails the band.
        bool impossible = false;
        for (size_t k = 0; k < 5; ++k) {
            impossible = impossible || (chances[k] == 0.0 && claims[k] > 0.0);
        }
        const int dof = Testing::Stats::Dof(chances);
        const double chi = dof > 0 ? Testing::Stats::Statistic(claims, chances) : 0.0;
        const double critical = dof > 0 ? Testing::Stats::Critical001(dof) : 0.0;
        std::printf("| %d-%d | %.0f | %.0f | %.0f | %.0f | %.0f | %.2f | %.2f (%d) |\n", first, last, claims[0],
                    claims[1], claims[2], claims[3], claims[4], chi, critical, dof);
        // With no degrees of freedom both figures are 0 and 0 < 0 would fail, hence the exception.
        ok = ok && !impossible && (dof == 0 || chi < critical);
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // Text that is no number reads as 0 and becomes one round, which keeps the divisions by the
    // card count defined.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const std::map<int, Testing::RoomFigures> documented =
        Testing::DocumentedRoomFigures(std::filesystem::path(ZEMBRIN_DEFAULT_ASSET_DIR) / "Config" / "README.md");
    bool ok = documented.size() == 3;
    std::printf(
        "| Room | Rounds | Cards | Measured RTP | Documented | Off | Std. error | Chi-square | Critical (dof) |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (int32_t room = 1; room <= 3 && documented.size() == 3; ++room) {
        // The call stands before `&& ok` so that a failed room does not keep the later ones from
        // being played and printed.
        ok = SimulateRoom(room, rounds, documented.at(room)) && ok;
    }
    std::printf("\n| Balls | No claim | Line 1 | Line 2 | House | Jackpot | Chi-square | Critical (dof) |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    ok = Robots(100000) && ok;
    std::printf("%s\n", ok ? "all figures within bounds" : "a figure is out of bounds");
    return ok ? 0 : 1;
}
