// The 90-ball round's rules as the round view runs them.
#include "ninety/UKRound.h"

#include <algorithm>
#include <optional>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "ninety/UKCard.h"
#include "ninety/UKRobot.h"
#include "round/MyGameManager.h"

namespace Zembrin {

namespace {

MyGameManager& Game() {
    return Singleton<MyGameManager>::Instance();
}

MyConfigManager& Config() {
    return Singleton<MyConfigManager>::Instance();
}

// Win displays a card can start in a round (Line 1, Line 2, House or Jackpot), each with its end timer.
constexpr size_t DISPLAYS_PER_CARD = 4;

} // namespace

UKRound::UKRound(int32_t room, SceneConfig config) : roomId(room), sceneConfig(std::move(config)) {
    MyEventHandler::Register(ConstData::EVENTS_ON_GAMEBALL_COUNTDOWN,
                             GameEventHandler::Bind<&UKRound::OnGameBallCountdown>(this));
}

void UKRound::StopListening() {
    if (listening_) {
        listening_ = false;
        MyEventHandler::Unregister(ConstData::EVENTS_ON_GAMEBALL_COUNTDOWN,
                                   GameEventHandler::Bind<&UKRound::OnGameBallCountdown>(this));
    }
}

UKRound::~UKRound() {
    StopListening();
    if (Singleton<MyGameManager>::HasInstance()) {
        MyGameManager& game = Game();
        const bool ours = !game.ukCards.empty() && !cards_.empty() && game.ukCards.front() == cards_.front();
        if (ours) {
            game.ukCards.clear();
        }
    }
}

void UKRound::Stop() {
    StopListening();
    screen = {};
    timers_.clear();
    roundOver_ = true;
}

void UKRound::Note(const std::string& line) {
    Game().Note(line);
}

std::shared_ptr<const Engine::Node> UKRound::GetLoadedResource(std::string_view path) const {
    return screen.GetLoadedResource ? screen.GetLoadedResource(path) : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// A round laid out

void UKRound::PlayGame(int32_t count, int32_t betIndex) {
    MyGameManager& game = Game();
    const MyConfigManager& config = Config();
    cardCount = std::max(count, 0);
    betIdx = std::clamp(betIndex, 0, static_cast<int32_t>(config.UKBetMulti.size()) - 1);
    bet = config.UKBetMulti[static_cast<size_t>(betIdx)] * sceneConfig.bet;

    // The rail: its balls are made once and kept across rounds; none is acting yet.
    while (balls_.size() < static_cast<size_t>(std::max(config.CacheBallsCount, 1))) {
        auto ball = std::make_unique<GameBall>();
        ball->Init(screen.NewBallObject ? screen.NewBallObject() : nullptr);
        balls_.push_back(std::move(ball));
    }
    growLeft_.assign(balls_.size(), 0.0f);
    for (const std::unique_ptr<GameBall>& ball : balls_) {
        ball->countdown_timer = GameBall::NOT_STARTED;
        if (Engine::Node* node = ball->Root()) {
            node->SetActive(false);
        }
    }
    nextBall_ = 0;
    actingBall = nullptr;

    timers_.clear();
    due_.clear();
    pauseTime = 0.0f;
    pauseFlag = false;
    jackpotOpen_ = false;
    roundOver_ = false;

    // The previous round's cards go before the new ones are dealt.
    cardList.clear();
    game.ukCards.clear();
    cards_.clear();
    cards_.reserve(static_cast<size_t>(cardCount));
    cardList.reserve(static_cast<size_t>(cardCount));
    game.ukCards.reserve(static_cast<size_t>(cardCount));
    Note("play cards=" + std::to_string(cardCount) + " bet=" + std::to_string(bet));
    for (int32_t i = 0; i < cardCount; ++i) {
        Engine::Node* object = screen.NewCardObject ? screen.NewCardObject(i) : nullptr;
        auto card = std::make_shared<UKCard>(*this, object, i);
        cardList.push_back(card.get());
        game.ukCards.push_back(card);
        cards_.push_back(std::move(card));
    }
    timers_.reserve(static_cast<size_t>(cardCount) * DISPLAYS_PER_CARD + 4);
    due_.reserve(timers_.capacity());
}

// ---------------------------------------------------------------------------------------------------------------
// Balls

void UKRound::CreateBall(int32_t num, bool silent, float initDuration, float moveDuration) {
    MyGameManager& game = Game();
    if (balls_.empty()) {
        return;
    }
    const size_t slot = nextBall_;
    nextBall_ = (nextBall_ + 1) % balls_.size();
    GameBall& ball = *balls_[slot];
    if (Engine::Node* node = ball.Root()) {
        node->SetActive(true);
        node->SetAsLastSibling();
    }
    ball.FillUI(num);
    // The ring starts once the ball has grown in.
    growLeft_[slot] = std::max(initDuration, 0.0f) / game.SpeedFactor();
    if (actingBall && actingBall != &ball) {
        actingBall->Countdown(1.0f);
    }
    actingBall = &ball;
    (void)moveDuration; // the rail's slide is the screen's
    if (!silent) {
        game.PlaySound(GameBall::VOICE + std::to_string(num));
        game.PlaySound("sound_ballmove");
    }
    for (UKCard* card : cardList) {
        card->CreateBall(num);
    }
    if (const std::optional<UKRobot> robot = UKRobot::GenerateRobot(game.currentBallIndex)) {
        if (screen.ShowRobot) {
            screen.ShowRobot(*robot);
        }
        if (game.RoundObserver) {
            Note("robot " + std::to_string(robot->BingLines) + " " + std::string(robot->Name) + " icon " +
                 std::string(robot->Icon));
        }
    }
    ReorderCards();
}

void UKRound::Update(float deltaTime) {
    MyGameManager& game = Game();
    // A hold outlives anything else that resumes the game (the way back from the background): while a display,
    // the jackpot or a dialog holds the round, no ball is called and no ring runs.
    if ((pauseTime > 0.0f || pauseFlag || heldByDialog) && game.GameStatus == ENUM_GAME_STATUS::Playing) {
        game.GamePause(false);
    }
    if (game.GameStatus == ENUM_GAME_STATUS::Playing && actingBall) {
        actingBall->Countdown(deltaTime);
    }
    if (pauseTime > 0.0f) {
        pauseTime -= deltaTime;
    }
    // The background pause is the application's: it ends when the game comes back, not on the next frame. A
    // dialog that holds the round ends its hold itself.
    if (pauseTime <= 0.0f && !pauseFlag && !heldByDialog && !game.IsInBackground) {
        const bool paused = game.GameStatus == ENUM_GAME_STATUS::Pause;
        game.GameContinue();
        if (paused && game.GameStatus != ENUM_GAME_STATUS::Pause) {
            Note("resume");
        }
    }
    for (size_t i = 0; i < balls_.size(); ++i) {
        if (growLeft_[i] > 0.0f) {
            growLeft_[i] -= deltaTime;
            if (growLeft_[i] <= 0.0f) {
                balls_[i]->StartCountdown();
            }
        }
    }
    RunTimers(deltaTime);
}

// ---------------------------------------------------------------------------------------------------------------
// Holding the round for win displays, and sorting

void UKRound::SetPauseFlag(bool on) {
    pauseFlag = on;
    if (on) {
        Game().GamePause(false);
    } else {
        // Released: the jackpot dialog, if one was open, has closed.
        jackpotOpen_ = false;
    }
}

void UKRound::SetPauseTime(float seconds) {
    pauseTime = std::max(pauseTime, seconds);
    if (pauseTime > 0.0f) {
        Game().GamePause(false);
    }
}

void UKRound::ReorderCards() {
    if (pauseTime > 0.0f) {
        return;
    }
    std::sort(cardList.begin(), cardList.end(), [](const UKCard* a, const UKCard* b) {
        return a->order != b->order ? a->order < b->order : a->cardIdx < b->cardIdx;
    });
    for (size_t i = 0; i < cardList.size(); ++i) {
        UKCard& card = *cardList[i];
        if (card.cardIdx != static_cast<int32_t>(i)) {
            card.cardIdx = static_cast<int32_t>(i);
            if (screen.MoveCard) {
                screen.MoveCard(card, card.cardIdx);
            }
        }
    }
}

void UKRound::AfterDisplay(UKCard& card, float seconds) {
    timers_.push_back({seconds, TimerKind::DisplayEnd, &card});
}

void UKRound::OpenJackpotAfter(float seconds) {
    timers_.push_back({seconds, TimerKind::OpenJackpot, nullptr});
}

void UKRound::RunTimers(float deltaTime) {
    due_.clear();
    for (Timer& timer : timers_) {
        timer.left -= deltaTime;
        if (timer.left <= 0.0f) {
            due_.push_back(timer);
        }
    }
    if (due_.empty()) {
        return;
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& timer) { return timer.left <= 0.0f; }),
                  timers_.end());
    // Fired in the order they were set; a timer set while these fire waits for the next frame.
    for (const Timer& timer : due_) {
        Fire(timer);
    }
}

void UKRound::Fire(const Timer& timer) {
    switch (timer.kind) {
    case TimerKind::DisplayEnd:
        timer.card->CheckCard();
        ReorderCards();
        break;
    case TimerKind::OpenJackpot:
        // A second jackpot while the dialog is open opens no second one; the first still holds the round.
        if (jackpotOpen_) {
            break;
        }
        jackpotOpen_ = true;
        if (screen.OpenJackpot) {
            screen.OpenJackpot(bet, sceneConfig);
        } else {
            // Without a dialog the round holds for as long as the dialog would.
            timers_.push_back({JACKPOT_DIALOG_SECONDS, TimerKind::JackpotClosed, nullptr});
        }
        Note("jackpot dialog");
        break;
    case TimerKind::JackpotClosed:
        SetPauseFlag(false);
        break;
    case TimerKind::Summary:
        Note("summary");
        if (screen.OpenSummary) {
            screen.OpenSummary();
        }
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The end of the round

void UKRound::OnGameBallCountdown(const EventData& data) {
    const int32_t* ball = data.empty() ? nullptr : data[0].Get<int32_t>();
    if (ball && *ball == Config().UKBallsCount) {
        RoundOver();
    }
}

void UKRound::RoundOver() {
    if (roundOver_) {
        return;
    }
    roundOver_ = true;
    MyGameManager& game = Game();
    std::vector<int32_t> bingoList(SceneConfig::OUTCOME_COUNT, 0);
    for (const UKCard* card : cardList) {
        if (card->bingoLines >= UKCard::LINE_1 && card->bingoLines <= UKCard::JACKPOT) {
            bingoList[static_cast<size_t>(card->bingoLines - 1)] += 1;
        }
    }
    game.SetUKResult(bingoList, bet, sceneConfig);
    CountDailyTask();
    Note("round over coins=" + std::to_string(game.UKResultCoin) + " cash=" + std::to_string(game.UKResultCash) +
         " tickets=" + std::to_string(game.UKResultTickets));
    game.PlaySound("voice_roundover");
    if (screen.ShowRoundOver) {
        screen.ShowRoundOver();
    }
    timers_.push_back({ROUND_OVER_SECONDS, TimerKind::Summary, nullptr});
}

void UKRound::CountDailyTask() {
    MySaveManager& save = Singleton<MySaveManager>::Instance();
    const MyConfigManager& config = Config();
    const int32_t progress = save.DailyTaskProgress();
    if (progress < 0 || progress >= static_cast<int32_t>(config.DailyTaskPlayCount.size())) {
        return;
    }
    save.DailyPlayCount(save.DailyPlayCount() + 1);
    if (save.DailyPlayCount() >= config.DailyTaskPlayCount[static_cast<size_t>(progress)]) {
        // As after a classic round, the lobby's entrance learns that a task is ready.
        MyEventHandler::Brocast(ConstData::EVENTS_ON_UPDATE_ENTRANCE_STATUS, MyEventHandler::ALL, EventData{});
        save.DailyTaskProgress(progress + 1);
        save.DailyPlayCount(0);
    }
    save.SavePlayerData(false);
}

} // namespace Zembrin
