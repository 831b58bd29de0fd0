// The elastic scroll view: drags, the rubber band past the ends, the glide, eased moves and the measuring.
#include "ui/scroll/LiteScroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "ui/scroll/LiteScrollSlider.h"

namespace Zembrin {

using Engine::Node;
using Engine::Vec2;

namespace {

// How fast the pull past an end stiffens: a pull that would go 0.1 past an end goes only 0.1 / (1 + 2).
constexpr float RUBBER_STIFFNESS = 20.0f;
// Each frame of a glide that went past an end brakes its ratio by at least this much and at most that much.
constexpr float ELASTIC_BRAKE_MIN = 0.1f;
constexpr float ELASTIC_BRAKE_MAX = 0.5f;
// A glide's normalized speed below this counts as stopped (further limited in pixels, see the header).
constexpr float GLIDE_STOP_SPEED = 0.01f;
// Seconds of the spring back after a release past an end, and after a glide that ran past one.
constexpr float RELEASE_SPRING_SECONDS = 0.2f;
constexpr float GLIDE_SPRING_SECONDS = 0.06f;
// Squared distance in normalized units under which the position counts as unchanged (no new layout).
constexpr float POSITION_EPSILON_SQ = 1e-10f;
// Frames the measuring goes on after Init while the layout settles.
constexpr int32_t MEASURE_FRAMES = 3;

Vec2 Clamp01(Vec2 v) {
    return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)};
}

} // namespace

LiteScroll::LiteScroll(Node& viewportNode, Node& contentNode, bool isVertical)
    : viewport(viewportNode.Handle()), content(contentNode.Handle()), vertical(isVertical) {
    // Offset 0 puts the content's start on the viewport's start edge: top for a vertical list, left otherwise.
    const Vec2 size = contentNode.Size();
    if (vertical) {
        contentNode.anchorMin.y = contentNode.anchorMax.y = 1.0f;
        contentNode.pivot.y = 1.0f;
        contentNode.anchoredPosition.y = 0.0f;
        // A vertical list rests at its start, which is position 1.
        normalizedPosition.y = lastNomalization.y = 1.0f;
    } else {
        contentNode.anchorMin.x = contentNode.anchorMax.x = 0.0f;
        contentNode.pivot.x = 0.0f;
        contentNode.anchoredPosition.x = 0.0f;
    }
    contentNode.SetSize(size);

    Engine::PointerHandlers& pointer = viewportNode.AddPointer();
    pointer.onDown = [this](Vec2 pos) { OnPress(pos); };
    pointer.onDrag = [this](Vec2 pos, Vec2 delta) { OnDragMove(pos, delta); };
    pointer.onEndDrag = [this](Vec2 pos) { OnDragEnd(pos); };
    pointer.onUp = [this](Vec2 pos) { OnRelease(pos); };
}

LiteScroll::~LiteScroll() {
    if (Node* node = viewport.Get(); node && node->Pointer()) {
        *node->Pointer() = {};
    }
}

// --- input ---

float LiteScroll::InputFrameTime() const {
    const Engine::Runtime* runtime = Engine::Runtime::TryGet();
    return runtime ? runtime->Time().deltaTime : lastDeltaTime_;
}

Vec2 LiteScroll::FrameMovement() const {
    return movementStamp_ == updates_ ? frameMovement_ : Vec2{};
}

void LiteScroll::AddFrameMovement(Vec2 delta) {
    if (movementStamp_ != updates_) {
        movementStamp_ = updates_;
        frameMovement_ = {};
    }
    frameMovement_ += delta;
}

void LiteScroll::OnPress(Vec2 pos) {
    if (!canDrag) {
        return;
    }
    lastPointer_ = pos;
    movementStamp_ = updates_;
    frameMovement_ = {};
    m_bscrollTargeting = false;
    holding = true;
    exceeding = false;
    aligning = false;
    touchActive_ = true;
    switchDeceleration(false);
    touchActive_ = false;
}

void LiteScroll::OnDragMove(Vec2 pos, Vec2 delta) {
    if (!holding) {
        return;
    }
    AddFrameMovement(delta);
    lastPointer_ = pos;
    if (const float dt = InputFrameTime(); dt > 0.0f) {
        lastSpeed = FrameMovement() * (1.0f / dt);
    }
    const float range = AxisOf(normalizedArea);
    if (!needScroll || !(range > 0.0f)) {
        return;
    }
    const Vec2 offset = ContentOffset();
    if (vertical) {
        syncContentPosition(normalizedPosition.x, 1.0f - (delta.y + offset.y) / range);
    } else {
        syncContentPosition(-(delta.x + offset.x) / range, normalizedPosition.y);
    }
}

void LiteScroll::OnDragEnd(Vec2 pos) {
    if (!holding) {
        return;
    }
    AddFrameMovement(pos - lastPointer_);
    lastPointer_ = pos;
    holding = false;
    if (exceeding) {
        ScrollToPosition(Clamp01(normalizedPosition), RELEASE_SPRING_SECONDS, false);
        return;
    }
    touchActive_ = true;
    switchDeceleration(true);
    touchActive_ = false;
    StopCheck();
}

void LiteScroll::OnRelease(Vec2 pos) {
    // A press that never became a drag (a tap that stopped a glide) ends like a release at a standstill, so the
    // list is not left held and the stop is still reported.
    if (!holding) {
        return;
    }
    lastSpeed = {};
    lastPointer_ = pos;
    movementStamp_ = updates_;
    frameMovement_ = {};
    OnDragEnd(pos);
}

// --- motion ---

void LiteScroll::syncContentPosition(float _newX, float _newY) {
    float& stored = vertical ? normalizedPosition.y : normalizedPosition.x;
    float t = vertical ? _newY : _newX;
    const float range = AxisOf(normalizedArea);
    if (!(range > 0.0f)) {
        // A list no longer than its viewport cannot scroll: it stays at its start.
        stored = StartValue();
        ApplyContentOffset();
        return;
    }
    if (holding || decelerating) {
        const float p = stored;
        const float d = t - p;
        const bool wasExceeding = exceeding;
        if (t < 0.0f) {
            exceeding = true;
            t = p + d / (1.0f + RUBBER_STIFFNESS * (-t));
        } else if (t > 1.0f) {
            exceeding = true;
            t = p + d / (1.0f + RUBBER_STIFFNESS * (t - 1.0f));
        }
        if (!wasExceeding && exceeding) {
            lastSpeed = lastSpeed * decelerationRatio;
            decelerationRatio = 1.0f;
        } else if (wasExceeding && decelerating) {
            decelerationRatio -= std::clamp(std::fabs(d * elasticRate), ELASTIC_BRAKE_MIN, ELASTIC_BRAKE_MAX);
        }
    }
    stored = t;
    ApplyContentOffset();
}

bool LiteScroll::syncContentPosition(Vec2 _newPos) {
    syncContentPosition(_newPos.x, _newPos.y);
    return true;
}

void LiteScroll::ApplyContentOffset() {
    Node* node = content.Get();
    if (!node) {
        return;
    }
    const Vec2 range = normalizedArea;
    const Vec2 n = normalizedPosition;
    node->anchoredPosition =
        vertical ? Vec2{range.x * (0.0f - n.x), range.y * (1.0f - n.y)} : Vec2{-range.x * n.x, -range.y * n.y};
}

Vec2 LiteScroll::ContentOffset() const {
    const Node* node = content.Get();
    return node ? node->anchoredPosition : Vec2{};
}

void LiteScroll::switchDeceleration(bool enable) {
    if (!needScroll) {
        decelerating = false;
        return;
    }
    if (const float dt = InputFrameTime(); touchActive_ && dt > 0.0f) {
        lastSpeed = (lastSpeed + FrameMovement() * (1.0f / dt)) * 0.5f;
    }
    decelerating = enable;
    if (!enable) {
        return;
    }
    decelerationRatio = 1.0f;
    decelerationGrow = 1.0f / decelerationStart;
    exceeding = false;
    const float range = AxisOf(normalizedArea);
    if (!(range > 0.0f)) {
        decelerating = false;
        lastSpeed = {};
        return;
    }
    // Pixels per second of the finger become normalized units per second in the direction the position moves.
    lastSpeed = vertical ? Vec2{0.0f, decelerationRate * lastSpeed.y * -1.0f / range}
                         : Vec2{decelerationRate * lastSpeed.x * -1.0f / range, 0.0f};
    if (lastSpeed.Length() <= decelerationSpeedThreshold) {
        decelerating = false;
        lastSpeed = {};
    }
}

void LiteScroll::StopCheck() {
    if (holding || decelerating || m_bscrollTargeting) {
        return;
    }
    if (aligning) {
        aligning = false;
        return;
    }
    onScrollStopped();
}

void LiteScroll::ScrollToPosition(Vec2 vTarget, float duration, bool forceUpdate) {
    m_scrollTarget = vTarget;
    decelerating = false;
    if (duration <= 0.0f) {
        m_bscrollTargeting = false;
        syncContentPosition(vTarget.x, vTarget.y);
        UpdateItemPos(false, forceUpdate, false);
        return;
    }
    m_scrollDuration = duration;
    m_scrollDelta = 0.0f;
    m_scrollStart = normalizedPosition;
    m_bscrollTargeting = true;
}

// --- the frame ---

void LiteScroll::Update(float deltaTime) {
    lastDeltaTime_ = deltaTime;
    FrameUpdate(deltaTime);
    AfterFrameUpdate();
    ++updates_;
}

void LiteScroll::FrameUpdate(float dt) {
    if (needLateUpdate) {
        Init(false);
    }
    if (m_bscrollTargeting) {
        if (m_scrollDuration <= 0.0f) {
            m_bscrollTargeting = false;
            StopCheck();
            return;
        }
        m_scrollDelta += dt;
        if (m_scrollDelta > m_scrollDuration) {
            m_bscrollTargeting = false;
            syncContentPosition(m_scrollTarget.x, m_scrollTarget.y);
            StopCheck();
            return;
        }
        const float remaining = 1.0f - m_scrollDelta / m_scrollDuration;
        const float e = std::clamp(1.0f - remaining * remaining * remaining, 0.0f, 1.0f);
        const Vec2 at = m_scrollStart + (m_scrollTarget - m_scrollStart) * e;
        syncContentPosition(at.x, at.y);
    }
    if (decelerating) {
        decelerationGrow += decelerationDelta * dt;
        if (!exceeding) {
            decelerationRatio = (1.0f / decelerationGrow - 1.0f / decelerationTarget) / decelerationStart;
        }
        const Vec2 v = lastSpeed * decelerationRatio;
        const float range = AxisOf(normalizedArea);
        const float stopSpeed =
            range > 0.0f ? std::min(GLIDE_STOP_SPEED, GLIDE_STOP_PIXELS_PER_SECOND / range) : GLIDE_STOP_SPEED;
        if (v.Length() < stopSpeed) {
            decelerationRatio = 0.0f;
        }
        const Vec2 next = normalizedPosition + v * dt;
        syncContentPosition(next.x, next.y);
        if (decelerationRatio <= 0.0f) {
            switchDeceleration(false);
            if (exceeding) {
                ScrollToPosition(Clamp01(normalizedPosition), GLIDE_SPRING_SECONDS, false);
            }
            StopCheck();
        }
    }
}

void LiteScroll::AfterFrameUpdate() {
    UpdateArea();
    if (_dirtyCount > 0) {
        --_dirtyCount;
        if (_dirtyCount == 0) {
            _dirty = false;
            UpdateArea();
        }
    }
    const Vec2 moved = normalizedPosition - lastNomalization;
    if (moved.x * moved.x + moved.y * moved.y < POSITION_EPSILON_SQ) {
        return;
    }
    lastNomalization = normalizedPosition;
    UpdateItemPos(false, needScroll, false);
    if (sliderBar) {
        sliderBar->OnNormalizationChanged(normalizedPosition);
    }
}

// --- measuring ---

void LiteScroll::Init(bool _needLateUpdate) {
    needLateUpdate = _needLateUpdate;
    if (needLateUpdate) {
        return;
    }
    if (const Node* node = viewport.Get()) {
        viewportSize = node->Size();
    }
    _dirty = true;
    UpdateArea();
    _dirtyCount = MEASURE_FRAMES;
}

void LiteScroll::UpdateArea() {
    if (!_dirty) {
        return;
    }
    const Node* node = content.Get();
    if (!node) {
        return;
    }
    const Vec2 size = node->Size() - viewportSize;
    Vec2 area = vertical ? Vec2{0.0f, size.y} : Vec2{size.x, 0.0f};
    if (shrinkable) {
        area = {std::max(area.x, 1.0f), std::max(area.y, 1.0f)};
    }
    normalizedArea = area;
    needScroll = AxisOf(area) > 0.0f;
    KeepPositionInRange();
    OnContentSizeChanged();
}

void LiteScroll::KeepPositionInRange() {
    const float range = AxisOf(normalizedArea);
    if (!(range > 0.0f)) {
        syncContentPosition(normalizedPosition.x, normalizedPosition.y); // pins the list to its start
        return;
    }
    const Vec2 offset = ContentOffset();
    if (vertical ? range < offset.y : range < -offset.x) {
        syncContentPosition(vertical ? 0.0f : 1.0f, 0.0f);
        return;
    }
    // Where the content stands under the new range, so that the next move goes on from there.
    if (vertical) {
        normalizedPosition.y = 1.0f - offset.y / range;
    } else {
        normalizedPosition.x = -offset.x / range;
    }
}

void LiteScroll::OnContentSizeChanged() {
    const Node* node = content.Get();
    if (sliderBar && node) {
        sliderBar->Init(vertical, viewportSize, node->Size(), [this](Vec2 pos) { return syncContentPosition(pos); });
    }
}

void LiteScroll::UpdateItemPos(bool, bool, bool) {}

void LiteScroll::onScrollStopped() {}

} // namespace Zembrin
