// The prize wheel.
//
// Sections:
//   (top, unmarked)   node paths, helpers, opening the wheel
//   Opening           building the screen, the segments, the events, the per-frame Update, closing
//   The spin page     the counter, the spin button and its video refill
//   The spin          the draw, the turn, and a prize owed from an earlier visit
//   The prize         the display, the multiplier offer, the reward dialog
//   Paying
#include "minigames/SpinPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "data/MySaveManager.h"
#include "data/Wallet.h"
#include "dialogs/RewardPanel.h"
#include "engine/core/Log.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/Runtime.h"
#include "round/MyGameManager.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "services/TextFormat.h"
#include "ui/MyUIManager.h"

namespace Zembrin {
namespace {

namespace Tweens = Engine::NodeTweens;

// The screen's parts, below the panel's root.
constexpr const char* MASK = "img_mask";
constexpr const char* MAIN = "node_main";
constexpr const char* TITLE = "node_main/txt_title";
constexpr const char* CLOSE_BUTTON = "node_main/btn_close";
constexpr const char* REWARD = "node_main/node_spin/node_reward";
constexpr const char* REWARD_BG = "node_main/node_spin/img_reward_bg";
constexpr const char* WHEEL_MASK = "node_main/node_spin/img_mask";
// The wheel's disc is also named node_main, nested below node_spin, so a lookup by the bare name
// would reach the screen's main node (MAIN) instead.
constexpr const char* WHEEL = "node_main/node_spin/node_main";
constexpr const char* MULTI = "node_main/node_multi";
// Parent of both prize buttons: hiding this node takes the video and the collect button away
// together, and it has to be active for either of them to show.
constexpr const char* ADS = "node_main/node_ads";
constexpr const char* ADS_BUTTON = "node_main/node_ads/btn_ads";
constexpr const char* NO_BUTTON = "node_main/node_ads/btn_no";
constexpr const char* COUNT = "node_main/node_count";
constexpr const char* COUNT_TITLE = "node_main/node_count/txt_title";
constexpr const char* SPIN_BUTTON = "node_main/btn_spin";
constexpr const char* TIPS = "node_main/txt_tips";
// Inside the reward node, a segment and the spin button.
constexpr const char* REWARD_COUNT = "node_canvas/txt_count";
constexpr const char* REWARD_ICON = "node_canvas/img_icon";
constexpr const char* REWARD_PUZZLE_BADGE = "node_canvas/img_icon/img_puzzle";
constexpr const char* REWARD_CAPTION = "node_canvas/img_icon/txt_content";
constexpr const char* REWARD_LIGHT = "img_light";
constexpr const char* SEGMENT_ICON = "img_icon";
constexpr const char* SEGMENT_COUNT = "txt_count";
constexpr const char* SEGMENT_CAPTION = "txt_content";
// Looked up below the spin button; it has the same name as a segment's icon but is another node.
constexpr const char* VIDEO_BADGE = "img_icon";

// The puzzle names the puzzle draw hands out as card tickets.
constexpr const char* CARD1 = "card1";
constexpr const char* CARD2 = "card2";

MySaveManager& Save() {
    return Singleton<MySaveManager>::Instance();
}
MyGameManager& Game() {
    return Singleton<MyGameManager>::Instance();
}
Localization& Texts() {
    return Singleton<Localization>::Instance();
}

// Whole prizes: the amount without its fraction, kept within the counters' range.
int32_t Whole(double amount) {
    // The clamp works on the double, before the cast, because converting a value outside the int32
    // range is undefined. 7.5 becomes 7, and a negative amount becomes 0.
    return static_cast<int32_t>(
        std::clamp(std::floor(amount), 0.0, static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// The sum is formed in 64 bits so that it can't wrap: a counter at 2147483647 that gets 5 more
// stays at 2147483647. There is no lower limit, so callers pass amounts that are not negative, as
// Whole returns them.
int32_t AddClamped(int32_t value, int32_t add) {
    const int64_t sum = static_cast<int64_t>(value) + add;
    return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

// The kinds that get the multiplier reel and the video offer. The display, the video button and a
// resumed prize all ask here, so a new multipliable kind also needs a case in AddReward that
// applies the multiplier.
bool IsMultipliable(ENUM_REWARD type) {
    return type == ENUM_REWARD::Coin || type == ENUM_REWARD::Cash;
}

// The shortest decimal text of a segment's count ("0.1", "0.01", "80").
std::string SegmentText(float count) {
    // At most three decimals are kept; a failed format leaves the segment without a count.
    return TextFormat::Format("{0:0.###}", {count}).value_or("");
}

} // namespace

void SpinPanel::NewPanel() {
    Open(DialogOpeners::Real());
}

// The dialog openers are stored before the UI manager gets the panel, because InitPanel fills in
// the real ones when they are absent and may open a reward dialog right away for a prize still
// owed.
std::shared_ptr<SpinPanel> SpinPanel::Open(DialogOpeners dialogs) {
    auto panel = std::make_shared<SpinPanel>();
    panel->dialogs_ = std::move(dialogs);
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Top, RES_PATH, panel);
    return panel;
}

// True with a spin in stock or with a video refill left under the limit. With 0 spins and refills
// left the button therefore stays visible, and a tap on it asks for a video instead of turning the
// wheel.
bool SpinPanel::CanSpin() {
    return Save().PlayerData().SpinCount > 0 || Save().GetSpinByAdsTimes() < MAX_SPIN_ADS_PER_DAY;
}

// Cash keeps up to three decimals, so 2.5 reads "+2.5". Other kinds are cut with the same Whole
// that AddReward pays by, so 7.5 coins read "+7" and 7 are credited.
std::string SpinPanel::CountText(ENUM_REWARD type, float value) {
    const std::optional<std::string> text = type == ENUM_REWARD::Cash
                                                ? TextFormat::Format("+{0:0.###}", {TextFormat::Arg(value)})
                                                : TextFormat::Format("+{0}", {TextFormat::Arg(Whole(value))});
    return text.value_or("+0");
}

// Shares the reward dialog's choice of picture, so the wheel's display and the dialog show the
// same one for a prize.
std::string SpinPanel::RewardSprite(ENUM_REWARD type, int32_t fruit, const std::string& puzzle) {
    return RewardPanel::PictureOf(type, fruit, puzzle);
}

// ---------------------------------------------------------------------------------------------------------------
// Opening

void SpinPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    // Paired with GameContinue in OnClose: the round stands still for as long as the wheel is
    // open.
    Game().GamePause(false);
    Singleton<MyAdManager>::Instance().OnSideVisitOpen();
    // A panel that was not built through Open arrives without openers and gets the real ones here,
    // before a resumed prize can need them.
    if (!dialogs_.Reward) {
        dialogs_ = DialogOpeners::Real();
    }

    AppearAnimation(FindChild(MASK), FindChild(MAIN));
    closeBtn = FindHandle(CLOSE_BUTTON);
    rewardNode = FindHandle(REWARD);
    rewardCountTxt = FindHandle(rewardNode.Get(), REWARD_COUNT);
    rewardBg = FindHandle(REWARD_BG);
    multiTrans = FindHandle(MULTI);
    adsNode = FindHandle(ADS);
    adsBtn = FindHandle(ADS_BUTTON);
    noBtn = FindHandle(NO_BUTTON);
    countNode = FindHandle(COUNT);
    spinBtn = FindHandle(SPIN_BUTTON);
    spinMask = FindHandle(WHEEL_MASK);
    spinMain = FindHandle(WHEEL);
    tipsTxt = FindHandle(TIPS);
    // RefreshSpinPage moves this line onto the spin button's place once no refill is left, so the
    // laid-out height is remembered now to be able to move it back.
    if (Engine::Node* tips = tipsTxt.Get()) {
        tipsHomeY_ = tips->anchoredPosition.y;
    }

    // The multiplier 1 and the empty callback are placeholders; UpdateRewardStatus sets the drawn
    // multiplier and the callback for each coin or cash prize before the reel can start.
    multiCtrl = std::make_unique<RewardMultiNode>(multiTrans.Get(), 1, nullptr);
    wheel = std::make_unique<SpinWheel>(spinMain.Get());
    Pulse(adsBtn);
    Pulse(spinBtn);

    AddButtonClick(closeBtn.Get(), [this] { OnCloseClick(); });
    AddButtonClick(spinBtn.Get(), [this] { OnSpinClick(); });
    AddButtonClick(adsBtn.Get(), [this] { OnAdsClick(); });
    AddButtonClick(noBtn.Get(), [this] { OnNoClick(); });

    SetLabel(TITLE, ConstData::SPIN_TITLE);
    SetLabel(COUNT_TITLE, ConstData::SPIN_COUNT_TITLE);
    SetLabel("node_main/btn_spin/txt_label", ConstData::SLOTS_BUTTON_SPIN);
    SetLabel("node_main/node_ads/btn_ads/txt_label", ConstData::SLOTS_BUTTON_EXTRA_PRIZES);
    SetLabel("node_main/node_ads/btn_no/txt_label", ConstData::REWARD_BUTTON_COLLECT);
    if (Engine::Node* caption = FindChild(rewardNode.Get(), REWARD_CAPTION)) {
        Texts().SetLabel(*caption, ConstData::GAMESUMMARY_VIDEOBONUS_TXT);
    }

    InitSpinItems();
    // Called directly with empty data, which the handler ignores, to fill the counter before any
    // wealth event has come in.
    OnPlayerWealthUpdate({});
    // A prize owed from an earlier visit goes before the spin page: the panel then opens on the
    // prize display with its close button hidden, and the spin page follows once the prize is
    // settled.
    if (!ResumeOwedReward()) {
        TurnToSpinPage();
    }
}

void SpinPanel::OpenPanel(const PanelArgs& args) {
    BasePanel::OpenPanel(args);
    // Each registration here needs its counterpart in UnRegisterEvent with the same bound method;
    // one left behind would keep pointing at this panel after it is gone.
    MyEventHandler::Register(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                             GameEventHandler::Bind<&SpinPanel::OnPlayerWealthUpdate>(this));
    MyEventHandler::Register(ConstData::EVENTS_ON_BACKKEY_DOWN,
                             GameEventHandler::Bind<&SpinPanel::OnBackkeyDown>(this));
}

void SpinPanel::UnRegisterEvent() {
    MyEventHandler::Unregister(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                               GameEventHandler::Bind<&SpinPanel::OnPlayerWealthUpdate>(this));
    MyEventHandler::Unregister(ConstData::EVENTS_ON_BACKKEY_DOWN,
                               GameEventHandler::Bind<&SpinPanel::OnBackkeyDown>(this));
    BasePanel::UnRegisterEvent();
}

void SpinPanel::InitSpinItems() {
    Engine::Node* disc = spinMain.Get();
    for (size_t i = 0; i < circularList.size(); ++i) {
        // The nodes are counted from 1 and the table from 0, so circularList[0] fills item_1. A
        // node that is absent is skipped and the others keep their places.
        Engine::Node* item = FindChild(disc, "item_" + std::to_string(i + 1));
        if (!item) {
            continue;
        }
        const SpinReward& segment = circularList[i];
        Engine::Node* icon = FindChild(item, SEGMENT_ICON);
        Engine::Node* count = FindChild(item, SEGMENT_COUNT);
        Engine::Node* caption = FindChild(item, SEGMENT_CAPTION);
        std::string sprite;
        float size = 0.0f;
        // Kinds without a case leave the sprite empty, and the empty sprite is what marks a
        // segment as the no-prize one below. A new prize kind on the wheel needs its own case or
        // it would be labelled as no prize.
        switch (segment.Type) {
        case ENUM_REWARD::Coin:
            sprite = "Common/icon_coin";
            size = SEGMENT_COIN_SIZE;
            break;
        case ENUM_REWARD::Cash:
            sprite = "Common/icon_cash2";
            size = SEGMENT_CASH_SIZE;
            break;
        case ENUM_REWARD::Fruit:
            sprite = "Common/icon_fruit";
            size = SEGMENT_FRUIT_SIZE;
            break;
        case ENUM_REWARD::CommonPuzzle:
            sprite = "Common/icon_puzzle";
            size = SEGMENT_PUZZLE_SIZE;
            break;
        default:
            break;
        }
        if (sprite.empty()) {
            // The no-prize segment shows its words only.
            SetActive(icon, false);
            SetActive(count, false);
            if (caption) {
                caption->SetActive(true);
                Texts().SetLabel(*caption, ConstData::SPIN_SEGMENT_NONE);
            }
            continue;
        }
        if (icon) {
            Engine::ImageComponent& image = icon->Image() ? *icon->Image() : icon->AddImage();
            image.sprite = sprite;
            image.raycastTarget = false;
            icon->SetSize({size, size});
            icon->SetActive(true);
        }
        if (count) {
            count->SetActive(true);
            count->SetText(SegmentText(segment.Count));
        }
        SetActive(caption, false);
    }
}

void SpinPanel::Update() {
    if (closeOnNextFrame_) {
        // Cleared before the check, so a close that is refused because a spin has begun is dropped
        // and not tried again when the button returns.
        closeOnNextFrame_ = false;
        // Unless a spin started in between.
        if (!IsClosed() && closeBtn && closeBtn->ActiveInHierarchy()) {
            // The back key leaves without the interstitial; a video watched here counts for nothing later.
            Singleton<MyAdManager>::Instance()._rewardCnt = 0;
            Close();
        }
        return;
    }
    const float deltaTime = Engine::Runtime::Get().Time().deltaTime;
    if (wheel) {
        wheel->Update(deltaTime);
    }
    if (multiCtrl && !IsClosed()) {
        // The reel advances only while it is visible. Its end triggers the payment, so hiding it
        // during a multiplier spin would hold the prize back.
        if (Engine::Node* reel = multiTrans.Get(); reel && reel->ActiveInHierarchy()) {
            multiCtrl->Update(deltaTime);
        }
    }
}

void SpinPanel::OnBackkeyDown(const EventData& /*data*/) {
    // The close button's visibility doubles as permission to leave. It is hidden from the start of
    // a spin until the spin page returns, so neither the back key nor a tap can close the panel
    // while a prize is being shown.
    Engine::Node* close = closeBtn.Get();
    if (IsClosed() || !close || !close->ActiveInHierarchy()) {
        return;
    }
    // Closed at the start of the next frame, after this key has reached every screen: a round's top bar, which
    // hears it too, then still finds the round paused and opens no pause dialog of its own.
    closeOnNextFrame_ = true;
}

void SpinPanel::OnCloseClick() {
    Engine::Node* close = closeBtn.Get();
    if (IsClosed() || !close || !close->ActiveInHierarchy()) {
        return;
    }
    // An interstitial follows a visit without a watched video.
    Singleton<MyAdManager>::Instance().OnSideVisitClose();
    Close();
}

// Runs for the back key and the close button alike, so the pause from InitPanel is lifted
// whichever way the panel closes.
void SpinPanel::OnClose() {
    BasePanel::OnClose();
    Game().GameContinue();
}

// ---------------------------------------------------------------------------------------------------------------
// The spin page

void SpinPanel::TurnToSpinPage() {
    if (IsClosed()) {
        return;
    }
    // A delayed return may still be waiting when another path gets here first. Left running, it
    // would fire during the next spin and reset the page under it.
    pageSeq_.Kill();
    lightSeq_.Kill();
    // Cleared before RefreshSpinPage below, which hides the spin button while isSpin is set.
    // Clearing isCollectReward is what lets the next prize be paid.
    isSpin = false;
    isCollectReward = false;
    isMultiSpinning = false;
    isMultiWatched = false;
    // No drawn segment equals -1, so a multiplier video that answers after the page has returned
    // fails its segment comparison and starts no reel.
    rewardSegment = -1;
    if (Engine::Node* bg = rewardBg.Get()) {
        bg->alpha = 0.0f;
    }
    if (Engine::Node* mask = spinMask.Get()) {
        mask->alpha = 0.0f;
    }
    SetActive(closeBtn.Get(), true);
    SetActive(rewardNode.Get(), false);
    SetActive(multiTrans.Get(), false);
    SetActive(adsNode.Get(), false);
    SetActive(countNode.Get(), true);
    RefreshSpinPage();
    if (wheel) {
        wheel->Idle();
    }
}

void SpinPanel::RefreshSpinPage() {
    // Wealth events also arrive in the middle of a spin; this keeps them from bringing back the
    // button and the tips that StartSpin has hidden.
    const bool onPage = !isSpin && !IsClosed();
    const int32_t spins = Save().PlayerData().SpinCount;
    SetActive(spinBtn.Get(), onPage && CanSpin());
    if (Engine::Node* badge = FindChild(spinBtn.Get(), VIDEO_BADGE)) {
        // The badge tells the two uses of the button apart: shown at 0 spins, when a tap asks for
        // a video, and hidden while a stored spin will be used.
        badge->SetActive(spins == 0);
    }
    Engine::Node* tips = tipsTxt.Get();
    if (!tips) {
        return;
    }
    tips->SetActive(onPage && spins == 0);
    if (onPage && spins == 0) {
        Texts().SetLabel(*tips, CanSpin() ? ConstData::SPIN_REFILL_TIPS : ConstData::SPIN_NO_SPINS_TIPS);
        // Under the video button while a refill is left; on the button's place once none is.
        Engine::Node* spin = spinBtn.Get();
        tips->anchoredPosition.y = CanSpin() || !spin ? tipsHomeY_ : spin->anchoredPosition.y;
    }
}

// Runs for wealth events and once from InitPanel. It reads the saved count rather than the event,
// so a refill granted from the advert's callback shows up here without that callback knowing the
// panel.
void SpinPanel::OnPlayerWealthUpdate(const EventData& /*data*/) {
    if (Engine::Node* text = FindChild(countNode.Get(), "txt_count")) {
        text->SetText(TextFormat::Format("{0}/3", {Save().PlayerData().SpinCount}).value_or(""));
    }
    RefreshSpinPage();
}

void SpinPanel::OnSpinClick() {
    if (IsClosed() || isSpin) {
        return;
    }
    PlayerData& player = Save().PlayerData();
    if (player.SpinCount > 0) {
        // Set before the count changes: a second tap is turned away, and a refresh that arrives in
        // between finds the page already left.
        isSpin = true;
        player.SpinCount -= 1;
        // The prize is settled before the wheel moves and the turn merely shows it. If the game is
        // closed during the turn, the saved record lets ResumeOwedReward present the prize at the
        // next visit.
        DrawReward();
        // The spent spin and its prize are written together.
        Save().SavePlayerData(true);
        StartSpin();
        return;
    }
    // A refill only restores the spins. The wheel does not start by itself after the video; the
    // player has to tap again.
    if (Save().GetSpinByAdsTimes() < MAX_SPIN_ADS_PER_DAY) {
        AskForRefill();
    }
}

void SpinPanel::AskForRefill() {
    // A second tap in the same frame asks for nothing more; the advert covers the screen once it shows.
    const uint64_t frame = Engine::Runtime::Get().Time().frameCount;
    if (videoAskedFrame_ && *videoAskedFrame_ == frame) {
        return;
    }
    videoAskedFrame_ = frame;
    const bool shown = Singleton<MyAdManager>::Instance().ShowRewardedVideo(
        [](const std::string& result) {
            if (result != MyAdManager::RESULT_SUCCESS) {
                return;
            }
            // The video was watched: the refill is the player's, whether or not the wheel is still open (it
            // hears of it through the wallet's event).
            Singleton<BIManager>::Instance().SendEvent(BIEvents::CLICK_SPINBONUS_ADS);
            // The count is set, not added to. OnSpinClick asks for a refill only when no spin is
            // left, so a full stock is the result, not a sum.
            Save().PlayerData().SpinCount = MAX_SPINS;
            // The raised count is what CanSpin and OnSpinClick compare with the limit; it grows on
            // success only, so a failed or broken-off video uses up no refill.
            Save().GetSpinByAdsTimes(Save().GetSpinByAdsTimes() + 1);
            Save().SavePlayerData(true);
        },
        [](const std::string& result) { Engine::Log::Info("SpinPanel: the refill video failed: " + result); });
    // No advert could be started, so neither callback is waited for. The message gets no action,
    // since there is nothing to pay and the spin page is still in place behind it.
    if (!shown) {
        ShowNoVideoMessage(nullptr);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The spin

PendingSpinReward SpinPanel::DrawPrize(DrawSource random) {
    const MyConfigManager& config = Singleton<MyConfigManager>::Instance();
    PendingSpinReward prize;
    // The segment is drawn first and everything else follows from it; kind and count come from the
    // wheel's own table, so the prize matches the place where the wheel stops.
    prize.Segment = config.GetSpinSegment(prize.Multi, random);
    const SpinReward& segment = circularList[static_cast<size_t>(prize.Segment)];
    prize.Type = segment.Type;
    prize.Count = segment.Count;
    if (prize.Type == ENUM_REWARD::Fruit) {
        prize.FruitID = MyConfigManager::GetFruitReward(random);
    } else if (prize.Type == ENUM_REWARD::CommonPuzzle) {
        prize.PuzzleName = config.GetPuzzleReward(random);
        // With no puzzle name drawn, the segment still has to give something: the name becomes
        // card1, which the next step turns into one card ticket.
        if (prize.PuzzleName.empty()) {
            prize.PuzzleName = CARD1;
        }
        // Tickets have no segment of their own. A draw of card2 lands on the puzzle segment but
        // changes the kind to ClassicCardTicket and the count to 2; Segment stays as drawn so the
        // wheel still knows where to stop.
        if (prize.PuzzleName == CARD1 || prize.PuzzleName == CARD2) {
            prize.Type = ENUM_REWARD::ClassicCardTicket;
            prize.Count = prize.PuzzleName == CARD1 ? 1.0f : 2.0f;
        }
    }
    return prize;
}

// Fills the panel's fields and the saved record from one draw, in memory only. The caller has to
// save afterwards, together with the spent spin.
void SpinPanel::DrawReward() {
    const PendingSpinReward prize = DrawPrize();
    rewardSegment = prize.Segment;
    rewardType = prize.Type;
    rewardCount = prize.Count;
    rewardMulti = prize.Multi;
    fruitIndex = prize.FruitID;
    puzzleName = prize.PuzzleName;
    // A spin that wins nothing owes nothing.
    Save().SpinReward() = prize.Type == ENUM_REWARD::None ? PendingSpinReward{} : prize;
}

void SpinPanel::StartSpin() {
    Game().PlaySound("spin");
    // With this button hidden, the close and back-key handlers refuse to act until TurnToSpinPage
    // shows it again.
    SetActive(closeBtn.Get(), false);
    SetActive(spinBtn.Get(), false);
    SetActive(tipsTxt.Get(), false);
    // Without a disc nothing would report the end of the turn, so the prize is shown at once.
    if (!wheel) {
        ShowReward();
        return;
    }
    wheel->Spin(
        rewardSegment,
        [this] {
            if (spinMask) {
                CreateSequence({Tweens::Fade(spinMask, 1.0f, MASK_FADE_SECONDS)});
            }
        },
        [this] { ShowReward(); });
}

// Tests a saved record against the present wheel, whose table may differ from the one it was drawn
// on. The segment's range is checked first because it is then used as an index, and each kind has
// to be one that this segment can give.
bool SpinPanel::FitsWheel(const PendingSpinReward& owed) {
    if (owed.Segment < 0 || owed.Segment >= static_cast<int32_t>(circularList.size())) {
        return false;
    }
    const SpinReward& segment = circularList[static_cast<size_t>(owed.Segment)];
    switch (segment.Type) {
    case ENUM_REWARD::Coin:
    case ENUM_REWARD::Cash:
        // The multiplier is a factor in the payment, so a stored 0 would pay nothing and a huge
        // one far too much; only 1 to 5 are accepted.
        return owed.Type == segment.Type && owed.Multi >= 1 && owed.Multi <= 5;
    case ENUM_REWARD::Fruit:
        return owed.Type == ENUM_REWARD::Fruit && owed.FruitID >= 0 && owed.FruitID < PlayerData::FRUIT_KIND_COUNT;
    case ENUM_REWARD::CommonPuzzle:
        // Tickets are checked under the puzzle segment because DrawPrize makes them from its draw.
        // The name must be one of the two card names, as the number of tickets is worked out from
        // it.
        if (owed.Type == ENUM_REWARD::ClassicCardTicket) {
            return owed.PuzzleName == CARD1 || owed.PuzzleName == CARD2;
        }
        return owed.Type == ENUM_REWARD::CommonPuzzle &&
               Singleton<MyConfigManager>::Instance().IsConfiguredPuzzle(owed.PuzzleName);
    default:
        // The no-prize segment owes nothing, so a record that points at it does not fit.
        return false;
    }
}

// Returns true when the panel has gone to the prize display, and false when the caller has to show
// the spin page. The record stays in place until the prize is paid or declined, so closing the
// game again loses nothing.
bool SpinPanel::ResumeOwedReward() {
    PendingSpinReward& owed = Save().SpinReward();
    if (!owed.IsOwed()) {
        return false;
    }
    if (!FitsWheel(owed)) {
        Engine::Log::Warning("SpinPanel: the record owes a prize of kind " +
                             std::to_string(static_cast<int>(owed.Type)) + " on segment " +
                             std::to_string(owed.Segment) + ", which the wheel does not have; it is dropped");
        owed = PendingSpinReward{};
        Save().SavePlayerData(false);
        return false;
    }
    // The amounts come from the wheel itself; the record only says which segment and what the draw added.
    const SpinReward& segment = circularList[static_cast<size_t>(owed.Segment)];
    rewardSegment = owed.Segment;
    rewardType = owed.Type;
    // A ticket's count can't come from the segment, which holds the count for puzzle pieces; it
    // follows from the name as in DrawPrize: card2 gives 2, card1 gives 1.
    rewardCount =
        owed.Type == ENUM_REWARD::ClassicCardTicket ? (owed.PuzzleName == CARD2 ? 2.0f : 1.0f) : segment.Count;
    rewardMulti = owed.Multi;
    fruitIndex = owed.FruitID;
    puzzleName = owed.PuzzleName;
    // Puts the panel in the state it would have after a turn, so refreshes keep the spin button
    // hidden although no spin was taken from the count.
    isSpin = true;
    isCollectReward = false;
    // A stored watched flag counts for coins and cash alone; puzzle pieces, fruit and tickets are
    // paid without a multiplier.
    isMultiWatched = owed.MultiWatched && IsMultipliable(rewardType);
    SetActive(closeBtn.Get(), false);
    SetActive(spinBtn.Get(), false);
    SetActive(tipsTxt.Get(), false);
    if (wheel) {
        wheel->RestOn(rewardSegment);
    }
    // Darkened at once, without the fade, because the wheel is placed on its segment and does not
    // turn here.
    if (Engine::Node* mask = spinMask.Get()) {
        mask->alpha = 1.0f;
    }
    ShowReward();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// The prize

void SpinPanel::ShowReward() {
    if (IsClosed()) {
        return;
    }
    switch (rewardType) {
    case ENUM_REWARD::None:
        // A loss needs no answer from the player: the page waits, the mask fades and the spin page
        // returns. Keeping the sequence in pageSeq_ lets an earlier return cancel it.
        pageSeq_ = CreateSequence({NONE_RETURN_DELAY, Tweens::Fade(spinMask, 0.0f, MASK_FADE_SECONDS),
                                   std::function<void()>([this] { TurnToSpinPage(); })});
        return;
    case ENUM_REWARD::Coin:
    case ENUM_REWARD::Cash:
        // Coins and cash wait on the display for one of its two buttons; nothing is paid yet.
        UpdateRewardStatus();
        Game().PlaySound("reward");
        return;
    case ENUM_REWARD::Fruit:
    case ENUM_REWARD::CommonPuzzle:
    case ENUM_REWARD::ClassicCardTicket: {
        UpdateRewardStatus();
        if (!dialogs_.Reward) {
            return;
        }
        // Paying has to come before the return to the spin page. The return clears isCollectReward
        // for the next prize; in the opposite order the flag would stay set and the next prize
        // would be refused.
        const std::function<void()> pay = WhileOpen([](SpinPanel& panel) {
            panel.AddReward(false);
            panel.TurnToSpinPage();
        });
        const std::function<void()> decline = WhileOpen([](SpinPanel& panel) { panel.DeclineReward(); });
        dialogs_.Reward(rewardType, rewardCount, true, false, 1, decline, pay, fruitIndex, puzzleName);
        return;
    }
    default:
        TurnToSpinPage();
        return;
    }
}

// Prepares the display for the current prize, fresh or resumed, without paying it. Coins and cash
// also get the reel and the buttons; for the other kinds these stay hidden and the spin counter
// remains visible.
void SpinPanel::UpdateRewardStatus() {
    Engine::Node* node = rewardNode.Get();
    if (!node) {
        return;
    }
    node->SetActive(true);
    // The node starts at nothing because it keeps the scale of the prize shown before; without
    // this the growing-in would be seen only once.
    node->scale = {0.0f, 0.0f};
    CreateSequence({Tweens::Scale(rewardNode, 1.0f, REWARD_GROW_SECONDS)});
    if (Engine::Node* bg = rewardBg.Get()) {
        bg->alpha = 0.0f;
        CreateSequence({Tweens::Fade(rewardBg, 1.0f, REWARD_GROW_SECONDS)});
    }
    if (Engine::Node* light = FindChild(node, REWARD_LIGHT)) {
        // The light's turn repeats without end, so the one from an earlier prize is stopped before
        // another is started on the same node.
        lightSeq_.Kill();
        lightSeq_ = CreateSequence(
            {Tweens::Rotate(light->Handle(), light->rotation - 360.0f, LIGHT_TURN_SECONDS, Engine::Ease::Linear)});
        lightSeq_.SetLoops(-1, Engine::LoopType::Incremental);
    }
    if (Engine::Node* icon = FindChild(node, REWARD_ICON)) {
        Engine::ImageComponent& image = icon->Image() ? *icon->Image() : icon->AddImage();
        image.sprite = RewardSprite(rewardType, fruitIndex, puzzleName);
        icon->SetSize({REWARD_ICON_SIZE, REWARD_ICON_SIZE});
    }
    SetActive(FindChild(node, REWARD_PUZZLE_BADGE), rewardType == ENUM_REWARD::CommonPuzzle);
    const bool multipliable = IsMultipliable(rewardType);
    // A drawn multiplier stays secret until its video has been watched: 50 coins with multiplier 3
    // read "+50" on a first visit, and "+150" when the video was watched at an earlier one.
    const int32_t shownMulti = isMultiWatched ? rewardMulti : 1;
    if (Engine::Node* count = rewardCountTxt.Get()) {
        count->SetText(CountText(rewardType, rewardCount * static_cast<float>(shownMulti)));
    }
    // A video watched at an earlier visit has earned the multiplier already: only the collect button is left.
    SetActive(FindChild(node, REWARD_CAPTION), multipliable && !isMultiWatched);
    SetActive(multiTrans.Get(), multipliable && !isMultiWatched);
    // Active for a watched prize as well, since the collect button lives in this node; the video
    // button inside it is switched off separately.
    SetActive(adsNode.Get(), multipliable);
    SetActive(adsBtn.Get(), multipliable && !isMultiWatched);
    SetActive(noBtn.Get(), multipliable);
    SetActive(countNode.Get(), !multipliable);
    if (multipliable && multiCtrl) {
        // The multiplier differs from prize to prize, so the reel gets it anew each time.
        // EndMultiSlots runs when the reel has stopped and leads on to the payment.
        multiCtrl->UpdateParams(rewardMulti, [this] { EndMultiSlots(); });
        multiCtrl->WarmUp();
    }
}

// Wraps an action for a dialog that may outlive the panel. The weak pointer neither keeps the
// panel alive nor touches a destroyed one, and a closed panel ignores the call. The panel has to
// be owned by a shared_ptr, as Open creates it.
std::function<void()> SpinPanel::WhileOpen(std::function<void(SpinPanel&)> action) {
    std::weak_ptr<BasePanel> weak = weak_from_this();
    return [weak, action = std::move(action)] {
        std::shared_ptr<BasePanel> self = weak.lock();
        if (self && !self->IsClosed()) {
            action(static_cast<SpinPanel&>(*self));
        }
    };
}

void SpinPanel::OnAdsClick() {
    if (IsClosed() || isCollectReward || isMultiSpinning || isMultiWatched || !IsMultipliable(rewardType)) {
        return;
    }
    // Shares the frame marker with AskForRefill, so two taps in one frame ask for one video,
    // whichever buttons they hit.
    const uint64_t frame = Engine::Runtime::Get().Time().frameCount;
    if (videoAskedFrame_ && *videoAskedFrame_ == frame) {
        return;
    }
    videoAskedFrame_ = frame;
    // Remembers which prize the video is for. By the time it answers, the panel may have paid that
    // prize and moved on, and the callback compares against this copy.
    const int32_t segment = rewardSegment;
    std::weak_ptr<BasePanel> weak = weak_from_this();
    const bool shown = Singleton<MyAdManager>::Instance().ShowRewardedVideo(
        [weak, segment](const std::string& result) {
            if (result != MyAdManager::RESULT_SUCCESS) {
                return;
            }
            // Watched: the record owes the prize multiplied from now on, so a game closed during the reel still
            // pays it; a prize collected meanwhile is not paid again.
            PendingSpinReward& owed = Save().SpinReward();
            if (owed.IsOwed() && owed.Segment == segment && !owed.MultiWatched) {
                owed.MultiWatched = true;
                Save().SavePlayerData(true);
            }
            std::shared_ptr<BasePanel> self = weak.lock();
            if (!self || self->IsClosed()) {
                return;
            }
            SpinPanel& panel = static_cast<SpinPanel&>(*self);
            // The record was updated above even for a closed panel; the reel starts only if this
            // panel still shows the same unpaid prize.
            if (panel.isCollectReward || panel.rewardSegment != segment) {
                return;
            }
            // The two flags do different work: the watched one makes the collect button pay the
            // multiplied amount, and the spinning one blocks the buttons until the count-up has
            // ended.
            panel.isMultiWatched = true;
            panel.isMultiSpinning = true;
            panel.SetActive(panel.adsNode.Get(), false);
            panel.SetActive(panel.FindChild(panel.rewardNode.Get(), REWARD_CAPTION), false);
            if (panel.multiCtrl) {
                panel.multiCtrl->StartSlots();
            } else {
                // Without a reel there is no stop to wait for, so the count-up and the payment
                // follow directly.
                panel.EndMultiSlots();
            }
        },
        // A failed video leaves the offer as it was.
        [](const std::string& result) { Engine::Log::Info("SpinPanel: the multiplier video failed: " + result); });
    // When no video is available the player still gets the plain prize, after dismissing the
    // message. The flags are tested again at that point because the prize may have been settled
    // while the message was open.
    if (!shown) {
        ShowNoVideoMessage(WhileOpen([](SpinPanel& panel) {
            if (!panel.isCollectReward && !panel.isMultiSpinning) {
                panel.AddReward(false);
                panel.ReturnToSpinPageAfter(RETURN_AFTER_PAY);
            }
        }));
    }
}

void SpinPanel::OnNoClick() {
    if (IsClosed() || isCollectReward || isMultiSpinning) {
        return;
    }
    // On a first visit this pays the plain amount. For a prize resumed after its video was watched
    // it pays the multiplied one, so 50 coins with multiplier 3 give 150.
    AddReward(isMultiWatched);
    ReturnToSpinPageAfter(RETURN_AFTER_PAY);
}

void SpinPanel::EndMultiSlots() {
    if (IsClosed() || isCollectReward) {
        return;
    }
    // The count-up runs from the plain to the multiplied amount, such as 50 to 150, and changes
    // the text only. The wallet is credited once, by AddReward after the last value.
    const float from = rewardCount;
    const float to = rewardCount * static_cast<float>(rewardMulti);
    // The counter captures the handle and the kind, not the panel, and looks the node up at every
    // step, so a label that has gone is skipped.
    const Engine::NodeHandle count = rewardCountTxt;
    const ENUM_REWARD type = rewardType;
    CreateSequence({Tweens::Counter(
                        from, to, COUNT_UP_SECONDS,
                        [count, type](float value) {
                            if (Engine::Node* text = count.Get()) {
                                text->SetText(CountText(type, value));
                            }
                        },
                        Engine::Ease::Linear),
                    std::function<void()>([this] {
                        // Cleared before the payment, since the reel's work is done and the return
                        // to the spin page is next.
                        isMultiSpinning = false;
                        AddReward(true);
                        ReturnToSpinPageAfter(RETURN_AFTER_PAY);
                    })});
}

void SpinPanel::ReturnToSpinPageAfter(float seconds) {
    // Just one return may be pending; a new request replaces the old one and its delay starts
    // over.
    pageSeq_.Kill();
    pageSeq_ = CreateSequence({seconds, std::function<void()>([this] { TurnToSpinPage(); })});
}

void SpinPanel::ShowNoVideoMessage(std::function<void()> onButton) {
    if (!dialogs_.Tips) {
        return;
    }
    const std::string ok = Texts().GetText(ConstData::MSGBOX_DEFAULT_OK);
    // The same action goes into both of the box's callbacks, so both lead to the same result. It
    // may be empty, as for a failed refill.
    dialogs_.Tips(Texts().GetText(ConstData::MSGBOX_DEFAULT_TITLE), Texts().GetText(ConstData::VIDEO_NOT_PREPARED), ok,
                  ok, onButton, onButton, true);
}

// ---------------------------------------------------------------------------------------------------------------
// Paying

void SpinPanel::DeclineReward() {
    if (IsClosed() || isCollectReward) {
        return;
    }
    // Declining settles the prize without paying. The flag blocks a later payment, and clearing
    // the saved record keeps the prize from coming back at the next visit.
    isCollectReward = true;
    Save().SpinReward() = PendingSpinReward{};
    Save().SavePlayerData(false);
    TurnToSpinPage();
}

void SpinPanel::AddReward(bool isMulti) {
    if (IsClosed() || isCollectReward) {
        return;
    }
    // Set before anything is credited: the dialogs and events below can lead back into this panel,
    // and a second call then pays nothing.
    isCollectReward = true;
    // The multiplier applies to coins and cash only; the other cases below pay rewardCount as it
    // is.
    const int32_t m = isMulti ? rewardMulti : 1;
    rewardMulti = m;
    // Nothing is offered any more; a multiplied prize keeps its reel showing the multiplier it landed on.
    SetActive(adsNode.Get(), false);
    if (!isMulti) {
        SetActive(multiTrans.Get(), false);
    }
    MySaveManager& save = Save();
    PlayerData& player = save.PlayerData();
    // The record owes nothing once it holds the prize: both go into the same write.
    save.SpinReward() = PendingSpinReward{};
    // The flying coins or cash start from the prize picture, so its handle goes along with the
    // event.
    Engine::NodeHandle icon = FindHandle(rewardNode.Get(), REWARD_ICON);
    switch (rewardType) {
    case ENUM_REWARD::Coin: {
        const float amount = rewardCount * static_cast<float>(m);
        // The fraction is dropped after multiplying, not before: 2.5 with multiplier 3 is 7.5 and
        // credits 7, where cutting first would give 6.
        const int32_t coins = Whole(amount);
        player.Coin = AddClamped(player.Coin, coins);
        // Saved before the event goes out, so whoever reacts to the flight finds the new balance
        // already stored.
        save.SavePlayerData(true);
        Singleton<BIManager>::Instance().SendCoinChange(BIEvents::SOURCE_SPIN, coins, player.Coin);
        MyEventHandler::Brocast(
            ConstData::EVENTS_ON_START_REWARD_FLY, MyEventHandler::ALL,
            EventData{EventValue(icon), EventValue(std::string_view("icon_coin")), EventValue(amount)});
        break;
    }
    case ENUM_REWARD::Cash: {
        const float amount = rewardCount * static_cast<float>(m);
        // Cash keeps its fraction, so it goes through Wallet and not through Whole and AddClamped.
        Wallet::Add(player.Cash, amount);
        save.SavePlayerData(true);
        MyEventHandler::Brocast(
            ConstData::EVENTS_ON_START_REWARD_FLY, MyEventHandler::ALL,
            EventData{EventValue(icon), EventValue(std::string_view("icon_cash")), EventValue(amount)});
        Singleton<BIManager>::Instance().SendCashChange(BIEvents::SOURCE_SPIN, amount, player.Cash);
        break;
    }
    case ENUM_REWARD::ClassicCardTicket: {
        const int32_t tickets = Whole(rewardCount);
        if (dialogs_.Reward2) {
            dialogs_.Reward2(ENUM_REWARD::ClassicCardTicket, static_cast<float>(tickets), 0, "");
        }
        player.CardTickets = AddClamped(player.CardTickets, tickets);
        save.SavePlayerData(true);
        break;
    }
    case ENUM_REWARD::Fruit: {
        const int32_t fruits = Whole(rewardCount);
        if (dialogs_.Reward2) {
            dialogs_.Reward2(ENUM_REWARD::Fruit, static_cast<float>(fruits), fruitIndex, "");
        }
        // The index selects a counter in the array, so a kind outside it is logged and credits
        // nothing. The record is cleared all the same and the prize does not return.
        if (fruitIndex >= 0 && static_cast<size_t>(fruitIndex) < player.FruitCount.size()) {
            int32_t& held = player.FruitCount[static_cast<size_t>(fruitIndex)];
            held = AddClamped(held, fruits);
        } else {
            Engine::Log::Error("SpinPanel: fruit kind " + std::to_string(fruitIndex) + " is not a fruit");
        }
        save.SavePlayerData(true);
        break;
    }
    case ENUM_REWARD::CommonPuzzle: {
        const int32_t pieces = Whole(rewardCount);
        if (dialogs_.Reward2) {
            dialogs_.Reward2(ENUM_REWARD::CommonPuzzle, static_cast<float>(pieces), 0, puzzleName);
        }
        // Counts the win itself, not its pieces: a prize of several pieces still raises this by 1,
        // while the pieces go to the named puzzle below.
        Game().AddPhonePuzzleBySlots += 1;
        save.AddPuzzleData(puzzleName, pieces);
        save.SavePlayerData(true);
        break;
    }
    default:
        // A kind without a case credits nothing, but the cleared record still has to be saved so
        // that it is no longer owed.
        save.SavePlayerData(false);
        break;
    }
}

// Scales the node up and back without end. The sequence is never stopped here, so call it once for
// a node; a second call would have two tweens working on the same scale.
void SpinPanel::Pulse(const Engine::NodeHandle& node) {
    if (!node) {
        return;
    }
    CreateSequence({Tweens::Scale(node, PULSE_SCALE, PULSE_SECONDS, Engine::Ease::Linear)})
        .SetLoops(-1, Engine::LoopType::Yoyo);
}

void SpinPanel::SetLabel(const char* path, const char* key) {
    // A path that is missing from the layout is skipped, so that label simply keeps no text from
    // here.
    if (Engine::Node* node = FindChild(path)) {
        Texts().SetLabel(*node, key);
    }
}

} // namespace Zembrin
