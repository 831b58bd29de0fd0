// The round manager: set-up of a classic round, the status machine and ball caller, the end of a round and the
// power-up charge. The 90-ball half is in MyGameManagerUK.cpp; the object pool is ObjectPool.
//
// Sections:
//   Where the player is            the scene, the speed, the lobby's start and the way back to it
//   Set-up                         cards, call order, patterns, the power-up of a classic round
//   Prizes, bingos and the slot machine
//   Power-ups                      the bar's charge, firing on every card, the change of power-up
//   Ball calling and round flow    the status machine, the ball clock, judging, extra balls, the result, pause
//   Services                       sounds, the round's log, delayed calls, the game clock
#include "round/MyGameManager.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/Utils.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "data/Wallet.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SandboxAds.h"
#include "round/GameCard.h"
#include "round/GamePanel.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "ui/MyAudioManager.h"
#include "ui/MyUIManager.h"

namespace Zembrin {

namespace {

constexpr int32_t ALL = MyEventHandler::ALL;

// Each call fetches the shared configuration again, so callers may bind the result to a local
// reference for one method but need not hold it in the manager.
MyConfigManager& Config() {
    return Singleton<MyConfigManager>::Instance();
}

} // namespace

// Delay registers its callbacks with this object as their owner, and they capture `this`. Killing
// them here keeps a late callback from running on a destroyed manager. TryGet covers shutdown,
// when the runtime may already be gone.
MyGameManager::~MyGameManager() {
    if (Engine::Runtime* runtime = Engine::Runtime::TryGet()) {
        runtime->GetScheduler().KillOwner(this);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Where the player is

void MyGameManager::CurrentSceneType(ENUM_SCENE_TYPE value) {
    // The scene is stored before the broadcast, so a listener that asks the manager where the
    // player is gets the new scene.
    currentSceneType = value;
    MyEventHandler::Brocast(ConstData::EVENTS_ON_SCENE_CHANGE, ALL, EventData{});
}

void MyGameManager::TimeScale(int32_t value) {
    // Held in 0..3 because SpeedFactor uses it as an index. The value is stored under the classic
    // key, which BackToLobby and ClassicGameInit read back with the same limits.
    timeScale = std::clamp(value, 0, 3);
    Engine::PrefStore& prefs = Engine::Runtime::Get().Prefs();
    prefs.SetInt(ConstData::PLAYERPREFS_CLASSIC_GAME_TIME_SCALE, timeScale);
    // Written now, as the other settings are: otherwise it reached the disk only with the next change of the
    // record, and quitting before one lost it.
    prefs.Save();
}

float MyGameManager::SpeedFactor() const {
    // The index is clamped again here, so the lookup stays within entries 0 to 3 whatever
    // timeScale holds. SpeedUpParams must therefore have those four entries.
    return Config().SpeedUpParams[static_cast<size_t>(std::clamp(timeScale, 0, 3))];
}

// ---------------------------------------------------------------------------------------------------------------
// Set-up

void MyGameManager::Init() {
    currentSceneType = ENUM_SCENE_TYPE::Lobby;
    ClassicTicketsType = 0;
    IsClassicMode = true;
    Singleton<MySaveManager>::Instance().IsCheat = false;
}

bool MyGameManager::IsCheat() const {
    return Singleton<MySaveManager>::Instance().IsCheat;
}

void MyGameManager::BackToLobby() {
    // The status is reset before the scene change is broadcast, so listeners no longer find a
    // round in progress, and Step, which calls balls only while Playing, stops the ball clock.
    GameStatus = ENUM_GAME_STATUS::None;
    // A 90-ball round ran at its own speed without storing it; outside it the player's classic choice holds.
    timeScale = std::clamp(Engine::Runtime::Get().Prefs().GetInt(ConstData::PLAYERPREFS_CLASSIC_GAME_TIME_SCALE, 0), 0, 3);
    CurrentSceneType(ENUM_SCENE_TYPE::Lobby);
    if (MyAudioManager* audio = MyAudioManager::Instance()) {
        audio->PlayMusic(MyUIManager::LobbyMusic(IsClassicMode), MyAudioManager::AUDIO_FOLDER, true);
    }
}

// Squares count from 1, column by column, as GenerateClassicCard fills them: square s is index s -
// 1, so 13 is the centre. The first five patterns are then the columns, the next five the rows,
// followed by the two diagonals and the four corners with the centre. Any change to the card
// layout must be matched here.
std::vector<std::vector<int32_t>> MyGameManager::MakeBingoPatterns() {
    return {{5, 4, 3, 2, 1},     {10, 9, 8, 7, 6},   {15, 14, 13, 12, 11}, {20, 19, 18, 17, 16}, {25, 24, 23, 22, 21},
            {5, 10, 15, 20, 25}, {4, 9, 14, 19, 24}, {3, 8, 13, 18, 23},   {2, 7, 12, 17, 22},   {1, 6, 11, 16, 21},
            {1, 7, 13, 19, 25},  {5, 9, 13, 17, 21}, {1, 5, 13, 21, 25}};
}

// Bar positions by the number of right daubs in a row. UpdateSkillProgress takes the last entry as
// a full bar, so four cards need four daubs and other counts need three. A table must start at 0
// and end at 1, the value at which the panel fires the power-up.
std::vector<float> MyGameManager::SkillProgressLevels(int32_t cardNum) {
    if (cardNum == 4) {
        return {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    }
    return {0.0f, 0.36f, 0.64f, 1.0f};
}

// Prepares a round but does not start it: the status stays None until GameStart. The order matters
// in the second half, since the cards fill totalCardItemNumbers, which is then reduced to distinct
// numbers and handed to the ball factory. The cards get their screen objects later, through
// ClassicGameAddCards.
void MyGameManager::ClassicGameInit(GamePanel* gamepanel, int32_t cardNum) {
    // A failure still waiting from the round before would otherwise fire in the new one and end
    // it.
    CancelPendingFailure();
    gamePanel = gamepanel;
    ballsCreated.clear();
    isShowResult = false;
    IsAddBall = false;
    AutoDaub = false;
    isWaitToGameOver = false;
    addBallsCount = 0;
    AddPhonePuzzleBySlots = 0;
    AddFruitBySlots = 0;
    AddSlotsByAds = 0;
    // A round left between a full bar and the power-up's change, or with slot spins owed, must not carry that
    // into the next one: the bar would ignore every daub and the slot machine would never open.
    isShowSlots = false;
    slotsCount = 0;
    isSkillCooldown = false;
    timeScale = std::clamp(Engine::Runtime::Get().Prefs().GetInt(ConstData::PLAYERPREFS_CLASSIC_GAME_TIME_SCALE, 0), 0, 3);
    GameStatus = ENUM_GAME_STATUS::None;
    BallsCount = Config().ClassicBallsCount;
    GetRandomSkill();
    BingoPatterns = MakeBingoPatterns();

    // GenerateClassicCard appends to this list, so it has to be empty before the first card is
    // made, or numbers of the last round would stay in it.
    totalCardItemNumbers.clear();
    // The old screen objects are destroyed explicitly while their cards still exist to name them;
    // only then is the list cleared. A card that ran without a screen has no root and is passed
    // over.
    for (const std::shared_ptr<GameCard>& card : gameCards) {
        if (Engine::Node* root = card->Root()) {
            root->Destroy();
        }
    }
    gameCards.clear();
    for (int32_t i = 1; i <= cardNum; ++i) {
        // The factory is bound from outside and may be unset or return null. Either case ends the
        // loop, and the round goes on with the cards made so far.
        std::shared_ptr<GameCard> card = NewClassicCard ? NewClassicCard(CurrentSceneId) : nullptr;
        if (!card) {
            Engine::Log::Error("MyGameManager: no classic card for scene " + std::to_string(CurrentSceneId));
            break;
        }
        card->CardNum = GenerateClassicCard();
        Engine::Log::Info("Card" + std::to_string(i) +
                          " all nums:" + Utils::Join(std::vector<int32_t>(card->CardNum.begin(), card->CardNum.end())));
        gameCards.push_back(std::move(card));
    }
    std::vector<int32_t> distinct;
    distinct.reserve(totalCardItemNumbers.size());
    // One slot more than there are balls, so a number is its own index and slot 0 stays unused.
    // The first occurrence of a number is kept in its place: 7, 12, 7 becomes 7, 12.
    std::array<bool, BALL_COUNT + 1> seen{};
    for (int32_t number : totalCardItemNumbers) {
        if (number >= 1 && number <= BALL_COUNT && !seen[static_cast<size_t>(number)]) {
            seen[static_cast<size_t>(number)] = true;
            distinct.push_back(number);
        }
    }
    totalCardItemNumbers = std::move(distinct);
    allBallsList = InitRandomSampleBallsFactory(totalCardItemNumbers);
    skillProgress = SkillProgressLevels(cardNum);
    currentSkillProgress = 0;
    hasCloverPanelOpened = false;
    currentBallIndex = 0;
    ballCreateTimer = 0.0f;
    AllResultCollected = {};
    Note("init cards=" + std::to_string(cardNum) + " scene=" + std::to_string(CurrentSceneId) +
         " speed=" + std::to_string(timeScale) + " skill=" + CurrentSkill.Name);
}

// Column c draws from the fifteen numbers 15c + 1 to 15c + 15 and lands at indices 5c to 5c + 4;
// column 2, for example, takes five of 31..45 into indices 10 to 14. Taking the first five of a
// shuffled column rules out duplicates on a card. The centre square gets a number like the others.
std::array<int32_t, MyGameManager::CARD_SQUARES> MyGameManager::GenerateClassicCard() {
    std::array<int32_t, CARD_SQUARES> card{};
    Engine::RandomGenerator& random = Engine::Runtime::Get().GameRandom();
    std::vector<int> column(15);
    for (int c = 0; c < 5; ++c) {
        for (int k = 0; k < 15; ++k) {
            // The column is refilled completely on each pass, so what the previous shuffle left in
            // the vector does not matter.
            column[static_cast<size_t>(k)] = 15 * c + k + 1;
        }
        Utils::Shuffle(column, random);
        for (int k = 0; k < 5; ++k) {
            card[static_cast<size_t>(5 * c + k)] = column[static_cast<size_t>(k)];
        }
    }
    totalCardItemNumbers.insert(totalCardItemNumbers.end(), card.begin(), card.end());
    return card;
}

// Returns every number from 1 to BALL_COUNT once, in random order. The cards' numbers go to the
// log only, so the call order does not favour them. CreateBall walks this list by index, and extra
// balls continue further along it.
std::vector<int32_t> MyGameManager::InitRandomSampleBallsFactory(const std::vector<int32_t>& listCardBalls) {
    Engine::Log::Info("Init Ball Factory with all card balls = " + Utils::Join(listCardBalls));
    std::vector<int> balls(BALL_COUNT);
    for (int i = 0; i < BALL_COUNT; ++i) {
        balls[static_cast<size_t>(i)] = i + 1;
    }
    Utils::Shuffle(balls, Engine::Runtime::Get().GameRandom());
    Engine::Log::Info("randomNumber [" + std::to_string(balls.size()) + "] = " + Utils::Join(balls));
    return balls;
}

void MyGameManager::GetRandomSkill() {
    CurrentSkill = Config().GetRandomSkill();
}

void MyGameManager::ClassicGameAddCards() {
    if (gamePanel) {
        gamePanel->AddCards(gameCards);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Prizes, bingos and the slot machine

void MyGameManager::PutItem() {
    // The prizes shrink as the player's count of finished rounds grows, with the limits inclusive:
    // round count 30 still gets the random amounts, 31 gets 2 coins and 1 cash. From 151 a card
    // gets those only when its draw is below 50, and above 500 it gets 2 coins or nothing. The
    // draws are made per card, so the cards of one round may differ.
    Engine::RandomGenerator& random = Engine::Runtime::Get().GameRandom();
    const int32_t played = Singleton<MySaveManager>::Instance().PlayerData().ClassicGamePlayCount;
    for (const std::shared_ptr<GameCard>& card : gameCards) {
        int32_t coins = 0;
        int32_t cash = 0;
        if (played <= 30) {
            coins = random.Range(3, 6);
            cash = random.Range(3, 6);
        } else if (played <= 150) {
            coins = 2;
            cash = 1;
        } else if (played <= 500) {
            if (random.Range(0, 100) < 50) {
                coins = 2;
                cash = 1;
            }
        } else if (random.Range(0, 100) < 50) {
            coins = 2;
        }
        // The amounts may be 0 here, and the call is made all the same, so a card's PutItem must
        // accept a count of 0.
        card->PutItem(ENUM_REWARD::Coin, coins, 0.5f);
        card->PutItem(ENUM_REWARD::Cash, cash, 0.5f);
        card->PutItem(ENUM_REWARD::LuckyClover, 3, 0.5f);
        card->PutItem(ENUM_REWARD::Wheel, 3, 0.5f);
    }
}

// The comparison relies on the order of the status enum: every status after Playing blocks the
// panel, even for a manual request. Otherwise manual opening ignores both the clover count and the
// flag, while automatic opening needs at least 3 clovers and happens at most once a round. A
// manual opening also uses up the automatic one.
void MyGameManager::OpenCloverPanel(bool manual) {
    const int32_t clovers = Singleton<MySaveManager>::Instance().PlayerData().CloverCount;
    if (static_cast<int32_t>(GameStatus) > static_cast<int32_t>(ENUM_GAME_STATUS::Playing)) {
        return;
    }
    if (manual || (!hasCloverPanelOpened && clovers > 2)) {
        hasCloverPanelOpened = true;
        Note(std::string("clover panel ") + (manual ? "manual" : "auto"));
        if (gamePanel) {
            gamePanel->OpenCloverPanel(manual);
        }
    }
}

// One pair of counters, starting at 1, passes by reference through the cards in list order, so
// what one card adds is seen by the next.
void MyGameManager::FinishBingo() {
    int32_t bingo_count = 1;
    int32_t blackout_count = 1;
    // The loop goes by index and reads the size again on each pass, because a change to the list
    // would invalidate the iterators of a range loop.
    for (size_t i = 0; i < gameCards.size(); ++i) {
        // A card's effects may end the round and reach the list; hold the card while it runs.
        std::shared_ptr<GameCard> card = gameCards[i];
        card->FinishBingo(bingo_count, blackout_count);
    }
    Singleton<BIManager>::Instance().SendEvent(BIEvents::CLICK_INGAME_CHANGE_CARDS_TURN_RIGHT);
}

// slotsCount holds the spins not yet finished, and only the first debt opens the machine. Owing 2
// opens it; owing 1 more while it is open just makes 3. TryToOpenSlotsPanel then counts down 2, 1,
// 0 and reopens the machine for the first two.
void MyGameManager::OweSlotSpins(int32_t spins) {
    if (currentSceneType != ENUM_SCENE_TYPE::ClassicGame) {
        return;
    }
    slotsCount += spins;
    Note("spins owed +" + std::to_string(spins) + " =" + std::to_string(slotsCount));
    if (!isShowSlots) {
        // Set before the machine opens, so that spins owed from within the opening are added to
        // the count and do not open it a second time.
        isShowSlots = true;
        Note("slots open");
        OpenSlots();
    }
}

void MyGameManager::OpenSlots() {
    if (Dialogs.Slots) {
        Dialogs.Slots();
    } else {
        Engine::Log::Warning("No slot machine is bound to the round");
    }
}

// The multipliers are passed on for each card to apply to what it holds, while the fixed prizes
// are laid on every card as new items without delay. Other reward types are left alone.
void MyGameManager::UpdateRewardBySlots(ENUM_REWARD type) {
    switch (type) {
    case ENUM_REWARD::DoubleCoin:
    case ENUM_REWARD::TripleCoin:
    case ENUM_REWARD::DoubleCash:
    case ENUM_REWARD::TripleCash:
        for (const std::shared_ptr<GameCard>& card : gameCards) {
            card->UpdateRewardBySlots(type);
        }
        break;
    case ENUM_REWARD::Add5Coin:
        for (const std::shared_ptr<GameCard>& card : gameCards) {
            card->PutItem(ENUM_REWARD::Coin, 5, 0.0f);
        }
        break;
    case ENUM_REWARD::Add5Cash:
        for (const std::shared_ptr<GameCard>& card : gameCards) {
            card->PutItem(ENUM_REWARD::Cash, 5, 0.0f);
        }
        break;
    default:
        break;
    }
}

// Takes one finished spin off the debt and either opens the machine for the next or closes the
// matter through SlotsEnd. Outside the classic scene the remaining spins are dropped, since
// OweSlotSpins accepts them only there.
void MyGameManager::TryToOpenSlotsPanel() {
    if (currentSceneType == ENUM_SCENE_TYPE::ClassicGame) {
        slotsCount -= 1;
        if (slotsCount > 0) {
            Note("slots open");
            OpenSlots();
            return;
        }
        isShowSlots = false;
        SlotsEnd();
        return;
    }
    isShowSlots = false;
    slotsCount = 0;
    SlotsEnd();
}

// Picks up what the open machine held back: a paused round resumes unless another dialog is still
// open, and a won round shows its result, which WaitAllCardAnimCompleted skips while the machine
// is open. In the background nothing moves and the status stays as it is.
void MyGameManager::SlotsEnd() {
    if (IsInBackground) {
        return;
    }
    if (GameStatus == ENUM_GAME_STATUS::Pause && !Singleton<MyUIManager>::Instance().IsPeripheralsOpen()) {
        GameContinue();
    } else if (GameStatus == ENUM_GAME_STATUS::Win) {
        ShowResult();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Power-ups

void MyGameManager::UpdateSkillProgress(bool right) {
    // currentSkillProgress is an index into the levels, not a fraction. With four cards, right
    // daubs move the bar to 0.25, 0.5, 0.75 and 1; a wrong one sends it back to 0. Nothing counts
    // between a full bar and ChangeSkill.
    if (isSkillCooldown || skillProgress.empty()) {
        return;
    }
    if (right) {
        currentSkillProgress += 1;
        const int32_t last = static_cast<int32_t>(skillProgress.size()) - 1;
        if (currentSkillProgress >= last) {
            currentSkillProgress = last;
            // Set before the panel hears of the full bar. The panel fires the power-up at 1, and
            // when no card can use it ChangeSkill runs at once and lifts the cooldown; setting it
            // afterwards would leave the bar blocked.
            isSkillCooldown = true;
        }
    } else {
        currentSkillProgress = 0;
    }
    if (gamePanel) {
        gamePanel->UpdateSkillProgress(skillProgress[static_cast<size_t>(currentSkillProgress)]);
    }
}

namespace {
// Fires on every card and then changes the power-up: after the effects' 0.8 s when a card did something.
template <class F>
void FireOnCards(MyGameManager& game, const std::string& what, F&& fire) {
    bool any = false;
    // A copy of the list, so an effect that changes the manager's cards disturbs neither the loop
    // nor the card being run.
    const std::vector<std::shared_ptr<GameCard>> cards = game.gameCards;
    // Every card fires, even after an earlier one has reported success; the flag only decides on
    // the sound and the delay.
    for (const std::shared_ptr<GameCard>& card : cards) {
        if (fire(*card)) {
            any = true;
        }
    }
    if (game.Noting()) {
        // The name comes by reference from CurrentSkill, so it must be read before ChangeSkill
        // replaces that power-up.
        game.Note("skill " + what + (any ? " used" : " nothing"));
    }
    if (any) {
        game.PlayPropSound();
        // Capturing the manager by reference holds because Delay makes the manager the owner of
        // the call, and its destructor kills calls still waiting.
        game.Delay(MyGameManager::CHANGE_SKILL_DELAY, [&game] { game.ChangeSkill(); });
    } else {
        game.ChangeSkill();
    }
}
} // namespace

void MyGameManager::UseFreeDaubSkill(Engine::Vec2 pos) {
    FireOnCards(*this, CurrentSkill.Name, [pos](GameCard& card) { return card.UseFreeDaubSkill(pos); });
}

void MyGameManager::AddRewardBySkill(Engine::Vec2 pos) {
    FireOnCards(*this, CurrentSkill.Name, [pos](GameCard& card) { return card.AddRewardBySkill(pos); });
}

void MyGameManager::UpdateRewardBySkill(Engine::Vec2 pos) {
    FireOnCards(*this, CurrentSkill.Name, [pos](GameCard& card) { return card.UpdateRewardBySkill(pos); });
}

void MyGameManager::PlayPropSound() {
    PlaySound("prop_fly");
    PlaySoundLater("prop_down", 0.6f);
}

// The new power-up is chosen before SkillInit, which shows the current one, and the cooldown is
// lifted last, so daubs count again only once the empty bar is in place.
void MyGameManager::ChangeSkill() {
    GetRandomSkill();
    currentSkillProgress = 0;
    if (gamePanel) {
        gamePanel->SkillInit();
    }
    isSkillCooldown = false;
    if (Noting()) {
        Note("skill next " + CurrentSkill.Name);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Ball calling and round flow

void MyGameManager::GameStart() {
    // A second call during a round does nothing, which relies on the enum placing Start and the
    // later statuses after those of a round not yet begun.
    if (static_cast<int32_t>(GameStatus) >= static_cast<int32_t>(ENUM_GAME_STATUS::Start)) {
        return;
    }
    // Start lasts only while the scene change is broadcast; StartCreateBall moves on to Playing
    // right after it.
    GameStatus = ENUM_GAME_STATUS::Start;
    if (currentSceneType == ENUM_SCENE_TYPE::UKBuyCard) {
        CurrentSceneType(ENUM_SCENE_TYPE::UKGame);
    }
    StartCreateBall();
    Singleton<BIManager>::Instance().SendEvent(BIEvents::GAME_START_STATUS, {{"state", "success"}});
    Note("start");
}

// Sets the ball clock to zero so that the first ball waits the full BallStartWait. The call order
// and BallsCount are not touched and must have been set up before.
void MyGameManager::StartCreateBall() {
    GameStatus = ENUM_GAME_STATUS::Playing;
    ballsCreated.clear();
    currentBallIndex = 0;
    ballCreateTimer = 0.0f;
}

void MyGameManager::Update() {
    Step(Engine::Runtime::Get().Time().deltaTime);
}

// The game clock is refreshed in every status, but ball time builds up only while Playing and with
// no advert on top. A pause therefore freezes the wait for the next ball where it was.
void MyGameManager::Step(float realSeconds) {
    RefreshClock();
    if (GameStatus == ENUM_GAME_STATUS::Playing && !IsCoveredByAdvert()) {
        CheckBall(realSeconds);
    }
}

bool MyGameManager::IsCoveredByAdvert() {
    Engine::Runtime* runtime = Engine::Runtime::TryGet();
    return runtime && runtime->Ads().IsShowing();
}

void MyGameManager::SetCurrentDateTime(int64_t unixMillis) {
    // Held inside two centuries either side of 1970, so adding the time run can never overflow.
    clockStartMillis_ = std::clamp<int64_t>(unixMillis, -ElapsedTime::MAX_MILLIS, ElapsedTime::MAX_MILLIS);
    clockRun_.Restart();
    clockSet_ = true;
    CurrentDateTime = DateTime::FromUnixMillis(clockStartMillis_);
}

void MyGameManager::RefreshClock() {
    if (!clockSet_) {
        return;
    }
    const int64_t millis = clockStartMillis_ + clockRun_.Millis();
    // Rounds down for times before 1970 too, where integer division would round towards zero:
    // -1500 ms gives second -2 and, below, millisecond 500. The millisecond field thus stays
    // within 0..999.
    const int64_t seconds = millis / 1000 - (millis % 1000 < 0 ? 1 : 0);
    // The full date is worked out again only when the second changes; within a second just the
    // milliseconds are updated.
    if (seconds != CurrentDateTime.UnixSeconds) {
        CurrentDateTime = DateTime::FromUnixMillis(millis);
    } else {
        CurrentDateTime.Millisecond = static_cast<int>(millis - seconds * 1000);
    }
}

// The timer counts game seconds: at a speed factor of 2, an interval of 4 passes in 2 real
// seconds. The first ball waits for BallStartWait, later ones for BallInterval. The timer goes on
// while no balls are left, so after AddClassicBalls the next ball may come at the first step.
void MyGameManager::CheckBall(float realSeconds) {
    const MyConfigManager& config = Config();
    ballCreateTimer += SpeedFactor() * realSeconds;
    if (currentBallIndex == 0) {
        if (ballCreateTimer >= config.BallStartWait) {
            CreateBall(false, false, 0.0f, 0.0f);
        }
    } else if (ballCreateTimer >= config.BallInterval && BallsCount != 0) {
        CreateBall(false, false, 0.0f, 0.0f);
    }
}

// Does nothing unless the round is Playing with balls left both in the count and in the list. A
// duration of 0 or less stands for the configured one, which is what CheckBall asks for.
void MyGameManager::CreateBall(bool silent, bool /*reward*/, float initDuration, float moveDuration) {
    if (allBallsList.empty() || BallsCount <= 0 || GameStatus != ENUM_GAME_STATUS::Playing ||
        currentBallIndex >= static_cast<int32_t>(allBallsList.size())) {
        return;
    }
    const MyConfigManager& config = Config();
    ballCreateTimer = 0.0f;
    const int32_t number = allBallsList[static_cast<size_t>(currentBallIndex)];
    currentBallIndex += 1;
    // Recorded before the hints and the automatic daub below, so CheckValidNum already accepts the
    // number when the cards react to it.
    ballsCreated.push_back(number);
    BallsCount -= 1;
    if (initDuration <= 0.0f) {
        initDuration = config.BallInitDuration;
    }
    if (moveDuration <= 0.0f) {
        moveDuration = config.BallMoveDuration;
    }
    if (Noting()) {
        Note("ball " + std::to_string(currentBallIndex) + " " + std::to_string(number));
    }
    if (gamePanel) {
        gamePanel->CreateBall(number, silent, initDuration, moveDuration);
        gamePanel->UpdateBallsCount();
    }
    if (currentSceneType == ENUM_SCENE_TYPE::ClassicGame) {
        Hint(number);
        if (AutoDaub) {
            // Held as a copy because an automatic daub may complete cards and lead to changes in
            // the list.
            const std::vector<std::shared_ptr<GameCard>> cards = gameCards;
            for (const std::shared_ptr<GameCard>& card : cards) {
                card->AutoDuab(number);
            }
        }
    }
}

bool MyGameManager::CheckValidNum(int32_t cardNum) const {
    return std::find(ballsCreated.begin(), ballsCreated.end(), cardNum) != ballsCreated.end();
}

void MyGameManager::Hint(int32_t num) {
    RefreshSwitchLight();
    // Two passes, so the hints of the former ball are gone from every card before the first new
    // one appears.
    for (const std::shared_ptr<GameCard>& card : gameCards) {
        card->HideHint();
    }
    for (const std::shared_ptr<GameCard>& card : gameCards) {
        card->Hint(num, 0.5f);
    }
}

bool MyGameManager::HasHintNum(int32_t cardIndex) const {
    if (cardIndex < 0 || cardIndex >= static_cast<int32_t>(gameCards.size())) {
        return false;
    }
    return gameCards[static_cast<size_t>(cardIndex)]->HasHintNum();
}

void MyGameManager::RefreshSwitchLight() {
    if (gamePanel) {
        gamePanel->RefreshSwitchLight();
    }
}

// Besides answering, this moves the round to Win once every card is complete. No cards means no
// win; without that test the loop would fall through to one. The result is shown later, by
// WaitAllCardAnimCompleted, SlotsEnd or GameContinue.
bool MyGameManager::CheckIsOver() {
    if (gameCards.empty()) {
        return false;
    }
    for (const std::shared_ptr<GameCard>& card : gameCards) {
        if (!card->AllBingoed) {
            return false;
        }
    }
    GameStatus = ENUM_GAME_STATUS::Win;
    // A failure waiting for the resume must not undo the win.
    CancelPendingFailure();
    isWaitToGameOver = false;
    Note("win");
    return true;
}

// Does nothing while any card still counts a running animation, so it has to be called again when
// the last one ends. Several calls may each start a delay; isShowResult lets only the first result
// through.
void MyGameManager::WaitAllCardAnimCompleted() {
    if (GameStatus != ENUM_GAME_STATUS::Win) {
        return;
    }
    for (const std::shared_ptr<GameCard>& card : gameCards) {
        if (card->AnimationCount > 0) {
            return;
        }
    }
    Delay(WIN_RESULT_DELAY, [this] {
        // Checked when the delay ends, not when it starts, because a dialog or the slot machine
        // may have opened meanwhile.
        const bool slotsOpen = isShowSlots || (Dialogs.IsSlotsOpen && Dialogs.IsSlotsOpen());
        if (!Singleton<MyUIManager>::Instance().IsPeripheralsOpen() && !slotsOpen) {
            ShowResult();
        }
    });
}

void MyGameManager::WaitToGameOver() {
    isWaitToGameOver = true;
    Note("wait to game over");
}

// With 30 balls a round, the judged ones are 30, 33, 36 and so on; 29 and 31 are not.
bool MyGameManager::IsJudgedBall(int32_t ballIndex, int32_t ballsPerRound) {
    return ballIndex == ballsPerRound || (ballIndex > ballsPerRound && (ballIndex - ballsPerRound) % 3 == 0);
}

void MyGameManager::OnGameBallCountdown(int32_t ballIndex) {
    if (!IsJudgedBall(ballIndex, Config().ClassicBallsCount)) {
        return;
    }
    if (Noting()) {
        Note("judge " + std::to_string(ballIndex));
    }
    // The status is read when the wait is over. A pause turns the judgement into a note for
    // GameContinue, and GameFailed itself ignores a round already won or failed.
    auto judge = [this] {
        if (GameStatus == ENUM_GAME_STATUS::Pause) {
            WaitToGameOver();
        } else {
            GameFailed();
        }
    };
    // The wait belongs to the screen when there is one, so that closing it stops the judgement too.
    if (gamePanel) {
        gamePanel->CreateSequence({JUDGE_DELAY, std::function<void()>(judge)});
    } else {
        Delay(JUDGE_DELAY, judge);
    }
}

void MyGameManager::GameFailed() {
    if (GameStatus == ENUM_GAME_STATUS::Fail || GameStatus == ENUM_GAME_STATUS::Win) {
        return;
    }
    CancelPendingFailure();
    // Set before the dialog is called: AddClassicBalls puts the round back to Playing, and a later
    // assignment here would undo that.
    GameStatus = ENUM_GAME_STATUS::Fail;
    Note("fail " + std::to_string(currentBallIndex));
    // Counts the offers made, not those accepted. The first two failures of a round offer extra
    // balls and the third goes to the result.
    if (addBallsCount < 2) {
        addBallsCount += 1;
        Note("offer extra balls " + std::to_string(addBallsCount));
        if (Dialogs.AddBalls) {
            Dialogs.AddBalls();
        } else {
            Engine::Log::Warning("No extra-balls dialog is bound to the round");
        }
        return;
    }
    for (const std::shared_ptr<GameCard>& card : gameCards) {
        card->HideHint();
    }
    ShowResult();
}

// The count replaces BallsCount, while currentBallIndex and ballsCreated are kept, so the calls go
// on from where the list stopped and earlier numbers stay valid.
void MyGameManager::AddClassicBalls(int32_t count) {
    CancelPendingFailure();
    isWaitToGameOver = false;
    IsAddBall = true;
    GameStatus = ENUM_GAME_STATUS::Playing;
    BallsCount = count;
    Note("extra balls " + std::to_string(count));
    if (gamePanel) {
        gamePanel->UpdateBallsCount();
    }
}

void MyGameManager::ShowResult() {
    // Several paths lead here, among them the win delay, the end of the slots and a resume. The
    // flag keeps the round from being counted twice and is cleared by ClassicGameInit.
    if (isShowResult) {
        return;
    }
    isShowResult = true;
    CancelPendingFailure();
    MySaveManager& save = Singleton<MySaveManager>::Instance();
    Wallet::Add(save.PlayerData().ClassicGamePlayCount, 1);
    save.TodayClassicGameCount(Wallet::Sum(save.TodayClassicGameCount(), 1));
    const MyConfigManager& config = Config();
    const int32_t progress = save.DailyTaskProgress();
    // The progress is an index into the daily goals; past the last one nothing more is counted.
    // With a goal of 3, the third round raises the count to 3, moves on to the next goal and
    // starts again from 0.
    if (progress >= 0 && progress < static_cast<int32_t>(config.DailyTaskPlayCount.size())) {
        save.DailyPlayCount(Wallet::Sum(save.DailyPlayCount(), 1));
        if (save.DailyPlayCount() >= config.DailyTaskPlayCount[static_cast<size_t>(progress)]) {
            MyEventHandler::Brocast(ConstData::EVENTS_ON_UPDATE_ENTRANCE_STATUS, ALL, EventData{});
            save.DailyTaskProgress(progress + 1);
            save.DailyPlayCount(0);
        }
    }
    save.SavePlayerData(false);
    // Summed afresh from the cards before RoundOver, so the totals are ready when the panel turns
    // to the payouts.
    AllResultCollected = {};
    for (const std::shared_ptr<GameCard>& card : gameCards) {
        AllResultCollected.Add(card->ResultCollected);
    }
    std::ostringstream line;
    line << "result " << ToString(GameStatus) << " bingo=" << AllResultCollected.bingo
         << " coins=" << AllResultCollected.coins << " cash=" << AllResultCollected.tickets
         << " penalty=" << AllResultCollected.penalty;
    Note(line.str());
    if (gamePanel) {
        gamePanel->RoundOver();
    }
}

void MyGameManager::GamePause(bool pausePanel) {
    // The status before the pause is not stored, because GameContinue derives it from the scene:
    // BuyCard in the 90-ball purchase, Playing in a round.
    if (GameStatus == ENUM_GAME_STATUS::BuyCard || GameStatus == ENUM_GAME_STATUS::Playing) {
        GameStatus = ENUM_GAME_STATUS::Pause;
        Note(std::string("pause") + (pausePanel ? " dialog" : ""));
        if (pausePanel && gamePanel) {
            gamePanel->GamePause();
        }
    } else if (pausePanel && GameStatus == ENUM_GAME_STATUS::Pause && currentSceneType == ENUM_SCENE_TYPE::UKGame &&
               gamePanel) {
        // A 90-ball round held for a win display or the jackpot still offers to give up.
        gamePanel->GamePause();
    }
}

// A won round goes to its result, and any status other than Pause is left alone, so a resume
// cannot revive a failed round. The 90-ball scenes return at once; the rest applies to the classic
// round only.
void MyGameManager::GameContinue() {
    if (GameStatus == ENUM_GAME_STATUS::Win) {
        ShowResult();
        return;
    }
    if (GameStatus != ENUM_GAME_STATUS::Pause) {
        return;
    }
    switch (currentSceneType) {
    case ENUM_SCENE_TYPE::Lobby:
        return;
    case ENUM_SCENE_TYPE::UKGame:
        GameStatus = ENUM_GAME_STATUS::Playing;
        return;
    case ENUM_SCENE_TYPE::UKBuyCard:
        GameStatus = ENUM_GAME_STATUS::BuyCard;
        return;
    case ENUM_SCENE_TYPE::ClassicGame:
        break;
    }
    if (IsInBackground) {
        // While in the background, an open dialog or slot machine keeps the round paused.
        const bool slotsOpen = Dialogs.IsSlotsOpen && Dialogs.IsSlotsOpen();
        if (Singleton<MyUIManager>::Instance().IsPeripheralsOpen() || slotsOpen) {
            return;
        }
    }
    if (isWaitToGameOver) {
        // One failure waits at a time: a second resume before it fires does not add another.
        isWaitToGameOver = false;
        if (!pendingFailure_.IsActive()) {
            pendingFailure_ = Delay(RESUME_FAIL_DELAY, [this] { GameFailed(); });
        }
    }
    GameStatus = ENUM_GAME_STATUS::Playing;
    Note("resume");
}

void MyGameManager::QuitCurrentGame() {
    // Drops the waiting failure so that it cannot fire after the player has left. The status is
    // not changed here; BackToLobby resets it.
    CancelPendingFailure();
    if (currentSceneType == ENUM_SCENE_TYPE::ClassicGame) {
        for (const std::shared_ptr<GameCard>& card : gameCards) {
            card->HideHint();
        }
    }
    Note("quit");
}

void MyGameManager::CancelPendingFailure() {
    if (pendingFailure_.IsActive()) {
        pendingFailure_.Kill();
    }
    // The handle is emptied as well, so calling this with nothing waiting has no effect.
    pendingFailure_ = {};
}

// ---------------------------------------------------------------------------------------------------------------
// Services

void MyGameManager::PlaySound(const std::string& name) {
    // The observer is told first and whether or not an audio manager exists, so it hears of sounds
    // that are not played.
    if (SoundObserver) {
        SoundObserver(name);
    }
    if (MyAudioManager* audio = MyAudioManager::Instance()) {
        audio->PlaySound(name, MyAudioManager::AUDIO_FOLDER, false, false);
    }
}

void MyGameManager::PlaySoundLater(const std::string& name, float delay) {
    // The name is captured by value because the caller's string may be gone when the delay ends.
    Delay(delay, [this, name] { PlaySound(name); });
}

void MyGameManager::Note(const std::string& line) {
    if (RoundObserver) {
        RoundObserver(line);
    }
}

// All delayed calls of the manager go through here, which ties them to it as their owner. The
// handle lets a caller cancel one early, as CancelPendingFailure does.
Engine::SequenceHandle MyGameManager::Delay(float seconds, std::function<void()> callback) {
    return Engine::Runtime::Get().GetScheduler().DelayedCall(seconds, std::move(callback), this);
}

} // namespace Zembrin
