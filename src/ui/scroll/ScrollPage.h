// The page scroller: makes a standard scroll view snap to whole pages. Each active child of the content is one
// page; a drag or flick ends on the nearest page or, when the flick would carry it more than half a page on, the
// next one; the panel can step pages and is told when the page changes.
//
// The owning panel calls Update every frame (after the scroll view's own Update); the page list and the
// approach to the page run on a fixed step of 0.02 s inside it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace Zembrin {

class ScrollRectView;

class ScrollPage {
public:
    enum class Movement : int32_t { Horizontal = 0, Vertical = 1 };

    // Seconds of one fixed step of the page list and the approach.
    static constexpr float FIXED_STEP = 0.02f;

    // `scrollView` may be null (a scroller without a view does nothing; MoveNext and MovePrevious give -1).
    explicit ScrollPage(ScrollRectView* scrollView, Movement moveMent = Movement::Horizontal);
    ~ScrollPage();
    ScrollPage(const ScrollPage&) = delete;
    ScrollPage& operator=(const ScrollPage&) = delete;

    bool CanDrag = true;
    float smooting = 4.0f; // speed of the approach to the target page
    // Told the page count and the new page index whenever the page changes.
    std::function<void(int32_t count, int32_t index)> OnPageChanged;

    // One frame: the start step on the first call, then the fixed steps this frame's time covers.
    void Update(float deltaTime);
    // Steps one page on or back (clamped to the pages); returns the page index, -1 without a scroll view. Before
    // any page exists the index stays as it is.
    int32_t MoveNext();
    int32_t MovePrevious();
    // Rebuilds the page list when the number of active pages changed.
    void RefreshPages();

    int32_t CurrentPageIndex() const { return currentPageIndex; }
    const std::vector<float>& Pages() const { return pages; }
    float TargetNormalizedPosition() const { return targetNormalizedPosition; }
    bool IsDrag() const { return isDrag; }
    Movement GetMovement() const { return moveMent; }

private:
    void Start();
    void FixedStep(float step);
    void OnBeginDrag();
    void OnEndDrag();
    int32_t Move(int32_t by);
    int32_t Axis() const { return static_cast<int32_t>(moveMent); }

    ScrollRectView* scrollView_;
    Movement moveMent;
    std::vector<float> pages;
    int32_t currentPageIndex = 0;
    float targetNormalizedPosition = 0.0f;
    bool isDrag = false;
    bool started_ = false;
    float fixedTime_ = 0.0f;
    float lastDeltaTime_ = 0.0f;
};

} // namespace Zembrin
