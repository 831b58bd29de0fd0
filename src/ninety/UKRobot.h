// The computer-controlled players of a 90-ball room: after every ball one of them may claim a win, with chances
// that grow with the balls called. Robots have no cards and take nothing from the player; they only fill the
// winning list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Zembrin {

class UKRobot {
public:
    // Weights of (no claim, Line 1, Line 2, House, Jackpot).
    using Weights = std::array<int32_t, 5>;
    struct BingoConfig {
        int32_t firstBall; // the weights apply from this ball on, until the next entry's
        Weights weights;
    };

    // Before ball 10 nobody claims.
    static constexpr Weights NO_CLAIM_WEIGHTS{100, 0, 0, 0, 0};
    // Lines from ball 10, the jackpot only while a house could still be within 30 balls, the house from ball 40.
    // The last entry adds up to 90: the draw takes whatever total the weights have.
    static constexpr std::array<BingoConfig, 5> robotBingoConfig{{
        {10, {70, 30, 0, 0, 0}},
        {20, {45, 30, 20, 0, 5}},
        {30, {30, 40, 25, 0, 5}},
        {40, {20, 30, 40, 10, 0}},
        {50, {10, 30, 30, 20, 0}},
    }};
    static constexpr size_t NAME_COUNT = 500;
    // The robots' display names (UKRobotNames.cpp).
    static const std::array<std::string_view, NAME_COUNT> robotNames;
    // Robot pictures, named "1" to "30" in the bundle "ProfileIcons".
    static constexpr int32_t robotIcons = 30;
    static constexpr const char* ICON_BUNDLE = "ProfileIcons";

    // Both point into the static tables above, which live as long as the program.
    std::string_view Name;
    std::string_view Icon;
    // The claim: 1 Line 1, 2 Line 2, 3 House, 4 Jackpot.
    int32_t BingLines = 0;

    // A claim after `ballIdx` balls of the round (1 to 60), or none. Draws the claim, then the name, then the
    // picture, on the game's generator.
    static std::optional<UKRobot> GenerateRobot(int32_t ballIdx);
    // The weights that apply after `ballIdx` balls.
    static const Weights& WeightsAt(int32_t ballIdx);
    // An index of `list`, index i with chance list[i] / sum; 0 when every weight is 0 (without drawing).
    static int32_t GetIdxFromWeightList(std::span<const int32_t> list);
};

} // namespace Zembrin
