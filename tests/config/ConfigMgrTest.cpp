// The remote configuration without the network: reading a configuration defensively, the advertising A/B draw,
// the long-screen banner rule with the advert service and its retry, the more-games award, the icon checks and
// the download address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ConfigMgrFixture.h"
#include "config/IconSprite.h"
#include "config/ScriptedDraws.h"
#include "config/configConfig.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "engine/core/SandboxAds.h"
#include "engine/core/Settings.h"
#include "services/MyAdManager.h"
#include "support/FrameLoop.h"

namespace Zembrin {
namespace {

using Testing::ScriptedDraws;

// ---- Reading a configuration ----

TEST(configConfigTest, ATextThatIsNotAWholeConfigurationIsRefusedWithItsReason) {
    // A sound entry, used where the fault lies in the text around it: too many bytes or too many
    // games.
    const std::string game = R"({"Id": 1, "openLink": "https://a.example/", "award": 10})";
    // Each text has one fault. The byte C3 opens a two-byte UTF-8 sequence that 28 cannot
    // continue; 99999999999 is above the 32-bit limit of 2147483647; and the overlong text only
    // has trailing spaces, which JSON allows, so its length alone is at fault. One entry of a
    // wrong type refuses the whole text, not just that entry.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"not JSON", "{\"MoreGame\": "},
        {"not UTF-8", "{\"MoreGame\": [{\"name\": \"\xC3\x28\"}]}"},
        {"an array", "[]"},
        {"a text", "\"config\""},
        {"an object of neither list", R"({"Other": []})"},
        {"a list that is an object", R"({"MoreGame": {}})"},
        {"an entry that is a number", R"({"MoreGame": [1]})"},
        {"a text Id", R"({"MoreGame": [{"Id": "1", "openLink": "https://a.example/"}]})"},
        {"a fractional award", R"({"MoreGame": [{"Id": 1, "openLink": "https://a.example/", "award": 1.5}]})"},
        {"an award beyond 32 bits",
         R"({"MoreGame": [{"Id": 1, "openLink": "https://a.example/", "award": 99999999999}]})"},
        {"a name that is a list", R"({"MoreGame": [{"Id": 1, "name": ["x"], "openLink": "https://a.example/"}]})"},
        {"a name far too long",
         R"({"MoreGame": [{"Id": 1, "name": ")" + std::string(5000, 'x') + R"(", "openLink": "https://a.example/"}]})"},
        {"a boolean rate", R"({"ABTest": [{"Key": "AD_Test", "Rate_A": true, "Rate_B": 1}]})"},
        {"a negative rate", R"({"ABTest": [{"Key": "AD_Test", "Rate_A": -1, "Rate_B": 1}]})"},
        {"an absurd rate", R"({"ABTest": [{"Key": "AD_Test", "Rate_A": 2000000000, "Rate_B": 1}]})"},
        {"deep nesting", R"({"MoreGame": [)" + std::string(1000, '[') + std::string(1000, ']') + "]}"},
        {"too long", R"({"MoreGame": [)" + game + "]}" + std::string(configConfig::MAX_TEXT_BYTES, ' ')},
    };
    for (const auto& [name, text] : cases) {
        // The reason starts empty for each case, so one left by an earlier refusal cannot pass for
        // this one.
        std::string why;
        EXPECT_FALSE(configConfig::Read(text, why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
    std::string many = R"({"MoreGame": [)";
    // The loop runs up to and including MAX_GAMES, which makes one entry more than the cap. Such a
    // list is refused whole, not cut to size.
    for (size_t i = 0; i <= configConfig::MAX_GAMES; ++i) {
        many += (i ? "," : "") + game;
    }
    std::string why;
    EXPECT_FALSE(configConfig::Read(many + "]}", why)) << "more games than the cap";
}

// Reading needs no runtime, but these tests also check the captured log or the manager, so they
// use the fixture.
class ConfigReadTest : public Testing::ConfigMgrTest {};

// A value of the right type but out of bounds costs only its own game, while a wrong type refuses
// the whole text. The award bound is inclusive: 100000 is kept and 100001 is dropped.
TEST_F(ConfigReadTest, GamesWithAnUnsafeLinkOrAnAbsurdAwardAreDroppedAndTheRestKept) {
    // The raw string has its own delimiter because the text contains a closing bracket followed by
    // a quote, in the javascript link, which would end a plain one.
    const std::string text = R"json({"MoreGame": [
        {"Id": 1, "name": "Kept", "openLink": "https://a.example/app", "award": 100000, "sort": null},
        {"Id": 2, "openLink": "http://b.example/app", "award": 10},
        {"Id": 3, "openLink": "javascript:alert(1)", "award": 10},
        {"Id": 4, "openLink": "https://c.example/a b", "award": 10},
        {"Id": 5, "openLink": "", "award": 10},
        {"Id": 6, "openLink": "https://d.example/", "award": 100001},
        {"Id": 7, "openLink": "https://e.example/", "award": -1},
        {"Id": 8, "openLink": "itms-apps://itunes.example/app/8", "isOpen": 1, "extra": {"ignored": [1]}}
    ], "ABTest": null})json";
    std::string why;
    const auto config = configConfig::Read(text, why);
    ASSERT_TRUE(config) << why;
    ASSERT_EQ(config->MoreGame.size(), 2u);
    EXPECT_EQ(config->MoreGame[0].name, "Kept");
    EXPECT_EQ(config->MoreGame[0].award, 100000);
    EXPECT_EQ(config->MoreGame[0].sort, 0) << "a null member keeps its default";
    // Game 8 is kept with a store link, an unknown member that is ignored and no award at all. The
    // kept games close up, so it is second in the list.
    EXPECT_EQ(config->MoreGame[1].Id, 8);
    EXPECT_TRUE(config->ABTest.empty());
    // Each dropped game leaves one log line with its Id and the cause, so a faulty entry can be
    // found in the file.
    for (const char* id : {"2 ", "3 ", "4 ", "5 "}) {
        EXPECT_EQ(Logged(std::string("advertised game ") + id + "is dropped: its link"), 1u) << id;
    }
    EXPECT_EQ(Logged("advertised game 6 is dropped: its award 100001"), 1u);
    EXPECT_EQ(Logged("advertised game 7 is dropped: its award -1"), 1u);
}

TEST(configConfigTest, TheShippedCopyReadsWithTheAdTestAndTheTwoPicturedGames) {
    // This reads the game's real asset, not the fixture's copy, so an edit that breaks the shipped
    // file fails here.
    std::ifstream stream(std::filesystem::path(ZEMBRIN_DEFAULT_ASSET_DIR) / "Config" / "config.json");
    // The brackets around the first iterator are needed: without them the line would declare a
    // function instead of a string.
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    std::string why;
    const auto config = configConfig::Read(text, why);
    ASSERT_TRUE(config) << why;
    ASSERT_GE(config->MoreGame.size(), 2u);
    EXPECT_EQ(config->MoreGame[0].Id, 1);
    EXPECT_EQ(config->MoreGame[1].Id, 2);
    for (const MoreGameDefine& game : config->MoreGame) {
        EXPECT_TRUE(ConfigMgr::IsIconUrlAllowed(game.remoteIcon)) << game.Id;
    }
    ASSERT_EQ(config->ABTest.size(), 1u);
    EXPECT_EQ(config->ABTest[0].Key, ConfigMgr::AD_TEST_KEY);
    // With a zero Rate_A no player could be drawn into group A, the one group that gets the
    // banner.
    EXPECT_GT(config->ABTest[0].Rate_A, 0);
}

TEST_F(ConfigReadTest, TheBuiltInCopyIsInForceAfterInitAndLooksUpByIdAndKey) {
    EXPECT_FALSE(Mgr().IsRemote());
    ASSERT_EQ(Mgr().GetMoreGameConf().size(), 3u);
    ASSERT_NE(Mgr().GetMoreGameById(2), nullptr);
    EXPECT_EQ(Mgr().GetMoreGameById(2)->award, 300);
    EXPECT_EQ(Mgr().GetMoreGameById(9), nullptr);
    EXPECT_NE(Mgr().GetABTestConstant("AD_Test"), nullptr);
    EXPECT_EQ(Mgr().GetABTestConstant("ad_test"), nullptr) << "the key matches exactly";

    // InitConfig reads the file again. A built-in copy that cannot be read leaves an empty list,
    // not the earlier one, whereas a refused download keeps what is in force.
    WriteBuiltIn("not a configuration");
    Mgr().InitConfig();
    EXPECT_TRUE(Mgr().GetMoreGameConf().empty());
    EXPECT_EQ(Logged("the built-in configuration"), 1u);
}

// ---- The advertising group ----

class AdTestDrawTest : public Testing::ConfigMgrTest {};

// One number r is drawn from 0 up to, but not including, the sum of the rates; r below Rate_A is
// group A and the rest is group B. With 50 and 50, 49 gives A and 50 gives B. With 7 and 0 the sum
// is 7, so the rates need not add up to 100.
TEST_F(AdTestDrawTest, TheRatesHoldExactly) {
    struct Case {
        std::string rates;
        int r;
        int32_t group;
        int total;
    };
    const std::vector<Case> cases{
        {R"("Rate_A": 50, "Rate_B": 50)", 0, 1, 100},  {R"("Rate_A": 50, "Rate_B": 50)", 49, 1, 100},
        {R"("Rate_A": 50, "Rate_B": 50)", 50, 2, 100}, {R"("Rate_A": 50, "Rate_B": 50)", 99, 2, 100},
        {R"("Rate_A": 7, "Rate_B": 0)", 6, 1, 7},      {R"("Rate_A": 0, "Rate_B": 3)", 0, 2, 3}};
    for (const Case& c : cases) {
        WriteBuiltIn(R"({"ABTest": [{"Id": "1", "Key": "AD_Test", )" + c.rates + "}]}");
        // A group is drawn once a run, so each case needs a new process. It also loads the file
        // just written and empties the captured events, which keeps the count below at one.
        Restart();
        StoreRecordWithGroup(0);
        ScriptedDraws draws({c.r});
        Mgr().CreateRandomAdTestValue(draws.Source());
        // Exactly one draw was made, over the full sum of the rates.
        EXPECT_EQ(draws.Ranges(), (std::vector<ScriptedDraws::Range>{{0, c.total}})) << c.rates;
        EXPECT_EQ(Mgr().GetAdTestValue(), c.group) << c.rates << " r " << c.r;
        EXPECT_EQ(Save().PlayerData().ShowAd, c.group);
        ASSERT_EQ(analytics.size(), 1u);
        EXPECT_EQ(analytics[0].name, "ad_test");
        EXPECT_EQ(analytics[0].values.at("type"), c.group == 1 ? "A" : "B");
    }
}

TEST_F(AdTestDrawTest, AStoredGroupIsNeverRedrawnAndAGroupIsDrawnOnceARun) {
    StoreRecordWithGroup(2);
    // The script is empty because no draw may be asked for.
    ScriptedDraws draws({});
    Mgr().CreateRandomAdTestValue(draws.Source());
    EXPECT_TRUE(draws.Ranges().empty());
    // The manager's value tells only what this run drew; a stored group stays in the record and is
    // not copied here.
    EXPECT_EQ(Mgr().GetAdTestValue(), 0);
    EXPECT_EQ(Save().PlayerData().ShowAd, 2);
    EXPECT_TRUE(analytics.empty()) << "no ad_test event for a player who has a group";

    Restart();
    StoreRecordWithGroup(0);
    // Only one number is scripted for two calls, so the second call has to return without drawing.
    ScriptedDraws once({10});
    Mgr().CreateRandomAdTestValue(once.Source());
    Mgr().CreateRandomAdTestValue(once.Source());
    EXPECT_EQ(once.Ranges().size(), 1u);
    EXPECT_EQ(Mgr().GetAdTestValue(), 1);
}

// The fixture makes no record by itself, so this is a player's first start. The draw of 75 is past
// Rate_A of 50 and gives group B, which is held by the manager until a record exists; no event
// goes out at the draw.
TEST_F(AdTestDrawTest, BeforeTheFirstSaveTheGroupLivesInThisRunAndJoinsTheNewRecord) {
    ScriptedDraws draws({75});
    Mgr().CreateRandomAdTestValue(draws.Source());
    EXPECT_EQ(Mgr().GetAdTestValue(), 2);
    EXPECT_FALSE(Save().HasRecord());
    EXPECT_TRUE(analytics.empty());

    // The record made afterwards takes the group and is saved with it.
    Save().LoadFromJson("");
    // Loading an empty text makes a new record. It is marked dirty so that the group it took over
    // gets written.
    EXPECT_EQ(Save().PlayerData().ShowAd, 2);
    EXPECT_TRUE(Save().IsDirty());
}

// Either the key is missing or the rates sum to zero, which leaves no range to draw from. Neither
// case draws, so reading the file again is enough and no restart is needed between them.
TEST_F(AdTestDrawTest, WithoutAnAdTestOrWithNoWeightNoGroupIsDrawn) {
    StoreRecordWithGroup(0);
    for (const std::string& tests : {std::string(R"([{"Key": "Other", "Rate_A": 1, "Rate_B": 1}])"),
                                     std::string(R"([{"Key": "AD_Test", "Rate_A": 0, "Rate_B": 0}])")}) {
        WriteBuiltIn(R"({"ABTest": )" + tests + "}");
        Mgr().InitConfig();
        ScriptedDraws draws({});
        Mgr().CreateRandomAdTestValue(draws.Source());
        EXPECT_TRUE(draws.Ranges().empty()) << tests;
        EXPECT_EQ(Mgr().GetAdTestValue(), 0) << tests;
        EXPECT_EQ(Save().PlayerData().ShowAd, 0) << tests;
    }
}

// ---- The banner ----

TEST(ConfigMgrScreenTest, ALongScreenIsTwoToOneOrLonger) {
    EXPECT_TRUE(ConfigMgr::IsLongScreen({1080, 2160}));
    EXPECT_TRUE(ConfigMgr::IsLongScreen({2400, 1080}));
    EXPECT_FALSE(ConfigMgr::IsLongScreen({1080, 1920}));
    EXPECT_FALSE(ConfigMgr::IsLongScreen({1080, 2159}));
    EXPECT_FALSE(ConfigMgr::IsLongScreen({0, 0}));
}

class BannerTest : public Testing::ConfigMgrTest {
protected:
    // Init only begins the start of the advert service; frames must run until it reports success.
    void StartAds() {
        Singleton<MyAdManager>::Instance().Init();
        Testing::StepUntil(gameFrame, [] { return Singleton<MyAdManager>::Instance().IsInitSuccess(); });
    }
    // Time passes in frames of a tenth of a second. The float sum can end a frame early or late,
    // so the tests stop well away from the moment a retry is due.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) {
            gameFrame.FrameOf(0.1f);
        }
    }
    // Requests are counted by the log line written for each, so failed ones count too.
    size_t BannerRequests() const { return Logged("Req Show Banner"); }
};

TEST_F(BannerTest, GroupAOnALongScreenGetsTheBannerOnceWhicheverIsReadyFirst) {
    runtime->GetPlatform().SetScreenSize({1080, 2160});
    StoreRecordWithGroup(1);
    EXPECT_TRUE(Mgr().CanShowBanner());
    // The wish is not lost when the service is not ready: StartAds below produces the request
    // without another call to ShowBanner.
    Mgr().ShowBanner();
    EXPECT_EQ(BannerRequests(), 0u) << "the advert service has not started";
    // The service's start applies the rule it waited for.
    StartAds();
    EXPECT_EQ(BannerRequests(), 1u);
    // Once a banner is up, neither another call nor a second of frames asks for a new one.
    Mgr().ShowBanner();
    Run(1.0f);
    EXPECT_EQ(BannerRequests(), 1u);
    EXPECT_TRUE(runtime->Ads().IsBannerShown());
}

TEST_F(BannerTest, NoBannerForGroupBOrOnAScreenThatIsNotLong) {
    // The service is started first, so the zero at the end comes from the rule and not from a
    // service that was not ready.
    StartAds();
    struct Case {
        Engine::Vec2 screen;
        int32_t group;
    };
    // Each case fails one condition: 1920 by 1080 is only about 1.78, group 2 is B, and group 0
    // has not been drawn.
    for (const Case& c : {Case{{1080, 1920}, 1}, Case{{1080, 2160}, 2}, Case{{1080, 2160}, 0}}) {
        runtime->GetPlatform().SetScreenSize(c.screen);
        StoreRecordWithGroup(c.group);
        EXPECT_FALSE(Mgr().CanShowBanner());
        Mgr().ShowBanner();
    }
    EXPECT_EQ(BannerRequests(), 0u);
}

TEST_F(BannerTest, AFailedBannerIsAskedForAgainEveryFiveSeconds) {
    // The failure must be set before the service starts, because its start makes the first
    // request.
    runtime->GetSettings().Set("ads.load_fail", "true");
    runtime->GetPlatform().SetScreenSize({1080, 2160});
    StoreRecordWithGroup(1);
    StartAds();
    ASSERT_EQ(BannerRequests(), 1u);
    // The first request fails at the start. After 4.5 seconds no retry is due, after 6 the one at
    // 5 seconds has been made, and after 11 the one at 10 seconds as well.
    Run(4.5f);
    EXPECT_EQ(BannerRequests(), 1u);
    Run(1.5f);
    EXPECT_EQ(BannerRequests(), 2u);
    Run(5.0f);
    EXPECT_EQ(BannerRequests(), 3u) << "there is no limit to the retries";
    // The third request's load succeeds (the sandbox reads its settings when an advert is loaded).
    runtime->GetSettings().Set("ads.load_fail", "false");
    runtime->Ads().LoadRewarded();
    // Seventeen seconds cover three more retry intervals, so a retry still running would show in
    // the count.
    Run(17.0f);
    EXPECT_EQ(BannerRequests(), 3u) << "a loaded banner ends the retries";
    EXPECT_TRUE(runtime->Ads().IsBannerShown());
}

// ---- The more-games award ----

class AwardTest : public Testing::ConfigMgrTest {
protected:
    void SetUp() override {
        ConfigMgrTest::SetUp();
        // The base set-up leaves no record, and the coins need one to live in. It must come before
        // the balance is set, since storing a record replaces the current one.
        StoreRecordWithGroup(0);
        Save().PlayerData().Coin = 1000;
        badge = runtime->Canvas().CreateChild("gold");
    }
    // The return follows a fixed order: the award is tried first and the click forgotten after it.
    // Reset first, and there would be no click left to pay for.
    void ClickAndReturn(int32_t id, int64_t awaySeconds, bool clickItem = true) {
        Mgr().RecordClickItemTime(badge, id, clickItem, clock);
        clock += awaySeconds;
        // The manager measures the absence by the device clock, so the fixture's clock must move
        // together with the local one.
        SetTime(clock);
        Mgr().TryGetAward();
        Mgr().ResetClickItemData();
    }
    // It starts at the fixture's fixed time, so the first click is recorded at the device's
    // present moment.
    int64_t clock = NOW;
    Engine::Node* badge = nullptr;
};

// The limit is inclusive at ten seconds. Game 2 carries an award of 300, so the balance goes from
// 1000 to 1300.
TEST_F(AwardTest, NineSecondsAwayPaysNothingAndForgetsTheClickTenPaysOnceWithItsOwnAmount) {
    ClickAndReturn(2, 9);
    EXPECT_EQ(Save().PlayerData().Coin, 1000);
    EXPECT_FALSE(Mgr().IsClickItemPending());
    // The forgotten click pays nothing later either.
    clock += 60;
    SetTime(clock);
    Mgr().TryGetAward();
    EXPECT_EQ(Save().PlayerData().Coin, 1000);

    ClickAndReturn(2, 10);
    EXPECT_EQ(Save().PlayerData().Coin, 1300);
    // The list of paid games is part of the record, so the payment is remembered along with the
    // coins.
    EXPECT_EQ(Save().PlayerData().moreGameAwardList, (std::vector<int32_t>{2}));
    EXPECT_TRUE(Save().IsDirty());
    ASSERT_EQ(Count(ConstData::EVENTS_ON_START_REWARD_FLY), 1u);
    const EventData& flight = events[ConstData::EVENTS_ON_START_REWARD_FLY][0];
    ASSERT_EQ(flight.size(), 3u);
    // The flight carries a handle to the node it starts from, the sprite name and the amount as a
    // float, in that order; a listener reads them by position.
    EXPECT_EQ(flight[0].Get<Engine::NodeHandle>()->Get(), badge);
    EXPECT_EQ(*flight[1].Get<std::string>(), "icon_coin");
    EXPECT_EQ(*flight[2].Get<float>(), 300.0f) << "the flight shows what was paid";
    EXPECT_EQ(Count(ConstData::EVENTS_MORE_GAME_UPDATE), 1u);
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0].name, "user_tickets_use");
    EXPECT_EQ(analytics[0].values,
              (ConfigMgr::AnalyticsValues{
                  {"type", "coin"}, {"source", "moreGame"}, {"coinChange", "300"}, {"nowCoin", "1300"}}));

    // A second visit of the same game never pays again, even when the panel still offers it.
    ClickAndReturn(2, 30);
    // Here the click is not reset between the two attempts, so the refusal rests on the list of
    // paid games and not on a forgotten click.
    Mgr().RecordClickItemTime(badge, 2, true, clock);
    clock += 30;
    SetTime(clock);
    Mgr().TryGetAward();
    Mgr().TryGetAward();
    EXPECT_EQ(Save().PlayerData().Coin, 1300);
    EXPECT_EQ(Count(ConstData::EVENTS_ON_START_REWARD_FLY), 1u);
}

// Twenty seconds is long enough in each case, so the refusal has another cause: the click was
// recorded as one that earns nothing, Id 9 is not in the list, or the badge no longer exists.
TEST_F(AwardTest, NothingIsPaidForAPaidClickAGoneBadgeOrAnUnknownGame) {
    ClickAndReturn(1, 20, false);
    ClickAndReturn(9, 20);
    Mgr().RecordClickItemTime(badge, 1, true, clock);
    badge->Destroy();
    // A frame of no length runs between the destruction and the award, so no game time passes.
    gameFrame.FrameOf(0.0f);
    clock += 20;
    SetTime(clock);
    Mgr().TryGetAward();
    EXPECT_EQ(Save().PlayerData().Coin, 1000);
    EXPECT_TRUE(Save().PlayerData().moreGameAwardList.empty());
    EXPECT_EQ(Count(ConstData::EVENTS_ON_START_REWARD_FLY), 0u);
}

// ---- Icons and addresses ----

std::string Png(uint32_t width, uint32_t height) {
    // The length is given because of the zero bytes: 8 of signature, 4 of chunk length and 4 of
    // chunk name.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t value : {width, height}) {
        // PNG stores numbers with the highest byte first, so 120 becomes 00 00 00 78.
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes += static_cast<char>((value >> shift) & 0xFF);
        }
    }
    // Five more bytes complete the 13 of the header chunk. The checksum is left at zero, and
    // Decode accepts the picture all the same.
    return bytes + std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
}

std::string Jpeg(uint16_t width, uint16_t height) {
    std::string bytes("\xFF\xD8", 2);
    // The segment's length field of 0x10 counts its own two bytes, so with the marker it takes 18.
    // A reader has to step over it to reach the frame header that holds the size.
    bytes += std::string("\xFF\xE0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 18); // an APP0 segment first
    bytes += std::string("\xFF\xC0\x00\x11\x08", 5);
    // JPEG stores the height before the width, the reverse of PNG.
    for (uint16_t value : {height, width}) {
        bytes += static_cast<char>(value >> 8);
        bytes += static_cast<char>(value & 0xFF);
    }
    // The ten filler bytes make up the declared frame header length: 0x11 is 17, of which 2 are
    // the length itself, 1 the precision and 4 the size.
    return bytes + std::string(10, '\x01') + "\xFF\xD9";
}

TEST(IconSpriteTest, OnlyPngAndJpegPicturesWithinTheCapsBecomeSprites) {
    IconSprite sprite;
    ASSERT_TRUE(IconSprite::Decode(Png(120, 96), sprite));
    EXPECT_EQ(sprite.width, 120);
    EXPECT_EQ(sprite.height, 96);
    EXPECT_EQ(sprite.pivot, (Engine::Vec2{0.5f, 0.5f}));
    ASSERT_TRUE(IconSprite::Decode(Jpeg(64, 48), sprite));
    EXPECT_EQ(sprite.width, 64);
    EXPECT_EQ(sprite.height, 48);

    // Twelve bytes end inside the first segment, before any size is given.
    std::string cutJpeg = Jpeg(64, 48).substr(0, 12);
    std::string badLength = Jpeg(64, 48);
    // Byte 4 is the high byte of the first segment's length, which becomes 0x7F10, or 32528, in a
    // file of 41 bytes.
    badLength[4] = '\x7F';
    // Most of these begin as real pictures and break one rule. The PNG cut at 20 bytes has its
    // width but not its height, and the file over the cap is a good header followed by padding, so
    // only its size is wrong.
    const std::vector<std::pair<std::string, std::string>> refused{
        {"empty", ""},
        {"a GIF", "GIF89a\x10\0\x10\0"},
        {"an SVG", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>"},
        {"a cut PNG", Png(10, 10).substr(0, 20)},
        {"a PNG of no pixels", Png(0, 10)},
        {"a PNG too large", Png(5000, 10)},
        {"a PNG of 4 billion pixels", Png(0xFFFFFFFF, 0xFFFFFFFF)},
        {"a cut JPEG", cutJpeg},
        {"a JPEG whose segment runs past the end", badLength},
        {"a file over the cap", Png(10, 10) + std::string(IconSprite::MAX_BYTES, '\0')},
    };
    for (const auto& [name, bytes] : refused) {
        // A fresh sprite for each case shows that a refusal leaves no half-read size behind.
        IconSprite out;
        EXPECT_FALSE(IconSprite::Decode(bytes, out)) << name;
        EXPECT_EQ(out.width, 0) << name;
    }
}

class AddressTest : public Testing::ConfigMgrTest {};

TEST_F(AddressTest, TheDownloadAddressComesFromTheSettingsOnlyWhenBothAreUsable) {
    Engine::Settings& settings = runtime->GetSettings();
    // The plain fixture sets neither host nor container, and the answer is an empty address, not
    // an error.
    EXPECT_EQ(ConfigMgr::GetConfigURL(), "");
    settings.Set(ConfigMgr::CONFIG_HOST_SETTING, "files.example");
    EXPECT_EQ(ConfigMgr::GetConfigURL(), "") << "no container";
    // A bare host gets https, a given http or https scheme is kept, and a closing slash is not
    // doubled. Another scheme or a query in the host gives no address at all.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"files.example", "https://files.example/zembrin/QX5/res/config.json"},
        {"https://files.example/", "https://files.example/zembrin/QX5/res/config.json"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/zembrin/QX5/res/config.json"},
        {"ftp://files.example", ""},
        {"files.example?x=1", ""},
    };
    settings.Set(ConfigMgr::CONFIG_CONTAINER_SETTING, "zembrin");
    for (const auto& [host, url] : cases) {
        settings.Set(ConfigMgr::CONFIG_HOST_SETTING, host);
        EXPECT_EQ(ConfigMgr::GetConfigURL(), url) << host;
    }
    settings.Set(ConfigMgr::CONFIG_HOST_SETTING, "files.example");
    // The container has to be one plain path segment. These would climb a level, add a level,
    // begin a query or put a space in the address.
    for (const char* container : {"..", "a/b", "a?b", "a b"}) {
        settings.Set(ConfigMgr::CONFIG_CONTAINER_SETTING, container);
        EXPECT_EQ(ConfigMgr::GetConfigURL(), "") << container;
    }
}

TEST_F(AddressTest, IconsComeOverHttpsOrFromTheConfigurationHostItself) {
    EXPECT_TRUE(ConfigMgr::IsIconUrlAllowed("https://cdn.example/icon.png"));
    // The scheme is compared without regard to case; the next lines show that a host is required
    // and that a space rules the address out.
    EXPECT_TRUE(ConfigMgr::IsIconUrlAllowed("HTTPS://cdn.example/icon.png"));
    EXPECT_FALSE(ConfigMgr::IsIconUrlAllowed("http://cdn.example/icon.png"));
    EXPECT_FALSE(ConfigMgr::IsIconUrlAllowed("https:///icon.png"));
    EXPECT_FALSE(ConfigMgr::IsIconUrlAllowed("https://cdn.example/an icon.png"));
    EXPECT_FALSE(ConfigMgr::IsIconUrlAllowed("file:///etc/passwd"));
    EXPECT_FALSE(ConfigMgr::IsIconUrlAllowed(""));
    // Plain http becomes acceptable only for the origin named here. A simple prefix comparison
    // would also accept port 80801 and the longer host name, so the origin must be followed by a
    // slash; the bare origin is refused for the same reason.
    runtime->GetSettings().Set(ConfigMgr::CONFIG_HOST_SETTING, "http://127.0.0.1:8080");
    EXPECT_TRUE(ConfigMgr::IsIconUrlAllowed("http://127.0.0.1:8080/icons/1.png"));
    EXPECT_FALSE(ConfigMgr::IsIconUrlAllowed("http://127.0.0.1:80801/icons/1.png"));
    EXPECT_FALSE(ConfigMgr::IsIconUrlAllowed("http://127.0.0.1:8080.evil.example/1.png"));
    EXPECT_FALSE(ConfigMgr::IsIconUrlAllowed("http://127.0.0.1:8080"));

    Mgr().StartLoadUrl("http://cdn.example/icon.png");
    // The count is read straight after the call, with no frame between, so the address was refused
    // before a request was queued.
    EXPECT_EQ(runtime->Http().Pending(), 0u) << "a refused address is not even asked";
    EXPECT_EQ(Logged("neither https nor on the configuration host"), 1u);
}

} // namespace
} // namespace Zembrin
