// The node tree's picture: what the software renderer draws where, the sprite and font look-ups behind it, and
// the fitting of the canvas into outputs of other shapes. Pixels are checked at chosen places, never whole images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/FontLibrary.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/SpriteLibrary.h"
#include "engine/headless/SoftwareRenderer.h"
#include "engine/sdl/CanvasViewport.h"
#include "engine/sdl/TreeRenderer.h"

namespace Zembrin::Engine {
namespace {

using Rgba = SoftwareRenderer::Rgba;

// Asset root handed to the renderers. Sprite names resolve under its Atlases folder, so "Test/red"
// is a file in Atlases/Test, as SpriteLibraryTest shows. The macro must come from the build.
const std::filesystem::path FIXTURES = std::filesystem::path(ZEMBRIN_TEST_FIXTURES) / "render";

constexpr Rgba BLACK{0, 0, 0, 255};
constexpr Rgba RED{255, 0, 0, 255};
constexpr Rgba GREEN{0, 255, 0, 255};
constexpr Rgba BLUE{0, 0, 255, 255};
constexpr Rgba WHITE{255, 255, 255, 255};

::testing::AssertionResult Near(Rgba actual, Rgba expected, int tolerance = 4) {
    const auto off = [&](uint8_t a, uint8_t b) { return std::abs(int{a} - int{b}) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
        return ::testing::AssertionFailure()
               << "pixel (" << int{actual.r} << ", " << int{actual.g} << ", " << int{actual.b} << ") expected ("
               << int{expected.r} << ", " << int{expected.g} << ", " << int{expected.b} << ")";
    }
    return ::testing::AssertionSuccess();
}

// The small allowance lets near-black pixels pass. LitIn builds on this, so the soft edge of a
// letter counts as lit once one channel reaches 8.
bool IsBlack(Rgba p) {
    return p.r < 8 && p.g < 8 && p.b < 8;
}

// A 720 x 1280 canvas drawn one to one: world (x, y) is pixel (360 + x, 640 - y).
class RenderTest : public ::testing::Test {
protected:
    // The canvas has to match the output's size: At assumes a scale of one and no side bars.
    RenderTest() : out(720, 1280, FIXTURES) { canvas.sizeDelta = {720, 1280}; }

    // The position is relative to the parent, with y pointing up. Under a parent at (-200, 300), a
    // child at (20, 0) is centred on world (-180, 300). The returned pointer lets a test change
    // the node before or between draws.
    static Node* Box(Node& parent, const std::string& name, Vec2 position, Vec2 size, Color color,
                     const std::string& sprite = "") {
        Node* node = parent.CreateChild(name);
        node->anchoredPosition = position;
        node->sizeDelta = size;
        ImageComponent& image = node->AddImage();
        image.color = color;
        image.sprite = sprite;
        return node;
    }

    // Turns a world point into the pixel holding it, flipping y because pixel rows count
    // downwards. World (-240, 300) is pixel (120, 340). On a whole y the row just below the line
    // is read, so probes keep some distance from edges.
    Rgba At(float x, float y) {
        return out.PixelAt(static_cast<int>(std::floor(360.0f + x)), static_cast<int>(std::floor(640.0f - y)));
    }

    // PixelAt reads the picture last rendered, so a test that changes the tree must draw again
    // before it looks.
    void Draw() { out.Render(canvas); }

    // Counts the lit pixels in the world rectangle [x0, x1) x [y0, y1).
    int LitIn(float x0, float y0, float x1, float y1) {
        int lit = 0;
        for (float y = y0; y < y1; y += 1.0f) {
            for (float x = x0; x < x1; x += 1.0f) {
                // The half steps sample pixel centres. For y = 0 the probe at 0.5 lands in row
                // 639, which covers world 0 to 1; without the half it would read row 640, just
                // below the rectangle.
                lit += IsBlack(At(x + 0.5f, y + 0.5f)) ? 0 : 1;
            }
        }
        return lit;
    }

    // One renderer serves all draws of a test, so what it keeps between frames (text rasters,
    // scaled copies) carries over from one Draw to the next. The text caching tests count on that.
    SoftwareRenderer out;
    Node canvas{"Canvas"};
};

TEST_F(RenderTest, SpriteAtItsPlaceWithAChildAboveIt) {
    // Stops here if the renderer could not be set up, since pixel checks would then say nothing
    // about drawing.
    ASSERT_TRUE(out.Ok());
    Node* red = Box(canvas, "red", {-200, 300}, {100, 100}, Color::White(), "Test/red");
    // Centred on world x -180 and 40 wide, it covers -200 to -160. The probe at -240 therefore
    // sees the parent and the one at -180 sees the child.
    Box(*red, "blue", {20, 0}, {40, 40}, Color::FromRgba(0x0000FFFF));
    Draw();
    EXPECT_TRUE(Near(At(-200 - 40, 300), RED));  // the red image away from the child
    EXPECT_TRUE(Near(At(-200 + 20, 300), BLUE)); // the child drawn after its parent
    EXPECT_TRUE(Near(At(-200, 300 + 45), RED));
    EXPECT_TRUE(Near(At(-200, 300 + 55), BLACK)); // just above the image
    EXPECT_TRUE(Near(At(-200 - 55, 300), BLACK)); // just left of it
    EXPECT_TRUE(Near(At(0, 0), BLACK));
}

TEST_F(RenderTest, SpriteKeepsItsOrientationAndTint) {
    // quad.svg: red top-left, green top-right, blue bottom-left, white bottom-right.
    Box(canvas, "quad", {0, 0}, {200, 200}, Color::White(), "Test/quad");
    // The node's colour multiplies the sprite channel by channel, so a red tint keeps only the red
    // part: white turns red, green turns black.
    Box(canvas, "tinted", {0, 400}, {100, 100}, Color::FromRgba(0xFF0000FF), "Test/quad");
    Node* turned = Box(canvas, "turned", {0, -400}, {200, 200}, Color::White(), "Test/quad");
    turned->rotation = 90; // counter-clockwise: the top-left quarter moves to the bottom-left
    Draw();
    EXPECT_TRUE(Near(At(-50, 50), RED));
    EXPECT_TRUE(Near(At(50, 50), GREEN));
    EXPECT_TRUE(Near(At(-50, -50), BLUE));
    EXPECT_TRUE(Near(At(50, -50), WHITE));
    EXPECT_TRUE(Near(At(25, 425), BLACK)); // green times red
    EXPECT_TRUE(Near(At(25, 375), RED));   // white times red
    // A quarter turn counter-clockwise takes (x, y) to (-y, x). The red quarter's middle at (-50,
    // 50) goes to (-50, -50), which is (-50, -450) on the canvas. A turn the other way would show
    // white's neighbours in swapped places.
    EXPECT_TRUE(Near(At(-50, -450), RED));
    EXPECT_TRUE(Near(At(-50, -350), GREEN));
    EXPECT_TRUE(Near(At(50, -450), BLUE));
    EXPECT_TRUE(Near(At(50, -350), WHITE));
}

// The children of the hidden and the clear node sit at their parents' centres, right under the
// probes. A renderer that skipped just the parent would still light those pixels.
TEST_F(RenderTest, HiddenDestroyedAndTransparentNodesDrawNothingBelowThem) {
    Node* hidden = Box(canvas, "hidden", {-200, 0}, {100, 100}, Color::White());
    hidden->SetActive(false);
    Box(*hidden, "child", {0, 0}, {50, 50}, Color::White());
    Node* gone = Box(canvas, "gone", {0, 0}, {100, 100}, Color::White());
    // Nothing collects the destroyed node before the draw, so it is the renderer that has to pass
    // over it.
    gone->Destroy();
    Node* clear = Box(canvas, "clear", {200, 0}, {100, 100}, Color::White());
    clear->alpha = 0.0f;
    Box(*clear, "child", {0, 0}, {50, 50}, Color::White());
    Draw();
    EXPECT_TRUE(Near(At(-200, 0), BLACK));
    EXPECT_TRUE(Near(At(0, 0), BLACK));
    EXPECT_TRUE(Near(At(200, 0), BLACK));
    // Switching the node back on is enough for the next draw to show it; the tree is not rebuilt.
    hidden->SetActive(true);
    Draw();
    EXPECT_TRUE(Near(At(-200, 0), WHITE));
}

// Covers the ways to be translucent: the node's own alpha, an alpha inherited from a parent, and
// the alpha of the colour. Over black, half of 255 gives about 128.
TEST_F(RenderTest, AlphaBlendsAndMultipliesDownTheTree) {
    Node* half = Box(canvas, "half", {-200, 0}, {100, 100}, Color::White());
    half->alpha = 0.5f;
    // This parent has no image of its own, yet its alpha must still reach the child.
    Node* parent = canvas.CreateChild("parent");
    parent->alpha = 0.5f;
    Box(*parent, "child", {0, 0}, {100, 100}, Color::FromRgba(0xFF0000FF));
    Box(canvas, "translucent", {200, 0}, {100, 100}, Color{0, 0, 1, 0.5f});
    Node* over = Box(canvas, "over", {0, 300}, {100, 100}, Color::FromRgba(0xFF0000FF));
    // Half blue over opaque red keeps half of each: (128, 0, 128). It shows that blending takes in
    // what was drawn before, not just the black background.
    Box(*over, "glass", {0, 0}, {50, 50}, Color{0, 0, 1, 0.5f});
    Draw();
    EXPECT_TRUE(Near(At(-200, 0), {128, 128, 128, 255}));
    EXPECT_TRUE(Near(At(0, 0), {128, 0, 0, 255}));
    EXPECT_TRUE(Near(At(200, 0), {0, 0, 128, 255}));
    EXPECT_TRUE(Near(At(0, 300), {128, 0, 128, 255}));
}

// The two squares overlap from x = -25 to 25, so the probe at 0 shows which was drawn last. The
// outer probes lie on one square each.
TEST_F(RenderTest, LaterSiblingCoversEarlierOne) {
    Node* first = Box(canvas, "first", {-25, 0}, {100, 100}, Color::FromRgba(0xFF0000FF));
    Box(canvas, "second", {25, 0}, {100, 100}, Color::FromRgba(0x00FF00FF));
    Draw();
    EXPECT_TRUE(Near(At(-60, 0), RED));
    EXPECT_TRUE(Near(At(0, 0), GREEN));
    EXPECT_TRUE(Near(At(60, 0), GREEN));
    // Drawing order follows sibling order, so moving the first node to the end puts it on top.
    first->SetAsLastSibling();
    Draw();
    EXPECT_TRUE(Near(At(0, 0), RED));
}

struct FillCase {
    const char* name;
    FillMethod method;
    // What the number means depends on the method. In the cases below 0 is left and 1 right for
    // Horizontal, 0 is bottom and 1 top for Vertical, and for Radial360 0 is the top and 2 the
    // bottom.
    int origin;
    // Matters to the radial cases; the straight ones all pass true.
    bool clockwise;
    float amount;
    // Probes at (+-30, +-30) around the centre of a 100 x 100 image: top-left, top-right, bottom-left, bottom-right.
    std::array<bool, 4> filled;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FillCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class FillTest : public RenderTest, public ::testing::WithParamInterface<FillCase> {};

// At half or a quarter the edges of the fill run along the axes through the centre, while the
// probes lie on the diagonals 30 units off. Soft edges therefore cannot disturb the result.
TEST_P(FillTest, ShowsOnlyTheFilledPart) {
    const FillCase& c = GetParam();
    Node* node = Box(canvas, "fill", {0, 0}, {100, 100}, Color::White());
    node->Image()->fillMethod = c.method;
    node->Image()->fillOrigin = c.origin;
    node->Image()->fillClockwise = c.clockwise;
    node->Image()->fillAmount = c.amount;
    Draw();
    // The order must match that of FillCase::filled: top-left, top-right, bottom-left,
    // bottom-right.
    const std::array<Vec2, 4> probes{Vec2{-30, 30}, Vec2{30, 30}, Vec2{-30, -30}, Vec2{30, -30}};
    for (size_t i = 0; i < probes.size(); ++i) {
        EXPECT_TRUE(Near(At(probes[i].x, probes[i].y), c.filled[i] ? WHITE : BLACK)) << "probe " << i;
    }
}

// The radial cases trace the sweep: a quarter clockwise from the top fills the top-right, three
// quarters leave the top-left empty, and half from the bottom goes up the left side. The lambda
// turns each name into part of the test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Fills, FillTest,
    ::testing::Values(
        FillCase{"HorizontalFromLeft", FillMethod::Horizontal, 0, true, 0.5f, {true, false, true, false}},
        FillCase{"HorizontalFromRight", FillMethod::Horizontal, 1, true, 0.5f, {false, true, false, true}},
        FillCase{"VerticalFromBottom", FillMethod::Vertical, 0, true, 0.5f, {false, false, true, true}},
        FillCase{"VerticalFromTop", FillMethod::Vertical, 1, true, 0.5f, {true, true, false, false}},
        FillCase{"Empty", FillMethod::Horizontal, 0, true, 0.0f, {false, false, false, false}},
        FillCase{"RadialQuarterClockwise", FillMethod::Radial360, 0, true, 0.25f, {false, true, false, false}},
        FillCase{"RadialQuarterCounterClockwise", FillMethod::Radial360, 0, false, 0.25f, {true, false, false, false}},
        FillCase{"RadialThreeQuarters", FillMethod::Radial360, 0, true, 0.75f, {false, true, true, true}},
        FillCase{"RadialHalfFromBottom", FillMethod::Radial360, 2, true, 0.5f, {true, false, true, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, HorizontalFillCropsTheSpriteRatherThanSquashingIt) {
    Node* node = Box(canvas, "fill", {0, 0}, {200, 200}, Color::White(), "Test/quad");
    // A quarter of 200 leaves a strip from x = -100 to -50, which must show the sprite's left
    // quarter, red over blue. Squashing would press the green and white halves into it too. The
    // method is not set, so the test also relies on the image's default being a horizontal fill
    // from the left.
    node->Image()->fillAmount = 0.25f;
    Draw();
    EXPECT_TRUE(Near(At(-75, 50), RED));
    EXPECT_TRUE(Near(At(-75, -50), BLUE));
    EXPECT_TRUE(Near(At(-25, 50), BLACK));
}

// The upright bar covers x 80 to 120 and y -100 to 100. The probes at x = 180 and 40 lie where it
// would be unturned, so they must be black.
TEST_F(RenderTest, RotatedRectangleCoversTheRotatedArea) {
    Node* bar = Box(canvas, "bar", {100, 0}, {200, 40}, Color::White());
    bar->rotation = 90;
    Node* leaning = Box(canvas, "leaning", {-200, 300}, {200, 20}, Color::White());
    leaning->rotation = 45;
    Draw();
    EXPECT_TRUE(Near(At(100, 80), WHITE));
    EXPECT_TRUE(Near(At(100, -80), WHITE));
    EXPECT_TRUE(Near(At(180, 0), BLACK));
    EXPECT_TRUE(Near(At(40, 0), BLACK));
    // At 45 degrees counter-clockwise the long axis runs up to the right. This point lies on it,
    // 71 units from the centre and within the half length of 100; its mirror image below is 71
    // units off the axis of a bar 20 thick. Turning the wrong way would swap the two results.
    EXPECT_TRUE(Near(At(-200 + 50, 300 + 50), WHITE));
    EXPECT_TRUE(Near(At(-200 + 50, 300 - 50), BLACK));
}

// A large turned sprite (a prize wheel's disc on a tall phone) is drawn as it is, not as stripes: the software
// renderer's triangles lose precision when they grow large, so the quad goes in pieces.
TEST_F(RenderTest, ALargeTurnedSpriteKeepsItsPicture) {
    for (const int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        SoftwareRenderer big(720 * scale, 1280 * scale, FIXTURES);
        // Turned by 30 degrees, half the side reaches 260 * (cos 30 + sin 30), about 355 units
        // sideways. That stays within the canvas's 360, so no corner is cut off.
        Node* turned = Box(canvas, "turned", {0, 0}, {520, 520}, Color::White(), "Test/quad_large");
        turned->rotation = 30;
        big.Render(canvas);
        // The middle of each quarter, turned with the sprite, as a pixel of the big picture.
        const auto quarter = [&](float x, float y) {
            // Rotates the sprite's own point counter-clockwise, then scales it to the larger
            // output with y flipped. All results are positive, so the cast to int rounds down as
            // At does.
            const float a = 30.0f * 3.14159265f / 180.0f;
            const float wx = x * std::cos(a) - y * std::sin(a);
            const float wy = x * std::sin(a) + y * std::cos(a);
            return big.PixelAt(static_cast<int>((360.0f + wx) * scale), static_cast<int>((640.0f - wy) * scale));
        };
        // Each quarter is 260 units wide. Probing near the centre, in the middle and near the
        // corner catches a picture that is right in some pieces of the quad and wrong in others.
        for (const float r : {40.0f, 130.0f, 220.0f}) {
            SCOPED_TRACE(r);
            EXPECT_TRUE(Near(quarter(-r, r), RED));
            EXPECT_TRUE(Near(quarter(r, r), GREEN));
            EXPECT_TRUE(Near(quarter(-r, -r), BLUE));
            EXPECT_TRUE(Near(quarter(r, -r), WHITE));
        }
        // The canvas outlives the pass, so the sprite is taken out again before the next scale
        // adds its own.
        turned->Destroy();
    }
}

// The 100 x 100 square becomes 200 x 50 about its centre. The probe at x = 90 lies outside the
// unscaled square and the one at y = 40 inside it, so each fails if its axis is not scaled.
TEST_F(RenderTest, ScaleStretchesAboutThePivot) {
    Node* node = Box(canvas, "wide", {0, 0}, {100, 100}, Color::White());
    node->scale = {2.0f, 0.5f};
    Draw();
    EXPECT_TRUE(Near(At(90, 0), WHITE));
    EXPECT_TRUE(Near(At(0, 40), BLACK));
}

// The content would reach from x = -150 to 150, but the window cuts it at -50 and 50. The window
// still draws itself, and its blue shows at y = 40, above the content's top edge at 25.
TEST_F(RenderTest, ClipChildrenCutsChildrenToTheParent) {
    Node* window = Box(canvas, "window", {0, 0}, {100, 100}, Color::FromRgba(0x0000FFFF));
    window->clipChildren = true;
    Box(*window, "content", {0, 0}, {300, 50}, Color::FromRgba(0xFF0000FF));
    Node* open = Box(canvas, "open", {0, 400}, {100, 100}, Color::FromRgba(0x0000FFFF));
    Box(*open, "content", {0, 0}, {300, 50}, Color::FromRgba(0xFF0000FF));
    // It lies outside the window's rectangle, so a clip left in force would hide it.
    Box(canvas, "after", {0, -200}, {50, 50}, Color::White());
    Draw();
    EXPECT_TRUE(Near(At(40, 0), RED));
    EXPECT_TRUE(Near(At(80, 0), BLACK));
    EXPECT_TRUE(Near(At(-80, 0), BLACK));
    EXPECT_TRUE(Near(At(0, 40), BLUE));
    EXPECT_TRUE(Near(At(120, 400), RED));  // without the clip the child spills out
    EXPECT_TRUE(Near(At(0, -200), WHITE)); // the clip ends with the clipped subtree
}

// The window covers x 950 to 1050 while the canvas ends at 360, so the clip has no area left. That
// has to mean that nothing below is drawn, not that there is no clip.
TEST_F(RenderTest, ClipOutsideTheCanvasHidesEverythingBelow) {
    Node* window = Box(canvas, "window", {1000, 0}, {100, 100}, Color::White());
    window->clipChildren = true;
    Node* child = Box(*window, "child", {0, 0}, {100, 100}, Color::White());
    child->anchoredPosition = {-1000, 0}; // back over the canvas, but outside its clipping parent
    Draw();
    EXPECT_TRUE(Near(At(0, 0), BLACK));
}

TEST_F(RenderTest, PressedButtonDrawsSmallerWithItsChildren) {
    Node* button = Box(canvas, "button", {0, 0}, {200, 200}, Color::White());
    ClickListener& click = button->AddClick();
    // Setting the scale alone changes nothing; the first draw checks that it waits for the press.
    click.pressScale = 0.5f;
    Box(*button, "badge", {80, 80}, {20, 20}, Color::FromRgba(0xFF0000FF));
    Draw();
    EXPECT_TRUE(Near(At(75, 0), WHITE));
    EXPECT_TRUE(Near(At(80, 80), RED));
    // Pressed, the button covers -50 to 50 and the badge moves with it from (80, 80) to (40, 40),
    // half as large. The very next draw shows the full effect, with no animation in between.
    click.pressed = true;
    Draw();
    EXPECT_TRUE(Near(At(75, 0), BLACK));
    EXPECT_TRUE(Near(At(40, 0), WHITE));
    EXPECT_TRUE(Near(At(40, 40), RED));
    EXPECT_TRUE(Near(At(80, 80), BLACK));
}

// Greying is checked on a plain fill, on a sprite and on a child of a disabled button. The child
// covers -10 to 10, so the probes at 25 see the sprite itself.
TEST_F(RenderTest, DisabledButtonThatGreysOutIsGrey) {
    Node* plain = Box(canvas, "plain", {-200, 0}, {100, 100}, Color::FromRgba(0xFF0000FF));
    plain->AddClick().enabled = false;
    Node* sprite = Box(canvas, "sprite", {0, 0}, {100, 100}, Color::White(), "Test/quad");
    sprite->AddClick().enabled = false;
    Box(*sprite, "child", {0, 0}, {20, 20}, Color::FromRgba(0x00FF00FF));
    Node* kept = Box(canvas, "kept", {200, 0}, {100, 100}, Color::FromRgba(0xFF0000FF));
    ClickListener& keptClick = kept->AddClick();
    keptClick.enabled = false;
    // Greying is the default for a disabled button, as the two above show; this one opts out and
    // must keep its full colour.
    keptClick.greyOut = false;
    Draw();
    // Equal channels alone would also pass for black, so red must exceed 20 to prove that
    // something was drawn.
    const auto isGrey = [](Rgba p) { return p.r > 20 && std::abs(p.r - p.g) <= 2 && std::abs(p.g - p.b) <= 2; };
    EXPECT_TRUE(isGrey(At(-200, 0)));
    EXPECT_TRUE(isGrey(At(-25, 25))); // the red quarter of the sprite
    EXPECT_TRUE(isGrey(At(25, 25)));  // the green quarter
    EXPECT_TRUE(isGrey(At(0, 0)));    // the child of the disabled button
    // White already has equal channels and would pass isGrey untouched, so here the loss of
    // brightness is checked.
    EXPECT_LT(At(25, -25).r, 250);    // the white quarter is darkened too
    EXPECT_TRUE(Near(At(200, 0), RED));
}

// A name that resolves to no file is drawn in a glaring colour, so it stands out on screen instead
// of leaving a gap.
TEST_F(RenderTest, MissingSpriteDrawsMagenta) {
    Box(canvas, "missing", {0, 0}, {100, 100}, Color::White(), "Test/nothing_here");
    Draw();
    EXPECT_TRUE(Near(At(0, 0), {255, 0, 255, 255}));
}

// A 40 x 20 picture in a 100 x 100 square grows by the smaller factor, 2.5 rather than 5, to 100 x
// 50. It is centred and covers y -25 to 25, so the probe at 40 finds nothing.
TEST_F(RenderTest, PreserveAspectFitsTheSpriteInsideTheRectangle) {
    Node* node = Box(canvas, "wide", {0, 0}, {100, 100}, Color::White(), "Test/wide"); // 40 x 20
    node->Image()->preserveAspect = true;
    Draw();
    EXPECT_TRUE(Near(At(-25, 0), GREEN));
    EXPECT_TRUE(Near(At(25, 0), BLUE));
    EXPECT_TRUE(Near(At(0, 40), BLACK));
}

// Large sprites copy their opaque middle instead of blending it: what shows must stay what blending shows, for the
// sprite's own size and a kept scaled copy, with its transparent and translucent parts and when faded or tinted.
TEST_F(RenderTest, OpaqueMiddlesOfLargeSpritesShowAsBlendedOnes) {
    // framed.svg (100 x 100, drawn from a 200 x 200 raster): a transparent 10% margin, a half-transparent blue
    // band across the top of the inside, opaque green below it.
    struct Case {
        const char* name;
        Vec2 at;
        // Side of the square in canvas units. At 200 the sprite's raster fits one to one; at 100
        // it has to be scaled down.
        float size;
        float alpha;
        Color tint;
        // Expected colour of the opaque green part over the white square below, after alpha and
        // tint. Faded: half green over white gives (128, 255, 128).
        Rgba middle;
    };
    const Case cases[] = {
        {"raster size", {-180, 300}, 200, 1.0f, Color::White(), GREEN},
        {"scaled copy", {120, 300}, 100, 1.0f, Color::White(), GREEN},
        {"faded", {-180, -150}, 200, 0.5f, Color::White(), {128, 255, 128, 255}},
        {"tinted", {120, -150}, 100, 1.0f, Color::FromRgba(0xFF0000FF), BLACK}, // red times green
    };
    for (const Case& c : cases) {
        // White lies beneath each sprite, so a margin or band that was copied instead of blended
        // would show wrong colours.
        Box(canvas, std::string("under ") + c.name, c.at, {c.size, c.size}, Color::White());
        Node* sprite = Box(canvas, c.name, c.at, {c.size, c.size}, c.tint, "Test/framed");
        sprite->alpha = c.alpha;
    }
    // The scaled copy is made on the second frame that asks for it.
    for (int frame = 0; frame < 3; ++frame) {
        Draw();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float u = c.size / 100.0f; // one unit of the picture
        // Recognises the tinted case by its missing green. No case is both tinted and faded;
        // adding one would need a further expected colour for the band.
        const bool tinted = c.tint.g == 0.0f;
        // The opaque middle.
        EXPECT_TRUE(Near(At(c.at.x, c.at.y - 10 * u), c.middle));
        // The margin shows the white below.
        EXPECT_TRUE(Near(At(c.at.x - 45 * u, c.at.y), WHITE));
        EXPECT_TRUE(Near(At(c.at.x, c.at.y + 45 * u), WHITE));
        // The translucent band: blue at half over white (faded: at a quarter; tinted red: blue goes black).
        const Rgba band =
            tinted ? Rgba{128, 128, 128, 255} : (c.alpha < 1.0f ? Rgba{191, 191, 255, 255} : Rgba{128, 128, 255, 255});
        // The band's values follow from white at 255: half blue leaves 128 in red and green; faded
        // it covers a quarter and leaves 191; tinted it is half black, so 128 in all three.
        EXPECT_TRUE(Near(At(c.at.x, c.at.y + 30 * u), band));
    }
}

TEST_F(RenderTest, OverlayDrawsAboveTheCanvas) {
    Box(canvas, "under", {0, 0}, {100, 100}, Color::FromRgba(0xFF0000FF));
    Node overlay("Overlay");
    // The overlay is a tree of its own, not a child of the canvas. Given the same size, its
    // coordinates fall on the same pixels.
    overlay.sizeDelta = {720, 1280};
    Box(overlay, "mask", {0, 0}, {50, 50}, Color::FromRgba(0x00FF00FF));
    out.Render(canvas, &overlay);
    EXPECT_TRUE(Near(At(0, 0), GREEN));
    // The mask ends at x = 25, so the canvas must still show beside it.
    EXPECT_TRUE(Near(At(40, 0), RED));
}

TEST_F(RenderTest, LetterboxedOutputKeepsTheSideBarsBlack) {
    SoftwareRenderer wide(1000, 1000, FIXTURES);
    Node* full = Box(canvas, "full", {0, 0}, {0, 0}, Color::White());
    // Anchors at opposite corners with a zero size delta stretch the node over the whole canvas,
    // so lit pixels mark exactly where the canvas lies.
    full->anchorMin = {0, 0};
    full->anchorMax = {1, 1};
    Box(canvas, "spill", {0, 0}, {3000, 100}, Color::White()); // reaches far past the canvas
    wide.Render(canvas);
    // 720 x 1280 fitted into 1000 x 1000: 562.5 pixels wide, centred.
    const CanvasViewport& v = wide.Tree().Viewport();
    EXPECT_FLOAT_EQ(v.scale, 1000.0f / 1280.0f);
    // The bars are (1000 - 562.5) / 2 = 218.75 wide, and the offset is rounded to the whole pixel
    // 219.
    EXPECT_FLOAT_EQ(v.x, 219.0f);
    // The canvas covers pixel columns 219 to about 781. The probes at 225 and 775 are just inside
    // it, those at 215 and 785 just outside.
    EXPECT_TRUE(Near(wide.PixelAt(500, 500), WHITE));
    EXPECT_TRUE(Near(wide.PixelAt(225, 10), WHITE));
    EXPECT_TRUE(Near(wide.PixelAt(775, 990), WHITE));
    // Row 500 crosses the node that spills over and proves that it is cut at the bars; rows 0 and
    // 999 check the ends of the bars.
    for (int y : {0, 500, 999}) {
        EXPECT_TRUE(Near(wide.PixelAt(100, y), BLACK)) << y;
        EXPECT_TRUE(Near(wide.PixelAt(215, y), BLACK)) << y;
        EXPECT_TRUE(Near(wide.PixelAt(785, y), BLACK)) << y;
        EXPECT_TRUE(Near(wide.PixelAt(900, y), BLACK)) << y;
    }
}

TEST(CanvasViewportTest, MapsPixelsAndCanvasBothWays) {
    // A tall 9:20 canvas in a window of the same shape, at half scale.
    const CanvasViewport v = CanvasViewport::Fit(360, 800, {-360, -800, 720, 1600});
    // The last argument of Fit is the canvas rectangle, given by its lower left corner and its
    // size. 360 / 720 and 800 / 1600 are both 0.5, so no bars are left.
    EXPECT_FLOAT_EQ(v.scale, 0.5f);
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    const Vec2 centre = v.ToCanvas({180, 400});
    EXPECT_FLOAT_EQ(centre.x, 0.0f);
    EXPECT_FLOAT_EQ(centre.y, 0.0f);
    const Vec2 topLeft = v.ToCanvas({0, 0});
    EXPECT_FLOAT_EQ(topLeft.x, -360.0f);
    EXPECT_FLOAT_EQ(topLeft.y, 800.0f);
    // Half scale from the centre pixel (180, 400): x is 180 + 100 / 2 = 230, and y is 400 + 200 /
    // 2 = 500 because canvas y points up and pixel y down.
    const Vec2 back = v.ToPixel({100, -200});
    EXPECT_FLOAT_EQ(back.x, 230.0f);
    EXPECT_FLOAT_EQ(back.y, 500.0f);
    // A wider output: bars at the sides, and pixels in them lie outside the canvas.
    const CanvasViewport wide = CanvasViewport::Fit(1920, 1080, {-360, -640, 720, 1280});
    EXPECT_FLOAT_EQ(wide.y, 0.0f);
    // The height decides: 1080 / 1280 is 0.84375, which makes the canvas 607.5 pixels wide and
    // leaves about 656 on each side.
    EXPECT_GT(wide.x, 600.0f);
    // A point in the bar is not clamped to the edge. It maps to x below -360, so a caller can tell
    // that it missed the canvas.
    EXPECT_LT(wide.ToCanvas({10, 540}).x, -360.0f);
}

TEST(CanvasViewportTest, CanvasIsAsTallAsTheOutputsShapeButNeverShorterThan1280) {
    struct Case {
        int w, h;
        float height;
    };
    // The height is 720 * h / w, raised to 1280 where that is smaller: 400 x 900 gives 1620, while
    // 800 x 800 gives 720 and so 1280. An output of size zero must also yield 1280 rather than a
    // division by zero.
    for (const Case c : {Case{450, 800, 1280}, Case{1080, 1920, 1280}, Case{720, 1600, 1600}, Case{1080, 2400, 1600},
                         Case{400, 900, 1620}, Case{800, 800, 1280}, Case{1920, 1080, 1280}, Case{0, 0, 1280}}) {
        EXPECT_FLOAT_EQ(CanvasHeightFor(c.w, c.h), c.height) << c.w << " x " << c.h;
    }
}

// --- text ---

class TextRenderTest : public RenderTest {
protected:
    // SetText comes first because Text() is dereferenced right after it. The node has no image, so
    // lit pixels inside its rectangle come from letters alone.
    Node* Label(const std::string& text, Vec2 position, Vec2 size, TextAlign align = TextAlign::Center) {
        Node* node = canvas.CreateChild("label");
        node->anchoredPosition = position;
        node->sizeDelta = size;
        node->SetText(text);
        node->Text()->fontSize = 32;
        node->Text()->align = align;
        return node;
    }
};

TEST_F(TextRenderTest, TextDrawsInsideItsRectangleOnly) {
    Label("Hello 123", {0, 0}, {400, 100});
    Draw();
    // How many pixels letters light depends on the installed font, so these tests ask for a loose
    // minimum where text must be and for exactly zero where it must not.
    EXPECT_GT(LitIn(-200, -50, 200, 50), 200);
    EXPECT_EQ(LitIn(-260, -80, 260, -50), 0);
    EXPECT_EQ(LitIn(-260, 50, 260, 80), 0);
    EXPECT_EQ(LitIn(-260, -50, -200, 50), 0);
    EXPECT_EQ(LitIn(200, -50, 260, 50), 0);
}

// The rectangles run from x = -300 to 300 and the words are short, so each must light its own end
// or the middle and leave the rest dark.
TEST_F(TextRenderTest, AlignmentPlacesTheTextInItsRectangle) {
    Label("Left", {0, 300}, {600, 60}, TextAlign::Left);
    Label("Right", {0, 0}, {600, 60}, TextAlign::Right);
    Label("Mid", {0, -300}, {600, 60}, TextAlign::Center);
    Draw();
    EXPECT_GT(LitIn(-300, 270, -200, 330), 50);
    EXPECT_EQ(LitIn(-100, 270, 300, 330), 0);
    EXPECT_GT(LitIn(200, -30, 300, 30), 50);
    EXPECT_EQ(LitIn(-300, -30, 100, 30), 0);
    EXPECT_GT(LitIn(-50, -330, 50, -270), 50);
    EXPECT_EQ(LitIn(-300, -330, -150, -270), 0);
    EXPECT_EQ(LitIn(150, -330, 300, -270), 0);
}

TEST_F(TextRenderTest, LongTextWrapsAtTheRectangleWidth) {
    const std::string text = "one two three four five six seven eight";
    // This rectangle covers y 0 to 400 with its middle at 200. Light more than 40 units above and
    // below the middle at once means several lines, not one.
    Label(text, {0, 200}, {200, 400});
    Node* single = Label(text, {0, -300}, {200, 400});
    // Without wrapping the line is not cut to the rectangle either: it stays centred and spills
    // over on both sides.
    single->Text()->wrap = false;
    Draw();
    // Wrapped: several lines, nothing wider than the rectangle.
    EXPECT_EQ(LitIn(-360, 0, -100, 400), 0);
    EXPECT_EQ(LitIn(100, 0, 360, 400), 0);
    EXPECT_GT(LitIn(-100, 200 + 40, 100, 200 + 200), 100); // lines above the middle one
    EXPECT_GT(LitIn(-100, 0, 100, 200 - 40), 100);         // and below it
    // Not wrapped: one line running past the sides.
    EXPECT_GT(LitIn(-360, -330, -100, -270), 100);
    // No light further down in the same rectangle shows that a second line was not begun.
    EXPECT_EQ(LitIn(-100, -500, 100, -340), 0);
}

TEST_F(TextRenderTest, WordsLongerThanTheLineBreakBetweenCharacters) {
    // There is no space to break at and the word is far wider than 150, so wrapping between words
    // alone would let it run over the sides.
    Label("ABCDEFGHIJKLMNOPQRSTUVWXYZ", {0, 0}, {150, 400});
    Draw();
    EXPECT_EQ(LitIn(-360, -200, -75, 200), 0);
    EXPECT_EQ(LitIn(75, -200, 360, 200), 0);
    // A single centred line at size 32 would stay below y = 40, so light above that means the word
    // was broken into lines.
    EXPECT_GT(LitIn(-75, 40, 75, 200), 100);
}

TEST_F(TextRenderTest, TextTakesTheTextAndNodeColours) {
    Node* label = Label("MMMM", {0, 0}, {400, 100});
    label->Text()->color = Color::FromRgba(0xFFFF00FF);
    label->color = Color::FromRgba(0xFF00FFFF); // yellow times magenta is red
    Draw();
    // Red counts the well covered pixels. Other counts traces of green or blue, which would appear
    // if either colour were used without the other.
    int red = 0, other = 0;
    for (int y = -30; y < 30; ++y) {
        for (int x = -150; x < 150; ++x) {
            const Rgba p = At(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            if (p.r > 200) {
                ++red;
            }
            if (p.g > 8 || p.b > 8) {
                ++other;
            }
        }
    }
    EXPECT_GT(red, 200);
    EXPECT_EQ(other, 0);
}

TEST_F(TextRenderTest, RichTextColoursItsSpansAndHidesItsTags) {
    Node* rich = Label("<color=#00ff00>WW</color><b>WW</b>", {0, 100}, {600, 80});
    rich->Text()->richText = true;
    // The same string without the rich text switch, for comparison: here the tags are ordinary
    // characters and widen the line.
    Label("<color=#00ff00>WW</color><b>WW</b>", {0, -100}, {600, 80});
    Draw();
    int green = 0, white = 0;
    for (int y = 60; y < 140; ++y) {
        for (int x = -300; x < 300; ++x) {
            const Rgba p = At(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            if (p.g > 200 && p.r < 60 && p.b < 60) {
                ++green;
            }
            // White is the label's unchanged text colour. Finding it shows that the green ended at
            // its closing tag and that the bold span was drawn.
            if (p.r > 200 && p.g > 200 && p.b > 200) {
                ++white;
            }
        }
    }
    EXPECT_GT(green, 100);
    EXPECT_GT(white, 100);
    // The tags themselves are drawn only without rich text: that line is much wider.
    EXPECT_EQ(LitIn(-300, 60, -120, 140), 0);
    EXPECT_GT(LitIn(-300, -140, -120, -60), 50);
}

// The count is a running total, so each step must add exactly one or nothing. Two draws of an
// unchanged label make a single raster.
TEST_F(TextRenderTest, TextIsRasterisedOnlyWhenItChanges) {
    Node* label = Label("Score 10", {0, 0}, {400, 100});
    Draw();
    Draw();
    EXPECT_EQ(out.Tree().TextRasterCount(), 1u);
    label->SetText("Score 20");
    Draw();
    EXPECT_EQ(out.Tree().TextRasterCount(), 2u);
    // The text's own colour is part of the raster, since rich text can mix colours in one line, so
    // changing it costs a new one.
    label->Text()->color = Color::FromRgba(0xFF0000FF);
    Draw();
    EXPECT_EQ(out.Tree().TextRasterCount(), 3u);
    label->Text()->fontSize = 40;
    Draw();
    EXPECT_EQ(out.Tree().TextRasterCount(), 4u);
    label->anchoredPosition = {50, 50}; // moving needs no new raster
    // The node's colour, unlike the text's, is applied when the finished raster is drawn, so
    // fading a label does not raise the count.
    label->color = Color{1, 1, 1, 0.5f};
    Draw();
    EXPECT_EQ(out.Tree().TextRasterCount(), 4u);
}

// A picture drawn by a renderer that has drawn many before equals one drawn from scratch: a scaled text that
// changes (the number of a recycled ball) shows its new text, not a kept copy of the old one, even when its new
// texture comes at the old one's address.
TEST_F(TextRenderTest, AScaledTextThatChangesShowsItsNewTextNotAKeptCopyOfTheOld) {
    Node* label = Label("", {0, 0}, {200, 120});
    label->Text()->fontSize = 80;
    label->scale = {0.7f, 0.7f};
    const std::vector<std::string> texts = {"53", "74", "12"};
    // Each text drawn from scratch first, twice as a screenshot of a steady screen would be.
    std::map<std::string, std::vector<Rgba>> expected;
    // Copies the pixels of world x -100 to 100 and y -80 to 80. The label, 200 x 120 scaled by
    // 0.7, measures 140 x 84 and lies well inside.
    const auto block = [](const SoftwareRenderer& r) {
        std::vector<Rgba> pixels;
        for (int y = 560; y < 720; ++y) {
            for (int x = 260; x < 460; ++x) {
                pixels.push_back(r.PixelAt(x, y));
            }
        }
        return pixels;
    };
    for (const std::string& text : texts) {
        label->SetText(text);
        // A new renderer for each text has nothing kept from an earlier one, so its picture can
        // serve as the reference.
        SoftwareRenderer fresh(720, 1280, FIXTURES);
        fresh.Render(canvas);
        fresh.Render(canvas);
        expected[text] = block(fresh);
    }
    // If the references were alike, for instance all blank, the comparison below would pass even
    // with stale text.
    ASSERT_NE(expected["53"], expected["74"]);
    // Then one renderer through all the changes.
    for (int round = 0; round < 4; ++round) {
        // Going round the texts several times gives textures many chances to be released and made
        // again, which is when an old copy could be taken for the new text.
        for (const std::string& text : texts) {
            SCOPED_TRACE(text);
            label->SetText(text);
            Draw();
            Draw();
            // The match is exact, with no tolerance: both pictures come from the same drawing
            // code, so the renderer's past must not change a single pixel.
            EXPECT_TRUE(block(out) == expected[text]);
        }
    }
}

TEST_F(TextRenderTest, TextsOfDestroyedNodesAreDropped) {
    Node* label = Label("Bye", {0, 0}, {400, 100});
    Label("Stays", {0, 200}, {400, 100});
    Draw();
    EXPECT_EQ(out.Tree().CachedTextCount(), 2u);
    // Destroy only marks the node; CollectDestroyed then clears it out of the tree. The count is
    // read after one more draw, by which time the renderer must have let go of its text, while the
    // other label keeps its own.
    label->Destroy();
    canvas.CollectDestroyed();
    Draw();
    EXPECT_EQ(out.Tree().CachedTextCount(), 1u);
}

// A font that cannot be found leaves the label blank, whereas a missing sprite shows in magenta.
TEST_F(TextRenderTest, UnknownFontDrawsNothing) {
    Node* label = Label("Nothing", {0, 0}, {400, 100});
    label->Text()->font = "Fonts/not_a_font";
    Draw();
    EXPECT_EQ(LitIn(-200, -50, 200, 50), 0);
}

// --- look-ups ---

class TempDir {
public:
    // Takes its name from the running test, so it can be created only inside one: GoogleTest has
    // no current test elsewhere. The folder is emptied first in case an interrupted run left files
    // behind.
    TempDir() {
        path_ = std::filesystem::temp_directory_path() /
                ("zembrin-render-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }
    // Makes the parent folders first, because a stream does not create them. The temporary stream
    // closes at the end of the statement, so the file is complete when this returns.
    void Write(const std::filesystem::path& relative, const std::string& text) const {
        std::filesystem::create_directories((path_ / relative).parent_path());
        std::ofstream(path_ / relative) << text;
    }

private:
    std::filesystem::path path_;
};

TEST(SpriteLibraryTest, FindsSpritesAndReadsTheirSize) {
    TempDir dir;
    dir.Write("Atlases/A/both.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='30' height='40'/>");
    // Both files share one name and the SVG must win. The PNG holds no valid picture, so choosing
    // it could not give 30 x 40.
    dir.Write("Atlases/A/both.png", "not read");
    {
        // A real PNG header, from the software renderer's own screenshot.
        SoftwareRenderer png(37, 21, dir.Path());
        // Nothing has been rendered, as only the picture's size matters here. The folder Atlases/A
        // was made by the calls to Write above.
        ASSERT_TRUE(png.SavePng(dir.Path() / "Atlases/A/shot.png"));
    }
    SpriteLibrary library(dir.Path());
    EXPECT_EQ(library.PathOf("A/both"), dir.Path() / "Atlases/A/both.svg");
    EXPECT_EQ(library.NativeSize("A/both"), (Vec2{30, 40}));
    EXPECT_EQ(library.NativeSize("A/shot"), (Vec2{37, 21}));
    EXPECT_EQ(library.NativeSize("A/none"), std::nullopt);
    EXPECT_EQ(library.PathOf("A/none"), std::nullopt);

    SpriteLibrary fixtures(FIXTURES);
    EXPECT_EQ(fixtures.NativeSize("Test/red"), (Vec2{16, 16}));
    EXPECT_EQ(fixtures.NativeSize("Test/quad"), (Vec2{20, 20}));
}

TEST(SpriteLibraryTest, RefusesNamesThatLeaveTheAtlases) {
    TempDir dir;
    // A real file just outside Atlases. Since "../secret" would reach it, the empty result below
    // comes from refusing the name and not from a missing file.
    dir.Write("secret.svg", "<svg width='1' height='1'/>");
    dir.Write("Atlases/A/ok.svg", "<svg width='1' height='1'/>");
    SpriteLibrary library(dir.Path());
    for (const char* name : {"../secret", "A/../../secret", "/etc/passwd", "A\\ok", "", "A//ok", "./A/ok"}) {
        EXPECT_EQ(library.PathOf(name), std::nullopt) << name;
    }
    // The same file that "A//ok" and "./A/ok" would reach is found under its plain name, so those
    // were refused for their spelling.
    EXPECT_TRUE(library.PathOf("A/ok"));
}

TEST(SpriteLibraryTest, ReadsSvgSizesFromAttributesOrViewBox) {
    struct Case {
        const char* svg;
        // Empty where no usable size can be read: none given, a zero or negative one, or no svg
        // element at all.
        std::optional<Vec2> size;
    };
    // Points are converted at 96 / 72, so 72pt is 96. A percentage counts as no size and the
    // viewBox steps in. A missing height follows from the viewBox's shape: 100 * 25 / 50 = 50. The
    // last few valid cases check that a commented-out tag, a longer tag name and a ">" inside
    // quotes do not mislead the search.
    const Case cases[] = {
        {"<svg width=\"24\" height=\"12\">", Vec2{24, 12}},
        {"<svg width=\"24px\" height=\"12px\">", Vec2{24, 12}},
        {"<svg width=\"72pt\" height=\"36pt\">", Vec2{96, 48}},
        {"<svg viewBox=\"0 0 50 25\">", Vec2{50, 25}},
        {"<svg viewBox='10,10,50,25' width='100%' height='100%'>", Vec2{50, 25}},
        {"<svg width='100' viewBox='0 0 50 25'>", Vec2{100, 50}},
        {"<?xml version='1.0'?>\n<!-- <svg width='1' height='1'> -->\n<svg\n  height=\"8\" width=\"6\">", Vec2{6, 8}},
        {"<svgx width='5' height='5'/><svg width='7' height='9'>", Vec2{7, 9}},
        {"<svg data-x='a>b' width='3' height='4'>", Vec2{3, 4}},
        {"<svg>", std::nullopt},
        {"<svg width='0' height='10'>", std::nullopt},
        {"<svg viewBox='0 0 -5 5'>", std::nullopt},
        {"<html>", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpriteLibrary::ParseSvgSize(c.svg), c.size) << c.svg;
    }
}

TEST(FontLibraryTest, ResolvesTheFirstFontFileThatExists) {
    TempDir dir;
    // Just the file's existence matters: its content is no font, and the library must still choose
    // it.
    std::ofstream(dir.Path() / "local.ttf") << "x";
    dir.Write("Fonts/fallback.json",
              R"({"file": "/no/such/font.ttf", "size": 20, "fallback": ["/no/other.ttf", "../local.ttf",
                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"]})");
    dir.Write("Fonts/relative.json", R"({"file": "../local.ttf"})");
    dir.Write("Fonts/none.json", R"({"file": "/no/such/font.ttf", "fallback": ["/no/other.ttf"]})");
    dir.Write("Fonts/broken.json", R"({"file": )");
    dir.Write("Fonts/nofile.json", R"({"size": 12})");
    FontLibrary library(dir.Path());

    const FontResource* fallback = library.Find("Fonts/fallback");
    ASSERT_NE(fallback, nullptr);
    // A relative path starts from the folder of the JSON file, not from the asset root. The path
    // is compared as joined, with the ".." left in.
    EXPECT_EQ(fallback->file, dir.Path() / "Fonts/../local.ttf");
    EXPECT_EQ(fallback->size, 20);
    // The files that do not exist are skipped, the first that does becomes the main file, and
    // existing ones after it stay as fallbacks. This needs DejaVuSans.ttf installed at that path.
    ASSERT_EQ(fallback->fallbacks.size(), 1u);
    EXPECT_EQ(fallback->fallbacks[0], "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

    const FontResource* relative = library.Find("Fonts/relative");
    ASSERT_NE(relative, nullptr);
    // The JSON gives no size, so the default of 32 applies.
    EXPECT_EQ(relative->size, 32);
    // The reasons for failing differ: no listed file exists, the JSON is cut off, it names no
    // file, there is no JSON, or the name tries to leave the asset root. All must give null rather
    // than throw.
    for (const char* name :
         {"Fonts/none", "Fonts/broken", "Fonts/nofile", "Fonts/missing", "../Fonts/relative", "/Fonts/relative"}) {
        EXPECT_EQ(library.Find(name), nullptr) << name;
    }
}

TEST(FontLibraryTest, TheGameFontsResolveToDebiansFonts) {
    FontLibrary library(ZEMBRIN_DEFAULT_ASSET_DIR);
    const FontResource* regular = library.Find("Fonts/default");
    // The first pointer is still used after this second look-up, so Find has to keep earlier
    // results valid.
    const FontResource* bold = library.Find("Fonts/bold");
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    // Only file names are compared, so the fonts may sit in another folder, but they must be
    // installed on the machine that runs the test.
    EXPECT_EQ(regular->file.filename(), "DejaVuSans.ttf");
    EXPECT_EQ(bold->file.filename(), "DejaVuSans-Bold.ttf");
}

} // namespace
} // namespace Zembrin::Engine
