// The ring of log files and its counting step.
#include "app/LogUtil.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <iterator>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "app/ConstData.h"
#include "app/DateTime.h"
#include "engine/core/AppendFile.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"

namespace Zembrin {
namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// The count is stored every hundred writes (at 1, 101, 201, ...), so a restart resumes close to where it was.
constexpr int COUNT_STORE_STEP = 100;

// Nothing here may write to the engine log: the log comes back here, and a failing file would feed itself.
struct State {
    // Main thread only.
    bool isInited = false;
    int currentFileIndex = 0;
    int currentLogCount = 0;
    std::filesystem::path currentLogPath;
    bool failing = false; // the last write failed (reported once on standard error until a write succeeds)

    // Guarded by mutex: messages may be logged from other threads.
    std::mutex mutex;
    std::deque<std::string> cachedLogList;
    size_t dropped = 0; // records dropped from the front of the cache since the last successful write
};

State& S() {
    static State state;
    return state;
}

const bool registered = Engine::Statics::RegisterReset("app.log-util", [] {
    State& s = S();
    s.isInited = false;
    s.currentFileIndex = 0;
    s.currentLogCount = 0;
    s.currentLogPath.clear();
    s.failing = false;
    std::lock_guard lock(s.mutex);
    s.cachedLogList.clear();
    s.dropped = 0;
});

int64_t NowMillis() {
    if (Engine::Runtime* runtime = Engine::Runtime::TryGet()) {
        return runtime->Clock().UtcMillis();
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Caller holds the mutex.
void Bound(State& s) {
    while (s.cachedLogList.size() > LogUtil::MAX_CACHED_RECORDS) {
        s.cachedLogList.pop_front();
        ++s.dropped;
    }
}

void StoreInt(const char* key, int value) {
    Engine::PrefStore& prefs = Engine::Runtime::Get().Prefs();
    prefs.SetInt(key, value);
    // Queued to the store's writer; the main thread does not wait for the disk.
    prefs.Save();
}

// One counting step, made before every file write: returns the file to write to.
const std::filesystem::path& CountStep() {
    State& s = S();
    ++s.currentLogCount;
    const int index = s.currentLogCount > LogUtil::MaxLogCount - 1 ? (s.currentFileIndex + 1) % LogUtil::MaxLogFile
                                                                   : s.currentFileIndex;
    if (s.currentLogCount % COUNT_STORE_STEP == 1) {
        StoreInt(ConstData::PREFS_KEY_LOG_COUNT, s.currentLogCount);
    }
    if (index != s.currentFileIndex) {
        s.currentFileIndex = index;
        s.currentLogCount = 1;
        StoreInt(ConstData::PREFS_KEY_LOG_FILE_INDEX, index);
        s.currentLogPath = LogUtil::LogFilePath(index);
        std::error_code ignored;
        std::filesystem::remove(s.currentLogPath, ignored);
    }
    return s.currentLogPath;
}

// Appends the records to the file; empty on success, otherwise why not. Only a regular file is written: a FIFO
// in its place would block the writer until something read it.
std::string Append(const std::filesystem::path& path, const std::vector<std::string>& records) {
    std::error_code error;
    const bool fresh = !std::filesystem::exists(path, error) || std::filesystem::file_size(path, error) == 0;
    std::string text;
    if (fresh) {
        text += BYTE_ORDER_MARK;
    }
    for (const std::string& record : records) {
        text += record;
    }
    const std::optional<std::string> failure = Engine::AppendFile::Append(path, text);
    return failure ? *failure : std::string();
}

void ReportFailure(State& s, const std::filesystem::path& path, const std::string& why) {
    if (!s.failing) {
        std::fprintf(stderr, "[Error] log files: cannot write %s (%s); the records are kept for the next frame\n",
                     path.c_str(), why.c_str());
    }
    s.failing = true;
}

} // namespace

void LogUtil::Init() {
    (void)registered;
    State& s = S();
    Engine::Runtime* runtime = Engine::Runtime::TryGet();
    if (s.isInited || runtime == nullptr) {
        return;
    }
    Engine::PrefStore& prefs = runtime->Prefs();
    s.currentFileIndex = prefs.GetInt(ConstData::PREFS_KEY_LOG_FILE_INDEX, 0);
    s.currentLogCount = prefs.GetInt(ConstData::PREFS_KEY_LOG_COUNT, 0);
    // A stored position outside the ring (an edited or damaged preference) starts the ring at its first file.
    if (s.currentFileIndex < 0 || s.currentFileIndex >= MaxLogFile) {
        s.currentFileIndex = 0;
    }
    if (s.currentLogCount < 0) {
        s.currentLogCount = 0;
    }
    s.currentLogPath = LogFilePath(s.currentFileIndex);
    CountStep();
    s.isInited = true;
}

void LogUtil::OnLog(std::string_view condition, std::string_view stackTrace, Engine::LogKind type) {
    std::string record = FormatRecord(NowMillis(), type, condition, stackTrace);
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.cachedLogList.push_back(std::move(record));
    Bound(s);
}

void LogUtil::Update() {
    State& s = S();
    // Records logged before the ring was set up wait here too (the sink never touches files or preferences, as
    // it may run on any thread), so the first frame sets it up when the start did not.
    Init();
    if (!s.isInited) {
        return;
    }
    std::vector<std::string> records;
    size_t dropped = 0;
    {
        std::lock_guard lock(s.mutex);
        if (s.cachedLogList.empty()) {
            return;
        }
        records.assign(std::make_move_iterator(s.cachedLogList.begin()),
                       std::make_move_iterator(s.cachedLogList.end()));
        s.cachedLogList.clear();
        std::swap(dropped, s.dropped);
    }
    std::vector<std::string> batch;
    batch.reserve(records.size() + 1);
    if (dropped > 0) {
        batch.push_back(
            FormatRecord(NowMillis(), Engine::LogKind::Warning,
                         std::to_string(dropped) + " log records were dropped: the log file could not be written", {}));
    }
    std::move(records.begin(), records.end(), std::back_inserter(batch));

    std::string problem;
    std::filesystem::path path;
    try {
        path = CountStep();
        problem = Append(path, batch);
    } catch (const std::exception& error) {
        problem = error.what();
    }
    if (problem.empty()) {
        s.failing = false;
        return;
    }
    ReportFailure(s, path, problem);
    // The records go back in front of anything logged since, to be tried again next frame.
    std::lock_guard lock(s.mutex);
    auto firstKept = batch.begin() + (dropped > 0 ? 1 : 0);
    s.cachedLogList.insert(s.cachedLogList.begin(), std::make_move_iterator(firstKept),
                           std::make_move_iterator(batch.end()));
    s.dropped += dropped;
    Bound(s);
}

void LogUtil::Attach() {
    Engine::Log::SetSink([](Engine::LogKind kind, std::string_view message, std::string_view stackTrace) {
        OnLog(message, stackTrace, kind);
    });
#ifndef NDEBUG
    Engine::Log::SetEcho(true);
#endif
}

void LogUtil::Detach() {
    Engine::Log::SetSink(nullptr);
}

std::string LogUtil::FormatRecord(int64_t unixMillis, Engine::LogKind type, std::string_view condition,
                                  std::string_view stackTrace) {
    const DateTime local = DateTime::FromUnixMillis(unixMillis);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d.%03d", local.Year, local.Month, local.Day,
                  local.Hour, local.Minute, local.Second, local.Millisecond);
    std::string record;
    record.reserve(condition.size() + stackTrace.size() + 48);
    record += stamp;
    record += '\t';
    record += Engine::LogKindName(type);
    record += ": ";
    record += condition;
    record += '\n';
    if (type == Engine::LogKind::Error || type == Engine::LogKind::Exception) {
        record += stackTrace;
        record += '\n';
    }
    return record;
}

std::filesystem::path LogUtil::LogFilePath(int index) {
    return Engine::Runtime::Get().DataDir() / ("logfile" + std::to_string(index) + ".txt");
}

bool LogUtil::IsInited() {
    return S().isInited;
}

int LogUtil::CurrentFileIndex() {
    return S().currentFileIndex;
}

int LogUtil::CurrentLogCount() {
    return S().currentLogCount;
}

std::filesystem::path LogUtil::CurrentLogPath() {
    return S().currentLogPath;
}

size_t LogUtil::CachedCount() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.cachedLogList.size();
}

} // namespace Zembrin
