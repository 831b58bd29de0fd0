// The wrap scroll list: a list of any length on the elastic scroll view that shows its entries with only as many
// row objects as fit in the viewport plus two. Entries are positions in the content; row objects (copies of a row
// template) are moved onto whichever entries are visible, and the panel's fill callback shows each entry's data.
// It can scroll to an entry, and after the player lets go it can bring the entry under a fixed point of the
// viewport onto that point.
//
// A panel fills it once per build, in this order: AddRecurElt for the row template, SetUpdateFunc on every row
// object (RecurCount, RecurItem), then AddListElt once per entry (the first with _start, the last with _finish;
// the last call lays the list out). It calls Update every frame. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/scroll/LiteScroll.h"
#include "ui/scroll/RecurWrapScrollItem.h"

namespace Zembrin {

class RecurWrapScroll : public LiteScroll {
public:
    // Seconds of the move that brings an entry onto the alignment point after a stop.
    static constexpr float ALIGN_SECONDS = 0.1f;

    // Where one entry lies in the content, in pixels from the content's start (only the axis component counts).
    struct EltSetting {
        std::string EKey;    // the key of its row template
        Engine::Vec2 SPos{}; // where the entry starts
        Engine::Vec2 EPos{}; // where it ends (the last entry's end includes the trailing offset)
    };

    RecurWrapScroll(Engine::Node& viewport, Engine::Node& content, bool vertical = false);

    // --- settings ---
    float fSpacing = 0.0f;    // pixels before every entry
    float fLeftOffset = 0.0f; // space before the first entry (horizontal, vertical component)
    float fTopOffset = 0.0f;
    float fRightOffset = 0.0f; // space after the last entry
    float fBottomOffset = 0.0f;
    // Above 0: after a stop, the entry under the point this many pixels from the viewport's start edge moves so
    // that its centre sits on that point.
    float fAlignAfterStop = -1.0f;

    // Registers the row template `_objElt` under `_objKey` and makes its row objects: with `_fitView` as many as
    // fit in the viewport plus two, else `_cacheCount`.
    void AddRecurElt(Engine::Node& _objElt, const std::string& _objKey, bool _fitView, int32_t _cacheCount);
    // Appends an entry shown with the template `_objKey`. `_start` begins a new list (every row object is freed
    // and hidden); `_finish` ends it and lays it out.
    void AddListElt(const std::string& _objKey, bool _start, bool _finish);
    // Sizes the content to the entries and lays the rows out again.
    void ResizeContent(bool _force, bool _extend);
    // Scrolls so that entry floor(fIndex), plus the fraction of its length, comes to the viewport's start edge
    // (as far as the ends allow). Indexes outside the list are ignored.
    void ScrollToIndex(float fIndex, float duration, bool forceUpdate);
    // The callback told which entry the alignment after a stop picked; a null one keeps the old.
    void SetTargetIndexReachFunc(std::function<void(int32_t)> func);

    int32_t RecurCount() const { return static_cast<int32_t>(list_recurElts.size()); }
    // Row object `idx` in creation order, or null.
    RecurWrapScrollItem* RecurItem(int32_t idx) const;
    int32_t ScrollCount() const { return static_cast<int32_t>(list_settings.size()); }
    // Entry `idx`, or null.
    const EltSetting* Setting(int32_t idx) const;
    // The laid-out length of the entries so far.
    Engine::Vec2 ContentSize() const { return contentSize; }

protected:
    void UpdateItemPos(bool init, bool forceUpdate, bool onlyPos) override;
    void onScrollStopped() override;

private:
    RecurWrapScrollItem& MakeInstance(const Engine::Node& prototype, const std::string& key);
    // Shows entry `index` on the row object, filling it when it changes entry.
    void UpdateInList(RecurWrapScrollItem& item, int32_t index);
    void Place(RecurWrapScrollItem& item, const EltSetting& entry) const;
    Engine::Vec2 TemplateSize(const std::string& key) const;
    // The target position that brings content pixel `pixel` to the viewport's start edge, clamped to the ends.
    Engine::Vec2 TargetForPixel(float pixel) const;

    std::map<std::string, std::vector<RecurWrapScrollItem*>, std::less<>> dict_recurElts;
    std::vector<std::unique_ptr<RecurWrapScrollItem>> list_recurElts;
    std::vector<EltSetting> list_settings;
    std::map<std::string, Engine::Vec2, std::less<>> dict_eltSize;
    Engine::Vec2 contentSize{1.0f, 1.0f};
    std::function<void(int32_t)> targetIndexReachFunc;
};

} // namespace Zembrin
