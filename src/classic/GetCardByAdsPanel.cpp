// The offer of card tickets for a video.
#include "classic/GetCardByAdsPanel.h"

#include <algorithm>
#include <string>

#include "app/ConstData.h"
#include "app/Singleton.h"
#include "data/MySaveManager.h"
#include "engine/core/Log.h"
#include "round/MyGameManager.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "ui/MyUIManager.h"

namespace Zembrin {

// Offers a video and runs the caller's callback once it ends in success. The callback is stored
// before the panel goes to the UI manager, so it is in place when the button works. WatchVideo
// hands the advert service two callbacks that share ownership of the panel: success pays and
// closes, failure logs and closes. When no video can be shown, a message box takes their place and
// its button closes the panel.
void GetCardByAdsPanel::NewPanel(std::function<void()> success) {
    auto panel = std::make_shared<GetCardByAdsPanel>();
    panel->successCallback = std::move(success);
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Top, TEMPLATE, panel);
}

void GetCardByAdsPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    AppearAnimation(FindChild("img_mask"), FindChild("node_main"));
    Localization& texts = Singleton<Localization>::Instance();
    const std::pair<const char*, const char*> labels[] = {
        {"node_main/txt_title", ConstData::GETCARD_ADS_TITLE},
        {"node_main/txt_content", ConstData::GETCARD_ADS_TXT},
        {"node_main/txt_left", ConstData::GETCARD_ADS_LEFT},
        {"node_main/btn_ads/txt_label", ConstData::AUTODAUB_OFFER_BTN},
    };
    for (const auto& [path, key] : labels) {
        if (Engine::Node* node = FindChild(path)) {
            texts.SetLabel(*node, key);
        }
    }
    if (Engine::Node* count = FindChild("node_main/txt_count")) {
        // With 5 videos watched the label shows 15; a count above the limit, such as 23, shows 0
        // instead of -3.
        const int32_t watched = Singleton<MySaveManager>::Instance().GetCardByAdsTimes();
        count->SetText(std::to_string(std::max(0, VIDEOS_PER_DAY - watched)));
    }
    AddButtonClick(FindChild("node_main/btn_close"), [this] {
        if (!IsClosed()) {
            Close();
        }
    });
    AddButtonClick(FindChild("node_main/btn_ads"), [this] { WatchVideo(); });
}

void GetCardByAdsPanel::WatchVideo() {
    // The result can arrive after the UI manager has let go of the panel, so the callbacks hold a
    // shared pointer, not a bare this. It works because NewPanel creates the panel with
    // make_shared.
    auto self = std::static_pointer_cast<GetCardByAdsPanel>(shared_from_this());
    const bool shown = Singleton<MyAdManager>::Instance().ShowRewardedVideo(
        [self](const std::string& state) {
            // Any state other than success leaves the panel open and unpaid, so the button can be
            // pressed again.
            if (state != MyAdManager::RESULT_SUCCESS || self->paid_) {
                return;
            }
            // Set before the callback runs, so a second success, even one raised from inside it,
            // pays nothing more.
            self->paid_ = true;
            Singleton<BIManager>::Instance().SendEvent(BIEvents::CLICK_EXTRAPICK_ADS);
            Engine::Log::Info(">>>>>>>>>>>>>>>>>>Get 3 Cards By Ads");
            if (self->successCallback) {
                self->successCallback();
            }
            // The success callback or the player may have closed the panel by now.
            if (!self->IsClosed()) {
                self->Close();
            }
        },
        [self](const std::string& reason) {
            Engine::Log::Info("GetCardByAdsPanel Play Video Fail:" + reason);
            if (!self->IsClosed()) {
                self->Close();
            }
        });
    if (!shown) {
        Localization& texts = Singleton<Localization>::Instance();
        RoundDialogs::Message message{texts.GetText(ConstData::MSGBOX_DEFAULT_TITLE),
                                        texts.GetText(ConstData::VIDEO_NOT_PREPARED),
                                        texts.GetText(ConstData::MSGBOX_DEFAULT_OK), [self] {
                                            if (!self->IsClosed()) {
                                                self->Close();
                                            }
                                        }};
        // The hook is an optional function; while it is unset no message appears and the offer
        // stays open.
        if (const auto& show = Singleton<MyGameManager>::Instance().Dialogs.ShowMessage) {
            show(message);
        }
    }
}

} // namespace Zembrin
