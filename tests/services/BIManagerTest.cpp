// The analytics sender: the six common parameters, the caller's own, the debug line, and the line in the sink.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Singleton.h"
#include "engine/core/AnalyticsSink.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "services/BIEvents.h"
#include "services/BIManager.h"
#include "support/TestRuntime.h"

namespace Zembrin {
namespace {

// Sends events through the analytics sender and reads them back from the sink's file as parsed
// JSON. SetUp diverts the log into a vector and fixes the clock, so that warnings can be searched
// and event times are known beforehand. The tests then compare the event names, the common
// parameters and the caller's own values with what the file holds.
class BIManagerTest : public Testing::RuntimeTest {
protected:
    void SetUp() override {
        Testing::RuntimeTest::SetUp();
        // The message arrives as a view, so it is copied into a string that stays valid after the
        // call.
        Engine::Log::SetSink([this](Engine::LogKind kind, std::string_view message, std::string_view) {
            logs.push_back({kind, std::string(message)});
        });
        // The clock is set in milliseconds while event_time is in seconds: 1700000000123 becomes
        // "1700000000", the last three digits dropped.
        runtime->Clock().SetFixed(1700000000123);
    }
    BIManager& BI() { return Singleton<BIManager>::Instance(); }

    // Every line of the sink file, parsed.
    std::vector<nlohmann::json> Lines() {
        // The flush comes first, because an event still held in a buffer would be missing from the
        // file read below.
        runtime->Analytics().Flush();
        std::vector<nlohmann::json> lines;
        std::ifstream in(dataDir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            lines.push_back(nlohmann::json::parse(line)); // throws, failing the test, when a line is not JSON
        }
        return lines;
    }

    struct Line {
        Engine::LogKind kind;
        std::string text;
    };
    std::vector<Line> logs;
};

TEST_F(BIManagerTest, AnEventWithoutParametersCarriesExactlyTheSixCommonOnes) {
    BI().SendEvent(BIEvents::LOGIN_DOWNLOAD_CONFIG);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "login_download_config");
    const nlohmann::json& params = lines[0]["params"];
    ASSERT_EQ(params.size(), 6u);
    Engine::Platform& platform = runtime->GetPlatform();
    EXPECT_EQ(params["ad_test"], "ADTest_B") << "no group assigned yet";
    EXPECT_EQ(params["event_time"], "1700000000") << "before the time service answers: the device's UTC clock";
    EXPECT_EQ(params["user_id"], "");
    EXPECT_EQ(params["device_id"], platform.DeviceId());
    EXPECT_EQ(params["os"], platform.OperatingSystem());
    EXPECT_EQ(params["version"], platform.AppVersion());
}

TEST_F(BIManagerTest, TheRecordAndTheServerTimeComeFromTheSource) {
    struct Case {
        int showAd;
        const char* adTest;
    };
    // Only 1 gives group A. The value 0 shares group B with 2, so a record without a group is
    // reported like group B.
    const Case cases[] = {{1, "ADTest_A"}, {2, "ADTest_B"}, {0, "ADTest_B"}};
    for (const Case& c : cases) {
        BI().SetCommonParameterSource([showAd = c.showAd] {
            return BIManager::RecordValues{showAd, "1234567", int64_t{1800000000}};
        });
        const BIManager::EventValues common = BI().CommonParameters();
        EXPECT_EQ(common.at("ad_test"), c.adTest);
        EXPECT_EQ(common.at("user_id"), "1234567");
        EXPECT_EQ(common.at("event_time"), "1800000000");
    }
    // A null source returns the sender to its own look-ups. No server time was set in this test,
    // so the fixed device clock shows again.
    BI().SetCommonParameterSource(nullptr);
    EXPECT_EQ(BI().CommonParameters().at("event_time"), "1700000000");
}

TEST_F(BIManagerTest, SpendingCoinsOnExtraBallsIsAWalletChange) {
    // The change is signed and the last argument is the balance sent as nowCoin: -300 is coins
    // spent, with 1200 reported beside it.
    BI().SendCoinChange(BIEvents::SOURCE_ADD_BALL, -300, 1200);
    // 0.15f is not exactly 0.15 in binary; widened to double and printed in full it would show
    // stray digits, which the expected text rules out.
    BI().SendCashChange(BIEvents::SOURCE_SPIN, 0.15f, 2.65f);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "user_tickets_use");
    const nlohmann::json& coin = lines[0]["params"];
    EXPECT_EQ(coin["type"], "coin");
    EXPECT_EQ(coin["source"], "addBall");
    EXPECT_EQ(coin["coinChange"], "-300");
    EXPECT_EQ(coin["nowCoin"], "1200");
    // The six common parameters plus type, source, coinChange and nowCoin make ten.
    EXPECT_EQ(coin.size(), 10u);
    const nlohmann::json& cash = lines[1]["params"];
    EXPECT_EQ(cash["type"], "cash");
    EXPECT_EQ(cash["cashChange"], "0.15") << "cash in its shortest decimal form";
    EXPECT_EQ(cash["nowCash"], "2.65");
}

TEST_F(BIManagerTest, TheCallersParametersTravelAndTheCommonKeysStayTheSenders) {
    // Two keys are the caller's own and the third collides with a common one. The collision adds
    // no entry, so the size below is 6 + 2 = 8, and user_id stays empty as there is no record.
    BI().SendEvent(BIEvents::CLICK_TO_SELECT_CARDS, {{"num", "4"}, {"state", "false"}, {"user_id", "forged"}});
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    const nlohmann::json& params = lines[0]["params"];
    EXPECT_EQ(params["num"], "4");
    EXPECT_EQ(params["state"], "false");
    EXPECT_EQ(params["user_id"], "");
    EXPECT_EQ(params.size(), 8u);
    bool warned = false;
    bool debugLine = false;
    // The flags gather over the whole log, so neither the order of the two lines nor other
    // messages between them matter.
    for (const auto& line : logs) {
        warned = warned || (line.kind == Engine::LogKind::Warning && line.text.find("user_id") != std::string::npos);
        debugLine = debugLine || (line.kind == Engine::LogKind::Log &&
                                  line.text.find("click_to_select_cards") != std::string::npos &&
                                  line.text.find("\"num\":\"4\"") != std::string::npos);
    }
    EXPECT_TRUE(warned);
    EXPECT_TRUE(debugLine) << "the debug line names the event and its parameters as JSON";
}

TEST_F(BIManagerTest, EveryEventIsOneJsonObjectOnItsOwnLine) {
    // The raw line break must be escaped in the file. Written as it is, it would split the event
    // over two lines, and Lines would throw on the first half.
    BI().SendEvent(BIEvents::OPEN_TO_SPLASH_PAGE, {{"state", "line\nbreak \"quoted\""}});
    BI().SendEvent(BIEvents::BUY_ITEMS, {{"goodId", "Max Token"}, {"state", "success"}, {"pos", "shop"}});
    BI().SendEvent(BIEvents::CLICK_MENU_FEEDBACK_BUTTON);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["params"]["state"], "line\nbreak \"quoted\"");
    EXPECT_EQ(lines[1]["event"], "buy_items");
    EXPECT_EQ(lines[2]["event"], "click_menu_feedback_button");
}

} // namespace
} // namespace Zembrin
