// The screen of a classic round: one, two or four cards (two at a time, with a switch, when there are four), the
// rail of called balls with the balls-left counter and the speed button, the power-up icon with its charge bar,
// the lucky-clover counter, the auto-daub indicator, and the start and round-over animations.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/EventValue.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "round/GameBall.h"
#include "round/GamePanel.h"

namespace Zembrin {

class ClassicGamePanel : public GamePanel {
public:
    static constexpr const char* TEMPLATE_ONE_CARD = "Panels/ClassicGame/GamePanel_1Card";
    static constexpr const char* TEMPLATE_TWO_CARDS = "Panels/ClassicGame/GamePanel_2Card";
    // Seconds of the start animation: the "Ready" call, the "Go" call after it, and the first ball's clock.
    static constexpr float READY_SOUND_DELAY = 0.2f;
    static constexpr float GO_SOUND_DELAY = 1.1f;
    static constexpr float GAME_START_DELAY = 2.2f;
    // The round-over banner: its grow-in and the wait before the payouts.
    static constexpr float OVER_GROW_SECONDS = 0.33f;
    static constexpr float OVER_PAYOUTS_DELAY = 1.0f;
    // The clover counter's shake before the puzzle boxes open by themselves.
    static constexpr float CLOVER_SHAKE_DELAY = 0.7f;
    static constexpr float CLOVER_SHAKE_SECONDS = 1.0f;
    static constexpr float SKILL_BAR_SECONDS = 0.16f;
    // The rail's slots; the sixth stays empty.
    static constexpr int32_t RAIL_SLOTS = 6;
    // Tall screens: the canvas height the templates are laid out for, the margins round the cards' band between
    // the ball rail and the controls at the bottom, and the least gain that makes stacking a pair worth it.
    static constexpr float DESIGN_HEIGHT = 1280.0f;
    static constexpr float CARD_MARGIN = 14.0f;
    static constexpr float CARD_GAP = 12.0f;
    static constexpr float STACK_GAIN = 1.05f;
    // On a tall screen the side-feature entrances go in a row of this height under the ball rail when the cards
    // take the whole width, or in columns of this width at the sides when a pair stands one above the other (an
    // entrance's picture and its name).
    static constexpr float ENTRANCE_ROW_HEIGHT = 140.0f;
    static constexpr float ENTRANCE_COLUMN_WIDTH = 110.0f;
    // A card's size in its slot, before the slot's scale.
    static constexpr Engine::Vec2 CARD_SIZE{340.0f, 400.0f};
    // The scenes' backgrounds ("Background/classic_bg_1" to 3).
    static constexpr int32_t SCENE_BACKGROUNDS = 3;

    // The labels of the speed settings 0 to 3.
    static constexpr std::array<int32_t, 4> SpeedUpContent{1, 2, 3, 4};

    // Opens the screen for the round the lobby has charged (the card option in MyGameManager.ClassicTicketsType).
    static void NewPanel();
    // The template of a round of `cards` cards.
    static const char* TemplateFor(int32_t cards);

    void InitPanel(Engine::Node* obj) override;
    void OpenPanel(const PanelArgs& args) override;
    void Update() override;
    void UnRegisterEvent() override;
    void GamePause() override;

    void AddCards(const std::vector<std::shared_ptr<GameCard>>& cardCtrls) override;
    void CreateBall(int32_t tempNewBallNum, bool silent, float initDuration, float moveDuration) override;
    void RefreshSwitchLight() override;
    void UpdateBallsCount() override;
    void RoundOver() override;
    void SkillInit() override;
    void UseSkill() override;
    void UpdateSkillProgress(float progress) override;
    void OpenCloverPanel(bool manual) override;
    Engine::Vec2 SkillIconPosition() const override;
    // A bingo on the pair not shown: "BINGO!" bursts over the card switch for as long as the celebration plays.
    void ShowHiddenBingo(int32_t cardTag) override;

    // Starts the round (when the auto-daub offer closes): prizes on the cards, the start animation, and the first
    // ball's clock 2.2 s later.
    void PlayStartAnim();
    void HideAutoDaubTrans();
    // Shows the other pair of cards (four cards only).
    void SwitchCardIndex();
    void RefreshCard();
    // The speed button: the next setting, x1 to x4 and round again.
    void SpeedUp();

    // Fills spareBalls_ with the rail's displays, hidden.
    void MakeSpareBalls();
    void OnGameBallCountdown(const EventData& data);
    void OnUpdatePlayerWealth(const EventData& data);

    int32_t cardNum = 1;
    // The rail's ball displays, newest first.
    std::vector<std::unique_ptr<GameBall>> gameBalls;
    // Displays made when the screen opens, hidden on the rail, taken by the first balls of the round (so a ball's
    // call builds nothing).
    std::vector<std::unique_ptr<GameBall>> spareBalls_;
    GameBall* actingBall = nullptr;
    int32_t cardIndex = 0;
    bool isAutoDaubWait = true;
    float autoDaubCountdown = 0.0f;
    Engine::Vec2 autoDaubTransDefaultPos;

    Engine::NodeHandle overNode;
    Engine::NodeHandle switchCardBtn;
    std::array<Engine::NodeHandle, 2> switchCardTxt;
    Engine::NodeHandle switchHighlight;
    Engine::NodeHandle skillIcon;
    Engine::NodeHandle skillProgressBar;
    Engine::NodeHandle ballsLeftTxt;
    Engine::NodeHandle startAnimator;
    Engine::NodeHandle cardsNode;
    Engine::NodeHandle ballsNode;
    std::array<Engine::NodeHandle, RAIL_SLOTS> ballsPos;
    Engine::NodeHandle speedUpTxt;
    Engine::NodeHandle autoDaubTrans;
    Engine::NodeHandle cloverNode;
    std::array<Engine::NodeHandle, 3> cloverLists;
    Engine::NodeHandle cloverTips;

protected:
    void OnClose() override;

private:
    void MoveBall(float duration, bool silent);
    void RefreshClovers();
    void RefreshSpeedLabel();
    // The scene's own background behind the round.
    void ShowSceneBackground();
    // On a screen taller than the design the cards grow into the height between the rail and the controls: one
    // card as large as fits, a pair side by side or, when that lets them grow more, one above the other.
    void FitCardsToScreen();
    EntranceSpot Entrances() const override { return entrances_; }
    // Set by FitCardsToScreen on a tall screen.
    EntranceSpot entrances_;
    Engine::Node* CardSlot(int32_t i) const;

    // The bar's fill animation and the icon's, so a new one replaces the last.
    Engine::SequenceHandle skillBarSeq_;
    Engine::SequenceHandle skillIconSeq_;
    Engine::SequenceHandle cloverShake_;
    Engine::NodeHandle hiddenBingo_;
    Engine::SequenceHandle hiddenBingoSeq_;
    Engine::Vec2 cloverHome_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace Zembrin
