// The puzzle-box screen: its boxes and tokens, the prizes and their dialogs, the banner, the collections list,
// the clover refill by video, and pausing the round while it is open.
//
// Sections:
//   (top, unmarked)     helpers, and PrizePayment (a prize is paid once, whichever dialog action runs)
//   opening             the dialogs, creating and opening the screen, closing, the banner and the progress list
//   per frame           Update, wealth updates, the clover counter
//   the boxes           opening a box, its token, the prizes, the all-clear
//   the clover video
//   texts               the puzzle's title and token texts
#include "minigames/PuzzlePanel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "config/ConfigMgr.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "data/Wallet.h"
#include "engine/core/Log.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/Runtime.h"
#include "engine/core/SpriteCache.h"
#include "minigames/PuzzleProgress.h"
#include "round/MyGameManager.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "services/TextFormat.h"
#include "ui/MyUIManager.h"
#include "ui/scroll/RecurWrapScroll.h"

namespace Zembrin {
namespace {

namespace Tweens = Engine::NodeTweens;

constexpr const char* COMMON_ATLAS = "Atlases/Common";
// Fruit pictures are named by kind + 1 in the fruit atlas, and drawn at the token picture's own size.
constexpr const char* FRUIT_SPRITE_PREFIX = "Fruits/";
// The puzzle names that the draw hands out as card tickets instead of a piece.
constexpr const char* CARD1 = "card1";
// OnBoxClick() turns card1 into one ticket and card2 into two. It also falls back to card1 when
// the puzzle draw gives no name.
constexpr const char* CARD2 = "card2";

MySaveManager& Save() {
    return Singleton<MySaveManager>::Instance();
}
Localization& Texts() {
    return Singleton<Localization>::Instance();
}

// "+12" for whole amounts, "+0.05" for cash.
std::string WholeText(float count) {
    // The cast drops a fraction instead of rounding it: 12.9 shows as "+12".
    return "+" + std::to_string(static_cast<int32_t>(count));
}
std::string CashText(float count) {
    // Shows up to three decimals and leaves out trailing zeros. The fallback, used when formatting
    // gives no value, writes six decimals: 0.05 becomes "+0.050000".
    return TextFormat::Format("+{0:0.###}", {count}).value_or("+" + std::to_string(count));
}

// What taking one prize pays: at most once, whichever of the dialog's actions runs (the reward dialog should run
// only one of them, but a second call must not pay twice).
class PrizePayment {
public:
    // The flag is shared by every action made from this object, so taking the plain amount also
    // uses up the multiplied one. It lives on the heap because the object itself is a local of
    // OfferPrize(), while the actions are kept by the dialog and run later.
    explicit PrizePayment(DialogOpeners::ReceivedOpener notice)
        : paid_(std::make_shared<bool>(false)), notice_(std::move(notice)) {}

    std::function<void()> Coin(int32_t amount) const {
        // The closure takes its own copy of the notice opener, so it does not refer back to this
        // object, which may be gone when the action runs.
        return Guard([notice = notice_, amount] {
            if (notice) {
                notice(ENUM_REWARD::Coin, static_cast<float>(amount), 0, "");
            }
            PlayerData& player = Save().PlayerData();
            Wallet::Add(player.Coin, amount);
            Save().SavePlayerData(true);
            // Reported after the amount was added, because the last argument is the new balance.
            Singleton<BIManager>::Instance().SendCoinChange(BIEvents::SOURCE_PUZZLE_PANEL, amount, player.Coin);
        });
    }
    // OfferPrize() may ask for two of these for one prize, the plain and the multiplied amount.
    // Whichever runs first pays, and the other then only logs a warning.
    std::function<void()> Cash(float amount) const {
        return Guard([notice = notice_, amount] {
            if (notice) {
                notice(ENUM_REWARD::Cash, amount, 0, "");
            }
            PlayerData& player = Save().PlayerData();
            Wallet::Add(player.Cash, amount);
            Save().SavePlayerData(true);
            Singleton<BIManager>::Instance().SendCashChange(BIEvents::SOURCE_PUZZLE_PANEL, amount, player.Cash);
        });
    }
    // Takes the same steps as coins and cash, but sends no balance report.
    std::function<void()> CardTickets(int32_t amount) const {
        return Guard([notice = notice_, amount] {
            if (notice) {
                notice(ENUM_REWARD::ClassicCardTicket, static_cast<float>(amount), 0, "");
            }
            Wallet::Add(Save().PlayerData().CardTickets, amount);
            Save().SavePlayerData(true);
        });
    }
    std::function<void()> Fruit(float count, int32_t kind) const {
        return Guard([notice = notice_, count, kind] {
            if (notice) {
                notice(ENUM_REWARD::Fruit, count, kind, "");
            }
            std::vector<int32_t>& fruits = Save().PlayerData().FruitCount;
            // The kind indexes the record's list directly, so one outside it is logged and adds
            // nothing.
            if (kind >= 0 && kind < static_cast<int32_t>(fruits.size())) {
                Wallet::Add(fruits[static_cast<size_t>(kind)], 1);
            } else {
                Engine::Log::Error("PuzzlePanel: fruit kind " + std::to_string(kind) + " is not a fruit");
            }
            Save().SavePlayerData(true);
        });
    }
    std::function<void()> Puzzle(float count, const std::string& name) const {
        return Guard([notice = notice_, count, name] {
            if (notice) {
                notice(ENUM_REWARD::CommonPuzzle, count, 0, name);
            }
            Save().AddPuzzleData(name, 1);
            Save().SavePlayerData(true);
        });
    }

private:
    // Wraps a payment so that it runs at most once for all actions sharing paid_. The flag is set
    // before pay() runs, so a second call made from inside the payment, for example through the
    // notice it opens, already finds the prize taken.
    std::function<void()> Guard(std::function<void()> pay) const {
        return [paid = paid_, pay = std::move(pay)] {
            if (*paid) {
                Engine::Log::Warning("PuzzlePanel: a prize was taken twice; it is paid once");
                return;
            }
            *paid = true;
            pay();
        };
    }

    std::shared_ptr<bool> paid_;
    DialogOpeners::ReceivedOpener notice_;
};

} // namespace

// --- opening ---

void PuzzlePanel::NewPanel() {
    NewPanel(DialogOpeners::Real());
}

// The dialogs are bound before the UI manager receives the panel, so InitPanel() and everything
// after it find them in place. The caller shares ownership of the panel it gets back.
std::shared_ptr<PuzzlePanel> PuzzlePanel::NewPanel(Dialogs dialogs) {
    auto panel = std::make_shared<PuzzlePanel>();
    panel->dialogs_ = std::move(dialogs);
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Popup, RES_PATH, panel);
    return panel;
}

PuzzlePanel::PuzzlePanel() = default;
PuzzlePanel::~PuzzlePanel() = default;

// Builds the screen in an order its last steps rely on: the clover refresh needs the counter and
// the video button, and RewardInit() needs the boxes and the reward node. Nodes missing from the
// template are skipped, so the rest of the screen still works.
void PuzzlePanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);

    // A banner advert covers the bottom of the screen: the collections list moves up out of its way.
    if (Singleton<ConfigMgr>::Instance().CanShowBanner()) {
        if (Engine::Node* progress = FindChild("node_progress")) {
            progress->anchoredPosition = {0.0f, PROGRESS_Y_WITH_BANNER};
        }
    }

    // This pause and the OnSideVisitOpen() below are undone in OnClose(). A change to one side
    // needs the matching change on the other.
    Singleton<MyGameManager>::Instance().GamePause(false);
    MyEventHandler::Brocast(ConstData::EVENTS_ON_PERIPHERAL_OPEN, MyEventHandler::ALL,
                            EventData{EventValue(ObjectRef::Of<BasePanel>(this))});
    Singleton<MyAdManager>::Instance().OnSideVisitOpen();

    InitBanner();
    InitProgress();

    if (Engine::Node* count = FindChild("node_clover/txt_count")) {
        cloverCountTxt = count->Handle();
    }
    if (Engine::Node* ads = FindChild("btn_ads")) {
        adsBtn = ads->Handle();
        AddButtonClick(ads, [this] { OnAdsClick(); });
        // One scaling step repeated without end. Yoyo plays every second pass backwards, so the
        // button swells and shrinks instead of jumping back to its first size.
        adsPulse_ = CreateSequence({Tweens::Scale(adsBtn, PULSE_SCALE, PULSE_SECONDS, Engine::Ease::Linear)});
        adsPulse_.SetLoops(-1, Engine::LoopType::Yoyo);
    }
    if (Engine::Node* no = FindChild("btn_no")) {
        noBtn = no->Handle();
        SetActive(no, false);
    }
    if (Engine::Node* tips = FindChild("node_tips")) {
        tipsNode = tips->Handle();
        // Hidden until a box is tapped without a clover; OnBoxClick() then shows it for
        // TIPS_SECONDS.
        SetActive(tips, false);
        if (Engine::Node* text = FindChild(tips, "txt_content")) {
            Texts().SetLabel(*text, ConstData::PUZZLE_BOX_NO_CLOVER);
        }
    }
    if (Engine::Node* title = FindChild("node_best_prize/txt_title")) {
        Texts().SetLabel(*title, ConstData::PUZZLE_BOX_GRAND_PRIZES);
    }
    // Has to run after the video button was looked up, since it also decides whether that button
    // shows.
    RefreshClover();

    Engine::Node* boxes = FindChild("node_box");
    for (int32_t i = 0; i < BOX_COUNT; ++i) {
        Engine::Node* box = FindChild(boxes, "btn_" + std::to_string(i + 1));
        // A missing box is kept as an empty handle, so the position in boxBtns stays equal to the
        // BoxID stored in the record.
        boxBtns.push_back(box ? box->Handle() : Engine::NodeHandle());
        if (box) {
            AddButtonClick(box, [this, i] { OnBoxClick(i); });
        }
    }
    if (Engine::Node* reward = FindChild("node_reward")) {
        rewardNode = reward->Handle();
    }
    // Comes last because it hides boxes through boxBtns and places tokens under rewardNode.
    RewardInit();
}

void PuzzlePanel::OpenPanel(const PanelArgs& args) {
    BasePanel::OpenPanel(args);
    MyEventHandler::Register(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                             GameEventHandler::Bind<&PuzzlePanel::OnPlayerWealthUpdate>(this));
}

// Undoes the registration of OpenPanel(). The handler is bound to this object, so event, method
// and object must be the same in both places.
void PuzzlePanel::UnRegisterEvent() {
    MyEventHandler::Unregister(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                               GameEventHandler::Bind<&PuzzlePanel::OnPlayerWealthUpdate>(this));
    BasePanel::UnRegisterEvent();
}

void PuzzlePanel::OnClose() {
    BasePanel::OnClose();
    Singleton<MyGameManager>::Instance().GameContinue();
    Singleton<MyAdManager>::Instance().OnSideVisitClose();
}

// Lays the puzzle pictures out as one row for Update() to move. The template's own item serves the
// first puzzle and is the pattern cloned for the others. Without the parent or that item prizeList
// stays empty, and Update() moves nothing.
void PuzzlePanel::InitBanner() {
    Engine::Node* parent = FindChild("node_best_prize/node_items/node_parent");
    Engine::Node* first = FindChild(parent, "item_1");
    if (Engine::Node* end = FindChild("node_best_prize/node_items/end_pos")) {
        // A world x, which Update() compares with the items' world positions.
        prizeEndPos = end->WorldPosition().x;
    }
    if (!parent || !first) {
        return;
    }
    const std::vector<std::string>& puzzles = Singleton<MyConfigManager>::Instance().PuzzleList;
    // A picture may finish loading after the screen is gone, so the callback holds the panel
    // weakly and locks it before use.
    const std::weak_ptr<BasePanel> self = weak_from_this();
    for (size_t i = 0; i < puzzles.size(); ++i) {
        Engine::Node* item = first;
        if (i > 0) {
            item = parent->AddChild(first->Clone());
            item->SetName("item_" + std::to_string(i + 1));
            // Items stand prizeSpace apart: the third one starts two spaces after the first.
            // Update() relies on this even spacing when it wraps an item round.
            item->anchoredPosition = first->anchoredPosition + Engine::Vec2{prizeSpace * static_cast<float>(i), 0.0f};
        }
        prizeList.push_back(item->Handle());
        Engine::Node* icon = FindChild(item, "img_icon");
        if (!icon) {
            continue;
        }
        // The first load to finish starts the row moving, even when its picture was not found, so
        // a missing picture cannot hold the banner still.
        LoadSprite(COMMON_ATLAS, "icon_" + puzzles[i],
                   [self, icon = icon->Handle()](const Engine::DecodedSprite* sprite) {
                       if (sprite && icon && icon->Image()) {
                           icon->Image()->sprite = sprite->name;
                       }
                       if (auto panel = std::static_pointer_cast<PuzzlePanel>(self.lock())) {
                           panel->startLoop = true;
                       }
                   });
    }
}

void PuzzlePanel::InitProgress() {
    progressScroll = PuzzleProgress::Build(*this);
}

// --- per frame ---

void PuzzlePanel::Update() {
    const float dt = Engine::Runtime::Get().Time().deltaTime;
    if (progressScroll) {
        progressScroll->Update(dt);
    }
    // The row stands still until InitBanner()'s first picture load has finished.
    if (!startLoop || prizeList.empty()) {
        return;
    }
    // The length of the whole row, gaps included, and so the distance an item jumps back. With
    // five items 200 apart it is 1000: the leading item at 1010 goes to 10, which is 200 behind
    // the last one at 210.
    const float loopLength = prizeSpace * static_cast<float>(prizeList.size());
    for (const Engine::NodeHandle& handle : prizeList) {
        Engine::Node* item = handle.Get();
        if (!item) {
            continue;
        }
        item->anchoredPosition.x += prizeSpeed * dt;
        if (item->WorldPosition().x > prizeEndPos) {
            // Subtracting the length, instead of setting a fixed start position, keeps the
            // distance by which the item overshot the end. The gaps therefore stay even at any
            // frame rate.
            item->anchoredPosition.x -= loopLength;
        }
    }
}

// Runs on each wealth event, so a prize paid or a refill by video reaches the list, the counter
// and the video button without those places knowing this screen's nodes.
void PuzzlePanel::OnPlayerWealthUpdate(const EventData& /*data*/) {
    PuzzleProgress::Refresh(progressScroll.get());
    RefreshClover();
}

bool PuzzlePanel::CanGetCloverByAds() {
    // A refill is offered only at exactly zero clovers and below the day's limit. OnAdsClick()
    // relies on the first condition when it sets the count instead of adding to it.
    return Save().PlayerData().CloverCount == 0 && Save().GetCloverByAdsTimes() < MAX_CLOVER_ADS_PER_DAY;
}

void PuzzlePanel::RefreshClover() {
    if (Engine::Node* count = cloverCountTxt.Get()) {
        count->SetText(std::to_string(Save().PlayerData().CloverCount));
    }
    // The button follows the same rule that OnAdsClick() tests, so it shows only when a tap on it
    // can lead to a video.
    SetActive(adsBtn.Get(), CanGetCloverByAds());
}

// --- the boxes ---

void PuzzlePanel::OnBoxClick(int32_t index) {
    if (index < 0 || index >= BOX_COUNT) {
        return;
    }
    // A reference to the live record, not a copy, so a box opened a moment ago is already in it.
    const std::vector<RewardInfo>& opened = Save().OpenedPuzzleBoxReward().AllItems;
    if (std::any_of(opened.begin(), opened.end(), [index](const RewardInfo& item) { return item.BoxID == index; })) {
        return; // a box of this set that is open already (its button is hidden; a stray call opens nothing)
    }
    PlayerData& player = Save().PlayerData();
    // Without a clover no box opens and nothing is saved; the player only sees the hint.
    if (player.CloverCount <= 0) {
        Engine::Node* tips = tipsNode.Get();
        if (!tips) {
            return;
        }
        // Stops the timer of an earlier tap. Otherwise a second tap shortly before the hint
        // disappears would have its hint hidden by the first timer.
        tipsSeq.Kill();
        SetActive(tips, true);
        // The callback holds the node's handle and looks it up again when the time is over, so a
        // hint node destroyed by then is left alone.
        tipsSeq = CreateSequence({TIPS_SECONDS, std::function<void()>([tips = tipsNode] {
                                      if (Engine::Node* node = tips.Get()) {
                                          node->SetActive(false);
                                      }
                                  })});
        return;
    }
    // The clover is spent before the draw and stays spent whatever the player does in the dialog. The save
    // writes the spent clover with the opened box.
    Wallet::Add(player.CloverCount, -1);
    Save().SavePlayerData(true);
    // Hidden before the draw, so the same box cannot be tapped again while its prize is on offer.
    SetActive(boxBtns[static_cast<size_t>(index)].Get(), false);

    float count = 1.0f;
    int32_t multi = 1;
    // The draw returns the prize type and writes the amount and the multiplier through its two
    // reference arguments.
    ENUM_REWARD type = Singleton<MyConfigManager>::Instance().GetCloverReward(count, multi);
    if (type == ENUM_REWARD::Cash) {
        // The multiplier the video offers, drawn by the player's cash as the slot machine and the prize wheel draw
        // theirs (the amount that draw makes is not used): a real one, where the box's own draw leaves it at x1.
        MyConfigManager::GetSlotsCash(multi);
    }
    int32_t fruitId = 0;
    std::string puzzleName;
    if (type == ENUM_REWARD::Fruit) {
        fruitId = MyConfigManager::GetFruitReward();
    } else if (type == ENUM_REWARD::CommonPuzzle) {
        puzzleName = Singleton<MyConfigManager>::Instance().GetPuzzleReward();
        // A draw that names no puzzle is treated as card1, so the box still gives one ticket.
        if (puzzleName.empty()) {
            puzzleName = CARD1;
        }
        if (puzzleName == CARD1 || puzzleName == CARD2) {
            // From here on the prize is an ordinary ticket prize: card2 becomes type
            // ClassicCardTicket with count 2 and no puzzle name. Dialog, token and record then
            // need no special case for the two card names.
            type = ENUM_REWARD::ClassicCardTicket;
            count = puzzleName == CARD1 ? 1.0f : 2.0f;
            puzzleName.clear();
        }
    }
    // The dialog gets the multiplier, while GenerateReward() below gets only the drawn amount.
    // Cash of 0.5 at x3 can pay 1.5, but its token and its record say 0.5.
    OfferPrize(type, count, multi, fruitId, puzzleName);
    // The token shows the prize as drawn: a multiplier is only an offer.
    GenerateReward(type, index, count, true, fruitId, puzzleName, false);
}

// Opens the reward dialog with the payment for this prize. The wallet changes only when the dialog
// runs one of the actions passed to it, not here. Without a reward dialog bound, nothing is
// offered.
void PuzzlePanel::OfferPrize(ENUM_REWARD type, float count, int32_t multi, int32_t fruitId,
                             const std::string& puzzleName) {
    if (!dialogs_.Reward) {
        return;
    }
    const PrizePayment pay(dialogs_.Reward2);
    // Used for coins and cash only; tickets, fruit and puzzle pieces are paid without the
    // multiplier.
    const float total = count * static_cast<float>(multi);
    switch (type) {
    case ENUM_REWARD::Coin:
        dialogs_.Reward(type, count, false, false, multi, nullptr, pay.Coin(static_cast<int32_t>(total)), 0, "");
        break;
    case ENUM_REWARD::Cash:
        if (multi > 1) {
            // "Collect" takes the plain amount, a watched video the multiplied one.
            dialogs_.Reward(type, count, false, true, multi, pay.Cash(count), pay.Cash(total), 0, "");
        } else {
            // With nothing to multiply by (a wealthy player's draw), no video is offered for it.
            dialogs_.Reward(type, count, false, false, 1, nullptr, pay.Cash(count), 0, "");
        }
        break;
    case ENUM_REWARD::ClassicCardTicket: {
        // The shown and the paid number of tickets both come from this whole number, so they
        // cannot differ by a fraction.
        const int32_t tickets = static_cast<int32_t>(count);
        dialogs_.Reward(type, static_cast<float>(tickets), true, false, multi, nullptr, pay.CardTickets(tickets), 0,
                        "");
        break;
    }
    case ENUM_REWARD::Fruit:
        dialogs_.Reward(type, count, true, false, multi, nullptr, pay.Fruit(count, fruitId), fruitId, "");
        break;
    case ENUM_REWARD::CommonPuzzle:
        dialogs_.Reward(type, count, true, false, multi, nullptr, pay.Puzzle(count, puzzleName), 0, puzzleName);
        break;
    default:
        break; // nothing won: no dialog
    }
}

// Clones the template that fits the prize type and returns the copy, or null for a type with no
// token or when the template is missing. An empty box has a token of its own, so an opened box
// shows something even when nothing was won.
Engine::Node* PuzzlePanel::MakeToken(ENUM_REWARD type) {
    const char* templateName = nullptr;
    switch (type) {
    case ENUM_REWARD::None:
        templateName = "empty_item";
        break;
    case ENUM_REWARD::Coin:
    case ENUM_REWARD::Cash:
    case ENUM_REWARD::ClassicCardTicket:
    case ENUM_REWARD::Fruit:
        templateName = "normal_item";
        break;
    case ENUM_REWARD::CommonPuzzle:
        templateName = "puzzle_item";
        break;
    default:
        return nullptr;
    }
    Engine::Node* parent = rewardNode.Get();
    Engine::Node* prototype = FindChild(parent, templateName);
    if (!prototype) {
        return nullptr;
    }
    // The copy goes under rewardNode, where CheckIsAllClear() later looks for the tokens to
    // remove. The template itself stays unchanged for the next box.
    Engine::Node* token = parent->AddChild(prototype->Clone());
    token->SetActive(true);
    return token;
}

// Serves two cases. With init false a box was just opened: it is added to the record and its token
// starts lit. With init true the token is rebuilt from the record, so nothing is stored again and
// the plain background shows at once.
void PuzzlePanel::GenerateReward(ENUM_REWARD type, int32_t index, float count, bool anim, int32_t fruitId,
                                 const std::string& puzzleName, bool init) {
    if (index < 0 || index >= BOX_COUNT) {
        return;
    }
    if (!init) {
        // Recorded before the token is built, so a box whose template is missing still counts as
        // open at the next visit.
        Save().OpenedPuzzleBoxReward().AllItems.emplace_back(index, type, count, fruitId, puzzleName);
        Save().SaveOpenedPuzzleBoxReward();
    }
    Engine::Node* token = MakeToken(type);
    if (!token) {
        return;
    }
    // CheckIsAllClear() finds tokens by the start of this name, so the prefix has to stay the same
    // in both places. Box 0 gets "token_1".
    token->SetName("token_" + std::to_string(index + 1));

    // The prize's picture and its text.
    std::string sprite;
    float scale = 1.0f;
    std::string text;
    switch (type) {
    case ENUM_REWARD::Coin:
        sprite = "icon_coin";
        scale = COIN_ICON_SCALE;
        text = WholeText(count);
        break;
    case ENUM_REWARD::Cash:
        sprite = "icon_cash";
        scale = CASH_ICON_SCALE;
        text = CashText(count);
        break;
    case ENUM_REWARD::ClassicCardTicket:
        sprite = "icon_cardTickets";
        scale = TICKET_ICON_SCALE;
        text = WholeText(count);
        break;
    case ENUM_REWARD::Fruit:
        // Fruit sets its picture here and leaves the sprite name empty, so the shared loading step
        // below passes it by. It scales the node instead of resizing it from the picture.
        if (Engine::Node* icon = FindChild(token, "img_icon"); icon && icon->Image()) {
            // Kinds count from 0 and pictures from 1: kind 0 uses "Fruits/1".
            icon->Image()->sprite = FRUIT_SPRITE_PREFIX + std::to_string(fruitId + 1);
            icon->scale = {FRUIT_ICON_SCALE, FRUIT_ICON_SCALE};
        }
        text = WholeText(count);
        break;
    case ENUM_REWARD::CommonPuzzle:
        sprite = "icon_" + puzzleName;
        scale = PUZZLE_ICON_SCALE;
        text = PuzzleTokenText(puzzleName);
        break;
    default:
        break;
    }
    // Fruit and an empty box have no sprite name and skip this. The callback takes a handle,
    // because the token may have been removed by the time the picture arrives.
    if (Engine::Node* icon = FindChild(token, "img_icon"); icon && !sprite.empty()) {
        LoadSprite(COMMON_ATLAS, sprite, [icon = icon->Handle(), scale](const Engine::DecodedSprite* found) {
            Engine::Node* node = icon.Get();
            if (!found || !node || !node->Image()) {
                return;
            }
            node->Image()->sprite = found->name;
            // The size follows the loaded picture, so pictures of different shapes keep their
            // proportions: 100 by 80 at scale 0.5 becomes 50 by 40.
            node->SetSize(found->nativeSize * scale);
        });
    }
    if (Engine::Node* label = FindChild(token, "txt_count")) {
        // For an empty box the text is empty, which clears whatever the template's label held.
        label->SetText(text);
    }

    Engine::Node* bg = FindChild(token, "img_bg");
    Engine::Node* light = FindChild(token, "img_light");
    // Background and light are never both switched on here: a rebuilt token starts with the
    // background, a new one with the light until its turn ends.
    SetActive(bg, init);
    SetActive(light, !init);
    if (Engine::Node* box = boxBtns[static_cast<size_t>(index)].Get()) {
        // The token and the box have different parents, so the place is passed on as a world
        // position.
        token->SetWorldPosition(box->WorldPosition());
    }
    // Rebuilt tokens stop here and stay at full size. They also start no check for a full set;
    // RewardInit() has made that check before placing them.
    if (!anim) {
        return;
    }
    const Engine::NodeHandle bgHandle = bg ? bg->Handle() : Engine::NodeHandle();
    if (light && light->ActiveSelf()) {
        const Engine::NodeHandle lightHandle = light->Handle();
        // When the light has finished turning it gives way to the background. Both are held by
        // handle, since the token can be destroyed while the sequence runs.
        CreateSequence(
            {Tweens::Rotate(lightHandle, light->rotation - LIGHT_TURN_DEGREES, LIGHT_SECONDS, Engine::Ease::Linear),
             std::function<void()>([lightHandle, bgHandle] {
                 if (Engine::Node* node = lightHandle.Get()) {
                     node->SetActive(false);
                 }
                 if (Engine::Node* node = bgHandle.Get()) {
                     node->SetActive(true);
                 }
             })});
    } else {
        // With no light to wait for, the background has to show right away, or the token would
        // have none.
        SetActive(bg, true);
    }
    // Starts from nothing, so the first step below makes it grow past or up to POP_SCALE before
    // the second settles it at 1.
    token->scale = {0.0f, 0.0f};
    const Engine::NodeHandle tokenHandle = token->Handle();
    // The check for a full set waits until the token has popped up and rested for
    // CLEAR_CHECK_SECONDS. Run at once, it would remove the last box's token before the player
    // could see it.
    CreateSequence({Tweens::Scale(tokenHandle, POP_SCALE, POP_GROW_SECONDS),
                    Tweens::Scale(tokenHandle, 1.0f, POP_SETTLE_SECONDS), CLEAR_CHECK_SECONDS,
                    std::function<void()>([this] { CheckIsAllClear(); })});
}

void PuzzlePanel::RewardInit() {
    // The screen may have closed after the last box opened but before the delayed check ran,
    // leaving a full set in the record. Checking first starts such a visit with a new set instead
    // of one with no box left to open.
    CheckIsAllClear();
    // A copy: placing tokens never changes the list while rebuilding, but the record is handed out live.
    const std::vector<RewardInfo> opened = Save().OpenedPuzzleBoxReward().AllItems;
    for (const RewardInfo& item : opened) {
        // The number comes from the save and indexes boxBtns below, so one out of range is logged
        // and passed over.
        if (item.BoxID < 0 || item.BoxID >= BOX_COUNT) {
            Engine::Log::Warning("PuzzlePanel: the record holds box " + std::to_string(item.BoxID) +
                                 ", which is not a box; it is skipped");
            continue;
        }
        SetActive(boxBtns[static_cast<size_t>(item.BoxID)].Get(), false);
        GenerateReward(item.Type, item.BoxID, item.Count, false, item.FruitID, item.PuzzleName, true);
    }
}

// Starts a new set once the record holds as many entries as there are boxes, and does nothing
// before that. Both the end of a token's animation and RewardInit() call it.
void PuzzlePanel::CheckIsAllClear() {
    OpenedPuzzleBoxReward& opened = Save().OpenedPuzzleBoxReward();
    // Comparing the size is enough because OnBoxClick() refuses a box that is already in the
    // record, so opening boxes adds no duplicates.
    if (static_cast<int32_t>(opened.AllItems.size()) < BOX_COUNT) {
        return;
    }
    // The emptied record is saved before the boxes return, so a new set is stored by the time they
    // can be tapped.
    opened.AllItems.clear();
    Save().SaveOpenedPuzzleBoxReward();
    for (const Engine::NodeHandle& box : boxBtns) {
        SetActive(box.Get(), true);
    }
    if (Engine::Node* reward = rewardNode.Get()) {
        for (const auto& child : reward->Children()) {
            // A test for names that start with "token_". The templates are looked up under the
            // same node and have to survive, or MakeToken() would have nothing to clone for the
            // next set.
            if (child->Name().rfind("token_", 0) == 0) {
                child->Destroy();
            }
        }
    }
}

// --- the clover video ---

void PuzzlePanel::OnAdsClick() {
    // Tested again at the tap, since the button may still show a moment after the count has
    // changed.
    if (!CanGetCloverByAds()) {
        return;
    }
    const std::weak_ptr<BasePanel> self = weak_from_this();
    const bool shown = Singleton<MyAdManager>::Instance().ShowRewardedVideo(
        [](const std::string& result) {
            // Any other result leaves the clovers and the day's count as they were.
            if (result != MyAdManager::RESULT_SUCCESS) {
                return;
            }
            // The video was watched: the refill is the player's even if the screen has closed meanwhile.
            Singleton<BIManager>::Instance().SendEvent(BIEvents::CLICK_COLLECTION_ADS);
            // The call without an argument reads the day's count, and the one with an argument
            // stores it. This is the number CanGetCloverByAds() holds against the limit.
            Save().GetCloverByAdsTimes(Wallet::Sum(Save().GetCloverByAdsTimes(), 1));
            // Set and not added, which fits the rule that the video is offered only at zero
            // clovers.
            Save().PlayerData().CloverCount = CLOVERS_BY_ADS;
            Save().SavePlayerData(true);
        },
        [self](const std::string& result) {
            Engine::Log::Warning("PuzzlePanel: the clover video failed: " + result);
            // The panel is held weakly because the failure can arrive after the screen has gone.
            // One that is already closed is not closed a second time.
            if (auto panel = self.lock(); panel && !panel->IsClosed()) {
                panel->Close();
            }
        });
    // When no video could be shown, the player gets a message instead, provided a message dialog
    // is bound.
    if (!shown && dialogs_.Tips) {
        const std::string ok = Texts().GetText(ConstData::MSGBOX_DEFAULT_OK);
        dialogs_.Tips(Texts().GetText(ConstData::MSGBOX_DEFAULT_TITLE), Texts().GetText(ConstData::VIDEO_NOT_PREPARED),
                      ok, ok, nullptr, nullptr, true);
    }
}

// --- texts ---

std::string PuzzlePanel::PuzzleTitle(const std::string& puzzleName) {
    // Finds the title in three steps. A configured puzzle named "cat" asks for the text
    // "PUZZLE_TITLE_CAT", a name not in the list asks for the common title, and when the chosen
    // key has no text the name from the configuration is used.
    const MyConfigManager& config = Singleton<MyConfigManager>::Instance();
    const bool known =
        std::find(config.PuzzleList.begin(), config.PuzzleList.end(), puzzleName) != config.PuzzleList.end();
    std::string key = ConstData::PUZZLE_TITLE_OTHER;
    if (known) {
        key = "PUZZLE_TITLE_";
        for (const char c : puzzleName) {
            // The cast to unsigned char is required: std::toupper is undefined for a negative
            // value, which a plain char can hold.
            key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    if (!Texts().HasKey(key)) {
        return config.GetPuzzleTotalName(puzzleName);
    }
    return Texts().GetText(key);
}

std::string PuzzlePanel::PuzzleTokenText(const std::string& puzzleName) {
    // The two texts are joined with nothing between them, so any space has to be part of the
    // localized piece text.
    return PuzzleTitle(puzzleName) + Texts().GetText(ConstData::PUZZLE_REWARD_PIECE);
}

} // namespace Zembrin
