// The node tree: layout, look-up by path, re-parenting, handles and deferred destruction.
#include <gtest/gtest.h>

#include "engine/core/Node.h"

using namespace Zembrin::Engine;

namespace {

std::unique_ptr<Node> MakeCanvas() {
    auto canvas = std::make_unique<Node>("Canvas");
    canvas->sizeDelta = {720, 1280};
    return canvas;
}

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
    EXPECT_EQ(canvas->Find("Popup/RewardPanel#2"), second);
    EXPECT_EQ(canvas->Find("Popup/RewardPanel#2/node_main/btn_close"), button);
    EXPECT_EQ(canvas->Find("Popup/RewardPanel#3"), nullptr);
    EXPECT_EQ(canvas->Find("Popup/RewardPanel/node_main"), nullptr);
    EXPECT_EQ(canvas->Find("Nowhere/at/all"), nullptr);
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
    const Vec2 before = item->WorldPosition();

    item->SetParent(b, true);

    EXPECT_EQ(item->Parent(), b);
    ExpectNear(item->WorldPosition(), before);
    ExpectNear(item->WorldScale(), {2, 2});
    EXPECT_NEAR(item->WorldRotation(), 30.0f, 1e-4f);
}

TEST(NodeTest, HandlesDieWithTheNodeAndDestroyedNodesVanishFromLookUps) {
    auto canvas = MakeCanvas();
    Node* panel = canvas->CreateChild("panel");
    Node* child = panel->CreateChild("child");
    NodeHandle handle = child->Handle();
    ASSERT_EQ(handle.Get(), child);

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
    EXPECT_FALSE(copy->Click()->onClick);
    EXPECT_EQ(copy->GetText(), "Spin");
    EXPECT_NE(copy->Find("img"), nullptr);
}
