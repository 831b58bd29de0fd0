// The video offer that does not show its prize.
#include "dialogs/RewardPanel1.h"

#include <memory>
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
#include "ui/MyUIManager.h"

namespace Zembrin {

// Offers a video for an undisclosed prize and turns whatever happens into one of three outcomes.
// The button handlers, the video's answers and the tip shown when no video is ready all end in
// Finish, which accepts the first outcome and drops later ones. The callbacks are stored before
// the UI manager gets the panel. They receive no arguments, so what each outcome is worth is up to
// the caller.
void RewardPanel1::NewPanel(std::function<void()> closeCallback, std::function<void()> successCallback,
                            std::function<void()> faildCallback) {
    auto panel = std::make_shared<RewardPanel1>();
    panel->closeCallback = std::move(closeCallback);
    panel->successCallback = std::move(successCallback);
    panel->faildCallback = std::move(faildCallback);
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Top, RES_PATH, panel);
}

void RewardPanel1::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    Engine::Node* ads = FindChild("node_main/btn_ads");
    Engine::Node* no = FindChild("node_main/btn_no");
    // A missing button leaves an empty handle, which Finish skips when it disables the buttons.
    btn_ads = ads ? ads->Handle() : Engine::NodeHandle();
    btn_no = no ? no->Handle() : Engine::NodeHandle();
    AddButtonClick(ads, [this] { OnAdsButton(); });
    AddButtonClick(no, [this] { Finish(Outcome::Close); });
}

void RewardPanel1::OpenPanel(const PanelArgs& /*args*/) {
    AppearAnimation(FindChild("img_mask"), FindChild("node_main"));
    Localization& texts = Singleton<Localization>::Instance();
    // Nodes absent from the layout are passed over, so a layout without one of these texts still
    // opens.
    const auto label = [this, &texts](const char* path, const char* key) {
        if (Engine::Node* node = FindChild(path)) {
            texts.SetLabel(*node, key);
        }
    };
    label("node_main/txt_title", ConstData::SUMMARY_ADS_MOREREWARDS_TITLE);
    label("node_main/txt_content", ConstData::SUMMARY_ADS_MOREREWARDS_TXT_1);
    label("node_main/txt_content_2", ConstData::SUMMARY_ADS_MOREREWARDS_TXT_2);
    label("node_main/btn_ads/txt_content", ConstData::LEVELUP_ADS_MOREREWARDS_BTN);
    label("node_main/btn_no/txt_content", ConstData::REWARD_BUTTON_NO_THANKS);
    if (Engine::Node* light = FindChild("node_main/img_light")) {
        CreateSequence(
            {Engine::NodeTweens::Rotate(light->Handle(), light->rotation - 360.0f, 10.0f, Engine::Ease::Linear)})
            .SetLoops(-1, Engine::LoopType::Restart);
    }
}

void RewardPanel1::Finish(Outcome outcome) {
    if (paid_ || IsClosed()) {
        return;
    }
    // Set before any callback runs, so an action that leads back here stops at the check above
    // instead of running a second outcome.
    paid_ = true;
    for (Engine::NodeHandle* button : {&btn_ads, &btn_no}) {
        if (Engine::Node* node = button->Get(); node && node->Click()) {
            SetClickEnabled(node, false);
        }
    }
    switch (outcome) {
    case Outcome::Success:
        // Success closes first and then runs its action, while the other two outcomes run theirs
        // with the dialog still open. A callback that opens or looks for dialogs depends on this
        // order.
        Close();
        if (successCallback) {
            successCallback();
        }
        break;
    case Outcome::Fail:
        if (faildCallback) {
            faildCallback();
        }
        Close();
        break;
    case Outcome::Close:
        if (closeCallback) {
            closeCallback();
        }
        Close();
        break;
    }
}

void RewardPanel1::OnAdsButton() {
    const uint64_t frame = Engine::Runtime::Get().Time().frameCount;
    // Allows one request per frame: a second tap with the same frameCount is ignored, while a tap
    // in a later frame may ask again as long as no outcome was taken.
    if (paid_ || IsClosed() || (videoAskedFrame_ && *videoAskedFrame_ == frame)) {
        return;
    }
    videoAskedFrame_ = frame;
    // Held weakly, so an answer arriving after the panel is destroyed finds nothing to finish.
    std::weak_ptr<RewardPanel1> weak = std::static_pointer_cast<RewardPanel1>(shared_from_this());
    const bool shown = Singleton<MyAdManager>::Instance().ShowRewardedVideo(
        [weak](const std::string& result) {
            if (std::shared_ptr<RewardPanel1> panel = weak.lock()) {
                // Repeats the check made in Finish because the event must go out only for an
                // answer that counts, and after Finish paid_ would always be true.
                if (result == MyAdManager::RESULT_SUCCESS && !panel->paid_ && !panel->IsClosed()) {
                    Singleton<BIManager>::Instance().SendEvent(BIEvents::CLICK_ROUNDOVER_ADS_MOREREWARDS);
                }
                // A video that ends with any result other than success takes the fail action, just
                // as one that could not play.
                panel->Finish(result == MyAdManager::RESULT_SUCCESS ? Outcome::Success : Outcome::Fail);
            }
        },
        [weak](const std::string& result) {
            Engine::Log::Info("RewardPanel1: the video failed: " + result);
            if (std::shared_ptr<RewardPanel1> panel = weak.lock()) {
                panel->Finish(Outcome::Fail);
            }
        });
    // The fail action waits for the tip's callback. If the failure callback has already answered
    // within the call, Finish ignores this second one.
    if (!shown) {
        TipsPanel::ShowVideoNotPrepared([weak] {
            if (std::shared_ptr<RewardPanel1> panel = weak.lock()) {
                panel->Finish(Outcome::Fail);
            }
        });
    }
}

} // namespace Zembrin
