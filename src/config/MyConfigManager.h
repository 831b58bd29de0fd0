// The game's built-in tables: the fixed numbers of its economy, filled once when the manager is made, and every
// weighted prize draw of the side attractions. The draws read the player's wealth afresh at each call and make a
// rich player less likely to win more of what they already have.
//
// Weights that come from a coefficient are single-precision products formed left to right (coefficient times
// the first factor, then times the second) and truncated toward zero, so some come out one below their decimal
// value; these sources are built without fused multiply-adds so that holds on every machine.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Enums.h"
#include "config/AdsReward.h"
#include "config/DrawSource.h"
#include "config/ProductInfo.h"
#include "config/RewardConfig.h"
#include "config/SceneInfo.h"
#include "config/SkillInfo.h"
#include "config/UKConfig.h"
#include "engine/core/Log.h"

namespace Zembrin {

class MyConfigManager {
public:
    // What the weighted pick logs when its two lists do not fit together.
    static constexpr const char* WEIGHT_ERROR_TEXT = ">>>>>>>>>>>>>>>>>>>>>>GetRandomItmeByWeight Error!";
    // The collection title of a name that is not one of the puzzles.
    static constexpr const char* UNKNOWN_PUZZLE_TITLE = "Camera";

    // A draw's candidates with their weights, in the order the draw walks them.
    template <class T>
    struct Weighted {
        std::vector<int32_t> weight;
        std::vector<T> items;
        void Add(int32_t w, T item) {
            weight.push_back(w);
            items.push_back(std::move(item));
        }
    };
    // One slot of the clover or the prize-wheel draw: the prize kind and its count.
    struct RewardSlot {
        ENUM_REWARD Type = ENUM_REWARD::None;
        float Count = 0.0f;
        bool operator==(const RewardSlot&) const = default;
    };

    // Fills the tables, draws the advert rewards of this run from the game's generator and loads the room table
    // from the runtime's assets (the build's asset folder when no runtime runs). A room table that cannot be read
    // is logged and leaves UKConfig empty: the 90-ball rooms cannot open then.
    MyConfigManager();

    // --- The tables, in their order ---

    // Number of avatar pictures; a new player's avatar index is drawn below it.
    int32_t HeadIconCount = 12;
    int32_t ClassicBallsCount = 25;
    float BallStartWait = 1.0f;    // game seconds before a round's first ball
    float BallInterval = 5.5f;     // game seconds between two balls
    float BallInitDuration = 0.5f; // the new ball's appear animation, divided by the speed factor
    float BallMoveDuration = 0.5f; // the ball rail's slide, divided by the speed factor
    int32_t CacheBallsCount = 8;   // balls a rail creates before it re-uses the oldest
    float BallsCountdown = 5.0f;   // game seconds of the newest ball's countdown ring
    // Speed factor by speed index; the 90-ball round always runs at index 3.
    std::array<float, 4> SpeedUpParams{1.0f, 1.5f, 2.0f, 2.5f};
    int32_t CointToAddBall = 5000; // coins for three extra balls
    int32_t VideosToAddBall = 15;  // classic rounds a day after which the advert offer of extra balls stops
    std::vector<SkillInfo> NormalSkillList;
    std::vector<int32_t> NormalSkillWeight;
    std::vector<SceneInfo> ClassicScenesList;
    std::vector<SceneInfo> UKScenesList;
    // Card tickets a classic round costs, by cost index.
    std::array<int32_t, 3> ClassicTicketsType{1, 2, 4};
    std::map<std::string, int32_t, std::less<>> PuzzleTarget;
    // The puzzles, in the order in which a new player's puzzle counters are laid out.
    std::vector<std::string> PuzzleList;
    std::vector<RewardConfig> SlotsRewardPool;
    // Balls a 90-ball round calls; the room table is refused unless its cards can be dealt with this many
    // (UKConfig::CanDeal).
    int32_t UKBallsCount = 60;
    std::array<int32_t, 4> UKBetMulti{1, 2, 4, 8};
    std::array<int32_t, 4> UKBuyCardCount{6, 12, 18, 24};
    Zembrin::UKConfig UKConfig;
    // Rounds to finish for daily tasks 1 to 4.
    std::array<int32_t, 4> DailyTaskPlayCount{};
    std::array<std::string, 4> DailyTaskContent;
    std::array<int32_t, 4> DailyTaskReward{100, 200, 400, 800};
    std::vector<ProductInfo> ProductInfos;
    std::vector<AdsReward> AdsRewardInfos;

    // --- The weighted pick ---

    // One of `items`, item i with chance weight[i] / sum of weights. Lists of different lengths, a negative
    // weight or a sum beyond the int range log WEIGHT_ERROR_TEXT and give T's default; all weights 0 (or no
    // items) give the default without a log line and without drawing.
    template <class T>
    static T GetRandomItmeByWeight(const std::vector<int32_t>& weight, const std::vector<T>& items,
                                   DrawSource random = DrawSource::Game()) {
        if (weight.size() != items.size()) {
            Engine::Log::Error(WEIGHT_ERROR_TEXT);
            return T{};
        }
        int64_t sum = 0;
        for (int32_t w : weight) {
            if (w < 0) {
                Engine::Log::Error(WEIGHT_ERROR_TEXT);
                return T{};
            }
            sum += w;
        }
        if (sum > INT32_MAX) {
            Engine::Log::Error(WEIGHT_ERROR_TEXT);
            return T{};
        }
        if (sum == 0) {
            return T{};
        }
        int32_t r = random.Range(0, static_cast<int32_t>(sum));
        for (size_t i = 0; i < weight.size(); ++i) {
            if (r < weight[i]) {
                return items[i];
            }
            r -= weight[i];
        }
        return T{};
    }

    // --- Draws and the numbers behind them ---

    SkillInfo GetRandomSkill(DrawSource random = DrawSource::Game()) const;

    // Pieces that complete a puzzle; 0, with an error in the log, for a name that is not a puzzle.
    int32_t GetPuzzleTarget(std::string_view name) const;
    std::string GetPuzzleTotalName(std::string_view name) const;
    // The shared rule for puzzle names read from the player's record: true for a configured puzzle; false, with
    // a log line (once per name and run), for any other, which the caller then skips.
    bool IsConfiguredPuzzle(std::string_view name) const;

    static float GetCommonCoeff(float target);
    // max(b - (n / t)^2, 0) for the player's n pieces of a puzzle of t pieces with base b; 0 for a name that is
    // not a puzzle.
    float GetPuzzleCoeff(std::string_view name) const;
    // The sum over the player's puzzle counters, in their order; counters of unknown names are skipped.
    float GetPuzzleCoeff() const;
    // max(0.95 - (Coin / 100000)^2, 0) and max(0.95 - (Cash / 150)^2, 0) of the player's wallet.
    static float GetCoinCoeff();
    static float GetCashCoeff();
    static float GetCoinCoeff(int32_t coin);
    static float GetCashCoeff(float cash);
    // Payout multipliers of the round summary, by the player's wealth.
    static int32_t GetCoinMultiple(int32_t coin);
    static float GetCashMultiple(float cash);
    // (coeff x first) x second in single precision, truncated toward zero; 0 for a coefficient that is not
    // a positive number.
    static int32_t CoeffWeight(float coeff, float first, float second);

    // The slot machine: a prize kind with its count and multiplier. phonePuzzle and fruit are the round's
    // counters of puzzle pieces and fruits already won from the machine.
    ENUM_REWARD GetSlotsReward(int32_t phonePuzzle, int32_t fruit, float& count, int32_t& multi,
                               DrawSource random = DrawSource::Game()) const;
    Weighted<ENUM_REWARD> SlotsRewardWeights(int32_t phonePuzzle, int32_t fruit) const;
    // Coins and cash won on the machine, by the player's wealth band, with the multiplier drawn after them.
    static int32_t GetSlotsCoin(int32_t& multi, DrawSource random = DrawSource::Game());
    static float GetSlotsCash(int32_t& multi, DrawSource random = DrawSource::Game());
    static int32_t GetSlotsCoin(int32_t coin, int32_t& multi, DrawSource random);
    static float GetSlotsCash(float cash, int32_t& multi, DrawSource random);

    // A puzzle box opened with a clover; multi stays 1.
    ENUM_REWARD GetCloverReward(float& count, int32_t& multi, DrawSource random = DrawSource::Game()) const;
    Weighted<RewardSlot> CloverRewardWeights() const;

    // A fruit kind 0..29 (29 is never drawn).
    static int32_t GetFruitReward(DrawSource random = DrawSource::Game());
    static Weighted<int32_t> FruitRewardWeights();

    // A lotto prize tier 0..9.
    static int32_t GetLottoResult(DrawSource random = DrawSource::Game());
    static Weighted<int32_t> LottoResultWeights();

    // A prize-wheel spin; a coin or cash slot takes its multiplier from GetSlotsCoin / GetSlotsCash.
    ENUM_REWARD GetSpinReward(float& count, int32_t& multi, DrawSource random = DrawSource::Game()) const;
    Weighted<RewardSlot> SpinRewardWeights() const;
    // The prize wheel's 13 segments in their order round the wheel (segment k is the wheel's node "item_{k+1}").
    static constexpr int32_t SPIN_SEGMENT_COUNT = 13;
    static constexpr int32_t SPIN_NONE_SEGMENT = 10;
    static constexpr std::array<RewardSlot, SPIN_SEGMENT_COUNT> SpinWheelSegments{{
        {ENUM_REWARD::Cash, 0.1f},
        {ENUM_REWARD::CommonPuzzle, 1.0f},
        {ENUM_REWARD::Cash, 0.2f},
        {ENUM_REWARD::Coin, 80.0f},
        {ENUM_REWARD::Cash, 0.01f},
        {ENUM_REWARD::Coin, 10.0f},
        {ENUM_REWARD::Fruit, 1.0f},
        {ENUM_REWARD::Coin, 100.0f},
        {ENUM_REWARD::Cash, 0.05f},
        {ENUM_REWARD::Coin, 20.0f},
        {ENUM_REWARD::None, 1.0f},
        {ENUM_REWARD::Coin, 50.0f},
        {ENUM_REWARD::Cash, 0.5f},
    }};
    // The same draw as GetSpinReward, by the segment the wheel stops on: the weights of SpinRewardWeights in
    // its order, each naming its segment (an index into SpinWheelSegments).
    Weighted<int32_t> SpinSegmentWeights() const;
    // A prize-wheel spin as its segment, with the multiplier of a coin or cash segment. It takes the same random
    // numbers as GetSpinReward and gives the same prize; the no-prize segment when nothing can be picked.
    int32_t GetSpinSegment(int32_t& multi, DrawSource random = DrawSource::Game()) const;

    // A puzzle name, "card1" or "card2"; "" when nothing can be drawn.
    std::string GetPuzzleReward(DrawSource random = DrawSource::Game()) const;
    Weighted<std::string> PuzzleRewardWeights() const;

    // Reads the room table from the runtime's assets into UKConfig (the constructor does this once). A table
    // that cannot be read, that has fewer rooms than UKScenesList, or whose cards UKBallsCount balls cannot deal
    // is logged with the reason (naming the room at fault) and leaves UKConfig empty.
    void LoadUKConfig();

private:

    // Unknown puzzle names already reported in this run.
    mutable std::set<std::string, std::less<>> reportedPuzzles_;
};

} // namespace Zembrin
