// The collections' progress list that the puzzle boxes and the bubbles both show on "node_progress": an entry per
// configured puzzle of the record, with its picture, its bar and its count, drawn again when the wallet changes.
#pragma once

#include <memory>
#include <vector>

#include "ui/scroll/RecurWrapScroll.h"

namespace Zembrin {

struct PuzzleData;
class UICommon;

namespace PuzzleProgress {

// The list on `panel`'s "node_progress" (its "content" and template entry "item_1"), or null when the template
// lacks them. The panel owns the list; its entries look their nodes up through the panel.
std::unique_ptr<RecurWrapScroll> Build(const UICommon& panel);
// Draws again the entries on show (after a change of the wallet); nothing for no list.
void Refresh(RecurWrapScroll* list);
// The record's puzzle counters the list shows: the configured puzzles, in the record's order (a puzzle the record
// keeps from another version of the game has no picture or target here).
std::vector<const PuzzleData*> ShownPuzzles();

} // namespace PuzzleProgress
} // namespace Zembrin
