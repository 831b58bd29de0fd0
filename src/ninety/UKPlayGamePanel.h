// The round view of a 90-ball room: the cards in pages of six with their page dots and the page scroller, the go
// animation, the rail of called balls (at most five shown, eight ball objects re-used), the balls-left count, the
// prize table of the bet, the winning list, and the round-over banner before the summary. The round's rules
// (marking, the robots, sorting, the holds for win displays and the jackpot, the end of the round) are UKRound's;
// this view gives them their screen.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "config/UKConfig.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "ui/BasePanel.h"

namespace Zembrin {

class GameBall;
class ScrollPage;
class ScrollRectView;
class UKCard;
class UKMainPanel;
class UKRound;
class UKWinningMsg;

class UKPlayGamePanel : public BasePanel {
public:
    static constexpr int32_t CARDS_PER_PAGE = 6;
    static constexpr int32_t RAIL_SLOTS = 6;
    static constexpr int32_t RAIL_SHOWN = 5;
    // The go animation: the pop in, the wait, the pop out; the round starts as it ends.
    static constexpr float GO_IN_SECONDS = 0.083f;
    static constexpr float GO_WAIT_SECONDS = 1.5f;
    static constexpr float GO_OUT_SECONDS = 0.17f;
    static constexpr float CARD_MOVE_SECONDS = 0.2f;
    static constexpr float OVER_GROW_SECONDS = 0.33f;
    // Pixels between the centres of two page dots.
    static constexpr float DOT_SPACING = 36.0f;

    // The round view of `mainPanel`'s room (its loaded templates, its table entry).
    explicit UKPlayGamePanel(UKMainPanel& mainPanel);
    ~UKPlayGamePanel() override;

    // The view on its screen object (a copy of the room's round-view template under the room screen's object).
    void InitPanel(Engine::Node* obj) override;
    // A round of `cardCount` cards at bet index `betIndex`, on the call order just made: the prize table, an
    // empty rail, the cards laid out, the winning list emptied, then the go animation and the start.
    void PlayGame(int32_t cardCount, int32_t betIndex);
    // A called ball, from the round manager by way of the room screen.
    void CreateBall(int32_t num, bool silent, float initDuration, float moveDuration);
    void UpdateBallsCount();
    void Update() override;
    void SetPauseFlag(bool on);
    void SetPauseTime(float seconds);
    void ReorderCards();
    // Stops the view's animations and its listeners (the room screen closes).
    void TearDown();

    UKRound& Round() { return *round_; }
    const UKRound& Round() const { return *round_; }
    UKWinningMsg* WinningMsg() const { return winningMsg.get(); }
    // The page the scroller is on (0-based).
    int32_t CurrentPage() const;
    bool GoShowing() const;

    int32_t cardCount = 0;
    int32_t betIdx = 0;
    int32_t bet = 0;
    UKMainPanel* mainPanel = nullptr;
    std::vector<Engine::NodeHandle> pointList;
    std::vector<Engine::NodeHandle> pageList;
    std::unique_ptr<UKWinningMsg> winningMsg;
    // The rail's balls, newest first.
    std::vector<GameBall*> gameBalls;
    Engine::NodeHandle ballsNode;
    std::array<Engine::NodeHandle, RAIL_SLOTS> ballsPos;
    Engine::NodeHandle ballsLeftTxt;

private:
    void LayoutCards();
    void LayoutDots(int32_t pages);
    void ShowVisiblePages();
    void MarkPage(int32_t page);
    void PlayGoAnimation();
    void ShowRoundOver();
    void OpenSummary();
    Engine::Node* NewCardObject(int32_t cardIdx);
    Engine::Node* NewBallObject();
    void MoveCard(UKCard& card, int32_t cardIdx);
    void MoveRail(float initDuration, float moveDuration);

    std::unique_ptr<UKRound> round_;
    Engine::NodeHandle content_;
    Engine::NodeHandle pageContainer_;
    Engine::NodeHandle pageTemplate_;
    Engine::NodeHandle pointContainer_;
    Engine::NodeHandle pointMarker_;
    Engine::NodeHandle go_;
    Engine::NodeHandle over_;
    std::unique_ptr<ScrollRectView> scrollView_;
    std::unique_ptr<ScrollPage> pager_;
    // The running move of each card, by the place it was dealt at, and of each ball.
    std::vector<Engine::SequenceHandle> cardMoves_;
    Engine::SequenceHandle goSeq_;
};

} // namespace Zembrin
