// The request runner over the engine's HTTP client.
#include "data/HttpRequest.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"

namespace Zembrin {
namespace {

Engine::Runtime* host = nullptr;

const bool registered = Engine::Statics::RegisterReset("data.http-request", [] { host = nullptr; });

constexpr const char* NO_HOST_ERROR = "the request runner has no host";

// Without a host there is no client to hand the failure back through the frames, so the caller hears of it at
// once. The URL is not logged: it may carry the player's key.
void FailWithoutHost(const HttpRequest::Callback& callback) {
    Engine::Log::Error(std::string("http: ") + NO_HOST_ERROR + "; the request was not sent");
    if (callback) {
        HttpRequest::Response failed;
        failed.error = NO_HOST_ERROR;
        callback(failed);
    }
}

} // namespace

void HttpRequest::SetHost(Engine::Runtime* newHost) {
    (void)registered;
    host = newHost;
}

Engine::Runtime* HttpRequest::Host() {
    return host;
}

void HttpRequest::Get(const std::string& url, Callback callback) {
    if (host == nullptr) {
        FailWithoutHost(callback);
        return;
    }
    host->Http().Get(url, std::move(callback));
}

void HttpRequest::Post(const std::string& url, std::string data, Callback callback) {
    if (host == nullptr) {
        FailWithoutHost(callback);
        return;
    }
    host->Http().Post(url, std::move(data), POST_CONTENT_TYPE, std::move(callback));
}

} // namespace Zembrin
