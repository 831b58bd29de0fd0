// The rules of a 90-ball round as the round view runs them, with or without a screen: the player's cards laid out
// for a purchase, every called ball offered to every card and followed by one robot draw, the cards sorted by what
// they still need, the calling held for the win displays and the jackpot, the newest ball's countdown ring, and
// the end of the round on the last ball's countdown with its prize and its daily-task count.
//
// The round view's screen plugs in through `screen`; every hook may be empty, and the round then runs headless
// exactly as it runs on screen (the pictures never change an outcome or a draw).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/EventValue.h"
#include "config/UKConfig.h"
#include "engine/core/Node.h"
#include "round/GameBall.h"

namespace Zembrin {

class UKCard;
class UKRobot;

class UKRound {
public:
    // Seconds the jackpot dialog holds the round after it opens: its count (1 s) and its wait (2 s). A round
    // without a jackpot dialog bound holds for that long by itself.
    static constexpr float JACKPOT_DIALOG_SECONDS = 3.0f;
    // From the last ball's countdown to the summary: the round-over banner's fade (0.33 s) and its wait (1 s).
    static constexpr float ROUND_OVER_SECONDS = 1.33f;

    // What a screen adds; every member may be empty.
    struct Screen {
        // A loaded template by resource path ("Panels/UKGame/Common/Hint"), or null.
        std::function<std::shared_ptr<const Engine::Node>(std::string_view path)> GetLoadedResource;
        // The screen object of card `cardIdx`, placed on its page, or null.
        std::function<Engine::Node*(int32_t cardIdx)> NewCardObject;
        // A ball object for the rail, or null.
        std::function<Engine::Node*()> NewBallObject;
        // Card `card` now stands at display place `cardIdx`.
        std::function<void(UKCard& card, int32_t cardIdx)> MoveCard;
        // A robot's claim for the winning list.
        std::function<void(const UKRobot& robot)> ShowRobot;
        // Opens the jackpot dialog; the screen calls SetPauseFlag(false) when it closes.
        std::function<void(int32_t bet, const SceneConfig& config)> OpenJackpot;
        // The round is over: the round-over banner shows until the summary opens.
        std::function<void()> ShowRoundOver;
        // Opens the round summary.
        std::function<void()> OpenSummary;
    };

    // A round view of room `roomId` (1 to 3) with that room's table entry. Listens to the balls' countdowns.
    UKRound(int32_t roomId, SceneConfig config);
    ~UKRound();
    UKRound(const UKRound&) = delete;
    UKRound& operator=(const UKRound&) = delete;

    Screen screen;

    int32_t roomId = 1;
    SceneConfig sceneConfig;
    int32_t cardCount = 0;
    int32_t betIdx = 0;
    // Ticket price of one card and the unit of the prizes: the room's bet times the bet multiplier.
    int32_t bet = 0;
    // The cards in display order; cardList[i]->cardIdx == i after every sort.
    std::vector<UKCard*> cardList;
    float pauseTime = 0.0f;
    bool pauseFlag = false;
    // Set by the screen while a dialog of its own (the give-up dialog) holds the round: nothing resumes it then.
    bool heldByDialog = false;
    // The newest ball, whose ring runs; null before the first ball.
    GameBall* actingBall = nullptr;

    // Lays out `count` cards (each dealt from the current call order) at bet index `betIndex` (clamped to 0..3),
    // after the previous round's cards are gone. The caller starts the round (MyGameManager::GameStart).
    void PlayGame(int32_t count, int32_t betIndex);
    // A called ball: the ring moves on to it, every card is offered the number, one robot draws, the cards sort.
    void CreateBall(int32_t num, bool silent, float initDuration, float moveDuration);
    // The view's frame: the newest ring while the round plays, the win displays' wait, and the resume once no
    // display holds the round; then the view's own timers (ball grow-in, display ends, the jackpot, the summary).
    void Update(float deltaTime);
    // Holds the round (until cleared and the pause time has run out) or releases it; the screen releases it when
    // the jackpot dialog closes.
    void SetPauseFlag(bool on);
    // The calls wait at least `seconds` more.
    void SetPauseTime(float seconds);
    // Sorts by need (ties by place) unless a win display's pause is running.
    void ReorderCards();
    void OnGameBallCountdown(const EventData& data);
    // Counts the cards' outcomes, sets the prize, counts the round for the daily tasks and, after the round-over
    // banner, opens the summary. Runs once per round.
    void RoundOver();
    bool IsRoundOver() const { return roundOver_; }
    // The view goes (its screen closes): no ring's end, timer or hook reaches the round any more.
    void Stop();

    // A card's win display of `seconds` began: when it ends the card counts again and the cards sort.
    void AfterDisplay(UKCard& card, float seconds);
    // A jackpot: the dialog opens after `seconds`, unless one is already open.
    void OpenJackpotAfter(float seconds);
    // The loaded template of that path from the screen, or null.
    std::shared_ptr<const Engine::Node> GetLoadedResource(std::string_view path) const;
    // The round's log line, when the round manager has an observer.
    static void Note(const std::string& line);
    // The cards in the order they were dealt.
    const std::vector<std::shared_ptr<UKCard>>& Cards() const { return cards_; }

private:
    enum class TimerKind { DisplayEnd, OpenJackpot, JackpotClosed, Summary };
    struct Timer {
        float left = 0.0f;
        TimerKind kind = TimerKind::DisplayEnd;
        UKCard* card = nullptr;
    };
    void Fire(const Timer& timer);
    void RunTimers(float deltaTime);
    void CountDailyTask();
    void StopListening();

    std::vector<std::shared_ptr<UKCard>> cards_;
    // The rail's balls, made once, re-used oldest first; a ball's grow-in time before its ring starts.
    std::vector<std::unique_ptr<GameBall>> balls_;
    std::vector<float> growLeft_;
    size_t nextBall_ = 0;
    // Timers of the view (dropped with it); room for every display of every card, so a ball never allocates.
    std::vector<Timer> timers_;
    std::vector<Timer> due_;
    bool jackpotOpen_ = false;
    bool roundOver_ = false;
    bool listening_ = true;
};

} // namespace Zembrin
