// What the harnesses share: a property check that stops the run, a silent log, one runtime for the readers that
// look up settings or the clock, and a scratch folder for the readers of files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Zembrin::Fuzz {

// A property that does not hold is a finding: the run stops with the input saved.
inline void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The readers log every refusal; at many thousand inputs a second the log is only noise. (A reset of the game's
// statics puts the default sink back, so a harness that resets calls this again.)
inline void QuietLog() {
    Engine::Log::SetSink([](Engine::LogKind, std::string_view, std::string_view) {});
}

// A folder of this process's own, in memory where the machine has one (the file readers write an input a run).
inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path shm = "/dev/shm";
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
        std::filesystem::path made = base / ("zembrin-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return made;
    }();
    return folder;
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One runtime for the whole run, on the game's own assets and a scratch data folder, made current.
inline Engine::Runtime& SharedRuntime() {
    static std::unique_ptr<Engine::Runtime> runtime = [] {
        QuietLog();
        Engine::RuntimeOptions options;
        options.dataDir = ScratchFolder() / "data";
        options.seed = 1;
        options.loadSettingsFromEnvironment = false;
        return std::make_unique<Engine::Runtime>(options);
    }();
    runtime->MakeCurrent();
    return *runtime;
}

} // namespace Zembrin::Fuzz
