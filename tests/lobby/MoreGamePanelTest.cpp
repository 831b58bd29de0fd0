// The more-games list in the game itself, with its configuration served by a local server: the games of the
// configuration in force in their order (a game with a bad link dropped), the downloaded icons and the built-in
// pictures where an icon is loading or was refused, "Play" opening only what the platform accepts, the award paid
// once for ten seconds away and not for nine whatever the taps, and the lobby's button shown only while a game is
// advertised.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config/ConfigMgr.h"
#include "engine/core/HttpClient.h"
#include "engine/core/Node.h"
#include "engine/core/Platform.h"
#include "engine/core/Settings.h"
#include "engine/core/SpriteCache.h"
#include "engine/headless/SoftwareRenderer.h"
#include "lobby/MoreGameItem.h"
#include "lobby/MoreGamePanel.h"
#include "services/Localization.h"
#include "support/GameHostTest.h"
#include "support/LayoutCheck.h"
#include "support/LocalHttpServer.h"

namespace Zembrin {
namespace {

using Testing::LocalHttpServer;

// The name goes into the settings in Configure and is also the first segment of CONFIG_PATH. The
// two must agree, or the handler answers the configuration request with 404 and the game stays on
// its built-in list.
constexpr const char* CONTAINER = "zembrin-test";
// Compared whole with the path of each request, so it must match exactly what the game builds from
// the container name.
const std::string CONFIG_PATH = std::string("/") + CONTAINER + "/QX5/res/config.json";
// The parent of the list's rows, as a path from the canvas. The rows are found by walking its
// children, because their order changes as awards are paid.
constexpr const char* ROWS = "Popup/MoreGamePanel/node_main/list_items/content";

// A real PNG of that size, drawn by the software renderer: a game's picture on a pink ground.
std::string Png(const std::filesystem::path& dir, int width, int height) {
    // The canvas has the size of the image in pixels and the picture covers all of it, so the pink
    // shows only where the picture is transparent. The bytes go through a file because the
    // renderer saves to a path.
    Engine::SoftwareRenderer renderer(width, height, ZEMBRIN_DEFAULT_ASSET_DIR);
    Engine::Node canvas("Canvas");
    canvas.sizeDelta = {static_cast<float>(width), static_cast<float>(height)};
    canvas.AddImage().color = Engine::Color::FromRgba(0xE0457BFF);
    Engine::Node* picture = canvas.CreateChild("picture");
    picture->sizeDelta = canvas.sizeDelta;
    picture->AddImage().sprite = "MoreGame/icon_mahjong";
    renderer.Render(canvas);
    // Each call writes the same file, so a second call replaces the first picture. That is
    // harmless because the bytes are returned as a string before the next call. The file is read
    // in binary mode so that no byte is translated as a line ending.
    const auto file = dir / "icon.png";
    renderer.SavePng(file);
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs the whole game against a local server that hands out the configuration and the icons. A
// test chooses the body with Serve, starts the game, waits with Await until the configuration is
// in force, then works the list with OpenList, Row and Play.
class MoreGamePanelTest : public Testing::GameHostTest {
protected:
    // Both icons are drawn before the handler is installed and are not changed afterwards, so the
    // only body that changes under the server is the configuration.
    void SetUp() override {
        GameHostTest::SetUp();
        smallIcon = Png(dataDir, 96, 96);
        hugeIcon = Png(dataDir, 4200, 8); // wider than any icon the game takes
        server.SetHandler([this](const LocalHttpServer::Request& request) {
            std::lock_guard lock(mutex);
            if (request.Path() == CONFIG_PATH) {
                // An empty body means that nothing was served: the answer is 404 and IsRemote is
                // not expected to turn true. The test of the lobby's button relies on this for its
                // first starts, which show the built-in games.
                return LocalHttpServer::Reply{served.empty() ? 404 : 200, served};
            }
            if (request.Path() == "/icons/star.png") {
                return LocalHttpServer::Reply{200, smallIcon};
            }
            if (request.Path() == "/icons/huge.png") {
                return LocalHttpServer::Reply{200, hugeIcon};
            }
            return LocalHttpServer::Reply{404, "no such object"};
        });
    }
    // Points the game at this server in place of a real host. The origin is known only once the
    // server exists, so it is set here and not as a constant.
    void Configure() override {
        runtime->GetSettings().Set(ConfigMgr::CONFIG_HOST_SETTING, server.Origin());
        runtime->GetSettings().Set(ConfigMgr::CONFIG_CONTAINER_SETTING, CONTAINER);
    }
    // Replaces the body under the lock the handler takes, so a request gets either the old text or
    // the new one whole. It changes only later answers, not a configuration the game already
    // holds, which is why the tests call it before Boot or Restart.
    void Serve(const std::string& body) {
        std::lock_guard lock(mutex);
        served = body;
    }
    // Three games: one whose link is no page, one whose icon is too large to take.
    std::string ThreeGames() const {
        // The icon addresses are spliced in because the server's origin is known only at run time.
        // The bad link has the lowest sort and the same good icon as the first game, so only its
        // link can keep it off the list. The layout test looks for the closing bracket before
        // "ABTest" to add a game there, so that text must stay as it is.
        return R"J({"MoreGame": [
            {"Id": 21, "name": "Star Solitaire", "content": "Deal, stack and win.", "openLink": "https://games.example/star",
             "remoteIcon": ")J" +
               server.Url("/icons/star.png") + R"J(", "award": 300, "isOpen": 1, "sort": 1},
            {"Id": 22, "name": "Bad Link", "content": "Never listed.", "openLink": "javascript:alert(1)",
             "remoteIcon": ")J" +
               server.Url("/icons/star.png") + R"J(", "award": 999, "isOpen": 1, "sort": 0},
            {"Id": 23, "name": "Huge Icon", "content": "Its icon is refused.", "openLink": "https://games.example/huge?ref=7",
             "remoteIcon": ")J" +
               server.Url("/icons/huge.png") + R"J(", "award": 150, "isOpen": 1, "sort": 2}
        ], "ABTest": []})J";
    }
    // Frames (with real time for the network between them) until `done` holds.
    template <class F>
    bool Await(F done, float seconds = 20.0f) {
        // Each pass steps one frame and sleeps 10 ms, so the default of 20 seconds is 2000 passes
        // and at least 20 real seconds. The condition is asked before each frame and once more at
        // the end, so a result from the last frame still counts and `done` must bear being asked
        // again after it held.
        for (int i = 0; i < static_cast<int>(seconds * 100) && !done(); ++i) {
            host->StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    // Opens the list as a player does, through the lobby's button. The checks here are EXPECT,
    // since a gtest ASSERT cannot be used in a function that returns a value; callers therefore
    // test the result for null before using it.
    MoreGamePanel* OpenList() {
        EXPECT_TRUE(Run("tap Background/LobbyPanel/node_bottom/node_moreGame")) << host->LastError();
        EXPECT_TRUE(Until([] { return IsOpen("MoreGamePanel"); }, 5.0f));
        Seconds(0.6f); // its appear animation
        return Open<MoreGamePanel>("MoreGamePanel");
    }
    // Keeps the order of the games, so comparing the ids checks the sorting as well as the
    // membership.
    static std::vector<int32_t> Ids(const std::vector<MoreGameDefine>& games) {
        std::vector<int32_t> ids;
        for (const MoreGameDefine& game : games) {
            ids.push_back(game.Id);
        }
        return ids;
    }
    // The shown row that shows the game of that name, or null.
    Engine::Node* Row(const std::string& name) const {
        // A missing list ends the loop at once and gives null, so this may be called while the
        // panel is closed. Inactive rows are passed over: a row that is not on screen must not
        // count, whatever name its label still holds.
        Engine::Node* content = Find(ROWS);
        for (size_t i = 0; content && i < content->ChildCount(); ++i) {
            Engine::Node* row = content->Child(i);
            const Engine::Node* label = row->Find("bg/name");
            if (row->ActiveInHierarchy() && label && label->GetText() == name) {
                return row;
            }
        }
        return nullptr;
    }
    // A missing row is recorded as a failure and gives false, so the tap is not tried on null. The
    // row is looked up anew on each call, since a paid game moves down the list.
    bool Play(const std::string& name) {
        Engine::Node* row = Row(name);
        EXPECT_NE(row, nullptr) << name;
        return row && Run("tap " + runtime->PathOf(*row->Find("bg/button")));
    }
    // The links the platform was given, oldest first, so the latest are read from the end.
    const std::vector<std::string>& Opened() const { return runtime->GetPlatform().OpenedUrls(); }

    // Guards `served`, which the test writes and the server's handler reads.
    std::mutex mutex;
    std::string served;
    std::string smallIcon;
    std::string hugeIcon;
    // Declared last so that it is destroyed first, while the mutex and the bodies that its handler
    // reaches through `this` still exist.
    LocalHttpServer server;
};

TEST_F(MoreGamePanelTest, TheServedGamesAreListedWithTheirIconsOrTheBuiltInPictureAndTheBadLinkIsDropped) {
    Serve(ThreeGames());
    Boot();
    ASSERT_TRUE(Await([] { return Singleton<ConfigMgr>::Instance().IsRemote(); })) << "the configuration came";
    // Three requests are the configuration and the icons of the two games kept. Waiting only for
    // no pending request could succeed too early, before the icons were asked for.
    ASSERT_TRUE(Await([this] { return server.RequestCount() >= 3 && runtime->Http().Pending() == 0; }));
    MoreGamePanel* panel = OpenList();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Ids(panel->Shown()), (std::vector<int32_t>{21, 23})) << "the game with a bad link is dropped";
    EXPECT_EQ(TextAt("Popup/MoreGamePanel/node_main/txt_title"), "Reward Collection");

    Engine::Node* star = Row("Star Solitaire");
    Engine::Node* huge = Row("Huge Icon");
    ASSERT_NE(star, nullptr);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(Row("Bad Link"), nullptr);
    EXPECT_TRUE(star->Find("bg/icon")->ActiveInHierarchy()) << "its downloaded icon";
    EXPECT_FALSE(star->Find("bg/icon2")->ActiveInHierarchy());
    // A sprite name on the image is not enough: the name must also lead to a decoded picture.
    EXPECT_NE(runtime->DecodedSprites().Find(star->Find("bg/icon")->Image()->sprite), nullptr) << "ready to draw";
    EXPECT_FALSE(huge->Find("bg/icon")->ActiveInHierarchy()) << "the refused icon is not shown";
    EXPECT_TRUE(huge->Find("bg/icon2")->ActiveInHierarchy());
    EXPECT_EQ(huge->Find("bg/icon2")->Image()->sprite, "MoreGame/icon_game") << "the built-in picture";
    // An unpaid game shows its award and the coin on the button, with the "Play" label hidden; the
    // award test checks the reverse once it is paid.
    EXPECT_EQ(star->Find("bg/button/txt_gold")->GetText(), "300");
    EXPECT_TRUE(star->Find("bg/button/gold")->ActiveInHierarchy());
    EXPECT_FALSE(star->Find("bg/button/play")->ActiveInHierarchy());
    EXPECT_EQ(star->Find("bg/content")->GetText(), "Deal, stack and win.");

    // "Play" opens the game's page with the invitation, after a query the link already has.
    ASSERT_TRUE(Play("Star Solitaire"));
    ASSERT_TRUE(Play("Huge Icon"));
    // Must stop the test here: with fewer than two links, size() - 2 would wrap round to a huge
    // index.
    ASSERT_GE(Opened().size(), 2u);
    // A link without a query gets "?pid=", while the next one already has "?ref=7" and gets
    // "&pid=".
    EXPECT_EQ(Opened()[Opened().size() - 2], "https://games.example/star?pid=QX5-invite");
    EXPECT_EQ(Opened().back(), "https://games.example/huge?ref=7&pid=QX5-invite");
}

TEST_F(MoreGamePanelTest, TheAwardIsPaidOnceForTenSecondsAwayNotForNineWhateverTheTaps) {
    Serve(ThreeGames());
    Boot();
    ASSERT_TRUE(Await([] { return Singleton<ConfigMgr>::Instance().IsRemote(); }));
    MoreGamePanel* panel = OpenList();
    ASSERT_NE(panel, nullptr);
    // Awards are checked as differences from this amount, so the test does not depend on what a
    // new player starts with.
    const int32_t coins = Player().Coin;

    ASSERT_TRUE(Play("Star Solitaire"));
    ASSERT_TRUE(Run("clock pause 9")) << host->LastError();
    Seconds(0.5f);
    EXPECT_EQ(Player().Coin, coins) << "nine seconds away pay nothing";
    // If the click stayed pending, a later absence could pay for this visit.
    EXPECT_FALSE(Singleton<ConfigMgr>::Instance().IsClickItemPending()) << "and the click is forgotten";

    // Three taps before a single absence: the award must come to 300, not 900.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Play("Star Solitaire"));
    }
    ASSERT_TRUE(Run("clock pause 10")) << host->LastError();
    Seconds(0.5f);
    EXPECT_EQ(Player().Coin, coins + 300) << "ten seconds away pay the award once, however many taps";
    EXPECT_EQ(Player().moreGameAwardList, (std::vector<int32_t>{21}));
    // Paid: it sinks behind the unpaid game and shows "Play" instead of the award.
    EXPECT_EQ(Ids(panel->Shown()), (std::vector<int32_t>{23, 21}));
    Engine::Node* star = Row("Star Solitaire");
    ASSERT_NE(star, nullptr);
    EXPECT_TRUE(star->Find("bg/button/play")->ActiveInHierarchy());
    EXPECT_EQ(star->Find("bg/button/play")->GetText(), "Play");
    EXPECT_FALSE(star->Find("bg/button/gold")->ActiveInHierarchy());

    // Another visit never pays the same game again; the other game pays its own award.
    ASSERT_TRUE(Play("Star Solitaire"));
    // Nothing is checked straight after this visit; the sum below covers it. A second payment for
    // the first game would give 300 + 300 + 150 instead of 300 + 150, and its id would be expected
    // only once in the list.
    ASSERT_TRUE(Run("clock pause 30")) << host->LastError();
    ASSERT_TRUE(Play("Huge Icon"));
    ASSERT_TRUE(Run("clock pause 12")) << host->LastError();
    Seconds(0.5f);
    EXPECT_EQ(Player().Coin, coins + 300 + 150);
    EXPECT_EQ(Player().moreGameAwardList, (std::vector<int32_t>{21, 23}));
    Seconds(2.0f);
    EXPECT_TRUE(Save().Flush());
}

TEST_F(MoreGamePanelTest, TheLobbysButtonShowsOnlyWhileTheConfigurationAdvertisesAGame) {
    // No server configuration: the built-in one, with its two games and their built-in pictures.
    for (const float height : {1280.0f, 1600.0f}) {
        // Names the height in the message of any failure inside the pass. The heights stand for
        // two screen shapes on a canvas 720 wide: 1280 is 720x1280, and 1600 is 1080x2400, since
        // 2400 / 1080 * 720 = 1600.
        SCOPED_TRACE(height);
        Restart(Testing::HOST_T0_MILLIS, 60.0f, height);
        const std::string lobby = "Background/LobbyPanel/";
        ASSERT_TRUE(Shown(lobby + "node_bottom/node_moreGame"));
        // The button keeps clear of the lobby's other buttons and its label fits in every language.
        std::vector<const Engine::Node*> parts;
        for (const char* path : {"node_bottom/node_moreGame", "node_classic/btn_play", "node_bottom/node_gift",
                                 "node_bottom/node_sale", "node_bottom/node_advertise"}) {
            // The order matters: the more-games button comes first, and parts[0] is used below for
            // its box and its label.
            parts.push_back(Find(lobby + path));
            ASSERT_NE(parts.back(), nullptr) << path;
        }
        EXPECT_EQ(Testing::OverlapProblems(parts, nullptr), std::vector<std::string>{});
        const Engine::Rect box = Testing::WorldBox(*parts[0]);
        // World coordinates have their origin at the centre of the canvas, so the bottom edge is
        // at -640 for a height of 1280 and at -800 for 1600, and the left edge of the 720 wide
        // canvas is at -360.
        EXPECT_GE(box.y, -height / 2);
        EXPECT_GE(box.x, -360.0f);
        for (const int language : Localization::LANGUAGES) {
            SCOPED_TRACE(language);
            Singleton<Localization>::Instance().SetLanguage(language);
            EXPECT_EQ(Testing::FitProblems(*parts[0], parts[0]), std::vector<std::string>{});
        }
        // Back to English before the screenshot, so that it does not show the last language of the
        // loop.
        Singleton<Localization>::Instance().SetLanguage(Localization::ENGLISH);
        ShotIfAsked(std::string("lobby-moregame-button-") + (height > 1280.0f ? "1080x2400" : "720x1280") + ".png");
    }
    Restart(Testing::HOST_T0_MILLIS);
    MoreGamePanel* panel = OpenList();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Ids(panel->Shown()), (std::vector<int32_t>{1, 2}));
    Engine::Node* first = Row("Zembrin Solitaire");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Find("bg/icon2")->Image()->sprite, "MoreGame/icon_solitaire");
    ASSERT_TRUE(Run("tap Popup/MoreGamePanel/node_main/btn_close")) << host->LastError();
    EXPECT_TRUE(Until([] { return !IsOpen("MoreGamePanel"); }, 2.0f));

    // A served configuration whose games are all switched off: the button goes once it is in force.
    Serve(R"({"MoreGame": [{"Id": 5, "name": "Off", "openLink": "https://games.example/off", "isOpen": 0}],
              "ABTest": []})");
    Restart(Testing::HOST_T0_MILLIS + 60000);
    // Without this wait the next check could look at the built-in configuration, whose two games
    // keep the button shown. The served game has a good link, so only its isOpen of 0 can hide the
    // button.
    ASSERT_TRUE(Await([] { return Singleton<ConfigMgr>::Instance().IsRemote(); }));
    Seconds(0.1f);
    EXPECT_FALSE(Shown("Background/LobbyPanel/node_bottom/node_moreGame"));
}

TEST_F(MoreGamePanelTest, TheListFitsEveryLanguageAndItsRowsTakeAFingerAtBothHeights) {
    // The edit below replaces one character, the bracket that closes the list of games, with a
    // comma, the new game and the bracket again, so the text stays valid JSON.
    std::string games = ThreeGames();
    // A fourth game whose name and description are far too long for a row: they shrink, then are cut.
    games.replace(games.find("], \"ABTest\""), 1,
                  R"J(, {"Id": 24, "name": "The Extraordinarily Long Named Adventure Game Deluxe Edition",
                     "content": "A description that goes on and on about dragons, castles, treasure, friends and foes, far beyond two lines.",
                     "openLink": "https://games.example/long", "award": 100000, "isOpen": 1, "sort": 3}])J");
    Serve(games);
    for (const float height : {1280.0f, 1600.0f}) {
        SCOPED_TRACE(height);
        Restart(Testing::HOST_T0_MILLIS, 60.0f, height);
        ASSERT_TRUE(Await([] { return Singleton<ConfigMgr>::Instance().IsRemote(); }));
        ASSERT_TRUE(Await([this] { return runtime->Http().Pending() == 0; }));
        MoreGamePanel* panel = OpenList();
        ASSERT_NE(panel, nullptr);
        // Four games are served and the one with the bad link is dropped, which leaves 21, 23 and
        // 24.
        ASSERT_EQ(panel->Shown().size(), 3u);
        std::vector<const Engine::Node*> parts;
        for (const char* path :
             {"node_main/img_title", "node_main/btn_close", "node_main/txt_content", "node_main/list_items"}) {
            // The list itself is the last of the four, parts[3], which the check of the rows below
            // uses as its box.
            parts.push_back(panel->FindChild(path));
        }
        std::vector<const Engine::Node*> rows;
        std::vector<std::string> downloaded;
        Engine::Node* content = Find(ROWS);
        for (size_t i = 0; i < content->ChildCount(); ++i) {
            const Engine::Node* row = content->Child(i);
            // Only rows on screen are measured. An inactive one could lie over another and be
            // reported as an overlap that no player sees.
            if (row->ActiveInHierarchy()) {
                rows.push_back(row);
                const Engine::Node* icon = row->Find("bg/icon");
                // Only a row that shows a download adds its sprite name, for the screenshot. The
                // refused icon is hidden, and the long-named game has no remoteIcon at all.
                if (icon->ActiveInHierarchy()) {
                    downloaded.push_back(icon->Image()->sprite);
                }
            }
        }
        EXPECT_EQ(rows.size(), 3u);
        EXPECT_EQ(Testing::OverlapProblems(parts, nullptr), std::vector<std::string>{});
        EXPECT_EQ(Testing::OverlapProblems(rows, nullptr), std::vector<std::string>{});
        for (const Engine::Node* row : rows) {
            // Compares the bottom edges, y growing upwards: the lowest of the three rows must not
            // hang below the list.
            EXPECT_TRUE(Testing::WorldBox(*row).y >= Testing::WorldBox(*parts[3]).y) << "inside the list";
        }
        EXPECT_EQ(Testing::FitProblems(*panel->Root(), panel->Root(), 48.0f, MoreGameItem::MIN_CONTENT_SIZE), std::vector<std::string>{});
        const Engine::Node* longName = nullptr;
        for (const Engine::Node* row : rows) {
            // Found by its beginning because its end may have been cut; rfind from position 0
            // matches only at the start of the text.
            if (row->Find("bg/name")->GetText().rfind("The ", 0) == 0) {
                longName = row;
            }
        }
        ASSERT_NE(longName, nullptr);
        EXPECT_NE(longName->Find("bg/name")->GetText().find("..."), std::string::npos) << "cut to fit";
        ShotIfAsked(std::string("moregame-list-") + (height > 1280.0f ? "1080x2400" : "720x1280") + ".png", downloaded);
        for (const int language : Localization::LANGUAGES) {
            SCOPED_TRACE(language);
            // The language changes while the panel is open, so the rows already built must fit
            // their new texts too, not only freshly opened ones.
            Singleton<Localization>::Instance().SetLanguage(language);
            EXPECT_EQ(Testing::FitProblems(*panel->Root(), panel->Root(), 48.0f, MoreGameItem::MIN_CONTENT_SIZE),
                      std::vector<std::string>{});
        }
        Singleton<Localization>::Instance().SetLanguage(Localization::ENGLISH);
    }
}

} // namespace
} // namespace Zembrin
