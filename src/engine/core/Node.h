// The node tree: named screen objects with children, a rectangle laid out in its parent's, and components.
//
// Coordinates: a node's rectangle is placed in its parent's like a UI layout: anchors (0..1 in the parent's
// rectangle), a pivot (0..1 in its own), an anchored position and a size delta. x grows to the right, y grows
// upwards, rotation is in degrees counter-clockwise. The canvas root's pivot is the origin of world space.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Components.h"
#include "engine/core/Math.h"

namespace Zembrin::Engine {

class Node;

// A weak handle to a node that may be destroyed under you: Get() gives null once the node is gone.
class NodeHandle {
public:
    NodeHandle() = default;
    explicit NodeHandle(const Node* node);
    Node* Get() const { return lifeline_.expired() ? nullptr : *lifeline_.lock(); }
    explicit operator bool() const { return Get() != nullptr; }
    Node* operator->() const { return Get(); }
    bool operator==(const NodeHandle& other) const { return Get() == other.Get(); }

private:
    std::weak_ptr<Node*> lifeline_;
};

class Node {
public:
    explicit Node(std::string name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- identity and hierarchy ---
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Node* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    Node* Child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    NodeHandle Handle() const { return NodeHandle(this); }

    // Adds a child at `index` (-1: last) and returns it.
    Node* AddChild(std::unique_ptr<Node> child, int index = -1);
    Node* CreateChild(std::string name);
    // Takes this node out of its parent and hands it to the caller.
    std::unique_ptr<Node> Detach();
    // Moves this node under `newParent` (last child). With keepWorldPosition its world position, scale and
    // rotation stay where they were on screen.
    void SetParent(Node* newParent, bool keepWorldPosition = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // True when `ancestor` is this node or one of its parents.
    bool IsUnder(const Node* ancestor) const;

    // Look-up by name path "a/b/c" below this node. A segment "name#k" picks the k-th child of that name
    // (counted from 1); empty segments are skipped. Null when any step is missing.
    Node* Find(std::string_view path) const;
    // Depth-first search of the whole subtree for the first node of this name.
    Node* FindDeep(std::string_view name) const;
    // Path from `root` (excluded) down to this node, with "#k" for repeated sibling names.
    std::string PathFrom(const Node* root) const;

    // --- activity ---
    bool ActiveSelf() const { return active_; }
    void SetActive(bool active);
    bool ActiveInHierarchy() const;
    // Moves on whenever any node is shown or hidden, put under a parent, taken out of one or marked for
    // destruction: everything that can change which nodes are active in the hierarchy. State worked out from
    // that (the widgets' enable notices) is looked at again only when it moved. Safe from any thread (the loader
    // builds templates on its own).
    static uint64_t HierarchyRevision();
    // Moves on whenever a node is freed (anywhere, whether or not it was in a tree): per-frame work that keeps
    // raw pointers to nodes or to what hangs off them checks its handles again only when it moved.
    static uint64_t FreedRevision();

    // --- layout ---
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 scale{1.0f, 1.0f};
    float rotation = 0.0f;

    // The rectangle's size, from the anchors and the parent's size.
    Vec2 Size() const;
    void SetSize(Vec2 size);  // sets sizeDelta so that Size() becomes `size`
    // Position of the pivot in the parent's space (origin at the parent's pivot).
    Vec2 LocalPosition() const;
    void SetLocalPosition(Vec2 position);
    // The node's rectangle in its own space (origin at its pivot).
    Rect LocalRect() const;
    // Local space to parent space, and to world space.
    Affine LocalToParent() const;
    Affine LocalToWorld() const;
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 position);
    // World-space centre of the node's rectangle.
    Vec2 WorldCenter() const;
    // Rotation and scale accumulated from the root.
    float WorldRotation() const;
    Vec2 WorldScale() const;

    // --- look ---
    Color color = Color::White();  // tints this node's image or text
    float alpha = 1.0f;            // multiplies this node and everything under it
    bool clipChildren = false;     // children draw and take presses only inside this rectangle

    // --- components (absent until added) ---
    ImageComponent* Image() const { return image_.get(); }
    TextComponent* Text() const { return text_.get(); }
    ClickListener* Click() const { return click_.get(); }
    PointerHandlers* Pointer() const { return pointer_.get(); }
    SkeletalClip* Clip() const { return clip_.get(); }
    AnimatorParams* Animator() const { return animator_.get(); }
    ScrollRect* Scroll() const { return scroll_.get(); }
    ImageComponent& AddImage();
    TextComponent& AddText();
    ClickListener& AddClick();
    PointerHandlers& AddPointer();
    SkeletalClip& AddClip();
    AnimatorParams& AddAnimator();
    ScrollRect& AddScroll();
    void RemoveImage() { image_.reset(); }
    void RemoveText() { text_.reset(); }
    void RemoveClick() { click_.reset(); }

    // Sets the text of the text component (adding it if needed) and marks it for re-rendering when changed.
    void SetText(std::string_view text);
    const std::string& GetText() const;

    // A deep copy of this subtree with every component's data (callbacks are not copied: a copy is a fresh
    // object that code wires up itself).
    std::unique_ptr<Node> Clone() const;

    // Marks the node for destruction at the end of the frame: from now on it is skipped by look-ups, drawing
    // and presses, but the object stays valid until the frame ends, so code running later in the same frame can
    // still read it. `IsDestroyed` tells.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }
    // Removes every child marked for destruction, recursively, parents before the children of their later
    // siblings (each node's destroyed children in their order, then its other children's). The runtime calls
    // this once per frame. Only the branches holding a destroyed node are visited: a frame in which nothing was
    // destroyed costs nothing here.
    void CollectDestroyed();

    // How many nodes of this subtree (this one included) carry a clip component: the clip player skips the
    // branches that hold none.
    uint32_t ClipNodesInSubtree() const { return clipNodes_; }

private:
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    bool active_ = true;
    bool destroyed_ = false;
    // Kept as the tree changes, so the per-frame work finds its nodes without walking the whole tree: the nodes
    // of this subtree (this one included) marked for destruction and not collected yet, and those carrying a
    // clip.
    uint32_t destroyedNodes_ = 0;
    uint32_t clipNodes_ = 0;
    std::shared_ptr<Node*> lifeline_;
    std::unique_ptr<ImageComponent> image_;
    std::unique_ptr<TextComponent> text_;
    std::unique_ptr<ClickListener> click_;
    std::unique_ptr<PointerHandlers> pointer_;
    std::unique_ptr<SkeletalClip> clip_;
    std::unique_ptr<AnimatorParams> animator_;
    std::unique_ptr<ScrollRect> scroll_;

    // Adds to the counts of this node and every node above it (negative amounts take away).
    void AddToCounts(int64_t destroyed, int64_t clips);
    struct Collected {
        uint32_t destroyed = 0;
        uint32_t clips = 0;
    };
    // CollectDestroyed below this node: what went, for the counts of the nodes above.
    Collected CollectBelow();

    friend class NodeHandle;
};

} // namespace Zembrin::Engine
