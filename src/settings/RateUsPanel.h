// The rating prompt: a tap on "rate" opens the game's store page and leaves the prompt open; "later" closes it.
#pragma once

#include <string>

#include "ui/BasePanel.h"

namespace Zembrin {

class RateUsPanel : public BasePanel {
public:
    static constexpr const char* PANEL_PATH = "Panels/Setting/RateUsPanel";
    // The setting that names the game's store page.
    static constexpr const char* STORE_PAGE_SETTING = "store.rate_url";

    static void NewPanel();

    void InitPanel(Engine::Node* obj) override;
    void Update() override;

    // Opens the store page of the settings through the platform (which opens only https pages and store links);
    // false when none is set or the platform refused it.
    static bool OpenStorePage();
};

} // namespace Zembrin
