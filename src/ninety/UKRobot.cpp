// The robot players' claims.
#include "ninety/UKRobot.h"

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

namespace Zembrin {

namespace {

// Decides whether a robot claims a win after a ball. GenerateRobot takes the weights for the ball
// count from WeightsAt, draws an index from them with GetIdxFromWeightList, and gives a claim
// other than 0 a random name and picture.
constexpr std::array<std::string_view, UKRobot::robotIcons> ICON_NAMES{
    "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14", "15",
    "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30"};

} // namespace

const UKRobot::Weights& UKRobot::WeightsAt(int32_t ballIdx) {
    const Weights* weights = &NO_CLAIM_WEIGHTS;
    // The entries must stand in rising order of firstBall: ball 25 passes 10 and 20, stops at 30
    // and keeps the weights of 20.
    for (const BingoConfig& entry : robotBingoConfig) {
        if (ballIdx < entry.firstBall) {
            break;
        }
        weights = &entry.weights;
    }
    return *weights;
}

int32_t UKRobot::GetIdxFromWeightList(std::span<const int32_t> list) {
    int64_t total = 0;
    for (int32_t weight : list) {
        total += weight > 0 ? weight : 0;
    }
    if (total <= 0 || total > INT32_MAX) {
        return 0;
    }
    int32_t r = Engine::Runtime::Get().GameRandom().Range(0, static_cast<int>(total));
    // Walks down the weights until the draw fits: with 45, 30, 20, 0, 5 a draw of 80 leaves 35,
    // then 5, which is below 20, so index 2.
    for (size_t i = 0; i < list.size(); ++i) {
        const int32_t weight = list[i] > 0 ? list[i] : 0;
        if (r < weight) {
            return static_cast<int32_t>(i);
        }
        r -= weight;
    }
    return 0;
}

std::optional<UKRobot> UKRobot::GenerateRobot(int32_t ballIdx) {
    const int32_t claim = GetIdxFromWeightList(WeightsAt(ballIdx));
    if (claim == 0) {
        return std::nullopt;
    }
    Engine::RandomGenerator& random = Engine::Runtime::Get().GameRandom();
    UKRobot robot;
    robot.BingLines = claim;
    robot.Name = robotNames[static_cast<size_t>(random.Range(0, static_cast<int>(NAME_COUNT)))];
    robot.Icon = ICON_NAMES[static_cast<size_t>(random.Range(1, robotIcons + 1) - 1)];
    return robot;
}

} // namespace Zembrin
