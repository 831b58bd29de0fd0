// The table of features the simulated players play, one small module each: its name (the CSV's column stem), the
// panel classes whose wallet changes are its own, how a player plays it from the lobby, and how a player answers
// its panels when they open (from the lobby or by themselves, as the slot machine after a bingo).
//
// A feature module needs only these four things; everything it plays goes through the game's own screens and
// managers, and the books put its gains and spends down to it by its name and its panels.
#pragma once

#include <string_view>
#include <vector>

namespace Zembrin {
class BasePanel;
}

namespace Zembrin::Sim {

class Player;

// Answers one open panel: one press, or none while the panel is busy (a spinning reel, a flight); true when it
// pressed something.
using Answerer = bool (*)(Player& player, BasePanel& panel);

struct Feature {
    const char* name = "";
    // The panel classes whose wallet changes are this feature's (while one is open), and that `answer` answers.
    std::vector<const char*> panels;
    // From the lobby: plays the feature once if the policy wants it now; false when there was nothing to do.
    // May be empty (a feature only reached from another, or one that pays by itself, as the free card tickets).
    bool (*play)(Player& player) = nullptr;
    // Answers one of `panels`; may be empty.
    Answerer answer = nullptr;
};

// The features in the order a session tries them: the lobby's timers and gifts first, then the rounds.
const std::vector<Feature>& Features();
// The answerer of a panel class: its feature's, or the shared dialogs' (reward dialogs, message box, round
// summary); null for a panel nobody answers (the lobby, the top bar, the entrances).
const Answerer* AnswererOf(std::string_view className);
// Every feature name the books may hold, in the CSV's order: the table's, the free card tickets, "unclaimed".
const std::vector<std::string_view>& FeatureNames();
// Every count the books may hold, in the CSV's order.
const std::vector<std::string_view>& CountNames();

} // namespace Zembrin::Sim
