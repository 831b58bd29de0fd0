// The books of one simulated player: every change of the wallet and of the collectable counters, put down to the
// feature that made it, as gains and spends per day; the day's counts of what the player did; and the stakes and
// returns of every round by variant, card count, room and bet.
//
// A change is put down when the game tells the screens that the wallet changed (every feature does, right after
// its change), at the end of every frame (the driver settles then), and whenever the driver changes what it is
// doing. It goes to the feature of the newest open panel that belongs to a feature, else to what the driver is
// doing (its innermost Scope); the free card tickets go to their own feature whatever is open.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/EventValue.h"

namespace Zembrin::Sim {

// What the books count, in this order everywhere (the CSV's columns too).
enum class Amount : uint8_t { Coin, Cash, Tickets, CardTickets, Clovers, Spins, PuzzlePieces, Fruit, COUNT };
inline constexpr size_t AMOUNT_COUNT = static_cast<size_t>(Amount::COUNT);
// The four currencies are the first four amounts.
inline constexpr size_t CURRENCY_COUNT = 4;
const char* AmountName(Amount amount);
const char* AmountName(size_t amount);

using Amounts = std::array<double, AMOUNT_COUNT>;

// The feature a change of the wallet that no feature's panel or scope claims is put down to: always zero when
// the drivers claim all they do.
inline constexpr const char* UNCLAIMED = "unclaimed";
// The free card tickets the lobby pays every ten minutes: recognised by the refill's own mark (the refill's start
// time moves with the tickets it pays), whatever else is on screen.
inline constexpr const char* FREE_CARDS = "free_cards";

struct FeatureBooks {
    Amounts gain{};
    Amounts spend{};
};

// The stakes and returns of one kind of round: a classic card count, or a 90-ball room and bet.
struct RoundBooks {
    int64_t rounds = 0;
    double staked = 0;  // card tickets (classic) or tickets (90-ball)
    Amounts returned{}; // what the rounds paid, by amount
};

struct DayBooks {
    std::map<std::string, FeatureBooks, std::less<>> features;
    // Counts of what happened today, by name ("classic_rounds", "gifts", ...).
    std::map<std::string, double, std::less<>> counts;
};

class Ledger {
public:
    // Reads the record's amounts, and listens to the wallet's changes from now on.
    Ledger();
    ~Ledger();
    Ledger(const Ledger&) = delete;
    Ledger& operator=(const Ledger&) = delete;

    // The record's amounts now, and when the books were opened.
    static Amounts Read();
    const Amounts& Initial() const { return initial_; }
    // Opens the books again on the record as it is now, forgetting what was put down (the first start's record).
    void Rebase();

    // Starts the books of a new day (the earlier days stay).
    void BeginDay();
    DayBooks& Today() { return days_.back(); }
    const std::vector<DayBooks>& Days() const { return days_; }

    // Puts down every change since the last look.
    void Settle();
    // The wallet-change notice: settles, and listens again as the newest listener, so that it hears of a change
    // before any listener that may change the wallet again in answer (the lobby's refill does).
    void Relisten();

    // Names a panel class as a feature's: while one is open, changes go to its feature.
    void ClaimPanel(std::string className, std::string feature);
    // What the driver is doing, innermost last; changes go to it when no claimed panel is open.
    class Scope {
    public:
        Scope(Ledger& ledger, std::string feature);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Ledger& ledger_;
    };

    void Count(std::string_view what, double n = 1);
    // A round's stake and return.
    RoundBooks& Round(const std::string& kind) { return rounds_[kind]; }
    const std::map<std::string, RoundBooks>& Rounds() const { return rounds_; }

    // The feature a change now goes to.
    std::string Claimant() const;

private:
    void OnWealth(const EventData& data);
    void PutDown(const Amounts& now);

    std::vector<DayBooks> days_;
    std::vector<std::pair<std::string, std::string>> panels_;
    std::vector<std::string> scopes_;
    std::map<std::string, RoundBooks> rounds_;
    Amounts initial_{};
    Amounts last_{};
    std::string lastRefillStart_;
};

} // namespace Zembrin::Sim
