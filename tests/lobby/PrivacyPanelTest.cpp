// The privacy gate: shown on the first start, its page buttons leave it open, the acceptance is kept for good.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/ConstData.h"
#include "engine/core/Input.h"
#include "engine/core/Platform.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Settings.h"
#include "lobby/LoadingTestFixture.h"
#include "lobby/PrivacyPanel.h"

namespace Zembrin {
namespace {

using PrivacyPanelTest = Testing::LoadingTest;

constexpr const char* TERMS = "Popup/PrivacyPanel/node_main/btn_terms";
constexpr const char* PRIVACY = "Popup/PrivacyPanel/node_main/btn_privacy";
constexpr const char* ACCEPT = "Popup/PrivacyPanel/node_main/btn_close";

TEST_F(PrivacyPanelTest, TheFirstStartShowsTheGateWhosePageButtonsNeitherAcceptNorClose) {
    Start();
    EXPECT_EQ(game->FirstPanel(), "PrivacyPanel");
    ASSERT_TRUE(FramesUntil([&] { return Find<PrivacyPanel>("PrivacyPanel") != nullptr; }));
    Frames(30); // past the opening

    // Two buttons tapped in three rounds make six taps, so the count of six opened pages below
    // means one page for each tap. The later rounds also need the gate to still take taps after
    // the earlier ones.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Tap(TERMS));
        ASSERT_TRUE(Tap(PRIVACY));
    }
    runtime->GetInput().TapKey(Engine::Keys::BACK); // the gate has no way out but acceptance
    Frames(30);

    const std::vector<std::string>& opened = runtime->GetPlatform().OpenedUrls();
    ASSERT_EQ(opened.size(), 6u);
    EXPECT_EQ(opened[0], "https://zembrin.example/qx5/terms.html");
    EXPECT_EQ(opened[1], "https://zembrin.example/qx5/privacy.html");
    EXPECT_NE(Find<PrivacyPanel>("PrivacyPanel"), nullptr) << "still open";
    // This checks that the key is absent, not that it holds 0, so a stored refusal would fail here
    // too.
    EXPECT_FALSE(runtime->Prefs().HasKey(ConstData::PREFS_KEY_AGREED));
    EXPECT_FALSE(Asked("LoadingPanel"));
}

TEST_F(PrivacyPanelTest, AcceptingStoresItOpensTheLoadingAndTheNextStartSkipsTheGate) {
    Start();
    ASSERT_TRUE(FramesUntil([&] { return Find<PrivacyPanel>("PrivacyPanel") != nullptr; }));
    Frames(30);
    ASSERT_TRUE(Tap(ACCEPT));
    // A missing key reads as the 0 passed here, so only a stored 1 passes. There is no further
    // wait after the tap: the value is stored and the panel gone by the time Tap returns.
    EXPECT_EQ(runtime->Prefs().GetInt(ConstData::PREFS_KEY_AGREED, 0), 1);
    EXPECT_EQ(Find<PrivacyPanel>("PrivacyPanel"), nullptr);
    // Loading() is tested for null first, because the loading panel may not exist yet in the first
    // frames after the tap.
    ASSERT_TRUE(FramesUntil([&] { return Loading() && Loading()->IsComplete(); })) << "the loading runs";
    EXPECT_TRUE(runtime->GetPlatform().OpenedUrls().empty());

    Restart();
    EXPECT_EQ(game->FirstPanel(), "LoadingPanel");
    Frames(2);
    EXPECT_NE(Loading(), nullptr);
    EXPECT_FALSE(Asked("PrivacyPanel"));
}

TEST_F(PrivacyPanelTest, AHostSettingThatIsNotAPlainHostOpensNothing) {
    // The setting is in place before the start. If a page path were joined on after "?x=", it
    // would become a query value and another page would open.
    runtime->GetSettings().Set(PrivacyPanel::LEGAL_HOST_SETTING, "zembrin.example/evil?x=");
    Start();
    ASSERT_TRUE(FramesUntil([&] { return Find<PrivacyPanel>("PrivacyPanel") != nullptr; }));
    Frames(30);
    ASSERT_TRUE(Tap(TERMS));
    EXPECT_TRUE(runtime->GetPlatform().OpenedUrls().empty());
    EXPECT_TRUE(Logged("not a plain host name"));
    EXPECT_NE(Find<PrivacyPanel>("PrivacyPanel"), nullptr);
}

TEST(PrivacyPanelUrl, OnlyAPlainHostNameWithAnOptionalPortMakesASecureAddress) {
    struct Case {
        const char* host;
        std::optional<std::string> url;
    };
    // The first two rows are accepted, and the port is kept in the address. Each later row breaks
    // one rule: empty, scheme, path, user part, query, empty label, leading dot, colon without a
    // port, letter in the port, space.
    const Case cases[] = {
        {"zembrin.example", "https://zembrin.example/qx5/terms.html"},
        {"legal.zembrin.example:8443", "https://legal.zembrin.example:8443/qx5/terms.html"},
        {"", std::nullopt},
        {"https://zembrin.example", std::nullopt},
        {"zembrin.example/other", std::nullopt},
        {"user@zembrin.example", std::nullopt},
        {"zembrin.example?x=1", std::nullopt},
        {"zembrin..example", std::nullopt},
        {".zembrin.example", std::nullopt},
        {"zembrin.example:", std::nullopt},
        {"zembrin.example:80a", std::nullopt},
        {"zembrin example", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrivacyPanel::LegalPageUrl(c.host, PrivacyPanel::TERMS_PAGE), c.url) << c.host;
    }
}

} // namespace
} // namespace Zembrin
