// The interstitial after a visit to a side attraction, with a fixture panel standing in for one, and an advert
// on screen taking the taps meant for the panel under it.
#include <gtest/gtest.h>

#include "engine/core/SandboxAds.h"
#include "services/MyAdManager.h"
#include "ui/UiTestFixture.h"

namespace Zembrin {
namespace {

// A side attraction as every one of them uses the advert rule: cleared on opening, asked on closing.
class SideAttractionPanel : public Testing::ProbePanel {
public:
    void OpenPanel(const PanelArgs& args) override {
        ProbePanel::OpenPanel(args);
        Singleton<MyAdManager>::Instance().OnSideVisitOpen();
    }

protected:
    void OnClose() override {
        Singleton<MyAdManager>::Instance().OnSideVisitClose();
        ProbePanel::OnClose();
    }
};

class SideVisitAdvertTest : public Testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Singleton<MyAdManager>::Instance().Init();
        Seconds(1.0f);  // both adverts loaded
    }
    void WatchRewardedToTheEnd() {
        ASSERT_TRUE(Singleton<MyAdManager>::Instance().ShowRewardedVideo(nullptr, nullptr));
        Seconds(6.0f);
        runtime->Ads().Close();
    }
    void Tap(Engine::Vec2 pos) {
        runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Down, pos});
        Frame();
        runtime->GetInput().QueuePointer({Engine::PointerEvent::Kind::Up, pos});
        Frame();
    }
};

TEST_F(SideVisitAdvertTest, AVisitWithAWatchedVideoEndsWithoutAnInterstitialAndOneWithoutEndsWithOne) {
    auto first = Open<SideAttractionPanel>(UI_CANVAS_TYPE::Popup, "Panels/Test/Dialog");
    Frame(2);
    WatchRewardedToTheEnd();
    first->Close();
    Frame();
    EXPECT_FALSE(runtime->Ads().IsShowing());

    auto second = Open<SideAttractionPanel>(UI_CANVAS_TYPE::Popup, "Panels/Test/Dialog");
    Frame(2);
    second->Close();
    Frame();
    EXPECT_TRUE(runtime->Ads().IsShowing()) << "the interstitial loaded at start shows";
}

TEST_F(SideVisitAdvertTest, WhileAnAdvertShowsATapOnAButtonBeneathItDoesNothing) {
    auto panel = Open<SideAttractionPanel>(UI_CANVAS_TYPE::Popup, "Panels/Test/Dialog");
    Frame(2);
    Engine::Node* ok = panel->FindChild("node_main/btn_ok");
    ASSERT_NE(ok, nullptr);
    int taps = 0;
    panel->AddButtonClick(ok, [&] { ++taps; });
    Tap(ok->WorldCenter());
    ASSERT_EQ(taps, 1) << "the button works before the advert";

    ASSERT_TRUE(Singleton<MyAdManager>::Instance().ShowRewardedVideo(nullptr, nullptr));
    Tap(ok->WorldCenter());
    EXPECT_EQ(taps, 1);
    Ui().BackToLobby();
    Frame();
    EXPECT_TRUE(runtime->Ads().IsShowing()) << "going back to the lobby does not close an advert";
}

} // namespace
} // namespace Zembrin
