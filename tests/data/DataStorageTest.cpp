// The user-data store's client against a server on 127.0.0.1: the download's retry and 404 rules, a copy that
// does not decipher, a stalled store, the switched-off upload, and the URL forms built from the host settings.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "data/Cipher.h"
#include "data/DataStorage.h"
#include "data/HttpRequest.h"
#include "engine/core/HttpClient.h"
#include "engine/core/Settings.h"
#include "support/FrameLoop.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedAnswers.h"
#include "support/TestRuntime.h"

namespace Zembrin {
namespace {

using namespace std::chrono_literals;
using Reply = Testing::LocalHttpServer::Reply;

// Runs the user-data client against a local HTTP server and checks both what it calls back and
// what it asked for. The fixture points the host settings at that server and fixes the clock, so
// the seconds at the end of each URL are known. A test scripts the server's answers, starts a
// download and steps game frames until the callback has put its result into Answers. The last two
// groups look at the building of origins and URLs alone and send no request.
constexpr int64_t NOW_MILLIS = 1'709'812'800'123; // 2024-03-07 12:00:00.123 UTC
constexpr const char* NOW_SECONDS = "1709812800";
constexpr const char* USER_KEY = "0123456789abcdef0123456789abcdef";
constexpr const char* SAVE_TEXT = "{\"Cash\":0.1,\"Name\":\"Guest1234567\"}";

// Everything a download called back with.
struct Answers {
    // One entry per callback: no value means failure, an empty text means there is no stored copy,
    // and an empty list means nothing has called back yet.
    std::vector<std::optional<std::string>> texts;
    DataStorage::UserDataCallback Catch() {
        // The callback writes through this, so the Answers must stay in place until the last
        // callback has run.
        return [this](std::optional<std::string> text) { texts.push_back(std::move(text)); };
    }
};

class DataStorageTest : public Testing::RuntimeTest {
protected:
    // The steps in the tests drive this frame, and requests make progress only while it is
    // stepped.
    void RuntimeMade() override { gameFrame.Begin(*runtime); }
    Testing::GameFrame gameFrame;
    void SetUp() override {
        RuntimeTest::SetUp();
        HttpRequest::SetHost(runtime.get());
        // The URLs carry whole seconds, so 1709812800123 milliseconds appear as 1709812800.
        runtime->Clock().SetFixed(NOW_MILLIS);
        Engine::Settings& settings = runtime->GetSettings();
        settings.Set(DataStorage::USERDATA_HOST_SETTING, server.Origin());
        // The write host is the same server, so an upload that did send something would show in
        // its request count.
        settings.Set(DataStorage::USERDATA_WRITE_HOST_SETTING, server.Origin());
        settings.Set(DataStorage::USERDATA_CONTAINER_SETTING, "saves");
    }

    // Downloads the copy for USER_KEY and steps frames until the callback came, then a while longer so a request
    // too many would show.
    Answers Download() {
        Answers answers;
        DataStorage::downloadUserData(USER_KEY, answers.Catch());
        // Moves the clock from 1709812800 to 1709812805 seconds while the request is under way,
        // which makes a rebuilt URL visible.
        runtime->Clock().AdvanceFixed(5'000); // a retry that built its URL afresh would ask another one
        Testing::StepUntil(gameFrame, [&] { return !answers.texts.empty(); });
        Testing::StepFor(gameFrame, 100ms);
        return answers;
    }

    // No fallback is given, so the password must not be empty: the cipher would return nothing and
    // value() would throw.
    static std::string StoredCopy(const std::string& text, const std::string& password) {
        return Cipher::EncryptString(text, password, {}).value();
    }

    // Made anew with the fixture for each test, so its request count starts at zero.
    Testing::LocalHttpServer server;
};

TEST_F(DataStorageTest, AStoredCopyIsFetchedFromItsReadUrlAndDeciphered) {
    server.SetHandler(Testing::AnswersInTurn({{200, StoredCopy(SAVE_TEXT, USER_KEY)}}));
    const Answers answers = Download();
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], std::optional<std::string>(SAVE_TEXT));
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    // The path is the container, then the prefixed key, and the query is the fixed clock in
    // seconds.
    EXPECT_EQ(server.Requests()[0].target, std::string("/saves/userdata/qx5_") + USER_KEY + "?" + NOW_SECONDS);
}

// Tells a missing copy from a failed download. A 404 is a final answer and gives an empty text; a
// 5xx is tried once more, and whatever the second request brings decides.
TEST_F(DataStorageTest, TheDownloadRetriesOnceExceptForAMissingCopy) {
    struct Case {
        const char* what;
        std::vector<Reply> replies;
        std::optional<std::string> expected;
        size_t requests;
    };
    const std::string copy = StoredCopy(SAVE_TEXT, USER_KEY);
    const std::vector<Case> cases = {
        {"missing copy: \"\" after one request", {{404, "no such object"}}, std::string(), 1},
        {"two failures: nothing after exactly two", {{503, "busy"}, {500, "broken"}}, std::nullopt, 2},
        {"a failure, then the copy", {{500, "broken"}, {200, copy}}, std::string(SAVE_TEXT), 2},
        {"a failure, then missing", {{503, "busy"}, {404, ""}}, std::string(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own server, so requests are counted from zero; the host setting has to
        // follow it because the port may differ.
        Testing::LocalHttpServer store(Testing::AnswersInTurn(c.replies));
        runtime->GetSettings().Set(DataStorage::USERDATA_HOST_SETTING, store.Origin());
        const Answers answers = Download();
        // Download keeps stepping for a while after the first callback, so a second callback or a
        // third request would be caught here.
        ASSERT_EQ(answers.texts.size(), 1u) << "called back exactly once";
        EXPECT_EQ(answers.texts[0], c.expected);
        const auto requests = store.Requests();
        ASSERT_EQ(requests.size(), c.requests);
        // Checks something only where there were two requests; with one, the first and the last
        // are the same.
        EXPECT_EQ(requests.back().target, requests.front().target) << "a retry asks the same URL";
    }
}

// A 200 answer counts as delivered even if its content is useless: asking again would fetch the
// same bytes, so one request is expected.
TEST_F(DataStorageTest, ACopyThatDoesNotDecipherCallsBackNothingWithoutARetry) {
    struct Case {
        const char* what;
        std::string body;
    };
    // The other key's copy is well-formed Base64 of whole blocks and fails only once deciphered.
    // The cut one has 20 characters, which decode to 15 bytes, less than one block. An empty body
    // is a failure, unlike a 404.
    const Case cases[] = {
        {"not Base64", "this is not base64 at all!"},
        {"another key's copy", StoredCopy(SAVE_TEXT, "fedcba9876543210fedcba9876543210")},
        {"cut short", StoredCopy(SAVE_TEXT, USER_KEY).substr(0, 20)},
        {"empty body", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::LocalHttpServer store(Testing::AnswersInTurn({{200, c.body}}));
        runtime->GetSettings().Set(DataStorage::USERDATA_HOST_SETTING, store.Origin());
        const Answers answers = Download();
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_EQ(answers.texts[0], std::nullopt);
        EXPECT_EQ(store.RequestCount(), 1u);
    }
}

// The copy is sealed with an empty password and the fallback, and the client has to arrive at the
// same key from its setting.
TEST_F(DataStorageTest, AnEmptyKeyUsesTheFallbackPasswordSetting) {
    runtime->GetSettings().Set(DataStorage::USERDATA_PASSWORD_SETTING, "fallbackpwd");
    server.SetHandler(Testing::AnswersInTurn({{200, Cipher::EncryptString(SAVE_TEXT, "", "fallbackpwd").value()}}));
    Answers answers;
    // Started by hand because Download always asks for USER_KEY.
    DataStorage::downloadUserData("", answers.Catch());
    Testing::StepUntil(gameFrame, [&] { return !answers.texts.empty(); });
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], std::optional<std::string>(SAVE_TEXT));
}

TEST_F(DataStorageTest, AStalledStoreEndsAtTheTransportsTimeOutWhileFramesKeepRunning) {
    // Short limits keep the test quick: two tries take about 0.6 s in all.
    runtime->Http().SetTimeouts(300ms, 300ms);
    server.SetHandler(Testing::AnswersInTurn({{0, {}, true}}));
    Answers answers;
    DataStorage::downloadUserData(USER_KEY, answers.Catch());
    // Returns the number of frames stepped. If a request blocked the loop, only a handful of
    // frames would fit into the wait.
    const int frames = Testing::StepUntil(gameFrame, [&] { return !answers.texts.empty(); });
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], std::nullopt);
    EXPECT_EQ(server.RequestCount(), 2u) << "a time-out is a failure like any other: tried twice";
    // Two time-outs of 0.3 s with frames of a few milliseconds: the loop never sat on the request.
    EXPECT_GT(frames, 20);
}

// An empty host setting leaves no URL to ask, so the callback reports failure and the server sees
// nothing.
TEST_F(DataStorageTest, WithoutAReadHostTheDownloadFailsAtOnce) {
    runtime->GetSettings().Set(DataStorage::USERDATA_HOST_SETTING, "");
    const Answers answers = Download();
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], std::nullopt);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(DataStorageTest, TheUploadHookSendsNothingAndNeverCallsBack) {
    int calls = 0;
    DataStorage::uploadUserData(USER_KEY, SAVE_TEXT, [&calls](std::optional<std::string>) { ++calls; });
    // Empty texts and a null callback must be accepted as well.
    DataStorage::uploadUserData("", "", nullptr);
    Testing::StepFor(gameFrame, 100ms);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(server.RequestCount(), 0u);
    // Nothing is left waiting either, so no request could go out after the check of the server's
    // count.
    EXPECT_EQ(runtime->Http().Pending(), 0u);
}

TEST(DataStorageHostTest, AHostSettingCarriesItsSchemeAndDefaultsToHttps) {
    struct Case {
        const char* setting;
        const char* origin;
    };
    // Spaces around the setting and a trailing slash are removed, a path is kept, and the scheme
    // is put in lower case while the host keeps its capitals. Without a scheme https is added;
    // http has to be written out. Other schemes, a missing host, a query, a fragment or a space
    // inside give an empty origin.
    const Case cases[] = {
        {"time.example", "https://time.example"},
        {"  time.example/  ", "https://time.example"},
        {"https://time.example", "https://time.example"},
        {"HTTPS://Time.Example:8443/", "https://Time.Example:8443"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"storage.example/account", "https://storage.example/account"},
        {"", ""},
        {"   ", ""},
        {"ftp://time.example", ""},
        {"file:///etc/passwd", ""},
        {"https://", ""},
        {"https:///time", ""},
        {"time.example?x=1", ""},
        {"time.example#top", ""},
        {"time example", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DataStorage::HostOrigin(c.setting), c.origin) << "setting \"" << c.setting << "\"";
    }
}

// Uses the plain runtime without the server fixture's settings, so the test can begin with no host
// set.
class DataStorageUrlTest : public Testing::RuntimeTest {};

TEST_F(DataStorageUrlTest, TheUrlFormsFollowTheSettingsAndTheDeviceClock) {
    runtime->Clock().SetFixed(NOW_MILLIS);
    Engine::Settings& settings = runtime->GetSettings();
    // Nothing set: every URL is empty, so each request fails at once.
    EXPECT_EQ(DataStorage::GetStorageGetURL(USER_KEY), "");
    EXPECT_EQ(DataStorage::GetStoragePostURL(USER_KEY), "");
    EXPECT_EQ(DataStorage::GetTimeURL(), "");

    settings.Set(DataStorage::USERDATA_HOST_SETTING, "blobs.example");
    settings.Set(DataStorage::USERDATA_WRITE_HOST_SETTING, "https://api.example");
    settings.Set(DataStorage::USERDATA_CONTAINER_SETTING, "bingo");
    settings.Set(DataStorage::TIME_HOST_SETTING, "time.example");
    const std::string seconds = NOW_SECONDS;
    EXPECT_EQ(DataStorage::GetStorageGetURL("abc"), "https://blobs.example/bingo/userdata/qx5_abc?" + seconds);
    // The write form differs from the read form by its own host and the v2 step before the
    // container.
    EXPECT_EQ(DataStorage::GetStoragePostURL("abc"), "https://api.example/v2/bingo/userdata/qx5_abc?" + seconds);
    EXPECT_EQ(DataStorage::GetTimeURL(), "https://time.example/time?" + seconds);
    // A key cannot reach into the path or the query.
    EXPECT_EQ(DataStorage::GetStorageGetURL("../x?y"),
              "https://blobs.example/bingo/userdata/qx5_..%2Fx%3Fy?" + seconds);

    // 61 seconds later the number goes from 1709812800 to 1709812861: the clock is read anew each
    // time a URL is built.
    runtime->Clock().AdvanceFixed(61'000);
    EXPECT_EQ(DataStorage::GetTimeURL(), "https://time.example/time?1709812861");
}

} // namespace
} // namespace Zembrin
