// The extra-balls offer: the countdown, the coin price, the video and the skip.
#include "classic/AddBallPanel.h"

#include <memory>
#include <string>

#include "app/ConstData.h"
#include "app/Singleton.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "data/Wallet.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "round/MyGameManager.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "ui/MyUIManager.h"

namespace Zembrin {

namespace {

// Runs an offer that ends in one of two ways: extra balls go into the current round, or the
// round's result is shown. The countdown, the coin purchase, the video and the skip button compete
// to end it, and Settle() lets only the first one through by setting settled_. After that the
// countdown stops and further presses do nothing. The video is the one path whose outcome arrives
// later through callbacks, so it claims the offer before the advert starts and carries its own
// shared flag.
MyGameManager& Game() {
    return Singleton<MyGameManager>::Instance();
}

} // namespace

void AddBallPanel::NewPanel() {
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Top, TEMPLATE, std::make_shared<AddBallPanel>());
}

void AddBallPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    AppearAnimation(FindChild("img_mask"), FindChild("node_main"));
    Localization& texts = Singleton<Localization>::Instance();
    const std::pair<const char*, const char*> labels[] = {
        {"node_main/txt_title", ConstData::CLASSIC_ADDBALL_TITLE},
        {"node_main/txt_content", ConstData::CLASSIC_ADDBALL_TXT},
        {"node_main/txt_time", ConstData::CLASSIC_ADDBALL_TIMELEFT},
        {"node_main/btn_add/txt_label", ConstData::CLASSIC_ADD_BALL_BTN_2},
        {"node_main/btn_free/txt_label", ConstData::CLASSIC_ADD_BALL_BTN_1},
        {"node_main/node_tips/txt_tips", ConstData::CLASSIC_ADDBALL_NO_COINS},
    };
    // A label whose node is absent from the template is skipped, so the remaining ones are still
    // set.
    for (const auto& [path, key] : labels) {
        if (Engine::Node* node = FindChild(path)) {
            texts.SetLabel(*node, key);
        }
    }
    const MyConfigManager& config = Singleton<MyConfigManager>::Instance();
    if (Engine::Node* price = FindChild("node_main/btn_add/txt_price")) {
        price->SetText(std::to_string(config.CointToAddBall));
    }
    SetActive(FindChild("node_main/node_tips"), false);
    // At the limit the video button disappears and the coin button moves to x = 0 to stand alone.
    // With a limit of 3, counts 0 to 2 keep both buttons and 3 leaves only the coins.
    if (Singleton<MySaveManager>::Instance().TodayClassicGameCount() >= config.VideosToAddBall) {
        SetActive(FindChild("node_main/btn_free"), false);
        SetLocalPosX(FindChild("node_main/btn_add"), 0.0f);
    }
    AddButtonClick(FindChild("node_main/btn_add"), [this] { BuyWithCoins(); });
    AddButtonClick(FindChild("node_main/btn_free"), [this] { WatchVideo(); });
    AddButtonClick(FindChild("node_main/btn_close"), [this] { Skip(); });
}

void AddBallPanel::OpenPanel(const PanelArgs& args) {
    BasePanel::OpenPanel(args);
    secondsLeft_ = COUNTDOWN_SECONDS;
    tickTimer_ = 0.0f;
    ShowCountdown();
}

void AddBallPanel::Update() {
    if (settled_) {
        return;
    }
    // Held while an advert covers the screen (the offer may open under an interstitial): the player can neither
    // see the seconds nor press a button then.
    if (MyGameManager::IsCoveredByAdvert()) {
        return;
    }
    tickTimer_ += Engine::Runtime::Get().Time().deltaTime;
    // Whole seconds are taken out and the fraction is kept, so slow frames do not stretch the
    // countdown: a timer at 2.5 takes off two seconds and leaves 0.5. The second condition stops
    // the count at zero.
    while (tickTimer_ >= 1.0f && secondsLeft_ > 0) {
        tickTimer_ -= 1.0f;
        secondsLeft_ -= 1;
        ShowCountdown();
    }
    // Settle() also fails on a panel that is already closed, so running out of time cannot show
    // the result a second time.
    if (secondsLeft_ <= 0 && Settle()) {
        Game().ShowResult();
        Close();
    }
}

void AddBallPanel::ShowCountdown() {
    if (Engine::Node* text = FindChild("node_main/txt_time/txt_countdown")) {
        Singleton<Localization>::Instance().SetLabel(*text, ConstData::COUNTDOWN_SECONDS_FORMATE,
                                                     {TextFormat::Arg(secondsLeft_)});
    }
}

// Claims the offer for the caller. True is returned once at most; a caller that gets false must
// leave the round alone.
bool AddBallPanel::Settle() {
    if (settled_ || IsClosed()) {
        return false;
    }
    settled_ = true;
    return true;
}

// Checks the state without claiming it first, because a purchase refused for lack of coins must
// leave the countdown running and the other buttons usable.
void AddBallPanel::BuyWithCoins() {
    if (settled_ || IsClosed()) {
        return;
    }
    const int32_t price = Singleton<MyConfigManager>::Instance().CointToAddBall;
    MySaveManager& save = Singleton<MySaveManager>::Instance();
    if (save.PlayerData().Coin < price) {
        Engine::Node* tips = FindChild("node_main/node_tips");
        SetActive(tips, true);
        // A hide still pending from an earlier press would cut the newly shown tip short, so it is
        // stopped first.
        if (tipsSeq_.IsActive()) {
            tipsSeq_.Kill();
        }
        // The delayed step holds a handle instead of a pointer, since the node may be gone by the
        // time it runs; Get() is tested for that.
        const Engine::NodeHandle handle = tips ? tips->Handle() : Engine::NodeHandle();
        tipsSeq_ = CreateSequence({TIPS_SECONDS, std::function<void()>([handle] {
                                       if (Engine::Node* node = handle.Get()) {
                                           node->SetActive(false);
                                       }
                                   })});
        return;
    }
    Settle();
    Wallet::Add(save.PlayerData().Coin, -static_cast<int64_t>(price));
    save.SavePlayerData(false);
    Game().AddClassicBalls(EXTRA_BALLS);
    // Sent after the deduction, so nowCoin reports the balance left after paying.
    Singleton<BIManager>::Instance().SendEvent(BIEvents::USER_TICKETS_USE,
                                               {{"type", "coin"},
                                                {"source", "addBall"},
                                                {"coinChange", "-" + std::to_string(price)},
                                                {"nowCoin", std::to_string(save.PlayerData().Coin)}});
    Close();
}

void AddBallPanel::WatchVideo() {
    if (!Settle()) {
        return;
    }
    // Shared by the three callbacks so that just one of them decides the round. They capture this
    // flag and not the panel, which is closed at the end of this method while the video may still
    // be playing.
    auto resolved = std::make_shared<bool>(false);
    const bool shown = Singleton<MyAdManager>::Instance().ShowRewardedVideo(
        [resolved](const std::string& state) {
            // A state other than success leaves the flag unset, so the failure or early-close
            // callback can still bring the round to its result.
            if (state != MyAdManager::RESULT_SUCCESS || *resolved) {
                return;
            }
            *resolved = true;
            Singleton<BIManager>::Instance().SendEvent(BIEvents::CLICK_ADDBALLS_ADS);
            Engine::Log::Info(">>>>>>>>>>>>>>>>>>Add Ball Success");
            Game().AddClassicBalls(EXTRA_BALLS);
        },
        [resolved](const std::string& reason) {
            if (*resolved) {
                return;
            }
            *resolved = true;
            Engine::Log::Info("AddBalls Play Video Fail:" + reason);
            Game().ShowResult();
        },
        // A video closed before its end brings no reward; the round would wait in its failed state for ever, so
        // its result is shown.
        [resolved](const std::string&) {
            if (*resolved) {
                return;
            }
            *resolved = true;
            Engine::Log::Info("AddBalls video closed before its end");
            Game().ShowResult();
        });
    if (!shown) {
        Localization& texts = Singleton<Localization>::Instance();
        // The result waits for the message's button, which lets the player read why no video came.
        // When no message dialog is installed, the result is shown directly, as the round would
        // otherwise stay unfinished.
        RoundDialogs::Message message{texts.GetText(ConstData::MSGBOX_DEFAULT_TITLE),
                                        texts.GetText(ConstData::VIDEO_NOT_PREPARED),
                                        texts.GetText(ConstData::MSGBOX_DEFAULT_OK), [] { Game().ShowResult(); }};
        if (const auto& show = Game().Dialogs.ShowMessage) {
            show(message);
        } else {
            Game().ShowResult();
        }
    }
    Close();
}

void AddBallPanel::Skip() {
    if (!Settle()) {
        return;
    }
    Game().ShowResult();
    Close();
}

} // namespace Zembrin
