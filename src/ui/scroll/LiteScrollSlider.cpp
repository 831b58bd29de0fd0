// The scroll view's position bar: its size and place from the scroll position, and dragging it.
#include "ui/scroll/LiteScrollSlider.h"

#include <algorithm>
#include <cmath>

namespace Zembrin {

using Engine::Node;
using Engine::Vec2;

LiteScrollSlider::LiteScrollSlider(Node& area, Node& bar) : slidingArea(area.Handle()), slidingBar(bar.Handle()) {
    Engine::PointerHandlers& pointer = bar.AddPointer();
    pointer.onDown = [this](Vec2) { OnPress(); };
    pointer.onDrag = [this](Vec2, Vec2 delta) { OnDragMove(delta); };
    pointer.onEndDrag = [this](Vec2) { OnRelease(); };
    // A press on the bar that never became a drag lets go of it too.
    pointer.onUp = [this](Vec2) { OnRelease(); };
}

LiteScrollSlider::~LiteScrollSlider() {
    if (Node* bar = slidingBar.Get(); bar && bar->Pointer()) {
        *bar->Pointer() = {};
    }
}

float LiteScrollSlider::TrackLength() const {
    return vertical ? slidingSize.y : slidingSize.x;
}

void LiteScrollSlider::SetBarLength(float length) {
    Node* bar = slidingBar.Get();
    if (!bar) {
        return;
    }
    Vec2 size = bar->Size();
    (vertical ? size.y : size.x) = length;
    bar->SetSize(size);
}

void LiteScrollSlider::Init(bool _vertical, Vec2 _viewportSize, Vec2 _contentSize, SlidingFunc _slidingFunc) {
    vertical = _vertical;
    slidingFunc = std::move(_slidingFunc);
    Node* area = slidingArea.Get();
    Node* bar = slidingBar.Get();
    if (!area || !bar) {
        return;
    }
    slidingSize = area->Size();
    const float content = vertical ? _contentSize.y : _contentSize.x;
    const float view = vertical ? _viewportSize.y : _viewportSize.x;
    const Vec2 barSize = bar->Size();
    if (content + 1.0f > 0.0f) {
        baseBarScale = view / (content + 1.0f);
        const float travel = (content - view + 1.0f) / (content + 1.0f) * TrackLength();
        normalizedArea = vertical ? Vec2{0.0f, travel} : Vec2{travel, 0.0f};
    } else {
        baseBarScale = 1.0f;
        normalizedArea = {};
    }
    baseTravel_ = normalizedArea;
    // The bar hangs from the middle of the track's start edge: the top for a vertical bar, the left otherwise.
    const Vec2 anchor = vertical ? Vec2{0.5f, 1.0f} : Vec2{0.0f, 0.5f};
    bar->anchorMin = bar->anchorMax = bar->pivot = anchor;
    bar->SetSize(barSize);
    // Content no longer than the viewport shows no bar (the + 1 above would leave a bar of one pixel's travel).
    needSliding = baseBarScale > 0.0f && baseBarScale < 1.0f && content > view;
    if (needSliding) {
        SetBarLength(TrackLength() * baseBarScale);
        bar->anchoredPosition = {0.0f, 0.0f};
    }
    area->SetActive(needSliding);
}

void LiteScrollSlider::OnNormalizationChanged(Vec2 _normalization) {
    Node* bar = slidingBar.Get();
    if (holding || !needSliding || !bar) {
        return;
    }
    const float n = vertical ? _normalization.y : _normalization.x;
    const float track = TrackLength();
    // How far the content is pulled past an end, as a share of the range.
    const float over = std::clamp(std::fabs(n - 0.5f) - 0.5f, 0.0f, 0.5f);
    if (over > 0.0f) {
        const float length = std::max(MIN_BAR_LENGTH, (1.0f - over) * track * baseBarScale);
        SetBarLength(length);
        (vertical ? normalizedArea.y : normalizedArea.x) = std::max(0.0f, track - length);
    } else {
        // Back inside: the bar takes its full length and travel again.
        SetBarLength(track * baseBarScale);
        normalizedArea = baseTravel_;
    }
    if (vertical) {
        const float travel = normalizedArea.y;
        bar->anchoredPosition = {0.0f, std::clamp((n - 1.0f) * travel, -travel, 0.0f)};
    } else {
        const float travel = normalizedArea.x;
        bar->anchoredPosition = {std::clamp(n * travel, 0.0f, travel), 0.0f};
    }
}

void LiteScrollSlider::OnPress() {
    holding = true;
}

void LiteScrollSlider::OnRelease() {
    holding = false;
}

void LiteScrollSlider::OnDragMove(Vec2 delta) {
    Node* bar = slidingBar.Get();
    if (!needSliding || !holding || !bar) {
        return;
    }
    if (vertical) {
        const float travel = normalizedArea.y;
        const float y = std::clamp(bar->anchoredPosition.y + delta.y, -travel, 0.0f);
        bar->anchoredPosition = {0.0f, y};
        if (slidingFunc && travel > 0.0f) {
            slidingFunc({0.0f, y / travel + 1.0f});
        }
    } else {
        const float travel = normalizedArea.x;
        const float x = std::clamp(bar->anchoredPosition.x + delta.x, 0.0f, travel);
        bar->anchoredPosition = {x, 0.0f};
        if (slidingFunc && travel > 0.0f) {
            slidingFunc({x / travel, 0.0f});
        }
    }
}

} // namespace Zembrin
