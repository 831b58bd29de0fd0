// The game's own one-axis scroll view: a content node that follows the finger inside a viewport, gives way less
// and less past either end and springs back, glides on after a flick, can be sent to a position with an eased
// move, and tells its subclass when the position changed and when all motion stopped.
//
// Positions are normalized along the axis. Horizontal: 0 is the start (content offset x = 0), 1 the end (offset
// x = -range). Vertical: 1 is the start (offset y = 0), 0 the end (offset y = range). Values outside 0..1 mean the
// content is pulled past an end. The content offset is the content node's anchored position: the constructor
// anchors the content so that offset 0 puts its start (top edge of a vertical list, left edge of a horizontal
// one) on the viewport's matching edge.
//
// The owning panel calls Update once per frame, after the engine delivered the frame's input (the runtime does
// that before the application's update). Drags arrive through pointer handlers installed on the viewport node.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace Zembrin {

class LiteScrollSlider;

class LiteScroll {
public:
    // A glide's speed counts as stopped below 0.01 of the scroll range per second, or below this many pixels
    // per second when that is less: on a list of a thousand rows a hundredth of the range is over a thousand
    // pixels per second, and a flick would stop dead at release.
    static constexpr float GLIDE_STOP_PIXELS_PER_SECOND = 10.0f;

    // `viewport` is the visible window (it gets the drag handlers), `content` the node that moves inside it.
    LiteScroll(Engine::Node& viewport, Engine::Node& content, bool vertical = false);
    virtual ~LiteScroll();
    LiteScroll(const LiteScroll&) = delete;
    LiteScroll& operator=(const LiteScroll&) = delete;

    // --- settings ---
    bool canDrag = true;                     // false ignores all drags
    LiteScrollSlider* sliderBar = nullptr;   // optional position bar (not owned)
    bool shrinkable = false;                 // the measured scroll range is never below 1 pixel
    float decelerationRate = 0.2f;           // scales the release speed
    float decelerationDelta = 1.0f;          // growth of the glide's decay variable per second
    float decelerationStart = 2.0f;          // divisor of the glide curve; the decay variable starts at 1 / it
    float decelerationTarget = 3.0f;         // decay value at which the glide speed reaches zero
    float elasticRate = 100.0f;              // how fast a glide past an end is braked
    float decelerationSpeedThreshold = 0.0f; // release speeds at or below it do not glide

    // One frame: the eased move, the glide, then the measuring and the change notice (UpdateItemPos and the
    // slider). `deltaTime` is the frame's time in seconds.
    void Update(float deltaTime);

    // Sends the list to a normalized position: at once when `duration` <= 0 (the items are laid out with
    // `forceUpdate`), else eased (cubic ease-out) over `duration` seconds. Stops any glide.
    void ScrollToPosition(Engine::Vec2 vTarget, float duration, bool forceUpdate);
    // The position setter in the form the slider calls back; always true.
    bool syncContentPosition(Engine::Vec2 _newPos);

    // Measuring for a view that measures itself: the viewport and the content are measured now (or, with
    // `_needLateUpdate`, at the next Update) and again in the next three updates while the layout settles.
    void Init(bool _needLateUpdate);
    // Measures the scroll range while the measuring countdown runs.
    void UpdateArea();
    // Tells the slider the new sizes.
    void OnContentSizeChanged();

    // --- reading ---
    bool Vertical() const { return vertical; }
    Engine::Vec2 NormalizedPosition() const { return normalizedPosition; }
    // The scroll range in pixels: content size minus viewport size.
    Engine::Vec2 NormalizedArea() const { return normalizedArea; }
    Engine::Vec2 ViewportSize() const { return viewportSize; }
    // The content node's offset from its rest place.
    Engine::Vec2 ContentOffset() const;
    bool NeedScroll() const { return needScroll; }
    bool Holding() const { return holding; }
    bool Decelerating() const { return decelerating; }
    bool Exceeding() const { return exceeding; }
    bool ScrollTargeting() const { return m_bscrollTargeting; }
    bool Aligning() const { return aligning; }
    float DecelerationRatio() const { return decelerationRatio; }
    Engine::Vec2 LastSpeed() const { return lastSpeed; }
    Engine::Node* Viewport() const { return viewport.Get(); }
    Engine::Node* Content() const { return content.Get(); }

protected:
    // The position changed (or a layout is asked for): place the items. Does nothing here.
    virtual void UpdateItemPos(bool init, bool forceUpdate, bool onlyPos);
    // The position setter: stores the axis component of (_newX, _newY), with the pull-past-an-end resistance
    // while a finger holds the content or a glide runs, and moves the content node.
    virtual void syncContentPosition(float _newX, float _newY);
    // Dragging, gliding and easing are all over. Does nothing here.
    virtual void onScrollStopped();

    // Starts (true) or stops (false) the glide from the current speed.
    void switchDeceleration(bool enable);
    // Reports the stop once nothing moves the list any more (an alignment's own end is not reported).
    void StopCheck();
    // The position of the list's start on the axis (1 for vertical, 0 for horizontal).
    float StartValue() const { return vertical ? 1.0f : 0.0f; }
    float AxisOf(Engine::Vec2 v) const { return vertical ? v.y : v.x; }
    // After the range changed: a list that cannot scroll goes to its start, one scrolled past its new end goes
    // to the end, and otherwise the stored position is taken again from where the content stands.
    void KeepPositionInRange();

    Engine::NodeHandle viewport;
    Engine::NodeHandle content;
    const bool vertical;

    Engine::Vec2 normalizedPosition{0.0f, 0.0f};
    Engine::Vec2 lastNomalization{0.0f, 0.0f};
    Engine::Vec2 viewportSize{1.0f, 1.0f};
    Engine::Vec2 normalizedArea{1.0f, 1.0f};
    bool holding = false;
    bool exceeding = false;
    Engine::Vec2 lastSpeed{0.0f, 0.0f};
    float decelerationRatio = 0.0f;
    bool decelerating = false;
    float decelerationGrow = 0.0f;
    bool needScroll = true;
    bool needLateUpdate = false;
    bool _dirty = false;
    int32_t _dirtyCount = 0;
    Engine::Vec2 m_scrollStart{0.0f, 0.0f};
    Engine::Vec2 m_scrollTarget{0.0f, 0.0f};
    bool m_bscrollTargeting = false;
    float m_scrollDuration = 0.0f;
    float m_scrollDelta = 0.0f;
    bool aligning = false;

private:
    void FrameUpdate(float deltaTime);
    void AfterFrameUpdate();
    void ApplyContentOffset();
    // The pointer handlers.
    void OnPress(Engine::Vec2 pos);
    void OnDragMove(Engine::Vec2 pos, Engine::Vec2 delta);
    void OnDragEnd(Engine::Vec2 pos);
    void OnRelease(Engine::Vec2 pos);
    // The time of the frame whose input is being delivered.
    float InputFrameTime() const;
    // The pointer's movement in the current frame (the finger's own frame delta).
    Engine::Vec2 FrameMovement() const;
    void AddFrameMovement(Engine::Vec2 delta);

    float lastDeltaTime_ = 0.0f;
    uint64_t updates_ = 0;
    uint64_t movementStamp_ = ~uint64_t{0};
    Engine::Vec2 frameMovement_{};
    Engine::Vec2 lastPointer_{};
    bool touchActive_ = false;
};

} // namespace Zembrin
