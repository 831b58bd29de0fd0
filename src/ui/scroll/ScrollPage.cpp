// The page scroller: the page list, the approach to the target page, the snap at a drag's end and page steps.
#include "ui/scroll/ScrollPage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "ui/scroll/ScrollRectView.h"

namespace Zembrin {

using Engine::Node;

// Both callbacks capture this object, so the scroll view has to outlive the scroller: the
// destructor still writes to the view to take them off again.
ScrollPage::ScrollPage(ScrollRectView* scrollView, Movement movement) : scrollView_(scrollView), moveMent(movement) {
    if (scrollView_) {
        scrollView_->onBeginDrag = [this] { OnBeginDrag(); };
        scrollView_->onEndDrag = [this] { OnEndDrag(); };
    }
}

ScrollPage::~ScrollPage() {
    if (scrollView_) {
        scrollView_->onBeginDrag = nullptr;
        scrollView_->onEndDrag = nullptr;
    }
}

// Runs from the first Update and sets the content's width once. The flag is set before the checks,
// so children added later do not widen the content. With three children on a view 800 wide, the
// content becomes 2400 wide.
void ScrollPage::Start() {
    started_ = true;
    if (!scrollView_ || moveMent != Movement::Horizontal) {
        return;
    }
    Node* view = scrollView_->ViewNode();
    Node* content = scrollView_->Content();
    if (!view || !content) {
        return;
    }
    // Every page is as wide as the view, inactive pages included.
    const float width = view->Size().x * static_cast<float>(content->ChildCount());
    content->SetSize({width, content->Size().y});
}

void ScrollPage::RefreshPages() {
    const Node* content = scrollView_ ? scrollView_->Content() : nullptr;
    if (!content) {
        return;
    }
    // Destroyed children can still be in the list, so they are left out along with the inactive
    // ones.
    const auto active = static_cast<size_t>(
        std::count_if(content->Children().begin(), content->Children().end(),
                      [](const auto& child) { return child->ActiveSelf() && !child->IsDestroyed(); }));
    // With no active page the old list stays, and an unchanged count needs no rebuild because the
    // stops depend on the count alone.
    if (active == 0 || active == pages.size()) {
        return;
    }
    // The stops are spread evenly from 0 to 1: three pages give 0, 0.5 and 1. A single page keeps
    // stop 0, and the loop is then skipped, which avoids dividing by zero.
    pages.assign(active, 0.0f);
    for (size_t i = 1; i < active; ++i) {
        pages[i] = static_cast<float>(i) / static_cast<float>(active - 1);
    }
}

void ScrollPage::Update(float deltaTime) {
    lastDeltaTime_ = deltaTime;
    if (!started_) {
        Start();
    }
    // Time that does not fill a step is carried to the next frame: 0.05 s runs two steps and
    // leaves 0.01 s.
    fixedTime_ += std::max(0.0f, deltaTime);
    while (fixedTime_ >= FIXED_STEP) {
        fixedTime_ -= FIXED_STEP;
        FixedStep(FIXED_STEP);
    }
}

void ScrollPage::FixedStep(float step) {
    RefreshPages();
    if (!scrollView_ || isDrag || pages.size() <= 1) {
        return;
    }
    const float position = scrollView_->NormalizedPosition(Axis());
    // Each step covers a share of the remaining distance, 0.08 at the default speed, so the
    // approach slows down near the page. The clamp keeps a high speed from overshooting the
    // target.
    const float share = std::clamp(step * smooting, 0.0f, 1.0f);
    scrollView_->SetNormalizedPosition(Axis(), position + (targetNormalizedPosition - position) * share);
}

void ScrollPage::OnBeginDrag() {
    if (CanDrag) {
        isDrag = true;
    }
}

void ScrollPage::OnEndDrag() {
    if (!CanDrag) {
        return;
    }
    isDrag = false;
    if (!scrollView_) {
        return;
    }
    // The snap needs a page to land on.
    if (pages.empty()) {
        RefreshPages();
    }
    const Node* content = scrollView_->Content();
    if (pages.empty() || !content) {
        return;
    }
    const auto count = static_cast<int32_t>(pages.size());
    const float v = Axis() == 0 ? scrollView_->Velocity().x : scrollView_->Velocity().y;
    const float length = Axis() == 0 ? content->Size().x : content->Size().y;
    const float pos = scrollView_->NormalizedPosition(Axis());

    int32_t nearest = 0;
    // The strict comparison leaves a position midway between two pages with the lower index.
    for (int32_t i = 1; i < count; ++i) {
        if (std::fabs(pages[static_cast<size_t>(i)] - pos) < std::fabs(pages[static_cast<size_t>(nearest)] - pos)) {
            nearest = i;
        }
    }
    // The flick counts only if the drag itself has not already reached another page. The other
    // conditions protect the arithmetic below: pages[1] needs two pages, and the divisions need a
    // speed and a length that are not zero.
    if (count > 1 && nearest == currentPageIndex && v != 0.0f && length > 0.0f) {
        // Where the flick would carry the content if the view's own deceleration braked it evenly.
        const Engine::Runtime* runtime = Engine::Runtime::TryGet();
        const float frame = runtime ? runtime->Time().deltaTime : lastDeltaTime_;
        const float d = std::pow(scrollView_->decelerationRate, frame);
        // Braking at a stops the content after tau = 1 / d seconds, so travel comes to v / (2d).
        // At rate 0.135 and a 1/60 s frame, d is about 0.967 and travel about 0.52 v.
        const float a = -v * d;
        const float tau = -v / a;
        const float travel = v * tau + 0.5f * a * tau * tau;
        // Content moving in the negative direction raises the normalized position, hence the minus
        // here and the step of +1 for a negative speed. With three pages, position 0, length 1000
        // and v = -600, travel is about -310; the result 0.31 exceeds 0.25, so page 1 is chosen.
        if (std::fabs(pos - travel / length - pages[static_cast<size_t>(nearest)]) > pages[1] / 2.0f) {
            nearest = std::clamp(nearest + (v < 0.0f ? 1 : -1), 0, count - 1);
        }
    }
    if (nearest != currentPageIndex) {
        currentPageIndex = nearest;
        if (OnPageChanged) {
            OnPageChanged(count, nearest);
        }
    }
    targetNormalizedPosition = pages[static_cast<size_t>(nearest)];
    scrollView_->SetNormalizedPosition(0, targetNormalizedPosition);
    // The view still holds the release speed at this point and would glide on with it in its next
    // Update.
    scrollView_->StopMovement();
}

// Only the target changes here; the fixed steps then carry the content to it. A step beyond the
// first or last page returns the current index and calls no listener.
int32_t ScrollPage::Move(int32_t by) {
    if (!scrollView_) {
        return -1;
    }
    if (pages.empty()) {
        RefreshPages();
    }
    if (pages.empty()) {
        return currentPageIndex;
    }
    const auto count = static_cast<int32_t>(pages.size());
    const int32_t index = std::clamp(currentPageIndex + by, 0, count - 1);
    targetNormalizedPosition = pages[static_cast<size_t>(index)];
    if (index != currentPageIndex) {
        currentPageIndex = index;
        if (OnPageChanged) {
            OnPageChanged(count, index);
        }
    }
    return index;
}

int32_t ScrollPage::MoveNext() {
    return Move(1);
}

int32_t ScrollPage::MovePrevious() {
    return Move(-1);
}

} // namespace Zembrin
