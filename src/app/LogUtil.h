// The log files: every message of the engine's and the game's log is kept as one record in a ring of six text
// files in the data folder, so the latest activity survives a crash or a restart. Records wait in memory and are
// appended once per frame; a file takes 7999 writes (or as many as fit in MAX_LOG_FILE_BYTES), then the next file
// of the ring starts afresh, so the ring never holds more than six files' worth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace Zembrin {

class LogUtil {
public:
    LogUtil() = delete;

    static constexpr int MaxLogFile = 6;     // files in the ring
    static constexpr int MaxLogCount = 8000; // the write that would be a file's 8000th starts the next file
    // A write that would take a file past this many bytes starts the next file too (a chatty session of long
    // frames fills a file long before its 8000th write).
    static constexpr uint64_t MAX_LOG_FILE_BYTES = 1024 * 1024;
    // Records kept while the file cannot be written (a full disk); beyond this the oldest are dropped and one
    // line in the file says how many.
    static constexpr size_t MAX_CACHED_RECORDS = 5000;

    // Takes the ring's position from the preferences "LogFileIndex" and "LogCount" and makes one counting step.
    // Does nothing when already done, or while no runtime is current.
    static void Init();

    // The engine log's sink: formats the message as a record and keeps it for the next Update, also before
    // Init. Safe from any thread.
    static void OnLog(std::string_view condition, std::string_view stackTrace, Engine::LogKind type);

    // Appends the kept records to the current file (one file open at most, none when nothing was logged). Never
    // raises: when the file cannot be written the records stay for the next frame and the frame goes on.
    static void Update();

    // Makes OnLog the engine log's sink (a debug build also echoes every message to standard error); Detach
    // gives the log back its default.
    static void Attach();
    static void Detach();

    // One record: "yyyy/MM/dd HH:mm:ss.fff", a tab, the kind, ": ", the text and "\n"; for errors and exceptions
    // the stack trace and "\n" follow. The time is local, from `unixMillis`.
    static std::string FormatRecord(int64_t unixMillis, Engine::LogKind type, std::string_view condition,
                                    std::string_view stackTrace);

    // "<data folder>/logfile<index>.txt".
    static std::filesystem::path LogFilePath(int index);

    // The ring's position and what waits to be written (for the automation dump and tests).
    static bool IsInited();
    static int CurrentFileIndex();
    static int CurrentLogCount();
    static std::filesystem::path CurrentLogPath();
    static size_t CachedCount();
};

} // namespace Zembrin
