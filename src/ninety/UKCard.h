// One 90-ball card: three rows of five numbers on a grid of 3 x 9 places, two coin and two cash squares. It marks
// every called number it has, counts its completed rows, announces a new Line 1, Line 2, House or Jackpot (a house
// within the first 30 balls), shows on its badge how many numbers it still needs and hints a row's last missing
// number. The rules hold with or without a screen object; the screen's side is done only where there is one.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include "app/EventValue.h"
#include "ninety/NumObjData.h"
#include "round/UKCardInfo.h"
#include "round/UKCardRows.h"
#include "ui/UICommon.h"

namespace Zembrin {

class UKRound;

class UKCard : public UICommon, public UKCardInfo {
public:
    static constexpr int32_t COIN_COUNT = 2;
    static constexpr int32_t CASH_COUNT = 2;
    static constexpr int32_t NO_NEED = std::numeric_limits<int32_t>::max();
    // The outcomes as bingoLines counts them.
    static constexpr int32_t LINE_1 = 1;
    static constexpr int32_t LINE_2 = 2;
    static constexpr int32_t HOUSE = 3;
    static constexpr int32_t JACKPOT = 4;
    // Seconds the round waits for a win display: the house's; the jackpot's before its dialog; a line's when its
    // animation has no length to read (a card without a screen).
    static constexpr float HOUSE_SECONDS = 2.0f;
    static constexpr float JACKPOT_SECONDS = 0.5f;
    static constexpr float LINE_SECONDS = 1.5f;
    static constexpr float ITEM_COLLECTED_SECONDS = 0.7f;
    static constexpr const char* ITEM_COLLECTED = "Items/ClassicGame/ItemCollected";
    static constexpr const char* HINT_TEMPLATE = "Panels/UKGame/Common/Hint";
    // The name of a hint put by for reuse once its number is called.
    static constexpr const char* IDLE_HINT = "idle_hint";
    // The name of a line's display put by for reuse once it has played.
    static constexpr const char* IDLE_WIN_DISPLAY = "idle_win";
    // The number template of a room.
    static const char* NumberTemplate(int32_t roomId);
    // The win display of level 1 to 4.
    static const char* WinTemplate(int32_t level);

    // Deals the card's numbers from the current call order (MyGameManager::GenerateUKCard) for `round`'s room
    // and lays them out on `cardObj` (null: a card without a screen). `round` stands in for the room screen and
    // the round view: it gives the room's table entry, the loaded templates and the pause and sort operations.
    UKCard(UKRound& round, Engine::Node* cardObj, int32_t cardIdx);
    ~UKCard() override;
    UKCard(const UKCard&) = delete;
    UKCard& operator=(const UKCard&) = delete;

    UKCardRows ballNums;
    int32_t order = NO_NEED;
    Engine::NodeHandle togo;
    Engine::NodeHandle aniPos;
    int32_t bingoLines = 0;
    std::map<int32_t, NumObjData> numObjs;
    // Place in the round view's list; changed by sorting.
    int32_t cardIdx = 0;
    // The place it was dealt at, which sorting leaves alone (the round log names cards by it).
    int32_t dealIdx = 0;
    // What the to-go badge shows: 0 hidden, else the numbers still needed (1 to 3); its tag shows for 1.
    int32_t togoCount = 0;
    // The card's printed serial, "#" and six digits at most.
    std::string textId;

    void InitCard(const Engine::Node* numObjTemp);
    void SetNumberStatus(NumObjData& numObj, bool called);
    // Offers a called number: marks it if the card has it (once), collects its prize, counts again.
    void CreateBall(int32_t num);
    // Recounts the rows: bingoLines, order, the hints and the badge; a new line starts its win display.
    void CheckCard();
    void doBingoAni();

    const UKCardRows& BallNums() const override { return ballNums; }
    int32_t BingoLines() const override { return bingoLines; }
    int32_t Order() const override { return order; }

private:
    void AddHint(NumObjData& numObj);
    void ShowBadge(int32_t count);
    void CollectItem(const NumObjData& numObj);
    Engine::Node* PlaceWinDisplay();

    UKRound& round_;
    // The win announcement's data, kept so that a win allocates nothing.
    EventData bingoData_{EventValue(int32_t{0})};
};

} // namespace Zembrin
