// The HTTP client over libcurl's multi interface: one worker thread drives every transfer, finished requests
// wait in a queue until the owner polls.
#include "engine/core/HttpClient.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <curl/curl.h>

#include "engine/core/Log.h"

namespace Zembrin::Engine {

namespace {

// Shared by every client in the process, because libcurl's global set-up must run once before
// other use.
std::once_flag curlStarted;

// One request as the worker thread sees it. The callback stays with the owner, so the worker never holds or
// destroys anything of the game's.
struct Transfer {
    uint64_t id = 0;
    std::string url;
    bool post = false;
    std::string body;
    std::string contentType;
    long connectMs = 0;
    long totalMs = 0;
    size_t maxBytes = 0;

    // Both are owned here and freed by the destructor. libcurl keeps raw pointers to this object
    // and its buffers, so a Transfer must stay at one address once configured; that is why it
    // travels in a unique_ptr.
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    std::string statusLine;
    bool tooLarge = false;
    HttpResponse response;

    // The handle goes first, since it still refers to the header list. Once the handle has been
    // added to the multi handle, it must be removed from there before this runs.
    ~Transfer() {
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
        if (headers != nullptr) {
            curl_slist_free_all(headers);
        }
    }
};

// The limit is tested before appending, so the body never exceeds maxBytes: with a limit of 10 and
// 8 bytes held, a chunk of 3 is refused whole and the 8 stay. libcurl passes on decoded data, so a
// compressed reply is measured by its unpacked size.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->response.body.size() + bytes > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    transfer->response.body.append(data, bytes);
    return bytes;
}

size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    std::string_view line(data, bytes);
    // Every response of a redirect chain starts with its status line; the last one is the answer.
    if (line.starts_with("HTTP/")) {
        // Trailing spaces go as well as the line break, because HTTP/2 has no reason phrase and
        // its line would otherwise end in a blank: "HTTP/2 404 " becomes "HTTP/2 404".
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        transfer->statusLine = std::string(line);
    }
    return bytes;
}

bool IsHttpScheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https";
}

// Empty when the URL may be sent; otherwise why not.
std::string CheckUrl(const std::string& url) {
    // The transport would read "http:///path" as the host "path"; the host must stand where it belongs.
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) {
        return "malformed URL";
    }
    const size_t authority = schemeEnd + 3;
    if (authority >= url.size() || url.find_first_of("/?#", authority) == authority) {
        return "the URL has no host";
    }
    CURLU* parsed = curl_url();
    if (parsed == nullptr) {
        return "out of memory";
    }
    std::string problem;
    // Without flags, libcurl's parser also rejects schemes it does not support, so those are
    // reported as malformed; the scheme test below catches the ones it knows, such as ftp.
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        problem = "malformed URL";
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || !IsHttpScheme(scheme)) {
            problem = "only http and https URLs are allowed";
        } else if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) != CURLUE_OK || host[0] == '\0') {
            problem = "the URL has no host";
        }
        // Either pointer may still be null here, which curl_free accepts.
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(parsed);
    return problem;
}

// Runs on the worker thread. libcurl copies the URL but not the body, header list or error buffer,
// so the transfer must outlive its handle's use. On failure a half-prepared handle is left for the
// destructor. The protocol limits apply to redirects as well, so a server cannot lead a request
// away from http and https.
bool Configure(Transfer& transfer) {
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        return false;
    }
    transfer.easy = easy;
    transfer.headers = curl_slist_append(nullptr, "Expect:"); // no 100-continue round trip before a body
    if (transfer.post) {
        transfer.headers = curl_slist_append(transfer.headers, ("Content-Type: " + transfer.contentType).c_str());
    }
    bool ok = transfer.headers != nullptr;
    // Collects the outcome: one refused option makes the whole set-up fail, even if later ones
    // succeed.
    const auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
    set(curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str()));
    set(curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer));
    set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
    set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, transfer.connectMs));
    set(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, transfer.totalMs));
    set(curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""));
    set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText));
    set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody));
    set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer));
    set(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, ReadHeader));
    set(curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer));
    set(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers));
    // The explicit size lets a body contain zero bytes; without it libcurl would measure the body
    // with strlen.
    if (transfer.post) {
        set(curl_easy_setopt(easy, CURLOPT_POST, 1L));
        set(curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.body.data()));
        set(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size())));
    }
    return ok;
}

// An answered request is done even with an error status: a 404 keeps its body and gets its status
// line as the error. The status is read for failed transfers too, so one cut off midway may carry
// 200 with done false. The size limit is tested before the general message, which would only speak
// of a write error.
void Finish(Transfer& transfer, CURLcode result) {
    HttpResponse& response = transfer.response;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    if (result == CURLE_OK) {
        response.done = true;
        if (status < 200 || status >= 300) {
            response.error = transfer.statusLine.empty() ? "HTTP " + std::to_string(status) : transfer.statusLine;
        }
    } else if (transfer.tooLarge) {
        response.error = "response larger than " + std::to_string(transfer.maxBytes) + " bytes";
    } else {
        response.error = transfer.errorText[0] != '\0' ? std::string(transfer.errorText) : curl_easy_strerror(result);
    }
}

} // namespace

struct HttpClient::Worker {
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> incoming;          // guarded by mutex
    std::vector<std::pair<uint64_t, HttpResponse>> finished; // guarded by mutex
    bool stopping = false;                                   // guarded by mutex
    // Driven by the worker thread alone while it runs; the owner may only call curl_multi_wakeup,
    // which libcurl allows from other threads.
    CURLM* multi = nullptr;
    std::thread thread;

    // Owner's thread only.
    std::map<uint64_t, Callback> callbacks;
    uint64_t nextId = 1;

    // Called by the worker for finished transfers and by the owner's thread for refused requests,
    // so both kinds reach Poll() through the same queue.
    void Deliver(uint64_t id, HttpResponse response) {
        std::lock_guard lock(mutex);
        finished.emplace_back(id, std::move(response));
    }

    void Run() {
        std::map<CURL*, std::unique_ptr<Transfer>> active;
        // Kept across the wake-ups: a deque allocates as it is made, and the idle worker wakes every second.
        std::deque<std::unique_ptr<Transfer>> added;
        while (true) {
            // Clearing before the lock destroys transfers that failed set-up last time without
            // holding up the owner, and leaves an empty deque to swap in.
            added.clear();
            {
                std::lock_guard lock(mutex);
                if (stopping) {
                    break;
                }
                added.swap(incoming);
            }
            for (std::unique_ptr<Transfer>& transfer : added) {
                if (!Configure(*transfer) || curl_multi_add_handle(multi, transfer->easy) != CURLM_OK) {
                    HttpResponse failed;
                    failed.error = "the request could not be set up";
                    Deliver(transfer->id, std::move(failed));
                    continue;
                }
                CURL* easy = transfer->easy;
                active.emplace(easy, std::move(transfer));
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE) {
                    continue;
                }
                const auto found = active.find(message->easy_handle);
                if (found == active.end()) {
                    continue;
                }
                // The order matters: the result is read before curl_multi_remove_handle, which
                // invalidates the message, and the handle leaves the multi handle before the
                // transfer's destructor cleans it up at the end of this pass.
                std::unique_ptr<Transfer> transfer = std::move(found->second);
                active.erase(found);
                Finish(*transfer, message->data.result);
                curl_multi_remove_handle(multi, transfer->easy);
                Deliver(transfer->id, std::move(transfer->response));
            }
            // Sleeps until a socket is ready, a time-out is due or the owner wakes the worker.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Detaches the unfinished handles before the map is destroyed on return and cleans them
        // up. Nothing is delivered for them.
        for (auto& [easy, transfer] : active) {
            curl_multi_remove_handle(multi, easy);
        }
    }
};

// If the multi handle cannot be made, no thread starts, and Start() refuses each request through
// the normal callback path.
HttpClient::HttpClient() : worker_(std::make_unique<Worker>()) {
    std::call_once(curlStarted, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    worker_->multi = curl_multi_init();
    if (worker_->multi == nullptr) {
        Log::Error("http: the transfer engine could not be made; every request will fail");
        return;
    }
    worker_->thread = std::thread([worker = worker_.get()] { worker->Run(); });
}

// The flag is set before the wake-up, so the woken worker sees it and does not sleep out its
// second. The multi handle is freed only after the join, when nothing can still be using it.
HttpClient::~HttpClient() {
    {
        std::lock_guard lock(worker_->mutex);
        worker_->stopping = true;
    }
    if (worker_->multi != nullptr) {
        curl_multi_wakeup(worker_->multi);
    }
    if (worker_->thread.joinable()) {
        worker_->thread.join();
    }
    // These were never configured or added to the multi handle, so they need no removal from it.
    worker_->incoming.clear();
    if (worker_->multi != nullptr) {
        curl_multi_cleanup(worker_->multi);
    }
}

void HttpClient::SetTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total) {
    // The transport reads zero as "wait for ever"; that is never wanted here.
    connectTimeout_ = connect.count() > 0 ? connect : DEFAULT_CONNECT_TIMEOUT;
    totalTimeout_ = total.count() > 0 ? total : DEFAULT_TOTAL_TIMEOUT;
}

void HttpClient::SetMaxResponseBytes(size_t bytes) {
    maxResponseBytes_ = bytes;
}

void HttpClient::Get(const std::string& url, Callback callback) {
    Start(url, false, {}, {}, std::move(callback));
}

void HttpClient::Post(const std::string& url, std::string body, const std::string& contentType, Callback callback) {
    Start(url, true, std::move(body), contentType, std::move(callback));
}

void HttpClient::Start(const std::string& url, bool post, std::string body, const std::string& contentType,
                       Callback callback) {
    // The callback is registered before any check, so a refused request also counts as pending
    // until Poll() reports it.
    const uint64_t id = worker_->nextId++;
    worker_->callbacks.emplace(id, std::move(callback));

    std::string problem = CheckUrl(url);
    // A line break would end the Content-Type header and let the rest pass as further headers.
    if (problem.empty() && contentType.find_first_of("\r\n") != std::string::npos) {
        problem = "the content type holds a line break";
    }
    if (problem.empty() && worker_->multi == nullptr) {
        problem = "the HTTP client is not available";
    }
    if (!problem.empty()) {
        Log::Warning("http: request refused (" + problem + ")");
        HttpResponse failed;
        failed.error = problem;
        worker_->Deliver(id, std::move(failed));
        return;
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->url = url;
    transfer->post = post;
    transfer->body = std::move(body);
    transfer->contentType = contentType;
    transfer->connectMs = static_cast<long>(connectTimeout_.count());
    transfer->totalMs = static_cast<long>(totalTimeout_.count());
    transfer->maxBytes = maxResponseBytes_;
    {
        std::lock_guard lock(worker_->mutex);
        worker_->incoming.push_back(std::move(transfer));
    }
    // Without this, a sleeping worker might not see the request for up to a second. A wake-up sent
    // just before the worker sleeps is kept and ends that sleep at once.
    curl_multi_wakeup(worker_->multi);
}

// The results are swapped out so callbacks run without the lock: a callback may start another
// request, which takes the same mutex. If that one is refused at once, its failure waits for the
// next Poll().
void HttpClient::Poll() {
    std::vector<std::pair<uint64_t, HttpResponse>> ready;
    {
        std::lock_guard lock(worker_->mutex);
        ready.swap(worker_->finished);
    }
    for (auto& [id, response] : ready) {
        const auto found = worker_->callbacks.find(id);
        if (found == worker_->callbacks.end()) {
            continue;
        }
        // Taken out of the map before the call, so Pending() no longer counts this request while
        // its callback runs.
        Callback callback = std::move(found->second);
        worker_->callbacks.erase(found);
        if (callback) {
            callback(response);
        }
    }
}

size_t HttpClient::Pending() const {
    return worker_->callbacks.size();
}

} // namespace Zembrin::Engine
