// The dialog that shows one prize and pays it at once, after a video, or multiplied by the reel.
#include "dialogs/RewardPanel.h"

#include <cmath>
#include <utility>

#include "app/ConstData.h"
#include "app/Singleton.h"
#include "dialogs/TipsPanel.h"
#include "engine/core/Log.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/Runtime.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "services/TextFormat.h"
#include "ui/MyAudioManager.h"
#include "ui/MyUIManager.h"

namespace Zembrin {

// Shows a prize and brings every way out of the dialog down to a single payment, taken through one
// flag. The fields are filled before the panel goes to the UI manager, because opening reads them
// to choose the picture, texts, buttons and reel. Buttons either pay directly or ask for a video,
// whose answer pays, closes or starts the reel. The reel is driven from Update, and its end starts
// a count-up that pays when it finishes. The callbacks receive no amount, so the caller's success
// action must itself know the full or multiplied prize.
void RewardPanel::NewPanel(ENUM_REWARD type, float count, bool ads, bool multiAds, int32_t multi,
                           std::function<void()> closeCallback, std::function<void()> successCallback,
                           int32_t fruitIndex, const std::string& puzzleName) {
    auto panel = std::make_shared<RewardPanel>();
    panel->type = type;
    panel->count = count;
    panel->ads = ads;
    panel->multiAds = multiAds;
    panel->multi = multi;
    panel->closeCallback = std::move(closeCallback);
    panel->successCallback = std::move(successCallback);
    panel->fruitIndex = fruitIndex;
    panel->puzzleName = puzzleName;
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Top, RES_PATH, panel);
}

std::string RewardPanel::PictureOf(ENUM_REWARD type, int32_t fruitIndex, const std::string& puzzleName) {
    switch (type) {
    case ENUM_REWARD::Coin:
        return "Common/icon_coin";
    case ENUM_REWARD::Cash:
        return "Common/icon_cash";
    case ENUM_REWARD::ClassicCardTicket:
        return "Common/icon_cardTickets";
    case ENUM_REWARD::PhonePuzzle:
        return "Common/icon_phone";
    case ENUM_REWARD::DoubleCoin:
        return "ClassicGame/skill_icon_2coin";
    case ENUM_REWARD::TripleCoin:
        return "ClassicGame/skill_icon_3coin";
    case ENUM_REWARD::Add5Coin:
        return "ClassicGame/skill_icon_5coin";
    case ENUM_REWARD::DoubleCash:
        return "ClassicGame/skill_icon_2ticket";
    case ENUM_REWARD::TripleCash:
        return "ClassicGame/skill_icon_3ticket";
    case ENUM_REWARD::Add5Cash:
        return "ClassicGame/skill_icon_5ticket";
    case ENUM_REWARD::Fruit:
        // The index counts from zero and the sprite names from one: index 2 gives "Fruits/3".
        return "Fruits/" + std::to_string(fruitIndex + 1);
    case ENUM_REWARD::CommonPuzzle:
        return "Common/icon_" + puzzleName;
    // Kinds no reward dialog pictured before; they get the common icons of the same things.
    case ENUM_REWARD::LuckyClover:
        return "Common/icon_clover";
    case ENUM_REWARD::Wheel:
        return "Common/icon_wheel";
    case ENUM_REWARD::None:
        break;
    }
    return "";
}

// If the formatter gives no text, the count is still shown, with the six decimals of
// std::to_string: 150 becomes "+150.000000".
std::string RewardPanel::CountText(ENUM_REWARD type, float count) {
    const char* format = type == ENUM_REWARD::Cash ? "+{0:0.###}" : "+{0}";
    return TextFormat::Format(format, {count}).value_or("+" + std::to_string(count));
}

std::shared_ptr<RewardPanel> RewardPanel::Self() {
    return std::static_pointer_cast<RewardPanel>(shared_from_this());
}

// The handles are stored here because OpenPanel, TakePayment and the video answers all reach the
// buttons through them later.
void RewardPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    btn_close = FindHandle("node_main/btn_close");
    btn_ads = FindHandle("node_main/btn_ads");
    btn_no = FindHandle("node_main/btn_no");
    node_multi = FindHandle("node_main/node_multi");
    btn_multi = FindHandle("node_main/btn_multi");
    txt_count = FindHandle("node_main/txt_count");
    AddButtonClick(btn_close.Get(), [this] { OnCloseButton(); });
    AddButtonClick(btn_ads.Get(), [this] { OnAdsButton(); });
    AddButtonClick(btn_no.Get(), [this] { OnNoButton(); });
    AddButtonClick(btn_multi.Get(), [this] { OnMultiButton(); });
}

void RewardPanel::OpenPanel(const PanelArgs& /*args*/) {
    AppearAnimation(FindChild("img_mask"), FindChild("node_main"));
    if (MyAudioManager* audio = MyAudioManager::Instance()) {
        audio->PlaySound("reward");
    }
    if (Engine::Node* light = FindChild("node_main/img_light")) {
        // A full turn ends at the angle it began with, so restarting the loop shows no jump;
        // linear easing keeps the speed even across the seam.
        CreateSequence({Engine::NodeTweens::Rotate(light->Handle(), light->rotation - 360.0f, LIGHT_TURN_SECONDS,
                                                   Engine::Ease::Linear)})
            .SetLoops(-1, Engine::LoopType::Restart);
    }
    Engine::Node* icon = FindChild("node_main/img_icon");
    if (icon && icon->Image()) {
        icon->Image()->sprite = PictureOf(type, fruitIndex, puzzleName);
    }
    if (Engine::Node* text = txt_count.Get()) {
        text->SetText(CountText(type, count));
    }
    // A puzzle piece is shown without a number: the icon's first child is switched on and the
    // count is hidden.
    if (type == ENUM_REWARD::CommonPuzzle) {
        if (icon && !icon->Children().empty()) {
            icon->Children().front()->SetActive(true);
        }
        SetActive(txt_count.Get(), false);
    }
    Pulse(btn_close.Get());
    Pulse(btn_ads.Get());
    Pulse(btn_multi.Get());
    Localization& texts = Singleton<Localization>::Instance();
    const auto label = [this, &texts](const char* path, const char* key) {
        if (Engine::Node* node = FindChild(path)) {
            texts.SetLabel(*node, key);
        }
    };
    label("node_main/txt_title", ConstData::CLASSIC_COLLECTION_REWARDS);
    label("node_main/btn_close/txt_content", ConstData::REWARD_BUTTON_COLLECT);
    label("node_main/btn_ads/txt_content", ConstData::VIDEO_BONUS_BUTTON);
    label("node_main/btn_multi/txt_content", ConstData::VIDEO_BONUS_BUTTON);
    // This button runs the close action in both modes. With the reel on offer that action stands
    // for taking the plain prize, hence the "collect" label.
    label("node_main/btn_no/txt_content",
          multiAds ? ConstData::REWARD_BUTTON_COLLECT : ConstData::REWARD_BUTTON_NO_THANKS);
    // Built in every mode, even where the reel stays hidden; it idles until OnMultiButton starts
    // it. The panel owns the reel, and the reel calls back into the panel through `this`.
    multiNode = std::make_unique<RewardMultiNode>(node_multi.Get(), multi, [this] { EndMultiSlots(); });

    // `ads` wins when both flags are set: the video button shows and the reel stays hidden. With
    // neither flag only btn_close is visible.
    const bool multiMode = !ads && multiAds;
    SetActive(btn_close.Get(), !ads && !multiAds);
    SetActive(btn_ads.Get(), ads);
    SetActive(btn_no.Get(), ads || multiAds);
    SetActive(node_multi.Get(), multiMode);
    SetActive(btn_multi.Get(), multiMode);
    if (Engine::Node* reel = node_multi.Get(); reel && multiMode) {
        // The reel is active but has no size during the delay, so it is already scrolling when it
        // grows in.
        reel->scale = {0.0f, 0.0f};
        CreateSequence({MULTI_APPEAR_DELAY, Engine::NodeTweens::Scale(reel->Handle(), 1.0f, MULTI_APPEAR_SECONDS)});
    }
}

// There is no reel before OpenPanel has run. Once it exists, it moves only through this call.
void RewardPanel::Update() {
    if (multiNode) {
        multiNode->Update(Engine::Runtime::Get().Time().deltaTime);
    }
}

void RewardPanel::Pulse(Engine::Node* node) {
    if (!node) {
        return;
    }
    // Yoyo plays the growth backwards on every second pass, so the button returns to its size
    // smoothly instead of snapping back.
    CreateSequence({Engine::NodeTweens::Scale(node->Handle(), PULSE_SCALE, PULSE_SECONDS, Engine::Ease::Linear)})
        .SetLoops(-1, Engine::LoopType::Yoyo);
}

// Both paying methods must pass through here before they run a callback. The flag is set first, so
// a callback that leads back into the dialog gets false and cannot pay again.
bool RewardPanel::TakePayment() {
    if (paid_) {
        return false;
    }
    paid_ = true;
    // Nothing on the dialog can be pressed again while it goes.
    for (Engine::NodeHandle* button : {&btn_close, &btn_ads, &btn_no, &btn_multi}) {
        if (Engine::Node* node = button->Get(); node && node->Click()) {
            SetClickEnabled(node, false);
        }
    }
    return true;
}

void RewardPanel::PaySuccessAndClose() {
    if (!TakePayment()) {
        return;
    }
    // The payment counts as taken even when the callback is empty; the dialog then simply closes.
    if (successCallback) {
        successCallback();
    }
    // The success action runs while the dialog is still open and may have closed it already, so
    // this is checked again.
    if (!IsClosed()) {
        Close();
    }
}

void RewardPanel::CloseAndPayClose() {
    if (!TakePayment()) {
        return;
    }
    // The order is the reverse of PaySuccessAndClose: the dialog is closed before the close action
    // runs.
    if (!IsClosed()) {
        Close();
    }
    if (closeCallback) {
        closeCallback();
    }
}

// Serves the plain mode and also the reel mode after the stop, where a tap during the count-up
// pays the multiplied prize at once.
void RewardPanel::OnCloseButton() {
    if (!videoPending_) {
        PaySuccessAndClose();
    }
}

void RewardPanel::OnNoButton() {
    if (!videoPending_) {
        CloseAndPayClose();
    }
}

void RewardPanel::OnAdsButton() {
    // Capturing `this` is enough, since RequestVideo runs the action only while it holds a locked
    // pointer to the panel.
    RequestVideo([this] { PaySuccessAndClose(); });
}

void RewardPanel::OnMultiButton() {
    RequestVideo([this] {
        // With both buttons gone, the dialog offers no choice until EndMultiSlots shows btn_close.
        // Nothing is paid yet; paid_ stays false through the spin.
        SetActive(btn_multi.Get(), false);
        SetActive(btn_no.Get(), false);
        if (multiNode) {
            multiNode->StartSlots();
        }
    });
}

void RewardPanel::RequestVideo(std::function<void()> onSuccess) {
    // The advert covers the screen once it shows; a second tap in the same frame asks for nothing more. A
    // video closed before its end answers nothing, and the dialog's buttons work again after it.
    const uint64_t frame = Engine::Runtime::Get().Time().frameCount;
    if (paid_ || IsClosed() || videoPending_ || (videoAskedFrame_ && *videoAskedFrame_ == frame)) {
        return;
    }
    videoAskedFrame_ = frame;
    // The advert's callbacks hold the panel weakly, so a late answer neither keeps a closed dialog
    // alive nor touches a destroyed one.
    std::weak_ptr<RewardPanel> weak = Self();
    // The video has answered: the buttons work again.
    const auto answered = [weak] {
        if (std::shared_ptr<RewardPanel> panel = weak.lock()) {
            panel->videoPending_ = false;
        }
    };
    // Gives the panel only while it can still pay. Each answer asks again, because the dialog may
    // have closed or paid since the video was requested.
    const auto usable = [weak]() -> std::shared_ptr<RewardPanel> {
        std::shared_ptr<RewardPanel> panel = weak.lock();
        return panel && !panel->IsClosed() && !panel->paid_ ? panel : nullptr;
    };
    // Set before asking: a video that cannot show answers at once, within the call.
    videoPending_ = true;
    const bool shown = Singleton<MyAdManager>::Instance().ShowRewardedVideo(
        [usable, answered, onSuccess](const std::string& result) {
            // Comes before the usability check and before onSuccess: while videoPending_ is set,
            // btn_close and btn_no ignore presses, including the collect button shown after the
            // reel.
            answered();
            std::shared_ptr<RewardPanel> panel = usable();
            if (!panel) {
                return;
            }
            if (result == MyAdManager::RESULT_SUCCESS) {
                Singleton<BIManager>::Instance().SendEvent(BIEvents::CLICK_ROUNDOVER_ADS_MOREREWARDS);
                onSuccess();
            } else {
                panel->CloseAndPayClose();
            }
        },
        [usable, answered](const std::string& result) {
            answered();
            Engine::Log::Info("RewardPanel: the video failed: " + result);
            if (std::shared_ptr<RewardPanel> panel = usable()) {
                panel->CloseAndPayClose();
            }
        },
        // Closed before its end, and no reward came after it: the player may choose again.
        [answered](const std::string&) { answered(); });
    // The flag is dropped here too, in case no callback answered. If the failure callback already
    // closed the dialog within the call, `usable` gives null and the tip's action does nothing.
    if (!shown) {
        videoPending_ = false;
        TipsPanel::ShowVideoNotPrepared([usable] {
            if (std::shared_ptr<RewardPanel> panel = usable()) {
                panel->CloseAndPayClose();
            }
        });
    }
}

void RewardPanel::EndMultiSlots() {
    // Without this check, a reel stopping after the dialog has paid or closed would start a
    // count-up for nothing.
    if (paid_ || IsClosed()) {
        return;
    }
    SetActive(btn_close.Get(), true);
    const Engine::NodeHandle text = txt_count;
    const ENUM_REWARD kind = type;
    std::weak_ptr<RewardPanel> weak = Self();
    // Not tied to the dialog: it runs on after a tap on the collect button closed it, and then finds the
    // payment taken.
    ScrollValue(
        std::function<void(float)>([text, kind](float value) {
            if (Engine::Node* node = text.Get()) {
                // Coins and tickets count in whole numbers, cash in its decimals.
                node->SetText(CountText(kind, kind == ENUM_REWARD::Cash ? value : std::round(value)));
            }
        }),
        count, count * static_cast<float>(multi), COUNT_UP_SECONDS,
        [weak] {
            // Payment waits for the end of the count. If the collect button was tapped earlier,
            // the panel is gone or closed and this does nothing.
            if (std::shared_ptr<RewardPanel> panel = weak.lock(); panel && !panel->IsClosed()) {
                panel->PaySuccessAndClose();
            }
        },
        Engine::Ease::Linear);
}

} // namespace Zembrin
