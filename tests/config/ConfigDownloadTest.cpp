// The configuration download at start and the icon downloads, against a real HTTP client and a local server: a
// good body is put in force (group drawn, icons fetched, banner shown), anything else leaves the built-in copy.
#include <gtest/gtest.h>

#include <algorithm>

#include <mutex>
#include <string>
#include <vector>

#include "config/ConfigMgrFixture.h"
#include "engine/core/HttpClient.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/Settings.h"
#include "services/MyAdManager.h"
#include "support/FrameLoop.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedAnswers.h"

namespace Zembrin {
namespace {

using Testing::LocalHttpServer;

constexpr const char* CONTAINER = "zembrin-test";
// With the container above, this is "/zembrin-test/QX5/res/config.json". The handler compares
// whole paths with it, so it must match the path that ConfigMgr builds from the container setting.
const std::string CONFIG_PATH = std::string("/") + CONTAINER + "/QX5/res/config.json";

// A PNG file's first bytes: enough for the icon check, which reads only the header.
std::string PngHeader() {
    // The literal holds zero bytes, so its length is given: 8 signature bytes, 8 of chunk length
    // and name, 13 of header data and 4 of checksum make 33. Both sides are 0x40, the 64 pixels
    // the first test expects.
    return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x40\0\0\0\x40\x08\x06\0\0\0\0\0\0\0", 33);
}

// Each test sets the reply for the configuration path, lets the game's own start-up send the
// request, and steps frames until the client is idle. The results are then read from the manager,
// the save record, the log and the server's list of requests.
class ConfigDownloadTest : public Testing::ConfigMgrTest {
protected:
    // The handler is installed before the base set-up, which builds the runtime and calls Attach.
    // No request can then arrive before there is an answer for it.
    void SetUp() override {
        server.SetHandler([this](const LocalHttpServer::Request& request) {
            if (request.Path() == CONFIG_PATH) {
                // The reply is copied into the return value while the lock is still held, so a
                // test that changes it meanwhile cannot tear it.
                std::lock_guard lock(replyMutex);
                return configReply;
            }
            // rfind with position 0 is a prefix test. The bad icon is answered with status 200, so
            // only its bytes can get it refused.
            if (request.Path().rfind("/icons/", 0) == 0) {
                return request.Path() == "/icons/bad.png" ? LocalHttpServer::Reply{200, "GIF89a not a png"}
                                                          : LocalHttpServer::Reply{200, PngHeader()};
            }
            return LocalHttpServer::Reply{404, "no such object"};
        });
        ConfigMgrTest::SetUp();
    }
    // Restart calls this again for the new runtime, so the host and container survive a simulated
    // new process.
    void Attach() override {
        ConfigMgrTest::Attach();
        runtime->GetSettings().Set(ConfigMgr::CONFIG_HOST_SETTING, server.Origin());
        runtime->GetSettings().Set(ConfigMgr::CONFIG_CONTAINER_SETTING, CONTAINER);
    }

    // A served configuration with three games (one switched off) whose icons lie on the server, and an A/B test
    // that puts everyone in group A.
    std::string Served() const {
        // The icon addresses are put in at run time because they depend on the server's origin.
        // Rates 1 and 0 give a total of 1, so the only possible draw is 0, which is below Rate_A
        // and means group A.
        return R"({"MoreGame": [
            {"Id": 11, "name": "Eleven", "openLink": "https://eleven.example/", "award": 500, "isOpen": 1,
             "remoteIcon": ")" +
               server.Url("/icons/11.png") + R"("},
            {"Id": 12, "name": "Twelve", "openLink": "https://twelve.example/", "award": 20, "isOpen": 1,
             "remoteIcon": ")" +
               server.Url("/icons/bad.png") + R"("},
            {"Id": 13, "name": "Thirteen", "openLink": "https://thirteen.example/", "isOpen": 0,
             "remoteIcon": ")" +
               server.Url("/icons/13.png") + R"("}
        ], "ABTest": [{"Id": "1", "Key": "AD_Test", "Rate_A": 1, "Rate_B": 0}]})";
    }

    // The loading screen's step: the stored record is loaded and the download starts.
    void StartAndWait() {
        Save().DataInit();
        // An idle client alone proves nothing, since it is also idle before the first request. The
        // count covers the server's whole life, so this wait suits only the first download of a
        // test.
        Testing::StepUntil(gameFrame, [this] { return server.RequestCount() > 0 && runtime->Http().Pending() == 0; });
    }

    std::vector<std::string> RequestedPaths() {
        std::vector<std::string> paths;
        for (const LocalHttpServer::Request& request : server.Requests()) {
            paths.push_back(request.Path());
        }
        return paths;
    }

    void SetConfigReply(LocalHttpServer::Reply reply) {
        std::lock_guard lock(replyMutex);
        configReply = std::move(reply);
    }

    // Before the server, which answers from them on its own threads until it is gone.
    std::mutex replyMutex;
    LocalHttpServer::Reply configReply{200, ""};
    LocalHttpServer server;
};

TEST_F(ConfigDownloadTest, AGoodBodyIsPutInForceDrawsTheGroupFetchesTheIconsAndShowsTheBanner) {
    // Group 0 means none drawn yet; with a stored group the draw would be skipped.
    StoreRecordWithGroup(0);
    runtime->GetPlatform().SetScreenSize({1080, 2160});
    // The advert service is ready before the download starts, so the banner request can follow the
    // draw at once.
    Singleton<MyAdManager>::Instance().Init();
    Testing::StepUntil(gameFrame, [] { return Singleton<MyAdManager>::Instance().IsInitSuccess(); });
    SetConfigReply({200, Served()});

    StartAndWait();
    EXPECT_TRUE(Mgr().IsRemote());
    ASSERT_EQ(Mgr().GetMoreGameConf().size(), 3u);
    EXPECT_EQ(Mgr().GetMoreGameConf()[0].Id, 11);
    EXPECT_EQ(Mgr().GetMoreGameById(1), nullptr) << "the built-in list is gone";

    // One request for the file, then one per listed game's icon (the icons in parallel, so in either order).
    std::vector<std::string> paths = RequestedPaths();
    ASSERT_FALSE(paths.empty());
    // The first entry stays out of the sort, so the comparison still proves that the configuration
    // was asked for before the icons. Game 13 is switched off and its icon is absent.
    std::sort(paths.begin() + 1, paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{CONFIG_PATH, "/icons/11.png", "/icons/bad.png"}));
    const IconSprite* icon = Mgr().GetSpriteByUrl(server.Url("/icons/11.png"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 64);
    EXPECT_EQ(Mgr().GetSpriteByUrl(server.Url("/icons/bad.png")), nullptr) << "not a picture";
    // Two icon files came back but only one was kept; the refused one announces nothing.
    EXPECT_EQ(Count(ConstData::EVENTS_MORE_GAME_UPDATE), 1u);

    EXPECT_EQ(Mgr().GetAdTestValue(), 1);
    EXPECT_EQ(Save().PlayerData().ShowAd, 1);
    EXPECT_EQ(AnalyticsNames(), (std::vector<std::string>{"ad_test", "login_download_config"}));
    EXPECT_EQ(Logged("Req Show Banner"), 1u);
    EXPECT_GE(Logged(">>>>>>>>>>>>remote config: "), 1u);
}

TEST_F(ConfigDownloadTest, AnyOtherAnswerLeavesTheBuiltInCopyAndStillDrawsTheGroup) {
    // This is valid JSON of an accepted shape, so only its length can get it refused.
    const std::string padded = R"({"MoreGame": [], "note": ")" + std::string(300 * 1024, 'x') + R"("})";
    // The server error carries a good body, which shows that the status decides before the content
    // does.
    const std::vector<std::pair<std::string, LocalHttpServer::Reply>> cases{
        {"a failed request", {404, "no such object"}},
        {"a server error", {500, Served()}},
        {"a body that is not JSON", {200, "<html>maintenance</html>"}},
        {"a body of the wrong shape", {200, R"({"MoreGame": {"Id": 1}})"}},
        {"a body over the cap", {200, padded}},
    };
    for (const auto& [name, reply] : cases) {
        Restart();
        // The server outlives Restart and keeps counting, so each case waits for one request more
        // than it started with.
        const size_t before = server.RequestCount();
        StoreRecordWithGroup(0);
        SetConfigReply(reply);
        Save().DataInit();
        Testing::StepUntil(gameFrame, [&] { return server.RequestCount() > before && runtime->Http().Pending() == 0; });
        EXPECT_FALSE(Mgr().IsRemote()) << name;
        ASSERT_EQ(Mgr().GetMoreGameConf().size(), 3u) << name;
        // The served configuration lists three games too, so the size alone would not tell the two
        // apart; the name does.
        EXPECT_EQ(Mgr().GetMoreGameConf()[0].name, "One") << name;
        EXPECT_EQ(server.RequestCount(), before + 1) << name << ": one attempt, no icons";
        // The built-in rates are even and the draw is not scripted here, so either group is right.
        EXPECT_GT(Mgr().GetAdTestValue(), 0) << name << ": the built-in test still draws";
        EXPECT_EQ(AnalyticsNames(), (std::vector<std::string>{"ad_test"})) << name;
        EXPECT_GE(Logged("the configuration in force stays"), 1u) << name;
    }
}

TEST_F(ConfigDownloadTest, WithoutAHostNothingIsSentAndTheBuiltInTestDraws) {
    runtime->GetSettings().Set(ConfigMgr::CONFIG_HOST_SETTING, "");
    StoreRecordWithGroup(0);
    Save().DataInit();
    // There is no event to wait for when nothing should happen, so a fixed time is stepped
    // instead.
    Testing::StepFor(gameFrame, std::chrono::milliseconds(100));
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_FALSE(Mgr().IsRemote());
    EXPECT_GT(Mgr().GetAdTestValue(), 0);
}

// The same address is started twice with no frame between, so both requests reach the server. The
// second answer neither adds a sprite nor announces again, which is why three requests end in one
// event.
TEST_F(ConfigDownloadTest, AnIconIsCachedOnceHoweverOftenItIsFetched) {
    const std::string url = server.Url("/icons/7.png");
    Mgr().StartLoadUrl(url);
    Mgr().StartLoadUrl(url);
    Mgr().StartLoadUrl(server.Url("/gone/7.png"));
    Testing::StepUntil(gameFrame, [this] { return server.RequestCount() == 3 && runtime->Http().Pending() == 0; });
    EXPECT_NE(Mgr().GetSpriteByUrl(url), nullptr);
    EXPECT_EQ(Count(ConstData::EVENTS_MORE_GAME_UPDATE), 1u);
    EXPECT_EQ(Mgr().GetSpriteByUrl(server.Url("/gone/7.png")), nullptr) << "a 404 answer is no icon";
}

} // namespace
} // namespace Zembrin
