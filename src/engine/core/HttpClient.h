// The engine's HTTP client: GET and POST run on one worker thread, and each finished request is handed back to
// its callback on the owner's thread when the owner calls Poll() between frames.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace Zembrin::Engine {

struct HttpResponse {
    bool done = false; // a complete response came back from the server, whatever its status
    long status = 0;   // the HTTP status code, 0 when no response came
    std::string body;  // the response body (also for an error status)
    std::string error; // empty on success; otherwise the status line ("HTTP/1.1 404 Not Found") or the
                       // transport's message (time-out, refused, bad URL)
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    static constexpr std::chrono::milliseconds DEFAULT_CONNECT_TIMEOUT{10000};
    static constexpr std::chrono::milliseconds DEFAULT_TOTAL_TIMEOUT{30000};
    // A response longer than this is cut off with an error, so a misbehaving host cannot fill the memory.
    static constexpr size_t DEFAULT_MAX_RESPONSE_BYTES = 32u * 1024u * 1024u;

    HttpClient();
    // Cancels every request still running or waiting to be polled; none of their callbacks is called.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Applies to requests started afterwards; a value of zero or less restores its default. A stalled server
    // ends at the total time-out.
    void SetTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total);
    void SetMaxResponseBytes(size_t bytes);

    // Starts a request. Only http and https URLs with a host are sent; anything else fails at once, and that
    // failure too reaches the callback through Poll(). A null callback is allowed. TLS certificates and host
    // names are always verified.
    void Get(const std::string& url, Callback callback);
    void Post(const std::string& url, std::string body, const std::string& contentType, Callback callback);

    // Calls the callbacks of the requests finished since the last call, in the order they finished, on the
    // calling thread. Never waits for the network.
    void Poll();

    // Requests started and not yet handed to their callback.
    size_t Pending() const;

private:
    struct Worker;
    void Start(const std::string& url, bool post, std::string body, const std::string& contentType, Callback callback);

    std::unique_ptr<Worker> worker_;
    std::chrono::milliseconds connectTimeout_ = DEFAULT_CONNECT_TIMEOUT;
    std::chrono::milliseconds totalTimeout_ = DEFAULT_TOTAL_TIMEOUT;
    size_t maxResponseBytes_ = DEFAULT_MAX_RESPONSE_BYTES;
};

} // namespace Zembrin::Engine
