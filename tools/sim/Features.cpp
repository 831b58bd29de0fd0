// The features the simulated players play, and how they answer the game's dialogs.
//
// Sections:
//   the lobby's timers and gifts    gift box, advert rewards, balloon, starter bundle
//   side attractions                daily tasks, puzzle boxes, slot machine
//   rounds                          classic (with its card videos and extra balls), 90-ball
//   shared dialogs                  reward dialogs, message box, round summary
//   the table
#include "Features.h"

#include <algorithm>
#include <limits>

#include "Player.h"
#include "app/Singleton.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "dialogs/PayoutsPanel.h"
#include "dialogs/RewardPanel.h"
#include "lobby/LobbyPanel.h"
#include "minigames/PeripheralsEntrancePanel.h"
#include "minigames/PuzzlePanel.h"
#include "minigames/SlotsPanel.h"
#include "minigames/TaskPanel.h"
#include "ui/BasePanel.h"

namespace Zembrin::Sim {

namespace {

MySaveManager& Save() {
    return Singleton<MySaveManager>::Instance();
}
PlayerData& Wallet() {
    return Save().PlayerData();
}
const MyConfigManager& Config() {
    return Singleton<MyConfigManager>::Instance();
}

const std::string LOBBY = "Background/LobbyPanel/";

// What pressing one of a panel's buttons came to.
enum class Pressed { None, Wait, Done };

// Presses the first of `buttons` (under the panel's root) that shows: Done; Wait when it does not take presses
// yet (the player waits for it rather than taking another); None when none of them shows.
Pressed PressFirst(Player& player, BasePanel& panel, std::initializer_list<const char*> buttons) {
    for (const char* button : buttons) {
        if (player.Game().Shown(player.PathOf(panel) + "/" + button)) {
            return player.PressIn(panel, button) ? Pressed::Done : Pressed::Wait;
        }
    }
    return Pressed::None;
}

// A video button when the policy watches adverts, else (or when none shows) a plain one; true when it pressed.
bool VideoOrPlain(Player& player, BasePanel& panel, std::initializer_list<const char*> video,
                  std::initializer_list<const char*> plain, const char* count = nullptr) {
    if (player.Plays().adverts) {
        const Pressed pressed = PressFirst(player, panel, video);
        if (pressed == Pressed::Done && count) {
            player.Books().Count(count);
        }
        if (pressed != Pressed::None) {
            return pressed == Pressed::Done;
        }
    }
    return PressFirst(player, panel, plain) == Pressed::Done;
}

// Opens a side attraction by its entrance when its dot shows, and answers it until it has closed.
bool VisitEntrance(Player& player, int32_t entrance, const char* feature) {
    const std::string path = "Popup/PeripheralsEntrancePanel/node_peripherals_" + std::to_string(entrance + 1);
    if (!player.Game().Shown(path + "/img_dot")) {
        return false;
    }
    Ledger::Scope scope(player.Books(), feature);
    if (!player.Press(path)) {
        return false;
    }
    player.Settle([&player] { return !player.Busy(); }, 600.0);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// The lobby's timers and gifts

bool PlayGift(Player& player) {
    LobbyPanel* lobby = player.Lobby();
    if (!lobby || lobby->BoxRemaining() > 0) {
        return false;
    }
    Ledger::Scope scope(player.Books(), "gift");
    if (!player.Press(LOBBY + "node_bottom/node_gift")) {
        return false;
    }
    player.Books().Count("gifts");
    return player.Settle([&player] { return !player.Busy(); }, 60.0);
}

bool PlayLobbyVideo(Player& player) {
    LobbyPanel* lobby = player.Lobby();
    if (!player.Plays().adverts || !lobby || lobby->AdsRemaining() > 0 || Config().AdsRewardInfos.empty()) {
        return false;
    }
    Ledger::Scope scope(player.Books(), "lobby_video");
    if (!player.Press(LOBBY + "node_bottom/node_advertise")) {
        return false;
    }
    player.Books().Count("lobby_videos");
    return player.Settle([&player] { return !player.Busy(); }, 60.0);
}

bool PlayBalloon(Player& player) {
    LobbyPanel* lobby = player.Lobby();
    if (!lobby || !lobby->BalloonCanClick()) {
        return false;
    }
    Ledger::Scope scope(player.Books(), "balloon");
    if (!player.Game().Press("Balloon/node_balloon")) {
        return false;
    }
    player.Books().Count("balloons");
    return player.Settle([&player] { return !player.Busy(); }, 60.0);
}

bool PlayShop(Player& player) {
    if (!player.Plays().buysStarter || player.Day() != 1 || Wallet().IsPayUser) {
        return false;
    }
    Ledger::Scope scope(player.Books(), "shop");
    if (!player.Press(LOBBY + "node_bottom/node_sale")) {
        return false;
    }
    const bool settled = player.Settle([&player] { return !player.Busy(); }, 60.0);
    if (Wallet().IsPayUser) {
        player.Books().Count("starter_bundles");
    }
    return settled;
}

bool AnswerPromotion(Player& player, BasePanel& panel) {
    if (Wallet().IsPayUser) {
        return false; // bought: the offer closes by itself
    }
    if (player.FirstSight(panel)) {
        player.Books().Count("starter_offers");
    }
    // One try to buy; a purchase that failed (the store's message answered) leaves the offer closed.
    const auto tried = player.Books().Today().counts.find("starter_buys");
    if (tried != player.Books().Today().counts.end() && tried->second > 0) {
        return PressFirst(player, panel, {"node_main/btn_close"}) == Pressed::Done;
    }
    const bool pressed = PressFirst(player, panel, {"node_main/btn_buy"}) == Pressed::Done;
    if (pressed) {
        player.Books().Count("starter_buys");
    }
    return pressed;
}

// ---------------------------------------------------------------------------------------------------------------
// Side attractions

bool PlayTasks(Player& player) {
    return VisitEntrance(player, PeripheralsEntrancePanel::TASKS, "tasks");
}

bool AnswerTasks(Player& player, BasePanel& panel) {
    auto& tasks = static_cast<TaskPanel&>(panel);
    for (int32_t r = 0; r < TaskPanel::TASK_COUNT; ++r) {
        Engine::Node* row = tasks.Row(r);
        if (row && TaskPanel::CanCollect(r) && player.Press(player.Game().Runtime().PathOf(*row) + "/btn_collect")) {
            player.Books().Count("tasks_collected");
            return true;
        }
    }
    return PressFirst(player, panel, {"node_main/btn_close"}) == Pressed::Done;
}

bool PlayPuzzle(Player& player) {
    return VisitEntrance(player, PeripheralsEntrancePanel::PUZZLE, "puzzle");
}

bool AnswerPuzzle(Player& player, BasePanel& panel) {
    auto& puzzle = static_cast<PuzzlePanel&>(panel);
    if (Wallet().CloverCount > 0) {
        for (size_t k = 0; k < puzzle.boxBtns.size(); ++k) {
            const std::string box = "node_box/btn_" + std::to_string(k + 1);
            if (player.Game().Shown(player.PathOf(panel) + "/" + box) && player.PressIn(panel, box)) {
                player.Books().Count("puzzle_boxes");
                return true;
            }
        }
    }
    // No clover left: the player leaves the boxes (the top bar's back key closes a side attraction).
    player.BackKey();
    return true;
}

bool AnswerSlots(Player& player, BasePanel& panel) {
    if (player.FirstSight(panel)) {
        player.Books().Count("slots_spins");
    }
    // The buttons show once the reels have stopped on a loss (a video spin) or a prize that a video multiplies.
    return VideoOrPlain(player, panel, {"node_main/btn_ads"}, {"node_main/btn_close"}, "slots_videos");
}

// ---------------------------------------------------------------------------------------------------------------
// Rounds

bool PlayClassic(Player& player) {
    const Policy& policy = player.Plays();
    if (policy.classicCards <= 0) {
        return false;
    }
    // Without the tickets a round needs, only a player who watches the card videos presses Play.
    const bool videos = policy.adverts && Save().GetCardByAdsTimes() < LobbyPanel::CARD_ADS_PER_DAY;
    if (Wallet().CardTickets < policy.classicCards && !videos) {
        return false;
    }
    return player.PlayClassicRound();
}

bool AnswerCardVideos(Player& player, BasePanel& panel) {
    return VideoOrPlain(player, panel, {"node_main/btn_ads"}, {"node_main/btn_close"}, "card_videos");
}

bool AnswerExtraBalls(Player& player, BasePanel& panel) {
    const Policy& policy = player.Plays();
    const int32_t price = Config().CointToAddBall;
    if (policy.extraBallsCoinFloor > 0 && Wallet().Coin >= std::max(policy.extraBallsCoinFloor, price)) {
        const Pressed bought = PressFirst(player, panel, {"node_main/btn_add"});
        if (bought == Pressed::Done) {
            player.Books().Count("extra_balls");
        }
        if (bought != Pressed::None) {
            return bought == Pressed::Done;
        }
    }
    return VideoOrPlain(player, panel, {"node_main/btn_free"}, {"node_main/btn_close"}, "extra_balls");
}

// The 90-ball round the player's tickets afford at the highest bet: the fewest cards a room sells, in the room and
// at the bet multiplier with the highest price per card that the tickets still pay for.
bool PlayNinety(Player& player) {
    if (!player.Plays().ninety) {
        return false;
    }
    const MyConfigManager& config = Config();
    const int32_t cards = config.UKBuyCardCount.front();
    int64_t best = 0;
    int32_t bestRoom = 0;
    int32_t bestBet = 0;
    for (size_t room = 0; room < config.UKConfig.configs.size(); ++room) {
        for (size_t bet = 0; bet < config.UKBetMulti.size(); ++bet) {
            const int64_t perCard = static_cast<int64_t>(config.UKConfig.configs[room].bet) * config.UKBetMulti[bet];
            if (perCard * cards <= Wallet().UKTickets && perCard > best) {
                best = perCard;
                bestRoom = static_cast<int32_t>(room) + 1;
                bestBet = static_cast<int32_t>(bet);
            }
        }
    }
    return bestRoom > 0 && player.PlayNinetyRound(bestRoom, bestBet, cards);
}

// ---------------------------------------------------------------------------------------------------------------
// Shared dialogs: their changes belong to the feature that opened them.

bool AnswerReward(Player& player, BasePanel& panel) {
    const auto& reward = static_cast<RewardPanel&>(panel);
    if (reward.IsPaid() || (reward.multiNode && reward.multiNode->IsSpinning())) {
        return false; // the reel turning, or paying (a count) and closing by itself
    }
    return VideoOrPlain(player, panel, {"node_main/btn_multi", "node_main/btn_ads"},
                        {"node_main/btn_no", "node_main/btn_close"});
}

bool AnswerVideoOffer(Player& player, BasePanel& panel) {
    return VideoOrPlain(player, panel, {"node_main/btn_ads"}, {"node_main/btn_no"});
}

bool AnswerMessage(Player& player, BasePanel& panel) {
    return PressFirst(player, panel, {"node_main/btn_ok", "node_main/btn_no"}) == Pressed::Done;
}

bool AnswerSummary(Player& player, BasePanel& panel) {
    auto& summary = static_cast<PayoutsPanel&>(panel);
    if (summary.PaidMultiple() > 0) {
        // Paid: what it showed is what it paid, once; then it closes by itself (at once when it paid nothing).
        if (player.FirstSight(panel)) {
            player.Books().Count("payout_shown_coin", summary.Payout().coins);
            player.Books().Count("payout_shown_cash", summary.Payout().cash);
        }
        return false;
    }
    if (summary.isCollect) {
        return false; // a video is on its way
    }
    const bool pressed = VideoOrPlain(player, panel, {"node_main/node_group/node_reward/btn_more"},
                                      {"node_main/node_group/btn_collect"}, "payout_videos");
    if (pressed) {
        player.Books().Count("payouts");
    }
    return pressed;
}

bool NoAnswer(Player&, BasePanel&) {
    return false;
}

struct SharedDialog {
    const char* panel;
    Answerer answer;
};
constexpr SharedDialog SHARED_DIALOGS[] = {{"RewardPanel", &AnswerReward},
                                           {"RewardPanel1", &AnswerVideoOffer},
                                           {"RewardPanel2", &NoAnswer},
                                           {"TipsPanel", &AnswerMessage},
                                           {"PayoutsPanel", &AnswerSummary}};

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The table

const std::vector<Feature>& Features() {
    static const std::vector<Feature> table = {
        {"gift", {}, &PlayGift, nullptr},
        {"lobby_video", {}, &PlayLobbyVideo, nullptr},
        {"tasks", {"TaskPanel"}, &PlayTasks, &AnswerTasks},
        {"puzzle", {"PuzzlePanel"}, &PlayPuzzle, &AnswerPuzzle},
        {"balloon", {}, &PlayBalloon, nullptr},
        {"shop", {"PromotionPanel"}, &PlayShop, &AnswerPromotion},
        {"classic", {}, &PlayClassic, nullptr},
        {"card_videos", {"GetCardByAdsPanel"}, nullptr, &AnswerCardVideos},
        {"extra_balls", {"AddBallPanel"}, nullptr, &AnswerExtraBalls},
        {"slots", {"SlotsPanel"}, nullptr, &AnswerSlots},
        {"ninety", {}, &PlayNinety, nullptr},
    };
    return table;
}

const Answerer* AnswererOf(std::string_view className) {
    for (const Feature& feature : Features()) {
        if (feature.answer &&
            std::find(feature.panels.begin(), feature.panels.end(), className) != feature.panels.end()) {
            return &feature.answer;
        }
    }
    for (const SharedDialog& dialog : SHARED_DIALOGS) {
        if (className == dialog.panel) {
            return &dialog.answer;
        }
    }
    return nullptr;
}

const std::vector<std::string_view>& FeatureNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> list;
        for (const Feature& feature : Features()) {
            list.emplace_back(feature.name);
        }
        list.emplace_back(FREE_CARDS);
        list.emplace_back("lobby");
        list.emplace_back(UNCLAIMED);
        return list;
    }();
    return names;
}

const std::vector<std::string_view>& CountNames() {
    static const std::vector<std::string_view> names = {
        "sessions",          "classic_rounds", "ninety_rounds",   "payouts",      "payout_videos",  "payout_shown_coin",
        "payout_shown_cash", "slots_spins",    "slots_videos",    "extra_balls",  "card_videos",    "gifts",
        "lobby_videos",      "balloons",       "tasks_collected", "puzzle_boxes", "starter_offers", "starter_buys",
        "starter_bundles",   "adverts",        "stalls"};
    return names;
}

} // namespace Zembrin::Sim
