// The user-data store's URLs and download, the cloud copy's cipher, and the server-clock request.
#include "data/DataStorage.h"

#include <charconv>
#include <exception>
#include <memory>
#include <utility>

#include "app/Singleton.h"
#include "app/TimeManager.h"
#include "data/Cipher.h"
#include "data/HttpRequest.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"

namespace Zembrin {
namespace {

// Prefix of every stored copy's object name.
constexpr const char* OBJECT_PREFIX = "/userdata/qx5_";
// A download and the server-clock request are each sent at most this many times.
constexpr int MAX_ATTEMPTS = 2;
constexpr long HTTP_NOT_FOUND = 404;

std::string Setting(const char* key) {
    return Engine::Runtime::Get().GetSettings().Get(key);
}

std::string CacheDefeater() {
    return std::to_string(Engine::Runtime::Get().Clock().UtcSeconds());
}

// The origin of a host setting, with a warning when a value is set but cannot be used.
std::string OriginOf(const char* key) {
    const std::string value = Setting(key);
    std::string origin = DataStorage::HostOrigin(value);
    if (origin.empty() && value.find_first_not_of(" \t\r\n") != std::string::npos) {
        Engine::Log::Warning(std::string("user data: the setting ") + key +
                             " is not an http or https host; requests to it fail");
    }
    return origin;
}

std::string ObjectUrl(const std::string& origin, const std::string& folder, const std::string& userKey) {
    if (origin.empty()) {
        return {};
    }
    return origin + folder + Setting(DataStorage::USERDATA_CONTAINER_SETTING) + OBJECT_PREFIX +
           Engine::Platform::PercentEncode(userKey) + "?" + CacheDefeater();
}

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The time service's answer: a decimal number of seconds inside the plausible window, nothing else but
// surrounding blanks. A time in milliseconds, a negative or out-of-range number or any other text is no answer.
std::optional<int64_t> ParseUnixSeconds(std::string_view body) {
    const std::string_view text = Trim(body);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !TimeManager::IsPlausibleServerTime(value)) {
        return std::nullopt;
    }
    return value;
}

struct Download {
    std::string userKey;
    std::string url;
    int attempts = 0;
    DataStorage::UserDataCallback callback;
};

void Answer(const Download& download, std::optional<std::string> text) {
    if (download.callback) {
        download.callback(std::move(text));
    }
}

} // namespace

void DataStorage::uploadUserData(const std::string& userKey, const std::string& savaData, UserDataCallback callback) {
    // The cloud copy is switched off: nothing is sent and nobody is called back.
    (void)userKey;
    (void)savaData;
    (void)callback;
}

std::optional<std::string> DataStorage::EncryptString(std::string_view plainText, std::string_view password) {
    return Cipher::EncryptString(plainText, password, Setting(USERDATA_PASSWORD_SETTING));
}

std::optional<std::string> DataStorage::DecryptString(std::string_view encrypted, std::string_view password) {
    return Cipher::DecryptString(encrypted, password, Setting(USERDATA_PASSWORD_SETTING));
}

void DataStorage::downloadUserData(const std::string& userKey, UserDataCallback callback) {
    auto download = std::make_shared<Download>();
    download->userKey = userKey;
    download->url = GetStorageGetURL(userKey);
    download->callback = std::move(callback);

    // One attempt; the answer handler sends the next one itself.
    struct Attempt {
        static void Send(std::shared_ptr<Download> download) {
            const std::string url = download->url;
            HttpRequest().Get(url, [download](const HttpRequest::Response& response) {
                if (response.done && response.error.empty()) {
                    Answer(*download, ReadStoredCopy(response.body, download->userKey));
                    return;
                }
                if (response.done && response.status == HTTP_NOT_FOUND) {
                    Answer(*download, std::string());
                    return;
                }
                if (++download->attempts < MAX_ATTEMPTS) {
                    Send(download);
                    return;
                }
                Answer(*download, std::nullopt);
            });
        }
    };
    Attempt::Send(std::move(download));
}

std::optional<std::string> DataStorage::ReadStoredCopy(std::string_view body, const std::string& userKey) {
    // A copy that does not decipher is as good as none: the caller hears "nothing", never an exception in the
    // middle of a frame.
    std::optional<std::string> text;
    try {
        text = DecryptString(body, userKey);
    } catch (const std::exception& error) {
        Engine::Log::Warning(std::string("user data: the stored copy could not be read: ") + error.what());
    }
    if (!text) {
        Engine::Log::Warning("user data: the stored copy does not decipher; ignored");
    }
    return text;
}

std::optional<int64_t> DataStorage::ParseServerTime(std::string_view body) {
    return ParseUnixSeconds(body);
}

std::string DataStorage::GetStorageGetURL(const std::string& userKey) {
    return ObjectUrl(OriginOf(USERDATA_HOST_SETTING), "/", userKey);
}

std::string DataStorage::GetStoragePostURL(const std::string& userKey) {
    return ObjectUrl(OriginOf(USERDATA_WRITE_HOST_SETTING), "/v2/", userKey);
}

std::string DataStorage::GetTimeURL() {
    const std::string origin = OriginOf(TIME_HOST_SETTING);
    if (origin.empty()) {
        return {};
    }
    return origin + "/time?" + CacheDefeater();
}

void DataStorage::InitServerTime() {
    if (GetTimeURL().empty()) {
        // Offline: nothing to ask, and the device clock is the only clock there is.
        Engine::Log::Info("server clock: no time host is set; the device clock is used");
        return;
    }
    struct Attempt {
        static void Send(std::shared_ptr<int> attempts) {
            // A fresh URL each time, so the retry's number differs from the first.
            HttpRequest().Get(GetTimeURL(), [attempts](const HttpRequest::Response& response) {
                if (response.done && response.error.empty()) {
                    if (const std::optional<int64_t> seconds = ParseUnixSeconds(response.body)) {
                        Singleton<TimeManager>::Instance().SetServerTime(*seconds);
                        return;
                    }
                    Engine::Log::Warning(
                        "server clock: the answer is not a time in seconds between 2020 and 2100; ignored");
                }
                if (++*attempts < MAX_ATTEMPTS) {
                    Send(attempts);
                }
                // After the second failure the device clock stays in use.
            });
        }
    };
    Attempt::Send(std::make_shared<int>(0));
}

std::string DataStorage::HostOrigin(std::string_view hostSetting) {
    std::string_view text = Trim(hostSetting);
    if (text.empty()) {
        return {};
    }
    std::string scheme = "https";
    const size_t separator = text.find("://");
    if (separator != std::string_view::npos) {
        scheme.clear();
        for (char c : text.substr(0, separator)) {
            scheme += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        text.remove_prefix(separator + 3);
    }
    if (scheme != "https" && scheme != "http") {
        return {};
    }
    while (!text.empty() && text.back() == '/') {
        text.remove_suffix(1);
    }
    if (text.empty() || text.front() == '/') {
        return {};
    }
    for (char c : text) {
        if (static_cast<unsigned char>(c) <= ' ' || c == '?' || c == '#' || c == 0x7F) {
            return {};
        }
    }
    return scheme + "://" + std::string(text);
}

} // namespace Zembrin
