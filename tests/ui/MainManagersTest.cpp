// The application object drives the resource loader and the panel manager at their steps and clears them at
// shutdown.
#include <gtest/gtest.h>

#include "app/Main.h"
#include "ui/UiTestFixture.h"

namespace Zembrin {
namespace {

// Runs the real application object against the shipped assets, so that the managers are driven by
// its steps and not by the test.
class MainManagersTest : public Testing::UiTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }
    void SetUp() override {
        // This goes straight to the runtime's setup and passes over the one of UiTest.
        RuntimeTest::SetUp();
        TestReset();
        runtime->MakeCurrent();
        runtime->Assets().SetDecoders(Engine::MakeSdlAssetDecoders());
        // Loads are waited for, which lets a fixed number of frames be enough below.
        runtime->Assets().SetWaitForLoads(true);
    }
};

TEST_F(MainManagersTest, FramesLoadAndAdmitPanelsAndShutdownClearsBothManagers) {
    Main game;
    Engine::Runner runner(*runtime, game);
    runner.Create();
    runner.Start();
    EXPECT_EQ(Ui().GetCanvasTrasfrom(UI_CANVAS_TYPE::Balloon), runtime->FindPath("Balloon"));
    EXPECT_GE(Resources().mProcessorCount, 1);
    EXPECT_LE(Resources().mProcessorCount, 8);

    const auto panel = Open(UI_CANVAS_TYPE::Popup, "Panels/BootPanel");
    // These frames cover the whole path: the panel's template is loaded, the panel is admitted
    // under its canvas, and it receives updates.
    for (int i = 0; i < 3; ++i) {
        runner.Frame(1.0f / 60.0f);
    }
    EXPECT_TRUE(Ui().IsPanelExist<Testing::ProbePanel>());
    EXPECT_FALSE(panel->updateFrames.empty());
    EXPECT_NE(runtime->FindPath("Popup/BootPanel/txt_title"), nullptr);
    EXPECT_NE(Resources().GetAsset("Panels/BootPanel"), nullptr);
    EXPECT_GT(runtime->DecodedSprites().Count(), 0u) << "the boot atlas came decoded with the template";

    // The lists are looked at only after the shutdown step, which has to empty both.
    runner.Destroy();
    EXPECT_TRUE(Ui().openedPanel.empty());
    EXPECT_TRUE(Resources().mDicAaaet.empty());
}

} // namespace
} // namespace Zembrin
