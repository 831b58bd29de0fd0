// Platform information, and the guarded doors to the operating system: web and store links, the e-mail program.
#include "engine/core/Platform.h"

#include <array>
#include <cstdint>
#include <random>
#include <sys/utsname.h>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"

#ifndef ZEMBRIN_VERSION
#define ZEMBRIN_VERSION "0.1.0"
#endif

namespace Zembrin::Engine {

int Platform::ProcessorCount() const {
    return processorCount_ > 0 ? processorCount_ : static_cast<int>(std::thread::hardware_concurrency());
}
namespace {

constexpr const char* DEVICE_ID_KEY = "ZembrinDeviceId";
constexpr size_t DEVICE_ID_LENGTH = 32; // 128 random bits as hex digits
// Links the game may open: web pages over TLS and the two app stores.
constexpr std::array<std::string_view, 3> ALLOWED_SCHEMES = {"https", "market", "itms-apps"};

bool IsDeviceId(std::string_view text) {
    if (text.size() != DEVICE_ID_LENGTH) {
        return false;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string MakeDeviceId() {
    static constexpr char HEX[] = "0123456789abcdef";
    std::random_device device;
    std::string id;
    id.reserve(DEVICE_ID_LENGTH);
    while (id.size() < DEVICE_ID_LENGTH) {
        uint32_t bits = device();
        for (int nibble = 0; nibble < 8 && id.size() < DEVICE_ID_LENGTH; ++nibble) {
            id += HEX[bits & 0xF];
            bits >>= 4;
        }
    }
    return id;
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// A URL as it may appear in the log: control characters shown as '?' so it cannot forge log lines, and cut short.
std::string ForLog(std::string_view url) {
    constexpr size_t LIMIT = 200;
    std::string shown;
    for (char c : url.substr(0, LIMIT)) {
        auto byte = static_cast<unsigned char>(c);
        shown += (byte < 0x20 || byte == 0x7F) ? '?' : c;
    }
    if (url.size() > LIMIT) {
        shown += "...";
    }
    return shown;
}

// Why a URL may not be opened, or empty when it may.
std::string RefusalReason(std::string_view url) {
    for (char c : url) {
        auto byte = static_cast<unsigned char>(c);
        // Raw spaces, control bytes and non-ASCII bytes have no place in a URL (they must be percent-encoded), and
        // the characters below are never valid in one; refusing them keeps the opener from reading more into it.
        if (byte <= 0x20 || byte >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '`') {
            return "it holds a space, control or other character a URL cannot hold";
        }
    }
    size_t colon = url.find(':');
    if (colon == std::string_view::npos) {
        return "it has no scheme";
    }
    std::string_view scheme = url.substr(0, colon);
    bool allowed = false;
    for (std::string_view candidate : ALLOWED_SCHEMES) {
        allowed = allowed || EqualsIgnoringCase(scheme, candidate);
    }
    if (!allowed) {
        return "only https pages and store links are opened";
    }
    std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//" || rest.size() == 2) {
        return "it names no address after the scheme";
    }
    return {};
}

// An address the e-mail link can carry as it is: one '@' between a local part and a domain, only characters
// that cannot end the address or add header fields to the message ('?', '&', '%', ',', spaces, line breaks).
bool IsPlainEmailAddress(std::string_view address) {
    size_t at = address.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == address.size() ||
        address.find('@', at + 1) != std::string_view::npos) {
        return false;
    }
    auto isAlnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
    for (char c : address.substr(0, at)) {
        if (!isAlnum(c) && c != '.' && c != '-' && c != '_' && c != '+') {
            return false;
        }
    }
    std::string_view domain = address.substr(at + 1);
    if (domain.front() == '.' || domain.back() == '.' || domain.find("..") != std::string_view::npos) {
        return false;
    }
    for (char c : domain) {
        if (!isAlnum(c) && c != '.' && c != '-') {
            return false;
        }
    }
    return true;
}

} // namespace

Platform::Platform(PrefStore& prefs) : prefs_(prefs) {}

const std::string& Platform::DeviceId() {
    if (!deviceId_.empty()) {
        return deviceId_;
    }
    std::string stored = prefs_.GetString(DEVICE_ID_KEY);
    if (IsDeviceId(stored)) {
        deviceId_ = std::move(stored);
        return deviceId_;
    }
    if (!stored.empty() || prefs_.HasKey(DEVICE_ID_KEY)) {
        // The identifier names files and keys elsewhere, so only one of our own making is trusted.
        Log::Warning("Platform: the stored device identifier is malformed; a new one is made");
    }
    deviceId_ = MakeDeviceId();
    prefs_.SetString(DEVICE_ID_KEY, deviceId_);
    prefs_.Save();
    return deviceId_;
}

std::string Platform::OperatingSystem() const {
    utsname names{};
    if (::uname(&names) != 0) {
        return "Unknown";
    }
    return std::string(names.sysname) + " " + names.release;
}

std::string Platform::AppVersion() const {
    return ZEMBRIN_VERSION;
}

bool Platform::OpenUrl(std::string_view url) {
    std::string reason = RefusalReason(url);
    if (!reason.empty()) {
        Log::Warning("Platform: refused to open \"" + ForLog(url) + "\": " + reason);
        return false;
    }
    return Open(std::string(url));
}

bool Platform::ComposeEmail(std::string_view subject, std::string_view body, std::string_view to,
                            std::string_view attachment) {
    if (!IsPlainEmailAddress(to)) {
        Log::Warning("Platform: refused to write an e-mail to \"" + ForLog(to) + "\": not a plain address");
        return false;
    }
    if (!attachment.empty()) {
        Log::Info("Platform: an e-mail link cannot carry an attachment; it is left out");
    }
    return Open("mailto:" + std::string(to) + "?subject=" + PercentEncode(subject) + "&body=" + PercentEncode(body));
}

std::string Platform::PercentEncode(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.' || c == '~';
        if (unreserved) {
            encoded += c;
        } else {
            auto byte = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += HEX[byte >> 4];
            encoded += HEX[byte & 0xF];
        }
    }
    return encoded;
}

bool Platform::Open(const std::string& url) {
    opened_.push_back(url);
    if (!opener_) {
        return true; // headless: recording is all there is to do
    }
    return opener_(url);
}

std::string Platform::PercentDecode(std::string_view text) {
    auto hex = [](char ch) {
        if (ch >= '0' && ch <= '9')
            return ch - '0';
        if (ch >= 'a' && ch <= 'f')
            return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F')
            return ch - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

} // namespace Zembrin::Engine
