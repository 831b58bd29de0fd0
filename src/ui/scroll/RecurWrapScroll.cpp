// The wrap scroll list: row objects, entry layout, recycling, scrolling to an entry and the alignment.
#include "ui/scroll/RecurWrapScroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace Zembrin {

using Engine::Node;
using Engine::Vec2;

// Shows a long list of entries with a small pool of row nodes, reusing rows that left the
// viewport. AddRecurElt comes first: it records the size of a template and clones its rows.
// AddListElt then appends entries, the first call marked as start and the last as finish, which
// sets the content length and lays out the rows. After that, the base class calls UpdateItemPos
// when the position changes and onScrollStopped when motion ends, and both compare the content
// offset with the pixel spans kept in list_settings.
RecurWrapScroll::RecurWrapScroll(Node& viewportNode, Node& contentNode, bool isVertical)
    : LiteScroll(viewportNode, contentNode, isVertical) {
    // Nothing is laid out yet: an empty list has no range and does not scroll.
    needScroll = false;
    normalizedArea = {0.0f, 0.0f};
}

RecurWrapScrollItem* RecurWrapScroll::RecurItem(int32_t idx) const {
    return idx >= 0 && idx < RecurCount() ? list_recurElts[static_cast<size_t>(idx)].get() : nullptr;
}

// The pointer leads into list_settings, so it must not be kept across a rebuild of the entries,
// which clears them.
const RecurWrapScroll::EltSetting* RecurWrapScroll::Setting(int32_t idx) const {
    return idx >= 0 && idx < ScrollCount() ? &list_settings[static_cast<size_t>(idx)] : nullptr;
}

// An empty function is ignored, so a callback can be replaced but not removed through here.
void RecurWrapScroll::SetTargetIndexReachFunc(std::function<void(int32_t)> func) {
    if (func) {
        targetIndexReachFunc = std::move(func);
    }
}

// An unknown key yields a zero size, which AddListElt uses for an entry without a template.
Vec2 RecurWrapScroll::TemplateSize(const std::string& key) const {
    const auto it = dict_eltSize.find(key);
    return it == dict_eltSize.end() ? Vec2{} : it->second;
}

// --- row objects ---

RecurWrapScrollItem& RecurWrapScroll::MakeInstance(const Node& prototype, const std::string& key) {
    std::vector<RecurWrapScrollItem*>& ofKey = dict_recurElts[key];
    std::unique_ptr<Node> copy = prototype.Clone();
    copy->SetName(prototype.Name() + "_" + std::to_string(ofKey.size() + 1));
    copy->SetActive(false);
    // Content is not checked here, so a caller has to do that first, as AddRecurElt does.
    Node* node = content.Get()->AddChild(std::move(copy));
    // Rows hang from the content's start edge, so a row's place is its entry's start.
    const Vec2 size = prototype.Size();
    if (vertical) {
        node->anchorMin.y = node->anchorMax.y = 1.0f;
        node->pivot.y = 1.0f;
        node->sizeDelta.y = size.y;
    } else {
        node->anchorMin.x = node->anchorMax.x = 0.0f;
        node->pivot.x = 0.0f;
        node->sizeDelta.x = size.x;
    }
    auto item = std::make_unique<RecurWrapScrollItem>(*node);
    item->listparam_str = key;
    RecurWrapScrollItem& ref = *item;
    // The map holds plain pointers for counting the rows of a key; list_recurElts owns the items.
    ofKey.push_back(item.get());
    list_recurElts.push_back(std::move(item));
    return ref;
}

// Makes rows up to a wanted number, never removing one. Spacing is read here to fit the view and
// again in AddListElt, so it has to be set before both.
void RecurWrapScroll::AddRecurElt(Node& _objElt, const std::string& _objKey, bool _fitView, int32_t _cacheCount) {
    if (!content.Get()) {
        return;
    }
    // For a known key the recorded size stays as it is: a fitted request changes nothing, and a
    // counted one only tops up the rows.
    if (const auto known = dict_recurElts.find(_objKey); known != dict_recurElts.end()) {
        if (_fitView) {
            return;
        }
        while (static_cast<int32_t>(known->second.size()) < _cacheCount) {
            MakeInstance(_objElt, _objKey);
        }
        return;
    }
    const float axisScale = vertical ? _objElt.scale.y : _objElt.scale.x;
    dict_eltSize[_objKey] = _objElt.Size() * axisScale;
    // Creates the key's row list even if no row is made below, so that the next call finds the key
    // known.
    dict_recurElts[_objKey];
    int32_t wanted = _cacheCount;
    if (_fitView) {
        if (const Node* view = viewport.Get()) {
            viewportSize = view->Size();
        }
        const float step = AxisOf(dict_eltSize[_objKey]) + fSpacing;
        if (step > 0.0f) {
            // The two extra rows cover entries cut by the viewport's edges. With a viewport of
            // 500, a row of 100 and spacing 5, floor(500 / 105) + 2 gives 6 rows.
            wanted = static_cast<int32_t>(std::floor(AxisOf(viewportSize) / step)) + 2;
        } else {
            Engine::Log::Warning("RecurWrapScroll: the row template " + _objKey + " has no length; making 2 rows");
            wanted = 2;
        }
    }
    while (static_cast<int32_t>(dict_recurElts[_objKey].size()) < wanted) {
        MakeInstance(_objElt, _objKey);
    }
}

// --- entries ---

void RecurWrapScroll::AddListElt(const std::string& _objKey, bool _start, bool _finish) {
    if (_start) {
        for (const auto& item : list_recurElts) {
            // Index -1 lies outside every visible range, so the row is free, and UpdateInList will
            // fill it again even if it gets its former index.
            item->listparam = -1;
            if (Node* node = item->GetNode()) {
                node->SetActive(false);
            }
        }
        contentSize = {0.0f, 0.0f};
        list_settings.clear();
    }
    if (!dict_eltSize.contains(_objKey)) {
        Engine::Log::Warning("RecurWrapScroll: no row template under the key " + _objKey + "; the entry stays empty");
    }
    const Vec2 templateSize = TemplateSize(_objKey);
    // Spacing goes in front of each entry, the first included. With top offset 10, spacing 5 and
    // rows of 100, entry 0 spans 15 to 115 and entry 1 spans 120 to 220.
    Vec2 size = templateSize + Vec2{fSpacing, fSpacing};
    if (_start) {
        size += Vec2{fLeftOffset, fTopOffset};
    }
    if (_finish) {
        size += Vec2{fRightOffset, fBottomOffset};
    }
    contentSize += size;
    EltSetting entry;
    entry.EKey = _objKey;
    entry.EPos = contentSize;
    entry.SPos = contentSize - templateSize;
    // The end of the final entry includes the trailing offset, so its start must give that offset
    // back. Continuing with a bottom offset of 20, entry 2 ends at 345 and starts at 345 - 100 -
    // 20 = 225.
    if (_finish) {
        entry.SPos -= Vec2{fRightOffset, fBottomOffset};
    }
    list_settings.push_back(std::move(entry));
    if (_finish) {
        ResizeContent(true, true);
    }
}

// The order matters: the range is set before KeepPositionInRange reads it, and the content offset
// is corrected before UpdateItemPos derives the visible entries from it.
void RecurWrapScroll::ResizeContent(bool _force, bool _extend) {
    Node* node = content.Get();
    if (!node) {
        return;
    }
    if (const Node* view = viewport.Get()) {
        viewportSize = view->Size();
    }
    // The content hangs from one point on the axis, so its length there is its size delta.
    (vertical ? node->sizeDelta.y : node->sizeDelta.x) = AxisOf(contentSize);
    normalizedArea = node->Size() - viewportSize;
    needScroll = AxisOf(node->Size()) > AxisOf(viewportSize);
    // Content that fits is pinned to its start, so an eased move or glide still running must not
    // go on moving it.
    if (!needScroll) {
        m_bscrollTargeting = false;
        decelerating = false;
    }
    KeepPositionInRange();
    if (_force || _extend) {
        UpdateItemPos(false, true, false);
    }
    OnContentSizeChanged();
}

// --- recycling ---

void RecurWrapScroll::Place(RecurWrapScrollItem& item, const EltSetting& entry) const {
    if (Node* node = item.GetNode()) {
        // Y grows upwards, so an entry starting at 120 in a vertical list is placed at -120.
        node->anchoredPosition = vertical ? Vec2{0.0f, -entry.SPos.y} : Vec2{entry.SPos.x, 0.0f};
    }
}

void RecurWrapScroll::UpdateInList(RecurWrapScrollItem& item, int32_t index) {
    Node* node = item.GetNode();
    if (!node) {
        return;
    }
    node->SetActive(true);
    // The callback runs only on a change of index, so a row that keeps its entry is not filled
    // again while scrolling.
    if (item.listparam != index) {
        item.listparam = index;
        if (item.updateFunc) {
            item.updateFunc(*node, index, item.listparam_str);
        }
    }
}

void RecurWrapScroll::UpdateItemPos(bool, bool forceUpdate, bool onlyPos) {
    if (!forceUpdate || list_settings.empty()) {
        return;
    }
    const int32_t count = ScrollCount();
    const Vec2 offset = ContentOffset();
    const float top = vertical ? offset.y : -offset.x;
    const float bottom = top + AxisOf(viewportSize);
    int32_t first = 0;
    int32_t last = count - 1;
    if (count >= 2) {
        // Entries end in increasing order, so the visible range is found by halving: first is the entry whose
        // span reaches the top (0 when the top is before the first end or past the last), last the entry whose
        // span holds the bottom (the final one when none does).
        const auto endBefore = [this](const EltSetting& e, float pixel) { return AxisOf(e.EPos) < pixel; };
        const auto pixelBefore = [this](float pixel, const EltSetting& e) { return pixel < AxisOf(e.EPos); };
        // With ends 115, 220 and 345, an offset of 120 and a viewport of 100, the top is 120 and
        // the bottom 220. The first end not below 120 is entry 1; the first end above 220 is entry
        // 2, so entries 1 to 2 are in range.
        const auto lower = std::lower_bound(list_settings.begin(), list_settings.end(), top, endBefore);
        const auto upper = std::upper_bound(list_settings.begin(), list_settings.end(), bottom, pixelBefore);
        const auto lowerIndex = static_cast<int32_t>(lower - list_settings.begin());
        const auto upperIndex = static_cast<int32_t>(upper - list_settings.begin());
        first = lowerIndex >= 1 && lowerIndex < count ? lowerIndex : 0;
        last = upperIndex >= 1 && upperIndex < count ? upperIndex : count - 1;
    }
    const auto inRange = [&](int32_t index) { return index >= first && index <= last; };
    for (int32_t k = first; k <= last; ++k) {
        const bool shown = std::any_of(list_recurElts.begin(), list_recurElts.end(),
                                       [k](const auto& item) { return item->listparam == k; });
        if (shown) {
            continue;
        }
        const EltSetting& entry = list_settings[static_cast<size_t>(k)];
        for (const auto& item : list_recurElts) {
            // A row is free when its index is out of range. Once UpdateInList gives it index k it
            // is in range, so no later entry of this pass can take it. If no row of the key is
            // free, the entry gets none.
            if (item->listparam_str == entry.EKey && !inRange(item->listparam)) {
                Place(*item, entry);
                UpdateInList(*item, k);
                break;
            }
        }
    }
    // The loop above skips rows already showing their entry; this pass moves those too.
    if (onlyPos) {
        for (const auto& item : list_recurElts) {
            if (inRange(item->listparam)) {
                Place(*item, list_settings[static_cast<size_t>(item->listparam)]);
            }
        }
    }
}

// --- moving to entries ---

Vec2 RecurWrapScroll::TargetForPixel(float pixel) const {
    const float range = AxisOf(normalizedArea);
    // A list that cannot scroll stays at its start.
    const float t = range > 0.0f ? std::clamp(pixel / range, 0.0f, 1.0f) : 0.0f;
    return vertical ? Vec2{0.0f, 1.0f - t} : Vec2{t, 0.0f};
}

void RecurWrapScroll::ScrollToIndex(float fIndex, float duration, bool) {
    // Written as a negated test so that NaN is rejected too, along with any index into an empty
    // list.
    if (!(fIndex >= 0.0f && fIndex < static_cast<float>(ScrollCount()))) {
        return;
    }
    const auto i = static_cast<int32_t>(std::floor(fIndex));
    const EltSetting& entry = list_settings[static_cast<size_t>(i)];
    // The fraction counts along the template's length without spacing: index 2.5 with a start of
    // 225 and a row of 100 gives pixel 275.
    const float pixel = AxisOf(entry.SPos) + (fIndex - static_cast<float>(i)) * AxisOf(TemplateSize(entry.EKey));
    ScrollToPosition(TargetForPixel(pixel), duration, true);
}

void RecurWrapScroll::onScrollStopped() {
    // A list that cannot scroll has nothing to align.
    if (!(fAlignAfterStop > 0.0f) || !(AxisOf(normalizedArea) > 0.0f)) {
        return;
    }
    const Vec2 offset = ContentOffset();
    // The alignment point lies fAlignAfterStop pixels from the viewport's start edge, expressed
    // here in content pixels. A vertical offset of 300 with a distance of 50 gives 350.
    const float point = vertical ? offset.y + fAlignAfterStop : fAlignAfterStop - offset.x;
    const auto it = std::find_if(list_settings.begin(), list_settings.end(), [&](const EltSetting& e) {
        return AxisOf(e.SPos) <= point && point < AxisOf(e.EPos);
    });
    // A point in the spacing between entries belongs to none, so nothing is reported or moved.
    if (it == list_settings.end()) {
        return;
    }
    if (targetIndexReachFunc) {
        targetIndexReachFunc(static_cast<int32_t>(it - list_settings.begin()));
    }
    const float centre = (AxisOf(it->SPos) + AxisOf(it->EPos)) * 0.5f;
    ScrollToPosition(TargetForPixel(centre - fAlignAfterStop), ALIGN_SECONDS, true);
    // Makes StopCheck swallow the end of this move; otherwise it would call this method again and
    // start another alignment.
    aligning = true;
}

} // namespace Zembrin
