// The node tree: hierarchy, layout maths, look-up by path, copying and deferred destruction.
#include "engine/core/Node.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <limits>

namespace Zembrin::Engine {

namespace {

// Only ever counts up, and only its changes matter, so a test never needs it put back.
std::atomic<uint64_t> hierarchyRevision{0};

// Relaxed order is enough because the counter publishes no other data; a reader learns only that
// its value moved.
void HierarchyChanged() { hierarchyRevision.fetch_add(1, std::memory_order_relaxed); }

// Counts the nodes freed so far; like the hierarchy revision, only its changes matter.
std::atomic<uint64_t> freedRevision{0};

} // namespace

// Takes the node's lifeline, a heap cell holding the node's address, which ~Node sets to null. The
// handle can thus learn that the node is gone without touching its freed memory.
NodeHandle::NodeHandle(const Node* node) {
    if (node) {
        lifeline_ = node->lifeline_;
    }
}

Node::Node(std::string name) : name_(std::move(name)), lifeline_(std::make_shared<Node*>(this)) {}

Node::~Node() {
    *lifeline_ = nullptr;
    freedRevision.fetch_add(1, std::memory_order_relaxed);
    // Children go first, so their handles are dead before the parent's.
    children_.clear();
}

// Takes ownership and returns the plain pointer. A negative index, or one at or past the end,
// appends; with three children, index 1 inserts before the second and index 3 goes last.
Node* Node::AddChild(std::unique_ptr<Node> child, int index) {
    assert(child && "AddChild needs a node");
    assert(!child->parent_ && "detach the node before adding it elsewhere");
    child->parent_ = this;
    Node* raw = child.get();
    if (index < 0 || static_cast<size_t>(index) >= children_.size()) {
        children_.push_back(std::move(child));
    } else {
        children_.insert(children_.begin() + index, std::move(child));
    }
    // A subtree built apart arrives with its own totals, so this node and its ancestors must take
    // them over: one holding two clips raises every clipNodes_ from here to the root by 2.
    if (raw->destroyedNodes_ > 0 || raw->clipNodes_ > 0) {
        AddToCounts(raw->destroyedNodes_, raw->clipNodes_);
    }
    HierarchyChanged();
    return raw;
}

Node* Node::CreateChild(std::string name) { return AddChild(std::make_unique<Node>(std::move(name))); }

// Hands ownership to the caller, so dropping the result frees the whole subtree. A root gives
// null, as its owner is not in the tree.
std::unique_ptr<Node> Node::Detach() {
    if (!parent_) {
        return nullptr;
    }
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    assert(it != siblings.end());
    // Moved out before the erase, which would otherwise delete this node in the middle of its own
    // method.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    if (destroyedNodes_ > 0 || clipNodes_ > 0) {
        parent_->AddToCounts(-static_cast<int64_t>(destroyedNodes_), -static_cast<int64_t>(clipNodes_));
    }
    parent_ = nullptr;
    HierarchyChanged();
    return self;
}

// Needs a node that has a parent, and a new parent outside its subtree. The node becomes the last
// child there; if it is already a child of newParent, nothing changes, not even its order. Without
// keepWorldPosition its layout fields stay as they are and are read against the new parent.
void Node::SetParent(Node* newParent, bool keepWorldPosition) {
    assert(newParent && "SetParent needs a parent");
    assert(!newParent->IsUnder(this) && "a node cannot move under itself");
    if (newParent == parent_) {
        return;
    }
    // Read before Detach, because all three are worked out through the old parent chain.
    const Vec2 worldPos = WorldPosition();
    const float worldRot = WorldRotation();
    const Vec2 worldScale = WorldScale();
    std::unique_ptr<Node> self = Detach();
    assert(self && "SetParent on a root node");
    newParent->AddChild(std::move(self));
    if (keepWorldPosition) {
        const float parentRot = newParent->WorldRotation();
        const Vec2 parentScale = newParent->WorldScale();
        // Undoes what the new ancestors contribute: a world rotation of 30 under a parent at 20
        // becomes 10, and a world scale of 2 under 0.5 becomes 4. An axis where the parent's scale
        // is 0 cannot be divided, so it takes the world scale as it is.
        rotation = worldRot - parentRot;
        scale = {parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                 parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y};
        SetWorldPosition(worldPos);
    }
}

// Counts siblings marked destroyed too, since they hold their place in the list until collected. A
// root gives 0.
int Node::SiblingIndex() const {
    if (!parent_) {
        return 0;
    }
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) {
        return;
    }
    // Moved within the list: the node stays where it is in the hierarchy, so nothing else has to hear of it.
    auto& siblings = parent_->children_;
    const auto from = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    assert(from != siblings.end());
    // Clamped to the list: among four children, 9 becomes 3 and -2 becomes 0. SetAsLastSibling
    // relies on this when it passes the child count.
    const auto to = siblings.begin() + std::min<ptrdiff_t>(std::max(0, index), std::ssize(siblings) - 1);
    // Rotating just the span between the two places keeps the other siblings in order: in A B C D,
    // moving A to 2 gives B C A D, and moving D to 1 gives A D B C.
    if (from < to) {
        std::rotate(from, from + 1, to + 1);
    } else if (to < from) {
        std::rotate(to, from, from + 1);
    }
}

void Node::SetAsLastSibling() { SetSiblingIndex(parent_ ? static_cast<int>(parent_->children_.size()) : 0); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

// A node counts as under itself, which is what lets SetParent's check refuse a node as its own
// parent.
bool Node::IsUnder(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_) {
        if (n == ancestor) {
            return true;
        }
    }
    return false;
}

namespace {

// Splits "name#k" into the name and k (1 when absent). An index of 0, or one too large for an int, names no
// occurrence: k is then 0, which no child matches.
std::pair<std::string_view, int> SplitOccurrence(std::string_view segment) {
    // The last '#' decides, so "a#b#2" is the second "a#b". A segment ending in '#', or with
    // anything but digits after it, is a plain name as a whole.
    const size_t hash = segment.rfind('#');
    if (hash == std::string_view::npos || hash + 1 >= segment.size()) {
        return {segment, 1};
    }
    int k = 0;
    bool fits = true;
    for (size_t i = hash + 1; i < segment.size(); ++i) {
        const char ch = segment[i];
        if (ch < '0' || ch > '9') {
            return {segment, 1};
        }
        // Tests whether k * 10 + digit would pass the int maximum before computing it: for
        // 2147483648, k is 214748364 at the final 8 and the bound is 214748363. The loop still
        // runs on, since a later non-digit turns the segment back into a plain name.
        if (k > (std::numeric_limits<int>::max() - (ch - '0')) / 10) {
            fits = false;
        } else {
            k = k * 10 + (ch - '0');
        }
    }
    return {segment.substr(0, hash), fits ? k : 0};
}

} // namespace

// Walks down one segment at a time from this node, so "list/row#2" is the second live "row" in the
// first live "list". Empty segments are skipped: "/a//b/" finds the same as "a/b", and an empty
// path gives this node itself.
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view segment = path.substr(start, end - start);
        start = end + 1;
        if (segment.empty()) {
            if (end == path.size()) {
                break;
            }
            continue;
        }
        const auto [name, occurrence] = SplitOccurrence(segment);
        const Node* next = nullptr;
        int seen = 0;
        for (const auto& child : current->children_) {
            // The order of the tests matters: seen goes up only for a live child of the right
            // name, so destroyed siblings do not shift the occurrence numbers.
            if (!child->destroyed_ && child->name_ == name && ++seen == occurrence) {
                next = child.get();
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
        if (end == path.size()) {
            break;
        }
    }
    return const_cast<Node*>(current);
}

// Depth first, this node not included: a match deep inside the first child wins over a second
// child of that name. A destroyed child hides its whole subtree.
Node* Node::FindDeep(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->destroyed_) {
            continue;
        }
        if (child->name_ == name) {
            return child.get();
        }
        if (Node* found = child->FindDeep(name)) {
            return found;
        }
    }
    return nullptr;
}

// Builds a path that Find can follow from root, whose own name is left out. When root is null or
// no ancestor of this node, the path starts at the top of the tree.
std::string Node::PathFrom(const Node* root) const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n && n != root; n = n->parent_) {
        chain.push_back(n);
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Node* n = *it;
        if (!path.empty()) {
            path += '/';
        }
        path += n->name_;
        if (n->parent_) {
            int occurrence = 0;
            for (const auto& sibling : n->parent_->children_) {
                // Numbered as Find counts, over live siblings of the same name; the first gets no
                // suffix, the second "#2".
                if (sibling->destroyed_ || sibling->name_ != n->name_) {
                    continue;
                }
                ++occurrence;
                if (sibling.get() == n) {
                    break;
                }
            }
            if (occurrence > 1) {
                path += '#' + std::to_string(occurrence);
            }
        }
    }
    return path;
}

void Node::SetActive(bool active) {
    if (active_ != active) {
        active_ = active;
        HierarchyChanged();
    }
}

uint64_t Node::HierarchyRevision() { return hierarchyRevision.load(std::memory_order_relaxed); }

uint64_t Node::FreedRevision() { return freedRevision.load(std::memory_order_relaxed); }

// A node marked by Destroy reads as inactive at once, along with all below it, though it stays in
// the tree until collected.
bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->active_ || n->destroyed_) {
            return false;
        }
    }
    return true;
}

// Anchors are fractions of the parent's size, worked out up to the root, whose size is its
// sizeDelta. With anchors 0 to 1 in a parent 720 wide, a sizeDelta of -40 gives 680; with equal
// anchors sizeDelta is the size.
Vec2 Node::Size() const {
    if (!parent_) {
        return sizeDelta;
    }
    const Vec2 parentSize = parent_->Size();
    return {(anchorMax.x - anchorMin.x) * parentSize.x + sizeDelta.x,
            (anchorMax.y - anchorMin.y) * parentSize.y + sizeDelta.y};
}

// Solves Size for sizeDelta: to be 300 wide between anchors 0 and 1 of a 720 parent, it stores
// -420.
void Node::SetSize(Vec2 size) {
    const Vec2 parentSize = parent_ ? parent_->Size() : Vec2{};
    sizeDelta = {size.x - (anchorMax.x - anchorMin.x) * parentSize.x,
                 size.y - (anchorMax.y - anchorMin.y) * parentSize.y};
}

// Measured from the parent's pivot. In a parent 200 wide with pivot 0.5, the left edge is at -100;
// anchors at 1 move that to 100, and an anchoredPosition of -10 gives 90.
Vec2 Node::LocalPosition() const {
    if (!parent_) {
        return anchoredPosition;
    }
    const Vec2 ps = parent_->Size();
    const Vec2 parentMin{-parent_->pivot.x * ps.x, -parent_->pivot.y * ps.y};
    const Vec2 anchorLo{parentMin.x + anchorMin.x * ps.x, parentMin.y + anchorMin.y * ps.y};
    const Vec2 anchorSpan{(anchorMax.x - anchorMin.x) * ps.x, (anchorMax.y - anchorMin.y) * ps.y};
    return {anchorLo.x + anchorSpan.x * pivot.x + anchoredPosition.x,
            anchorLo.y + anchorSpan.y * pivot.y + anchoredPosition.y};
}

// The anchor part of LocalPosition does not depend on anchoredPosition, so adding the difference
// lands exactly on the target.
void Node::SetLocalPosition(Vec2 position) { anchoredPosition += position - LocalPosition(); }

Rect Node::LocalRect() const {
    const Vec2 s = Size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Affine Node::LocalToParent() const { return Affine::Trs(LocalPosition(), rotation, scale); }

Affine Node::LocalToWorld() const {
    Affine m = LocalToParent();
    for (const Node* n = parent_; n; n = n->parent_) {
        // Each ancestor multiplies from the left, because the right-hand factor is applied to a
        // point first.
        m = n->LocalToParent() * m;
    }
    return m;
}

Vec2 Node::WorldPosition() const { return LocalToWorld().Apply({0, 0}); }

void Node::SetWorldPosition(Vec2 position) {
    if (!parent_) {
        SetLocalPosition(position);
        return;
    }
    // Inverse gives the identity when the parent's transform cannot be inverted, as with a scale
    // of 0; the world position is then taken as the local one.
    SetLocalPosition(parent_->LocalToWorld().Inverse().Apply(position));
}

Vec2 Node::WorldCenter() const { return LocalToWorld().Apply(LocalRect().Center()); }

float Node::WorldRotation() const {
    float r = 0;
    for (const Node* n = this; n; n = n->parent_) {
        r += n->rotation;
    }
    return r;
}

Vec2 Node::WorldScale() const {
    Vec2 s{1, 1};
    for (const Node* n = this; n; n = n->parent_) {
        s = s * n->scale;
    }
    return s;
}

// Like the other Add methods, creates the component on the first call and returns the existing one
// afterwards, with its settings untouched.
ImageComponent& Node::AddImage() {
    if (!image_) {
        image_ = std::make_unique<ImageComponent>();
    }
    return *image_;
}
TextComponent& Node::AddText() {
    if (!text_) {
        text_ = std::make_unique<TextComponent>();
    }
    return *text_;
}
ClickListener& Node::AddClick() {
    if (!click_) {
        click_ = std::make_unique<ClickListener>();
    }
    return *click_;
}
PointerHandlers& Node::AddPointer() {
    if (!pointer_) {
        pointer_ = std::make_unique<PointerHandlers>();
    }
    return *pointer_;
}
SkeletalClip& Node::AddClip() {
    if (!clip_) {
        clip_ = std::make_unique<SkeletalClip>();
        // Only on creation, so a second AddClip does not count the node twice.
        AddToCounts(0, 1);
    }
    return *clip_;
}
AnimatorParams& Node::AddAnimator() {
    if (!animator_) {
        animator_ = std::make_unique<AnimatorParams>();
    }
    return *animator_;
}
ScrollRect& Node::AddScroll() {
    if (!scroll_) {
        scroll_ = std::make_unique<ScrollRect>();
    }
    return *scroll_;
}

void Node::SetText(std::string_view text) {
    TextComponent& t = AddText();
    // The revision moves only when the text differs, so setting the same text again does not look
    // like a change.
    if (t.text != text) {
        t.text.assign(text);
        ++t.revision;
    }
}

const std::string& Node::GetText() const {
    // Static so that the returned reference stays valid for a node without text.
    static const std::string empty;
    return text_ ? text_->text : empty;
}

// Returns a parentless copy that the caller owns. The destroyed mark is not copied and destroyed
// children are left out, so the copy starts with nothing to collect.
std::unique_ptr<Node> Node::Clone() const {
    auto copy = std::make_unique<Node>(name_);
    copy->active_ = active_;
    copy->anchorMin = anchorMin;
    copy->anchorMax = anchorMax;
    copy->pivot = pivot;
    copy->anchoredPosition = anchoredPosition;
    copy->sizeDelta = sizeDelta;
    copy->scale = scale;
    copy->rotation = rotation;
    copy->color = color;
    copy->alpha = alpha;
    copy->clipChildren = clipChildren;
    if (image_) {
        copy->image_ = std::make_unique<ImageComponent>(*image_);
    }
    if (text_) {
        copy->text_ = std::make_unique<TextComponent>(*text_);
    }
    if (click_) {
        // Only these three settings carry over; whatever else the listener holds starts at its
        // default, as the pointer handlers do below.
        auto& c = copy->AddClick();
        c.enabled = click_->enabled;
        c.pressScale = click_->pressScale;
        c.greyOut = click_->greyOut;
    }
    if (pointer_) {
        copy->AddPointer();
    }
    if (clip_) {
        // Made through AddClip rather than directly, so the copy's clipNodes_ is right when
        // AddChild passes it up.
        auto& c = copy->AddClip();
        c.animations = clip_->animations;
        c.playing = clip_->playing;
        c.time = clip_->time;
        c.loop = clip_->loop;
        c.paused = clip_->paused;
        c.speed = clip_->speed;
    }
    if (animator_) {
        auto& a = copy->AddAnimator();
        a.floats = animator_->floats;
        a.ints = animator_->ints;
        a.bools = animator_->bools;
    }
    if (scroll_) {
        copy->scroll_ = std::make_unique<ScrollRect>(*scroll_);
    }
    for (const auto& child : children_) {
        if (!child->destroyed_) {
            copy->AddChild(child->Clone());
        }
    }
    return copy;
}

// Only marks the node: it keeps its memory and its place until CollectDestroyed runs on an
// ancestor. Its children are not marked themselves, and a repeated call counts once.
void Node::Destroy() {
    if (destroyed_) {
        return;
    }
    destroyed_ = true;
    AddToCounts(1, 0);
    HierarchyChanged();
}

// Each node's totals cover itself and everything below it, so a change has to reach every
// ancestor. The sums are done in int64_t, which lets a negative amount subtract.
void Node::AddToCounts(int64_t destroyed, int64_t clips) {
    for (Node* n = this; n; n = n->parent_) {
        n->destroyedNodes_ = static_cast<uint32_t>(n->destroyedNodes_ + destroyed);
        n->clipNodes_ = static_cast<uint32_t>(n->clipNodes_ + clips);
    }
}

// Frees the marked nodes below this one, but not this one even if it is marked. CollectBelow
// corrects the totals from here down; the ancestors' totals are lowered here.
void Node::CollectDestroyed() {
    const Collected gone = CollectBelow();
    if (parent_ && (gone.destroyed > 0 || gone.clips > 0)) {
        parent_->AddToCounts(-static_cast<int64_t>(gone.destroyed), -static_cast<int64_t>(gone.clips));
    }
}

Node::Collected Node::CollectBelow() {
    Collected gone;
    // The node's own mark is part of its total, so equality means nothing below is marked and the
    // walk can stop.
    if (destroyedNodes_ == (destroyed_ ? 1u : 0u)) {
        return gone;
    }
    std::erase_if(children_, [&gone](const std::unique_ptr<Node>& child) {
        if (!child->destroyed_) {
            return false;
        }
        // Read before the erase frees the child. Its totals cover its whole subtree, so a marked
        // child with one marked descendant adds 2.
        gone.destroyed += child->destroyedNodes_;
        gone.clips += child->clipNodes_;
        return true;
    });
    destroyedNodes_ -= gone.destroyed;
    clipNodes_ -= gone.clips;
    for (auto& child : children_) {
        if (child->destroyedNodes_ > 0) {
            // The child has already lowered its own totals, so this level subtracts the same
            // amounts once and passes them up. With a total of 3, of which 2 went with a marked
            // child, the 1 found here brings it to 0 and the result to 3.
            const Collected below = child->CollectBelow();
            destroyedNodes_ -= below.destroyed;
            clipNodes_ -= below.clips;
            gone.destroyed += below.destroyed;
            gone.clips += below.clips;
        }
    }
    return gone;
}

} // namespace Zembrin::Engine
