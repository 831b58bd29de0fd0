// The fixture of the remote-configuration tests: a runtime on an asset folder of the test's own (the room table
// copied from the game, the built-in configuration written by the test), a captured log, the analytics events and
// the more-games and reward-flight announcements, a fixed device clock, and the game's own frame.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "config/ConfigMgr.h"
#include "data/HttpRequest.h"
#include "data/MySaveManager.h"
#include "data/SaveText.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "support/GameFrame.h"
#include "support/TestRuntime.h"

namespace Zembrin::Testing {

// A built-in configuration with two listed games and one that is switched off, and an even A/B test.
inline const std::string BUILT_IN = R"({
    "MoreGame": [
        {"Id": 1, "name": "One", "openLink": "https://one.example/app", "award": 100, "isOpen": 1, "sort": 2},
        {"Id": 2, "name": "Two", "openLink": "market://details?id=two", "award": 300, "isOpen": 1, "sort": 1},
        {"Id": 3, "name": "Three", "openLink": "https://three.example/", "award": 50, "isOpen": 0}
    ],
    "ABTest": [{"Id": "1", "Key": "AD_Test", "Rate_A": 50, "Rate_B": 50}]
})";

struct AnalyticsEvent {
    std::string name;
    ConfigMgr::AnalyticsValues values;
};

class ConfigMgrTest : public RuntimeTest {
protected:
    // 7 March 2024, 12:00 UTC.
    static constexpr int64_t NOW = 1709812800;

    void SetUp() override {
        Zembrin::TestReset();
        assets = MakeTempDir("config-assets");
        std::filesystem::create_directories(assets / "Config");
        std::filesystem::copy_file(std::filesystem::path(ZEMBRIN_DEFAULT_ASSET_DIR) / "Config" / "UKConfig.json",
                                   assets / "Config" / "UKConfig.json");
        WriteBuiltIn(BUILT_IN);
        RuntimeTest::SetUp();
        Attach();
    }
    // What a fresh runtime needs: the clock, the log, the announcements, the request runner's host, the manager's
    // start and the analytics capture.
    virtual void Attach() {
        SetTime(NOW);
        Engine::Log::SetSink([this](Engine::LogKind kind, std::string_view message, std::string_view) {
            logs.emplace_back(kind, std::string(message));
        });
        for (const char* event : {ConstData::EVENTS_MORE_GAME_UPDATE, ConstData::EVENTS_ON_START_REWARD_FLY}) {
            MyEventHandler::Register(event, GameEventHandler(this, "record", [this, event](const EventData& data) {
                                         events[event].push_back(data);
                                     }));
        }
        HttpRequest::SetHost(runtime.get());
        Mgr().Init(runtime.get());
        Mgr().SetAnalyticsSender([this](std::string_view name, const ConfigMgr::AnalyticsValues& values) {
            analytics.push_back({std::string(name), values});
        });
    }
    // A new process on the same folders: every manager and every capture starts over.
    void Restart() {
        Zembrin::TestReset();
        MakeRuntime();
        logs.clear();
        events.clear();
        analytics.clear();
        Attach();
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        Zembrin::TestReset();
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
    }
    std::filesystem::path AssetDir() const override { return assets; }
    void RuntimeMade() override { gameFrame.Begin(*runtime); }

    void WriteBuiltIn(const std::string& text) {
        std::ofstream(assets / "Config" / "config.json", std::ios::binary | std::ios::trunc) << text;
    }
    void SetTime(int64_t unixSeconds) { runtime->Clock().SetFixed(unixSeconds * 1000); }

    static ConfigMgr& Mgr() { return Singleton<ConfigMgr>::Instance(); }
    static MySaveManager& Save() { return Singleton<MySaveManager>::Instance(); }

    // A saved record whose advertising group is `showAd`, in the store as the game would have left it.
    void StoreRecordWithGroup(int32_t showAd) {
        AppData record;
        record.PlayerData.ShowAd = showAd;
        runtime->Prefs().SetString(ConstData::PLAYERPREFS_LOCAL_DATA, SaveText::Write(record));
        Save().LoadFromJson(SaveText::Write(record));
    }

    size_t Logged(std::string_view text) const {
        size_t count = 0;
        for (const auto& [kind, message] : logs) {
            count += message.find(text) != std::string::npos;
        }
        return count;
    }
    size_t Count(const char* event) { return events[event].size(); }
    std::vector<std::string> AnalyticsNames() const {
        std::vector<std::string> names;
        for (const AnalyticsEvent& event : analytics) {
            names.push_back(event.name);
        }
        return names;
    }

    std::filesystem::path assets;
    std::vector<std::pair<Engine::LogKind, std::string>> logs;
    std::map<std::string, std::vector<EventData>> events;
    std::vector<AnalyticsEvent> analytics;
    GameFrame gameFrame;
};

} // namespace Zembrin::Testing
