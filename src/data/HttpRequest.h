// The game's request runner: one GET or POST over the engine's HTTP client, the finished request handed to a
// callback on the main thread between frames. The callers own their retries; time-outs are the transport's.
#pragma once

#include <functional>
#include <string>

#include "engine/core/HttpClient.h"

namespace Zembrin::Engine {
class Runtime;
}

namespace Zembrin {

class HttpRequest {
public:
    // What a callback is handed: `done` when a response came back, `error` empty on success and otherwise the
    // transport's message, which names the HTTP status ("HTTP/1.1 404 Not Found"), and the body as text.
    using Response = Engine::HttpResponse;
    using Callback = std::function<void(const Response& request)>;

    // The body's type on a POST: the runner sends bytes as they are and adds no header of its own.
    static constexpr const char* POST_CONTENT_TYPE = "application/octet-stream";

    // The runtime on whose HTTP client and frames the requests run. The application object hands it over at
    // creation, before the first request; it must outlive the requests it was given.
    static void SetHost(Engine::Runtime* host);
    static Engine::Runtime* Host();

    // Starts a GET of `url`; `callback` (null is allowed) runs once, on the main thread at the start of a later
    // frame, when the request has finished, well or not. Never raises: without a host, or for a URL that may not be
    // sent (no host name, not http or https), the request fails at once through its error text.
    void Get(const std::string& url, Callback callback);
    // The same with a POST whose body is `data`.
    void Post(const std::string& url, std::string data, Callback callback);
};

} // namespace Zembrin
