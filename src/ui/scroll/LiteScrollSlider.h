// The position bar of a scroll view: a bar in a track whose length shows how much of the content is visible and
// whose place shows the scroll position; it shortens while the content is pulled past an end, and dragging it
// scrolls the content. The track is shown only when the content is longer than the viewport.
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace Zembrin {

class LiteScrollSlider {
public:
    // The bar never shortens below this many pixels while the content is pulled past an end.
    static constexpr float MIN_BAR_LENGTH = 10.0f;

    using SlidingFunc = std::function<bool(Engine::Vec2)>;

    // `slidingArea` is the track, `slidingBar` the bar inside it (it gets the drag handlers).
    LiteScrollSlider(Engine::Node& slidingArea, Engine::Node& slidingBar);
    ~LiteScrollSlider();
    LiteScrollSlider(const LiteScrollSlider&) = delete;
    LiteScrollSlider& operator=(const LiteScrollSlider&) = delete;

    // Sizes the bar for a viewport and content of these sizes (pixels) on the axis; `_slidingFunc` sets the
    // scroll position when the bar is dragged.
    void Init(bool _vertical, Engine::Vec2 _viewportSize, Engine::Vec2 _contentSize, SlidingFunc _slidingFunc);
    // Moves (and past an end shortens) the bar for the scroll position `_normalization`.
    void OnNormalizationChanged(Engine::Vec2 _normalization);

    bool NeedSliding() const { return needSliding; }
    bool Holding() const { return holding; }
    float BaseBarScale() const { return baseBarScale; }
    Engine::Vec2 Travel() const { return normalizedArea; }

private:
    void OnPress();
    void OnDragMove(Engine::Vec2 delta);
    void OnRelease();
    float TrackLength() const;
    void SetBarLength(float length);

    Engine::NodeHandle slidingArea;
    Engine::NodeHandle slidingBar;
    bool vertical = false;
    bool needSliding = true;
    Engine::Vec2 slidingSize{1.0f, 1.0f};
    Engine::Vec2 normalizedArea{1.0f, 1.0f};
    Engine::Vec2 baseTravel_{1.0f, 1.0f};
    float baseBarScale = 1.0f;
    bool holding = false;
    SlidingFunc slidingFunc;
};

} // namespace Zembrin
