// The server clock against a time service on 127.0.0.1: the answer plus elapsed running time, the one retry,
// malformed answers, the device clock standing in, local dates, and the random tool's seed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/DateTime.h"
#include "app/RandomTool.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "app/TimeManager.h"
#include "app/TimeTool.h"
#include "data/DataStorage.h"
#include "data/HttpRequest.h"
#include "engine/core/HttpClient.h"
#include "engine/core/Settings.h"
#include "support/FrameLoop.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedTimeZone.h"
#include "support/ScriptedAnswers.h"
#include "support/TestRuntime.h"

namespace Zembrin {
namespace {

using namespace std::chrono_literals;
using Reply = Testing::LocalHttpServer::Reply;

// The fixed device clock is set in milliseconds, while server times and request numbers are in
// seconds, hence the two constants. The server's second lies in November 2023, months before the
// device's, so a result shows which clock it came from.
constexpr int64_t DEVICE_MILLIS = 1'709'812'800'000; // 2024-03-07 12:00:00 UTC
constexpr int64_t DEVICE_SECONDS = DEVICE_MILLIS / 1000;
constexpr int64_t SERVER_SECONDS = 1'700'000'000;

// Gives each test a runtime with a fixed device clock and a local time service already entered as
// the time host. Two clocks matter here: the device clock, which AdvanceFixed moves alone, and the
// running time, which frames and Elapse move.
class TimeManagerTest : public Testing::RuntimeTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below already use the runtime.
        RuntimeTest::SetUp();
        HttpRequest::SetHost(runtime.get());
        runtime->Clock().SetFixed(DEVICE_MILLIS);
        runtime->GetSettings().Set(DataStorage::TIME_HOST_SETTING, server.Origin());
    }

    TimeManager& Time() { return Singleton<TimeManager>::Instance(); }
    void RuntimeMade() override { gameFrame.Begin(*runtime); }

    // Asks for the server clock and steps frames (without moving the running clock) until both attempts could
    // have been made and answered.
    void AskAndSettle() {
        DataStorage::InitServerTime();
        // The frames last zero seconds, so waiting for the network adds nothing to the running
        // time and the tests can count on exact seconds. No pending request does not yet prove
        // that no retry will follow, so another 100 ms of frames gives one the chance to go out
        // and be answered.
        Testing::StepUntil(
            gameFrame, [&] { return runtime->Http().Pending() == 0; }, 0.0f);
        Testing::StepFor(gameFrame, 100ms, 0.0f);
    }

    Testing::LocalHttpServer server;
    Testing::GameFrame gameFrame;
};

TEST_F(TimeManagerTest, BeforeAnyAnswerTheDeviceClockStandsIn) {
    EXPECT_EQ(Time().GetServerTime(), DEVICE_SECONDS);
    runtime->Clock().AdvanceFixed(5'500); // the player moves the device's clock
    gameFrame.FrameOf(3.0f);               // and a frame's time passes on it
    // 5.5 s by hand plus a 3 s frame make 8.5 s, cut to 8 whole seconds. The running time alone
    // would give 3.
    EXPECT_EQ(Time().GetServerTime(), DEVICE_SECONDS + 8) << "the device clock, not the running time";
}

TEST_F(TimeManagerTest, TheServerClockIsTheAnswerPlusTheWholeSecondsRunSince) {
    server.SetHandler(Testing::AnswersInTurn({{200, std::to_string(SERVER_SECONDS)}}));
    // Moves both clocks before asking: the request then carries the device second plus 10, with
    // the half second cut off, and the seconds since the answer must be counted from 10.5 s, not
    // from zero.
    gameFrame.FrameOf(10.5f);
    AskAndSettle();
    ASSERT_TRUE(Time().HasServerTime());
    EXPECT_EQ(Time().GetServerTime(), SERVER_SECONDS);
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/time?" + std::to_string(DEVICE_SECONDS + 10)) << "the device clock";

    gameFrame.FrameOf(59.9f); // now at 70.4 s: 59.9 s since the answer
    EXPECT_EQ(Time().GetServerTime(), SERVER_SECONDS + 59);
    runtime->Clock().AdvanceFixed(3'600'000);
    EXPECT_EQ(Time().GetServerTime(), SERVER_SECONDS + 59) << "the phone's clock no longer moves it";
    gameFrame.FrameOf(0.1f);
    EXPECT_EQ(Time().GetServerTime(), SERVER_SECONDS + 60);
    // An hour in the background: no frame runs, but the device's running clock counts the time away.
    runtime->Clock().Elapse(3'600'000);
    EXPECT_EQ(Time().GetServerTime(), SERVER_SECONDS + 3660);
    // Two half-second frames add one second, 3660 to 3661. Counting both the frame time and the
    // running clock would add two.
    for (int i = 0; i < 2; ++i) {
        runtime->Step(0.5f, nullptr); // the frame's time passes on the running clock too
    }
    EXPECT_EQ(Time().GetServerTime(), SERVER_SECONDS + 3661) << "frames and the clock running together count once";
}

TEST_F(TimeManagerTest, OneFailureIsAskedAgainWithAFreshNumberAndASecondGivesUp) {
    // One start of the game: the replies are served in turn, and answered says whether either of
    // them is accepted as a time.
    struct Case {
        const char* what;
        std::vector<Reply> replies;
        bool answered;
    };
    const std::string good = std::to_string(SERVER_SECONDS);
    // Every case needs exactly two requests, so the first reply is always one that must be
    // refused. A number has to be plain digits from end to end: 1.7e9 would be a valid second if
    // read as a floating-point value, yet it counts as malformed. The upper bound is exclusive, as
    // 4102444800 is the first second of 2100.
    const std::vector<Case> cases = {
        {"an error, then the time", {{503, "busy"}, {200, good}}, true},
        {"a malformed answer, then the time", {{200, "soon"}, {200, good}}, true},
        {"two errors", {{503, "busy"}, {500, "broken"}}, false},
        {"two malformed answers", {{200, "12abc"}, {200, "1.7e9"}}, false},
        {"empty, then negative", {{200, ""}, {200, "-1700000000"}}, false},
        {"a number too large, then two numbers", {{200, "99999999999999999999"}, {200, "17 18"}}, false},
        // Only seconds from 2020 to 2100 are a time: milliseconds would put the daily reset 50,000 years ahead.
        {"milliseconds, then the largest number", {{200, "1700000000000"}, {200, "9223372036854775807"}}, false},
        {"before 2020, then 2100", {{200, "1500000000"}, {200, "4102444800"}}, false},
        {"milliseconds, then the time", {{200, "1700000000000"}, {200, good}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset, a server time accepted in one case would still be there in the next,
        // and a case that expects no answer would fail. The steps after it set up the runtime,
        // clock and host again for this case.
        TestReset(); // a fresh time manager for each start
        runtime->MakeCurrent();
        runtime->Clock().SetFixed(DEVICE_MILLIS);
        // Lives for one case only, so the time host setting has to be given the new origin each
        // time round.
        Testing::LocalHttpServer service(Testing::AnswersInTurn(c.replies));
        runtime->GetSettings().Set(DataStorage::TIME_HOST_SETTING, service.Origin());
        HttpRequest::SetHost(runtime.get());

        DataStorage::InitServerTime();
        // The first request already holds the device second from before this line. Its answer is
        // only handled in the frames stepped below, so a retry is built at plus 7.
        runtime->Clock().AdvanceFixed(7'000); // the retry is built later, with a later number
        Testing::StepUntil(
            gameFrame, [&] { return runtime->Http().Pending() == 0; }, 0.0f);
        Testing::StepFor(gameFrame, 100ms, 0.0f);

        const auto requests = service.Requests();
        // An assertion that ends the test, because the lines below index both requests.
        ASSERT_EQ(requests.size(), 2u) << "asked at most twice";
        EXPECT_EQ(requests[0].target, "/time?" + std::to_string(DEVICE_SECONDS));
        EXPECT_EQ(requests[1].target, "/time?" + std::to_string(DEVICE_SECONDS + 7));
        EXPECT_EQ(Time().HasServerTime(), c.answered);
        // With an answer, the 7 s do not show, since only the device clock moved and no running
        // time passed. Without one, the device clock stands in and they do.
        EXPECT_EQ(Time().GetServerTime(), c.answered ? SERVER_SECONDS : DEVICE_SECONDS + 7);
    }
}

TEST_F(TimeManagerTest, AnAnswerWithSurroundingBlanksIsTaken) {
    server.SetHandler(Testing::AnswersInTurn({{200, " 1700000000\r\n"}}));
    AskAndSettle();
    EXPECT_EQ(Time().GetServerTime(), SERVER_SECONDS);
    // A single request shows that the blanks and the line end were accepted at once, not on a
    // retry.
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(TimeManagerTest, WithoutATimeHostTheGameRunsOnTheDeviceClock) {
    runtime->GetSettings().Set(DataStorage::TIME_HOST_SETTING, "");
    AskAndSettle();
    EXPECT_FALSE(Time().HasServerTime());
    EXPECT_EQ(Time().GetServerTime(), DEVICE_SECONDS);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(TimeManagerTest, SetServerTimeStartsCountingFromTheRunningTimeNow) {
    // Running time from before the clock is set must not count. Measured from the start of the
    // run, the first check below would be at 2.75 s and give 2 extra seconds instead of none.
    gameFrame.FrameOf(2.25f);
    Time().SetServerTime(SERVER_SECONDS * 1000);
    EXPECT_FALSE(Time().HasServerTime()) << "a time in milliseconds is refused";
    Time().SetServerTime(SERVER_SECONDS);
    gameFrame.FrameOf(0.5f);
    EXPECT_EQ(Time().GetServerTime(), SERVER_SECONDS);
    gameFrame.FrameOf(0.5f);
    EXPECT_EQ(Time().GetServerTime(), SERVER_SECONDS + 1);
}

TEST_F(TimeManagerTest, TheServerDateTimeIsTheServerTimeInTheLocalZone) {
    Time().SetServerTime(1'709'815'296); // 2024-03-07 12:41:36 UTC, a Thursday
    struct Case {
        const char* zone;
        DateTime expected;
    };
    // The zone strings follow the POSIX sign, where a minus means ahead of UTC. XST-14 turns 12:41
    // on Thursday the 7th into 02:41 on Friday the 8th, and YST11 turns it into 01:41 on the 7th.
    // The second-to-last value of each row is not compared below.
    const Case cases[] = {
        {"UTC0", {1'709'815'296, 2024, 3, 7, 12, 41, 36, 0, 4}},
        {"XST-14", {1'709'815'296, 2024, 3, 8, 2, 41, 36, 0, 5}},
        {"YST11", {1'709'815'296, 2024, 3, 7, 1, 41, 36, 0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        Testing::ScopedTimeZone zone(c.zone);
        const DateTime local = Time().GetServerDateTime();
        // The Unix second is the same in every zone; only the calendar fields shift.
        EXPECT_EQ(local.UnixSeconds, c.expected.UnixSeconds);
        EXPECT_EQ(local.Year, c.expected.Year);
        EXPECT_EQ(local.Month, c.expected.Month);
        EXPECT_EQ(local.Day, c.expected.Day);
        EXPECT_EQ(local.Hour, c.expected.Hour);
        EXPECT_EQ(local.Minute, c.expected.Minute);
        EXPECT_EQ(local.Second, c.expected.Second);
        EXPECT_EQ(local.DayOfWeek, c.expected.DayOfWeek);
    }
}

TEST_F(TimeManagerTest, TheDayKeyComesFromTheDeviceClocksLocalDate) {
    struct Case {
        const char* zone;
        int64_t utcSeconds;
        const char* expected;
    };
    // Month and day are written without leading zeros. The last row is the final second of 2023,
    // so a key taken one second later would already belong to the new year.
    const Case cases[] = {
        {"UTC0", 1'709'812'800, "dailyGift_2024_3_7"},          // 7 March 2024, noon
        {"XST-14", 1'709'762'400, "dailyGift_2024_3_7"},        // 6 March 22:00 UTC is already the 7th there
        {"UTC0", 1'709'762'400, "dailyGift_2024_3_6"},          // but not in UTC
        {"YST11", 1'709'856'000 + 3'600, "dailyGift_2024_3_7"}, // 8 March 01:00 UTC is still the 7th there
        {"UTC0", 1'704'067'199, "dailyGift_2023_12_31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.utcSeconds));
        Testing::ScopedTimeZone zone(c.zone);
        runtime->Clock().SetFixed(c.utcSeconds * 1000);
        EXPECT_EQ(TimeTool::CreateDayTimeUniqueId("dailyGift"), c.expected);
    }
    // The server time does not come into it: the key follows the device.
    Testing::ScopedTimeZone zone("UTC0");
    runtime->Clock().SetFixed(1'709'812'800'000);
    // This second falls on 14 November 2023 in UTC, so a key built from the server time would
    // differ from the one expected.
    Time().SetServerTime(SERVER_SECONDS);
    EXPECT_EQ(TimeTool::CreateDayTimeUniqueId("dailyGift"), "dailyGift_2024_3_7");
}

// Uses no fixture, so it resets the singletons itself before and after, and makes its own runtime
// and data directory.
TEST(RandomToolSeedTest, AnUnseededRunIsSeededFromTheServerTime) {
    TestReset();
    Engine::RuntimeOptions options;
    options.assetDir = ZEMBRIN_TEST_FIXTURES;
    options.dataDir = Testing::MakeTempDir("seed");
    // Keeps settings in the environment of the machine running the test from changing the outcome.
    options.loadSettingsFromEnvironment = false;
    {
        // The inner block ends the runtime before the final reset and before its data directory is
        // deleted.
        Engine::Runtime unseeded(options);
        unseeded.MakeCurrent();
        unseeded.Clock().SetFixed(DEVICE_MILLIS);
        // With no server time yet, the seed is the device clock's second. Both seconds used here
        // are below 4,294,967,295, so the cast to 32 bits loses nothing.
        EXPECT_EQ(RandomTool::SeedSource(), static_cast<uint32_t>(DEVICE_SECONDS));
        Singleton<TimeManager>::Instance().SetServerTime(SERVER_SECONDS);
        EXPECT_EQ(RandomTool::SeedSource(), static_cast<uint32_t>(SERVER_SECONDS));
    }
    TestReset();
    std::error_code ignored;
    // The overload taking an error code does not throw on a file system error, so a failed
    // clean-up does not fail the test.
    std::filesystem::remove_all(options.dataDir, ignored);
}

} // namespace
} // namespace Zembrin
