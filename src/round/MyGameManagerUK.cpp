// The round manager's half of the 90-ball round: opening a room, the purchase view, the call order, dealing a card
// by its outcome and the ticket prize of a finished round.
//
// A card's outcome is fixed when it is dealt: a "called" row takes its five numbers from the balls the round will
// call, so it completes; a "missed" row opens with a ball that is never called, so it never completes; an "early"
// row takes its numbers from the first 30 calls, so a card of three completes its house by ball 30.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "app/Singleton.h"
#include "app/Utils.h"
#include "config/MyConfigManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "round/MyGameManager.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"

namespace Zembrin {

namespace {

enum class RowKind { Called, Missed, Early };

MyConfigManager& Config() {
    return Singleton<MyConfigManager>::Instance();
}

// "c:n c:n ..|c:n .." for the round log.
std::string RowsText(const UKCardRows& rows) {
    std::string text;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r > 0) {
            text += " |";
        }
        for (const UKSquare& square : rows[r]) {
            text += ' ' + std::to_string(square.column) + ':' + std::to_string(square.number);
        }
    }
    return text;
}

int32_t TakeAt(std::vector<int32_t>& pool, int index) {
    const int32_t number = pool[static_cast<size_t>(index)];
    pool.erase(pool.begin() + index);
    return number;
}

int PoolSize(const std::vector<int32_t>& pool) {
    return static_cast<int>(pool.size());
}

// One row of five: for each number the number is drawn first, then its column among those the row has left.
// The pools are big enough for any card whenever UKConfig::CanDeal holds for `calledCount`.
UKCardRow BuildRow(RowKind kind, std::vector<int32_t>& calledPool, std::vector<int32_t>& notCalledPool,
                   int32_t calledCount, Engine::RandomGenerator& random) {
    std::vector<int32_t> columns(MyGameManager::UK_COLUMNS);
    std::iota(columns.begin(), columns.end(), 0);
    UKCardRow row;
    row.reserve(MyGameManager::UK_ROW_NUMBERS);
    for (int i = 0; i < MyGameManager::UK_ROW_NUMBERS; ++i) {
        int32_t number = 0;
        switch (kind) {
        case RowKind::Called:
            number = TakeAt(calledPool, random.Range(0, PoolSize(calledPool)));
            break;
        case RowKind::Missed:
            if (i == 0) {
                number = TakeAt(notCalledPool, random.Range(0, PoolSize(notCalledPool)));
            } else {
                const int k = random.Range(0, PoolSize(calledPool) + PoolSize(notCalledPool));
                number =
                    k < PoolSize(calledPool) ? TakeAt(calledPool, k) : TakeAt(notCalledPool, k - PoolSize(calledPool));
            }
            break;
        case RowKind::Early:
            // The untaken balls among the first 30 calls are always the front of what is left of the pool.
            number = TakeAt(calledPool,
                            random.Range(0, PoolSize(calledPool) - calledCount + MyGameManager::UK_JACKPOT_BALLS));
            break;
        }
        const int column = random.Range(0, PoolSize(columns));
        row.push_back({columns[static_cast<size_t>(column)], number});
        columns.erase(columns.begin() + column);
    }
    return row;
}

} // namespace

void MyGameManager::UKGameInit(GamePanel* panel) {
    CancelPendingFailure();
    gamePanel = panel;
    // The round's speed only: the stored choice is the classic round's, and stays as the player left it.
    timeScale = UK_TIME_SCALE;
    isShowResult = false;
    // The extra-ball mark of a classic round must not show on the balls of this one.
    IsAddBall = false;
    isWaitToGameOver = false;
    BallsCount = Config().UKBallsCount;
    Note("ninety room " + std::to_string(CurrentSceneId) + " speed=" + std::to_string(timeScale));
}

void MyGameManager::EnterUKBuyCard() {
    GameStatus = ENUM_GAME_STATUS::BuyCard;
    CurrentSceneType(ENUM_SCENE_TYPE::UKBuyCard);
    UKResultTickets = 0;
    UKResultCoin = 0;
    UKResultCash = 0;
    BallsCount = Config().UKBallsCount;
    Note("buy cards");
}

void MyGameManager::GenerateUKBalls() {
    Engine::RandomGenerator& random = Engine::Runtime::Get().GameRandom();
    allBallsList.clear();
    allBallsList.reserve(UK_BALL_COUNT);
    std::vector<int32_t> work(UK_BALL_COUNT);
    std::iota(work.begin(), work.end(), 1);
    for (int i = 0; i < UK_BALL_COUNT; ++i) {
        allBallsList.push_back(TakeAt(work, random.Range(0, PoolSize(work))));
    }
    Engine::Log::Info("UK balls [" + std::to_string(allBallsList.size()) + "] = " + Utils::Join(allBallsList));
    Note("order " + Utils::Join(allBallsList));
}

bool MyGameManager::GenerateUKCard(const SceneConfig& config, UKCardRows& ballNums) {
    ballNums.clear();
    const int32_t calledCount = Config().UKBallsCount;
    if (!UKConfig::CanDeal(calledCount)) {
        Engine::Log::Error("MyGameManager: no 90-ball card can be dealt for a round of " + std::to_string(calledCount) +
                           " balls");
        return false;
    }
    if (config.line.size() < SceneConfig::OUTCOME_COUNT || config.bonus.size() < SceneConfig::OUTCOME_COUNT) {
        Engine::Log::Error("MyGameManager: room " + std::to_string(config.id) +
                           " has too few chances or prizes to deal a card");
        return false;
    }
    if (allBallsList.size() != static_cast<size_t>(UK_BALL_COUNT)) {
        Engine::Log::Error("MyGameManager: a 90-ball card needs the call order of a 90-ball round");
        return false;
    }
    std::vector<int32_t> calledPool(allBallsList.begin(), allBallsList.begin() + calledCount);
    std::vector<int32_t> notCalledPool(allBallsList.begin() + calledCount, allBallsList.end());

    Engine::RandomGenerator& random = Engine::Runtime::Get().GameRandom();
    const float r = random.Range(0.0f, 1.0f);
    const std::vector<float>& line = config.line;
    std::array<RowKind, UK_ROWS> rows{RowKind::Missed, RowKind::Missed, RowKind::Missed};
    const char* text = "card no bingo";
    if (r <= line[3]) {
        rows = {RowKind::Early, RowKind::Early, RowKind::Early};
        text = "card jackpot";
    } else if (r <= line[2]) {
        rows = {RowKind::Called, RowKind::Called, RowKind::Called};
        text = "card house";
    } else if (r <= line[1]) {
        rows = {RowKind::Called, RowKind::Called, RowKind::Missed};
        text = "card line2";
    } else if (r <= line[0]) {
        rows = {RowKind::Called, RowKind::Missed, RowKind::Missed};
        text = "card line1";
    }
    Engine::Log::Info(text);
    ballNums.reserve(UK_ROWS);
    for (RowKind kind : rows) {
        ballNums.push_back(BuildRow(kind, calledPool, notCalledPool, calledCount, random));
    }
    for (int i = 0; i < UK_ROWS; ++i) {
        const int j = random.Range(0, UK_ROWS);
        if (j != i) {
            std::swap(ballNums[static_cast<size_t>(i)], ballNums[static_cast<size_t>(j)]);
        }
    }
    if (RoundObserver) {
        Note(std::string("deal ") + (text + 5) + RowsText(ballNums));
    }
    return true;
}

int32_t MyGameManager::UKPrize(float bonus, int32_t bet, int32_t cards) {
    // The stake is an integer product, taken to single precision before it is multiplied.
    const auto stake = static_cast<float>(static_cast<int64_t>(bet) * cards);
    const float prize = std::floor(bonus * stake);
    if (!(prize > 0.0f)) {
        return 0;
    }
    if (prize >= static_cast<float>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(prize);
}

void MyGameManager::SetUKResult(const std::vector<int32_t>& bingoList, int32_t bet, const SceneConfig& config) {
    UKResultTickets = 0;
    int64_t total = 0;
    for (size_t i = 0; i < bingoList.size(); ++i) {
        if (i >= config.bonus.size()) {
            Engine::Log::Error("MyGameManager: room " + std::to_string(config.id) + " has no prize for outcome " +
                               std::to_string(i + 1));
            break;
        }
        const int32_t prize = UKPrize(config.bonus[i], bet, bingoList[i]);
        total += prize;
        if (prize > 0) {
            Singleton<BIManager>::Instance().SendEvent(
                BIEvents::GAME_CARD_WINNING_MESSAGES,
                {{"id", std::to_string(i + 1)}, {"tickets", std::to_string(prize)}});
        }
    }
    UKResultTickets = static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
    Note("prize " + std::to_string(UKResultTickets) + " for " + Utils::Join(bingoList) + " at bet " + std::to_string(bet));
}

} // namespace Zembrin
