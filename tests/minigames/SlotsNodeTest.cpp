// The reels of the slot machine driven directly, without pictures: thousands of spins at random frame times land
// every reel on its target, prizes show three alike in the middle row and losses never do, the drawn results
// follow the draw's weights, and the spin keeps its timeline.
#include <map>
#include <set>

#include "SlotsTestFixture.h"
#include "engine/core/Random.h"
#include "minigames/SlotsNode.h"

namespace Zembrin::Testing {
namespace {

// Drives SlotsNode by calling Update with chosen frame times, a null node and callbacks that
// supply each reel's target and note the end of the spin. The tests then read the middle row, the
// image heights and the stop states to judge where the reels came to rest. A spin begins with
// StartSlots and is over once the end callback has run, so each test sets its target and clears
// its flag before starting. Every random source has a fixed seed, so a failing spin can be
// repeated.
class SlotsNodeTest : public ClassicTest {
protected:
    // A frame time as a phone gives them: mostly smooth, sometimes a hitch, now and then a long stall.
    static float FrameTime(Engine::RandomGenerator& random) {
        // The first draw picks the band and a second one the time within it: 0.5 gives 4 to 33
        // milliseconds, 0.8 gives 50 to 400, and 0.97 gives half a second to two seconds.
        const float kind = random.Value();
        if (kind < 0.7f) {
            return random.Range(1.0f / 240.0f, 1.0f / 30.0f);
        }
        if (kind < 0.95f) {
            return random.Range(0.05f, 0.4f);
        }
        return random.Range(0.5f, 2.0f);
    }
    // Heights are reached by adding up float steps, so a row counts as hit within a thousandth of
    // a unit.
    static bool OnARow(float y) {
        for (float row : SlotsNode::elementPos) {
            if (std::fabs(y - row) < 1e-3f) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(SlotsNodeTest, TenThousandSpinsAtRandomFrameTimesLandOnTheirResultsWhichFollowTheDrawsWeights) {
    constexpr int SPINS = 10000;
    runtime->GameRandom().Seed(20240611);
    Engine::RandomGenerator frames(7);
    Engine::RandomGenerator cosmetic(11);
    SlotsPanel::Result result;
    bool ended = false;
    // One SlotsNode serves all the spins, so state left over from one spin would show in the next.
    // The target callback captures result by reference and therefore has to find the new draw
    // there before StartSlots.
    SlotsNode reels(
        nullptr, [&](int32_t col) { return SlotsPanel::TargetFor(result.type, col, DrawSource(cosmetic)); },
        [&] { ended = true; }, DrawSource(cosmetic));
    std::map<ENUM_REWARD, int> counts;
    for (int spin = 0; spin < SPINS; ++spin) {
        result = SlotsPanel::DrawResult(0, 0);
        ++counts[result.type];
        ended = false;
        reels.StartSlots();
        float clock = 0.0f;
        // The limit of 60 simulated seconds turns a spin that does not end into a failure at the
        // assertion below instead of an endless loop.
        while (!ended && clock < 60.0f) {
            const float dt = FrameTime(frames);
            reels.Update(dt);
            clock += dt;
        }
        ASSERT_TRUE(ended) << "spin " << spin;
        const auto row = reels.MiddleRow();
        for (int32_t c = 0; c < SlotsNode::REEL_COUNT; ++c) {
            ASSERT_EQ(row[static_cast<size_t>(c)], reels.Target(c)) << "spin " << spin << " reel " << c;
            // Every image has to rest on a row, not just the middle one, which catches a reel that
            // shows the right symbol but stopped between rows.
            for (int32_t k = 0; k < SlotsNode::IMAGES_PER_REEL; ++k) {
                ASSERT_TRUE(OnARow(reels.ImageY(c, k)))
                    << "spin " << spin << " reel " << c << ": " << reels.ImageY(c, k);
            }
        }
        if (result.type == ENUM_REWARD::None) {
            ASSERT_FALSE(row[0] == row[1] && row[1] == row[2]) << "spin " << spin;
        } else {
            ASSERT_EQ(row[0], result.type) << "spin " << spin;
            ASSERT_EQ(row[1], result.type) << "spin " << spin;
            ASSERT_EQ(row[2], result.type) << "spin " << spin;
        }
    }

    // The results against the weights of the draw for this player (no coins, no cash, no puzzle pieces).
    const auto table = Singleton<MyConfigManager>::Instance().SlotsRewardWeights(0, 0);
    // The table is asked for with the same arguments as the draws above, since other values could
    // give other weights.
    double total = 0.0;
    for (int32_t w : table.weight) {
        total += w;
    }
    double chi = 0.0;
    int categories = 0;
    for (size_t i = 0; i < table.items.size(); ++i) {
        // A kind that was not drawn reads as 0 here and still counts against its weight. The whole
        // count is compared with one row's weight, so the table must list each kind once.
        const int observed = counts[table.items[i]];
        // A weight of 0 would make the expected count 0 and the division below meaningless, so
        // such a kind is instead required not to appear at all.
        if (table.weight[i] == 0) {
            EXPECT_EQ(observed, 0) << static_cast<int>(table.items[i]);
            continue;
        }
        // With a weight of 5 in a total of 100, 500 of the 10000 spins are expected; 530 observed
        // would add 30 * 30 / 500 = 1.8 to the sum.
        const double expected = SPINS * table.weight[i] / total;
        chi += (observed - expected) * (observed - expected) / expected;
        ++categories;
    }
    // Keeps the comparison from passing on a table with hardly any weighted kinds. The degrees of
    // freedom are one fewer than the categories, because the counts add up to a fixed number of
    // spins.
    EXPECT_GE(categories, 10);
    EXPECT_LT(chi, ChiSquareCritical(categories - 1));
}

TEST_F(SlotsNodeTest, ASpinWaitsThenStopsItsReelsLeftToRightWithOneSpinSoundAndThreeStops) {
    std::vector<std::string> played;
    bool ended = false;
    Engine::RandomGenerator cosmetic(3);
    // Three different symbols, so reels that swapped their targets would fail the final
    // comparison.
    const std::array<ENUM_REWARD, 3> targets = {ENUM_REWARD::Cash, ENUM_REWARD::TripleCoin, ENUM_REWARD::Fruit};
    SlotsNode reels(
        nullptr, [&](int32_t col) { return targets[static_cast<size_t>(col)]; }, [&] { ended = true; },
        DrawSource(cosmetic));
    // The recorder is in place before StartSlots so that the spin sound is caught as well.
    reels.playSound = [&](const std::string& name) { played.push_back(name); };
    reels.StartSlots();
    std::vector<int32_t> stopOrder;
    std::array<float, 3> stoppedAt{};
    float clock = 0.0f;
    const float dt = 1.0f / 60.0f;
    while (!ended && clock < 30.0f) {
        reels.Update(dt);
        clock += dt;
        // One frame of slack keeps the check clear of the frame in which the delay runs out.
        if (clock < SlotsNode::SPIN_DELAY - dt) {
            ASSERT_TRUE(reels.isMove.empty()) << "the reels wait before they move";
        }
        for (int32_t c = 0; c < 3; ++c) {
            // A reel stays stopped on later frames, so only the first sighting is recorded. The
            // time noted is the end of that frame, up to one frame after the stop itself.
            if (reels.IsStopped(c) && std::find(stopOrder.begin(), stopOrder.end(), c) == stopOrder.end()) {
                stopOrder.push_back(c);
                stoppedAt[static_cast<size_t>(c)] = clock;
            }
        }
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(stopOrder, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_GE(stoppedAt[0], 2.5f) << "the first reel looks for its target only after the fast part";
    EXPECT_GE(stoppedAt[1] - stoppedAt[0], SlotsNode::STOP_TO_NEXT);
    // The last stop may be noted up to a frame late, which shortens the measured pause, so one
    // frame is allowed for.
    EXPECT_GE(clock - stoppedAt[2], SlotsNode::LAST_STOP_TO_END - dt);
    EXPECT_EQ(played, (std::vector<std::string>{"slots_spin", "slots_stop", "slots_stop", "slots_stop"}));
    EXPECT_EQ(reels.MiddleRow(), targets);
}

TEST_F(SlotsNodeTest, OneFrameLongerThanTheWholeSpinStillLandsEveryReelOnItsTarget) {
    for (ENUM_REWARD prize : {ENUM_REWARD::Coin, ENUM_REWARD::ClassicCardTicket, ENUM_REWARD::Add5Cash}) {
        Engine::RandomGenerator cosmetic(static_cast<uint32_t>(prize));
        bool ended = false;
        SlotsNode reels(
            nullptr, [&](int32_t) { return prize; }, [&] { ended = true; }, DrawSource(cosmetic));
        reels.StartSlots();
        // A single Update has to carry the spin through its delay, all three stops and the end;
        // code that advanced one stage a call would leave ended false.
        reels.Update(40.0f);
        ASSERT_TRUE(ended);
        EXPECT_EQ(reels.MiddleRow(), (std::array<ENUM_REWARD, 3>{prize, prize, prize}));
    }
}

TEST_F(SlotsNodeTest, ALossTargetsOneSymbolOfEachReelsOwnSetAndAnOddKindShowsTheCoin) {
    Engine::RandomGenerator random(5);
    std::array<std::set<ENUM_REWARD>, 3> seen;
    // The sets drop repeats, so 400 draws a reel leave just the distinct symbols, and the
    // comparisons fail on a missing symbol as well as on an extra one.
    for (int i = 0; i < 400; ++i) {
        for (int32_t c = 0; c < 3; ++c) {
            seen[static_cast<size_t>(c)].insert(SlotsPanel::TargetFor(ENUM_REWARD::None, c, DrawSource(random)));
        }
    }
    // The three sets share no symbol, so a loss cannot show three alike whichever symbols are
    // drawn.
    EXPECT_EQ(seen[0], (std::set<ENUM_REWARD>{ENUM_REWARD::Coin, ENUM_REWARD::Cash, ENUM_REWARD::ClassicCardTicket}));
    EXPECT_EQ(seen[1], (std::set<ENUM_REWARD>{ENUM_REWARD::PhonePuzzle, ENUM_REWARD::DoubleCoin,
                                              ENUM_REWARD::TripleCoin, ENUM_REWARD::Add5Coin}));
    EXPECT_EQ(seen[2], (std::set<ENUM_REWARD>{ENUM_REWARD::DoubleCash, ENUM_REWARD::TripleCash, ENUM_REWARD::Add5Cash,
                                              ENUM_REWARD::Fruit}));
    // Wheel is in none of the reels' sets and falls back to the coin, while Fruit, a real symbol,
    // comes back unchanged.
    EXPECT_EQ(SlotsPanel::TargetFor(ENUM_REWARD::Wheel, 1, DrawSource(random)), ENUM_REWARD::Coin);
    EXPECT_EQ(SlotsPanel::TargetFor(ENUM_REWARD::Fruit, 2, DrawSource(random)), ENUM_REWARD::Fruit);
}

} // namespace
} // namespace Zembrin::Testing
