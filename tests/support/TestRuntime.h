// A fresh runtime for each test: its own temporary data folder, every static state reset.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"

namespace Zembrin::Testing {

inline std::filesystem::path MakeTempDir(const std::string& tag) {
    std::random_device device;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("zembrin-" + tag + "-" + std::to_string(device()) + std::to_string(device()));
    std::filesystem::create_directories(dir);
    return dir;
}

class RuntimeTest : public ::testing::Test {
protected:
    // 2024-03-07 12:00:00 UTC, the device clock at every test's start.
    static constexpr int64_t START_UTC_MILLIS = 1709812800000;

    void SetUp() override {
        Engine::Statics::ResetAll();
        dataDir = MakeTempDir("test");
        MakeRuntime();
    }
    void TearDown() override {
        runtime.reset();
        Engine::Statics::ResetAll();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    // Builds (or rebuilds, as after a restart) the runtime on the same data folder.
    void MakeRuntime(float canvasHeight = 1280.0f) {
        runtime.reset();
        Engine::RuntimeOptions options;
        options.assetDir = AssetDir();
        options.dataDir = dataDir;
        options.seed = 1234;
        options.canvasHeight = canvasHeight;
        options.loadSettingsFromEnvironment = false;
        runtime = std::make_unique<Engine::Runtime>(options);
        runtime->MakeCurrent();
        // The device clock is a simulated one, as in the headless host: it moves with the frames a test steps,
        // never with the machine's own pace, so a test sees the same times however loaded the machine is.
        runtime->Clock().SetFixed(START_UTC_MILLIS);
        RuntimeMade();
    }
    virtual std::filesystem::path AssetDir() const { return ZEMBRIN_TEST_FIXTURES; }
    // Runs at the end of every MakeRuntime: a fixture that steps the game's frame begins it on the new runtime.
    virtual void RuntimeMade() {}

    std::filesystem::path dataDir;
    std::unique_ptr<Engine::Runtime> runtime;
};

} // namespace Zembrin::Testing
