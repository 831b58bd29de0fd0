// The preference store: integers, floats and strings under text keys, kept in one JSON file (prefs.json in
// the data folder). Reads and writes in memory are immediate; Save() hands the current state to a writer
// thread that replaces the file atomically (temporary file, flush, rename), newest state last, so a crash or a
// power loss never leaves a torn file.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Zembrin::Engine {

class PrefStore {
public:
    // Loads `file` if it exists. A file that cannot be read is moved aside (never overwritten) and the store
    // starts empty; the log says where the old file went. A value of a kind the store does not hold (an object,
    // a list, true or false, a number out of range) is not readable through the getters, but it stays in the
    // file as it stands until its key is set or deleted. An empty path keeps everything in memory only.
    explicit PrefStore(std::filesystem::path file);
    ~PrefStore(); // writes what is pending and waits for it

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    // The value under `key` as JSON text, whatever its kind, including one the getters cannot read (a number
    // is "12", a string "\"12\"", an object "{...}"); empty when the key is absent. For keeping a copy of a
    // value that is not of the kind its reader expects.
    std::string GetJsonText(std::string_view key) const;
    void SetInt(std::string_view key, int value);
    // A value that is not finite (infinity, NaN) has no JSON form: it is refused and logged, the key unchanged.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Queues a write of the current state and returns at once (the main thread never waits for the disk).
    void Save();
    // Waits until every queued write is on disk, or has failed (logged; the next Save tries again). True when
    // the newest state handed to Save is on disk; false when its write failed (a full disk, a read-only
    // folder) and for a store that keeps nothing on disk.
    bool Flush();
    // For tests: asked before each write, on the writer thread; true makes that write fail as a full disk
    // would. An empty function writes normally again.
    void SetWriteFault(std::function<bool()> fault);
    // Where an unreadable file was moved at load, or empty.
    const std::filesystem::path& MovedAside() const;
    const std::filesystem::path& File() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Zembrin::Engine
