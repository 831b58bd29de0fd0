// Platform information and the few things the game asks of the operating system: a device identifier made
// once and kept, the system name and version, the screen size, opening a web page or store link, and composing
// an e-mail. The backend supplies the URL opener; the headless host records what was opened.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Zembrin::Engine {

class PrefStore;

class Platform {
public:
    using UrlOpener = std::function<bool(const std::string& url)>;

    // The device identifier is read from `prefs` (made and stored there on first use).
    explicit Platform(PrefStore& prefs);

    const std::string& DeviceId();
    std::string OperatingSystem() const;
    std::string AppVersion() const;
    std::string AppName() const { return "Zembrin Bingo"; }
    Vec2 ScreenSize() const { return screenSize_; }
    void SetScreenSize(Vec2 size) { screenSize_ = size; }
    // How many processors the device has (the machine's count unless a host fixes it: the headless host reports
    // the same number everywhere, so a script plays the same on every machine).
    int ProcessorCount() const;
    void SetProcessorCount(int count) { processorCount_ = count; }

    // Opens an https page or a store link (market:, itms-apps:); anything else is refused and logged.
    bool OpenUrl(std::string_view url);
    // Opens a new e-mail message; the only place a mailto: link is opened. Texts are percent-encoded.
    bool ComposeEmail(std::string_view subject, std::string_view body, std::string_view to,
                      std::string_view attachment);

    void SetUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
    // Every URL handed to the opener, in order (what tests and the headless host look at).
    const std::vector<std::string>& OpenedUrls() const { return opened_; }

    // UTF-8 percent-encoding of everything but unreserved characters (a space is "%20").
    static std::string PercentEncode(std::string_view text);
    // The reverse: "%XX" sequences become their bytes; a malformed sequence stays as written.
    static std::string PercentDecode(std::string_view text);

private:
    bool Open(const std::string& url);

    PrefStore& prefs_;
    std::string deviceId_;
    Vec2 screenSize_{720, 1280};
    int processorCount_ = 0; // 0: the machine's own count
    UrlOpener opener_;
    std::vector<std::string> opened_;
};

} // namespace Zembrin::Engine
