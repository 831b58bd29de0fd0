// A small HTTP server on 127.0.0.1 that a test runs itself, one thread per connection so a stalled answer holds
// up nothing else. By default it answers "/ok" with 200 and a body, "/echo" with 200 and the request's body, holds
// "/stall" without a word, and answers everything else with 404; a test may hand it its own answers instead.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Zembrin::Testing {

// Accepts loopback connections on a background thread and gives each its own thread, which reads
// one request, records it, asks the handler for a reply, sends it and closes. The test's thread
// meanwhile swaps the handler or reads the recorded requests, so these share one mutex with the
// list of connection threads. Waits on sockets are short polls that look at a stop flag, which
// lets the destructor end the threads, stalled ones included. A handler runs on a connection's
// thread, outside the mutex, and several may run at once.
class LocalHttpServer {
public:
    struct Request {
        std::string method;
        std::string target; // path and query as sent ("/time?1700000000")
        std::string body;
        std::string contentType;

        // Without a '?' find gives npos, and substr then takes the whole target.
        std::string Path() const { return target.substr(0, target.find('?')); }
        std::string Query() const {
            const size_t at = target.find('?');
            return at == std::string::npos ? std::string() : target.substr(at + 1);
        }
    };
    struct Reply {
        int status = 200;
        std::string body;
        bool stall = false; // hold the connection open without answering until the client gives up
    };
    using Handler = std::function<Reply(const Request&)>;

    LocalHttpServer() : LocalHttpServer(DefaultHandler) {}

    explicit LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so servers in parallel tests do not collide;
        // getsockname below reads back which one it was.
        address.sin_port = 0;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 16) != 0) {
            ADD_FAILURE() << "the test server could not listen";
            return;
        }
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, in the constructor's body, because the loop uses the mutex and the
        // connection list, which are declared after the thread and would not exist yet in the
        // initializer list.
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~LocalHttpServer() {
        stop_ = true;
        // Not joinable when listening failed, since the constructor then returned before starting
        // the thread.
        if (acceptor_.joinable()) {
            acceptor_.join();
        }
        // The acceptor has ended, so no connection can be added any more. The list is taken out
        // under the lock but joined without it: a connection thread may still need the mutex to
        // record its request, and joining while holding it would deadlock.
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

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Replaces the answers for requests that arrive from now on.
    void SetHandler(Handler handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }

    // "http://127.0.0.1:<port>", as a host setting names this server.
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& path) const { return Origin() + path; }

    // Every request received so far, in order of arrival.
    std::vector<Request> Requests() {
        // Returns a copy, so the caller can go through it while connection threads append more.
        std::lock_guard lock(mutex_);
        return requests_;
    }
    size_t RequestCount() {
        std::lock_guard lock(mutex_);
        return requests_.size();
    }
    std::string LastBody() { return Last().body; }
    std::string LastContentType() { return Last().contentType; }
    std::string LastMethod() { return Last().method; }

    static Reply DefaultHandler(const Request& request) {
        const std::string path = request.Path();
        if (path == "/stall") {
            // The status is never sent, because a stalled reply writes nothing.
            return {0, {}, true};
        }
        if (path == "/ok") {
            return {200, "hello from the test server"};
        }
        if (path == "/echo") {
            return {200, request.body};
        }
        return {404, "no such object"};
    }

private:
    Request Last() {
        std::lock_guard lock(mutex_);
        // Before the first request this is an empty Request, so the Last accessors give empty
        // strings.
        return requests_.empty() ? Request{} : requests_.back();
    }

    static std::string Reason(int status) {
        switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
        }
    }

    void AcceptLoop() {
        while (!stop_) {
            pollfd ready{listener_, POLLIN, 0};
            // Wakes at least every 20 ms to look at the stop flag; a blocking accept would keep
            // the destructor waiting for a client.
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
            // A result of 0 is only the 20 ms timeout, so the loop looks at the stop flag and
            // waits again. A peer that closed also counts as readable; the recv that follows then
            // returns 0.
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
        // The leading line break makes the name match only at the start of a header line, not
        // inside a value.
        const size_t at = head.find("\r\n" + name + ": ");
        if (at == std::string::npos) {
            return {};
        }
        // The 4 skips the line break before the name and the colon and space after it. For the
        // last header no line break follows, and substr cuts the oversized length at the end of
        // the head.
        const size_t start = at + name.size() + 4;
        return head.substr(start, head.find("\r\n", start) - start);
    }

    void Serve(int connection) {
        std::string raw;
        size_t headEnd = std::string::npos;
        size_t needed = 0;
        char buffer[4096];
        // The head and body may come in any number of pieces, so reading goes on until the blank
        // line is found and then until the announced body is in.
        while (headEnd == std::string::npos || raw.size() < needed) {
            if (!WaitReadable(connection)) {
                close(connection);
                return;
            }
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) {
                close(connection);
                return;
            }
            raw.append(buffer, static_cast<size_t>(got));
            if (headEnd == std::string::npos && (headEnd = raw.find("\r\n\r\n")) != std::string::npos) {
                const std::string length = Header(raw.substr(0, headEnd), "Content-Length");
                // With a head of 60 bytes and a Content-Length of 5, 60 + 4 + 5 = 69 bytes are
                // needed. Without the header the request ends at the blank line.
                needed = headEnd + 4 + (length.empty() ? 0 : std::stoul(length));
            }
        }
        const std::string head = raw.substr(0, headEnd);
        Request request;
        request.method = head.substr(0, head.find(' '));
        // For "GET /ok HTTP/1.1" the method is 3 long, the target starts at 4 and the next space
        // is at 7, which gives "/ok".
        const size_t targetStart = request.method.size() + 1;
        request.target = head.substr(targetStart, head.find(' ', targetStart) - targetStart);
        request.body = raw.substr(headEnd + 4);
        request.contentType = Header(head, "Content-Type");
        Handler handler;
        {
            // Recorded before the answer goes out, so a client that has its answer finds its
            // request in the list. The handler is copied to be called unlocked: a slow one holds
            // up no other connection, and one that reads the server's requests does not deadlock.
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            handler = handler_;
        }
        const Reply reply = handler(request);

        if (reply.stall) {
            // Hold the connection without a word until the client gives up or the test ends.
            while (WaitReadable(connection) && recv(connection, buffer, sizeof buffer, 0) > 0) {
            }
            close(connection);
            return;
        }
        const std::string response =
            "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
            "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(reply.body.size()) +
            "\r\nConnection: close\r\n\r\n" + reply.body;
        size_t sent = 0;
        while (sent < response.size()) {
            // send may take only part of the response, hence the loop. MSG_NOSIGNAL turns a client
            // that has gone into an error return instead of a SIGPIPE that would end the test
            // process.
            const ssize_t wrote = send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0) {
                break;
            }
            sent += static_cast<size_t>(wrote);
        }
        close(connection);
    }

    Handler handler_;
    int listener_ = -1;
    uint16_t port_ = 0;
    // Atomic because the destructor sets it while the other threads read it without the mutex.
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    // Guards the handler, the connection list and the recorded requests.
    std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::vector<Request> requests_;
};

} // namespace Zembrin::Testing
