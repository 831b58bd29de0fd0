// The round manager: where the player is, the state of the current round of either variant, the game clock, the
// set-up of classic rounds (cards, call order, patterns, power-ups), the 90-ball round's call order, dealing and
// ticket prize, the status machine, the ball caller, the end of a round and a small object pool of screen objects
// by name.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/DateTime.h"
#include "app/ElapsedTime.h"
#include "app/Enums.h"
#include "config/SkillInfo.h"
#include "config/UKConfig.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "round/ObjectPool.h"
#include "round/ResultCollected.h"
#include "round/RoundDialogs.h"
#include "round/UKCardInfo.h"
#include "round/UKCardRows.h"

namespace Zembrin {

class GamePanel;
class GameCard;

class MyGameManager {
public:
    static constexpr int32_t PATTERN_COUNT = 13;
    static constexpr int32_t CARD_SQUARES = 25;
    static constexpr int32_t BALL_COUNT = 75;
    // Seconds from a judged ring's end to the failure, and from a resume to a waiting failure.
    static constexpr float JUDGE_DELAY = 2.0f;
    static constexpr float RESUME_FAIL_DELAY = 1.5f;
    static constexpr float WIN_RESULT_DELAY = 1.5f;
    static constexpr float CHANGE_SKILL_DELAY = 0.8f;

    MyGameManager() = default;
    ~MyGameManager();
    MyGameManager(const MyGameManager&) = delete;
    MyGameManager& operator=(const MyGameManager&) = delete;

    // --- where the player is ---
    ENUM_SCENE_TYPE CurrentSceneType() const { return currentSceneType; }
    // Every assignment broadcasts EVENTS_ON_SCENE_CHANGE.
    void CurrentSceneType(ENUM_SCENE_TYPE value);
    int32_t TimeScale() const { return timeScale; }
    // Also stores the setting (0 to 3; other values are clamped).
    void TimeScale(int32_t value);

    ENUM_SCENE_TYPE currentSceneType = ENUM_SCENE_TYPE::Lobby;
    int32_t timeScale = 0;
    bool IsClassicMode = true;
    int32_t ClassicTicketsType = 0;
    int32_t BallsCount = 0;
    bool IsAddBall = false;
    int32_t CurrentSceneId = 1;
    ENUM_GAME_STATUS GameStatus = ENUM_GAME_STATUS::None;
    SkillInfo CurrentSkill;
    std::vector<std::vector<int32_t>> BingoPatterns;
    ResultCollected AllResultCollected;
    bool AutoDaub = false;
    int32_t AddSlotsByAds = 0;
    int32_t AddPhonePuzzleBySlots = 0;
    int32_t AddFruitBySlots = 0;
    DateTime CurrentDateTime;
    bool IsInBackground = false;
    GamePanel* gamePanel = nullptr;
    std::vector<int32_t> totalCardItemNumbers;
    std::vector<std::shared_ptr<GameCard>> gameCards;
    int32_t currentBallIndex = 0;
    std::vector<int32_t> ballsCreated;
    float ballCreateTimer = 0.0f;
    std::vector<int32_t> allBallsList;
    int32_t addBallsCount = 0;
    std::vector<float> skillProgress;
    int32_t currentSkillProgress = 0;
    bool isSkillCooldown = false;
    bool hasCloverPanelOpened = false;
    bool isWaitToGameOver = false;
    bool isShowResult = false;
    int32_t UKResultTickets = 0;
    int32_t UKResultCoin = 0;
    int32_t UKResultCash = 0;
    bool isShowSlots = false;
    int32_t slotsCount = 0;

    // The dialogs the round opens (bound by Main; tests bind recorders).
    RoundDialogs Dialogs;
    // Makes the classic card of a scene (its prizes and look); bound by Main to the classic variant.
    std::function<std::shared_ptr<GameCard>(int32_t sceneId)> NewClassicCard;
    // Every sound the round plays goes through here first (tests listen); may be empty.
    std::function<void(const std::string& name)> SoundObserver;
    // The round's log of events (balls, daubs, bingos, spins owed, result), one line each, when set.
    std::function<void(const std::string& line)> RoundObserver;
    // Whether anyone hears the round's lines: the busy ones are only put into words then.
    bool Noting() const { return static_cast<bool>(RoundObserver); }

    // Set while the device clock reads a day before the record's last daily reset (kept by the save manager).
    bool IsCheat() const;

    // --- set-up ---
    // The lobby's start: in the lobby without the event, the first card option, the classic variant, no cheat.
    void Init();
    // The game's half of the way back to the lobby (after the panels closed): no round, the player's stored
    // speed, the lobby scene, and the lobby music of the variant the lobby shows.
    void BackToLobby();
    void ClassicGameInit(GamePanel* gamepanel, int32_t cardNum);
    std::array<int32_t, CARD_SQUARES> GenerateClassicCard();
    std::vector<int32_t> InitRandomSampleBallsFactory(const std::vector<int32_t>& listCardBalls);
    void GetRandomSkill();
    void ClassicGameAddCards();
    // The 13 winning patterns as square tags.
    static std::vector<std::vector<int32_t>> MakeBingoPatterns();
    // The power-up bar's levels for a round of `cardNum` cards.
    static std::vector<float> SkillProgressLevels(int32_t cardNum);

    // --- prizes, bingos, slot machine ---
    void PutItem();
    void OpenCloverPanel(bool manual);
    void FinishBingo();
    void UpdateRewardBySlots(ENUM_REWARD type);
    void TryToOpenSlotsPanel();
    void SlotsEnd();
    // A bingo animation owes `spins` slot spins; opens the slot machine unless one is open or queued.
    void OweSlotSpins(int32_t spins);

    // --- power-ups ---
    void UpdateSkillProgress(bool right);
    void UseFreeDaubSkill(Engine::Vec2 pos);
    void AddRewardBySkill(Engine::Vec2 pos);
    void UpdateRewardBySkill(Engine::Vec2 pos);
    void PlayPropSound();
    void ChangeSkill();

    // --- ball calling and round flow ---
    void GameStart();
    void StartCreateBall();
    void Update();
    // True while a full-screen advert covers the game. On a phone the advert takes the screen and the game stands
    // still behind it; here the advert is an overlay, so the round holds its balls and rings by itself.
    static bool IsCoveredByAdvert();
    // Advances the game clock by `realSeconds` and runs the ball clock (Update with the frame's duration).
    void Step(float realSeconds);
    void CheckBall(float realSeconds);
    void CreateBall(bool silent, bool reward, float initDuration, float moveDuration);
    bool CheckValidNum(int32_t cardNum) const;
    void Hint(int32_t num);
    bool HasHintNum(int32_t cardIndex) const;
    void RefreshSwitchLight();
    bool CheckIsOver();
    void WaitAllCardAnimCompleted();
    void WaitToGameOver();
    // The screen's judgement when the ring of ball `ballIndex` has run out.
    void OnGameBallCountdown(int32_t ballIndex);
    static bool IsJudgedBall(int32_t ballIndex, int32_t ballsPerRound);
    void GameFailed();
    bool CanAddBall() const { return addBallsCount < 2; }
    void AddClassicBalls(int32_t count);
    void ShowResult();
    void GamePause(bool pausePanel);
    void GameContinue();
    void QuitCurrentGame();
    // True while a failure scheduled by a resume is waiting.
    bool HasPendingFailure() const { return pendingFailure_.IsActive(); }

    // --- the game clock ---
    // Sets the game clock (CurrentDateTime) to `unixMillis`; from here on it runs with real time: the frames'
    // time, or the device's running clock when that went further (the background, a stalled frame).
    void SetCurrentDateTime(int64_t unixMillis);
    // Whether the game clock was set (the loading screen sets it from the server time as the lobby opens).
    bool HasCurrentDateTime() const { return clockSet_; }
    // Brings CurrentDateTime up to now. Each frame's step runs it; so does the way back from the background,
    // before anyone hears of the return.
    void RefreshClock();

    // --- object pool (ObjectPool) ---
    void SetPrefab(const std::string& name, Engine::NodeHandle prefab) { pool_.SetPrefab(name, std::move(prefab)); }
    void SetPrefab(const std::string& name, std::shared_ptr<const Engine::Node> prototype) {
        pool_.SetPrefab(name, std::move(prototype));
    }
    Engine::Node* GetObj(std::string_view name, Engine::Node* newparent) { return pool_.GetObj(name, newparent); }
    void ReleaseObj(std::string_view name, Engine::Node* obj, float delay) { pool_.ReleaseObj(name, obj, delay); }
    size_t IdleCount(std::string_view name) const { return pool_.IdleCount(name); }
    void Prewarm(std::string_view name, Engine::Node* parent, size_t count) { pool_.Prewarm(name, parent, count); }

    // --- services the round uses ---
    void PlaySound(const std::string& name);
    void PlaySoundLater(const std::string& name, float delay);
    void Note(const std::string& line);
    // A delayed call owned by the round manager (stopped with it).
    Engine::SequenceHandle Delay(float seconds, std::function<void()> callback);
    // The speed factor of the current setting.
    float SpeedFactor() const;

    // --- the 90-ball round (MyGameManagerUK.cpp) ---
    // The 90-ball round always runs at the fastest speed index, whatever the player chose for classic rounds.
    static constexpr int32_t UK_TIME_SCALE = 3;
    static constexpr int32_t UK_BALL_COUNT = 90;
    // A house completed within this many balls is the jackpot.
    static constexpr int32_t UK_JACKPOT_BALLS = 30;
    static constexpr int32_t UK_ROWS = 3;
    static constexpr int32_t UK_ROW_NUMBERS = 5;
    static constexpr int32_t UK_COLUMNS = 9;

    // The room screen opened: the round's screen, the 90-ball speed for this round only (the stored classic
    // speed is left as it was) and the balls of a round.
    void UKGameInit(GamePanel* panel);
    // The purchase view entered: status BuyCard, scene UKBuyCard (announced), the last round's results cleared.
    void EnterUKBuyCard();
    // A new call order: a uniformly random permutation of 1..90 in allBallsList.
    void GenerateUKBalls();
    // Deals one card of the current call order for `config`'s room: one draw against the room's `line` table
    // fixes the outcome (no line, Line 1, Line 2, House, Jackpot) and the three rows are built to give it. False,
    // with a log line and `ballNums` empty, when there is no 90-ball call order, the room has fewer than four
    // chances or prizes, or UKBallsCount cannot deal (UKConfig::CanDeal).
    bool GenerateUKCard(const SceneConfig& config, UKCardRows& ballNums);
    // The ticket prize of the finished round into UKResultTickets: bingoList holds the numbers of cards that
    // ended with Line 1, Line 2, House and Jackpot; each card is paid once, for its final outcome, at
    // floor(bonus x bet x cards) per outcome. One analytics event for each outcome that pays.
    void SetUKResult(const std::vector<int32_t>& bingoList, int32_t bet, const SceneConfig& config);
    // floor(bonus x (bet x cards)) with the product taken to single precision first; 0 for nothing to pay and
    // capped at the int32 maximum.
    static int32_t UKPrize(float bonus, int32_t bet, int32_t cards);
    // The 90-ball round's cards in the order they were dealt, to be read (the automation dump); the round view
    // that made them drives them and empties this when it goes.
    std::vector<std::shared_ptr<const UKCardInfo>> ukCards;

private:
    void CancelPendingFailure();
    void OpenSlots();

    ObjectPool pool_;
    Engine::SequenceHandle pendingFailure_;
    // The game clock is clockStartMillis_ plus the time run since it was set.
    int64_t clockStartMillis_ = 0;
    ElapsedTime clockRun_;
    bool clockSet_ = false;
};

} // namespace Zembrin
