// The lotto: a daily ticket of five normal numbers from 1 to 69 and one special number from 1 to 26, chosen on a
// two-page board and submitted; on the next calendar day of the game clock the draw plays when the panel opens
// (or when the countdown to midnight runs out while it is open), six balls roll out of the draw machine and the
// prize of the level drawn is paid, up to the 10000-cash jackpot. Opening the panel pauses a running round;
// closing it (the top bar's quit button, the back key, or submitting a ticket) resumes the round and may show an
// interstitial.
//
// A draw is stored with its ticket in one save the moment it starts, so the ticket is spent then: a draw cut
// short (the panel closed, the game killed) shows the same balls again at the next opening until its prize is
// paid, and each ticket pays exactly once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/LottoDrawResult.h"
#include "data/LottoTicket.h"
#include "dialogs/DialogOpeners.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "ui/BasePanel.h"

namespace Zembrin {

struct AppData;
class ScrollPage;
class ScrollRectView;

class LottoPanel : public BasePanel {
public:
    static constexpr const char* RES_PATH = "Panels/Peripherals/LottoPanel";
    static constexpr int32_t NUMBER_COUNT = LottoTicket::NUMBER_COUNT;
    static constexpr int32_t specialNumIndex = LottoTicket::SPECIAL_SLOT;
    // The board's pages.
    static constexpr int32_t NORMAL_PAGE = 0;
    static constexpr int32_t SPECIAL_PAGE = 1;
    // Seconds the hint of an incomplete ticket stays up, and between two steps of the countdown.
    static constexpr float TIPS_SECONDS = 2.0f;
    static constexpr float TICK_SECONDS = 1.0f;
    // Where the ticket's slots stand: choosing, and submitted (lower, in the submit button's room).
    static constexpr float SLOT_Y_SELECT = -74.6f;
    static constexpr float SLOT_Y_SUBMITTED = -120.0f;
    // The countdown while the clock is known to have been moved back: fixed, it never runs out.
    static constexpr const char* CHEAT_COUNTDOWN = "05:01:00";
    // One ball of the draw: the machine's clip at this speed; the ball waits, grows into the outlet while it
    // drops onto it from this far above, rests, and rolls to its place.
    static constexpr float CLIP_SPEED = 1.2f;
    static constexpr float BALL_WAIT_SECONDS = 2.0f;
    static constexpr float BALL_START_RISE = 50.0f;
    static constexpr float BALL_GROW_SECONDS = 0.33f;
    static constexpr float BALL_REST_SECONDS = 0.33f;
    static constexpr float BALL_ROLL_SECONDS = 0.5f;
    // After the draw: nothing won returns to the choice this much later; the jackpot shows this long first.
    static constexpr float NO_PRIZE_SECONDS = 2.0f;
    static constexpr float JACKPOT_SECONDS = 3.0f;
    // The page scroller's approach speed (the turn to the special numbers takes about a third of a second).
    static constexpr float PAGE_SMOOTHING = 12.0f;

    // The dialogs the lotto opens (the reward dialog and the received notice). NewPanel() binds the real ones;
    // tests may bind recorders.
    using Dialogs = DialogOpeners;

    // Opens the lotto on the popup layer (the side-attractions entrance calls this).
    static void NewPanel();
    // The same with other dialogs; returns the panel (built once its template has loaded).
    static std::shared_ptr<LottoPanel> NewPanel(Dialogs dialogs);

    // The entrance's dot: a ticket waiting for its draw, which is a readable ticket submitted on the day before
    // the game clock's date, or a draw that started and whose prize is not paid yet.
    static bool HasTicketWaiting(const AppData& data);
    static bool HasTicketWaiting(const AppData& data, int32_t today);

    // --- the ticket being chosen ---
    std::vector<int32_t> lottoNumber = std::vector<int32_t>(NUMBER_COUNT, -1); // -1: an empty slot
    bool isSubmit = false;      // a submitted ticket is shown and can no longer be changed
    int32_t playBallIndex = -1; // the slot being edited, -1 for none
    int32_t pageIndex = NORMAL_PAGE;

    // --- nodes ---
    std::unique_ptr<ScrollRectView> mainView; // "node_main/Viewport"
    std::unique_ptr<ScrollPage> mainScroll;
    std::vector<Engine::NodeHandle> toggles;       // "node_main/node_toggle/img_point_1", "_2"
    Engine::NodeHandle normalNode;                 // "Viewport/Content/node_normal" inside "node_main"
    Engine::NodeHandle specialNode;                // "Viewport/Content/node_special"
    std::vector<Engine::NodeHandle> normalBtns;    // "item_1".."item_69" of the normal page; index = number - 1
    std::vector<Engine::NodeHandle> specialBtns;   // "item_1".."item_26" of the special page
    std::vector<Engine::NodeHandle> normalBallImg; // their "img_selected"
    std::vector<Engine::NodeHandle> specialBallImg;
    std::vector<Engine::NodeHandle> playerSlots;      // "node_numbers/item_1".."item_6"
    std::vector<Engine::NodeHandle> playerBallImg;    // their "img_ball"
    std::vector<Engine::NodeHandle> playerBallNumber; // their "txt_number"
    std::vector<Engine::NodeHandle> playerEditImg;    // their "img_edit": the slot being edited
    std::vector<Engine::NodeHandle> playerHitImg;     // their "img_hit": a number the draw matched
    Engine::NodeHandle submitBtn;                     // "btn_submit"
    Engine::NodeHandle tipsNode;                      // "node_tips"
    Engine::SequenceHandle tipsSeq;
    Engine::NodeHandle revealedNode; // "node_revealed"
    Engine::NodeHandle revealedText; // "node_revealed/txt_countdown"
    Engine::NodeHandle ticketTitle;  // "node_numbers/txt_title"

    // --- the draw ---
    Engine::NodeHandle lotteryDrawNode; // "node_lottery_draw"
    Engine::NodeHandle lottoSpine;      // "node_lottery_draw/spine_lotto"
    bool isLotteryDraw = false;         // the draw's balls are rolling out
    int32_t lottoResult = -1;           // the level drawn, -1 before a draw
    std::vector<int32_t> resultNumber;  // the six balls drawn

    LottoPanel();
    ~LottoPanel() override;

    void InitPanel(Engine::Node* obj) override;
    void Update() override;

    // --- what the player presses ---
    // Ticket slot `k` (0..5): it becomes the slot being edited and gives back its number.
    void OnSlotClick(int32_t k);
    // Normal number `n` (1..69) of the board's first page.
    void OnNormalClick(int32_t n);
    // Special number `s` (1..26) of the second page.
    void OnSpecialClick(int32_t s);
    // Stores a complete ticket and closes; an incomplete one only shows the hint for TIPS_SECONDS.
    void OnSubmit();

    // The countdown to the end of the game clock's day; when it runs out (the day turns), the draw is tried.
    void UpdateStatus();
    // The draw, when a stored ticket is due today or a draw of it is still unpaid; never a second one at once.
    void LotteryDraw();
    // Ball `index` (0..5) of the draw, then the next; after the sixth the draw ends.
    void PlayLotteryDrawAnim(int32_t index);
    // The draw is over: its prize by level. `closing`: the panel is closing, so nothing more is shown on it.
    void EndLottoDraw(bool closing = false);
    // Back to choosing a new ticket.
    void TurnToSelectPage();
    // Turns the board to a page (the page dots follow).
    void TurnToPage(int32_t page);

    // The countdown as shown ("HH:mm:ss").
    std::string CountdownText() const;
    // "HH:mm:ss" of a span of seconds (the hours of the day part only, as a clock shows them).
    static std::string SpanText(int64_t seconds);

    const Dialogs& GetDialogs() const { return dialogs_; }

protected:
    // Closing during the draw ends the draw at once (its prize opens over what is below); otherwise the round
    // resumes and, unless a video was watched during the visit, an interstitial shows.
    void OnClose() override;

private:
    void InitBoard();
    void InitTicket();
    // Reads the stored ticket and draw: shown as submitted, or cleared (with a log line) when unreadable or old.
    void PlayerNumberInit();
    // Shows slot `k` as lottoNumber holds it.
    void RefreshSlot(int32_t k);
    void RefreshEditing();
    void RefreshBoardMarks();
    void RefreshLock();
    void PlaceSlots(float y);
    // Lights the ticket's slot that ball `index` of the draw matches, if any.
    void ShowHit(int32_t index);
    void ShowTips();
    // The game clock's local date as a day number.
    static int32_t Today();
    // Clears the stored ticket and draw when they are still `ticket` and `draw` (never a newer ticket).
    static void ClearStored(const std::string& ticketText, const std::string& drawText);

    Dialogs dialogs_;
    std::optional<LottoTicket> ticket_;   // the stored ticket shown
    std::optional<LottoDrawResult> draw_; // its draw, from the moment it started until it is paid
    int32_t lastTickDay_ = 0;
    Engine::SequenceHandle ticker_;
    // A jackpot whose notice waits for the end of its celebration.
    bool jackpotNoticePending_ = false;
};

} // namespace Zembrin
