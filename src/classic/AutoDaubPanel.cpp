// The auto-daub offer: the video, the decline, and the start of the round when it closes.
#include "classic/AutoDaubPanel.h"

#include "app/ConstData.h"
#include "app/Singleton.h"
#include "classic/ClassicGamePanel.h"
#include "engine/core/Log.h"
#include "engine/core/NodeTweens.h"
#include "round/MyGameManager.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "ui/MyUIManager.h"

namespace Zembrin {

// Shows the auto-daub offer and brings its two outcomes, a watched video and a refusal, to the
// same Close call, after which OnClose has the classic screen play its start animation. A watched
// video sets AutoDaub on the round manager before closing, while Decline first calls
// HideAutoDaubTrans on the screen. The screen is held by a weak pointer that is locked at each
// use, so the panel can still close after the screen has gone.
void AutoDaubPanel::NewPanel(std::shared_ptr<ClassicGamePanel> gamePanel) {
    auto panel = std::make_shared<AutoDaubPanel>();
    panel->gamePanel = gamePanel;
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Top, TEMPLATE, panel);
}

void AutoDaubPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    AppearAnimation(FindChild("img_mask"), FindChild("node_main"));
    if (Engine::Node* light = FindChild("node_main/img_light")) {
        // The target is one full turn from the current angle, so each loop ends where the next
        // begins and the endless linear turn shows no jump.
        CreateSequence({Engine::NodeTweens::Rotate(light->Handle(), light->rotation - 360.0f, LIGHT_TURN_SECONDS,
                                                   Engine::Ease::Linear)})
            .SetLoops(-1);
    }
    Localization& texts = Singleton<Localization>::Instance();
    if (Engine::Node* title = FindChild("node_main/txt_title")) {
        texts.SetLabel(*title, ConstData::AUTODAUB_STORE_TITLE);
    }
    if (Engine::Node* content = FindChild("node_main/txt_content")) {
        texts.SetLabel(*content, ConstData::AUTODAUB_OFFER_TXT);
    }
    if (Engine::Node* label = FindChild("node_main/btn_ads/txt_label")) {
        texts.SetLabel(*label, ConstData::AUTODAUB_OFFER_BTN);
    }
    AddButtonClick(FindChild("node_main/btn_ads"), [this] { WatchVideo(); });
    AddButtonClick(FindChild("node_main/btn_close"), [this] { Decline(); });
}

void AutoDaubPanel::WatchVideo() {
    // The ad callbacks hold this shared pointer, which keeps the panel alive if it is closed while
    // the video is still playing.
    auto self = std::static_pointer_cast<AutoDaubPanel>(shared_from_this());
    const bool shown = Singleton<MyAdManager>::Instance().ShowRewardedVideo(
        [self](const std::string& state) {
            // Anything but a watched video leaves the offer open.
            if (state != MyAdManager::RESULT_SUCCESS || self->IsClosed()) {
                return;
            }
            Singleton<BIManager>::Instance().SendEvent(BIEvents::CLICK_GAMESTART_PROPS_ADS);
            Engine::Log::Info(">>>>>>>>>>>>>>>>>>Start AutoDaub");
            // Must come before Close, because closing runs OnClose and that starts the round.
            Singleton<MyGameManager>::Instance().AutoDaub = true;
            self->Close();
        },
        [self](const std::string& reason) {
            Engine::Log::Info("AutoDaubPanel Play Video Fail:" + reason);
            self->Decline();
        });
    if (!shown) {
        Localization& texts = Singleton<Localization>::Instance();
        RoundDialogs::Message message{texts.GetText(ConstData::MSGBOX_DEFAULT_TITLE),
                                        texts.GetText(ConstData::VIDEO_NOT_PREPARED),
                                        texts.GetText(ConstData::MSGBOX_DEFAULT_OK), [self] { self->Decline(); }};
        if (const auto& show = Singleton<MyGameManager>::Instance().Dialogs.ShowMessage) {
            show(message);
        }
    }
}

// The close button, a failed video and the message's button can each lead here, so a second call
// on a closed panel does nothing.
void AutoDaubPanel::Decline() {
    if (IsClosed()) {
        return;
    }
    if (std::shared_ptr<ClassicGamePanel> screen = gamePanel.lock()) {
        screen->HideAutoDaubTrans();
    }
    Close();
}

void AutoDaubPanel::OnClose() {
    BasePanel::OnClose();
    // The screen may itself be closed by the time the offer goes; the start animation is then
    // skipped.
    if (std::shared_ptr<ClassicGamePanel> screen = gamePanel.lock(); screen && !screen->IsClosed()) {
        screen->PlayStartAnim();
    }
}

} // namespace Zembrin
