// The clocks played through the automation host, start after start on one data folder: free card tickets and
// the gift box across a restart 25 minutes later, an hour in the background with a time service, a time service
// that answers in milliseconds, and a record whose last daily reset lies far in the future.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/AutomationDump.h"
#include "app/ConstData.h"
#include "app/Main.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "app/TimeManager.h"
#include "data/DataStorage.h"
#include "data/LocalTimeText.h"
#include "engine/core/Node.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/headless/AutomationScript.h"
#include "engine/headless/HeadlessHost.h"
#include "services/Localization.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedTimeZone.h"
#include "support/TestRuntime.h"

namespace Zembrin {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// 7 March 2024, 10:00:00 UTC (UTC day 19789).
constexpr int64_t T0_MILLIS = 1'709'805'600'000;
constexpr int32_t DAY = 19789;

constexpr const char* FIRST_START = "wait 0.5\ntap Popup/PrivacyPanel/node_main/btn_close\nwait 2\n";
constexpr const char* NEXT_START = "wait 2\n";
constexpr const char* FREE_CARD_TEXT = "Background/LobbyPanel/node_classic/node_cards/node_countdown/txt_countdown";
constexpr const char* CARD_COUNT_TEXT = "Background/LobbyPanel/node_classic/node_cards/txt_number";
constexpr const char* GIFT = "Background/LobbyPanel/node_bottom/node_gift";

// One start of the game on a data folder, driven command by command.
class Session {
public:
    Session(const fs::path& data, int64_t startMillis, const std::string& timeHost = {}, int framesPerSecond = 60) {
        TestReset();
        Engine::RuntimeOptions options;
        options.dataDir = data;
        options.seed = 7;
        options.loadSettingsFromEnvironment = false;
        runtime_ = std::make_unique<Engine::Runtime>(options);
        runtime_->MakeCurrent();
        runtime_->GetSettings().Set(DataStorage::TIME_HOST_SETTING, timeHost);
        game_ = std::make_unique<Main>();
        Engine::HeadlessOptions headless;
        headless.startUtcMillis = startMillis;
        headless.step = 1.0f / static_cast<float>(framesPerSecond);
        headless.dumpProvider = AutomationDump::Fill;
        host_ = std::make_unique<Engine::HeadlessHost>(*runtime_, *game_, headless);
        host_->Boot();
        host_->StepFrames(1);
    }
    ~Session() {
        host_->Shutdown();
        host_.reset();
        game_.reset();
        runtime_.reset();
        TestReset();
    }

    // Runs script lines; a failing one fails the test and stops.
    bool Play(const std::string& lines) {
        const Engine::ScriptParseResult script = Engine::ParseScript(lines, "clock.script");
        if (!script.Ok()) {
            ADD_FAILURE() << script.error;
            return false;
        }
        for (const Engine::ScriptCommand& command : script.commands) {
            if (!host_->Execute(command)) {
                ADD_FAILURE() << host_->LastError();
                return false;
            }
        }
        return true;
    }

    // Frames, each followed by a moment of real time for the time service to answer, until it has.
    bool AwaitServerTime() {
        for (int i = 0; i < 2000 && !Singleton<TimeManager>::Instance().HasServerTime(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            host_->StepFrames(1);
        }
        return Singleton<TimeManager>::Instance().HasServerTime();
    }

    Json Dump() const { return Json::parse(host_->Dump().dump()); }
    std::string Text(const std::string& path) const {
        const Engine::Node* node = runtime_->FindPath(path);
        return node ? node->GetText() : "<no node " + path + ">";
    }
    int DailyGiftCount(const std::string& key) const { return runtime_->Prefs().GetInt(key, 0); }
    int64_t DeviceMillis() const { return runtime_->Clock().UtcMillis(); }
    static std::string CollectText() {
        return Singleton<Localization>::Instance().GetText("LOBBY_TITLE_BONUS_COLLECT");
    }

private:
    std::unique_ptr<Engine::Runtime> runtime_;
    std::unique_ptr<Main> game_;
    std::unique_ptr<Engine::HeadlessHost> host_;
};

class GameClockTest : public ::testing::Test {
protected:
    void SetUp() override { data = Testing::MakeTempDir("clock"); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(data, ec);
    }

    // Changes the stored record between two starts, as a player's play would have left it.
    void EditRecord(const std::function<void(Json&)>& change) {
        const fs::path file = data / "prefs.json";
        Json prefs = Json::parse(std::ifstream(file));
        Json record = Json::parse(prefs.at(ConstData::PLAYERPREFS_LOCAL_DATA).get<std::string>());
        change(record);
        prefs[ConstData::PLAYERPREFS_LOCAL_DATA] = record.dump();
        std::ofstream(file, std::ios::trunc) << prefs.dump();
    }

    // The Unix time of a record's "yyyy-MM-dd HH:mm:ss" (the test runs in UTC).
    static int64_t SecondsOf(const Json& text) {
        std::tm parts{};
        std::istringstream in(text.get<std::string>());
        in >> std::get_time(&parts, "%Y-%m-%d %H:%M:%S");
        return in.fail() ? -1 : static_cast<int64_t>(timegm(&parts));
    }
    // Whether a record's time is within the two seconds up to `gameClock` (a few frames ran since it was stamped).
    static bool JustBefore(const Json& text, const Json& gameClock) {
        const int64_t stamped = SecondsOf(text);
        return stamped >= gameClock.get<int64_t>() - 2 && stamped <= gameClock.get<int64_t>();
    }

    // Whether any of the game's log files on the data folder holds `text`.
    bool LogsHold(const std::string& text) const {
        for (const auto& entry : fs::directory_iterator(data)) {
            if (entry.path().filename().string().rfind("logfile", 0) == 0) {
                std::stringstream content;
                content << std::ifstream(entry.path()).rdbuf();
                if (content.str().find(text) != std::string::npos) {
                    return true;
                }
            }
        }
        return false;
    }

    // The next start goes on from where the device clock of the last one stood.
    int64_t clock = T0_MILLIS;
    fs::path data;
    Testing::ScopedTimeZone zone{"UTC0"};
};

// At the frame rates phones run at: the clocks must not drift with the frame's length.
class GameClockAtFrameRate : public GameClockTest, public ::testing::WithParamInterface<int> {};

TEST_P(GameClockAtFrameRate, FreeTicketsAndTheGiftBoxCountOnAcrossARestart25MinutesLater) {
    const int fps = GetParam();
    {
        Session first(data, clock, {}, fps);
        ASSERT_TRUE(first.Play(FIRST_START));
        const Json lobby = first.Dump();
        ASSERT_FALSE(lobby["time"]["gameClock"].is_null()) << "the lobby's start sets the game clock";
        EXPECT_NEAR(lobby["time"]["gameClock"].get<double>(), lobby["time"]["serverTime"].get<double>(), 1)
            << "it starts at the server time, not in 1970";
        EXPECT_EQ(lobby["time"]["gameClockLocal"], LocalDateTimeText(lobby["time"]["gameClock"].get<int64_t>()));
        EXPECT_NE(first.Text(GIFT + std::string("/txt_countdown")), Session::CollectText());

        // Ten minutes in the background: the gift box waits no longer when the game comes back.
        ASSERT_TRUE(first.Play("clock pause 601\n"));
        EXPECT_EQ(first.Text(GIFT + std::string("/txt_countdown")), Session::CollectText());
        ASSERT_TRUE(first.Play("tap " + std::string(GIFT) + "\nwait 1\n"));
        const Json collected = first.Dump();
        EXPECT_EQ(collected["record"]["PlayerData"]["Coin"], lobby["record"]["PlayerData"]["Coin"].get<int>() + 100);
        EXPECT_TRUE(JustBefore(collected["record"]["openBoxTime"], collected["time"]["gameClock"]))
            << "stamped with the game clock: " << collected["record"]["openBoxTime"];
        EXPECT_EQ(first.DailyGiftCount("dailyGift_2024_3_7"), 1) << "the day key of the game clock's date";
        EXPECT_EQ(first.DailyGiftCount("dailyGift_1970_1_1"), 0);
        clock = first.DeviceMillis();
    }
    // The player has spent three of the six card tickets.
    EditRecord([](Json& record) { record["PlayerData"]["CardTickets"] = 3; });

    int64_t refillStart = 0;
    {
        Session second(data, clock + 1000, {}, fps);
        ASSERT_TRUE(second.Play(NEXT_START));
        const Json lobby = second.Dump();
        EXPECT_EQ(second.Text(CARD_COUNT_TEXT), "3");
        EXPECT_TRUE(JustBefore(lobby["record"]["freeCardStartTime"], lobby["time"]["gameClock"]))
            << "the refill starts as the lobby opens: " << lobby["record"]["freeCardStartTime"];
        refillStart = SecondsOf(lobby["record"]["freeCardStartTime"]);
        EXPECT_NE(second.Text(GIFT + std::string("/txt_countdown")), Session::CollectText())
            << "the gift was collected a few seconds ago";
        ASSERT_TRUE(second.Play("clock 1500\n"));
        clock = second.DeviceMillis();
    }
    {
        Session third(data, clock, {}, fps);
        ASSERT_TRUE(third.Play(NEXT_START));
        const Json lobby = third.Dump();
        EXPECT_EQ(lobby["record"]["PlayerData"]["CardTickets"], 5) << "two tickets for 25 minutes away";
        EXPECT_EQ(third.Text(CARD_COUNT_TEXT), "5");
        EXPECT_EQ(lobby["record"]["freeCardStartTime"], LocalDateTimeText(refillStart + 1200))
            << "the refill's start moved on by the two tickets paid";
        const std::string countdown = third.Text(FREE_CARD_TEXT);
        EXPECT_GE(countdown, "00:04:50") << "about five minutes to the next ticket";
        EXPECT_LE(countdown, "00:05:00");
        EXPECT_EQ(third.Text(GIFT + std::string("/txt_countdown")), Session::CollectText())
            << "25 minutes after it was collected, the gift box is ready again";
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, GameClockAtFrameRate, ::testing::Values(10, 60, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_F(GameClockTest, AnHourInTheBackgroundRunsOnTheServerClockAndSurvivesARestart) {
    // The service's clock is five hours ahead of the device's (it answers from the device's own number in the
    // request, which only defeats caches).
    constexpr int64_t AHEAD = 5 * 3600;
    Testing::LocalHttpServer service([](const Testing::LocalHttpServer::Request& request) {
        return Testing::LocalHttpServer::Reply{200, std::to_string(std::stoll(request.Query()) + AHEAD)};
    });
    std::string collectedAt;
    {
        Session first(data, clock, service.Origin());
        ASSERT_TRUE(first.AwaitServerTime());
        ASSERT_TRUE(first.Play(FIRST_START));
        const Json before = first.Dump();
        EXPECT_NEAR(before["time"]["serverTime"].get<double>(), before["time"]["deviceUtc"].get<double>() + AHEAD, 2);

        ASSERT_TRUE(first.Play("clock pause 3600\n"));
        const Json after = first.Dump();
        const int64_t deviceRan =
            after["time"]["deviceUtc"].get<int64_t>() - before["time"]["deviceUtc"].get<int64_t>();
        ASSERT_GE(deviceRan, 3600);
        EXPECT_NEAR(after["time"]["serverTime"].get<double>() - before["time"]["serverTime"].get<double>(),
                    static_cast<double>(deviceRan), 1)
            << "the server clock counted the hour in the background";
        EXPECT_NEAR(after["time"]["gameClock"].get<double>() - before["time"]["gameClock"].get<double>(),
                    static_cast<double>(deviceRan), 1)
            << "and so did the game clock";

        EXPECT_EQ(first.Text(GIFT + std::string("/txt_countdown")), Session::CollectText());
        ASSERT_TRUE(first.Play("tap " + std::string(GIFT) + "\n"));
        collectedAt = first.Dump()["record"]["openBoxTime"];
        ASSERT_TRUE(first.Play("wait 5\n"));
        clock = first.DeviceMillis();
    }
    {
        Session second(data, clock + 1000, service.Origin());
        ASSERT_TRUE(second.AwaitServerTime());
        ASSERT_TRUE(second.Play(NEXT_START));
        const Json lobby = second.Dump();
        EXPECT_EQ(lobby["record"]["openBoxTime"], collectedAt);
        // Collected some ten seconds ago on the server's clock: most of the wait is still to come. A clock that
        // had lost the hour would have stamped it an hour early, and the gift would be ready.
        const std::string wait = second.Text(GIFT + std::string("/txt_countdown"));
        EXPECT_GE(wait, "00:09:40");
        EXPECT_LE(wait, "00:10:00");
    }
}

TEST_F(GameClockTest, ATimeAnswerInMillisecondsIsNoTimeAndTheDailyCountersStayOnToday) {
    Testing::LocalHttpServer service([](const Testing::LocalHttpServer::Request& request) {
        return Testing::LocalHttpServer::Reply{200, request.Query() + "000"};
    });
    Session first(data, clock, service.Origin());
    for (int i = 0; i < 1000 && service.RequestCount() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(first.Play("wait 0.02\n"));
    }
    ASSERT_TRUE(first.Play(FIRST_START));
    EXPECT_EQ(service.RequestCount(), 2u) << "a broken answer is a failed attempt: asked once more, then no more";
    EXPECT_FALSE(Singleton<TimeManager>::Instance().HasServerTime());
    const Json lobby = first.Dump();
    EXPECT_EQ(lobby["time"]["serverTime"], lobby["time"]["deviceUtc"]) << "the device clock stands in";
    EXPECT_EQ(lobby["record"]["dayOfDailyData"], DAY);
}

TEST_F(GameClockTest, ARecordWhoseLastResetLiesFarAheadIsSetToTodayAndResetsOnTheNextDay) {
    {
        Session first(data, clock);
        ASSERT_TRUE(first.Play(FIRST_START));
        clock = first.DeviceMillis();
    }
    // As a time answer in milliseconds once left it: day 19 million and some, with today's counters used.
    EditRecord([](Json& record) {
        record["dayOfDailyData"] = 19'805'635;
        record["classicGameCount"] = 3;
        record["getCardByAdsTimes"] = 5;
        record["dailyPlayCount"] = 2;
    });
    {
        Session second(data, clock + 1000);
        ASSERT_TRUE(second.Play(NEXT_START));
        const Json record = second.Dump()["record"];
        EXPECT_EQ(record["dayOfDailyData"], DAY) << "set to today";
        EXPECT_EQ(record["classicGameCount"], 3) << "the day's counters are not handed out again";
        EXPECT_EQ(record["getCardByAdsTimes"], 5);
        EXPECT_EQ(record["dailyPlayCount"], 2);
        ASSERT_TRUE(second.Play("clock 86400\n"));
        clock = second.DeviceMillis();
    }
    {
        Session third(data, clock);
        ASSERT_TRUE(third.Play(NEXT_START));
        const Json record = third.Dump()["record"];
        EXPECT_EQ(record["dayOfDailyData"], DAY + 1) << "the next day resets as any day does";
        EXPECT_EQ(record["classicGameCount"], 0);
        EXPECT_EQ(record["getCardByAdsTimes"], 0);
        EXPECT_EQ(record["dailyPlayCount"], 0);
    }
    EXPECT_TRUE(LogsHold("set to today and the daily counters are kept")) << "the correction is logged";
}

} // namespace
} // namespace Zembrin
