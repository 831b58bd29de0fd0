// The request runner against a server on 127.0.0.1: GET and POST handed back between frames on the main thread,
// the HTTP status in the error text, and a runner without a host.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "data/HttpRequest.h"
#include "engine/core/HttpClient.h"
#include "support/FrameLoop.h"
#include "support/LocalHttpServer.h"
#include "support/TestRuntime.h"

namespace Zembrin {
namespace {

// Holds what one request's callback was given, with the thread it ran on and how often it ran.
// Catch stores a pointer to this object, so the object must stay in place until its request has
// been answered.
struct Finished {
    std::optional<HttpRequest::Response> response;
    std::thread::id thread;
    int calls = 0;

    HttpRequest::Callback Catch() {
        return [this](const HttpRequest::Response& r) {
            response = r;
            thread = std::this_thread::get_id();
            ++calls;
        };
    }
};

class HttpRequestTest : public Testing::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        HttpRequest::SetHost(runtime.get());
    }
    // The frame helper is tied to the runtime here, and the tests then use it to step frames by
    // hand.
    void RuntimeMade() override { gameFrame.Begin(*runtime); }
    Testing::LocalHttpServer server;
    Testing::GameFrame gameFrame;
};

TEST_F(HttpRequestTest, GetAndPostAreHandedBackOnTheMainThreadInALaterFrame) {
    Finished get;
    Finished post;
    // The length is given because the text holds a zero byte: 4 characters, the zero and 16 more
    // make 21. Built from the pointer alone, the string would stop after "body".
    const std::string bytes("body\0with a zero byte", 21);
    HttpRequest().Get(server.Url("/ok"), get.Catch());
    HttpRequest().Post(server.Url("/echo"), bytes, post.Catch());
    HttpRequest().Get(server.Url("/ok"), nullptr);
    EXPECT_FALSE(get.response) << "nothing is handed back outside a frame";

    // Both answers are awaited together, as neither request is promised to finish first.
    const int frames = Testing::StepUntil(gameFrame, [&] { return get.response && post.response; });
    EXPECT_GE(frames, 1);
    ASSERT_TRUE(get.response);
    EXPECT_TRUE(get.response->done);
    EXPECT_EQ(get.response->error, "");
    EXPECT_EQ(get.response->body, "hello from the test server");
    EXPECT_EQ(get.thread, std::this_thread::get_id());

    ASSERT_TRUE(post.response);
    EXPECT_EQ(post.response->error, "");
    EXPECT_EQ(post.response->body, bytes) << "the body goes out byte for byte";
    int posts = 0;
    for (const Testing::LocalHttpServer::Request& request : server.Requests()) {
        if (request.method == "POST") {
            ++posts;
            EXPECT_EQ(request.body, bytes);
            EXPECT_EQ(request.contentType, HttpRequest::POST_CONTENT_TYPE);
        }
    }
    EXPECT_EQ(posts, 1);

    // The GET without a callback has nobody to tell that it is done, so the pending count is what
    // shows it.
    Testing::StepUntil(gameFrame, [&] { return runtime->Http().Pending() == 0; });
    EXPECT_EQ(server.RequestCount(), 3u) << "a request without a callback still runs";
    // Counted after the queue has run empty, so a second call in a later frame would show here
    // too.
    EXPECT_EQ(get.calls, 1);
    EXPECT_EQ(post.calls, 1);
}

TEST_F(HttpRequestTest, AnHttpErrorNamesItsStatusInTheErrorText) {
    Finished missing;
    HttpRequest().Get(server.Url("/missing"), missing.Catch());
    Testing::StepUntil(gameFrame, [&] { return missing.response.has_value(); });
    ASSERT_TRUE(missing.response);
    EXPECT_TRUE(missing.response->done);
    // The status belongs in the error text, while the server's own page still arrives as the body.
    EXPECT_NE(missing.response->error.find("404"), std::string::npos) << missing.response->error;
    EXPECT_EQ(missing.response->body, "no such object");
}

TEST_F(HttpRequestTest, WithoutAHostARequestFailsAtOnceAndReachesNoServer) {
    // SetUp sets the host again for the next test, so nothing has to be restored here.
    HttpRequest::SetHost(nullptr);
    Finished get;
    Finished post;
    HttpRequest().Get(server.Url("/ok"), get.Catch());
    HttpRequest().Post(server.Url("/echo"), "x", post.Catch());
    HttpRequest().Get(server.Url("/ok"), nullptr);
    // No frame has been stepped yet, so these answers must have come from within Get and Post
    // themselves.
    for (const Finished* finished : {&get, &post}) {
        ASSERT_TRUE(finished->response);
        EXPECT_FALSE(finished->response->done);
        EXPECT_FALSE(finished->response->error.empty());
    }
    // Gives a request that was sent by mistake time to reach the server before the count of zero
    // is checked.
    Testing::StepFor(gameFrame, std::chrono::milliseconds(50));
    EXPECT_EQ(server.RequestCount(), 0u);
}

} // namespace
} // namespace Zembrin
