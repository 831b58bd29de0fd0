// The slot machine that every bingo of a classic round opens.
//
// Sections:
//   (top, unmarked)        helpers, opening the machine and drawing its result
//   Opening                building the screen, the spin, the per-frame Update
//   The result
//   The buttons
//   Paying
//   Helpers and closing
#include "minigames/SlotsPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "data/Wallet.h"
#include "dialogs/RewardPanel2.h"
#include "dialogs/TipsPanel.h"
#include "engine/core/Log.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "round/MyGameManager.h"
#include "services/BIManager.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "services/TextFormat.h"
#include "ui/MyUIManager.h"

namespace Zembrin {
namespace {

MyGameManager& Game() {
    return Singleton<MyGameManager>::Instance();
}

std::string Text(std::string_view key) {
    return Singleton<Localization>::Instance().GetText(key);
}

// The symbols a losing reel may stop on: no symbol is in two sets, so three of them are never alike.
constexpr std::array<ENUM_REWARD, 3> LOSS_SET_0 = {ENUM_REWARD::Coin, ENUM_REWARD::Cash,
                                                   ENUM_REWARD::ClassicCardTicket};
// The second reel's choices on a loss. A symbol added to any of the three sets must also be on the
// reels' strip, or the reel would never find its target, and it must not be in either of the other
// sets.
constexpr std::array<ENUM_REWARD, 4> LOSS_SET_1 = {ENUM_REWARD::PhonePuzzle, ENUM_REWARD::DoubleCoin,
                                                   ENUM_REWARD::TripleCoin, ENUM_REWARD::Add5Coin};
constexpr std::array<ENUM_REWARD, 4> LOSS_SET_2 = {ENUM_REWARD::DoubleCash, ENUM_REWARD::TripleCash,
                                                   ENUM_REWARD::Add5Cash, ENUM_REWARD::Fruit};

// Boosts act on the round's cards and not on the wallet: ResultText words them differently, and
// EndSlots passes them to the game instead of AddReward.
bool IsBoost(ENUM_REWARD type) {
    switch (type) {
    case ENUM_REWARD::DoubleCoin:
    case ENUM_REWARD::TripleCoin:
    case ENUM_REWARD::Add5Coin:
    case ENUM_REWARD::DoubleCash:
    case ENUM_REWARD::TripleCash:
    case ENUM_REWARD::Add5Cash:
        return true;
    default:
        return false;
    }
}

// These three kinds get the second stage with the multiplier. Puzzle pieces and fruits are paid at
// once, and boosts are not paid at all.
bool IsMultipliable(ENUM_REWARD type) {
    return type == ENUM_REWARD::Coin || type == ENUM_REWARD::Cash || type == ENUM_REWARD::ClassicCardTicket;
}

// Whole prizes: the amount without its fraction, kept within the counters' range.
int32_t Whole(double amount) {
    // Clamping comes before the cast, because converting a double outside the int32_t range is
    // undefined. 12.9 gives 12, and a negative amount gives 0.
    const double clamped =
        std::clamp(std::floor(amount), 0.0, static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(clamped);
}

// Used for the reels' first symbols and for the symbols of a losing row. The result is drawn
// before either, so this source affects only what the spin looks like.
DrawSource Cosmetic() {
    return DrawSource(Engine::Runtime::Get().CosmeticRandom());
}

} // namespace

void SlotsPanel::NewPanel() {
    Open();
}

std::shared_ptr<SlotsPanel> SlotsPanel::Open() {
    // The panel must live in a shared_ptr: WhileOpen relies on weak_from_this, which is empty for
    // an object owned in any other way, and the video answers would then be dropped.
    auto panel = std::make_shared<SlotsPanel>();
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Top, TEMPLATE, panel);
    return panel;
}

SlotsPanel::Result SlotsPanel::DrawResult(int32_t phonePuzzle, int32_t fruit) {
    Result result;
    result.type = Singleton<MyConfigManager>::Instance().GetSlotsReward(phonePuzzle, fruit, result.count, result.multi);
    // Only a fruit needs the second draw for its kind; for other results fruitIndex keeps its
    // default.
    if (result.type == ENUM_REWARD::Fruit) {
        result.fruitIndex = MyConfigManager::GetFruitReward();
    }
    return result;
}

ENUM_REWARD SlotsPanel::TargetFor(ENUM_REWARD result, int32_t col, DrawSource random) {
    // A win ignores the column, so all three reels get the same symbol.
    if (result != ENUM_REWARD::None) {
        const int32_t kind = static_cast<int32_t>(result);
        // A kind outside 1 to Fruit becomes a coin, which is on the strip, so the reels can still
        // stop.
        return kind >= 1 && kind <= static_cast<int32_t>(ENUM_REWARD::Fruit) ? result : ENUM_REWARD::Coin;
    }
    // On a loss each column draws from its own set. No symbol is shared between the sets, so the
    // row cannot show even a pair.
    switch (col) {
    case 0:
        return LOSS_SET_0[static_cast<size_t>(random.Range(0, static_cast<int>(LOSS_SET_0.size())))];
    case 1:
        return LOSS_SET_1[static_cast<size_t>(random.Range(0, static_cast<int>(LOSS_SET_1.size())))];
    default:
        return LOSS_SET_2[static_cast<size_t>(random.Range(0, static_cast<int>(LOSS_SET_2.size())))];
    }
}

ENUM_REWARD SlotsPanel::GetSetReward(int32_t col) {
    // Asked once per reel from StartSlots, and reads rewardType at that moment; ApplyResult must
    // have run by then.
    return TargetFor(rewardType, col, Cosmetic());
}

const char* SlotsPanel::SymbolNameKey(ENUM_REWARD type) {
    switch (type) {
    case ENUM_REWARD::Coin:
        return ConstData::SLOTS_SYMBOL_COIN;
    case ENUM_REWARD::Cash:
        return ConstData::SLOTS_SYMBOL_CASH;
    case ENUM_REWARD::ClassicCardTicket:
        return ConstData::SLOTS_SYMBOL_CARD;
    case ENUM_REWARD::PhonePuzzle:
        return ConstData::SLOTS_SYMBOL_PUZZLE;
    case ENUM_REWARD::Fruit:
        return ConstData::SLOTS_SYMBOL_FRUIT;
    case ENUM_REWARD::DoubleCoin:
        return ConstData::SLOTS_SYMBOL_DOUBLE_COIN;
    case ENUM_REWARD::TripleCoin:
        return ConstData::SLOTS_SYMBOL_TRIPLE_COIN;
    case ENUM_REWARD::Add5Coin:
        return ConstData::SLOTS_SYMBOL_ADD5_COIN;
    case ENUM_REWARD::DoubleCash:
        return ConstData::SLOTS_SYMBOL_DOUBLE_CASH;
    case ENUM_REWARD::TripleCash:
        return ConstData::SLOTS_SYMBOL_TRIPLE_CASH;
    case ENUM_REWARD::Add5Cash:
        return ConstData::SLOTS_SYMBOL_ADD5_CASH;
    default:
        // The empty key is a signal and not a text: ResultText takes it as "no prize" and shows
        // the loss line.
        return "";
    }
}

std::string SlotsPanel::ResultText(ENUM_REWARD type) {
    Localization& texts = Singleton<Localization>::Instance();
    const char* name = SymbolNameKey(type);
    if (*name == '\0') {
        return texts.GetText(ConstData::SLOTS_RESULT_LOSS);
    }
    // A coin, for example, gives the line for three alike with the coin's name filled in, and a
    // double coin gives the boost line with its own name.
    return texts.GetText(IsBoost(type) ? ConstData::SLOTS_RESULT_BOOST : ConstData::SLOTS_RESULT_THREE,
                         {TextFormat::Arg(texts.GetText(name))});
}

std::string SlotsPanel::CountText(ENUM_REWARD type, float value) {
    // Cash keeps up to three decimals, so 2.5 reads "+2.5". Other kinds are cut to whole numbers,
    // so 12.7 reads "+12", which also keeps fractions out of sight while EndMultiSlots counts the
    // number up.
    const std::optional<std::string> text = type == ENUM_REWARD::Cash
                                                ? TextFormat::Format("+{0:0.###}", {TextFormat::Arg(value)})
                                                : TextFormat::Format("+{0}", {TextFormat::Arg(Whole(value))});
    return text.value_or("+0");
}

// ---------------------------------------------------------------------------------------------------------------
// Opening

void SlotsPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    Engine::Node* main = FindChild("node_main");
    AppearAnimation(FindChild("img_mask"), main);
    // Step 0 covers the spin and the offer after a loss; EndSlots sets 1 when a prize waits for
    // its multiplier. Both buttons choose their action by it.
    step = 0;
    // Nodes are kept as handles and looked up again at each use, so a node missing from the
    // template is skipped where it would have been drawn.
    rewardNode = FindHandle(main, "node_reward");
    rewardBg = FindHandle(main, "img_reward_bg");
    adsBtn = FindHandle(main, "btn_ads");
    adsBtnContent = FindHandle(main, "btn_ads/txt_content");
    closeBtn = FindHandle(main, "btn_close");
    closeBtnContent = FindHandle(main, "btn_close/txt_content");
    multiTrans = FindHandle(main, "node_multi");
    titleTxt = FindHandle(main, "txt_title");
    statusTxt = FindHandle(main, "txt_status");
    offerTxt = FindHandle(main, "txt_offer");
    resultTxt = FindHandle(main, "node_reward/txt_result");
    if (Engine::Node* title = titleTxt.Get()) {
        Singleton<Localization>::Instance().SetLabel(*title, ConstData::SLOTS_TITLE);
    }
    SetActive(resultTxt.Get(), false);
    SetActive(rewardNode.Get(), false);
    if (Engine::Node* bg = rewardBg.Get()) {
        // Starts fully transparent; SetRewardNodeState fades it in with the prize.
        bg->alpha = 0.0f;
    }
    // The buttons stay hidden until EndSlots has something to offer, so a spin cannot be cut short
    // with them.
    ShowButtons(false);
    SetActive(multiTrans.Get(), false);
    AddButtonClick(adsBtn.Get(), [this] { OnAdsClick(); });
    AddButtonClick(closeBtn.Get(), [this] { OnCloseClick(); });
    // A handler set before the panel is initialised is kept; only an empty one gets the default
    // message.
    if (!ShowNoVideoMessage) {
        ShowNoVideoMessage = [](std::function<void()> onButton) {
            const std::string ok = Text(ConstData::MSGBOX_DEFAULT_OK);
            // Both button texts and both actions are the same, so whichever button is pressed, the
            // follow-up runs.
            TipsPanel::NewPanel(Text(ConstData::MSGBOX_DEFAULT_TITLE), Text(ConstData::VIDEO_NOT_PREPARED), ok, ok,
                                onButton, onButton, true);
        };
    }
}

void SlotsPanel::OpenPanel(const PanelArgs& args) {
    BasePanel::OpenPanel(args);
    MyGameManager& game = Game();
    // The result is settled here, before the reels exist; the spin only plays it out. The two
    // counters tell the draw what the slot machine has already given.
    const Result result = DrawResult(game.AddPhonePuzzleBySlots, game.AddFruitBySlots);
    Engine::PrefStore& prefs = Engine::Runtime::Get().Prefs();
    // Counts opened machines and not spins: RespinAfterLoss goes straight to SpinFor and leaves
    // this number alone.
    prefs.SetInt(ConstData::PLAYERPREFS_SLOTS_COUNT,
                 Wallet::Sum(prefs.GetInt(ConstData::PLAYERPREFS_SLOTS_COUNT, 0), 1));
    prefs.Save();
    // The callbacks may hold the bare panel pointer because the panel owns the reels.
    slotsNode = std::make_unique<SlotsNode>(
        FindChild("node_main/node_mask"), [this](int32_t col) { return GetSetReward(col); }, [this] { EndSlots(); },
        Cosmetic());
    slotsNode->playSound = [this](const std::string& name) { PlaySound(name); };
    SpinFor(result);
}

void SlotsPanel::SpinFor(const Result& result) {
    // Must come before StartSlots, which asks GetSetReward for the three targets at once. The
    // other way round, the reels would stop on the previous result.
    ApplyResult(result);
    ShowStatus(Singleton<Localization>::Instance().GetText(ConstData::SLOTS_SPINNING), nullptr);
    if (slotsNode) {
        slotsNode->StartSlots();
    }
}

void SlotsPanel::ApplyResult(const Result& result) {
    rewardType = result.type;
    rewardCount = result.count;
    rewardMulti = result.multi;
    fruitIndex = result.fruitIndex;
}

void SlotsPanel::Update() {
    const float deltaTime = Engine::Runtime::Get().Time().deltaTime;
    if (slotsNode) {
        // This call can run EndSlots, which may create rewardSlots; the multiplier then gets its
        // first update in the same frame.
        slotsNode->Update(deltaTime);
    }
    if (rewardSlots && !IsClosed()) {
        rewardSlots->Update(deltaTime);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The result

void SlotsPanel::EndSlots() {
    // Nothing is paid or shown once the panel is closed, even if the reels still reach their end.
    if (IsClosed()) {
        return;
    }
    if (rewardType == ENUM_REWARD::None) {
        // The counter is kept by the game manager and not by the panel. OnAdsClick raises it
        // before the video, so a loss on the video spin always ends up here.
        if (Game().AddSlotsByAds > 0) {
            // No spin left to offer: the loss shows for a moment, then the machine closes.
            ShowStatus(ResultText(rewardType), nullptr);
            CloseAfter(NOTICE_CLOSE_DELAY);
            return;
        }
        // step stays 0 on a loss, which is how OnAdsClick knows that the video buys a new spin and
        // OnCloseClick that there is nothing to collect.
        ShowStatus(ResultText(rewardType), ConstData::SLOTS_RESPIN_OFFER);
        if (Engine::Node* label = adsBtnContent.Get()) {
            Singleton<Localization>::Instance().SetLabel(*label, ConstData::SLOTS_BUTTON_SPIN);
        }
        if (Engine::Node* label = closeBtnContent.Get()) {
            Singleton<Localization>::Instance().SetLabel(*label, ConstData::REWARD_BUTTON_NO_THANKS);
        }
        ShowButtons(true);
        return;
    }
    if (IsMultipliable(rewardType)) {
        // From here the video button plays for the multiplier and the close button collects the
        // plain prize. The prize itself is not paid until one of these paths calls AddReward.
        step = 1;
        if (Engine::Node* label = adsBtnContent.Get()) {
            Singleton<Localization>::Instance().SetLabel(*label, ConstData::SLOTS_BUTTON_EXTRA_PRIZES);
        }
        if (Engine::Node* label = closeBtnContent.Get()) {
            Singleton<Localization>::Instance().SetLabel(*label, ConstData::REWARD_BUTTON_COLLECT);
        }
        ShowButtons(true);
        SetRewardNodeState(true);
        // The tray under the reels now holds the multiplier; the result reads over the prize.
        ShowStatus("", nullptr);
        SetActive(multiTrans.Get(), true);
        // The multiplier is known already: rewardMulti came with the draw, and this node is given
        // it to land on. Its end action leads to the count-up and the payment.
        rewardSlots = std::make_unique<RewardMultiNode>(multiTrans.Get(), rewardMulti, [this] { EndMultiSlots(); });
        rewardSlots->WarmUp();
        return;
    }
    ShowStatus(ResultText(rewardType), nullptr);
    // These prizes have no second stage, so they are shown without the offer text and paid in the
    // same call, which also schedules the closing.
    if (rewardType == ENUM_REWARD::PhonePuzzle || rewardType == ENUM_REWARD::Fruit) {
        SetRewardNodeState(false);
        AddReward(false);
        return;
    }
    // A boost for the round's cards: nothing goes into the wallet.
    isPaid = true;
    // A kind that is neither a prize nor a boost is passed on as None, so the game is never asked
    // to apply something it cannot treat as a boost.
    const ENUM_REWARD boost = IsBoost(rewardType) ? rewardType : ENUM_REWARD::None;
    PlaySound("slots_reward");
    RewardPanel2::NewPanel(boost, 1.0f);
    Game().UpdateRewardBySlots(boost);
    CloseAfter(NOTICE_CLOSE_DELAY);
}

void SlotsPanel::SetRewardNodeState(bool content) {
    // Delayed by the same time as the growing below, so the sound comes with the prize and not
    // with the last reel's stop.
    CreateSequence({REWARD_DELAY, std::function<void()>([this] { PlaySound("slots_reward"); })});
    if (Engine::Node* node = rewardNode.Get()) {
        node->SetActive(true);
        // The node is active from now on, so without the zero scale it would stand there at full
        // size during the delay.
        node->scale = {0.0f, 0.0f};
        CreateSequence({REWARD_DELAY, Engine::NodeTweens::Scale(rewardNode, 1.0f, REWARD_GROW_SECONDS)});
        if (Engine::Node* light = FindChild(node, "img_light")) {
            // One full turn ends where it began, so restarting it without end shows no jump, and
            // the linear ease keeps the speed even across the seam.
            Engine::SequenceHandle turn = CreateSequence({Engine::NodeTweens::Rotate(
                light->Handle(), light->rotation - 360.0f, LIGHT_TURN_SECONDS, Engine::Ease::Linear)});
            turn.SetLoops(-1, Engine::LoopType::Restart);
        }
        if (Engine::Node* icon = FindChild(node, "img_icon")) {
            Engine::ImageComponent& image = icon->Image() ? *icon->Image() : icon->AddImage();
            // Fruit pictures are numbered from 1 while fruitIndex counts from 0: index 0 shows
            // "Fruits/1". Other prizes use the same picture as the reels.
            image.sprite = rewardType == ENUM_REWARD::Fruit ? "Fruits/" + std::to_string(fruitIndex + 1)
                                                            : slotsNode->GetRewardSprite(rewardType);
            icon->SetSize({REWARD_ICON_SIZE, REWARD_ICON_SIZE});
            SetActive(FindChild(icon, "img_puzzle"), rewardType == ENUM_REWARD::PhonePuzzle);
        }
        if (Engine::Node* count = FindChild(node, "txt_count")) {
            // Shows the plain amount, before any multiplier; EndMultiSlots counts up from here.
            count->SetText(CountText(rewardType, rewardCount));
        }
        if (Engine::Node* caption = FindChild(node, "txt_content")) {
            caption->SetActive(content);
            if (content) {
                Singleton<Localization>::Instance().SetLabel(*caption, ConstData::SLOTS_MULTI_OFFER);
            }
        }
        // The result heads the prize display while the tray under the reels holds the multiplier.
        if (Engine::Node* result = resultTxt.Get()) {
            // With content false the result line stays in the status text under the reels, so it
            // must not appear here a second time.
            result->SetActive(content);
            if (content) {
                result->SetText(ResultText(rewardType));
            }
        }
    }
    if (rewardBg) {
        CreateSequence({REWARD_DELAY, Engine::NodeTweens::Fade(rewardBg, 1.0f, REWARD_GROW_SECONDS)});
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The buttons

std::function<void(const std::string&)>
SlotsPanel::WhileOpen(std::function<void(SlotsPanel&, const std::string&)> action) {
    // An answer from a video or a message can arrive long after the panel has gone. The weak
    // pointer does not keep the panel alive while waiting, and a closed panel drops the answer.
    std::weak_ptr<BasePanel> weak = weak_from_this();
    return [weak, action = std::move(action)](const std::string& result) {
        // The locked pointer holds the panel until the action returns, even when the action closes
        // it.
        std::shared_ptr<BasePanel> self = weak.lock();
        if (self && !self->IsClosed()) {
            action(static_cast<SlotsPanel&>(*self), result);
        }
    };
}

void SlotsPanel::OnAdsClick() {
    // One press leads to one video: presses are ignored while a video is pending, while reels or
    // multiplier turn, and after the payment.
    if (IsClosed() || isPaid || isWaitingVideo || isMultiSpinning || !slotsNode || slotsNode->IsRunning()) {
        return;
    }
    MyAdManager& ads = Singleton<MyAdManager>::Instance();
    if (step == 0) {
        // Only a loss that has not yet had its video spin may ask for one.
        if (rewardType != ENUM_REWARD::None || isVideoSpin) {
            return;
        }
        // The round's one video spin is spent by asking, whatever follows.
        Game().AddSlotsByAds += 1;
        // Set before the call, so that an answer given from inside ShowRewardedVideo can clear it.
        // Set afterwards, the flag would stay on and block the button.
        isWaitingVideo = true;
        const bool shown = ads.ShowRewardedVideo(WhileOpen([](SlotsPanel& panel, const std::string& result) {
                                                     panel.isWaitingVideo = false;
                                                     // Only a success earns the new spin. Any other
                                                     // answer closes the machine, as the offer has
                                                     // already been used up.
                                                     if (result == MyAdManager::RESULT_SUCCESS) {
                                                         panel.RespinAfterLoss();
                                                     } else {
                                                         panel.Close();
                                                     }
                                                 }),
                                                 WhileOpen([](SlotsPanel& panel, const std::string&) {
                                                     panel.isWaitingVideo = false;
                                                     panel.Close();
                                                 }));
        if (!shown) {
            // With no video on its way no answer will clear the flag, so it is cleared here.
            isWaitingVideo = false;
            // The message leads to the closing and not back to the offer. WhileOpen makes its
            // button harmless if the panel has closed in the meantime.
            ShowNoVideoMessage(
                [close = WhileOpen([](SlotsPanel& panel, const std::string&) { panel.Close(); })] { close(""); });
        }
        return;
    }
    // The plain prize has been collected, so there is nothing left to multiply.
    if (isCollect) {
        return;
    }
    isWaitingVideo = true;
    const bool shown =
        ads.ShowRewardedVideo(WhileOpen([](SlotsPanel& panel, const std::string& result) {
                                  panel.isWaitingVideo = false;
                                  // The close button still works while the video is pending, so
                                  // the prize may have been collected by now. Without this check
                                  // the multiplier would start for a prize already paid.
                                  if (result != MyAdManager::RESULT_SUCCESS || panel.isPaid) {
                                      return;
                                  }
                                  // Holds off both buttons' actions until AddReward has run at the
                                  // end of the count-up.
                                  panel.isMultiSpinning = true;
                                  panel.ShowButtons(false);
                                  if (panel.rewardSlots) {
                                      panel.rewardSlots->StartSlots();
                                  } else {
                                      // Without a multiplier node to turn, the count-up and the
                                      // multiplied payment follow directly.
                                      panel.EndMultiSlots();
                                  }
                              }),
                              // A failed video leaves both buttons for another try or the collect.
                              WhileOpen([](SlotsPanel& panel, const std::string&) { panel.isWaitingVideo = false; }));
    if (!shown) {
        isWaitingVideo = false;
        ShowNoVideoMessage(
            [pay = WhileOpen([](SlotsPanel& panel, const std::string&) { panel.AddReward(false); })] { pay(""); });
    }
}

void SlotsPanel::OnCloseClick() {
    if (IsClosed()) {
        return;
    }
    if (isMultiSpinning && !isPaid) {
        // The multiplied prize is on its way; closing now would lose it.
        return;
    }
    // The first press pays the plain prize, and AddReward schedules the closing. A second press
    // finds isPaid set and falls through to close at once; the wallet already holds the prize by
    // then.
    if (step == 1 && !isCollect && !isPaid) {
        isCollect = true;
        AddReward(false);
        return;
    }
    Close();
}

void SlotsPanel::RespinAfterLoss() {
    // Blocks another video request for this machine in OnAdsClick.
    isVideoSpin = true;
    ShowButtons(false);
    // A fresh draw, as a first spin would make it; the machine's opening count stays as it is.
    MyGameManager& game = Game();
    // Reads the game's counters again and reuses the same reels, which go on from the symbols they
    // stopped on.
    SpinFor(DrawResult(game.AddPhonePuzzleBySlots, game.AddFruitBySlots));
}

void SlotsPanel::EndMultiSlots() {
    // Does nothing if the prize was paid or the panel closed while the multiplier was turning.
    if (IsClosed() || isPaid) {
        return;
    }
    // Set here as well, so the close button is also held off when this runs without the multiplier
    // having turned.
    isMultiSpinning = true;
    const float from = rewardCount;
    // Used only for the display: a prize of 10 with a multiplier of 3 counts from 10 to 30.
    // AddReward works out the paid amount again from rewardCount and rewardMulti.
    const float to = rewardCount * static_cast<float>(rewardMulti);
    Engine::NodeHandle count;
    if (Engine::Node* node = rewardNode.Get()) {
        if (Engine::Node* text = FindChild(node, "txt_count")) {
            count = text->Handle();
        }
    }
    // The counter copies the kind and the node's handle, so each tick draws without reading the
    // panel.
    const ENUM_REWARD type = rewardType;
    CreateSequence({Engine::NodeTweens::Counter(
                        from, to, COUNT_UP_SECONDS,
                        [count, type](float value) {
                            if (Engine::Node* text = count.Get()) {
                                text->SetText(CountText(type, value));
                            }
                        },
                        Engine::Ease::Linear),
                    PAY_AFTER_COUNT_UP, std::function<void()>([this] { AddReward(true); })});
}

// ---------------------------------------------------------------------------------------------------------------
// Paying

void SlotsPanel::AddReward(bool multi) {
    // Collecting, the message after a missing video and the end of the multiplier all lead here,
    // and this check lets only the first of them pay.
    if (isPaid || IsClosed()) {
        return;
    }
    // Set before any other work, so that nothing called from below can start a second payment.
    isPaid = true;
    if (!multi) {
        // The field follows what was really paid, since a plain collect takes the prize without
        // its multiplier.
        rewardMulti = 1;
    }
    const int32_t m = multi ? rewardMulti : 1;
    MySaveManager& save = Singleton<MySaveManager>::Instance();
    PlayerData& player = save.PlayerData();
    Engine::NodeHandle icon;
    if (Engine::Node* node = rewardNode.Get()) {
        if (Engine::Node* image = FindChild(node, "img_icon")) {
            icon = image->Handle();
        }
    }
    switch (rewardType) {
    case ENUM_REWARD::Coin: {
        const float amount = rewardCount * static_cast<float>(m);
        // The fraction is cut after multiplying and not before: 2.5 times 3 is 7.5 and pays 7
        // coins, where cutting first would pay 6.
        const int32_t coins = Whole(amount);
        // The wallet changes before the flying icons start, so the prize does not depend on the
        // animation finishing. The save and the report follow, as both need the new balance.
        Wallet::Add(player.Coin, coins);
        MyEventHandler::Brocast(
            ConstData::EVENTS_ON_START_REWARD_FLY, MyEventHandler::ALL,
            EventData{EventValue(icon), EventValue(std::string_view("icon_coin")), EventValue(amount)});
        save.SavePlayerData(true);
        Singleton<BIManager>::Instance().SendCoinChange(BI_SOURCE, coins, player.Coin);
        CloseAfter(FLIGHT_CLOSE_DELAY);
        break;
    }
    case ENUM_REWARD::Cash: {
        const float amount = rewardCount * static_cast<float>(m);
        // Cash keeps its fraction, unlike the other prizes, so the amount is added without Whole.
        Wallet::Add(player.Cash, amount);
        MyEventHandler::Brocast(
            ConstData::EVENTS_ON_START_REWARD_FLY, MyEventHandler::ALL,
            EventData{EventValue(icon), EventValue(std::string_view("icon_cash")), EventValue(amount)});
        save.SavePlayerData(true);
        Singleton<BIManager>::Instance().SendCashChange(BI_SOURCE, amount, player.Cash);
        CloseAfter(FLIGHT_CLOSE_DELAY);
        break;
    }
    case ENUM_REWARD::ClassicCardTicket: {
        // Multiplied as a double and cut once at the end, so 1.5 times 3 gives 4 tickets.
        const int32_t tickets = Whole(static_cast<double>(rewardCount) * m);
        RewardPanel2::NewPanel(ENUM_REWARD::ClassicCardTicket, static_cast<float>(tickets));
        Wallet::Add(player.CardTickets, tickets);
        save.SavePlayerData(true);
        CloseAfter(NOTICE_CLOSE_DELAY);
        break;
    }
    case ENUM_REWARD::PhonePuzzle: {
        // The multiplier plays no part here or for fruits, because neither kind reaches the second
        // stage.
        const int32_t pieces = Whole(rewardCount);
        RewardPanel2::NewPanel(ENUM_REWARD::PhonePuzzle, static_cast<float>(pieces), 0, "phone");
        // The next draw receives this count through DrawResult, so it has to go up with each
        // puzzle win.
        Game().AddPhonePuzzleBySlots += 1;
        save.AddPuzzleData("phone", pieces);
        CloseAfter(NOTICE_CLOSE_DELAY);
        break;
    }
    case ENUM_REWARD::Fruit: {
        const int32_t fruits = Whole(rewardCount);
        RewardPanel2::NewPanel(ENUM_REWARD::Fruit, static_cast<float>(fruits), fruitIndex);
        // Keeps the write inside the collection's list. For an index outside it nothing is added
        // and the error is logged, but the panel still closes as usual.
        if (fruitIndex >= 0 && static_cast<size_t>(fruitIndex) < player.FruitCount.size()) {
            int32_t& held = player.FruitCount[static_cast<size_t>(fruitIndex)];
            Wallet::Add(held, fruits);
        } else {
            Engine::Log::Error("The slot machine drew a fruit kind the collection does not have: " +
                               std::to_string(fruitIndex));
        }
        save.SavePlayerData(true);
        CloseAfter(NOTICE_CLOSE_DELAY);
        break;
    }
    default:
        // A kind without a payment of its own still has to close the machine, or the panel would
        // stay open with isPaid set.
        CloseAfter(NOTICE_CLOSE_DELAY);
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Helpers and closing

void SlotsPanel::ShowStatus(const std::string& status, const char* offerKey) {
    if (Engine::Node* line = statusTxt.Get()) {
        // An empty status hides the line altogether; EndSlots uses this to clear the tray for the
        // multiplier.
        line->SetActive(!status.empty());
        line->SetText(status);
    }
    if (Engine::Node* offer = offerTxt.Get()) {
        // A null key means no offer. The line is switched both ways, so an offer from the spin
        // before disappears when the next one starts.
        offer->SetActive(offerKey != nullptr);
        if (offerKey) {
            Singleton<Localization>::Instance().SetLabel(*offer, offerKey);
        }
    }
}

void SlotsPanel::ShowButtons(bool shown) {
    SetActive(adsBtn.Get(), shown);
    SetActive(closeBtn.Get(), shown);
}

void SlotsPanel::CloseAfter(float seconds) {
    // The delay leaves time to see the result or the flying icons before the panel goes.
    CreateSequence({seconds, std::function<void()>([this] { Close(); })});
}

void SlotsPanel::PlaySound(const std::string& name) {
    Game().PlaySound(name);
}

void SlotsPanel::OnClose() {
    BasePanel::OnClose();
    // Comes after the base class has closed this panel, so the next machine, if the game opens
    // one, does not start while this one is still up.
    Game().TryToOpenSlotsPanel();
}

} // namespace Zembrin
