// The node tree: layout, look-up by path, re-parenting, handles, deferred destruction and the counts the
// per-frame work follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Node.h"

using namespace Zembrin::Engine;

namespace {

// Builds small node trees, mostly under a 720 by 1280 canvas, changes them and checks what the
// tree reports afterwards. The first tests cover layout, paths, re-parenting, handles, sibling
// order and copies one at a time. The collection tests hang a witness on nodes that writes down a
// name when the node dies, so the order of destruction can be compared as a list. Destroying a
// node only marks it; CollectDestroyed on an ancestor removes it later, and the longest test
// compares that call with a plain hand-written collection over thousands of random changes.
std::unique_ptr<Node> MakeCanvas() {
    auto canvas = std::make_unique<Node>("Canvas");
    canvas->sizeDelta = {720, 1280};
    return canvas;
}

// Places come out of float arithmetic with scales and rotations, so each axis may be off by a
// thousandth.
void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

} // namespace

TEST(NodeTest, AnchorsPivotAndSizeGiveThePlaceInTheParent) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
        Vec2 expectedSize, expectedLocal;
    };
    // Places are measured from the canvas centre to the pivot. For the top-left corner that is 0 *
    // 720 - 360 = -360 and 1 * 1280 - 640 = 640. Where the anchors span the parent, sizeDelta is
    // added to the span: stretched gives 720 - 20 = 700 by 1280 - 40 = 1240. The bottom strip sits
    // at -640 + 120 = -520.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {100, 50}, {10, 20}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {100, 50}, {100, 50}, {-360, 640}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {700, 1240}, {0, 0}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 120}, {0, 100}, {720, 100}, {0, -520}},
    };
    for (const Case& c : cases) {
        auto canvas = MakeCanvas();
        Node* n = canvas->CreateChild("n");
        n->anchorMin = c.anchorMin;
        n->anchorMax = c.anchorMax;
        n->pivot = c.pivot;
        n->anchoredPosition = c.pos;
        n->sizeDelta = c.sizeDelta;
        SCOPED_TRACE(c.what);
        ExpectNear(n->Size(), c.expectedSize);
        ExpectNear(n->LocalPosition(), c.expectedLocal);
    }
}

TEST(NodeTest, FindFollowsPathsAndPicksRepeatedNamesByOccurrence) {
    auto canvas = MakeCanvas();
    Node* popup = canvas->CreateChild("Popup");
    Node* first = popup->CreateChild("RewardPanel");
    Node* second = popup->CreateChild("RewardPanel");
    Node* button = second->CreateChild("node_main")->CreateChild("btn_close");

    EXPECT_EQ(canvas->Find("Popup/RewardPanel"), first);
    // The number after "#" counts siblings of the same name from 1; a name without it means the
    // first of them.
    EXPECT_EQ(canvas->Find("Popup/RewardPanel#2"), second);
    EXPECT_EQ(canvas->Find("Popup/RewardPanel#2/node_main/btn_close"), button);
    EXPECT_EQ(canvas->Find("Popup/RewardPanel#3"), nullptr);
    // The first RewardPanel has no node_main, and the search does not go back to try the second
    // one.
    EXPECT_EQ(canvas->Find("Popup/RewardPanel/node_main"), nullptr);
    EXPECT_EQ(canvas->Find("Nowhere/at/all"), nullptr);
    // The path leaves out the node it starts from and carries a number only where the name alone
    // would lead to an earlier sibling, so Find can take it back to the same node.
    EXPECT_EQ(button->PathFrom(canvas.get()), "Popup/RewardPanel#2/node_main/btn_close");
    EXPECT_EQ(canvas->Find(button->PathFrom(canvas.get())), button);
}

TEST(NodeTest, ReparentingKeepsTheWorldPlaceScaleAndRotation) {
    auto canvas = MakeCanvas();
    Node* a = canvas->CreateChild("a");
    a->anchoredPosition = {100, -50};
    a->scale = {2, 2};
    a->rotation = 30;
    Node* b = canvas->CreateChild("b");
    b->anchoredPosition = {-200, 300};
    b->scale = {0.5f, 0.5f};
    Node* item = a->CreateChild("item");
    item->anchoredPosition = {10, 20};
    // The world place has to be read before the move, because keeping it under another parent
    // means that the local values change.
    const Vec2 before = item->WorldPosition();

    item->SetParent(b, true);

    EXPECT_EQ(item->Parent(), b);
    ExpectNear(item->WorldPosition(), before);
    // The item had a world scale of 2 from its parent a. Under b, which scales by 0.5, its own
    // scale has to become 4 to show the same: 0.5 * 4 = 2.
    ExpectNear(item->WorldScale(), {2, 2});
    EXPECT_NEAR(item->WorldRotation(), 30.0f, 1e-4f);
}

TEST(NodeTest, HandlesDieWithTheNodeAndDestroyedNodesVanishFromLookUps) {
    auto canvas = MakeCanvas();
    Node* panel = canvas->CreateChild("panel");
    Node* child = panel->CreateChild("child");
    NodeHandle handle = child->Handle();
    ASSERT_EQ(handle.Get(), child);

    // Only the panel is destroyed. The child is affected through its parent: it is no longer
    // active, but its memory and its handle last until the collection.
    panel->Destroy();
    EXPECT_EQ(canvas->Find("panel"), nullptr) << "a destroyed node is skipped at once";
    EXPECT_EQ(handle.Get(), child) << "but stays valid until the frame ends";
    EXPECT_FALSE(child->ActiveInHierarchy());

    canvas->CollectDestroyed();
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(canvas->ChildCount(), 0u);
}

TEST(NodeTest, SiblingOrderCanBeChanged) {
    auto canvas = MakeCanvas();
    Node* a = canvas->CreateChild("a");
    Node* b = canvas->CreateChild("b");
    Node* c = canvas->CreateChild("c");
    // The order goes from a, b, c to b, c, a here, and to c, b, a after the next move, which
    // leaves a at index 2.
    a->SetAsLastSibling();
    EXPECT_EQ(canvas->Child(0), b);
    EXPECT_EQ(canvas->Child(2), a);
    c->SetAsFirstSibling();
    EXPECT_EQ(canvas->Child(0), c);
    EXPECT_EQ(a->SiblingIndex(), 2);
}

TEST(NodeTest, CloneCopiesDataButNotCallbacks) {
    Node original("btn");
    original.AddClick().onClick = [] {};
    original.Click()->pressScale = 0.8f;
    original.SetText("Spin");
    original.CreateChild("img");
    auto copy = original.Clone();
    ASSERT_NE(copy->Click(), nullptr);
    EXPECT_FLOAT_EQ(copy->Click()->pressScale, 0.8f);
    // The listener and its settings are copied but the handler is left empty, so whoever clones a
    // node has to attach its handlers again.
    EXPECT_FALSE(copy->Click()->onClick);
    EXPECT_EQ(copy->GetText(), "Spin");
    EXPECT_NE(copy->Find("img"), nullptr);
}

// --- the end-of-frame collection and the counts it keeps ---

namespace {

// Writes a node's name down when the node is gone (its click listener's handler holds it).
void NoteWhenGone(Node& node, std::vector<std::string>& gone) {
    // The name is a copy, since the node is already being torn down when the destructor runs. The
    // list is a reference, so it must outlive the watched nodes.
    struct Witness {
        Witness(std::string n, std::vector<std::string>& g) : name(std::move(n)), gone(g) {}
        ~Witness() { gone.push_back(name); }
        std::string name;
        std::vector<std::string>& gone;
    };
    // A std::function needs a callable that can be copied, so the witness sits behind a
    // shared_ptr: copies of the handler share it, and the name is written once, when the last copy
    // goes. The name is the one the node has at this moment; a later SetName does not reach it.
    node.AddClick().onClick = [witness = std::make_shared<Witness>(node.Name(), gone)] {};
}

// Every node of the subtree, in the order a walk of the tree meets them.
void Walk(const Node& node, std::vector<const Node*>& out) {
    out.push_back(&node);
    for (const auto& child : node.Children()) {
        Walk(*child, out);
    }
}

// Puts names, order, nesting and marks into one string, so two trees can be compared at once: "!"
// marks a destroyed node, "~" one with a clip, and a space follows each child. A canvas holding x,
// which holds d, reads "Canvas(x(d ) )".
std::string Shape(const Node& node) {
    std::string shape = node.Name() + (node.IsDestroyed() ? "!" : "") + (node.Clip() ? "~" : "");
    if (node.ChildCount() > 0) {
        shape += "(";
        for (const auto& child : node.Children()) {
            shape += Shape(*child) + " ";
        }
        shape += ")";
    }
    return shape;
}

// What collecting the destroyed nodes means, spelt out with the tree's plain operations: at each node its
// destroyed children go, in their order, and then the same below its other children.
void CollectByHand(Node& node) {
    for (size_t i = 0; i < node.ChildCount();) {
        if (node.Child(i)->IsDestroyed()) {
            // Detach hands back the owning pointer, which is dropped at once, so the node dies
            // here with its whole subtree. The index stays put because the next sibling has moved
            // into this place.
            node.Child(i)->Detach();
        } else {
            ++i;
        }
    }
    // This has to be a second loop. Going down into a child before its later siblings were checked
    // would change the order in which nodes die.
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        CollectByHand(*node.Child(i));
    }
}

// Counts the clips of the subtree by hand, and names the first node whose own count is not that.
uint32_t CheckClipCounts(const Node& node, std::string& wrong) {
    uint32_t count = node.Clip() ? 1u : 0u;
    for (const auto& child : node.Children()) {
        count += CheckClipCounts(*child, wrong);
    }
    // Children are checked before their parent and only the first mismatch is kept, so the name
    // points at the lowest node of a wrong branch and not at the ancestors that add up its count.
    if (node.ClipNodesInSubtree() != count && wrong.empty()) {
        wrong = node.Name();
    }
    // The hand count is passed up, not the node's own, so a wrong count below cannot slip
    // unnoticed into the totals of its ancestors.
    return count;
}

} // namespace

TEST(NodeCollection, DestroyedChildrenGoFirstThenThoseBelowTheOtherChildrenInTreeOrder) {
    std::vector<std::string> gone;
    auto canvas = MakeCanvas();
    const auto add = [&](Node* parent, const char* name) {
        Node* node = parent->CreateChild(name);
        NoteWhenGone(*node, gone);
        return node;
    };
    Node* a = add(canvas.get(), "a");
    Node* x = add(canvas.get(), "x");
    Node* b = add(canvas.get(), "b");
    Node* c = add(x, "c");
    Node* d = add(x, "d");
    Node* e = add(d, "e");
    add(a, "a_child");
    // The nodes are destroyed in an order that differs from the tree's, so the list below can only
    // come out right if the collection follows the tree and not the calls.
    for (Node* node : {e, b, c, a}) {
        node->Destroy();
    }
    canvas->CollectDestroyed();
    // The canvas loses its own children a and b first, and a_child dies with a, just before it.
    // Then x, which stays, loses c, and last d loses e.
    EXPECT_EQ(gone, (std::vector<std::string>{"a_child", "a", "b", "c", "e"}));
    EXPECT_EQ(Shape(*canvas), "Canvas(x(d ) )");

    gone.clear();
    d->Destroy();
    d->Destroy(); // twice is once
    canvas->CollectDestroyed();
    EXPECT_EQ(gone, (std::vector<std::string>{"d"}));
    canvas->CollectDestroyed();
    EXPECT_EQ(gone.size(), 1u);
}

TEST(NodeCollection, ANodeDestroyedAndMovedIsCollectedWhereItIsAtTheEndAndNotWhileTakenOut) {
    std::vector<std::string> gone;
    auto canvas = MakeCanvas();
    Node* from = canvas->CreateChild("from");
    Node* to = canvas->CreateChild("to");
    Node* moved = from->CreateChild("moved");
    NoteWhenGone(*moved, gone);
    moved->Destroy();
    // The mark travels with the node. It was set under from, but the collection has to find the
    // node under to, so a place remembered at the time of Destroy would be out of date.
    moved->SetParent(to);
    canvas->CollectDestroyed();
    EXPECT_EQ(gone, (std::vector<std::string>{"moved"}));
    EXPECT_EQ(from->ChildCount(), 0u);
    EXPECT_EQ(to->ChildCount(), 0u);

    // Taken out of the tree, a destroyed node is its holder's until it is put back.
    Node* held = from->CreateChild("held");
    NoteWhenGone(*held, gone);
    held->CreateChild("inside")->Destroy();
    held->Destroy();
    std::unique_ptr<Node> out = held->Detach();
    canvas->CollectDestroyed();
    // The held branch hangs outside the canvas, so neither held nor the destroyed node inside it
    // is touched. Ownership lies with out until AddChild takes it back.
    EXPECT_EQ(gone.size(), 1u);
    EXPECT_EQ(out->ChildCount(), 1u);
    to->AddChild(std::move(out));
    canvas->CollectDestroyed();
    // The node inside goes along with held, but it has no witness and so leaves no name in the
    // list.
    EXPECT_EQ(gone, (std::vector<std::string>{"moved", "held"}));
    EXPECT_EQ(Shape(*canvas), "Canvas(from to )");
}

TEST(NodeCollection, CollectingBelowANodeLeavesTheRestOfTheTreeForLater) {
    auto canvas = MakeCanvas();
    Node* panel = canvas->CreateChild("panel");
    Node* other = canvas->CreateChild("other");
    panel->CreateChild("inside")->Destroy();
    other->CreateChild("elsewhere")->Destroy();
    // The collection reaches only below the node it is called on, and the mark under other has to
    // survive it so that the later call from the canvas still finds work there.
    panel->CollectDestroyed();
    EXPECT_EQ(Shape(*canvas), "Canvas(panel other(elsewhere! ) )");
    canvas->CollectDestroyed();
    EXPECT_EQ(Shape(*canvas), "Canvas(panel other )");
}

// Two trees built by the same random changes (new nodes, clips, destruction, moves, nodes taken out and put back,
// copies, new sibling order): one collected by CollectDestroyed, the other by hand. They must lose the same nodes
// in the same order, end up alike, and the clip counts must match a count of the whole tree.
TEST(NodeCollection, TheCountsFollowEveryChangeOfTheTree) {
    // The seed is fixed and the generator's sequence is laid down by the C++ standard. Plain
    // remainders are used in place of a distribution, whose results may differ between libraries,
    // so a failing step number can be reproduced.
    std::mt19937 random(20240307);
    struct Side {
        std::vector<std::string> gone; // first, so it outlasts the nodes that write into it
        std::unique_ptr<Node> root = MakeCanvas();
        // The same index stands for the same node on both sides. The loop below depends on this,
        // since it applies one pair of indexes to both trees.
        std::vector<NodeHandle> nodes;
        std::vector<std::unique_ptr<Node>> held;
    };
    Side sides[2];
    for (Side& side : sides) {
        side.nodes.push_back(side.root->Handle());
    }
    int names = 0;
    const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    for (int step = 0; step < 2000; ++step) {
        // The random choices of a step are drawn before the loop over the sides, so both trees get
        // the same change. Of the 11 operations two create a node, two destroy one, and number 9
        // falls through to the default and collects.
        const size_t op = pick(11);
        const size_t count = sides[0].nodes.size();
        const size_t i = pick(count);
        const size_t j = pick(count);
        // With nothing held the draw is skipped, as a remainder by zero is undefined; the case
        // that uses k checks for an empty list again.
        const size_t k = sides[0].held.empty() ? 0 : pick(sides[0].held.size());
        const int index = static_cast<int>(pick(4));
        const std::string name = "n" + std::to_string(++names);
        for (Side& side : sides) {
            Node* node = side.nodes[i].Get();
            Node* other = side.nodes[j].Get();
            switch (op) {
            case 0:
            case 1:
                if (node) {
                    Node* child = node->CreateChild(name);
                    NoteWhenGone(*child, side.gone);
                    side.nodes.push_back(child->Handle());
                } else {
                    side.nodes.push_back({});
                }
                break;
            case 2:
            case 3:
                // The root belongs to the side and is where both collections start, so it is never
                // marked.
                if (node && node != side.root.get()) {
                    node->Destroy();
                }
                break;
            case 10:
                if (node) {
                    node->AddClip();
                }
                break;
            case 4:
                // Moving a node below its own descendant would close a loop and cut the branch off
                // from the tree. A node without a parent is a root or a held branch, owned by a
                // unique_ptr here, and cannot be moved this way.
                if (node && other && node->Parent() && !other->IsUnder(node)) {
                    node->SetParent(other, false);
                }
                break;
            case 5:
                // At most four branches are held at a time. Their nodes keep valid handles, so
                // later steps can still pick and change them while they are outside the tree.
                if (node && node->Parent() && side.held.size() < 4) {
                    side.held.push_back(node->Detach());
                }
                break;
            case 6:
                // The picked node may itself lie inside the held branch, and hanging the branch
                // below itself would lose it.
                if (!side.held.empty() && node && !node->IsUnder(side.held[k].get())) {
                    // The pointer is moved out first, and the empty slot it leaves is then erased
                    // from the list.
                    node->AddChild(std::move(side.held[k]), index);
                    side.held.erase(side.held.begin() + static_cast<ptrdiff_t>(k));
                }
                break;
            case 7:
                // (Small branches only, or copies would double the tree.)
                if (node && other && node != side.root.get() && [&] {
                        // The size counts the node itself, so a branch of at most five nodes is
                        // copied.
                        std::vector<const Node*> branch;
                        Walk(*node, branch);
                        return branch.size() < 6;
                    }()) {
                    std::unique_ptr<Node> copy = node->Clone();
                    std::vector<const Node*> copied;
                    Walk(*copy, copied);
                    for (const Node* n : copied) {
                        Node& mutableNode = const_cast<Node&>(*n);
                        // The new name must be set before the witness takes it. The nodes of one
                        // copy share a name, which both sides build alike; their handles are not
                        // added to nodes, so they change only along with a branch they belong to.
                        mutableNode.SetName(name + "c" + std::to_string(side.nodes.size()));
                        NoteWhenGone(mutableNode, side.gone);
                    }
                    other->AddChild(std::move(copy), index);
                }
                break;
            case 8:
                if (node) {
                    node->SetSiblingIndex(index);
                }
                break;
            default:
                // The same step collects in two ways: the first tree through the engine, the
                // second through the plain version above. The comparisons after the switch then
                // have to hold.
                if (&side == &sides[0]) {
                    side.root->CollectDestroyed();
                } else {
                    CollectByHand(*side.root);
                }
                break;
            }
        }
        // Nodes that went are no longer picked.
        for (size_t n = sides[0].nodes.size(); n-- > 0;) {
            ASSERT_EQ(!sides[0].nodes[n], !sides[1].nodes[n]) << "at step " << step;
            if (!sides[0].nodes[n]) {
                for (Side& side : sides) {
                    // Going from the back leaves the indexes still to be visited unchanged, and
                    // erasing on both sides keeps equal indexes on equal nodes.
                    side.nodes.erase(side.nodes.begin() + static_cast<ptrdiff_t>(n));
                }
            }
        }
        ASSERT_EQ(sides[0].gone, sides[1].gone) << "at step " << step;
        ASSERT_EQ(Shape(*sides[0].root), Shape(*sides[1].root)) << "at step " << step;
        std::string wrong;
        CheckClipCounts(*sides[0].root, wrong);
        // Branches taken out of the tree have to keep right counts as well, otherwise putting them
        // back would carry a wrong number into their new ancestors.
        for (const auto& held : sides[0].held) {
            CheckClipCounts(*held, wrong);
        }
        ASSERT_EQ(wrong, "") << "the clip count of this node is off at step " << step;
    }
    sides[0].root->CollectDestroyed();
    std::vector<const Node*> left;
    Walk(*sides[0].root, left);
    EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const Node* n) { return n->IsDestroyed(); }));
    EXPECT_GT(sides[0].gone.size(), 100u) << "the changes destroyed nodes often enough to test the collection";
}

TEST(NodeHierarchyRevision, MovesWithWhatCanShowOrHideANodeAndNotWithASiblingOrder) {
    auto canvas = MakeCanvas();
    Node* a = canvas->CreateChild("a");
    Node* b = canvas->CreateChild("b");
    // The revision is static, one number for the nodes of the program and not for one tree. The
    // test asks only whether it differs, not by how much it moved.
    const auto moves = [](const std::function<void()>& change) {
        const uint64_t before = Node::HierarchyRevision();
        change();
        return Node::HierarchyRevision() != before;
    };
    EXPECT_TRUE(moves([&] { a->SetActive(false); }));
    // Setting the state a node already has must leave the revision alone, so work that follows it
    // is not repeated for nothing.
    EXPECT_FALSE(moves([&] { a->SetActive(false); })) << "no change";
    EXPECT_TRUE(moves([&] { a->CreateChild("c"); }));
    EXPECT_TRUE(moves([&] { a->Child(0)->SetParent(b); }));
    EXPECT_TRUE(moves([&] { b->Child(0)->Destroy(); }));
    EXPECT_FALSE(moves([&] { a->SetAsLastSibling(); }));
    EXPECT_FALSE(moves([&] { a->anchoredPosition = {5, 5}; }));
}
