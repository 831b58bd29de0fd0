// Presses, clicks and drags: the front-most node that takes presses gets them, a mask blocks what lies under it.
#include <gtest/gtest.h>

#include "engine/core/EventSystem.h"
#include "engine/core/Templates.h"

using namespace Zembrin::Engine;

namespace {

// Sends pointer events through a node tree and checks which node receives them and which callbacks
// run. Most tests build a Scene, which loads the TestDialog template under a 720 by 1280 canvas,
// counts clicks on two of its buttons and plays each event as a frame of its own. The last test
// builds a small list by hand instead. The click callbacks hold the Scene's address, so it must
// stay where it was built, and the event system is given a bare pointer to the canvas, which is
// declared first and so destroyed last.
struct Scene {
    std::unique_ptr<Node> canvas = std::make_unique<Node>("Canvas");
    EventSystem events;
    Input input;
    int okClicks = 0;
    int underClicks = 0;

    Scene() {
        canvas->sizeDelta = {720, 1280};
        Templates templates(ZEMBRIN_TEST_FIXTURES "/automation");
        canvas->AddChild(templates.Instantiate("Panels/TestDialog"));
        canvas->Find("TestDialog/node_main/btn_ok")->Click()->onClick = [this] { ++okClicks; };
        canvas->Find("TestDialog/btn_under")->Click()->onClick = [this] { ++underClicks; };
        events.SetRoots({canvas.get()});
    }
    Node* Get(const char* path) const { return canvas->Find(path); }
    // One event makes one whole frame: it is queued before the frame begins and processed before
    // the frame ends.
    void Send(PointerEvent::Kind kind, Vec2 pos) {
        input.QueuePointer({kind, pos});
        input.BeginFrame(1.0f / 60);
        events.Process(input);
        input.EndFrame();
    }
    void Tap(Vec2 pos) {
        Send(PointerEvent::Kind::Down, pos);
        Send(PointerEvent::Kind::Up, pos);
    }
};

} // namespace

TEST(EventSystemTest, APressOnAButtonUnderADialogsMaskReachesTheMask) {
    Scene scene;
    const Vec2 under = scene.Get("TestDialog/btn_under")->WorldCenter();
    // The button lies under the mask, so the hit is the mask itself and the tap below leaves the
    // button's counter at 0.
    EXPECT_EQ(scene.events.HitTest(under), scene.Get("TestDialog/img_mask"));
    scene.Tap(under);
    EXPECT_EQ(scene.underClicks, 0);
}

TEST(EventSystemTest, ALabelInsideAButtonPassesThePressToTheButton) {
    Scene scene;
    const Vec2 ok = scene.Get("TestDialog/node_main/btn_ok")->WorldCenter();
    // The hit may be the label inside the button, so the comparison goes through Receiver, which
    // leads from the node that was hit to the one that takes the press.
    EXPECT_EQ(EventSystem::Receiver(scene.events.HitTest(ok)), scene.Get("TestDialog/node_main/btn_ok"));
    scene.Tap(ok);
    EXPECT_EQ(scene.okClicks, 1);
}

TEST(EventSystemTest, AClickNeedsTheFingerToComeUpOnTheSameButtonWithoutDragging) {
    struct Case {
        const char* what;
        Vec2 upOffset;
        bool moveFirst;
        bool enabled;
        int expectedClicks;
    };
    // The first row is the one that clicks; each of the others changes one condition and must lose
    // the click.
    const Case cases[] = {
        {"plain tap", {0, 0}, false, true, 1},
        {"released off the button", {0, 300}, false, true, 0},
        {"dragged and back", {0, 0}, true, true, 0},
        {"disabled button", {0, 0}, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each row starts okClicks at 0 and carries over no press.
        Scene scene;
        Node* ok = scene.Get("TestDialog/node_main/btn_ok");
        ok->Click()->enabled = c.enabled;
        const Vec2 centre = ok->WorldCenter();
        scene.Send(PointerEvent::Kind::Down, centre);
        // A disabled button does not even show as pressed.
        EXPECT_EQ(ok->Click()->pressed, c.enabled);
        if (c.moveFirst) {
            // Moving 40 units turns the press into a drag. The button lets go at once, and coming
            // up at its centre again does not bring the click back.
            scene.Send(PointerEvent::Kind::Move, centre + Vec2{0, 40});
            EXPECT_FALSE(ok->Click()->pressed);
        }
        scene.Send(PointerEvent::Kind::Up, centre + c.upOffset);
        EXPECT_FALSE(ok->Click()->pressed);
        EXPECT_EQ(scene.okClicks, c.expectedClicks);
    }
}

TEST(EventSystemTest, HiddenNodesAndClippedChildrenTakeNoPress) {
    Scene scene;
    Node* hidden = scene.Get("TestDialog/node_main/btn_hidden");
    // What lies behind the hidden node may still be hit, so the test only rules out the node
    // itself.
    EXPECT_NE(scene.events.HitTest(hidden->WorldCenter()), hidden);

    Node* main = scene.Get("TestDialog/node_main");
    Node* outside = main->CreateChild("btn_outside");
    outside->anchoredPosition = {0, 500};
    outside->AddClick();
    // A child outside its parent's bounds does take presses while the parent does not clip. This
    // check comes first to show that the later miss is due to clipping alone.
    EXPECT_EQ(scene.events.HitTest(outside->WorldCenter()), outside);
    main->clipChildren = true;
    EXPECT_NE(scene.events.HitTest(outside->WorldCenter()), outside);
}

TEST(EventSystemTest, DragsReportBeginMoveAndEnd) {
    Scene scene;
    Node* area = scene.Get("TestDialog/btn_free");
    std::vector<std::string> seen;
    Vec2 total{};
    auto& ptr = area->AddPointer();
    ptr.onBeginDrag = [&](Vec2) { seen.push_back("begin"); };
    ptr.onDrag = [&](Vec2, Vec2 d) { total += d; };
    ptr.onEndDrag = [&](Vec2) { seen.push_back("end"); };
    const Vec2 c = area->WorldCenter();
    scene.Send(PointerEvent::Kind::Down, c);
    // The finger goes to 8, 16, 24, 32 and 40 units from the start. The first move is too short to
    // start a drag; the second starts it and reports its own step of 8, so the total is 4 * 8 =
    // 32.
    for (int i = 1; i <= 5; ++i) {
        scene.Send(PointerEvent::Kind::Move, c + Vec2{static_cast<float>(i) * 8, 0});
    }
    scene.Send(PointerEvent::Kind::Up, c + Vec2{40, 0});
    EXPECT_EQ(seen, (std::vector<std::string>{"begin", "end"}));
    EXPECT_NEAR(total.x, 32.0f, 1e-4f) << "the move that starts the drag counts, the one before it does not";
}

TEST(EventSystemDragTest, ADragStartingOnAButtonInAListMovesTheListAndDoesNotClick) {
    auto canvas = std::make_unique<Node>("Canvas");
    canvas->sizeDelta = {720, 1280};
    Node* list = canvas->CreateChild("list");
    list->sizeDelta = {600, 800};
    std::vector<std::string> listSaw;
    Vec2 moved{};
    auto& ptr = list->AddPointer();
    // The list records each stage, so the check at the end covers their order as well as their
    // number.
    ptr.onDown = [&](Vec2) { listSaw.push_back("down"); };
    ptr.onBeginDrag = [&](Vec2) { listSaw.push_back("begin"); };
    ptr.onDrag = [&](Vec2, Vec2 d) { moved += d; };
    ptr.onEndDrag = [&](Vec2) { listSaw.push_back("end"); };
    ptr.onUp = [&](Vec2) { listSaw.push_back("up"); };
    Node* row = list->CreateChild("row");
    row->sizeDelta = {600, 100};
    Node* button = row->CreateChild("btn_play");
    button->sizeDelta = {200, 80};
    int clicks = 0;
    button->AddClick().onClick = [&] { ++clicks; };

    EventSystem events;
    events.SetRoots({canvas.get()});
    Input input;
    auto send = [&](PointerEvent::Kind kind, Vec2 pos) {
        input.QueuePointer({kind, pos});
        input.BeginFrame(1.0f / 60);
        events.Process(input);
        input.EndFrame();
    };
    const Vec2 c = button->WorldCenter();
    send(PointerEvent::Kind::Down, c);
    // The button takes the press first; only the drag takes it away again.
    EXPECT_TRUE(button->Click()->pressed);
    for (int i = 1; i <= 4; ++i) {
        send(PointerEvent::Kind::Move, c + Vec2{0, 15.0f * static_cast<float>(i)});
    }
    send(PointerEvent::Kind::Up, c + Vec2{0, 60});
    EXPECT_EQ(clicks, 0);
    // Here the first step of 15 is already far enough to start the drag, so all four steps count:
    // 4 * 15 = 60.
    EXPECT_NEAR(moved.y, 60.0f, 1e-3f);
    // The list hears of the press although it landed on the button, gets a single begin for the
    // four moves, and sees the drag end before the finger comes up.
    EXPECT_EQ(listSaw, (std::vector<std::string>{"down", "begin", "end", "up"}));

    // A plain tap on the button still clicks it.
    send(PointerEvent::Kind::Down, c);
    send(PointerEvent::Kind::Up, c);
    // The count covers the whole test: the drag added nothing and left nothing behind that stops
    // the next tap.
    EXPECT_EQ(clicks, 1);
}
