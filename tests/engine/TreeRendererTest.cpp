// The window's way of drawing: only what changed since the last frame is drawn again, and the picture it keeps
// is, at every frame, exactly the one a whole draw of the tree gives. Changes are made as the game makes them
// (tweens, clips, texts, activity, order, a finger's press) and stepped through the runtime's frame at phone
// frame rates; both ways of keeping the picture (in the output itself, or in a texture copied to it) are checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/core/ClipPlayer.h"
#include "engine/core/Input.h"
#include "engine/core/Node.h"
#include "engine/core/NodeTweens.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Statics.h"
#include "engine/headless/SoftwareRenderer.h"
#include "engine/sdl/TreeRenderer.h"

namespace Zembrin::Engine {
namespace {

const std::filesystem::path FIXTURES = std::filesystem::path(ZEMBRIN_TEST_FIXTURES) / "render";
// A quarter of the canvas's size: small enough to compare every pixel of every frame.
constexpr int OUT_W = 180;
constexpr int OUT_H = 320;
// Enough still frames for any settling draw to have come and gone.
constexpr int QUIET_FRAMES = 45;

// The change cases below reach into the screen, so its parts are public.
class TreeRendererTest : public ::testing::TestWithParam<bool> {
public:
    TreeRendererTest() {
        Statics::ResetAll();
        RuntimeOptions options;
        options.assetDir = FIXTURES;
        options.dataDir = folder / "data";
        options.loadSettingsFromEnvironment = false;
        runtime = std::make_unique<Runtime>(options);
        runtime->MakeCurrent();
        window.Tree().SetOutputKeepsPicture(GetParam());
    }
    ~TreeRendererTest() override {
        runtime.reset();
        Statics::ResetAll();
    }

    Node& Canvas() { return runtime->Canvas(); }

    static Node* Box(Node& parent, const std::string& name, Vec2 position, Vec2 size, uint32_t rgba) {
        Node* node = parent.CreateChild(name);
        node->anchoredPosition = position;
        node->sizeDelta = size;
        node->AddImage().color = Color::FromRgba(rgba);
        return node;
    }

    // A small screen: a backdrop, a panel with a label, and a few boxes over one another.
    void BuildScreen() {
        Box(Canvas(), "bg", {0, 0}, {720, 1280}, 0x302060FF);
        panel = Box(Canvas(), "panel", {0, 100}, {500, 600}, 0x6050A0FF);
        label = panel->CreateChild("label");
        label->anchoredPosition = {0, 200};
        label->sizeDelta = {400, 80};
        label->SetText("Hello");
        label->Text()->fontSize = 40;
        score = panel->CreateChild("score");
        score->anchoredPosition = {0, -200};
        score->sizeDelta = {300, 60};
        score->SetText("1000");
        a = Box(*panel, "a", {-100, 0}, {160, 160}, 0xE04040FF);
        b = Box(*panel, "b", {0, -40}, {160, 160}, 0x40E040C0);
        button = Box(Canvas(), "button", {0, -400}, {240, 100}, 0x20C060FF);
        button->AddClick();
        Box(*button, "shine", {0, 20}, {200, 20}, 0xFFFFFF80);
    }

    // Every pixel of the window's picture against a whole draw of the same tree.
    ::testing::AssertionResult SamePicture() {
        reference.Render(runtime->Canvas(), &runtime->Overlay());
        int differ = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < OUT_H; ++y) {
            for (int x = 0; x < OUT_W; ++x) {
                if (!(window.PixelAt(x, y) == reference.PixelAt(x, y))) {
                    if (differ++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
                }
            }
        }
        if (differ == 0) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << differ << " pixels differ from a whole draw, the first at (" << firstX << ", " << firstY << ")";
    }

    // One game frame at `fps` and the window's draw; the kept picture must be the whole one. True when it drew.
    bool Frame(float fps, bool check = true) {
        runtime->Step(1.0f / fps, nullptr);
        const bool drew = window.RenderChanges(runtime->Canvas(), &runtime->Overlay());
        if (check) {
            EXPECT_TRUE(SamePicture()) << "frame " << runtime->Time().frameCount << " at " << fps << " a second";
        }
        return drew;
    }
    // Frames until the picture has been still long enough (checked at the end); how many of them drew.
    int Quiet(float fps) {
        int drawn = 0;
        for (int i = 0; i < QUIET_FRAMES; ++i) {
            drawn += Frame(fps, i + 1 == QUIET_FRAMES) ? 1 : 0;
        }
        return drawn;
    }

    Testing::TempFolder folder;
    std::unique_ptr<Runtime> runtime;
    SoftwareRenderer window{OUT_W, OUT_H, FIXTURES};
    SoftwareRenderer reference{OUT_W, OUT_H, FIXTURES};
    Node* panel = nullptr;
    Node* label = nullptr;
    Node* score = nullptr;
    Node* a = nullptr;
    Node* b = nullptr;
    Node* button = nullptr;
};

struct ChangeCase {
    const char* name;
    float fps;
    float seconds; // how long the change plays out
    std::function<void(TreeRendererTest&)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name << " at " << c.fps;
}

std::vector<ChangeCase> ChangeCases() {
    using T = TreeRendererTest;
    std::vector<ChangeCase> cases;
    const auto fade = [](T& t) {
        t.runtime->GetScheduler().CreateSequence().Append(NodeTweens::Fade(t.a->Handle(), 0.1f, 0.5f));
    };
    const auto pulse = [](T& t) {
        t.runtime->GetScheduler()
            .CreateSequence()
            .Append(NodeTweens::Scale(t.button->Handle(), 1.15f, 0.25f))
            .SetLoops(2, LoopType::Yoyo);
    };
    const auto move = [](T& t) {
        t.runtime->GetScheduler().CreateSequence().Append(NodeTweens::AnchorPos(t.b->Handle(), {120, 90}, 0.4f));
    };
    const auto clip = [](T& t) {
        SkeletalClip& c = t.a->AddClip();
        ClipAnimation blink;
        blink.name = "blink";
        blink.length = 0.5f;
        ClipTrack track;
        track.property = ClipTrack::Property::Alpha;
        track.keys = {{0.0f, 1.0f}, {0.25f, 0.3f}, {0.5f, 1.0f}};
        blink.tracks.push_back(track);
        c.animations.push_back(blink);
        ClipPlayer::Play(*t.a, "blink", false);
    };
    for (const float fps : {10.0f, 60.0f, 120.0f}) {
        cases.push_back({"AlphaTween", fps, 0.6f, fade});
        cases.push_back({"ScalePulse", fps, 0.6f, pulse});
        cases.push_back({"PositionTween", fps, 0.5f, move});
        cases.push_back({"ClipPlaying", fps, 0.6f, clip});
    }
    cases.push_back({"TextChanged", 30.0f, 0.1f, [](T& t) { t.label->SetText("World!"); }});
    // Digits all have one width: the new text's picture has the old one's size (and may get its address).
    cases.push_back({"DigitsChanged", 30.0f, 0.1f, [](T& t) { t.score->SetText("2000"); }});
    cases.push_back({"SwitchedOff", 30.0f, 0.1f, [](T& t) { t.a->SetActive(false); }});
    cases.push_back({"ParentSwitchedOff", 30.0f, 0.1f, [](T& t) { t.panel->SetActive(false); }});
    cases.push_back({"Tinted", 30.0f, 0.1f, [](T& t) { t.b->color = Color::FromRgba(0x2020FFFF); }});
    cases.push_back({"Raised", 30.0f, 0.1f, [](T& t) { t.a->SetAsLastSibling(); }});
    cases.push_back({"Destroyed", 30.0f, 0.1f, [](T& t) { t.b->Destroy(); }});
    cases.push_back({"ChildAdded", 30.0f, 0.1f, [](T& t) { T::Box(*t.a, "new", {30, 30}, {40, 40}, 0xFFFF00FF); }});
    cases.push_back({"Rotated", 30.0f, 0.1f, [](T& t) { t.b->rotation = 30.0f; }});
    cases.push_back({"Filled", 30.0f, 0.1f, [](T& t) { t.a->Image()->fillAmount = 0.4f; }});
    cases.push_back({"Clipped", 30.0f, 0.1f, [](T& t) {
                         t.panel->clipChildren = true;
                         t.b->anchoredPosition.y = -280.0f;
                     }});
    cases.push_back({"Pressed", 30.0f, 0.1f, [](T& t) {
                         t.runtime->GetInput().QueuePointer({PointerEvent::Kind::Down, {0.0f, -400.0f}});
                     }});
    cases.push_back({"OverlayShown", 30.0f, 0.1f, [](T& t) {
                         T::Box(t.runtime->Overlay(), "advert", {0, 0}, {600, 900}, 0x000000C0);
                     }});
    return cases;
}

// Every kind of change is drawn, at once and exactly, and once it has played out nothing more is drawn.
TEST_P(TreeRendererTest, EveryChangeIsDrawnExactlyAndThenNothingMore) {
    for (const ChangeCase& c : ChangeCases()) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(static_cast<int>(c.fps)) + " a second");
        Canvas().sizeDelta = {720, 1280};
        for (size_t i = Canvas().ChildCount(); i-- > 0;) {
            Canvas().Child(i)->Destroy();
        }
        for (size_t i = runtime->Overlay().ChildCount(); i-- > 0;) {
            runtime->Overlay().Child(i)->Destroy();
        }
        runtime->GetInput().QueuePointer({PointerEvent::Kind::Up, {5000.0f, 5000.0f}});
        BuildScreen();
        Quiet(c.fps);
        EXPECT_FALSE(Frame(c.fps)) << "a still picture is not drawn";

        c.change(*this);
        EXPECT_TRUE(Frame(c.fps)) << "the change's first frame is drawn";
        for (int i = 1; i < static_cast<int>(c.seconds * c.fps); ++i) {
            Frame(c.fps);
        }
        Quiet(c.fps);
        EXPECT_FALSE(Frame(c.fps)) << "once the change has played out, nothing more is drawn";
    }
}

TEST_P(TreeRendererTest, NothingIsDrawnWhileNothingOnScreenChanges) {
    BuildScreen();
    Quiet(60.0f);
    // A timer ticking, a tween of a node that is switched off and one of a value that stays the same draw nothing.
    int fired = 0;
    runtime->GetScheduler().DelayedCall(0.5f, [&] { ++fired; });
    a->SetActive(false);
    runtime->GetScheduler().CreateSequence().Append(NodeTweens::Fade(a->Handle(), 0.0f, 1.0f));
    runtime->GetScheduler().CreateSequence().Append(NodeTweens::Scale(b->Handle(), 1.0f, 1.0f));
    const bool settleFrame = Frame(60.0f); // switching `a` off is a change
    EXPECT_TRUE(settleFrame);
    int drawn = 0;
    for (const float fps : {10.0f, 30.0f, 60.0f, 120.0f}) {
        for (int i = 0; i < 40; ++i) {
            drawn += Frame(fps) ? 1 : 0;
        }
    }
    EXPECT_EQ(fired, 1);
    // At most the settling draws that follow a change drawn in regions.
    EXPECT_LE(drawn, 2);
    EXPECT_FALSE(Frame(60.0f));
}

TEST_P(TreeRendererTest, APulsingButtonCostsOnlyItsOwnSquareOnceTheRestIsKept) {
    BuildScreen();
    for (int i = 0; i < 30; ++i) {
        Box(Canvas(), "star", {-300.0f + 20.0f * i, 560.0f - 7.0f * i}, {12, 12}, 0xFFFFD0FF);
    }
    runtime->GetScheduler()
        .CreateSequence()
        .Append(NodeTweens::Scale(button->Handle(), 1.1f, 0.5f))
        .SetLoops(-1, LoopType::Yoyo);
    const int64_t output = static_cast<int64_t>(OUT_W) * OUT_H;
    // Long enough for everything below the button to have been still for a while and be kept as a backdrop.
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(Frame(60.0f));
    }
    EXPECT_EQ(window.Tree().LastDraw(), TreeRenderer::DrawKind::Partial);
    EXPECT_GE(window.Tree().BackdropDrawCount(), 1u);
    // The button at its largest is 264 x 110 canvas pixels: 66 x 28 here, about 3 % of the output.
    EXPECT_LT(window.Tree().LastDrawnPixels(), output / 20);

    // A change under the kept backdrop is drawn too, and the backdrop follows it.
    const uint64_t backdrops = window.Tree().BackdropDrawCount();
    Canvas().Find("bg")->color = Color::FromRgba(0x103020FF);
    for (int i = 0; i < 200; ++i) {
        Frame(30.0f);
    }
    EXPECT_GT(window.Tree().BackdropDrawCount(), backdrops);
    EXPECT_LT(window.Tree().LastDrawnPixels(), output / 20);
}

TEST_P(TreeRendererTest, ALostPictureIsDrawnWholeAgain) {
    BuildScreen();
    Quiet(60.0f);
    window.Tree().InvalidatePicture();
    EXPECT_TRUE(Frame(60.0f));
    EXPECT_EQ(window.Tree().LastDraw(), TreeRenderer::DrawKind::Full);
    EXPECT_FALSE(Frame(60.0f));
}

// A whole draw of the same output in between (a screenshot of the window's surface) does not leave the next
// frames showing what it drew: a change it showed and that went back before the next frame is drawn away too.
TEST_P(TreeRendererTest, AWholeDrawInBetweenIsNotTakenForTheKeptPicture) {
    BuildScreen();
    Quiet(60.0f);
    const Color shown = a->color;
    a->color = Color::FromRgba(0x2020FFFF);
    window.Render(Canvas(), &runtime->Overlay());
    a->color = shown;
    EXPECT_TRUE(Frame(60.0f)) << "drawn again, though the tree is as the last kept frame saw it";
    Quiet(60.0f);
    EXPECT_FALSE(Frame(60.0f));
}

INSTANTIATE_TEST_SUITE_P(KeptPicture, TreeRendererTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("InTheOutput") : std::string("InATexture");
                         });

} // namespace
} // namespace Zembrin::Engine
