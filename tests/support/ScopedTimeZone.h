// Puts the process in a given time zone for one test (a POSIX TZ text such as "UTC0" or "XST-14", which needs no
// zone database) and restores the one it had.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace Zembrin::Testing {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> old_;
};

} // namespace Zembrin::Testing
