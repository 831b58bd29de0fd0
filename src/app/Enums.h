// The enumerations several parts of the game share. Their numbers are stored, compared and used as indexes, so
// they never change.
#pragma once

#include <cstdint>

namespace Zembrin {

// The layer a panel is placed on, from back to front.
enum class UI_CANVAS_TYPE : int32_t {
    Background = 0,
    Normal = 1,
    Popup = 2,
    Tutorial = 3,
    Top = 4,
    TopEffect = 5,
    Balloon = 6,
};

// Where the player is.
enum class ENUM_SCENE_TYPE : int32_t {
    Lobby = 0,
    ClassicGame = 1,
    UKBuyCard = 2,
    UKGame = 3,
};

// The state of the current round.
enum class ENUM_GAME_STATUS : int32_t {
    None = 0,
    BuyCard = 1,
    Start = 2,
    Playing = 3,
    Pause = 4,
    Fail = 5,
    Win = 6,
};

// The state of one square of a classic card (only Marked counts towards a bingo).
enum class ENUM_GAME_NUM_STATE : int32_t {
    None = 0,
    BadCall = 1,
    Marked = 2,
};

// The kind of a prize.
enum class ENUM_REWARD : int32_t {
    None = 0,
    Coin = 1,
    Cash = 2,
    ClassicCardTicket = 3,
    PhonePuzzle = 4,
    DoubleCoin = 5,
    TripleCoin = 6,
    Add5Coin = 7,
    DoubleCash = 8,
    TripleCash = 9,
    Add5Cash = 10,
    Fruit = 11,
    LuckyClover = 12,
    CommonPuzzle = 13,
    Wheel = 14,
};

// The value's name ("Unknown" for a number outside the enumeration).
inline const char* ToString(UI_CANVAS_TYPE value) {
    switch (value) {
    case UI_CANVAS_TYPE::Background:
        return "Background";
    case UI_CANVAS_TYPE::Normal:
        return "Normal";
    case UI_CANVAS_TYPE::Popup:
        return "Popup";
    case UI_CANVAS_TYPE::Tutorial:
        return "Tutorial";
    case UI_CANVAS_TYPE::Top:
        return "Top";
    case UI_CANVAS_TYPE::TopEffect:
        return "TopEffect";
    case UI_CANVAS_TYPE::Balloon:
        return "Balloon";
    }
    return "Unknown";
}

// The value's name ("Unknown" for a number outside the enumeration).
inline const char* ToString(ENUM_SCENE_TYPE value) {
    switch (value) {
    case ENUM_SCENE_TYPE::Lobby:
        return "Lobby";
    case ENUM_SCENE_TYPE::ClassicGame:
        return "ClassicGame";
    case ENUM_SCENE_TYPE::UKBuyCard:
        return "UKBuyCard";
    case ENUM_SCENE_TYPE::UKGame:
        return "UKGame";
    }
    return "Unknown";
}

// The value's name ("Unknown" for a number outside the enumeration).
inline const char* ToString(ENUM_GAME_STATUS value) {
    switch (value) {
    case ENUM_GAME_STATUS::None:
        return "None";
    case ENUM_GAME_STATUS::BuyCard:
        return "BuyCard";
    case ENUM_GAME_STATUS::Start:
        return "Start";
    case ENUM_GAME_STATUS::Playing:
        return "Playing";
    case ENUM_GAME_STATUS::Pause:
        return "Pause";
    case ENUM_GAME_STATUS::Fail:
        return "Fail";
    case ENUM_GAME_STATUS::Win:
        return "Win";
    }
    return "Unknown";
}

// The value's name ("Unknown" for a number outside the enumeration).
inline const char* ToString(ENUM_GAME_NUM_STATE value) {
    switch (value) {
    case ENUM_GAME_NUM_STATE::None:
        return "None";
    case ENUM_GAME_NUM_STATE::BadCall:
        return "BadCall";
    case ENUM_GAME_NUM_STATE::Marked:
        return "Marked";
    }
    return "Unknown";
}

// The value's name ("Unknown" for a number outside the enumeration).
inline const char* ToString(ENUM_REWARD value) {
    switch (value) {
    case ENUM_REWARD::None:
        return "None";
    case ENUM_REWARD::Coin:
        return "Coin";
    case ENUM_REWARD::Cash:
        return "Cash";
    case ENUM_REWARD::ClassicCardTicket:
        return "ClassicCardTicket";
    case ENUM_REWARD::PhonePuzzle:
        return "PhonePuzzle";
    case ENUM_REWARD::DoubleCoin:
        return "DoubleCoin";
    case ENUM_REWARD::TripleCoin:
        return "TripleCoin";
    case ENUM_REWARD::Add5Coin:
        return "Add5Coin";
    case ENUM_REWARD::DoubleCash:
        return "DoubleCash";
    case ENUM_REWARD::TripleCash:
        return "TripleCash";
    case ENUM_REWARD::Add5Cash:
        return "Add5Cash";
    case ENUM_REWARD::Fruit:
        return "Fruit";
    case ENUM_REWARD::LuckyClover:
        return "LuckyClover";
    case ENUM_REWARD::CommonPuzzle:
        return "CommonPuzzle";
    case ENUM_REWARD::Wheel:
        return "Wheel";
    }
    return "Unknown";
}

} // namespace Zembrin
