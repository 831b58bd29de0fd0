// The fruit collection screen: opening and closing, the grid and its bar, the redeem note, and the free fruit of
// the day with its video, its large picture and its flight into the grid.
//
// Sections:
//   (top, unmarked)  helpers
//   opening          the dialogs, creating and opening the screen, closing
//   the collection   the grid, the bar, the redeem note
//   the free fruit   the video, granting it, the large picture and the flight
#include "minigames/FruitPanel.h"

#include <algorithm>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "data/Wallet.h"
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

constexpr const char* FRUIT_ATLAS_PREFIX = "Fruits/";

MySaveManager& Save() {
    return Singleton<MySaveManager>::Instance();
}
Localization& Texts() {
    return Singleton<Localization>::Instance();
}

// The count of a kind in the record (0 for a kind the record has no counter for).
int32_t CountOf(int32_t kind) {
    const std::vector<int32_t>& counts = Save().PlayerData().FruitCount;
    return kind >= 0 && kind < static_cast<int32_t>(counts.size()) ? counts[static_cast<size_t>(kind)] : 0;
}

std::string PictureOf(int32_t kind) {
    return FRUIT_ATLAS_PREFIX + std::to_string(kind + 1);
}

} // namespace

// --- opening ---

void FruitPanel::NewPanel() {
    NewPanel(DialogOpeners::Real());
}

std::shared_ptr<FruitPanel> FruitPanel::NewPanel(Dialogs dialogs) {
    auto panel = std::make_shared<FruitPanel>();
    panel->dialogs_ = std::move(dialogs);
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Popup, RES_PATH, panel);
    return panel;
}

FruitPanel::FruitPanel() = default;
FruitPanel::~FruitPanel() = default;

void FruitPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    Singleton<MyGameManager>::Instance().GamePause(false);
    Singleton<MyAdManager>::Instance().OnSideVisitOpen();
    MyEventHandler::Brocast(ConstData::EVENTS_ON_PERIPHERAL_OPEN, MyEventHandler::ALL,
                            EventData{EventValue(ObjectRef::Of<BasePanel>(this))});

    const auto label = [this](const char* path, const char* key) {
        if (Engine::Node* node = FindChild(path)) {
            Texts().SetLabel(*node, key);
        }
    };
    label("node_main/txt_title", ConstData::FRUIT_TITLE);
    label("node_main/node_progress/btn_redeem/txt_label", ConstData::FRUIT_REDEEM_BUTTON);
    label("node_main/btn_add/txt_label", ConstData::FRUIT_FREE_BUTTON);
    label("node_main/txt_free_tomorrow", ConstData::FRUIT_FREE_TOMORROW);
    label("node_tips/txt_content", ConstData::FRUIT_REDEEM_TIPS);
    label("RewardPanel/txt_title", ConstData::FRUIT_REWARD_TITLE);
    label("RewardPanel/btn_close/txt_label", ConstData::REWARD_BUTTON_COLLECT);

    progressBar = FindHandle("node_main/node_progress/img_progress_bar");
    progressTxt = FindHandle("node_main/node_progress/txt_progress");
    AddButtonClick(FindChild("node_main/node_progress/btn_redeem"), [this] { OnRedeemClick(); });
    tipsNode = FindHandle("node_tips");
    SetActive(tipsNode.Get(), false);

    // The grid keeps the phone's spacing everywhere: a wider screen shows the phone-shaped canvas letterboxed.
    Engine::Node* items = FindChild("node_main/node_items");
    for (int32_t kind = 0; kind < KIND_COUNT; ++kind) {
        Engine::Node* item = FindChild(items, "item_" + std::to_string(kind + 1));
        Engine::Node* none = FindChild(item, "img_none");
        Engine::Node* icon = FindChild(item, "img_icon");
        for (Engine::Node* picture : {none, icon}) {
            if (picture && picture->Image()) {
                picture->Image()->sprite = PictureOf(kind);
            }
        }
        noneImgs.push_back(none ? none->Handle() : Engine::NodeHandle());
        fruitImgs.push_back(icon ? icon->Handle() : Engine::NodeHandle());
        fruitCountTxts.push_back(FindHandle(item, "txt_count"));
    }

    adsBtn = FindHandle("node_main/btn_add");
    freeTomorrowTxt = FindHandle("node_main/txt_free_tomorrow");
    AddButtonClick(adsBtn.Get(), [this] { OnAdsClick(); });
    RefreshAdsButton();

    rewardNode = FindHandle("RewardPanel");
    SetActive(rewardNode.Get(), false);
    AddButtonClick(FindChild("RewardPanel/btn_close"), [this] { OnRewardClose(); });
}

void FruitPanel::OpenPanel(const PanelArgs& args) {
    BasePanel::OpenPanel(args);
    RefreshCollection();
    MyEventHandler::Register(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                             GameEventHandler::Bind<&FruitPanel::OnUpdatePlayerWealth>(this));
}

void FruitPanel::UnRegisterEvent() {
    MyEventHandler::Unregister(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                               GameEventHandler::Bind<&FruitPanel::OnUpdatePlayerWealth>(this));
    BasePanel::UnRegisterEvent();
}

void FruitPanel::OnClose() {
    BasePanel::OnClose();
    Singleton<MyGameManager>::Instance().GameContinue();
    Singleton<MyAdManager>::Instance().OnSideVisitClose();
}

// --- the collection ---

int32_t FruitPanel::CollectedKinds() {
    int32_t kinds = 0;
    for (int32_t kind = 0; kind < KIND_COUNT; ++kind) {
        kinds += CountOf(kind) > 0 ? 1 : 0;
    }
    return kinds;
}

void FruitPanel::OnUpdatePlayerWealth(const EventData& /*data*/) {
    RefreshCollection();
}

void FruitPanel::RefreshCollection() {
    int32_t kinds = 0;
    for (int32_t kind = 0; kind < KIND_COUNT; ++kind) {
        // The free fruit still on its way shows in the grid only once it lands.
        const int32_t count = CountOf(kind) - (kind == arrivingKind_ ? 1 : 0);
        kinds += count > 0 ? 1 : 0;
        const size_t k = static_cast<size_t>(kind);
        SetActive(noneImgs[k].Get(), count <= 0);
        SetActive(fruitImgs[k].Get(), count > 0);
        if (Engine::Node* text = fruitCountTxts[k].Get()) {
            text->SetText(std::to_string(std::max(count, 0)));
        }
    }
    if (Engine::Node* bar = progressBar.Get(); bar && bar->Image()) {
        bar->Image()->fillAmount = static_cast<float>(kinds) / static_cast<float>(KIND_COUNT);
    }
    if (Engine::Node* text = progressTxt.Get()) {
        text->SetText(TextFormat::Format("{0}/30", {kinds}).value_or(""));
    }
}

void FruitPanel::OnRedeemClick() {
    Engine::Node* tips = tipsNode.Get();
    if (!tips) {
        return;
    }
    // Nothing is redeemed: the note says so, and a new press starts its two seconds again.
    tipsSeq.Kill();
    SetActive(tips, true);
    tipsSeq = CreateSequence({TIPS_SECONDS, std::function<void()>([handle = tipsNode] {
                                  if (Engine::Node* node = handle.Get()) {
                                      node->SetActive(false);
                                  }
                              })});
}

// --- the free fruit ---

bool FruitPanel::CanGetFruitByAds() {
    return Save().GetFruitByAdsTimes() < FREE_FRUITS_PER_DAY;
}

void FruitPanel::RefreshAdsButton() {
    SetActive(adsBtn.Get(), CanGetFruitByAds());
    SetActive(freeTomorrowTxt.Get(), !CanGetFruitByAds());
}

void FruitPanel::OnAdsClick() {
    // A video asked for already (on screen, or closed and its reward still to come) answers for this press too.
    if (!CanGetFruitByAds() || IsClosed() || Singleton<MyAdManager>::Instance().IsRewardedPending()) {
        return;
    }
    Singleton<BIManager>::Instance().SendEvent(BIEvents::CLICK_FRUITS_ADS);
    const std::weak_ptr<BasePanel> self = weak_from_this();
    const bool shown = Singleton<MyAdManager>::Instance().ShowRewardedVideo(
        [self](const std::string& result) {
            if (result != MyAdManager::RESULT_SUCCESS) {
                return;
            }
            // The video was watched: the fruit is the player's even if the screen has closed meanwhile, and
            // then it only goes into the collection.
            auto panel = std::static_pointer_cast<FruitPanel>(self.lock());
            if (panel && !panel->IsClosed()) {
                panel->ShowRewardPanel();
            } else {
                GrantFreeFruit();
            }
        },
        [self](const std::string& result) {
            Engine::Log::Warning("FruitPanel Play Video Fail:" + result);
            if (auto panel = self.lock(); panel && !panel->IsClosed()) {
                panel->Close();
            }
        });
    if (!shown && dialogs_.Tips) {
        const std::function<void()> closeScreen = [self] {
            if (auto panel = self.lock(); panel && !panel->IsClosed()) {
                panel->Close();
            }
        };
        const std::string ok = Texts().GetText(ConstData::MSGBOX_DEFAULT_OK);
        dialogs_.Tips(Texts().GetText(ConstData::MSGBOX_DEFAULT_TITLE), Texts().GetText(ConstData::VIDEO_NOT_PREPARED),
                      ok, ok, closeScreen, closeScreen, true);
    }
}

int32_t FruitPanel::GrantFreeFruit() {
    if (!CanGetFruitByAds()) {
        Engine::Log::Warning("FruitPanel: today's free fruit was granted already; it is granted once");
        return -1;
    }
    // Counted before the fruit is added: a second notice for the same video finds today's fruit taken.
    Save().GetFruitByAdsTimes(Wallet::Sum(Save().GetFruitByAdsTimes(), 1));
    const int32_t kind = MyConfigManager::GetFruitReward();
    std::vector<int32_t>& counts = Save().PlayerData().FruitCount;
    if (kind < 0 || kind >= static_cast<int32_t>(counts.size())) {
        Engine::Log::Error("FruitPanel: fruit kind " + std::to_string(kind) + " is not a fruit");
        return -1;
    }
    Wallet::Add(counts[static_cast<size_t>(kind)], 1);
    Save().SavePlayerData(true);
    return kind;
}

int32_t FruitPanel::ShowRewardPanel() {
    const int32_t kind = GrantFreeFruit();
    RefreshAdsButton();
    if (kind < 0) {
        return -1;
    }
    ShowRewardNode(kind);
    return kind;
}

void FruitPanel::ShowRewardNode(int32_t kind) {
    Engine::Node* node = rewardNode.Get();
    if (!node) {
        return;
    }
    // The grid shows the new fruit once it has flown in.
    arrivingKind_ = kind;
    RefreshCollection();
    if (Engine::Node* light = FindChild(node, "img_light")) {
        CreateSequence(
            {Tweens::Rotate(light->Handle(), light->rotation - 360.0f, LIGHT_TURN_SECONDS, Engine::Ease::Linear)})
            .SetLoops(-1, Engine::LoopType::Restart);
    }
    if (Engine::Node* icon = FindChild(node, "img_icon"); icon && icon->Image()) {
        icon->Image()->sprite = PictureOf(kind);
    }
    SetActive(node, true);
    if (Engine::Node* button = FindChild(node, "btn_close")) {
        closePulse_.Kill();
        closePulse_ =
            CreateSequence({Tweens::Scale(button->Handle(), PULSE_SCALE, PULSE_SECONDS, Engine::Ease::Linear)});
        closePulse_.SetLoops(-1, Engine::LoopType::Yoyo);
    }
}

void FruitPanel::OnRewardClose() {
    Engine::Node* node = rewardNode.Get();
    const int32_t kind = arrivingKind_;
    if (!node || !node->ActiveSelf() || kind < 0 || kind >= KIND_COUNT) {
        return; // pressed again while it goes
    }
    SetActive(node, false);
    closePulse_.Kill();
    Engine::Node* main = FindChild("node_main");
    Engine::Node* icon = FindChild(node, "img_icon");
    Engine::Node* target = fruitImgs[static_cast<size_t>(kind)].Get();
    const auto land = [this, kind] {
        arrivingKind_ = -1;
        RefreshCollection();
        if (Engine::Node* count = fruitCountTxts[static_cast<size_t>(kind)].Get()) {
            CreateSequence({Tweens::Scale(count->Handle(), COUNT_POP_SCALE, COUNT_POP_GROW_SECONDS),
                            Tweens::Scale(count->Handle(), 1.0f, COUNT_POP_SETTLE_SECONDS)});
        }
    };
    if (!main || !icon || !target) {
        land();
        return;
    }
    // A copy of the large picture flies, in front of the grid, to the place and size of the kind's picture.
    const Engine::Vec2 from = icon->WorldPosition();
    Engine::Node* flying = main->AddChild(icon->Clone());
    flying->SetName("img_flying");
    flying->SetActive(true);
    flying->SetAsLastSibling();
    flying->SetWorldPosition(from);
    const Engine::Vec2 to = flying->anchoredPosition + (target->WorldPosition() - from);
    const float width = flying->Size().x;
    const float scale = width > 0.0f ? target->Size().x / width : 1.0f;
    const Engine::NodeHandle handle = flying->Handle();
    CreateSequence({Tweens::AnchorPos(handle, to, FLIGHT_SECONDS)})
        .Join(Tweens::Scale(handle, scale, FLIGHT_SECONDS))
        .AppendCallback([handle, land] {
            if (Engine::Node* picture = handle.Get()) {
                picture->Destroy();
            }
            land();
        });
}

} // namespace Zembrin
