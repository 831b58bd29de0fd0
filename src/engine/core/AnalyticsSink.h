// The analytics sink: every event the game reports, one JSON object a line ({"event": name, "params": {..}}),
// appended to a file in the data folder by a writer thread, so reporting never makes a frame wait for the disk.
// The file is kept to a size: once the next lines would take it past the cap, it becomes the previous file
// (analytics.1.jsonl beside analytics.jsonl, replacing the one before) and a new file starts with them. Every
// line handed over is written whole into one file or the other; only lines written a cap's worth earlier go.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Zembrin::Engine {

class AnalyticsSink {
public:
    using Parameters = std::map<std::string, std::string>;

    // The size at which the file is set aside and a new one started (about 600 rounds of play).
    static constexpr uint64_t ROTATE_BYTES = 1024 * 1024;

    // Appends to `file` (made when missing). An empty path keeps nothing: events are counted and dropped.
    explicit AnalyticsSink(std::filesystem::path file, uint64_t rotateBytes = ROTATE_BYTES);
    ~AnalyticsSink(); // writes what is queued and waits for it
    AnalyticsSink(const AnalyticsSink&) = delete;
    AnalyticsSink& operator=(const AnalyticsSink&) = delete;

    // Queues one event and returns at once; the line reaches the file later, in the order of the calls.
    void Send(std::string_view eventName, const Parameters& parameters);
    // Waits until every queued event is in the file, or its write has failed (logged once while failing).
    void Flush();

    const std::filesystem::path& File() const;
    // Where the file goes when it is full: "analytics.1.jsonl" beside "analytics.jsonl".
    static std::filesystem::path PreviousFileOf(const std::filesystem::path& file);
    // Events handed over so far.
    uint64_t Sent() const;

    // Test-only: runs on the writer thread before each batch of lines is written (a test holds it to show that
    // Send does not wait for the write).
    void SetWriteGate(std::function<void()> gate);

    // The line an event is written as (without the line break).
    static std::string LineOf(std::string_view eventName, const Parameters& parameters);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Zembrin::Engine
