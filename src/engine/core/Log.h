// The engine's log: every line the engine or the game writes goes through here to one sink.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Zembrin::Engine {

// The kinds of log message, as the log files name them.
enum class LogKind { Log, Warning, Error, Assert, Exception };

const char* LogKindName(LogKind kind);

namespace Log {

// Receives every message; the game's log writer attaches here. The stack text is empty unless the kind is
// Error or Exception.
using Sink = std::function<void(LogKind kind, std::string_view message, std::string_view stackTrace)>;

// Replaces the sink; an empty sink restores the default (standard error).
void SetSink(Sink sink);
// When true, every message is also printed to standard error (debug builds turn this on).
void SetEcho(bool echo);

void Write(LogKind kind, std::string_view message);
inline void Info(std::string_view message) { Write(LogKind::Log, message); }
inline void Warning(std::string_view message) { Write(LogKind::Warning, message); }
inline void Error(std::string_view message) { Write(LogKind::Error, message); }

// A best-effort stack trace of the caller, one frame a line.
std::string CurrentStackTrace();

} // namespace Log
} // namespace Zembrin::Engine
