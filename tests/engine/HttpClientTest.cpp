// The HTTP client against a small server on 127.0.0.1 that the test runs itself: bodies, errors, time-outs,
// refused URLs, callbacks only on the polling thread, and cancellation.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/HttpClient.h"
#include "support/LocalHttpServer.h"

namespace Zembrin::Engine {
namespace {

using namespace std::chrono_literals;

using TestServer = Zembrin::Testing::LocalHttpServer;

// Records one response and the thread it was delivered on.
struct Outcome {
    // Empty until the callback has run, which is what PollUntil waits for.
    std::optional<HttpResponse> response;
    std::thread::id thread;
    int calls = 0;

    // The callback keeps a pointer to this Outcome, so the Outcome must not move and must outlive
    // the client or the request.
    HttpClient::Callback Catch() {
        return [this](const HttpResponse& r) {
            response = r;
            thread = std::this_thread::get_id();
            ++calls;
        };
    }
};

// Polls as a frame loop would until `outcome` has arrived; the bound only keeps a broken build from hanging.
// Returns how many polls it took.
int PollUntil(HttpClient& client, const Outcome& outcome) {
    int polls = 0;
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!outcome.response && std::chrono::steady_clock::now() < giveUp) {
        client.Poll();
        ++polls;
        // Sleeps only while the answer is still out, so the function returns right after the poll
        // that delivered it.
        if (!outcome.response) {
            std::this_thread::sleep_for(5ms);
        }
    }
    return polls;
}

class HttpClientTest : public ::testing::Test {
protected:
    TestServer server;
    // Declared after the server and so destroyed first: requests still open are cancelled while
    // the server is there.
    HttpClient client;
};

TEST_F(HttpClientTest, GetDeliversTheBodyOnThePollingThread) {
    Outcome outcome;
    client.Get(server.Url("/ok"), outcome.Catch());
    // A request counts as pending from the call to Get until its answer has been delivered by
    // Poll.
    EXPECT_EQ(client.Pending(), 1u);
    EXPECT_FALSE(outcome.response) << "a callback must wait for Poll";
    PollUntil(client, outcome);

    ASSERT_TRUE(outcome.response);
    EXPECT_TRUE(outcome.response->done);
    EXPECT_EQ(outcome.response->status, 200);
    EXPECT_EQ(outcome.response->body, "hello from the test server");
    EXPECT_EQ(outcome.response->error, "");
    EXPECT_EQ(outcome.thread, std::this_thread::get_id());
    EXPECT_EQ(server.LastMethod(), "GET");
    EXPECT_EQ(client.Pending(), 0u);
    // One more poll shows that an answer is delivered once and not repeated.
    client.Poll();
    EXPECT_EQ(outcome.calls, 1);
}

TEST_F(HttpClientTest, PostSendsTheBodyAndContentType) {
    Outcome outcome;
    // The body is a little over 3000 bytes. It is compared twice, as the server received it and as
    // it came back in the echo.
    const std::string body = "{\"user\":\"qx5_device\",\"data\":\"" + std::string(3000, 'A') + "\"}";
    client.Post(server.Url("/echo"), body, "application/json", outcome.Catch());
    PollUntil(client, outcome);

    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->status, 200);
    EXPECT_EQ(outcome.response->error, "");
    EXPECT_EQ(server.LastMethod(), "POST");
    EXPECT_EQ(server.LastBody(), body);
    EXPECT_EQ(server.LastContentType(), "application/json");
    EXPECT_EQ(outcome.response->body, body);
}

TEST_F(HttpClientTest, ErrorStatusIsNamedInTheErrorText) {
    Outcome outcome;
    client.Get(server.Url("/missing"), outcome.Catch());
    PollUntil(client, outcome);

    ASSERT_TRUE(outcome.response);
    // An error status still counts as done, because a full answer came; the failure shows in the
    // status and the error text.
    EXPECT_TRUE(outcome.response->done);
    EXPECT_EQ(outcome.response->status, 404);
    EXPECT_EQ(outcome.response->error, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(outcome.response->body, "no such object");
}

TEST_F(HttpClientTest, StalledServerEndsAtTheTimeOutWhilePollKeepsReturning) {
    // Set before the requests are made, and short so that the stalled one ends within about a
    // second.
    client.SetTimeouts(1000ms, 1000ms);
    Outcome stalled;
    Outcome quick;
    client.Get(server.Url("/stall"), stalled.Catch());
    client.Get(server.Url("/ok"), quick.Catch());

    // The quick request is not held up behind the stalled one.
    PollUntil(client, quick);
    ASSERT_TRUE(quick.response);
    EXPECT_EQ(quick.response->status, 200);
    EXPECT_FALSE(stalled.response);

    const int polls = PollUntil(client, stalled);
    ASSERT_TRUE(stalled.response);
    // Without an answer, done stays false and the status stays 0; only the error text tells what
    // happened.
    EXPECT_FALSE(stalled.response->done);
    EXPECT_EQ(stalled.response->status, 0);
    EXPECT_NE(stalled.response->error.find("timed out"), std::string::npos) << stalled.response->error;
    // Poll came back many times while the request was waiting instead of sitting on it.
    EXPECT_GT(polls, 10);
}

TEST_F(HttpClientTest, RefusedUrlsFailAtOnceThroughTheNextPoll) {
    const std::string cases[] = {
        "",        "not a url",     "ftp://127.0.0.1/file", "file:///etc/passwd",
        "http://", "https:///path", "http://exa mple.com/",
    };
    for (const std::string& url : cases) {
        Outcome outcome;
        client.Get(url, outcome.Catch());
        // The refusal is not reported from inside Get, so a caller is never called back before Get
        // has returned.
        EXPECT_FALSE(outcome.response) << url;
        // A single poll has to be enough here, since there is no network to wait for.
        client.Poll();
        ASSERT_TRUE(outcome.response) << url;
        EXPECT_FALSE(outcome.response->done) << url;
        EXPECT_FALSE(outcome.response->error.empty()) << url;
    }

    Outcome injected;
    // The line break would turn the content type into a second header, so the whole request is
    // refused.
    client.Post(server.Url("/echo"), "x", "text/plain\r\nX-Injected: 1", injected.Catch());
    client.Poll();
    ASSERT_TRUE(injected.response);
    EXPECT_FALSE(injected.response->error.empty());
    EXPECT_EQ(server.LastMethod(), "") << "nothing may reach the server";
}

TEST_F(HttpClientTest, NullCallbackIsAllowed) {
    Outcome after;
    // Both ways for a request to end are tried without a callback: a normal answer, and a URL that
    // is refused.
    client.Get(server.Url("/ok"), nullptr);
    client.Get("", nullptr);
    client.Get(server.Url("/ok"), after.Catch());
    PollUntil(client, after);
    ASSERT_TRUE(after.response);
    // The third request may finish before the first, so polling goes on until those without a
    // callback have ended too.
    while (client.Pending() > 0) {
        client.Poll();
        std::this_thread::sleep_for(5ms);
    }
}

TEST(HttpClientLifetimeTest, DestructionCancelsWithoutCallingBack) {
    TestServer server;
    // Both outcomes are declared outside the client's block, because its callbacks point at them.
    Outcome stalled;
    Outcome unpolled;
    {
        HttpClient client;
        client.Get(server.Url("/stall"), stalled.Catch());
        // This one has already failed but waits for a poll that never comes, so its callback must
        // be dropped as well.
        client.Get("ftp://127.0.0.1/", unpolled.Catch());
        // Gives the stalled request time to get under way, so that the client is destroyed in the
        // middle of it.
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(stalled.calls, 0);
    EXPECT_EQ(unpolled.calls, 0);
}

} // namespace
} // namespace Zembrin::Engine
