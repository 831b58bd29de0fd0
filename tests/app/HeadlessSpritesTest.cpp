// The game in the headless host holds no sprite pixels: its atlases load their sizes only, and a screenshot draws
// each sprite from its file the first time it shows it, the very picture the window's decoded atlases give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/SpriteCache.h"
#include "engine/headless/SoftwareRenderer.h"
#include "engine/sdl/SdlAssetDecoders.h"
#include "support/GameHostTest.h"

namespace Zembrin {
namespace {

class HeadlessSpritesTest : public Testing::GameHostTest {};

TEST_F(HeadlessSpritesTest, TheLobbyKeepsNoPixelsAndItsShotIsThePictureOfTheDecodedAtlases) {
    Boot();
    Seconds(1.0f); // the lobby's entrances have moved in
    EXPECT_EQ(runtime->DecodedSprites().Count(), 0u) << "no atlas came with its pixels";
    const auto shot = dataDir / "lobby.png";
    ASSERT_TRUE(host->Screenshot(shot));

    // The same frame drawn from every atlas decoded as the window decodes them (at the headless host's scale).
    Engine::SpriteCache decoded;
    Engine::FileAssetStore store(AssetDir(), decoded);
    store.SetDecoders(Engine::MakeSdlAssetDecoders());
    for (const auto& folder : std::filesystem::directory_iterator(AssetDir() / "Atlases")) {
        if (folder.is_directory()) {
            const std::string path = "Atlases/" + folder.path().filename().string();
            ASSERT_NE(store.LoadNow(path, Engine::AssetKind::SpriteAtlas), nullptr) << path;
        }
    }
    ASSERT_GT(decoded.Count(), 100u);
    Engine::SoftwareRenderer fromPixels(720, 1280, AssetDir());
    fromPixels.Tree().UseDecodedSprites(&decoded);
    fromPixels.Render(runtime->Canvas(), &runtime->Overlay());

    std::ifstream in(shot, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto image = Engine::MakeSdlAssetDecoders().decodeImage(png);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 720);
    ASSERT_EQ(image->height, 1280);
    // Within a few levels: the two ways into the renderer blend through different pixel formats, and round so.
    int differing = 0;
    int coloured = 0;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const uint8_t* p = &image->pixels[(static_cast<size_t>(y) * 720 + static_cast<size_t>(x)) * 4];
            const auto expected = fromPixels.PixelAt(x, y);
            differing +=
                std::max({std::abs(p[0] - expected.r), std::abs(p[1] - expected.g), std::abs(p[2] - expected.b)}) > 6;
            coloured += p[0] + p[1] + p[2] > 0;
        }
    }
    EXPECT_EQ(differing, 0) << "pixels unlike the decoded atlases' picture";
    EXPECT_GT(coloured, 720 * 1280 * 9 / 10) << "the lobby's background and its buttons are drawn";
}

} // namespace
} // namespace Zembrin
