// The catalogue of the game's screens: one row for every template a screen is built from, with the screen's class,
// its layer, how a player opens it and closes it, whether it stays open on the way back to the lobby, whether the
// loading screen preloads it and whether it is a side game. The loading screen, the panel manager's way back to the
// lobby and the tests (the template check, and the table test that opens and closes every screen) read it.
//
// A new screen is a new row here, a file in the folder of its screen group (the folder of its template under
// assets/Panels tells which) and its opener in app/PanelOpeners.cpp.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "app/Enums.h"

namespace Zembrin {

struct PanelEntry {
    // The panel class (BasePanel::ClassName). A screen built from several templates has a row for each: its
    // variants (one-card and two-card classic screens) and the parts it builds itself (the 90-ball room's
    // purchase views, the classic card and ball).
    std::string_view className{};
    std::string_view templatePath{};
    UI_CANVAS_TYPE layer = UI_CANVAS_TYPE::Top;
    // How a player reaches it, in words.
    std::string_view opensFrom{};
    // How the table test closes it as a player would, in the automation script's words, lines separated by ';':
    // "tap NAME" (the shown node of that name under the screen's root, or a full path), "key back", "wait SECONDS".
    // Empty when a player never closes it (the lobby, the top bar, the loading screen) or it is a part, not a panel.
    std::string_view closeBy{};
    // Stays open when a round hands back to the lobby.
    bool keptOnBackToLobby = false;
    // The loading screen loads the template before the lobby opens.
    bool preloaded = false;
    // A side game: while one is open the lobby's side features are busy (MyUIManager::IsPeripheralsOpen).
    bool sideGame = false;
    // A part of a screen (not a panel of its own): its template is built by the screen named in className.
    bool part = false;
    // False while the screen is still to be built: its row and template exist (the loading screen preloads the
    // placeholder), but no class opens it yet.
    bool built = true;
};

namespace PanelCatalogue {

// Every row, grouped by screen group.
std::span<const PanelEntry> All();
// The first row of that class, or null.
const PanelEntry* Find(std::string_view className);
bool KeptOnBackToLobby(std::string_view className);
bool IsSideGame(std::string_view className);
// The templates the loading screen preloads: the screens' own in path order, then the parts in path order.
std::vector<std::string_view> PreloadedTemplates();

} // namespace PanelCatalogue

} // namespace Zembrin
