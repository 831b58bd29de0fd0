// A simulated player: days and sessions, waiting and answering dialogs, and the rounds of both variants.
//
// Sections:
//   (top)            making the player, days and sessions
//   dialogs          answering what the game shows, by the policy
//   classic round    from the lobby's Play button to the lobby again, on a stand-in screen
//   90-ball round    bought, played on a stand-in room and paid
#include "Player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ClassicStandIn.h"
#include "Features.h"
#include "NinetyWorld.h"
#include "app/ConstData.h"
#include "app/Singleton.h"
#include "classic/ClassicGameCard.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "data/Wallet.h"
#include "dialogs/PayoutsPanel.h"
#include "engine/core/Input.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/SandboxStore.h"
#include "lobby/LobbyPanel.h"
#include "round/MyGameManager.h"
#include "services/MyAdManager.h"
#include "ui/BasePanel.h"
#include "ui/MyUIManager.h"

namespace Zembrin::Sim {

namespace {

MyGameManager& Round() {
    return Singleton<MyGameManager>::Instance();
}
PlayerData& Wallet() {
    return Singleton<MySaveManager>::Instance().PlayerData();
}

// Where a player's finger lands when it taps a square of the classic screen: outside every node of the lobby
// underneath (the stand-in screen has no nodes), so the tap reaches nothing but still counts as the player's.
constexpr Engine::Vec2 OFF_SCREEN_TAP{5000.0f, 5000.0f};

// Seconds from a round's set-up to its first ball: the start animation (the auto-daub offer is answered at once).
constexpr float START_ANIMATION = ClassicGamePanel::GAME_START_DELAY;

} // namespace

Player::Player(const PlayerOptions& options) : policy_(*options.policy), options_(options) {
    WorldOptions world;
    world.seed = options.seed;
    world.adverts = policy_.adverts;
    world.startUtcSeconds = options.firstDayUtc;
    world.dataDir = options.dataDir;
    world.storeFile = policy_.buysStarter ? options.storeFile : std::string();
    world_ = std::make_unique<World>(world);
    trace_ = std::getenv("ZEMBRIN_SIM_TRACE") != nullptr;
    ledger_ = std::make_unique<Ledger>();
    for (const Feature& feature : Features()) {
        for (const char* panel : feature.panels) {
            ledger_->ClaimPanel(panel, feature.name);
        }
    }
    // A change the game announced to nobody is put down at the end of its frame at the latest.
    world_->afterFrame = [this] { ledger_->Settle(); };
    // The books open on the new player's record, as the first start makes it.
    world_->onRecordLoaded = [this] {
        if (!recordLoaded_) {
            recordLoaded_ = true;
            ledger_->Rebase();
        }
    };
}

void Player::Trace(const std::string& line) const {
    if (trace_) {
        const int64_t now = world_->Now() - options_.firstDayUtc;
        std::fprintf(stderr, "day %lld %02lld:%02lld:%02lld  %s\n", static_cast<long long>(now / 86400 + 1),
                     static_cast<long long>(now / 3600 % 24), static_cast<long long>(now / 60 % 60),
                     static_cast<long long>(now % 60), line.c_str());
    }
}

Player::~Player() {
    classic_.reset();
    ninety_.reset();
    ledger_.reset();
    world_.reset();
}

bool Player::SessionOver() const {
    return world_->Now() >= sessionEnd_;
}

void Player::PlayDays(int32_t days) {
    for (int32_t d = 1; d <= days; ++d) {
        day_ = d;
        const int64_t dayStart = options_.firstDayUtc + static_cast<int64_t>(d - 1) * 86400;
        if (d > 1) {
            ledger_->BeginDay();
        }
        for (double hour : policy_.sessionHours) {
            const int64_t at = dayStart + static_cast<int64_t>(std::llround(hour * 3600.0));
            if (world_->Now() < at) {
                world_->Elapse(at - world_->Now());
            }
            PlaySession(policy_.sessionMinutes);
        }
        ledger_->Settle();
        if (trace_) {
            Trace("day over, " + std::to_string(world_->Runtime().Time().frameCount) + " frames so far");
        }
        if (onDayEnd) {
            onDayEnd(d);
        }
    }
}

void Player::PlaySession(double minutes) {
    sessionEnd_ = world_->Now() + static_cast<int64_t>(std::llround(minutes * 60.0));
    {
        Ledger::Scope lobby(*ledger_, "lobby");
        world_->StartGame();
    }
    ledger_->Count("sessions");
    Trace("game started");
    // Heard before the lobby's own listener, which may pay a free card ticket in answer to a change.
    ledger_->Relisten();
    if (LobbyPanel* lobby = Lobby()) {
        lobby->dialogs.ClassicGame = [this] { StartClassicRound(); };
    }
    while (!SessionOver()) {
        bool played = false;
        for (const Feature& feature : Features()) {
            if (feature.play && !SessionOver() && feature.play(*this)) {
                played = true;
            }
        }
        if (!played) {
            break;
        }
    }
    {
        Ledger::Scope closing(*ledger_, "lobby");
        Settle([this] { return !Busy(); }, 60.0);
        world_->CloseGame();
    }
    Trace("game closed");
}

LobbyPanel* Player::Lobby() const {
    return world_->Panel<LobbyPanel>();
}

// ---------------------------------------------------------------------------------------------------------------
// Dialogs

bool Player::Press(const std::string& path) {
    const bool pressed = world_->Press(path);
    if (trace_) {
        Trace((pressed ? "press " : "cannot press ") + path);
    }
    return pressed;
}

bool Player::PressIn(const BasePanel& panel, std::string_view path) {
    return Press(PathOf(panel) + "/" + std::string(path));
}

std::string Player::PathOf(const BasePanel& panel) const {
    const Engine::Node* root = panel.Root();
    return root ? world_->Runtime().PathOf(*root) : std::string();
}

bool Player::FirstSight(BasePanel& panel) {
    seen_.erase(std::remove_if(seen_.begin(), seen_.end(), [](const auto& seen) { return seen.expired(); }),
                seen_.end());
    for (const std::weak_ptr<BasePanel>& seen : seen_) {
        if (seen.lock().get() == &panel) {
            return false;
        }
    }
    seen_.push_back(panel.weak_from_this());
    return true;
}

void Player::BackKey() {
    Engine::Input& input = world_->Runtime().GetInput();
    input.KeyDown(Engine::Keys::BACK);
    world_->Frame(WAIT_FRAME);
    input.KeyUp(Engine::Keys::BACK);
    world_->Frame(WAIT_FRAME);
}

bool Player::Busy() const {
    if (world_->AdvertShowing() || world_->Runtime().Store().IsShowing() || world_->Loading()) {
        return true;
    }
    const MyUIManager& ui = Singleton<MyUIManager>::Instance();
    if (!ui.waitPanel.empty()) {
        return true;
    }
    for (const auto& panel : ui.openedPanel) {
        const std::string& name = panel->ClassName();
        if (!panel->IsClosed() && name != "LobbyPanel" && name != "TopPanel" && name != "PeripheralsEntrancePanel") {
            return true;
        }
    }
    return false;
}

bool Player::Settle(const std::function<bool()>& done, double limitSeconds) {
    const int64_t giveUp = world_->Now() + static_cast<int64_t>(limitSeconds) + 1;
    while (!done()) {
        if (world_->Now() > giveUp) {
            // Something on screen that nobody answers (a panel of a feature the table does not know yet).
            ledger_->Count("stalls");
            Trace("stalled");
            return false;
        }
        if (!Answer()) {
            world_->Frame(Busy() ? WAIT_FRAME : IDLE_FRAME);
        }
    }
    return true;
}

bool Player::Answer() {
    if (world_->AdvertShowing()) {
        // Only a player who watches adverts ever sees one (for the others none is available).
        ledger_->Count("adverts");
        Trace("advert watched");
        return world_->FinishAdvert();
    }
    if (world_->Runtime().Store().IsShowing()) {
        // The store's confirmation of a purchase the player started.
        return world_->Press("Overlay/btn_confirm");
    }
    if (world_->Loading() || Singleton<MyAdManager>::Instance().IsRewardedPending()) {
        return false; // a dialog or a video's reward on its way: the player waits for it
    }
    const MyUIManager& ui = Singleton<MyUIManager>::Instance();
    for (auto it = ui.openedPanel.rbegin(); it != ui.openedPanel.rend(); ++it) {
        BasePanel& panel = **it;
        if (panel.IsClosed()) {
            continue;
        }
        if (const Answerer* answer = AnswererOf(panel.ClassName())) {
            return (*answer)(*this, panel);
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Classic round

bool Player::PlayClassicRound() {
    LobbyPanel* lobby = Lobby();
    if (!lobby || policy_.classicCards <= 0) {
        return false;
    }
    Ledger::Scope scope(*ledger_, "classic");
    // The card count, by the lobby's buttons.
    const std::string buyCard = "Background/LobbyPanel/node_classic/item_scene/node_buycard/";
    for (int i = 0; i < 3 && lobby->ClassicCardCount() != policy_.classicCards; ++i) {
        Press(buyCard + (lobby->ClassicCardCount() < policy_.classicCards ? "btn_add" : "btn_sub"));
    }
    // The speed, as the round screen's speed button stores it.
    if (Round().TimeScale() != policy_.classicSpeed) {
        Round().TimeScale(policy_.classicSpeed);
    }
    roundStarted_ = false;
    const int32_t ticketsBefore = Wallet().CardTickets;
    Press("Background/LobbyPanel/node_classic/btn_play");
    // Too few card tickets: the video offer (answered by the policy), then Play again if it paid enough.
    if (!roundStarted_) {
        Settle([this] { return !Busy(); }, 60.0);
        if (Wallet().CardTickets >= policy_.classicCards && Wallet().CardTickets > ticketsBefore) {
            Press("Background/LobbyPanel/node_classic/btn_play");
        }
    }
    if (!roundStarted_) {
        Trace("no round");
        return false;
    }
    Trace("round of " + std::to_string(policy_.classicCards) + " cards");
    RoundBooks& books = ledger_->Round("classic_" + std::to_string(policy_.classicCards));
    books.rounds += 1;
    books.staked += policy_.classicCards;
    const Amounts before = Ledger::Read();
    ledger_->Count("classic_rounds");

    // The round: frames that land on every ball's time, whatever is on screen answered as it shows.
    const auto ended = [this] {
        return Round().isShowResult && Round().CurrentSceneType() == ENUM_SCENE_TYPE::Lobby && !Busy();
    };
    const int64_t giveUp = world_->Now() + static_cast<int64_t>(ROUND_LIMIT_SECONDS);
    while (!ended() && world_->Now() < giveUp) {
        if (Busy()) {
            if (!Answer()) {
                world_->Frame(WAIT_FRAME);
            }
            continue;
        }
        world_->Frame(RoundFrame());
    }
    if (!ended()) {
        ledger_->Count("stalls");
        Trace("the round did not end");
    }
    const Amounts after = Ledger::Read();
    for (size_t k = 0; k < AMOUNT_COUNT; ++k) {
        books.returned[k] += std::max(0.0, after[k] - before[k]);
    }
    world_->beforeFrame = nullptr;
    // As the classic screen does when it closes: the round manager lets go of it.
    if (Round().gamePanel == classic_.get()) {
        Round().gamePanel = nullptr;
    }
    classic_.reset();
    Trace("round over: " + std::string(ToString(Round().GameStatus)));
    return true;
}

float Player::RoundFrame() const {
    const MyGameManager& game = Round();
    if (game.GameStatus != ENUM_GAME_STATUS::Playing || game.BallsCount <= 0 || game.currentBallIndex == 0) {
        return IDLE_FRAME;
    }
    const float speed = game.SpeedFactor();
    const float since = game.ballCreateTimer / speed;
    // A tenth of a millisecond past the moment, so the ball's clock surely reaches it.
    const float due = (Singleton<MyConfigManager>::Instance().BallInterval - game.ballCreateTimer) / speed + 1e-4f;
    // The 90-ball round's displays run on timers of their own: its frames never pass over a ball's aftermath.
    const bool quiet = classic_ && classic_->pending == 0 && !game.isSkillCooldown;
    if (since < AFTER_BALL_SECONDS && !quiet) {
        return std::max(std::min(AFTER_BALL_SECONDS - since + 1e-4f, due), 0.01f);
    }
    return std::max(due, 0.01f);
}

void Player::StartClassicRound() {
    // What the classic screen does when it opens, with a stand-in for its screen objects.
    roundStarted_ = true;
    MyGameManager& game = Round();
    classic_ = std::make_shared<Bench::ClassicStandIn>();
    classic_->onBall = [this](int32_t number) { Daub(number); };
    classic_->onRoundOver = [] { PayoutsPanel::NewPanel(); };
    classic_->onClover = [](bool) {
        if (const auto& open = Round().Dialogs.Puzzle) {
            open();
        }
    };
    world_->beforeFrame = [standIn = classic_.get()](float) { standIn->Update(); };
    const auto& options = Singleton<MyConfigManager>::Instance().ClassicTicketsType;
    const int32_t cards = options[static_cast<size_t>(std::clamp(game.ClassicTicketsType, 0, 2))];
    game.ClassicGameInit(classic_.get(), cards);
    game.ClassicGameAddCards();
    // The offer of auto-daub changes nothing for a player who daubs every called number: it is declined, and the
    // start animation prints the prizes and starts the round.
    game.PutItem();
    game.Delay(START_ANIMATION, [] { Round().GameStart(); });
}

void Player::Daub(int32_t number) {
    // The player taps every called number on every card at once.
    for (const auto& card : Round().gameCards) {
        auto& classicCard = static_cast<ClassicGameCard&>(*card);
        for (const auto& square : classicCard.allCardNums) {
            if (square->CardNum == number) {
                square->CheckClick(true);
            }
        }
    }
    Engine::Input& input = world_->Runtime().GetInput();
    input.QueuePointer({Engine::PointerEvent::Kind::Down, OFF_SCREEN_TAP});
    input.QueuePointer({Engine::PointerEvent::Kind::Up, OFF_SCREEN_TAP});
}

// ---------------------------------------------------------------------------------------------------------------
// 90-ball round

bool Player::PlayNinetyRound(int32_t room, int32_t betIdx, int32_t cards) {
    const MyConfigManager& config = Singleton<MyConfigManager>::Instance();
    const SceneConfig& table = config.UKConfig.configs.at(static_cast<size_t>(room - 1));
    const int64_t price = static_cast<int64_t>(table.bet) * config.UKBetMulti[static_cast<size_t>(betIdx)] * cards;
    if (Wallet().UKTickets < price) {
        return false;
    }
    Ledger::Scope scope(*ledger_, "ninety");
    MyGameManager& game = Round();
    game.CurrentSceneType(ENUM_SCENE_TYPE::UKBuyCard);
    ninety_ = std::make_unique<Bench::NinetyRoom>(room);
    world_->beforeFrame = [room = ninety_.get()](float dt) { room->Update(dt); };
    // The room's purchase: the price in tickets, then the round bought as the room buys it.
    Wallet::Add(Wallet().UKTickets, -price);
    Singleton<MySaveManager>::Instance().SavePlayerData(false);
    ninety_->Buy(cards, betIdx);
    const int64_t giveUp = world_->Now() + static_cast<int64_t>(ROUND_LIMIT_SECONDS);
    while (!ninety_->round->IsRoundOver() && world_->Now() < giveUp) {
        world_->Frame(RoundFrame());
    }
    // The round-over banner, then the prize in tickets (the room's summary, once it exists, pays this and the
    // coin and cash squares).
    world_->Frame(Zembrin::UKRound::ROUND_OVER_SECONDS);
    const int32_t prize = game.UKResultTickets;
    Wallet::Add(Wallet().UKTickets, prize);
    Singleton<MySaveManager>::Instance().SavePlayerData(false);
    RoundBooks& books = ledger_->Round("ninety_" + std::to_string(room) + "_" + std::to_string(betIdx));
    books.rounds += 1;
    books.staked += static_cast<double>(price);
    books.returned[static_cast<size_t>(Amount::Tickets)] += prize;
    ledger_->Count("ninety_rounds");
    Trace("90-ball round in room " + std::to_string(room) + " at bet x" + std::to_string(1 << betIdx) + ": " +
          std::to_string(cards) + " cards for " + std::to_string(price) + " tickets, prize " + std::to_string(prize));
    world_->beforeFrame = nullptr;
    if (game.gamePanel == &ninety_->panel) {
        game.gamePanel = nullptr;
    }
    ninety_.reset();
    game.BackToLobby();
    return true;
}

} // namespace Zembrin::Sim
