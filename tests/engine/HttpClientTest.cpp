// The HTTP client against a small server on 127.0.0.1 that the test runs itself: bodies, errors, time-outs,
// refused URLs, callbacks only on the polling thread, and cancellation.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/HttpClient.h"

namespace Zembrin::Engine {
namespace {

using namespace std::chrono_literals;

// Answers "/ok" with 200 and a body, "/echo" with 200 and the request's body, "/missing" with 404, and never
// answers "/stall". One thread per connection, so a stalled one holds up nothing else.
class TestServer {
public:
    TestServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 16) != 0) {
            ADD_FAILURE() << "the test server could not listen";
            return;
        }
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~TestServer() {
        stop_ = true;
        if (acceptor_.joinable()) {
            acceptor_.join();
        }
        std::vector<std::thread> connections;
        {
            std::lock_guard lock(mutex_);
            connections.swap(connections_);
        }
        for (std::thread& connection : connections) {
            connection.join();
        }
        close(listener_);
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    std::string LastBody() {
        std::lock_guard lock(mutex_);
        return lastBody_;
    }
    std::string LastContentType() {
        std::lock_guard lock(mutex_);
        return lastContentType_;
    }
    std::string LastMethod() {
        std::lock_guard lock(mutex_);
        return lastMethod_;
    }

private:
    void AcceptLoop() {
        while (!stop_) {
            pollfd ready{listener_, POLLIN, 0};
            if (poll(&ready, 1, 20) <= 0) {
                continue;
            }
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) {
                continue;
            }
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, connection] { Serve(connection); });
        }
    }

    // Waits for data; false when the server stops or the peer has gone.
    bool WaitReadable(int connection) {
        while (!stop_) {
            pollfd ready{connection, POLLIN, 0};
            const int result = poll(&ready, 1, 20);
            if (result > 0) {
                return true;
            }
            if (result < 0) {
                return false;
            }
        }
        return false;
    }

    static std::string Header(const std::string& head, const std::string& name) {
        const size_t at = head.find("\r\n" + name + ": ");
        if (at == std::string::npos) {
            return {};
        }
        const size_t start = at + name.size() + 4;
        return head.substr(start, head.find("\r\n", start) - start);
    }

    void Serve(int connection) {
        std::string request;
        size_t headEnd = std::string::npos;
        size_t needed = 0;
        char buffer[4096];
        while (headEnd == std::string::npos || request.size() < needed) {
            if (!WaitReadable(connection)) {
                close(connection);
                return;
            }
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) {
                close(connection);
                return;
            }
            request.append(buffer, static_cast<size_t>(got));
            if (headEnd == std::string::npos && (headEnd = request.find("\r\n\r\n")) != std::string::npos) {
                const std::string length = Header(request.substr(0, headEnd), "Content-Length");
                needed = headEnd + 4 + (length.empty() ? 0 : std::stoul(length));
            }
        }
        const std::string head = request.substr(0, headEnd);
        const std::string method = head.substr(0, head.find(' '));
        const size_t pathStart = method.size() + 1;
        const std::string path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
        {
            std::lock_guard lock(mutex_);
            lastMethod_ = method;
            lastBody_ = request.substr(headEnd + 4);
            lastContentType_ = Header(head, "Content-Type");
        }

        if (path == "/stall") {
            // Hold the connection without a word until the client gives up or the test ends.
            while (WaitReadable(connection) && recv(connection, buffer, sizeof buffer, 0) > 0) {
            }
            close(connection);
            return;
        }
        std::string status = "404 Not Found";
        std::string body = "no such object";
        if (path == "/ok") {
            status = "200 OK";
            body = "hello from the test server";
        } else if (path == "/echo") {
            status = "200 OK";
            body = request.substr(headEnd + 4);
        }
        const std::string response = "HTTP/1.1 " + status +
                                     "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
                                     "\r\nConnection: close\r\n\r\n" + body;
        size_t sent = 0;
        while (sent < response.size()) {
            const ssize_t wrote = send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0) {
                break;
            }
            sent += static_cast<size_t>(wrote);
        }
        close(connection);
    }

    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::string lastMethod_;
    std::string lastBody_;
    std::string lastContentType_;
};

// Records one response and the thread it was delivered on.
struct Outcome {
    std::optional<HttpResponse> response;
    std::thread::id thread;
    int calls = 0;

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
        if (!outcome.response) {
            std::this_thread::sleep_for(5ms);
        }
    }
    return polls;
}

class HttpClientTest : public ::testing::Test {
protected:
    TestServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, GetDeliversTheBodyOnThePollingThread) {
    Outcome outcome;
    client.Get(server.Url("/ok"), outcome.Catch());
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
    client.Poll();
    EXPECT_EQ(outcome.calls, 1);
}

TEST_F(HttpClientTest, PostSendsTheBodyAndContentType) {
    Outcome outcome;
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
    EXPECT_TRUE(outcome.response->done);
    EXPECT_EQ(outcome.response->status, 404);
    EXPECT_EQ(outcome.response->error, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(outcome.response->body, "no such object");
}

TEST_F(HttpClientTest, StalledServerEndsAtTheTimeOutWhilePollKeepsReturning) {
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
        EXPECT_FALSE(outcome.response) << url;
        client.Poll();
        ASSERT_TRUE(outcome.response) << url;
        EXPECT_FALSE(outcome.response->done) << url;
        EXPECT_FALSE(outcome.response->error.empty()) << url;
    }

    Outcome injected;
    client.Post(server.Url("/echo"), "x", "text/plain\r\nX-Injected: 1", injected.Catch());
    client.Poll();
    ASSERT_TRUE(injected.response);
    EXPECT_FALSE(injected.response->error.empty());
    EXPECT_EQ(server.LastMethod(), "") << "nothing may reach the server";
}

TEST_F(HttpClientTest, NullCallbackIsAllowed) {
    Outcome after;
    client.Get(server.Url("/ok"), nullptr);
    client.Get("", nullptr);
    client.Get(server.Url("/ok"), after.Catch());
    PollUntil(client, after);
    ASSERT_TRUE(after.response);
    while (client.Pending() > 0) {
        client.Poll();
        std::this_thread::sleep_for(5ms);
    }
}

TEST(HttpClientLifetimeTest, DestructionCancelsWithoutCallingBack) {
    TestServer server;
    Outcome stalled;
    Outcome unpolled;
    {
        HttpClient client;
        client.Get(server.Url("/stall"), stalled.Catch());
        client.Get("ftp://127.0.0.1/", unpolled.Catch());
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(stalled.calls, 0);
    EXPECT_EQ(unpolled.calls, 0);
}

} // namespace
} // namespace Zembrin::Engine
