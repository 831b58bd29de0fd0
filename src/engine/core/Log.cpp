// The engine's log sink and its default: standard error.
#include "engine/core/Log.h"

#include <cstdio>
#include <execinfo.h>
#include <mutex>

#include "engine/core/Statics.h"

namespace Zembrin::Engine {

// Hands each message to an installed sink, or prints it to standard error when there is none. The
// sink and the echo flag share one state behind a mutex, which the setters and the registered
// reset change and Write reads. Error and Exception messages also carry a stack trace, taken
// before the lock.
const char* LogKindName(LogKind kind) {
    switch (kind) {
    case LogKind::Log: return "Log";
    case LogKind::Warning: return "Warning";
    case LogKind::Error: return "Error";
    case LogKind::Assert: return "Assert";
    case LogKind::Exception: return "Exception";
    }
    return "Log";
}

namespace Log {
namespace {

struct LogState {
    std::mutex mutex;
    Sink sink;
    bool echo = false;
};

LogState& State() {
    // Built on first use, so a call made during another file's static initialisation still finds a
    // constructed mutex and sink.
    static LogState state;
    return state;
}

const bool registered = Statics::RegisterReset("engine.log", [] {
    std::lock_guard lock(State().mutex);
    State().sink = nullptr;
    State().echo = false;
});

void PrintToStderr(LogKind kind, std::string_view message, std::string_view stack) {
    std::fprintf(stderr, "[%s] %.*s\n", LogKindName(kind), static_cast<int>(message.size()), message.data());
    if (!stack.empty()) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(stack.size()), stack.data());
    }
}

} // namespace

void SetSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    State().sink = std::move(sink);
}

void SetEcho(bool echo) {
    std::lock_guard lock(State().mutex);
    State().echo = echo;
}

void Write(LogKind kind, std::string_view message) {
    (void)registered;
    const bool withStack = kind == LogKind::Error || kind == LogKind::Exception;
    const std::string stack = withStack ? CurrentStackTrace() : std::string();
    Sink sink;
    bool echo;
    {
        // Copied under the lock but called after it is released: a sink that logs or calls SetSink
        // would otherwise deadlock on this non-recursive mutex.
        std::lock_guard lock(State().mutex);
        sink = State().sink;
        echo = State().echo;
    }
    if (sink) {
        sink(kind, message, stack);
        if (echo) {
            PrintToStderr(kind, message, stack);
        }
    } else {
        PrintToStderr(kind, message, stack);
    }
}

std::string CurrentStackTrace() {
    void* frames[32];
    const int count = backtrace(frames, 32);
    char** names = backtrace_symbols(frames, count);
    std::string out;
    // Skip this function and Write.
    for (int i = 2; i < count; ++i) {
        if (!out.empty()) {
            out += '\n';
        }
        out += names ? names[i] : "?";
    }
    // backtrace_symbols returns the array and its strings as one malloc block, so a single free
    // releases both.
    std::free(names);
    return out;
}

} // namespace Log
} // namespace Zembrin::Engine
