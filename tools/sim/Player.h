// A simulated player: the game's world, the books, the policy, and the session in progress; the drivers of the
// features use it to press, wait and answer the dialogs the game opens, as a player of this policy would.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Ledger.h"
#include "Policy.h"
#include "World.h"

namespace Zembrin {
class BasePanel;
class LobbyPanel;
namespace Bench {
class ClassicStandIn;
struct NinetyRoom;
} // namespace Bench
} // namespace Zembrin

namespace Zembrin::Sim {

struct PlayerOptions {
    const Policy* policy = nullptr;
    uint32_t seed = 1;
    std::string dataDir;
    // Where the sandbox store keeps its books (a player who buys needs them).
    std::string storeFile;
    // The device clock at the start: midnight (UTC) of the first day.
    int64_t firstDayUtc = 0;
};

class Player {
public:
    // Frames while a dialog, a side attraction or an advert is on screen and the player waits for it, and while
    // nothing happens at all. Every animation and reel of the game keeps its pace whatever the frame's length;
    // what a frame's length changes is only when the game next looks at the time.
    static constexpr float WAIT_FRAME = 0.5f;
    static constexpr float IDLE_FRAME = 1.0f;
    // In a round, a frame lands on every ball's time, and, when a ball set something off (a power-up that fires
    // after 0.16 s, the puzzle boxes that open 1.7 s after a third clover), one this long after it, so that it has
    // run before the next ball, as on a phone. (A bingo pauses the round at once.)
    static constexpr float AFTER_BALL_SECONDS = 2.0f;
    // How long a round may take at most.
    static constexpr double ROUND_LIMIT_SECONDS = 1800.0;

    explicit Player(const PlayerOptions& options);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    World& Game() { return *world_; }
    Ledger& Books() { return *ledger_; }
    const Policy& Plays() const { return policy_; }
    // Day number from 1, and whether the session's time is up.
    int32_t Day() const { return day_; }
    bool SessionOver() const;

    // Plays the whole run: `days` days of the policy's sessions, the day's books closed after its last session.
    void PlayDays(int32_t days);
    // Called after the last session of every day (the books of the day are complete); may be empty.
    std::function<void(int32_t day)> onDayEnd;
    // One session: the game starts, the player plays what the policy plays until the time is up, the game closes.
    void PlaySession(double minutes);

    // --- what the drivers use ---
    LobbyPanel* Lobby() const;
    // Frames of WAIT_FRAME, answering whatever dialog or advert shows, until `done` holds (at most
    // `limitSeconds`); false when it never did.
    bool Settle(const std::function<bool()>& done, double limitSeconds);
    // Answers the newest open dialog once (or the advert on screen); true when it pressed something.
    bool Answer();
    // A tap on the node at `path`; false when it does not take the tap (yet): the player then waits a frame and
    // looks again, which is also the player's moment of looking at a dialog that has just opened.
    bool Press(const std::string& path);
    // The same for a node under an open panel's root ("node_main/btn_no").
    bool PressIn(const BasePanel& panel, std::string_view path);
    // The path of an open panel's root ("Top/RewardPanel", "Top/RewardPanel#2").
    std::string PathOf(const BasePanel& panel) const;
    // True the first time it is asked about this panel (each panel that opens is new).
    bool FirstSight(BasePanel& panel);
    // One press of the back key.
    void BackKey();
    // A line of what the player does, on standard error when ZEMBRIN_SIM_TRACE is set.
    void Trace(const std::string& line) const;
    // Whether any dialog or side attraction is open above the lobby, or an advert shows.
    bool Busy() const;

    // A classic round from the lobby's Play button to the lobby again; false when none started.
    bool PlayClassicRound();
    // A 90-ball round of `cards` cards in room `room` at bet index `betIdx`, bought, played and paid; false when
    // the tickets do not buy it.
    bool PlayNinetyRound(int32_t room, int32_t betIdx, int32_t cards);

private:
    // The length of the next frame of a round that is being played.
    float RoundFrame() const;
    void StartClassicRound();
    void Daub(int32_t number);

    const Policy& policy_;
    PlayerOptions options_;
    std::unique_ptr<World> world_;
    std::unique_ptr<Ledger> ledger_;
    std::shared_ptr<Bench::ClassicStandIn> classic_;
    // Whether nothing the last ball set off is still to come (the next ball may be the next frame).
    std::unique_ptr<Bench::NinetyRoom> ninety_;
    int32_t day_ = 0;
    int64_t sessionEnd_ = 0;
    bool roundStarted_ = false;
    bool recordLoaded_ = false;
    bool trace_ = false;
    std::vector<std::weak_ptr<BasePanel>> seen_;
};

} // namespace Zembrin::Sim
