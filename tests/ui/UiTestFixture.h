// The fixture of the panel and resource tests: a fresh runtime on the test assets (tests/fixtures/ui), the
// backend's decoders, loads that finish by the next frame, the two managers set up, a captured log, and the game's
// own frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/Main.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "engine/core/FileAssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/sdl/SdlAssetDecoders.h"
#include "support/GameFrame.h"
#include "support/TestRuntime.h"
#include "ui/BasePanel.h"
#include "ui/MyResourceManager.h"
#include "ui/MyUIManager.h"

namespace Zembrin::Testing {

// A panel that records what happens to it.
class ProbePanel : public BasePanel {
public:
    std::vector<uint64_t> updateFrames; // the frame number of every Update it got
    std::function<void()> onUpdate;
    PanelArgs openedWith;
    int unregisterCount = 0;
    int closeWorkCount = 0;

    void OpenPanel(const PanelArgs& args) override { openedWith = args; }
    void Update() override {
        updateFrames.push_back(Engine::Runtime::Get().Time().frameCount);
        if (onUpdate) {
            onUpdate();
        }
    }
    void UnRegisterEvent() override { ++unregisterCount; }

protected:
    void OnClose() override {
        ++closeWorkCount; // what a derived panel does on close, such as giving back an owed spin
        BasePanel::OnClose();
    }
};

class UiTest : public RuntimeTest {
protected:
    std::filesystem::path AssetDir() const override { return std::filesystem::path(ZEMBRIN_TEST_FIXTURES) / "ui"; }

    void SetUp() override {
        RuntimeTest::SetUp();
        TestReset();
        Main::BindSeams();
        runtime->MakeCurrent();
        Engine::Log::SetSink([this](Engine::LogKind kind, std::string_view message, std::string_view) {
            std::lock_guard lock(logMutex);
            logs.emplace_back(kind, std::string(message));
        });
        runtime->Assets().SetDecoders(Engine::MakeSdlAssetDecoders());
        runtime->Assets().SetWaitForLoads(true);
        Resources().Init(4, runtime->Assets());
        Ui().Init();
    }
    void TearDown() override {
        gameFrame.End();
        RuntimeTest::TearDown();
    }
    void RuntimeMade() override { gameFrame.Begin(*runtime); }

    static MyUIManager& Ui() { return Singleton<MyUIManager>::Instance(); }
    static MyResourceManager& Resources() { return Singleton<MyResourceManager>::Instance(); }

    // Frames as the game runs them.
    void Frame(int count = 1) { gameFrame.Frames(count); }
    void Seconds(float seconds) { gameFrame.Seconds(seconds); }
    uint64_t FrameNumber() const { return runtime->Time().frameCount; }

    template <class T = ProbePanel>
    std::shared_ptr<T> Open(UI_CANVAS_TYPE layer, const char* path = "Panels/Test/Plain", PanelArgs args = {}) {
        auto panel = std::make_shared<T>();
        Ui().NewPanel(layer, path, panel, std::move(args));
        return panel;
    }
    std::vector<std::string> OpenClasses() const {
        std::vector<std::string> names;
        for (const auto& panel : Ui().openedPanel) {
            names.push_back(panel->ClassName());
        }
        return names;
    }
    bool Logged(Engine::LogKind kind, const std::string& part) {
        std::lock_guard lock(logMutex);
        return std::any_of(logs.begin(), logs.end(), [&](const auto& line) {
            return line.first == kind && line.second.find(part) != std::string::npos;
        });
    }

    GameFrame gameFrame;
    std::mutex logMutex;
    std::vector<std::pair<Engine::LogKind, std::string>> logs;
};

} // namespace Zembrin::Testing
