// The fixture of the configuration tests: a fresh runtime on the game's own assets, a captured log, and a player
// whose wallet and puzzle counters a test sets directly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Singleton.h"
#include "app/TestReset.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "engine/core/Log.h"
#include "support/TestRuntime.h"

namespace Zembrin::Testing {

class ConfigTest : public RuntimeTest {
protected:
    void SetUp() override {
        Zembrin::TestReset();
        RuntimeTest::SetUp();
        Engine::Log::SetSink([this](Engine::LogKind kind, std::string_view message, std::string_view) {
            logs.emplace_back(kind, std::string(message));
        });
        // A new player's counters: every configured puzzle, no pieces.
        for (const std::string& name : Config().PuzzleList) {
            Player().PuzzleCount.emplace_back(name, 0);
        }
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        Zembrin::TestReset();
    }
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }

    static MyConfigManager& Config() { return Singleton<MyConfigManager>::Instance(); }
    static MySaveManager& Save() { return Singleton<MySaveManager>::Instance(); }
    static PlayerData& Player() { return Save().PlayerData(); }

    static void SetPieces(std::string_view name, int32_t count) {
        for (PuzzleData& puzzle : Player().PuzzleCount) {
            if (puzzle.Name == name) {
                puzzle.Count = count;
                return;
            }
        }
        Player().PuzzleCount.emplace_back(std::string(name), count);
    }
    // Every 10-piece puzzle at `ofTen` pieces and every 20-piece puzzle at `ofTwenty` (other counters stay).
    static void SetEveryPuzzle(int32_t ofTen, int32_t ofTwenty) {
        for (PuzzleData& puzzle : Player().PuzzleCount) {
            const auto target = Config().PuzzleTarget.find(puzzle.Name);
            if (target != Config().PuzzleTarget.end()) {
                puzzle.Count = target->second == 10 ? ofTen : ofTwenty;
            }
        }
    }

    size_t Logged(Engine::LogKind kind, std::string_view text) const {
        size_t count = 0;
        for (const auto& [k, message] : logs) {
            count += k == kind && message.find(text) != std::string::npos;
        }
        return count;
    }

    std::vector<std::pair<Engine::LogKind, std::string>> logs;
};

} // namespace Zembrin::Testing
