// The analytics sink: a queue of finished lines under one lock, and a writer thread that appends them.
#include "engine/core/AnalyticsSink.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/AppendFile.h"
#include "engine/core/Log.h"

namespace Zembrin::Engine {

struct AnalyticsSink::Impl {
    std::filesystem::path file;

    // One lock for the queue and the writer's state; the writer never holds it while it touches the disk.
    mutable std::mutex mutex;
    std::vector<std::string> pending;
    uint64_t queued = 0;  // lines handed over so far
    uint64_t written = 0; // lines the writer has finished with (written or failed)
    bool stopping = false;
    std::function<void()> gate;
    std::condition_variable wakeWriter;
    std::condition_variable writeDone;
    std::thread writer;

    void WriterLoop();
};

void AnalyticsSink::Impl::WriterLoop() {
    bool lastFailed = false;
    std::unique_lock lock(mutex);
    for (;;) {
        wakeWriter.wait(lock, [this] { return stopping || !pending.empty(); });
        if (pending.empty()) {
            return; // stopping with nothing left to write
        }
        std::vector<std::string> batch;
        batch.swap(pending);
        const uint64_t generation = queued;
        const std::function<void()> hold = gate;
        lock.unlock();

        if (hold) {
            hold();
        }
        std::error_code folderError;
        std::filesystem::create_directories(file.parent_path(), folderError);
        std::string text;
        for (const std::string& line : batch) {
            text += line;
            text += '\n';
        }
        // Only to a regular file: a FIFO in its place would hold the writer (and the game's exit) for ever.
        const std::optional<std::string> failure = AppendFile::Append(file, text);
        const bool failed = failure.has_value();
        // One line when writing starts failing and one when it recovers, not one an event.
        if (failed && !lastFailed) {
            Log::Error("Analytics: cannot append to " + file.string() + " (" + *failure +
                       "); events are lost until it can");
        } else if (!failed && lastFailed) {
            Log::Info("Analytics: " + file.string() + " written again");
        }
        lastFailed = failed;

        lock.lock();
        written = generation;
        writeDone.notify_all();
    }
}

AnalyticsSink::AnalyticsSink(std::filesystem::path file) : impl_(std::make_unique<Impl>()) {
    impl_->file = std::move(file);
    if (!impl_->file.empty()) {
        impl_->writer = std::thread([impl = impl_.get()] { impl->WriterLoop(); });
    }
}

AnalyticsSink::~AnalyticsSink() {
    if (!impl_->writer.joinable()) {
        return;
    }
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wakeWriter.notify_one();
    impl_->writer.join(); // the writer empties the queue before it stops
}

std::string AnalyticsSink::LineOf(std::string_view eventName, const Parameters& parameters) {
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [key, value] : parameters) {
        params[key] = value;
    }
    const nlohmann::json line = {{"event", std::string(eventName)}, {"params", std::move(params)}};
    // Text that is not valid UTF-8 is written with replacement characters rather than breaking the line.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AnalyticsSink::Send(std::string_view eventName, const Parameters& parameters) {
    std::string line = LineOf(eventName, parameters);
    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->queued;
        if (!impl_->writer.joinable()) {
            impl_->written = impl_->queued;
            return;
        }
        impl_->pending.push_back(std::move(line));
    }
    impl_->wakeWriter.notify_one();
}

void AnalyticsSink::Flush() {
    std::unique_lock lock(impl_->mutex);
    const uint64_t target = impl_->queued;
    impl_->writeDone.wait(lock, [&] { return impl_->written >= target; });
}

const std::filesystem::path& AnalyticsSink::File() const {
    return impl_->file;
}

uint64_t AnalyticsSink::Sent() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->queued;
}

void AnalyticsSink::SetWriteGate(std::function<void()> gate) {
    std::lock_guard lock(impl_->mutex);
    impl_->gate = std::move(gate);
}

} // namespace Zembrin::Engine
