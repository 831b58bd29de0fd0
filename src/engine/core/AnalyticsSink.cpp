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
    uint64_t rotateBytes = ROTATE_BYTES;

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
    // Appends the batch, setting the file aside first whenever the next line would take it past the cap. The
    // writer thread only. Nothing on success, else why not.
    std::optional<std::string> WriteBatch(const std::vector<std::string>& batch);

    // The file's length as the writer knows it; unknown after a failed write (read again before the next).
    std::optional<uint64_t> fileBytes;
    bool rotateFailed = false; // said once until a rotation succeeds
};

std::optional<std::string> AnalyticsSink::Impl::WriteBatch(const std::vector<std::string>& batch) {
    if (!fileBytes) {
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(file, error);
        fileBytes = error ? 0 : static_cast<uint64_t>(size);
    }
    std::string text;
    const auto flush = [&]() -> std::optional<std::string> {
        if (text.empty()) {
            return std::nullopt;
        }
        // Only to a regular file: a FIFO in its place would hold the writer (and the game's exit) for ever.
        std::optional<std::string> failure = AppendFile::Append(file, text);
        if (failure) {
            fileBytes.reset();
            return failure;
        }
        *fileBytes += text.size();
        text.clear();
        return std::nullopt;
    };
    bool rotate = true;
    for (const std::string& line : batch) {
        const uint64_t lineBytes = line.size() + 1;
        if (rotate && *fileBytes + text.size() > 0 && *fileBytes + text.size() + lineBytes > rotateBytes) {
            // What is ready goes into the full file first, so the previous file ends with the line before.
            if (std::optional<std::string> failure = flush()) {
                return failure;
            }
            std::error_code error;
            std::filesystem::rename(file, PreviousFileOf(file), error);
            if (!error) {
                fileBytes = 0;
                rotateFailed = false;
            } else {
                // The lines go on into the full file rather than being lost; the next batch tries again.
                if (!rotateFailed) {
                    Log::Warning("Analytics: cannot set " + file.string() + " aside as " +
                                 PreviousFileOf(file).string() + " (" + error.message() + "); it grows on");
                }
                rotateFailed = true;
                rotate = false;
            }
        }
        text += line;
        text += '\n';
    }
    return flush();
}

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
        const std::optional<std::string> failure = WriteBatch(batch);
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

AnalyticsSink::AnalyticsSink(std::filesystem::path file, uint64_t rotateBytes) : impl_(std::make_unique<Impl>()) {
    impl_->file = std::move(file);
    impl_->rotateBytes = rotateBytes;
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

std::filesystem::path AnalyticsSink::PreviousFileOf(const std::filesystem::path& file) {
    std::filesystem::path previous = file;
    previous.replace_extension();
    previous += ".1";
    previous += file.extension();
    return previous;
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
