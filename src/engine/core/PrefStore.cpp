// The preference store: values in memory under one lock, and a writer thread that replaces the file atomically
// with the newest snapshot handed to it.
#include "engine/core/PrefStore.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <variant>
#include <vector>

#include "engine/core/InputFile.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

namespace Zembrin::Engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Value = std::variant<int, float, std::string>;
using ValueMap = std::map<std::string, Value, std::less<>>;
// Values of kinds the store does not hold, kept as they stood in the file.
using UnheldMap = std::map<std::string, Json, std::less<>>;

// An unheld value deeper than this is dropped rather than kept: writing it back would recurse that deep.
constexpr size_t MAX_UNHELD_DEPTH = 64;

// What one write puts in the file.
struct Snapshot {
    ValueMap values;
    UnheldMap unheld;
};

// Far beyond any record the game writes (a few kilobytes); a larger file is not the game's and is kept aside whole.
constexpr size_t MAX_FILE_BYTES = 64u * 1024u * 1024u;

std::string ErrnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// The temporary file a write goes through; one fixed name, so a load can clear what a killed write left.
fs::path TempPath(const fs::path& file) {
    fs::path temp = file;
    temp += ".tmp";
    return temp;
}

// The folder holding `file`, for opening and syncing ("." for a bare file name).
fs::path FolderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Makes a rename or an unlink in `folder` durable.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A float as JSON: the shortest decimal that reads back as the same float when it does so through a double
// (almost always: "0.1" for 0.1f), else the float's exact value as a double. Either way the text has a decimal
// point or an exponent, so it reads back as a float and never as an integer.
Json FloatToJson(float value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error == std::errc()) {
        double shortest = 0.0;
        auto parsed = std::from_chars(buffer, end, shortest);
        if (parsed.ec == std::errc() && static_cast<float>(shortest) == value) {
            return Json(shortest);
        }
    }
    return Json(static_cast<double>(value));
}

// The nesting depth of a JSON value (1 for a number or a string), measured without recursion.
size_t Depth(const Json& json) {
    size_t deepest = 0;
    std::vector<std::pair<const Json*, size_t>> open{{&json, 1}};
    while (!open.empty()) {
        auto [value, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        if (value->is_structured() && depth <= MAX_UNHELD_DEPTH) {
            for (const Json& child : *value) {
                open.emplace_back(&child, depth + 1);
            }
        }
    }
    return deepest;
}

std::string Serialise(const Snapshot& snapshot) {
    Json object = Json::object();
    for (const auto& [key, json] : snapshot.unheld) {
        object[key] = json;
    }
    for (const auto& [key, value] : snapshot.values) {
        if (const int* i = std::get_if<int>(&value)) {
            object[key] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            object[key] = FloatToJson(*f);
        } else {
            object[key] = std::get<std::string>(value);
        }
    }
    // A string that is not valid UTF-8 is written with replacement characters rather than losing the whole file.
    return object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The stored value a JSON value stands for, or nothing when it is of no type the store keeps.
std::optional<Value> ValueFromJson(const Json& json) {
    if (json.is_string()) {
        return Value(json.get<std::string>());
    }
    if (json.is_number_unsigned()) {
        auto number = json.get<uint64_t>();
        if (number <= static_cast<uint64_t>(std::numeric_limits<int>::max())) {
            return Value(static_cast<int>(number));
        }
        return std::nullopt;
    }
    if (json.is_number_integer()) {
        auto number = json.get<int64_t>();
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) {
            return Value(static_cast<int>(number));
        }
        return std::nullopt;
    }
    if (json.is_number_float()) {
        // IEEE narrowing: a number just above the largest float still rounds to it (that is how the largest float
        // is written), one beyond becomes infinite and is no float the store can hold.
        auto number = static_cast<float>(json.get<double>());
        return std::isfinite(number) ? std::optional<Value>(number) : std::nullopt;
    }
    return std::nullopt;
}

// The UTC time as yyyyMMdd-HHmmss, for naming a file moved aside.
std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return std::string(text, length);
}

// Moves `file` to file.unreadable-<stamp>[-n] without ever replacing an existing file. Returns the new path, or
// empty when the file could not be moved.
fs::path MoveAside(const fs::path& file) {
    const std::string stamp = UtcStamp();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        fs::path target = file;
        target += ".unreadable-" + stamp + (attempt == 0 ? std::string() : "-" + std::to_string(attempt));
        // A hard link fails when the target exists, so no check-then-rename race can replace an earlier copy.
        if (::link(file.c_str(), target.c_str()) == 0) {
            ::unlink(file.c_str());
            SyncFolder(FolderOf(file));
            return target;
        }
        if (errno == EEXIST) {
            continue;
        }
        // A file system without hard links: rename, having checked that nothing is in the way.
        std::error_code error;
        if (fs::exists(target, error) || error) {
            continue;
        }
        if (::rename(file.c_str(), target.c_str()) == 0) {
            SyncFolder(FolderOf(file));
            return target;
        }
        Log::Error("Preferences: could not move " + file.string() + " aside: " + ErrnoText(errno));
        return {};
    }
    Log::Error("Preferences: no free name to move " + file.string() + " aside");
    return {};
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// Replaces `file` by `text`: temporary file beside it, write, sync, rename over the file, sync the folder. On
// failure the old file is left as it was; the returned text says why.
// `folder` and `temp` are FolderOf(file) and TempPath(file), worked out once by the caller.
std::optional<std::string> WriteAtomically(const fs::path& file, const fs::path& folder, const fs::path& temp,
                                           const std::string& text) {
    std::error_code folderError;
    fs::create_directories(folder, folderError);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return "cannot create " + temp.string() + ": " + ErrnoText(errno);
    }
    std::optional<std::string> failure;
    if (!WriteAll(fd, text)) {
        failure = "cannot write " + temp.string() + ": " + ErrnoText(errno);
    } else if (::fsync(fd) != 0) {
        failure = "cannot sync " + temp.string() + ": " + ErrnoText(errno);
    }
    if (::close(fd) != 0 && !failure) {
        failure = "cannot close " + temp.string() + ": " + ErrnoText(errno);
    }
    if (!failure && ::rename(temp.c_str(), file.c_str()) != 0) {
        failure = "cannot rename " + temp.string() + " to " + file.string() + ": " + ErrnoText(errno);
    }
    if (failure) {
        ::unlink(temp.c_str());
        return failure;
    }
    SyncFolder(folder);
    return std::nullopt;
}

} // namespace

struct PrefStore::Impl {
    fs::path file;
    fs::path writeFolder; // FolderOf(file)
    fs::path writeTemp;   // TempPath(file)
    fs::path movedAside;
    // False for a memory-only store, and for one whose unreadable file could not be moved aside (writing would
    // destroy it).
    bool writesToDisk = false;

    // One lock for the values and the writer's state; the writer holds it only to take a snapshot or report one
    // written, never while it touches the disk.
    mutable std::mutex mutex;
    ValueMap values;
    UnheldMap unheld;
    // The newest snapshot not yet taken by the writer, when hasPending. The writer swaps it with the one it wrote
    // last, so a save copies into the nodes and strings of an earlier snapshot instead of allocating new ones.
    Snapshot pending;
    bool hasPending = false;
    uint64_t queued = 0;   // snapshots handed over so far
    uint64_t written = 0;  // the newest snapshot the writer has finished with
    bool writtenOk = true; // whether that snapshot reached the disk
    std::function<bool()> writeFault;
    bool stopping = false;
    std::condition_variable wakeWriter;
    std::condition_variable writeDone;
    std::thread writer;

    void Load();
    void WriterLoop();

    template <typename T>
    const T* Find(std::string_view key) const {
        auto found = values.find(key);
        return found == values.end() ? nullptr : std::get_if<T>(&found->second);
    }
    void Store(std::string_view key, Value value) {
        if (auto kept = unheld.find(key); kept != unheld.end()) {
            unheld.erase(kept);
        }
        auto found = values.find(key);
        if (found == values.end()) {
            values.emplace(std::string(key), std::move(value));
        } else {
            found->second = std::move(value);
        }
    }
};

void PrefStore::Impl::Load() {
    std::error_code error;
    const fs::path temp = TempPath(file);
    if (fs::exists(temp, error)) {
        // Left by a write that was killed before its rename; the file itself still holds the state before it.
        fs::remove(temp, error);
        Log::Info("Preferences: removed the unfinished write " + temp.string());
    }
    // Only a regular file is read: a directory or a FIFO in its place is as unreadable as a damaged file (and a
    // FIFO must never be opened in a way that waits for a writer).
    const InputFile::Result read = InputFile::Read(file, MAX_FILE_BYTES);
    if (read.status == InputFile::Status::Missing) {
        return;
    }
    std::optional<Json> object;
    std::string why = read.why;
    if (read) {
        if (std::optional<Json> parsed = JsonLimits::Parse(read.text, why); parsed && parsed->is_object()) {
            object = std::move(parsed);
        } else if (parsed) {
            why = file.string() + " is not a JSON object";
        } else {
            why = file.string() + ": " + why;
        }
    }
    if (!object) {
        movedAside = MoveAside(file);
        if (movedAside.empty()) {
            writesToDisk = false;
            Log::Error("Preferences: " + file.string() + " cannot be read (" + why +
                       ") or moved aside; this session's preferences stay in memory");
        } else {
            Log::Warning("Preferences: " + file.string() + " could not be read (" + why + ") and was moved to " +
                         movedAside.string() + "; starting with empty preferences");
        }
        return;
    }
    for (const auto& [key, json] : object->items()) {
        if (auto value = ValueFromJson(json)) {
            values.emplace(key, std::move(*value));
        } else if (Depth(json) <= MAX_UNHELD_DEPTH) {
            Log::Warning("Preferences: \"" + key + "\" in " + file.string() +
                         " is not an integer, float or string the store can read; it is kept in the file as it stands");
            unheld.emplace(key, json);
        } else {
            Log::Warning("Preferences: ignored \"" + key + "\" in " + file.string() + " (nested too deeply)");
        }
    }
}

void PrefStore::Impl::WriterLoop() {
    bool lastFailed = false;
    Snapshot snapshot;
    std::unique_lock lock(mutex);
    for (;;) {
        wakeWriter.wait(lock, [this] { return stopping || hasPending; });
        if (!hasPending) {
            return; // stopping with nothing left to write
        }
        std::swap(snapshot, pending);
        hasPending = false;
        const uint64_t generation = queued;
        const std::function<bool()> fault = writeFault;
        lock.unlock();

        std::optional<std::string> failure;
        if (fault && fault()) {
            failure = "cannot write " + file.string() + ": " + ErrnoText(ENOSPC) + " (injected)";
        } else {
            failure = WriteAtomically(file, writeFolder, writeTemp, Serialise(snapshot));
        }
        // One line when writing starts failing and one when it recovers, not one a frame.
        if (failure && !lastFailed) {
            Log::Error("Preferences: " + *failure);
        } else if (!failure && lastFailed) {
            Log::Info("Preferences: " + file.string() + " written again");
        }
        lastFailed = failure.has_value();

        lock.lock();
        written = generation;
        writtenOk = !failure.has_value();
        writeDone.notify_all();
    }
}

PrefStore::PrefStore(std::filesystem::path file) : impl_(std::make_unique<Impl>()) {
    impl_->file = std::move(file);
    impl_->writeFolder = FolderOf(impl_->file);
    impl_->writeTemp = TempPath(impl_->file);
    if (impl_->file.empty()) {
        return;
    }
    impl_->writesToDisk = true;
    impl_->Load();
    if (impl_->writesToDisk) {
        impl_->writer = std::thread([impl = impl_.get()] { impl->WriterLoop(); });
    }
}

PrefStore::~PrefStore() {
    if (!impl_->writer.joinable()) {
        return;
    }
    Flush();
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wakeWriter.notify_one();
    impl_->writer.join();
}

int PrefStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(impl_->mutex);
    const int* value = impl_->Find<int>(key);
    return value ? *value : defaultValue;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(impl_->mutex);
    const float* value = impl_->Find<float>(key);
    return value ? *value : defaultValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(impl_->mutex);
    const std::string* value = impl_->Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

bool PrefStore::HasKey(std::string_view key) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->values.find(key) != impl_->values.end();
}

std::string PrefStore::GetJsonText(std::string_view key) const {
    std::lock_guard lock(impl_->mutex);
    if (auto kept = impl_->unheld.find(key); kept != impl_->unheld.end()) {
        return kept->second.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    auto found = impl_->values.find(key);
    if (found == impl_->values.end()) {
        return {};
    }
    if (const int* i = std::get_if<int>(&found->second)) {
        return std::to_string(*i);
    }
    if (const float* f = std::get_if<float>(&found->second)) {
        return FloatToJson(*f).dump();
    }
    return Json(std::get<std::string>(found->second)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void PrefStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(impl_->mutex);
    impl_->Store(key, value);
}

void PrefStore::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        // JSON has no infinity or NaN: keeping one in memory would make the file and the game disagree.
        Log::Warning("Preferences: refused a value that is not a finite number for \"" + std::string(key) + "\"");
        return;
    }
    std::lock_guard lock(impl_->mutex);
    impl_->Store(key, value);
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(impl_->mutex);
    impl_->Store(key, std::string(value));
}

void PrefStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(impl_->mutex);
    if (auto kept = impl_->unheld.find(key); kept != impl_->unheld.end()) {
        impl_->unheld.erase(kept);
    }
    auto found = impl_->values.find(key);
    if (found != impl_->values.end()) {
        impl_->values.erase(found);
    }
}

void PrefStore::DeleteAll() {
    std::lock_guard lock(impl_->mutex);
    impl_->values.clear();
    impl_->unheld.clear();
}

void PrefStore::Save() {
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->writesToDisk) {
            return;
        }
        // A snapshot still waiting is simply replaced: the writer only ever needs the newest state.
        impl_->pending.values = impl_->values;
        impl_->pending.unheld = impl_->unheld;
        impl_->hasPending = true;
        ++impl_->queued;
    }
    impl_->wakeWriter.notify_one();
}

bool PrefStore::Flush() {
    std::unique_lock lock(impl_->mutex);
    if (!impl_->writesToDisk) {
        return false;
    }
    const uint64_t target = impl_->queued;
    impl_->writeDone.wait(lock, [this, target] { return impl_->written >= target; });
    // A newer snapshot than the target holds everything the target did, so its result answers for both.
    return impl_->writtenOk;
}

void PrefStore::SetWriteFault(std::function<bool()> fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->writeFault = std::move(fault);
}

const std::filesystem::path& PrefStore::MovedAside() const {
    return impl_->movedAside;
}

const std::filesystem::path& PrefStore::File() const {
    return impl_->file;
}

} // namespace Zembrin::Engine
