// The asset store over real files: templates parsed and atlases rasterised on worker threads, each atlas decoded
// once, sounds and fonts, refused and missing paths, and the renderer drawing from the decoded pixels.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "engine/core/FileAssetStore.h"
#include "engine/core/SpriteCache.h"
#include "engine/headless/SoftwareRenderer.h"
#include "engine/sdl/SdlAssetDecoders.h"
#include "engine/sdl/TreeRenderer.h"

namespace Zembrin::Engine {
namespace {

// The tests start loads through one FileAssetStore rooted at the ui fixture folder, wait on the
// AssetLoad each start returns, and check the asset, the problems it noted and the SpriteCache the
// store fills. Wrapped SDL decoders count the SVG work and the thread it ran on. The renderer
// tests skip the store and put a picture into the cache by hand, so a pixel's colour tells whether
// it came from the cache or from the file. A test that needs pixels or sounds has to call
// SetDecoders before its first Start.
const std::filesystem::path ASSETS = std::filesystem::path(ZEMBRIN_TEST_FIXTURES) / "ui";

// The SDL decoders, counting SVG rasterisations and noting whether any ran on the calling thread.
struct CountingDecoders {
    // Atomic because the wrapped decoder runs on the store's worker threads, while the test reads
    // the count from its own.
    std::atomic<int> svgCount{0};
    std::atomic<bool> ranOnMainThread{false};
    // Taken while the fixture is built, which GoogleTest does on the thread that then runs the
    // test body.
    std::thread::id mainThread = std::this_thread::get_id();

    AssetDecoders Make() {
        AssetDecoders sdl = MakeSdlAssetDecoders();
        AssetDecoders counting = sdl;
        // The lambda keeps its own copy of the SDL function, so the call goes on to the real
        // decoder and not back into itself. It also holds this, so the object must outlive every
        // load that uses these decoders.
        counting.rasteriseSvg = [this, inner = sdl.rasteriseSvg](std::string_view doc, int w, int h) {
            ++svgCount;
            if (std::this_thread::get_id() == mainThread) {
                ranOnMainThread = true;
            }
            return inner(doc, w, h);
        };
        return counting;
    }
};

// Pixels lie row by row, four bytes each, with no padding: (20, 10) in a picture 40 wide starts at
// byte (10 * 40 + 20) * 4 = 1680. Nothing checks the range, so the point must lie inside a picture
// that has pixels.
std::array<uint8_t, 4> PixelOf(const RgbaImage& image, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

class AssetPipelineTest : public ::testing::Test {
protected:
    // Keeps the load in last, so a test can read its problems afterwards; the next call replaces
    // it. The result is null when the load failed.
    std::shared_ptr<const Asset> LoadAndWait(std::string_view path, AssetKind kind) {
        last = store.Start(path, kind);
        last->Wait();
        return last->Result();
    }
    // Matches a part of any problem of the latest load. It needs a LoadAndWait first, as last
    // starts out null.
    bool HasProblem(const std::string& part) const {
        return std::any_of(last->Problems().begin(), last->Problems().end(),
                           [&](const std::string& p) { return p.find(part) != std::string::npos; });
    }

    // Declared before the store, which is built from it: members are made in this order and
    // destroyed in the reverse one.
    SpriteCache sprites;
    FileAssetStore store{ASSETS, sprites};
    CountingDecoders decoders;
    std::shared_ptr<AssetLoad> last;
};

TEST_F(AssetPipelineTest, ATemplateIsParsedAndTheAtlasesItNamesAreDecodedOnWorkerThreads) {
    store.SetDecoders(decoders.Make());
    const auto asset = LoadAndWait("Panels/Test/Dialog", AssetKind::Template);
    ASSERT_NE(asset, nullptr);
    ASSERT_NE(asset->prototype, nullptr);
    EXPECT_EQ(asset->prototype->Name(), "Dialog");
    EXPECT_NE(asset->prototype->Find("node_main/btn_ok"), nullptr);
    EXPECT_EQ(asset->atlases, std::vector<std::string>{"Fix"});
    EXPECT_TRUE(last->Problems().empty());
    EXPECT_GT(decoders.svgCount, 0);
    EXPECT_FALSE(decoders.ranOnMainThread);

    // Every sprite of the atlas waits in the cache: SVGs at twice their size, PNGs as they are, sub-folders too.
    const auto red = sprites.Find("Fix/red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->nativeSize, (Vec2{20, 10}));
    // The SVG is 20 by 10, so its pixels are 40 by 20; nativeSize stays at the size the file
    // gives.
    EXPECT_EQ(red->image.width, 40);
    EXPECT_EQ(red->image.height, 20);
    EXPECT_EQ(PixelOf(red->image, 20, 10), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    const auto blue = sprites.Find("Fix/blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->nativeSize, (Vec2{4, 2}));
    // The last pixel of a 4 by 2 picture, so a PNG cut short or read with the wrong row length
    // would show here.
    EXPECT_EQ(PixelOf(blue->image, 3, 1), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_NE(sprites.Find("Fix/sub/green"), nullptr);
    EXPECT_EQ(sprites.Count(), 3u);
}

TEST_F(AssetPipelineTest, EachAtlasIsDecodedOnceHoweverManyLoadsAskForItAtOnce) {
    store.SetDecoders(decoders.Make());
    std::vector<std::shared_ptr<AssetLoad>> loads;
    // All six loads are started before any is waited for, so template and atlas loads can ask for
    // the same atlas while it is still being decoded.
    for (int i = 0; i < 3; ++i) {
        loads.push_back(store.Start("Panels/Test/Dialog", AssetKind::Template));
        loads.push_back(store.Start("Atlases/Fix", AssetKind::SpriteAtlas));
    }
    for (const auto& load : loads) {
        load->Wait();
        EXPECT_NE(load->Result(), nullptr) << load->Path();
    }
    // The atlas holds three sprites, but blue is a PNG and never reaches the SVG decoder.
    EXPECT_EQ(decoders.svgCount, 2) << "red and sub/green, once each";
    EXPECT_LE(store.WorkerCount(), FileAssetStore::MAX_WORKERS);
    const auto atlas = LoadAndWait("Atlases/Fix", AssetKind::SpriteAtlas);
    ASSERT_NE(atlas, nullptr);
    ASSERT_NE(atlas->atlas, nullptr);
    EXPECT_EQ(atlas->atlas->name, "Fix");
    // Inside an atlas a sprite goes by its name below the atlas folder; the cache uses the full
    // name, Fix/sub/green.
    EXPECT_NE(atlas->atlas->Find("sub/green"), nullptr);
    EXPECT_EQ(decoders.svgCount, 2);
}

TEST_F(AssetPipelineTest, SoundsDecodeToSixteenBitSamplesAndFontsToTheirFiles) {
    store.SetDecoders(decoders.Make());
    const auto wide = LoadAndWait("Audio/beep", AssetKind::Sound);
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(wide->sound, nullptr);
    EXPECT_EQ(wide->sound->sampleRate, 8000);
    EXPECT_EQ(wide->sound->channels, 1);
    ASSERT_EQ(wide->sound->samples.size(), 80u);
    // 80 samples at 8000 a second last 0.01 s.
    EXPECT_NEAR(wide->sound->Seconds(), 0.01, 1e-9);
    // An 8-bit file becomes 16-bit samples of the same wave.
    const auto narrow = LoadAndWait("Audio/beep8", AssetKind::Sound);
    ASSERT_NE(narrow, nullptr);
    ASSERT_EQ(narrow->sound->samples.size(), 80u);
    for (size_t i = 0; i < 80; ++i) {
        // One step of an 8-bit sample is 256 steps of a 16-bit one, so the two waves may differ by
        // that much and still be the same.
        EXPECT_NEAR(narrow->sound->samples[i], wide->sound->samples[i], 256) << "sample " << i;
    }
    const auto font = LoadAndWait("Fonts/default", AssetKind::Font);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->font, nullptr);
    EXPECT_EQ(font->font->size, 24);
    EXPECT_EQ(font->font->file.filename(), "DejaVuSans.ttf");
}

TEST_F(AssetPipelineTest, PathsThatCannotLoadEndWithNothingAndSayWhy) {
    store.SetDecoders(decoders.Make());
    struct Case {
        const char* path;
        AssetKind kind;
        const char* why;
    };
    // The path with .. would lead back into the asset folder and is refused all the same, as are
    // an absolute path and one with backslashes. "Fix" names a real atlas but lacks the Atlases/
    // in front.
    const Case cases[] = {
        {"Panels/Test/Missing", AssetKind::Template, "no template"},
        {"Panels/Test/Broken", AssetKind::Template, "is malformed"},
        {"../ui/Panels/Test/Plain", AssetKind::Template, "refused"},
        {"/etc/hostname", AssetKind::Template, "refused"},
        {"Panels\\Test\\Plain", AssetKind::Template, "refused"},
        {"Atlases/Nowhere", AssetKind::SpriteAtlas, "no atlas Nowhere"},
        {"Fix", AssetKind::SpriteAtlas, "not an atlas path"},
        {"Audio/none", AssetKind::Sound, "no sound"},
        {"Fonts/none", AssetKind::Font, "no font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LoadAndWait(c.path, c.kind), nullptr);
        // A null result alone would not tell a refused path from a missing file, so the reason is
        // checked too.
        EXPECT_TRUE(HasProblem(c.why));
    }
    // A template naming an atlas that does not exist still loads, with the reason noted.
    const auto noAtlas = LoadAndWait("Panels/Test/NoAtlas", AssetKind::Template);
    ASSERT_NE(noAtlas, nullptr);
    EXPECT_TRUE(noAtlas->atlases.empty());
    EXPECT_TRUE(HasProblem("no atlas Nowhere"));
}

TEST_F(AssetPipelineTest, WithoutDecodersAtlasesKeepTheirSizesAndSoundsDoNotLoad) {
    // No SetDecoders here: the sizes still come from the files, but the pictures stay empty and
    // are kept out of the cache.
    const auto atlas = LoadAndWait("Atlases/Fix", AssetKind::SpriteAtlas);
    ASSERT_NE(atlas, nullptr);
    const DecodedSprite* red = atlas->atlas->Find("red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->nativeSize, (Vec2{20, 10}));
    EXPECT_TRUE(red->image.Empty());
    EXPECT_EQ(atlas->atlas->Find("blue")->nativeSize, (Vec2{4, 2}));
    EXPECT_EQ(sprites.Count(), 0u) << "nothing for the renderer to take";
    EXPECT_EQ(LoadAndWait("Audio/beep", AssetKind::Sound), nullptr);
    EXPECT_TRUE(HasProblem("no sound decoder"));
}

TEST_F(AssetPipelineTest, WaitingForLoadsMakesEveryLoadDoneAtItsFirstPoll) {
    store.SetDecoders(decoders.Make());
    store.SetWaitForLoads(true);
    for (int i = 0; i < 5; ++i) {
        const auto load = store.Start("Panels/Test/Dialog", AssetKind::Template);
        // Asked straight after Start with no Wait; without the setting the answer would hang on
        // how fast the workers are.
        EXPECT_TRUE(load->IsDone());
        EXPECT_NE(load->Result(), nullptr);
    }
}

TEST_F(AssetPipelineTest, TheRendererDrawsDecodedPixelsAndReadsTheFileOnlyForSpritesNobodyDecoded) {
    Node canvas("Canvas");
    canvas.sizeDelta = {720, 1280};
    Node* image = canvas.CreateChild("img");
    // Anchors from 0 to 1 with no extra size stretch the sprite over the whole canvas, so the
    // pixel in the middle surely belongs to it.
    image->anchorMin = {0, 0};
    image->anchorMax = {1, 1};
    image->sizeDelta = {0, 0};
    image->AddImage().sprite = "Fix/red";
    // The cache holds a green picture under the red sprite's name: what shows says where it came from.
    auto green = std::make_shared<DecodedSprite>();
    green->name = "Fix/red";
    green->nativeSize = {20, 10};
    green->image.width = 2;
    green->image.height = 2;
    green->image.pixels = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    sprites.Put(green);

    struct Case {
        bool useCache;
        SoftwareRenderer::Rgba expected;
        uint64_t fileLoads;
        uint64_t cacheUses;
    };
    for (const Case& c : {Case{false, {255, 0, 0, 255}, 1, 0}, Case{true, {0, 255, 0, 255}, 0, 1}}) {
        SCOPED_TRACE(c.useCache ? "with the cache" : "without it");
        // A new renderer for each case, so its counters start at zero and no texture is left from
        // the case before.
        SoftwareRenderer out(72, 128, ASSETS);
        ASSERT_TRUE(out.Ok());
        out.Tree().UseDecodedSprites(c.useCache ? &sprites : nullptr);
        out.Render(canvas);
        // The output is a tenth of the canvas each way, so (36, 64) is its centre.
        EXPECT_EQ(out.PixelAt(36, 64), c.expected);
        EXPECT_EQ(out.Tree().SpriteFileLoadCount(), c.fileLoads);
        EXPECT_EQ(out.Tree().SpriteCacheUseCount(), c.cacheUses);
    }
    // A disabled button greys the decoded picture too.
    image->AddClick().enabled = false;
    SoftwareRenderer out(72, 128, ASSETS);
    out.Tree().UseDecodedSprites(&sprites);
    out.Render(canvas);
    const auto grey = out.PixelAt(36, 64);
    // Plain green would give 0 for red and 255 for green; equal channels strictly between black
    // and white show that the greying was applied.
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
    EXPECT_GT(grey.g, 0);
    EXPECT_LT(grey.g, 255);
}

// A renderer that draws now and then gives back what it made from the decoded pixels, and draws the same picture
// from them again; a sprite it had to read from its file is kept, so the file is read once.
TEST_F(AssetPipelineTest, TexturesOfDecodedSpritesAreGivenBackAndMadeAgainFromTheSamePixels) {
    Node canvas("Canvas");
    canvas.sizeDelta = {720, 1280};
    // Makes a strip of the full canvas height between two fractions of its width.
    const auto place = [&canvas](const char* name, const char* sprite, float minX, float maxX) {
        Node* node = canvas.CreateChild(name);
        node->anchorMin = {minX, 0};
        node->anchorMax = {maxX, 1};
        node->sizeDelta = {0, 0};
        node->AddImage().sprite = sprite;
    };
    place("decoded", "Fix/red", 0.0f, 0.5f);
    place("from-file", "Fix/blue", 0.5f, 1.0f);
    auto green = std::make_shared<DecodedSprite>();
    green->name = "Fix/red";
    green->nativeSize = {20, 10};
    green->image.width = 2;
    green->image.height = 2;
    green->image.pixels = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    // Only Fix/red is put in the cache, so Fix/blue has to come from its file.
    sprites.Put(green);

    SoftwareRenderer out(72, 128, ASSETS);
    ASSERT_TRUE(out.Ok());
    out.Tree().UseDecodedSprites(&sprites);
    out.Render(canvas);
    // The halves meet at x = 36, so 18 and 54 are the middles of the left and the right strip.
    const SoftwareRenderer::Rgba left = out.PixelAt(18, 64);
    const SoftwareRenderer::Rgba right = out.PixelAt(54, 64);
    EXPECT_EQ(left, (SoftwareRenderer::Rgba{0, 255, 0, 255}));
    EXPECT_EQ(out.Tree().CachedSpriteCount(), 2u);

    // Counts from 2 because the first draw is done above. Each draw after a release takes the
    // decoded sprite from the cache once more, so the use count equals the draw's number, while
    // the file count stays at 1.
    for (int shot = 2; shot <= 3; ++shot) {
        SCOPED_TRACE("draw " + std::to_string(shot));
        out.Tree().ReleaseDecodedSprites();
        EXPECT_EQ(out.Tree().CachedSpriteCount(), 1u) << "only the sprite read from its file stays";
        out.Render(canvas);
        EXPECT_EQ(out.PixelAt(18, 64), left);
        EXPECT_EQ(out.PixelAt(54, 64), right);
        EXPECT_EQ(out.Tree().SpriteCacheUseCount(), static_cast<uint64_t>(shot));
        EXPECT_EQ(out.Tree().SpriteFileLoadCount(), 1u);
    }
}

} // namespace
} // namespace Zembrin::Engine
