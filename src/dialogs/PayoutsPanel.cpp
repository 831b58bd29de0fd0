// The round summary that pays a finished round.
#include "dialogs/PayoutsPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "data/Wallet.h"
#include "dialogs/TipsPanel.h"
#include "engine/core/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/NodeTweens.h"
#include "round/MyGameManager.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "services/Localization.h"
#include "services/MyAdManager.h"
#include "services/TextFormat.h"
#include "ui/MyAudioManager.h"
#include "ui/MyUIManager.h"

namespace Zembrin {
namespace {

// Works out what a finished round is worth, shows it, and pays it into the wallet once. InitPanel
// fixes the amounts from the balances before payment, and everything later reads that stored
// result. GetReward and WatchForMore compete for the one flag isCollect; whichever takes it leads
// to Pay, at once or when the video has settled. Pay adds to the wallet, reports the changes,
// starts the flights and calls the save, then Leave runs at once or after the flights' wait. Nodes
// are looked up by path, and a missing one skips its part of the display while the payment still
// goes through.
std::string CashText(float cash) {
    return Singleton<Localization>::Instance().FormatAmount(cash);
}

} // namespace

void PayoutsPanel::NewPanel() {
    Singleton<MyUIManager>::Instance().NewPanel(UI_CANVAS_TYPE::Top, RES_PATH, std::make_shared<PayoutsPanel>());
}

PayoutsPanel::Amounts PayoutsPanel::ClassicAmounts(const ResultCollected& collected, int32_t coin, float cash) {
    Amounts amounts;
    // The product is cut and clamped as a double before the cast, because converting a double
    // outside the int32 range is undefined. A product of 17.5 pays 17 coins.
    const double coins = static_cast<double>(collected.coins) * MyConfigManager::GetCoinMultiple(coin);
    amounts.coins = static_cast<int32_t>(std::clamp(std::trunc(coins), 0.0, 2147483647.0));
    amounts.cash = collected.tickets * MyConfigManager::GetCashMultiple(cash);
    return amounts;
}

PayoutsPanel::Amounts PayoutsPanel::NinetyBallAmounts(int32_t ticketPrize, int32_t coinSquares, int32_t cashSquares,
                                                      int32_t coin, float cash) {
    Amounts amounts;
    // A negative prize or count of squares is taken as 0, so it cannot turn into a charge on the
    // wallet.
    amounts.tickets = std::max(ticketPrize, 0);
    const int64_t coins = static_cast<int64_t>(std::max(coinSquares, 0)) * MyConfigManager::GetCoinMultiple(coin);
    // The product is held in 64 bits and capped before it is narrowed, so a huge one becomes the
    // largest int32 instead of a wrapped value.
    amounts.coins = static_cast<int32_t>(std::min<int64_t>(coins, std::numeric_limits<int32_t>::max()));
    amounts.cash = MyConfigManager::GetCashMultiple(cash) * static_cast<float>(std::max(cashSquares, 0));
    return amounts;
}

void PayoutsPanel::InitPanel(Engine::Node* obj) {
    BasePanel::InitPanel(obj);
    MyGameManager& game = Singleton<MyGameManager>::Instance();
    // The lines and the payment follow this stored scene for the life of the dialog; Leave asks
    // the game again for the way back.
    scene_ = game.CurrentSceneType();
    const bool ninety = scene_ == ENUM_SCENE_TYPE::UKGame;
    // The amounts come from the balances before anything is paid, and are what the buttons pay.
    const PlayerData& player = Singleton<MySaveManager>::Instance().PlayerData();
    if (ninety) {
        amounts_ =
            NinetyBallAmounts(game.UKResultTickets, game.UKResultCoin, game.UKResultCash, player.Coin, player.Cash);
    } else {
        amounts_ = ClassicAmounts(game.AllResultCollected, player.Coin, player.Cash);
    }

    Engine::Node* main = FindChild("node_main");
    Localization& texts = Singleton<Localization>::Instance();
    if (Engine::Node* title = main ? FindChild(main, "spine_title") : nullptr) {
        if (Engine::Node* label = FindChild(title, "txt_title")) {
            texts.SetLabel(*label, ConstData::GAMESUMMARY_PAYOUTS);
        }
        Engine::ClipPlayer::Play(*title, TITLE_CLIP, false);
    }
    Engine::Node* group = main ? FindChild(main, "node_group") : nullptr;
    Engine::SequenceHandle rise;
    if (group) {
        // The prizes rise into place as the dialog opens.
        const Engine::Vec2 place = group->anchoredPosition;
        group->alpha = GROUP_START_ALPHA;
        // The resting place is saved above before the group is moved, so the tween ends exactly
        // where the layout put it, GROUP_RISE units from this start.
        group->anchoredPosition = place - Engine::Vec2{0.0f, GROUP_RISE};
        const Engine::NodeHandle handle = group->Handle();
        rise = CreateSequence({GROUP_SHOW_DELAY});
        rise.Append(Engine::NodeTweens::AnchorPos(handle, place, GROUP_RISE_SECONDS));
        // Join runs the fade alongside the move instead of after it, so both finish together after
        // 0.25 seconds.
        rise.Join(Engine::NodeTweens::Fade(handle, 1.0f, GROUP_RISE_SECONDS));
    }
    if (MyAudioManager* audio = MyAudioManager::Instance()) {
        audio->PlaySound(OPEN_SOUND, MyAudioManager::AUDIO_FOLDER);
    }

    Engine::Node* reward = group ? FindChild(group, "node_reward") : nullptr;
    // Kept as a handle, since ShowCounts and Fly look the node up again at payment, long after
    // this call. An empty handle makes them skip the lines.
    rewardNode = reward ? reward->Handle() : Engine::NodeHandle();
    if (Engine::Node* detail = group ? FindChild(group, "node_detail") : nullptr) {
        SetActive(FindChild(detail, "scroll_classic"), !ninety);
        SetActive(FindChild(detail, "scroll_uk"), ninety);
    }
    // Needs scene_, amounts_ and rewardNode, all set above.
    FillLines();

    Engine::Node* more = reward ? FindChild(reward, "btn_more") : nullptr;
    if (Engine::Node* label = more ? FindChild(more, "txt_content") : nullptr) {
        texts.SetLabel(*label, ConstData::SUMMARY_ADS_MOREREWARDS_BTN);
    }
    Engine::Node* collect = group ? FindChild(group, "btn_collect") : nullptr;
    if (Engine::Node* label = collect ? FindChild(collect, "txt_label") : nullptr) {
        texts.SetLabel(*label, ConstData::GAMESUMMARY_COLLECT_BTN);
    }
    // The video doubles coins and cash: with neither to double it is not offered, and "Collect" takes the middle.
    Engine::Node* moreText = group ? FindChild(group, "node_detail/txt_more") : nullptr;
    const bool doubles = amounts_.coins > 0 || amounts_.cash > 0.0f;
    if (moreText) {
        texts.SetLabel(*moreText, ConstData::SUMMARY_ADS_DOUBLE_TXT);
        SetActive(moreText, doubles);
    }
    if (!doubles) {
        SetActive(more, false);
        SetLocalPosX(collect, 0.0f);
    }
    AddButtonClick(more, [this] { WatchForMore(); });
    AddButtonClick(collect, [this] {
        // The click is reported only while the payment is still open. The test has to come before
        // GetReward, which sets isCollect.
        if (!isCollect) {
            Singleton<BIManager>::Instance().SendEvent(BIEvents::CLICK_GAMESUMMARY_BUTTON);
        }
        GetReward(true);
    });
    Engine::Node* close = reward ? FindChild(reward, "btn_close") : nullptr;
    // Closing pays too, the full plain amounts, only without the flights.
    AddButtonClick(close, [this] { GetReward(false); });
    // The buttons take taps once they start to show, not while the group is still invisible.
    if (rise.IsActive()) {
        std::vector<Engine::NodeHandle> buttons;
        for (Engine::Node* button : {more, collect, close}) {
            if (button) {
                SetClickEnabled(button, false);
                buttons.push_back(button->Handle());
            }
        }
        // The callback sits at the start of the rise, not its end, so taps already count while the
        // group is still moving. Handles are captured rather than pointers because it runs later.
        rise.InsertCallback(GROUP_SHOW_DELAY, [this, buttons] {
            for (const Engine::NodeHandle& button : buttons) {
                SetClickEnabled(button.Get(), true);
            }
        });
    }
}

// Writes the current amounts_ and moves nothing, so it can be repeated; Pay calls it again after
// multiplying the amounts.
void PayoutsPanel::ShowCounts() {
    Engine::Node* reward = rewardNode.Get();
    if (!reward) {
        return;
    }
    const auto write = [this, reward](const char* path, const std::string& text) {
        if (Engine::Node* node = FindChild(reward, path)) {
            node->SetText(text);
        }
    };
    Localization& texts = Singleton<Localization>::Instance();
    write("node_item1/txt_count", texts.FormatCount(amounts_.coins));
    write("node_item2/txt_count", CashText(amounts_.cash));
    if (scene_ == ENUM_SCENE_TYPE::UKGame) {
        write("node_item3/txt_count", texts.FormatCount(amounts_.tickets));
    }
}

void PayoutsPanel::FillLines() {
    Engine::Node* reward = rewardNode.Get();
    if (!reward) {
        return;
    }
    ShowCounts();
    if (scene_ != ENUM_SCENE_TYPE::UKGame) {
        // Without the ticket line the other two move down half a line, to the middle of the space.
        Engine::Node* tickets = FindChild(reward, "node_item3");
        Engine::Node* coins = FindChild(reward, "node_item1");
        Engine::Node* cash = FindChild(reward, "node_item2");
        if (tickets && coins && cash) {
            // Half the gap between the cash and ticket lines, measured before either line moves.
            // With cash at y -100 and tickets at -160 the shift is 30, which puts cash at -130.
            // The shift adds up, so a second call of FillLines would move the lines again.
            const float shift = (cash->anchoredPosition.y - tickets->anchoredPosition.y) * 0.5f;
            coins->anchoredPosition.y -= shift;
            cash->anchoredPosition.y -= shift;
        }
        SetActive(tickets, false);
    }
}

// The event's values are read by position: source node, icon name, amount, an empty slot, and the
// flag for the first flight of this payment. The empty slot keeps that flag in fifth place.
// Without an icon node an empty handle is sent.
void PayoutsPanel::Fly(const char* line, const char* icon, float amount, bool first) {
    Engine::Node* reward = rewardNode.Get();
    Engine::Node* source = reward ? FindChild(reward, (std::string(line) + "/img_icon").c_str()) : nullptr;
    MyEventHandler::Brocast(ConstData::EVENTS_ON_START_REWARD_FLY, MyEventHandler::ALL,
                            EventData{EventValue(source ? source->Handle() : Engine::NodeHandle()),
                                      EventValue(std::string_view(icon)), EventValue(amount), EventValue(),
                                      EventValue(first)});
}

void PayoutsPanel::GetReward(bool anim) {
    // The one gate of every way to pay: set before the wallet changes, so a second press, another button or a
    // late call finds it set and does nothing.
    if (isCollect) {
        return;
    }
    isCollect = true;
    Pay(anim, 1);
}

void PayoutsPanel::WatchForMore() {
    if (isCollect) {
        return;
    }
    // The same gate: the other buttons are done with from the moment the video is asked for.
    isCollect = true;
    // The advert's result comes later; the dialog stays open until it pays, but is reached through a weak
    // reference all the same.
    const std::weak_ptr<BasePanel> weak = weak_from_this();
    // Every copy of payWith shares this one flag through the pointer, so the three advert
    // callbacks and the message's button can pay only once between them. If success arrives first
    // and another callback follows, the first pays double and the second returns.
    auto settled = std::make_shared<bool>(false);
    const auto payWith = [weak, settled](int32_t multiple) {
        if (*settled) {
            return;
        }
        *settled = true;
        const std::shared_ptr<BasePanel> self = weak.lock();
        // A dialog that is gone or already closed is not paid from here. The cast below holds
        // because the weak reference was taken from this very panel.
        if (self && !self->IsClosed()) {
            static_cast<PayoutsPanel&>(*self).Pay(true, multiple);
        }
    };
    // Only a result equal to RESULT_SUCCESS earns the multiple; any other result, and either of
    // the other two callbacks, pays the plain amounts.
    const bool shown = Singleton<MyAdManager>::Instance().ShowRewardedVideo(
        [payWith](const std::string& result) { payWith(result == MyAdManager::RESULT_SUCCESS ? VIDEO_MULTIPLE : 1); },
        [payWith](const std::string& reason) {
            Engine::Log::Info("PayoutsPanel Play Video Fail:" + reason);
            payWith(1);
        },
        [payWith](const std::string&) { payWith(1); });
    // Leave reads this to decide whether to show the interstitial.
    videoShown_ = shown;
    // isCollect stays taken here, so the dialog's own buttons cannot pay any more; the message's
    // button goes through payWith and its flag like the callbacks.
    if (!shown) {
        // As the other video offers do: the message, whose button takes the plain amounts.
        TipsPanel::ShowVideoNotPrepared([payWith] { payWith(1); });
    }
}

void PayoutsPanel::Pay(bool anim, int32_t multiple) {
    paidMultiple_ = multiple;
    float wait = 0.0f;
    MySaveManager& save = Singleton<MySaveManager>::Instance();
    PlayerData& player = save.PlayerData();
    BIManager& bi = Singleton<BIManager>::Instance();
    Amounts pay = amounts_;
    if (multiple > 1) {
        // Multiplied in 64 bits, then capped: 1500000000 coins doubled would be 3000000000 and are
        // paid as 2147483647. Tickets are left as they are.
        pay.coins = static_cast<int32_t>(
            std::clamp<int64_t>(static_cast<int64_t>(pay.coins) * multiple, 0, std::numeric_limits<int32_t>::max()));
        pay.cash *= static_cast<float>(multiple);
        // The lines show what is paid, as the flights leave them.
        amounts_ = pay;
        ShowCounts();
    }
    // PayNinetyBall takes its figures from amounts_, not from pay, so the multiplied values must
    // be stored before this branch.
    if (scene_ == ENUM_SCENE_TYPE::UKGame) {
        PayNinetyBall(anim);
        return;
    }
    // Each balance is changed before its report, which sends the new balance along with the
    // change.
    Wallet::Add(player.Coin, pay.coins);
    bi.SendCoinChange(PAY_SOURCE, pay.coins, player.Coin);
    Wallet::Add(player.Cash, pay.cash);
    bi.SendCashChange(PAY_SOURCE, pay.cash, player.Cash);
    bi.SendEvent(BIEvents::BONUS_REWARDS_ADD_SUCCESS,
                 {{"coin", TextFormat::Arg(pay.coins).ToString()}, {"cash", TextFormat::Arg(pay.cash).ToString()}});
    if (anim) {
        bool flown = false;
        if (pay.coins >= 1) {
            Fly("node_item1", "icon_coin", static_cast<float>(pay.coins), true);
            flown = true;
            wait = COIN_FLIGHT_WAIT;
        }
        // The first flight sent carries the first flag, so cash has it only when no coins flew.
        // Its longer wait replaces the coins' one rather than adding to it: coins and cash
        // together wait 2.5 seconds.
        if (pay.cash > 0.0f) {
            Fly("node_item2", "icon_cash", pay.cash, !flown);
            wait = CASH_FLIGHT_WAIT;
        }
    }
    // Called before the wait, so the save does not depend on the closing sequence running to its
    // end.
    save.SavePlayerData(anim);

    // The wait is still zero when no flight was asked for or there was nothing to fly.
    if (wait <= 0.0f) {
        Leave();
        return;
    }
    CreateSequence({wait, std::function<void()>([this] { Leave(); })});
}

void PayoutsPanel::PayNinetyBall(bool anim) {
    MySaveManager& save = Singleton<MySaveManager>::Instance();
    PlayerData& player = save.PlayerData();
    BIManager& bi = Singleton<BIManager>::Instance();
    // A reference to what the dialog shows, with any video multiple already applied by Pay.
    const Amounts& pay = amounts_;
    Wallet::Add(player.UKTickets, pay.tickets);
    Wallet::Add(player.Coin, pay.coins);
    bi.SendCoinChange(PAY_SOURCE, pay.coins, player.Coin);
    Wallet::Add(player.Cash, pay.cash);
    bi.SendEvent(BIEvents::BONUS_REWARDS_ADD_SUCCESS,
                 {{"coin", TextFormat::Arg(pay.coins).ToString()}, {"cash", TextFormat::Arg(pay.cash).ToString()}});
    bi.SendCashChange(PAY_SOURCE, pay.cash, player.Cash);
    float wait = 0.0f;
    if (anim) {
        bool flown = false;
        // Flights go out as tickets, coins, cash, and the last one sent sets the wait. With 5
        // tickets, no coins and 1.2 cash, the tickets fly as first, cash follows without the flag,
        // and the dialog leaves after 2.5 seconds.
        if (pay.tickets >= 1) {
            Fly("node_item3", "icon_tickets", static_cast<float>(pay.tickets), true);
            flown = true;
            wait = TICKETS_FLIGHT_WAIT;
        }
        if (pay.coins > 0) {
            Fly("node_item1", "icon_coin", static_cast<float>(pay.coins), !flown);
            flown = true;
            wait = COIN_FLIGHT_WAIT;
        }
        if (pay.cash > 0.0f) {
            Fly("node_item2", "icon_cash", pay.cash, !flown);
            wait = CASH_FLIGHT_WAIT;
        }
    }
    save.SavePlayerData(anim);
    if (wait <= 0.0f) {
        Leave();
        return;
    }
    CreateSequence({wait, std::function<void()>([this] { Leave(); })});
}

void PayoutsPanel::Leave() {
    // No second advert right after the one the player chose to watch here.
    if (!videoShown_) {
        // Both callbacks are empty: nothing here waits for the advert, and the close follows
        // directly.
        Singleton<MyAdManager>::Instance().ShowInteVideo({}, {});
    }
    // Held while it closes: the panel manager may drop its last reference on the way.
    const std::shared_ptr<BasePanel> keep = weak_from_this().lock();
    Close();
    // After any other scene the dialog just closes and leaves the view beneath in place.
    if (Singleton<MyGameManager>::Instance().CurrentSceneType() == ENUM_SCENE_TYPE::ClassicGame) {
        Singleton<MyUIManager>::Instance().BackToLobby();
    }
}

} // namespace Zembrin
