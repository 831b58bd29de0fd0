// The lotto panel: the board and the ticket, submitting, the countdown, the draw and its prizes.
//
// Sections:
//   (top, unmarked)  helpers: the record's ticket and draw, and paying a draw's prize once
//   opening          creating and opening the panel, its nodes, the stored ticket, closing, the entrance's dot
//   choosing         the ticket's slots, the board's numbers and pages, submitting
//   the countdown
//   the draw         starting it, its balls, its end by level, back to choosing
#include "minigames/LottoPanel.h"

#include <algorithm>
#include <cstdio>

#include "app/ConstData.h"
#include "app/DateTime.h"
#include "app/EventValue.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "data/AppData.h"
#include "data/LocalTimeText.h"
#include "data/MySaveManager.h"
#include "data/Wallet.h"
#include "engine/core/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/Runtime.h"
#include "minigames/LottoDraw.h"
#include "round/MyGameManager.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "services/TextFormat.h"
#include "ui/MyUIManager.h"
#include "ui/scroll/ScrollPage.h"
#include "ui/scroll/ScrollRectView.h"

namespace Zembrin {
namespace {

namespace Tweens = Engine::NodeTweens;

constexpr const char* CLIP_NORMAL = "yellow";
constexpr const char* CLIP_SPECIAL = "green";
// PlayLotteryDrawAnim names the balls it clones with this prefix and TurnToSelectPage destroys the
// draw node's children that carry it, so no permanent child of that node may have a name starting
// with it.
constexpr const char* DRAWN_BALL_PREFIX = "ball_";
constexpr int64_t SECONDS_PER_DAY = 86400;

MySaveManager& Save() {
    return Singleton<MySaveManager>::Instance();
}
MyGameManager& Game() {
    return Singleton<MyGameManager>::Instance();
}
Localization& Texts() {
    return Singleton<Localization>::Instance();
}

// A stored text as a log line can hold it: at most a line's worth, every byte outside printable ASCII a '?'.
std::string ForLog(const std::string& text) {
    std::string shown = text.substr(0, 64);
    for (char& c : shown) {
        if (c < 0x20 || c > 0x7E) {
            c = '?';
        }
    }
    return "\"" + shown + (text.size() > 64 ? "...\"" : "\"");
}

// The clamp to 0..99 bounds the text to two digits: 7 gives "07", 120 gives "99".
std::string TwoDigits(int32_t number) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", std::clamp(number, 0, 99));
    return text;
}

// Pays the prize of `draw` on the ticket stored as `ticketText`, only while the record still holds exactly that
// ticket and draw: the credit and the clearing of both go into one save, so a second call, or a dialog left from
// before a restart that paid it, finds nothing to pay. True when it paid.
bool PayStored(const std::string& ticketText, const LottoDrawResult& draw) {
    MySaveManager& save = Save();
    if (save.LottoNumbers() != ticketText || save.LottoDrawResult() != draw.Write()) {
        Engine::Log::Warning("LottoPanel: a lotto prize was taken that is no longer stored; it was paid already");
        return false;
    }
    const LottoDraw::Prize prize = LottoDraw::PrizeOf(draw.level);
    PlayerData& player = save.PlayerData();
    // The clearing comes before the branches so that whichever SavePlayerData call runs writes it
    // together with the credit. A save between the two could leave a prize paid and still stored,
    // or cleared and unpaid.
    save.LottoNumbers("");
    save.LottoDrawResult("");
    if (prize.type == ENUM_REWARD::Coin) {
        const auto amount = static_cast<int32_t>(prize.count);
        Wallet::Add(player.Coin, amount);
        save.SavePlayerData(true);
        Singleton<BIManager>::Instance().SendCoinChange(BIEvents::SOURCE_LOTTO_PANEL, amount, player.Coin);
    } else if (prize.type == ENUM_REWARD::Cash) {
        Wallet::Add(player.Cash, prize.count);
        save.SavePlayerData(true);
        Singleton<BIManager>::Instance().SendCashChange(BIEvents::SOURCE_LOTTO_PANEL, prize.count, player.Cash);
    } else {
        save.SavePlayerData(false);
    }
    Engine::Log::Info("LottoPanel: the prize of level " + std::to_string(draw.level) + " is paid");
    return true;
}

} // namespace

// --- opening ---

void LottoPanel::NewPanel() {
    NewPanel(DialogOpeners::Real());
}

// The dialogs are stored before the panel goes to the UI manager, because the end of a draw and
// the closing of the panel take their openers from dialogs_.
std::shared_ptr<LottoPanel> LottoPanel::NewPanel(Dialogs dialogs) {
    auto panel = std::make_shared<LottoPanel>();
    panel->dialogs_ = std::move(dialogs);
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Popup, RES_PATH, panel);
    return panel;
}

LottoPanel::LottoPanel() = default;
LottoPanel::~LottoPanel() = default;

bool LottoPanel::HasTicketWaiting(const AppData& data) {
    return HasTicketWaiting(data, Today());
}

// A stored draw that reads back counts on whatever day it is, since its prize is still to be paid.
// One that does not read back gives false even if the ticket is due, as PlayerNumberInit would
// clear both.
bool LottoPanel::HasTicketWaiting(const AppData& data, int32_t today) {
    std::string why;
    const std::optional<LottoTicket> ticket = LottoTicket::Read(data.lottoNumbers, why);
    if (!ticket) {
        return false;
    }
    if (!data.lottoDrawResult.empty()) {
        return LottoDrawResult::Read(data.lottoDrawResult, *ticket, why).has_value();
    }
    return ticket->IsDueOn(today);
}

int32_t LottoPanel::Today() {
    return LottoTicket::DayOf(Game().CurrentDateTime);
}

void LottoPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);

    // Pauses the round while the panel is up. OnClose resumes it, unless the closing cuts a draw
    // short; then EndLottoDraw or its reward callback does.
    Game().GamePause(false);
    Singleton<MyAdManager>::Instance().OnSideVisitOpen();
    MyEventHandler::Brocast(ConstData::EVENTS_ON_PERIPHERAL_OPEN, MyEventHandler::ALL,
                            EventData{EventValue(ObjectRef::Of<BasePanel>(this))});

    Localization& texts = Texts();
    const auto label = [this, &texts](const char* path, const char* key) {
        if (Engine::Node* node = FindChild(path)) {
            texts.SetLabel(*node, key);
        }
    };
    label("node_title/txt_title", ConstData::LOTTO_JACKPOT_TITLE);
    if (Engine::Node* amount = FindChild("node_title/txt_amount")) {
        const float jackpot = LottoDraw::PrizeOf(LottoDraw::JACKPOT_LEVEL).count;
        amount->SetText(TextFormat::Format("{0:#,##0}", {jackpot}).value_or("10000"));
    }
    label("node_revealed/txt_title", ConstData::LOTTO_NEXT_DRAW);
    label("btn_submit/txt_label", ConstData::LOTTO_BUTTON_SUBMIT);
    label("node_tips/txt_content", ConstData::LOTTO_TIPS_INCOMPLETE);
    label("node_lottery_draw/node_jackpot/txt_title", ConstData::LOTTO_JACKPOT_WON);
    label("node_lottery_draw/txt_title", ConstData::LOTTO_DRAW_TITLE);

    revealedNode = FindHandle("node_revealed");
    revealedText = FindHandle("node_revealed/txt_countdown");
    submitBtn = FindHandle("btn_submit");
    AddButtonClick(submitBtn.Get(), [this] { OnSubmit(); });
    tipsNode = FindHandle("node_tips");
    SetActive(tipsNode.Get(), false);
    lotteryDrawNode = FindHandle("node_lottery_draw");
    lottoSpine = FindHandle(lotteryDrawNode.Get(), "spine_lotto");
    for (const char* part : {"item_normal", "item_special", "node_jackpot", "txt_content"}) {
        SetActive(FindChild(lotteryDrawNode.Get(), part), false);
    }
    SetActive(lotteryDrawNode.Get(), false);

    // Order matters: InitBoard and InitTicket fill the handle lists, PlayerNumberInit loads the
    // stored ticket into lottoNumber and isSubmit, and the refreshes below read them. RefreshSlot
    // indexes the slot lists without a check, so it cannot run before InitTicket.
    InitBoard();
    InitTicket();
    PlayerNumberInit();

    for (int32_t k = 0; k < NUMBER_COUNT; ++k) {
        RefreshSlot(k);
    }
    RefreshBoardMarks();
    SetActive(submitBtn.Get(), !isSubmit);
    PlaceSlots(isSubmit ? SLOT_Y_SUBMITTED : SLOT_Y_SELECT);
    TurnToPage(NORMAL_PAGE);
    RefreshLock();
    RefreshEditing();

    // Set before the first UpdateStatus, which would otherwise take the opening itself for a turn
    // of the day.
    lastTickDay_ = Today();
    UpdateStatus();
    // UpdateStatus asks for a draw only at the end or the turn of a day, so a ticket already due,
    // or a draw still unpaid, is started here. If the call above has started it, this one returns
    // at once.
    LotteryDraw();
    ticker_ = CreateSequence({TICK_SECONDS, std::function<void()>([this] { UpdateStatus(); })});
    ticker_.SetLoops(-1);
}

void LottoPanel::InitBoard() {
    Engine::Node* main = FindChild("node_main");
    if (Engine::Node* viewport = FindChild(main, "Viewport")) {
        mainView = std::make_unique<ScrollRectView>(*viewport);
        mainScroll = std::make_unique<ScrollPage>(mainView.get());
        mainScroll->smooting = PAGE_SMOOTHING;
        // Runs when the scroller reports a new page. pageIndex has to follow, since OnNormalClick
        // and OnSpecialClick ignore presses unless their own page is current, and RefreshEditing
        // picks the glowing slot by it.
        mainScroll->OnPageChanged = [this](int32_t /*count*/, int32_t index) {
            pageIndex = index;
            for (size_t i = 0; i < toggles.size(); ++i) {
                SetActive(toggles[i].Get(), static_cast<int32_t>(i) == index);
            }
            RefreshEditing();
        };
    }
    for (int32_t page = 1; page <= 2; ++page) {
        toggles.push_back(FindHandle(main, "node_toggle/img_point_" + std::to_string(page)));
    }
    normalNode = FindHandle(main, "Viewport/Content/node_normal");
    specialNode = FindHandle(main, "Viewport/Content/node_special");
    Localization& texts = Texts();
    if (Engine::Node* title = FindChild(normalNode.Get(), "txt_title")) {
        texts.SetLabel(*title, ConstData::LOTTO_PAGE_NORMAL);
    }
    if (Engine::Node* title = FindChild(specialNode.Get(), "txt_title")) {
        texts.SetLabel(*title, ConstData::LOTTO_PAGE_SPECIAL);
    }
    const auto build = [this](Engine::Node* page, int32_t count, std::vector<Engine::NodeHandle>& buttons,
                              std::vector<Engine::NodeHandle>& marks, bool special) {
        // A number whose item is not found still gets an entry, an empty handle: number n must sit
        // at index n - 1 for RefreshBoardMarks to light the right mark.
        for (int32_t n = 1; n <= count; ++n) {
            Engine::Node* item = FindChild(page, "item_" + std::to_string(n));
            buttons.push_back(item ? item->Handle() : Engine::NodeHandle());
            marks.push_back(FindHandle(item, "img_selected"));
            if (!item) {
                continue;
            }
            if (Engine::Node* label = FindChild(item, "txt_count")) {
                label->SetText(TwoDigits(n));
            }
            AddButtonClick(item, [this, n, special] { special ? OnSpecialClick(n) : OnNormalClick(n); });
        }
    };
    build(normalNode.Get(), LottoTicket::NORMAL_MAX, normalBtns, normalBallImg, false);
    build(specialNode.Get(), LottoTicket::SPECIAL_MAX, specialBtns, specialBallImg, true);
}

void LottoPanel::InitTicket() {
    Engine::Node* numbers = FindChild("node_numbers");
    ticketTitle = FindHandle(numbers, "txt_title");
    // As on the board, a slot whose node is not found keeps its entry, so index k means the same
    // slot in these lists and in lottoNumber.
    for (int32_t k = 0; k < NUMBER_COUNT; ++k) {
        Engine::Node* slot = FindChild(numbers, "item_" + std::to_string(k + 1));
        playerSlots.push_back(slot ? slot->Handle() : Engine::NodeHandle());
        playerBallImg.push_back(FindHandle(slot, "img_ball"));
        playerBallNumber.push_back(FindHandle(slot, "txt_number"));
        playerEditImg.push_back(FindHandle(slot, "img_edit"));
        playerHitImg.push_back(FindHandle(slot, "img_hit"));
        if (slot) {
            AddButtonClick(slot, [this, k] { OnSlotClick(k); });
        }
    }
}

// A readable draw is kept whatever the day, for LotteryDraw to show again; a ticket without a draw
// is kept only while IsKeptOn accepts today; the rest is cleared. The clearing cases return with
// isSubmit and lottoNumber untouched, so the panel opens for choosing.
void LottoPanel::PlayerNumberInit() {
    const std::string ticketText = Save().LottoNumbers();
    const std::string drawText = Save().LottoDrawResult();
    if (ticketText.empty()) {
        if (!drawText.empty()) {
            Engine::Log::Warning("LottoPanel: a stored lotto draw " + ForLog(drawText) +
                                 " has no ticket; it is cleared");
            ClearStored(ticketText, drawText);
        }
        return;
    }
    std::string why;
    std::optional<LottoTicket> ticket = LottoTicket::Read(ticketText, why);
    if (!ticket) {
        Engine::Log::Warning("LottoPanel: the stored lotto ticket " + ForLog(ticketText) + " cannot be read (" + why +
                             "); it is cleared and never drawn");
        ClearStored(ticketText, drawText);
        return;
    }
    if (!drawText.empty()) {
        // The draw is read against its ticket, and when that fails both go: with the draw text
        // alone removed, the ticket would look undrawn and could be drawn a second time.
        std::optional<LottoDrawResult> draw = LottoDrawResult::Read(drawText, *ticket, why);
        if (!draw) {
            Engine::Log::Warning("LottoPanel: the stored lotto draw " + ForLog(drawText) + " cannot be read (" + why +
                                 "); it is cleared with its ticket");
            ClearStored(ticketText, drawText);
            return;
        }
        // A draw that started and was not paid: shown again, whatever day it is now.
        draw_ = *draw;
    } else if (!ticket->IsKeptOn(Today())) {
        Engine::Log::Info("LottoPanel: the lotto ticket of " + ticket->submitted +
                          " was not drawn on the day after it; it is discarded");
        ClearStored(ticketText, drawText);
        return;
    }
    ticket_ = std::move(ticket);
    isSubmit = true;
    for (int32_t k = 0; k < NUMBER_COUNT; ++k) {
        lottoNumber[static_cast<size_t>(k)] = ticket_->numbers[static_cast<size_t>(k)];
    }
}

// Each text is cleared only if the record still holds the value the caller saw, and the two are
// tested separately. A ticket or draw stored in the meantime therefore survives.
void LottoPanel::ClearStored(const std::string& ticketText, const std::string& drawText) {
    MySaveManager& save = Save();
    if (save.LottoNumbers() == ticketText) {
        save.LottoNumbers("");
    }
    if (save.LottoDrawResult() == drawText) {
        save.LottoDrawResult("");
    }
}

void LottoPanel::Update() {
    const float dt = Engine::Runtime::Get().Time().deltaTime;
    if (mainView) {
        mainView->Update(dt);
    }
    if (mainScroll) {
        mainScroll->Update(dt);
    }
}

void LottoPanel::OnClose() {
    // Read before the base class closes the panel, since it decides who resumes the round:
    // EndLottoDraw(true) and its callback for a draw cut short, the end of this method otherwise.
    const bool drawing = isLotteryDraw;
    BasePanel::OnClose();
    if (drawing) {
        // The draw ends at once and its prize opens over whatever is below; the round goes on once that is settled.
        EndLottoDraw(true);
        return;
    }
    // The jackpot was credited when the draw ended, but its notice was still waiting for the
    // celebration to finish, so it is shown here. Clearing the flag first keeps it to one showing.
    if (jackpotNoticePending_) {
        jackpotNoticePending_ = false;
        if (dialogs_.Reward2) {
            dialogs_.Reward2(ENUM_REWARD::Cash, LottoDraw::PrizeOf(LottoDraw::JACKPOT_LEVEL).count, 0, "");
        }
    }
    Game().GameContinue();
    Singleton<MyAdManager>::Instance().OnSideVisitClose();
}

// --- choosing ---

void LottoPanel::RefreshSlot(int32_t k) {
    const size_t i = static_cast<size_t>(k);
    const int32_t number = lottoNumber[i];
    SetActive(playerBallImg[i].Get(), number > 0);
    if (Engine::Node* text = playerBallNumber[i].Get()) {
        text->SetActive(number > 0);
        text->SetText(number > 0 ? TwoDigits(number) : "");
    }
}

void LottoPanel::RefreshEditing() {
    // The slot the next number goes to glows while a ticket is being chosen.
    int32_t next = -1;
    // On the special page the special slot glows, filled or not. On the normal page the picked
    // slot glows if it is empty, else the first empty one, which is where OnNormalClick puts a
    // number: {7, -1, 12, -1, -1} glows at 3 with slot 3 picked, at 1 with slot 0 picked. With all
    // five filled, nothing glows.
    if (!isSubmit && !isLotteryDraw) {
        if (pageIndex == SPECIAL_PAGE) {
            next = specialNumIndex;
        } else if (playBallIndex >= 0 && playBallIndex < specialNumIndex &&
                   lottoNumber[static_cast<size_t>(playBallIndex)] == -1) {
            next = playBallIndex;
        } else {
            const auto empty = std::find(lottoNumber.begin(), lottoNumber.begin() + specialNumIndex, -1);
            next =
                empty == lottoNumber.begin() + specialNumIndex ? -1 : static_cast<int32_t>(empty - lottoNumber.begin());
        }
    }
    for (size_t k = 0; k < playerEditImg.size(); ++k) {
        SetActive(playerEditImg[k].Get(), static_cast<int32_t>(k) == next);
    }
}

void LottoPanel::RefreshBoardMarks() {
    for (size_t n = 0; n < normalBallImg.size(); ++n) {
        // Only the normal slots are searched, so a special number 7 leaves the 7 on the normal
        // page unmarked; the two boards can hold the same number.
        const auto begin = lottoNumber.begin();
        const bool held =
            std::find(begin, begin + specialNumIndex, static_cast<int32_t>(n + 1)) != begin + specialNumIndex;
        SetActive(normalBallImg[n].Get(), held);
    }
    for (size_t s = 0; s < specialBallImg.size(); ++s) {
        SetActive(specialBallImg[s].Get(), lottoNumber[specialNumIndex] == static_cast<int32_t>(s + 1));
    }
}

void LottoPanel::RefreshLock() {
    // A submitted ticket's board is greyed and takes no presses; its slots simply ignore them.
    const bool open = !isSubmit && !isLotteryDraw;
    for (std::vector<Engine::NodeHandle>* buttons : {&normalBtns, &specialBtns}) {
        for (const Engine::NodeHandle& button : *buttons) {
            if (Engine::Node* node = button.Get(); node && node->Click() && node->Click()->enabled != open) {
                SetClickEnabled(node, open);
            }
        }
    }
    if (Engine::Node* title = ticketTitle.Get()) {
        // The submitted title is for a ticket that still waits. Once draw_ is set the plain title
        // is used, even when isLotteryDraw is false again.
        Texts().SetLabel(*title, isSubmit && !isLotteryDraw && !draw_ ? ConstData::LOTTO_TICKET_SUBMITTED
                                                                      : ConstData::LOTTO_TICKET_TITLE);
    }
}

void LottoPanel::PlaceSlots(float y) {
    for (const Engine::NodeHandle& slot : playerSlots) {
        if (Engine::Node* node = slot.Get()) {
            node->anchoredPosition.y = y;
        }
    }
}

void LottoPanel::TurnToPage(int32_t page) {
    page = std::clamp(page, NORMAL_PAGE, SPECIAL_PAGE);
    if (mainScroll) {
        while (mainScroll->CurrentPageIndex() < page && mainScroll->MoveNext() < page) {
        }
        while (mainScroll->CurrentPageIndex() > page && mainScroll->MovePrevious() > page) {
        }
    }
    // Set here as well as in OnPageChanged, so page, dots and glow are right even without a
    // scroller.
    pageIndex = page;
    for (size_t i = 0; i < toggles.size(); ++i) {
        SetActive(toggles[i].Get(), static_cast<int32_t>(i) == page);
    }
    RefreshEditing();
}

void LottoPanel::OnSlotClick(int32_t k) {
    if (isSubmit || isLotteryDraw || k < 0 || k >= NUMBER_COUNT) {
        return;
    }
    // The emptied slot becomes the target of the next number. playBallIndex and the slot's -1 must
    // be set before TurnToPage, whose RefreshEditing reads both to move the glow.
    playBallIndex = k;
    lottoNumber[static_cast<size_t>(k)] = -1; // its board mark goes with it
    RefreshSlot(k);
    RefreshBoardMarks();
    TurnToPage(k == specialNumIndex ? SPECIAL_PAGE : NORMAL_PAGE);
}

void LottoPanel::OnNormalClick(int32_t n) {
    if (isSubmit || isLotteryDraw || pageIndex != NORMAL_PAGE || n < 1 || n > LottoTicket::NORMAL_MAX) {
        return;
    }
    const auto begin = lottoNumber.begin();
    const auto end = begin + specialNumIndex;
    if (const auto held = std::find(begin, end, n); held != end) {
        // Tapped again: the number leaves its slot, which is then the one being edited.
        *held = -1;
        playBallIndex = static_cast<int32_t>(held - begin);
        RefreshSlot(playBallIndex);
        RefreshBoardMarks();
        RefreshEditing();
        return;
    }
    const auto empty = std::find(begin, end, -1);
    if (empty == end) {
        return; // five normal numbers already
    }
    // The slot last edited wins while it is an empty normal slot, else the first empty one is
    // taken. The test for a negative index comes first because playBallIndex is -1 after a reset
    // and would index outside lottoNumber. With {7, -1, 12, -1, -1} and playBallIndex 0, a tap on
    // 30 goes to slot 1.
    int32_t slot = playBallIndex;
    if (slot < 0 || slot == specialNumIndex || lottoNumber[static_cast<size_t>(slot)] != -1) {
        slot = static_cast<int32_t>(empty - begin);
    }
    lottoNumber[static_cast<size_t>(slot)] = n;
    RefreshSlot(slot);
    RefreshBoardMarks();
    // The fifth number leads on to the special page, but only if the special slot is empty; a
    // player replacing one normal number in a full ticket stays here.
    if (std::find(begin, end, -1) == end && lottoNumber[specialNumIndex] == -1) {
        TurnToPage(SPECIAL_PAGE);
    } else {
        RefreshEditing();
    }
}

void LottoPanel::OnSpecialClick(int32_t s) {
    if (isSubmit || isLotteryDraw || pageIndex != SPECIAL_PAGE || s < 1 || s > LottoTicket::SPECIAL_MAX) {
        return;
    }
    playBallIndex = specialNumIndex;
    int32_t& special = lottoNumber[specialNumIndex];
    // A second tap on the held number takes it out, and a tap on another replaces it directly:
    // with 12 held, 12 gives -1 and 9 gives 9.
    special = special == s ? -1 : s;
    RefreshSlot(specialNumIndex);
    RefreshBoardMarks();
    RefreshEditing();
}

void LottoPanel::ShowTips() {
    Engine::Node* tips = tipsNode.Get();
    if (!tips) {
        return;
    }
    // The earlier timer is stopped first; left running, it would hide a tip shown again before its
    // own TIPS_SECONDS are over.
    tipsSeq.Kill();
    tips->SetActive(true);
    tipsSeq = CreateSequence({TIPS_SECONDS, std::function<void()>([handle = tipsNode] {
                                  if (Engine::Node* node = handle.Get()) {
                                      node->SetActive(false);
                                  }
                              })});
}

void LottoPanel::OnSubmit() {
    if (isSubmit || isLotteryDraw) {
        return;
    }
    if (std::find(lottoNumber.begin(), lottoNumber.end(), -1) != lottoNumber.end()) {
        ShowTips();
        return;
    }
    if (!Save().LottoDrawResult().empty()) {
        // Never over a draw that is still to be paid (the panel shows that one first).
        Engine::Log::Warning("LottoPanel: a ticket was submitted while a draw waits for its prize; it is not stored");
        return;
    }
    LottoTicket::Numbers numbers{};
    std::copy(lottoNumber.begin(), lottoNumber.end(), numbers.begin());
    // The submission time comes from the same clock as Today(), which lets IsDueOn hold the ticket
    // back for the rest of this day. ticket_ and isSubmit stay unset: the panel closes, and the
    // next opening reads the ticket back through PlayerNumberInit.
    Save().LottoNumbers(LottoTicket::Write(numbers, LocalDateTimeText(Game().CurrentDateTime.UnixSeconds)));
    Save().SavePlayerData(false);
    Engine::Log::Info("LottoPanel: a lotto ticket is submitted");
    Close();
}

// --- the countdown ---

std::string LottoPanel::SpanText(int64_t seconds) {
    // Negative spans show as zero and the hours wrap at 24: 3661 gives 01:01:01, 86400 gives
    // 00:00:00.
    seconds = std::max<int64_t>(seconds, 0);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

std::string LottoPanel::CountdownText() const {
    const Engine::Node* text = revealedText.Get();
    return text ? text->GetText() : "";
}

void LottoPanel::UpdateStatus() {
    // The return also leaves lastTickDay_ as it was, so a day that changed meanwhile is noticed at
    // the first step after IsCheat() turns false.
    if (Game().IsCheat()) {
        // The clock was moved back: the countdown stands still and never runs out.
        if (Engine::Node* text = revealedText.Get()) {
            text->SetText(CHEAT_COUNTDOWN);
        }
        return;
    }
    const DateTime& now = Game().CurrentDateTime;
    // Counts down to 23:59:59, not to midnight, so the value runs from 86399 to 0: at 18:30:00 it
    // is 86399 - 66600 = 19799, shown as 05:29:59.
    const int64_t left = SECONDS_PER_DAY - 1 - (now.Hour * 3600 + now.Minute * 60 + now.Second);
    if (Engine::Node* text = revealedText.Get()) {
        text->SetText(SpanText(left));
    }
    // The countdown has run out when it reaches 23:59:59 or the day has turned since the last step.
    const int32_t today = Today();
    // A step can miss 23:59:59, so a changed day counts as run out too. On the day of submission
    // the call at zero is turned down by IsDueOn, and the turn of the day brings the draw.
    const bool turned = today != lastTickDay_;
    lastTickDay_ = today;
    if (left <= 0 || turned) {
        LotteryDraw();
    }
}

// --- the draw ---

void LottoPanel::LotteryDraw() {
    // lottoResult stays set from the start of a draw until TurnToSelectPage. It holds the ticker
    // back while the message or the reward dialog is up, when isLotteryDraw is already false.
    if (isLotteryDraw || IsClosed() || !ticket_ || lottoResult >= 0) {
        return;
    }
    if (!draw_) {
        if (!ticket_->IsDueOn(Today())) {
            return; // a ticket submitted today waits for tomorrow
        }
        // Writing the ticket back must give the stored text exactly, here and in PayStored, or the
        // draw would not start.
        const std::string ticketText = LottoTicket::Write(ticket_->numbers, ticket_->submitted);
        if (Save().LottoNumbers() != ticketText || !Save().LottoDrawResult().empty()) {
            return; // the record holds another ticket now
        }
        // The draw is stored with its ticket, and on disk, before a ball rolls: the ticket is spent.
        draw_ = LottoDraw::Draw(*ticket_);
        // Once this is on disk, a game ended in mid-roll shows the same balls at the next opening
        // instead of drawing another level. A failed flush does not stop the roll.
        Save().LottoDrawResult(draw_->Write());
        if (!Save().Flush()) {
            Engine::Log::Warning("LottoPanel: the lotto draw could not be written yet; the next save tries again");
        }
        Engine::Log::Info("LottoPanel: the lotto ticket of " + ticket_->submitted + " is drawn: level " +
                          std::to_string(draw_->level));
    }
    // Set ahead of RefreshLock and RefreshEditing, which read the flag to lock the board and put
    // out the glow.
    isLotteryDraw = true;
    lottoResult = draw_->level;
    resultNumber.assign(draw_->numbers.begin(), draw_->numbers.end());

    tipsSeq.Kill();
    SetActive(tipsNode.Get(), false);
    SetActive(revealedNode.Get(), false);
    SetActive(FindChild("node_main"), false);
    SetActive(submitBtn.Get(), false);
    SetActive(lotteryDrawNode.Get(), true);
    PlaceSlots(SLOT_Y_SUBMITTED);
    RefreshLock();
    RefreshEditing();
    PlayLotteryDrawAnim(0);
}

// Rolls one ball and calls itself for the next from the sequence's last callback; the call past
// the last ball ends the draw. A closed panel stops the chain here, because OnClose settles the
// draw itself.
void LottoPanel::PlayLotteryDrawAnim(int32_t index) {
    if (!isLotteryDraw || IsClosed()) {
        return;
    }
    if (index >= NUMBER_COUNT || index >= static_cast<int32_t>(resultNumber.size())) {
        EndLottoDraw();
        return;
    }
    const bool special = index == specialNumIndex;
    Engine::Node* drawNode = lotteryDrawNode.Get();
    if (Engine::Node* spine = lottoSpine.Get(); spine && spine->Clip()) {
        spine->Clip()->speed = CLIP_SPEED;
        Engine::ClipPlayer::Play(*spine, special ? CLIP_SPECIAL : CLIP_NORMAL, false);
    }
    Engine::Node* prototype = FindChild(drawNode, special ? "item_special" : "item_normal");
    Engine::Node* start = FindChild(drawNode, "start_pos");
    Engine::Node* place = FindChild(drawNode, "pos_" + std::to_string(index + 1));
    const auto next = std::function<void()>([this, index] { PlayLotteryDrawAnim(index + 1); });
    // A ball that cannot be shown still takes its wait and passes on, so the chain reaches
    // EndLottoDraw and the prize.
    if (!prototype || !start || !place) {
        CreateSequence({BALL_WAIT_SECONDS, next});
        return;
    }
    Engine::Node* ball = drawNode->AddChild(prototype->Clone());
    ball->SetName(DRAWN_BALL_PREFIX + std::to_string(index + 1));
    ball->SetActive(true);
    if (Engine::Node* text = FindChild(ball, "txt_number")) {
        text->SetText(TwoDigits(resultNumber[static_cast<size_t>(index)]));
    }
    ball->anchoredPosition = start->anchoredPosition + Engine::Vec2{0.0f, BALL_START_RISE};
    ball->scale = {0.0f, 0.0f};
    const Engine::NodeHandle handle = ball->Handle();
    Engine::SequenceHandle roll = CreateSequence({BALL_WAIT_SECONDS});
    // Growing and settling run together through Join; after a rest the ball rolls to its place.
    // The hit is lit once the ball has arrived and before the next one starts.
    roll.Append(Tweens::Scale(handle, 1.0f, BALL_GROW_SECONDS))
        .Join(Tweens::AnchorPos(handle, start->anchoredPosition, BALL_GROW_SECONDS))
        .AppendInterval(BALL_REST_SECONDS)
        .Append(Tweens::AnchorPos(handle, place->anchoredPosition, BALL_ROLL_SECONDS))
        .AppendCallback([this, index] { ShowHit(index); })
        .AppendCallback(next);
}

void LottoPanel::ShowHit(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(resultNumber.size())) {
        return;
    }
    const int32_t ball = resultNumber[static_cast<size_t>(index)];
    int32_t slot = -1;
    // Matching goes by number, not by position: a normal ball 14 lights whichever normal slot
    // holds 14. The special ball is compared with the special slot alone, so a 14 in a normal slot
    // does not count for it.
    if (index == specialNumIndex) {
        slot = lottoNumber[specialNumIndex] == ball ? specialNumIndex : -1;
    } else {
        const auto end = lottoNumber.begin() + specialNumIndex;
        const auto held = std::find(lottoNumber.begin(), end, ball);
        slot = held == end ? -1 : static_cast<int32_t>(held - lottoNumber.begin());
    }
    if (slot >= 0) {
        SetActive(playerHitImg[static_cast<size_t>(slot)].Get(), true);
    }
}

void LottoPanel::EndLottoDraw(bool closing) {
    isLotteryDraw = false;
    if (!draw_ || !ticket_) {
        return;
    }
    // Copies, not references: TurnToSelectPage resets draw_ and ticket_, and the reward callback
    // below may run after the panel is gone.
    const LottoDrawResult draw = *draw_;
    const std::string ticketText = LottoTicket::Write(ticket_->numbers, ticket_->submitted);
    const LottoDraw::Prize prize = LottoDraw::PrizeOf(draw.level);
    const Dialogs dialogs = dialogs_;
    Engine::Node* drawNode = lotteryDrawNode.Get();
    Engine::Node* message = FindChild(drawNode, "txt_content");

    if (draw.level == 0) {
        // With nothing to pay, ticket and draw are cleared at once, ahead of the message, so a
        // panel reopened during the message finds no draw to repeat.
        ClearStored(ticketText, draw.Write());
        if (closing) {
            Game().GameContinue();
            return;
        }
        if (message) {
            Texts().SetLabel(*message, ConstData::LOTTO_NO_PRIZE_TXT);
            message->SetActive(true);
        }
        CreateSequence({NO_PRIZE_SECONDS, std::function<void()>([this] { TurnToSelectPage(); })});
        return;
    }

    if (draw.level == LottoDraw::JACKPOT_LEVEL) {
        // The jackpot is credited at once; its notice follows the celebration, in the title's place.
        PayStored(ticketText, draw);
        if (closing) {
            if (dialogs.Reward2) {
                dialogs.Reward2(prize.type, prize.count, 0, "");
            }
            Game().GameContinue();
            return;
        }
        SetActive(FindChild(drawNode, "txt_title"), false);
        SetActive(FindChild(drawNode, "node_jackpot"), true);
        if (message) {
            const std::string amount = TextFormat::Format("{0:#,##0}", {prize.count}).value_or("10000");
            Texts().SetLabel(*message, ConstData::LOTTO_JACKPOT_TXT, {amount});
            message->SetActive(true);
        }
        // Marks a prize that is credited but not yet announced. OnClose reads it and shows the
        // notice itself if the panel closes before JACKPOT_SECONDS are over.
        jackpotNoticePending_ = true;
        CreateSequence({JACKPOT_SECONDS, std::function<void()>([this, dialogs, prize] {
                            jackpotNoticePending_ = false;
                            TurnToSelectPage();
                            if (dialogs.Reward2) {
                                dialogs.Reward2(prize.type, prize.count, 0, "");
                            }
                        })});
        return;
    }

    // Coins and cash of the other levels are paid when the player takes them from the reward dialog.
    if (!dialogs.Reward) {
        return;
    }
    // A weak pointer, because the dialog can outlive the panel and must not keep it alive. Until
    // the callback pays, ticket and draw stay in the record, so the next opening can show the draw
    // again.
    const std::weak_ptr<BasePanel> weak = weak_from_this();
    dialogs.Reward(
        prize.type, prize.count, false, false, 1, nullptr,
        [weak, ticketText, draw, prize, dialogs, closing] {
            if (!PayStored(ticketText, draw)) {
                return;
            }
            if (dialogs.Reward2) {
                dialogs.Reward2(prize.type, prize.count, 0, "");
            }
            // Three outcomes: an open panel goes back to choosing; one whose closing cut the draw
            // short has left the round paused, so it resumes here; one closed after the draw ended
            // has resumed it in OnClose already.
            const std::shared_ptr<BasePanel> self = weak.lock();
            if (self && !self->IsClosed()) {
                static_cast<LottoPanel&>(*self).TurnToSelectPage();
            } else if (closing) {
                Game().GameContinue();
            }
        },
        0, "");
}

void LottoPanel::TurnToSelectPage() {
    isSubmit = false;
    // The ticket is gone once its draw is settled; an unpaid draw is never dropped here.
    if (Save().LottoDrawResult().empty()) {
        Save().LottoNumbers("");
    }
    // The empty ticket_ and a lottoResult of -1 put LotteryDraw's guard back to its starting
    // state. The numbers are emptied before the refreshes below, which set slots and marks from
    // lottoNumber.
    ticket_.reset();
    draw_.reset();
    lottoResult = -1;
    resultNumber.clear();
    std::fill(lottoNumber.begin(), lottoNumber.end(), -1);
    playBallIndex = -1;
    for (int32_t k = 0; k < NUMBER_COUNT; ++k) {
        RefreshSlot(k);
    }
    RefreshBoardMarks();
    for (const Engine::NodeHandle& hit : playerHitImg) {
        SetActive(hit.Get(), false);
    }
    // Undoes what LotteryDraw hid and EndLottoDraw showed; a node switched there has to be
    // restored here, as the same panel stays open for the next ticket.
    SetActive(revealedNode.Get(), true);
    SetActive(FindChild("node_main"), true);
    SetActive(submitBtn.Get(), true);
    if (Engine::Node* drawNode = lotteryDrawNode.Get()) {
        SetActive(FindChild(drawNode, "node_jackpot"), false);
        SetActive(FindChild(drawNode, "txt_content"), false);
        SetActive(FindChild(drawNode, "txt_title"), true);
        for (const auto& child : drawNode->Children()) {
            // rfind at position 0 is a starts-with test: it takes ball_1, ball_2 and so on, while
            // the templates and the pos_ nodes stay for the next draw.
            if (child->Name().rfind(DRAWN_BALL_PREFIX, 0) == 0) {
                child->Destroy();
            }
        }
        drawNode->SetActive(false);
    }
    PlaceSlots(SLOT_Y_SELECT);
    TurnToPage(NORMAL_PAGE);
    RefreshLock();
    RefreshEditing();
    // Brings the countdown up to date at once instead of at the ticker's next step. No draw can
    // start from it, as ticket_ is empty.
    UpdateStatus();
}

} // namespace Zembrin
