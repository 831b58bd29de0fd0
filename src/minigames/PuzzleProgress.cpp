// The collections' progress list shared by the puzzle boxes and the bubbles.
#include "minigames/PuzzleProgress.h"

#include <algorithm>
#include <string>

#include "app/Singleton.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "data/PuzzleData.h"
#include "engine/core/Node.h"
#include "services/TextFormat.h"
#include "ui/UICommon.h"

namespace Zembrin::PuzzleProgress {
namespace {

constexpr const char* ENTRY_KEY = "puzzleItem";
// Room between two entries and at both ends.
constexpr float SPACING = 14.0f;
constexpr float END_OFFSET = 10.0f;

// Fills one row from live data. The list is fetched again on each call, so a row shows the current
// counts. An index past its end leaves the node as it was.
void BindEntry(const UICommon& panel, Engine::Node& node, int32_t index) {
    const std::vector<const PuzzleData*> puzzles = ShownPuzzles();
    if (index < 0 || index >= static_cast<int32_t>(puzzles.size())) {
        return;
    }
    const PuzzleData& puzzle = *puzzles[static_cast<size_t>(index)];
    const int32_t target = Singleton<MyConfigManager>::Instance().GetPuzzleTarget(puzzle.Name);
    if (Engine::ImageComponent* icon = panel.GetChildComponent<Engine::ImageComponent>(&node, "icon_mask/img_icon")) {
        icon->sprite = "Common/icon_" + puzzle.Name;
    }
    if (Engine::ImageComponent* bar = panel.GetChildComponent<Engine::ImageComponent>(&node, "img_bar")) {
        // The clamp keeps an overfilled collection at a full bar: 7 pieces of 5 give 1.4, shown as
        // 1.0, while the text still reads 7/5. A target of zero or less gives an empty bar instead
        // of a division by zero.
        bar->fillAmount =
            target > 0 ? std::clamp(static_cast<float>(puzzle.Count) / static_cast<float>(target), 0.0f, 1.0f) : 0.0f;
    }
    if (Engine::Node* progress = panel.FindChild(&node, "txt_progress")) {
        progress->SetText(TextFormat::Format("{0}/{1}", {puzzle.Count, target}).value_or(""));
    }
}

} // namespace

// Returns null when the view, its content or the row template is missing; Refresh accepts that
// null.
std::unique_ptr<RecurWrapScroll> Build(const UICommon& panel) {
    Engine::Node* view = panel.FindChild("node_progress");
    Engine::Node* content = panel.FindChild(view, "content");
    Engine::Node* item = panel.FindChild(view, "item_1");
    if (!view || !content || !item) {
        return nullptr;
    }
    auto list = std::make_unique<RecurWrapScroll>(*view, *content, false);
    list->fSpacing = SPACING;
    // Comes to -4, so that one spacing of 14 added to it leaves the 10 units wanted at the start.
    list->fLeftOffset = END_OFFSET - SPACING;
    list->fRightOffset = END_OFFSET;
    list->AddRecurElt(*item, ENTRY_KEY, true, 0);
    for (int32_t i = 0; i < list->RecurCount(); ++i) {
        // The callback holds the panel by reference, so the panel must outlive the list.
        list->RecurItem(i)->SetUpdateFunc(
            [&panel](Engine::Node& node, int32_t index, const std::string&) { BindEntry(panel, node, index); });
    }
    const size_t entries = ShownPuzzles().size();
    for (size_t i = 0; i < entries; ++i) {
        // The flags mark the first and last entry; a single entry gets both.
        list->AddListElt(ENTRY_KEY, i == 0, i + 1 == entries);
    }
    return list;
}

// Rebinds the active rows only. It adds no entries, so the number of rows stays as Build set it.
void Refresh(RecurWrapScroll* list) {
    if (!list) {
        return;
    }
    for (int32_t i = 0; i < list->RecurCount(); ++i) {
        RecurWrapScrollItem* item = list->RecurItem(i);
        Engine::Node* node = item->GetNode();
        if (node && node->ActiveSelf()) {
            item->ExeUpdate();
        }
    }
}

// The pointers lead into the save's own records, in saved order: use them at once and don't keep
// them across changes to PuzzleCount. Build's entry count and BindEntry's index both rely on this
// same filter.
std::vector<const PuzzleData*> ShownPuzzles() {
    const MyConfigManager& config = Singleton<MyConfigManager>::Instance();
    std::vector<const PuzzleData*> shown;
    for (const PuzzleData& puzzle : Singleton<MySaveManager>::Instance().PlayerData().PuzzleCount) {
        if (config.IsConfiguredPuzzle(puzzle.Name)) {
            shown.push_back(&puzzle);
        }
    }
    return shown;
}

} // namespace Zembrin::PuzzleProgress
