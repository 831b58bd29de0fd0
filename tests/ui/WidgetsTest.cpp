// The widgets' life on their nodes (waking, showing, hiding, frames, going away with the node), and the rules of
// the click listener, the grey-out effect and the press-scale effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scheduler.h"
#include "ui/WidgetTestFixture.h"
#include "ui/widgets/EnableBatch.h"
#include "ui/widgets/EventTriggerListener.h"
#include "ui/widgets/UIButtonScale.h"
#include "ui/widgets/Widgets.h"

namespace Zembrin {
namespace {

using Engine::Color;
using Engine::Node;
using Engine::Vec2;

// Writes down what happens to it.
class Probe : public Widget {
public:
    // Borrowed, and written to without a null check, so the configure step must set it before
    // Awake runs, and the vector has to outlive the widget.
    std::vector<std::string>* log = nullptr;
    std::string setting; // made by the configure step, read in Awake
    // Copy of `setting` taken inside Awake. Checking `setting` alone would not show whether the
    // configure step ran before or after the waking.
    std::string seenInAwake;
    std::string tag;                // written before each entry of the log, when set
    std::function<void()> onUpdate; // runs in Update, after the entry
    bool shown = false;             // the state the notices last told

protected:
    // Logged without the tag, so when several probes wake, the entry does not tell which of them
    // it was.
    void Awake() override {
        seenInAwake = setting;
        log->push_back("Awake");
    }
    // `shown` follows the notices alone and never asks the node, so a test can hold it against
    // IsActiveAndEnabled() and catch a notice that was missed.
    void OnEnable() override {
        shown = true;
        log->push_back(tag + "OnEnable");
    }
    void OnDisable() override {
        shown = false;
        log->push_back(tag + "OnDisable");
    }
    void Start() override { log->push_back(tag + "Start"); }
    void Update(float) override {
        log->push_back(tag + "Update");
        if (onUpdate) {
            onUpdate();
        }
    }
    void OnRemove() override { log->push_back(tag + "OnRemove"); }
    // Asks for the four pointer notices below; QuietProbe leaves this at the base's answer.
    bool WantsPointer() const override { return true; }
    void OnPointerEnter() override { log->push_back("Enter"); }
    void OnPointerDown() override { log->push_back("Down"); }
    void OnPointerUp() override { log->push_back("Up"); }
    void OnPointerExit() override { log->push_back("Exit"); }
};

// Gives all probes made through AddProbe one common log, so a test compares a single sequence and
// sees the order between widgets as well as within one.
class WidgetsTest : public Testing::WidgetTest {
protected:
    // Adds a probe whose log and setting are filled in by the configure step, because Awake needs
    // both. On a node that already has a Probe the step does not run and the existing one comes
    // back.
    Probe& AddProbe(Node& node) {
        return Widgets::Add<Probe>(node, [this](Probe& p) {
            p.log = &log;
            p.setting = "configured";
        });
    }
    // Still there during TearDown, since the fixture's members are destroyed only after it; a
    // notice sent while the runtime is taken down has a place to go.
    std::vector<std::string> log;
};

// Follows one widget from adding to removal. Awake and OnEnable come before any frame has run;
// Start waits for the first frame and shares it with the first Update, so two frames give one
// Start and two Updates.
TEST_F(WidgetsTest, AWidgetWakesWithItsSettingsAndRunsThroughItsLifeWithTheNode) {
    Node& node = Box("node");
    Probe& probe = AddProbe(node);
    EXPECT_EQ(probe.seenInAwake, "configured");
    EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable"}));
    Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "Update"}));

    log.clear();
    node.SetActive(false);
    Step(2);
    node.SetActive(true);
    Step();
    probe.SetEnabled(false);
    Step();
    // Showing the node again brings OnEnable but no second Start. The single Update belongs to the
    // one frame in which the node was shown and the probe enabled.
    EXPECT_EQ(log, (std::vector<std::string>{"OnDisable", "OnEnable", "Update", "OnDisable"}));

    log.clear();
    EXPECT_TRUE(Widgets::Remove<Probe>(node));
    EXPECT_FALSE(Widgets::Remove<Probe>(node));
    // The probe was already switched off, so its removal tells OnRemove without another OnDisable.
    // The second Remove found nothing and added no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"OnRemove"}));
    EXPECT_EQ(Widgets::Get<Probe>(node), nullptr);
}

TEST_F(WidgetsTest, ANodeHasOneWidgetOfAClassAndAddingAgainGivesTheSameOne) {
    Node& node = Box("node");
    Probe& first = AddProbe(node);
    // The configure step given here is skipped because the node already has a Probe, which is why
    // the setting below is still "configured" and not "again".
    Probe& second = Widgets::Add<Probe>(node, [](Probe& p) { p.setting = "again"; });
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.setting, "configured");
    EXPECT_EQ(Widgets::Of(node).size(), 1u);
}

// Being hidden through a parent counts as hidden: Awake still comes with the adding, while
// OnEnable, Start and Update wait until the parent is shown, however many frames pass before that.
TEST_F(WidgetsTest, AWidgetAddedToAHiddenNodeStartsWhenTheNodeIsShown) {
    Node& parent = Box("parent");
    Node& node = Box("node", &parent);
    parent.SetActive(false);
    AddProbe(node);
    Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"Awake"}));
    parent.SetActive(true);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update"}));
}

TEST_F(WidgetsTest, WidgetsGoAwayWithTheirNode) {
    Node& node = Box("node");
    AddProbe(node);
    // A weak pointer does not keep the probe alive, so its expiry shows that nothing else holds on
    // to the widget after the node has gone.
    const std::weak_ptr<Probe> held = Widgets::Weak<Probe>(node);
    ASSERT_FALSE(held.expired());
    node.Destroy();
    Step(2);
    EXPECT_TRUE(held.expired());
    EXPECT_EQ(Widgets::Count(), 0u);
    // Destroying the node tells neither OnDisable nor OnRemove, unlike Widgets::Remove. Start is
    // absent too, as no frame ran between the adding and the destroying.
    EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable"})); // no Update once the node was going
}

TEST_F(WidgetsTest, WidgetsKeepTickingAfterEverySequenceWasKilled) {
    Node& node = Box("node");
    AddProbe(node);
    Step();
    runtime->GetScheduler().KillAll();
    Step();
    Widgets::Add<UIButtonScale>(Box("other")); // any widget added later brings the ticker back
    // Cleared only now, so the frame between KillAll and the new widget is left unchecked; the two
    // Updates expected below come from the two frames after it.
    log.clear();
    Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"Update", "Update"}));
}

TEST_F(WidgetsTest, APressEntersAndPressesAReleaseReleasesAndLeavesAndEarlierHandlersStillRun) {
    Node& node = Box("node");
    int scrollDowns = 0;
    // Set before the probe is added, to show that a widget wanting the pointer leaves a handler
    // already on the node in place.
    node.AddPointer().onDown = [&](Vec2) { ++scrollDowns; };
    AddProbe(node);
    // Uses up the probe's Start, so that the log below holds only the pointer notices and the
    // Updates.
    Step();
    log.clear();
    Press(node);
    Release(node);
    EXPECT_EQ(scrollDowns, 1);
    // Press and Release run one frame each, and in both the pointer notices come ahead of that
    // frame's Update.
    EXPECT_EQ(log, (std::vector<std::string>{"Enter", "Down", "Update", "Up", "Exit", "Update"}));
}

TEST_F(WidgetsTest, WidgetsAddedOrTakenOffByAnotherWidgetsUpdateJoinOrLeaveTheFrameSafely) {
    Node& first = Box("first");
    Node& second = Box("second");
    Node& third = Box("third");
    Probe& a = AddProbe(first);
    Probe& b = AddProbe(second);
    a.tag = "a ";
    b.tag = "b ";
    Step();
    log.clear();
    bool once = true;
    a.onUpdate = [&] {
        // std::exchange hands back the old value and leaves false behind, so the first Update goes
        // on to make the changes and later ones return here.
        if (!std::exchange(once, false)) {
            return;
        }
        Widgets::Remove<Probe>(second); // b: its last notices, and no Update in this frame
        Probe& c = AddProbe(third);     // c: awake and enabled at once, started in the next frame
        c.tag = "c ";
    };
    Step(2);
    // In the first frame b gets its two last notices and no Update. The bare "Awake" and
    // "OnEnable" are c's: both are told inside AddProbe, before its tag is set. In the second
    // frame b is gone and c starts right before its first Update.
    EXPECT_EQ(log, (std::vector<std::string>{"a Update", "b OnDisable", "b OnRemove", "Awake", "OnEnable",
                                             "a Update", "c Start", "c Update"}));
}

// Relies on a having its turn before b, the order in which they were added. In the first frame a
// hides b's node, so b hears OnDisable and has no Update; in the second a shows it again, and b
// has OnEnable and Update at once.
TEST_F(WidgetsTest, AWidgetsUpdateThatHidesOrShowsALaterWidgetsNodeCountsInTheSameFrame) {
    Node& first = Box("first");
    Node& second = Box("second");
    Probe& a = AddProbe(first);
    Probe& b = AddProbe(second);
    a.tag = "a ";
    b.tag = "b ";
    Step();
    log.clear();
    a.onUpdate = [&] { second.SetActive(!second.ActiveSelf()); };
    Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a Update", "b OnDisable", "a Update", "b OnEnable", "b Update"}));
}

// Random changes between frames and inside them (showing, hiding, moving, destroying nodes, switching widgets):
// the notices tell each node's true state after every frame whose widgets changed nothing (a change a widget
// makes after another one's turn reaches that one in the next frame).
TEST_F(WidgetsTest, TheNoticesFollowEveryChangeOfTheTree) {
    // A fixed seed repeats the same script on each run. The plain remainders below matter as well:
    // the standard fixes the numbers mt19937 yields, but not those of its distributions.
    std::mt19937 random(7);
    // The canvas sits at index 0, where it can be chosen as a parent but not as the node to
    // change.
    std::vector<Engine::NodeHandle> nodes{Canvas().Handle()};
    for (int i = 0; i < 40; ++i) {
        // The parent is any node made so far, which grows an uneven tree; hiding one node can then
        // change the state of many below it.
        Node& node = Box("n" + std::to_string(i), nodes[random() % nodes.size()].Get());
        nodes.push_back(node.Handle());
        AddProbe(node);
    }
    const auto change = [&] {
        // Adding 1 skips the canvas: with 41 handles the index runs from 1 to 40, so the root of
        // the tree is never hidden, moved or destroyed.
        Node* node = nodes[1 + random() % (nodes.size() - 1)].Get();
        Node* other = nodes[random() % nodes.size()].Get();
        const auto what = random() % 8;
        // A handle gives null once its node is gone, and the list is not pruned, so more calls end
        // here as the run goes on.
        if (!node || !other) {
            return;
        }
        switch (what) {
        case 0:
            // Together with the switch this destroys a node in about one call of 32, rare enough
            // to leave nodes to check in late frames.
            if (random() % 4 == 0) {
                node->Destroy();
            }
            break;
        case 1:
            // Moving a node beneath one of its own descendants would close the tree into a loop.
            if (!other->IsUnder(node)) {
                node->SetParent(other, false);
            }
            break;
        case 2:
            if (Probe* probe = Widgets::Get<Probe>(*node)) {
                probe->SetEnabled(!probe->Enabled());
            }
            break;
        // Values 3 to 7, so five calls in eight show or hide a node.
        default:
            node->SetActive(!node->ActiveSelf());
            break;
        }
    };
    bool changeInUpdates = false;
    for (const Engine::NodeHandle& handle : nodes) {
        if (Probe* probe = Widgets::Get<Probe>(*handle.Get())) {
            // Installed on all probes up front but idle until `changeInUpdates` is set; the flag
            // is captured by reference, so the frame loop can turn it on and off.
            probe->onUpdate = [&] {
                if (changeInUpdates && random() % 8 == 0) {
                    change();
                }
            };
        }
    }
    int checked = 0;
    for (int frame = 0; frame < 400; ++frame) {
        for (int k = static_cast<int>(random() % 3); k > 0; --k) {
            change();
        }
        // Even frames also change the tree from inside Updates and are not checked; the 200 odd
        // ones only have changes made before the Step, so they must end with notices and state in
        // agreement.
        changeInUpdates = frame % 2 == 0;
        Step();
        if (changeInUpdates) {
            continue;
        }
        for (size_t i = 1; i < nodes.size(); ++i) {
            if (const Node* node = nodes[i].Get()) {
                const Probe* probe = Widgets::Get<Probe>(*node);
                // Nothing in this test takes widgets off, so a node that is still there must still
                // have its probe.
                ASSERT_NE(probe, nullptr);
                ASSERT_EQ(probe->shown, probe->IsActiveAndEnabled()) << node->Name() << " after frame " << frame;
                ++checked;
            }
        }
    }
    // Guards against a run that passes because hardly any node was left: over 200 checked frames
    // it asks for more than five nodes a frame on average.
    EXPECT_GT(checked, 1000);
}

// Writes down its notices; it has no Update of its own, so a still frame need not visit it once it started.
class QuietProbe : public Widget {
public:
    // Also needed from the configure step, since on a shown node OnEnable writes to it while the
    // widget is being added.
    std::vector<std::string>* log = nullptr;
    std::string tag;

protected:
    void OnEnable() override { log->push_back(tag + "OnEnable"); }
    void OnDisable() override { log->push_back(tag + "OnDisable"); }
    void Start() override { log->push_back(tag + "Start"); }
    void OnRemove() override { log->push_back(tag + "OnRemove"); }
};

// On a screen where nothing else changes, a widget switched on by hand has its Start and Updates from the next
// frame on, and one switched off has none.
TEST_F(WidgetsTest, SwitchingAWidgetOnOrOffOnAStillScreenCountsFromTheNextFrame) {
    Node& node = Box("node");
    Probe& probe = AddProbe(node);
    QuietProbe& quiet = Widgets::Add<QuietProbe>(Box("quiet"), [this](QuietProbe& p) {
        p.log = &log;
        p.tag = "quiet ";
    });
    // Both widgets are switched off before any frame has run, so their Start is still owed and
    // appears below once each is switched on.
    probe.SetEnabled(false);
    quiet.SetEnabled(false);
    Step(3);
    log.clear();
    quiet.SetEnabled(true);
    Step(2);
    probe.SetEnabled(true);
    Step(2);
    probe.SetEnabled(false);
    Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"quiet OnEnable", "quiet Start", "OnEnable", "Start", "Update", "Update",
                                             "OnDisable"}));
}

// Random widgets added, taken off and switched, nodes made, shown, hidden, moved, destroyed and freed, between
// frames and inside widgets' Updates: every notice, Start and Update comes in the same frame and order as when
// each frame looks at every widget again (which a node freed before each frame forces).
TEST_F(WidgetsTest, FramesThatSkipWidgetsWithNothingToDoTellTheSameAsFramesThatLookAtEveryWidget) {
    // Plays one random script and returns its events, each frame closed by a mark. Updates draw
    // from the same generator as the script, so a single Update missing or out of order shifts all
    // later draws and the two logs drift apart.
    const auto play = [&](unsigned seed, bool lookAtEveryWidget) {
        std::mt19937 random(seed);
        std::vector<std::string> events;
        Node& root = Box(lookAtEveryWidget ? "every" : "skipping");
        std::vector<Engine::NodeHandle> nodes{root.Handle()};
        int made = 0;
        // Declared ahead of its body because the two need each other: a probe's Update calls
        // `change`, and `change` adds probes. It is assigned before the first frame runs.
        std::function<void()> change;
        // Without the marks, an event that slipped into the next frame could leave the sequence
        // unchanged and go unnoticed.
        const auto frameMark = [&] { events.push_back("--"); };
        const auto addWidget = [&](Node& node) {
            // The number goes up even when the node already has a widget of the chosen class. The
            // configure step is then skipped and the number never shows, in both plays alike.
            const std::string tag = "w" + std::to_string(made++) + " ";
            if (random() % 2 == 0) {
                Widgets::Add<QuietProbe>(node, [&](QuietProbe& p) {
                    p.log = &events;
                    p.tag = tag;
                });
            } else {
                Widgets::Add<Probe>(node, [&](Probe& p) {
                    p.log = &events;
                    p.tag = tag;
                    // Holds references to locals of `play`, so these widgets must be gone before
                    // `play` returns.
                    p.onUpdate = [&] {
                        if (random() % 6 == 0) {
                            change();
                        }
                    };
                });
            }
        };
        // Leaves out the root at index 0 and may return null for a node that has gone. The list
        // must hold more than the root, or the remainder would divide by zero.
        const auto pick = [&]() -> Node* { return nodes[1 + random() % (nodes.size() - 1)].Get(); };
        change = [&] {
            const auto what = random() % 10;
            Node* node = nodes.size() > 1 ? pick() : nullptr;
            Node* other = nodes[random() % nodes.size()].Get();
            // A pick that hits a vanished node makes a new one instead, so the tree fills up again
            // as nodes are destroyed.
            if (what == 0 || !node) {
                if (other) {
                    Node& child = Box("n", other);
                    nodes.push_back(child.Handle());
                    addWidget(child);
                }
                return;
            }
            switch (what) {
            case 1:
                addWidget(*node);
                break;
            case 2:
                // The class is drawn without looking at what the node has; removing an absent
                // widget just returns false.
                if (random() % 2 == 0) {
                    Widgets::Remove<Probe>(*node);
                } else {
                    Widgets::Remove<QuietProbe>(*node);
                }
                break;
            case 3:
                if (random() % 3 == 0) {
                    node->Destroy();
                }
                break;
            case 4:
                if (random() % 3 == 0) {
                    node->Detach(); // freed at once, its children with it
                }
                break;
            case 5:
                if (other && !other->IsUnder(node)) {
                    node->SetParent(other, false);
                }
                break;
            case 6:
                // Switching a Probe or a QuietProbe only writes to the log, so no widget is added
                // or removed while the loop walks them.
                for (Widget* widget : Widgets::Of(*node)) {
                    widget->SetEnabled(!widget->Enabled());
                }
                break;
            default:
                node->SetActive(random() % 3 != 0); // mostly shown, so most widgets have their frames
                break;
            }
        };
        for (int i = 0; i < 30; ++i) {
            Node& node = Box("n", nodes[random() % nodes.size()].Get());
            nodes.push_back(node.Handle());
            addWidget(node);
        }
        for (int frame = 0; frame < 300; ++frame) {
            // Mostly still frames, with bursts of changes.
            if (random() % 5 == 0) {
                // Counts down to and including zero, so a burst has one to four changes; it comes
                // before about one frame in five.
                for (int k = static_cast<int>(random() % 4); k >= 0; --k) {
                    change();
                }
            }
            if (lookAtEveryWidget) {
                // Made and freed within these braces, just before the Step. It draws no random
                // number and writes no event, so the script itself stays the same in both plays.
                Node spare;
            }
            Step();
            frameMark();
        }
        // Takes the whole tree away, which also leaves the canvas clear for the next play.
        root.Destroy();
        Step(2); // the widgets go before `events` does
        return events;
    };
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        const std::vector<std::string> every = play(seed, true);
        const std::vector<std::string> skipping = play(seed, false);
        // The script really did something: a few thousand notices, Starts and Updates.
        ASSERT_GT(std::count_if(every.begin(), every.end(), [](const std::string& e) { return e != "--"; }), 1000)
            << "seed " << seed;
        ASSERT_EQ(every, skipping) << "seed " << seed;
    }
}

// --- the click listener ---

class EventTriggerListenerTest : public Testing::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Records the sound in place of playing it, as folder, slash and name. The views are
        // copied into strings because the caller's text need not last beyond the call.
        EventTriggerListener::SetSoundPlayer([this](std::string_view name, std::string_view folder) {
            sounds.push_back(std::string(folder) + "/" + std::string(name));
        });
    }
    std::vector<std::string> sounds;
};

// Runs through all four pairs of handler and switch; only the pair with both gives a call and a
// sound. A missing handler silences the sound too.
TEST_F(EventTriggerListenerTest, ATapIsDeliveredWithItsSoundOnlyToAnEnabledListenerWithAHandler) {
    struct Case {
        const char* what;
        bool handler;
        bool clickEnabled;
        bool delivered;
    };
    const Case cases[] = {
        {"enabled with a handler", true, true, true},
        {"disabled with a handler", true, false, false},
        {"enabled without a handler", false, true, false},
        {"disabled without a handler", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sounds.clear();
        Node& button = Box(c.what);
        EventTriggerListener& listener = EventTriggerListener::Get(button);
        Node* tapped = nullptr;
        if (c.handler) {
            listener.onClick = [&](Node& go) { tapped = &go; };
        }
        listener.SetClickEnabled(c.clickEnabled);
        Tap(button);
        EXPECT_EQ(tapped == &button, c.delivered);
        EXPECT_EQ(sounds, c.delivered ? std::vector<std::string>{"Audio/sound_button"} : std::vector<std::string>{});
        // Box sets a size but no position, so the buttons would lie on top of each other; the old
        // one has to be gone before the next is tapped.
        button.Destroy();
        Step();
    }
}

// The listener keeps no switch of its own that could disagree with the engine's: a change made on
// either side is read back on the other.
TEST_F(EventTriggerListenerTest, GetAddsTheListenerOnceAndItsSwitchIsTheEngineListenersSwitch) {
    Node& button = Box("button");
    EventTriggerListener& listener = EventTriggerListener::Get(button);
    EXPECT_EQ(&EventTriggerListener::Get(button), &listener);
    ASSERT_NE(button.Click(), nullptr);
    EXPECT_TRUE(listener.ClickEnabled());
    listener.SetClickEnabled(false);
    EXPECT_FALSE(button.Click()->enabled);
    button.Click()->enabled = true;
    EXPECT_TRUE(listener.ClickEnabled());
}

TEST_F(EventTriggerListenerTest, TheOtherSlotsHearThePressInOrderAndTheSelectionEveryFrameWhilePressed) {
    Node& button = Box("button");
    EventTriggerListener& listener = EventTriggerListener::Get(button);
    std::vector<std::string> calls;
    // Builds a handler that notes a fixed word. The word is captured by value, as the parameter
    // ends with this call, and the list by reference.
    const auto note = [&](const char* what) { return [&calls, what](Node&) { calls.push_back(what); }; };
    listener.onEnter = note("enter");
    listener.onDown = note("down");
    listener.onSelect = note("select");
    listener.onUpdateSelect = note("updateSelect");
    listener.onUp = note("up");
    listener.onExit = note("exit");
    listener.onClick = note("click");
    Press(button);
    Step();
    Release(button);
    Step();
    // The button is down for two frames, the press and the still one after it, hence two
    // "updateSelect". The release frame adds none, and the click comes last, after "exit".
    EXPECT_EQ(calls, (std::vector<std::string>{"enter", "down", "select", "updateSelect", "updateSelect", "up", "exit",
                                               "click"}));
}

TEST_F(EventTriggerListenerTest, AHandlerThatClosesItsButtonEndsTheTapSafely) {
    Node& button = Box("button");
    int taps = 0;
    // Removes the listener whose handler is running and destroys its node as well; the tap must
    // still end with one call and one sound.
    EventTriggerListener::Get(button).onClick = [&](Node& go) {
        ++taps;
        Widgets::Remove<EventTriggerListener>(go);
        go.Destroy();
    };
    Tap(button);
    Step();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(sounds.size(), 1u);
}

// --- the grey-out effect ---

TEST(EnableBatchRules, TheColourOfAnElementFollowsFromItsRecordedColour) {
    struct Case {
        const char* what;
        bool recorded;
        Color colour;
        bool enabled;
        Color expected;
    };
    const Color yellow{1.0f, 0.85f, 0.2f, 0.7f};
    // Only red, green and blue choose the result, and alpha passes through: the yellow (1, 0.85,
    // 0.2, 0.7) becomes (0.05, 0.05, 0.05, 0.7). The match with white is tight enough that a blue
    // of 0.999 already falls to near black.
    const Case cases[] = {
        {"enabled keeps the recorded colour", true, yellow, true, yellow},
        {"white turns 0.6 grey with its alpha", true, {1, 1, 1, 0.5f}, false, {0.6f, 0.6f, 0.6f, 0.5f}},
        {"0.6 grey stays", true, {0.6f, 0.6f, 0.6f, 0.3f}, false, {0.6f, 0.6f, 0.6f, 0.3f}},
        {"any other colour turns near black with its alpha", true, yellow, false, {0.05f, 0.05f, 0.05f, 0.7f}},
        {"nearly white is another colour", true, {1, 1, 0.999f, 1}, false, {0.05f, 0.05f, 0.05f, 1}},
        {"black turns near black", true, {0, 0, 0, 1}, false, {0.05f, 0.05f, 0.05f, 1}},
        {"unrecorded, enabled: white", false, {}, true, Color::White()},
        {"unrecorded, disabled: 0.6 grey", false, {}, false, EnableBatch::s_gray},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Null stands for an element with no recorded colour, which ends up white or s_gray.
        EXPECT_EQ(EnableBatch::ColourFor(c.recorded ? &c.colour : nullptr, c.enabled), c.expected);
    }
}

// Each element of the button takes a different way through the colour rule, and the label's alpha
// of 0.8 shows that transparency survives.
class EnableBatchTest : public Testing::WidgetTest {
protected:
    // A button: a white background, a yellow label, a 0.6 grey icon, and a hidden badge.
    void SetUp() override {
        WidgetTest::SetUp();
        button = &Box("button");
        label = button->CreateChild("txt_label");
        label->AddText().color = yellow;
        icon = &Box("img_icon", button);
        icon->Image()->color = {0.6f, 0.6f, 0.6f, 1.0f};
        badge = &Box("img_badge", button);
        badge->Image()->color = {0.2f, 0.8f, 0.2f, 1.0f};
        badge->SetActive(false);
    }
    const Color yellow{1.0f, 0.9f, 0.1f, 0.8f};
    Node* button = nullptr;
    Node* label = nullptr;
    Node* icon = nullptr;
    Node* badge = nullptr;
};

TEST_F(EnableBatchTest, DisablingGreysTheWholeButtonHiddenPartsIncludedAndEnablingRestoresIt) {
    EnableBatch::Batch(*button, false);
    EXPECT_EQ(button->Image()->color, (Color{0.6f, 0.6f, 0.6f, 1.0f}));
    EXPECT_EQ(label->Text()->color, (Color{0.05f, 0.05f, 0.05f, 0.8f}));
    EXPECT_EQ(icon->Image()->color, (Color{0.6f, 0.6f, 0.6f, 1.0f}));
    EXPECT_EQ(badge->Image()->color, (Color{0.05f, 0.05f, 0.05f, 1.0f}));

    // The label and the badge now have the same near-black red, green and blue, so their own
    // colours can only come back from the record.
    EnableBatch::Batch(*button, true);
    EXPECT_EQ(button->Image()->color, Color::White());
    EXPECT_EQ(label->Text()->color, yellow);
    EXPECT_EQ(icon->Image()->color, (Color{0.6f, 0.6f, 0.6f, 1.0f}));
    EXPECT_EQ(badge->Image()->color, (Color{0.2f, 0.8f, 0.2f, 1.0f}));
}

// The effect is made by the first disabling; enabling before that finds nothing to undo and must
// not leave a widget behind.
TEST_F(EnableBatchTest, EnablingANodeThatWasNeverDisabledAddsNothing) {
    EnableBatch::Batch(*button, true);
    EXPECT_EQ(Widgets::Get<EnableBatch>(*button), nullptr);
    EXPECT_EQ(label->Text()->color, yellow);
}

TEST_F(EnableBatchTest, TheEffectTakesOverTheEnginesDisabledLookAndChangesTheTextsRevision) {
    button->AddClick();
    const uint64_t revision = label->Text()->revision;
    EnableBatch::Batch(*button, false);
    // The engine's own greying is switched off, or the button could be greyed twice.
    EXPECT_FALSE(button->Click()->greyOut);
    EXPECT_GT(label->Text()->revision, revision);
}

// The record is taken once, by the first Batch. The label's later blue is therefore lost and
// yellow returns, while the image added afterwards has no record and comes back white instead of
// green.
TEST_F(EnableBatchTest, ColoursAreThoseAtCreationAndElementsAddedLaterCountAsUnrecorded) {
    EnableBatch::Batch(*button, false);
    EnableBatch::Batch(*button, true);
    label->Text()->color = {0, 0, 1, 1}; // changed by the screen after the effect was made
    Node& later = Box("img_later", button);
    later.Image()->color = {0, 1, 0, 1};
    EnableBatch::Batch(*button, false);
    EXPECT_EQ(later.Image()->color, EnableBatch::s_gray);
    EnableBatch::Batch(*button, true);
    EXPECT_EQ(label->Text()->color, yellow);
    EXPECT_EQ(later.Image()->color, Color::White());
}

TEST_F(EnableBatchTest, AnEffectAddedToAHiddenNodeRecordsAndAppliesWhenTheNodeIsShown) {
    button->SetActive(false);
    EnableBatch::Batch(*button, false);
    EnableBatch* effect = Widgets::Get<EnableBatch>(*button);
    ASSERT_NE(effect, nullptr);
    // The effect exists but has recorded nothing yet, as the node it sits on is hidden. A hidden
    // child of a shown button, like the badge, is recorded with the rest.
    EXPECT_FALSE(effect->m_binited);
    EXPECT_EQ(label->Text()->color, yellow);
    label->Text()->color = {1, 0, 0, 1}; // the design is finished while hidden
    button->SetActive(true);
    Step();
    EXPECT_TRUE(effect->m_binited);
    EXPECT_EQ(label->Text()->color, (Color{0.05f, 0.05f, 0.05f, 1.0f}));
    effect->DOBatch(true);
    EXPECT_EQ(label->Text()->color, (Color{1, 0, 0, 1}));
}

// --- the press-scale effect ---

class UIButtonScaleTest : public Testing::WidgetTest {
protected:
    // The button rests at a scale of 2, set before the effect is added because the effect takes it
    // as its rest size. Not using 1 shows that the pressed factor multiplies the rest scale: 2 *
    // 0.95 = 1.9.
    void SetUp() override {
        WidgetTest::SetUp();
        button = &Box("button");
        button->scale = {2.0f, 2.0f};
        EventTriggerListener::Get(*button).onClick = [this](Node&) { ++taps; };
        effect = &Widgets::Add<UIButtonScale>(*button);
    }
    Node* button = nullptr;
    UIButtonScale* effect = nullptr;
    int taps = 0;
};

TEST_F(UIButtonScaleTest, PressingShrinksTheButtonToItsPressedFactorInTheDurationAndReleasingRestoresIt) {
    EXPECT_EQ(effect->mScale, (Vec2{2.0f, 2.0f}));
    EXPECT_EQ(button->Click()->pressScale, 1.0f); // the engine does not shrink it a second time
    EXPECT_FALSE(button->Click()->greyOut);
    Press(*button); // the first of the tween's 12 frames
    // Six frames with the one inside Press, half of the tween, so the scale must lie strictly
    // between rest and fully pressed. Six more make 12 frames, 0.2 s.
    Step(5);
    EXPECT_GT(button->scale.x, 1.9f);
    EXPECT_LT(button->scale.x, 1.99f);
    Step(6);
    EXPECT_FLOAT_EQ(button->scale.x, 1.9f);
    EXPECT_FLOAT_EQ(button->scale.y, 1.9f);
    Release(*button);
    Step(11);
    EXPECT_FLOAT_EQ(button->scale.x, 2.0f);
    EXPECT_EQ(taps, 1);
}

TEST_F(UIButtonScaleTest, DisablingAsTheScreensDoStopsTapsShrinkingAndGreysThenEnablingRestoresAllThree) {
    // The three calls cover separate things: the listener stops the taps, the batch changes the
    // colours and the effect's own switch stops the shrinking.
    const auto setClickEnabled = [&](bool enabled) {
        EventTriggerListener::Get(*button).SetClickEnabled(enabled);
        EnableBatch::Batch(*button, enabled);
        effect->SetEnabled(enabled);
    };
    setClickEnabled(false);
    Press(*button);
    Step(12);
    EXPECT_EQ(button->scale, (Vec2{2.0f, 2.0f}));
    Release(*button);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(button->Image()->color, EnableBatch::s_gray);

    setClickEnabled(true);
    Press(*button);
    Step(11);
    EXPECT_FLOAT_EQ(button->scale.x, 1.9f);
    Release(*button);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(button->Image()->color, Color::White());
}

// Four of the 12 frames have run when the effect is switched off. The rest scale must be back
// without another frame, and the 12 frames after it show that the shrinking tween does not carry
// on.
TEST_F(UIButtonScaleTest, SwitchedOffMidPressTheButtonGoesBackToRest) {
    Press(*button);
    Step(3);
    ASSERT_LT(button->scale.x, 2.0f);
    effect->SetEnabled(false);
    EXPECT_EQ(button->scale, (Vec2{2.0f, 2.0f}));
    Step(12);
    EXPECT_EQ(button->scale, (Vec2{2.0f, 2.0f}));
}

TEST_F(UIButtonScaleTest, ATweenTargetScalesInsteadOfTheButton) {
    Node& picture = Box("img_face", button);
    picture.scale = {0.5f, 0.5f};
    effect->SetTweenTarget(&picture);
    // The factors apply to the target's own rest scale, axis by axis: 0.5 * 0.8 = 0.4 and 0.5 *
    // 0.6 = 0.3. The button's scale of 2 plays no part.
    effect->pressed = {0.8f, 0.6f};
    Press(*button);
    Step(11);
    EXPECT_FLOAT_EQ(picture.scale.x, 0.4f);
    EXPECT_FLOAT_EQ(picture.scale.y, 0.3f);
    EXPECT_EQ(button->scale, (Vec2{2.0f, 2.0f}));
}

} // namespace
} // namespace Zembrin
