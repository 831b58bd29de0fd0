// The help panel: four tips in a scrolling list and a closing note.
#pragma once

#include <array>
#include <memory>

#include "ui/BasePanel.h"
#include "ui/scroll/LiteScroll.h"

namespace Zembrin {

class HelpPanel : public BasePanel {
public:
    static constexpr const char* PANEL_PATH = "Panels/Setting/HelpPanel";
    // The tip each of the four items shows, top to bottom.
    static constexpr std::array<int, 4> TIP_ORDER = {1, 4, 3, 2};
    // Gaps of the list, in logical pixels: between items, and between an item's title bar and its text.
    static constexpr float ITEM_SPACING = 24.0f;
    static constexpr float TITLE_GAP = 12.0f;

    static void NewPanel();

    void InitPanel(Engine::Node* obj) override;
    void Update() override;

private:
    // Stacks the items by the height their texts need in the current language.
    void LayOut();

    std::unique_ptr<LiteScroll> scroll_;
};

} // namespace Zembrin
