// The 90-ball room table, loaded from the game's resources: for each room the ticket price of one card and the
// probabilities and prizes of its outcomes. Room n uses configs[n - 1].
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zembrin {

// One 90-ball room.
struct SceneConfig {
    // Outcomes a card can be dealt, in the order of `line` and `bonus`.
    static constexpr size_t OUTCOME_COUNT = 4; // Line 1, Line 2, House, Jackpot

    int32_t id = 0;
    int32_t bet = 0; // tickets for one card at bet multiplier 1
    // Cumulative chances that a dealt card makes at least Line 1, Line 2, House, Jackpot: non-increasing.
    std::vector<float> line;
    // Prize of Line 1, Line 2, House and Jackpot in tickets per ticket of bet.
    std::vector<float> bonus;

    bool operator==(const SceneConfig&) const = default;
};

struct UKConfig {
    // Resource path of the table.
    static constexpr const char* RESOURCE_PATH = "Config/UKConfig";
    // Caps that no sensible table comes near; anything beyond is a broken file.
    static constexpr size_t MAX_TEXT_BYTES = 64 * 1024;
    static constexpr size_t MAX_ROOMS = 16;
    static constexpr size_t MAX_ENTRIES = 16;
    static constexpr int32_t MAX_BET = 1000000;
    static constexpr float MAX_BONUS = 100000.0f;
    // The balls a round may call for its cards to be dealt by outcome: a jackpot card takes its 15 numbers from
    // the first 30 calls, and a card without a line opens each of its three rows with a number that is never
    // called, after the first two rows may have taken five such numbers each, so 11 of the 90 must stay uncalled.
    static constexpr int32_t MIN_CALLED_BALLS = 30;
    static constexpr int32_t MAX_CALLED_BALLS = 79;
    static constexpr bool CanDeal(int32_t calledBalls) {
        return calledBalls >= MIN_CALLED_BALLS && calledBalls <= MAX_CALLED_BALLS;
    }

    std::vector<SceneConfig> configs;

    // Reads a room table: {"configs": [{"id", "bet", "line": [..], "bonus": [..]}, ..]}. Every room needs all four
    // members, a bet from 1 to MAX_BET, at least four `line` chances from 0 to 1 that never increase, and at
    // least four `bonus` prizes from 0 to MAX_BONUS. Nothing, with the reason in `why`, for any other text.
    static std::optional<UKConfig> Read(std::string_view text, std::string& why);

    bool operator==(const UKConfig&) const = default;
};

} // namespace Zembrin
