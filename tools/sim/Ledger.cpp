// The books of one simulated player.
#include "Ledger.h"

#include <algorithm>

#include "app/ConstData.h"
#include "app/GameEventHandler.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "data/MySaveManager.h"
#include "ui/BasePanel.h"
#include "ui/MyUIManager.h"

namespace Zembrin::Sim {

namespace {
// Indexed by the numeric value of Amount, so the order here must follow the enum; a missing entry
// would leave a null name at the end.
constexpr const char* AMOUNT_NAMES[AMOUNT_COUNT] = {"coin",    "cash",  "tickets",       "card_tickets",
                                                    "clovers", "spins", "puzzle_pieces", "fruit"};
} // namespace

const char* AmountName(Amount amount) {
    return AmountName(static_cast<size_t>(amount));
}

const char* AmountName(size_t amount) {
    // An index past the last amount gives "?" instead of reading beyond the table.
    return amount < AMOUNT_COUNT ? AMOUNT_NAMES[amount] : "?";
}

Ledger::Ledger() {
    last_ = Read();
    initial_ = last_;
    lastRefillStart_ = Singleton<MySaveManager>::Instance().FreeCardStartTime();
    // Today() takes days_.back(), so a day has to exist before the first change or count arrives.
    days_.emplace_back();
    Relisten();
}

// The registered handler is bound to this object, so it has to go before the object does.
Ledger::~Ledger() {
    MyEventHandler::Unregister(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH,
                               GameEventHandler::Bind<&Ledger::OnWealth>(this));
}

Amounts Ledger::Read() {
    const PlayerData& player = Singleton<MySaveManager>::Instance().PlayerData();
    Amounts amounts{};
    amounts[static_cast<size_t>(Amount::Coin)] = player.Coin;
    amounts[static_cast<size_t>(Amount::Cash)] = player.Cash;
    amounts[static_cast<size_t>(Amount::Tickets)] = player.UKTickets;
    amounts[static_cast<size_t>(Amount::CardTickets)] = player.CardTickets;
    amounts[static_cast<size_t>(Amount::Clovers)] = player.CloverCount;
    amounts[static_cast<size_t>(Amount::Spins)] = player.SpinCount;
    // Only the total over all puzzles is kept: a piece gained in one and lost in another between
    // two looks cancels out.
    double pieces = 0;
    for (const PuzzleData& puzzle : player.PuzzleCount) {
        pieces += puzzle.Count;
    }
    amounts[static_cast<size_t>(Amount::PuzzlePieces)] = pieces;
    double fruit = 0;
    for (int32_t count : player.FruitCount) {
        fruit += count;
    }
    amounts[static_cast<size_t>(Amount::Fruit)] = fruit;
    return amounts;
}

// Panel claims, open scopes and round books survive; only the days and the baselines start afresh.
// Player claims its panels before the record loads, so they must not be dropped here.
void Ledger::Rebase() {
    last_ = Read();
    initial_ = last_;
    lastRefillStart_ = Singleton<MySaveManager>::Instance().FreeCardStartTime();
    days_.assign(1, DayBooks{});
}

// Settling first leaves changes still pending with the day that is ending.
void Ledger::BeginDay() {
    Settle();
    days_.emplace_back();
}

void Ledger::Relisten() {
    const GameEventHandler handler = GameEventHandler::Bind<&Ledger::OnWealth>(this);
    // The constructor has already registered this handler, so it is taken out before being added
    // again at its new place.
    MyEventHandler::Unregister(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH, handler);
    MyEventHandler::Register(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH, handler);
}

void Ledger::OnWealth(const EventData& /*data*/) {
    Settle();
}

void Ledger::Settle() {
    PutDown(Read());
}

void Ledger::PutDown(const Amounts& now) {
    const std::string& refillStart = Singleton<MySaveManager>::Instance().FreeCardStartTime();
    const bool refilled = !refillStart.empty() && refillStart != lastRefillStart_;
    // Stored even when no amount moved, so that a later, unrelated rise in card tickets is not
    // taken for this refill.
    lastRefillStart_ = refillStart;
    if (now == last_) {
        return;
    }
    if (days_.empty()) {
        days_.emplace_back();
    }
    const std::string claimant = Claimant();
    for (size_t k = 0; k < AMOUNT_COUNT; ++k) {
        const double change = now[k] - last_[k];
        if (change == 0.0) {
            continue;
        }
        // Only a rise in card tickets goes to the refill; other amounts that changed in the same
        // look still go to the claimant.
        const bool freeCards = refilled && change > 0 && k == static_cast<size_t>(Amount::CardTickets);
        FeatureBooks& books = Today().features[freeCards ? std::string(FREE_CARDS) : claimant];
        if (change > 0) {
            books.gain[k] += change;
        } else {
            // Spends are kept positive: coins going from 500 to 420 give a change of -80, which
            // adds 80 here. Only the net between two looks is seen, so +50 and -20 in one look
            // book a gain of 30.
            books.spend[k] -= change;
        }
    }
    last_ = now;
}

void Ledger::ClaimPanel(std::string className, std::string feature) {
    panels_.emplace_back(std::move(className), std::move(feature));
}

std::string Ledger::Claimant() const {
    const MyUIManager& ui = Singleton<MyUIManager>::Instance();
    // Waiting panels are asked before opened ones, each list from its back; an unclaimed panel is
    // passed over, so a claimed one beneath it still gets the change.
    for (const auto* list : {&ui.waitPanel, &ui.openedPanel}) {
        for (auto it = list->rbegin(); it != list->rend(); ++it) {
            if ((*it)->IsClosed()) {
                continue; // gone at the end of this frame: what happens now is no longer its doing
            }
            const std::string& name = (*it)->ClassName();
            const auto claim =
                std::find_if(panels_.begin(), panels_.end(), [&](const auto& entry) { return entry.first == name; });
            if (claim != panels_.end()) {
                return claim->second;
            }
        }
    }
    return scopes_.empty() ? std::string(UNCLAIMED) : scopes_.back();
}

Ledger::Scope::Scope(Ledger& ledger, std::string feature) : ledger_(ledger) {
    // What changed before this scope began still belongs to the outer one, so it is put down
    // before the push.
    ledger_.Settle();
    ledger_.scopes_.push_back(std::move(feature));
}

Ledger::Scope::~Scope() {
    // Settled while the feature is still on the stack. The pop takes whatever is last, so scopes
    // must end in the reverse order of their start.
    ledger_.Settle();
    ledger_.scopes_.pop_back();
}

void Ledger::Count(std::string_view what, double n) {
    if (days_.empty()) {
        days_.emplace_back();
    }
    auto it = Today().counts.find(what);
    if (it == Today().counts.end()) {
        Today().counts.emplace(std::string(what), n);
    } else {
        it->second += n;
    }
}

} // namespace Zembrin::Sim
