// The language panel: one button per language; a tap switches every text of the game to it and remembers it.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "ui/BasePanel.h"

namespace Zembrin {

class LanguageSelectPanel : public BasePanel {
public:
    static constexpr const char* PANEL_PATH = "Panels/Setting/LanguageSelectPanel";
    // The panel's codes and the languages they stand for (each button is "node_" and its code).
    static constexpr std::array<std::pair<std::string_view, int>, 8> LANGUAGE_CODES = {{
        {"en", 14},
        {"fr", 18},
        {"it", 26},
        {"es", 45},
        {"tr", 48},
        {"de", 20},
        {"zh", 8},
        {"zh_t", 9},
    }};

    static void NewPanel();

    void InitPanel(Engine::Node* obj) override;
    void Update() override;

    // Shows the game in `language`, stores it as the player's choice, and closes the panel.
    void SelectLanguage(int language);
};

} // namespace Zembrin
