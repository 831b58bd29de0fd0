// A downloaded icon is checked through the engine's image decoder: a picture that decodes is taken, bytes
// that only look like one are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "config/IconSprite.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/Node.h"
#include "engine/headless/SoftwareRenderer.h"
#include "engine/sdl/SdlAssetDecoders.h"
#include "support/TestRuntime.h"

namespace Zembrin {
namespace {

class IconSpriteDecodeTest : public Testing::RuntimeTest {};

TEST_F(IconSpriteDecodeTest, APictureThatDecodesIsTakenAndOneWithBrokenPixelsIsNot) {
    runtime->Assets().SetDecoders(Engine::MakeSdlAssetDecoders());
    // A real 40 x 30 PNG, drawn by the software renderer.
    Engine::SoftwareRenderer renderer(40, 30, AssetDir());
    Engine::Node canvas("Canvas");
    canvas.sizeDelta = {40, 30};
    canvas.AddImage().color = Engine::Color::FromRgba(0x2DB36BFF);
    renderer.Render(canvas);
    const auto file = dataDir / "icon.png";
    ASSERT_TRUE(renderer.SavePng(file));
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string png = bytes.str();

    IconSprite icon;
    ASSERT_TRUE(IconSprite::Decode(png, icon));
    EXPECT_EQ(icon.width, 40);
    EXPECT_EQ(icon.height, 30);

    // The same header with its picture data overwritten: the header alone would pass.
    std::string broken = png;
    for (size_t i = 40; i < broken.size(); ++i) {
        broken[i] = static_cast<char>(0x5A);
    }
    IconSprite refused;
    EXPECT_FALSE(IconSprite::Decode(broken, refused));
    EXPECT_EQ(refused.width, 0);
}

} // namespace
} // namespace Zembrin
