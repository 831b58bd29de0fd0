// The cost of saving the player's record: writing and reading the save text of a full record, and what one
// save costs the main thread (the save manager's per-frame write of a changed record; the disk write itself
// happens on the preference store's own thread).
#include <filesystem>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "app/Singleton.h"
#include "app/TestReset.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "data/SaveText.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

namespace {

using namespace Zembrin;

constexpr int64_t SOME_MOMENT = 1709805600; // 7 March 2024, 10:00 UTC

// A record of a player well into the game: every field set, every puzzle and fruit counted, a set of puzzle
// boxes half opened.
AppData FullRecord() {
    const MyConfigManager config;
    Engine::RandomGenerator random(7);
    AppData record = AppData::CreateNew(random, SOME_MOMENT, config);
    PlayerData& player = record.PlayerData;
    player.ShowAd = 2;
    player.moreGameAwardList = {3, 17, 4, 9};
    player.Level = 37;
    player.Exp = 1234;
    player.ExpTotal = 98765;
    player.CardTickets = 14;
    player.UKTickets = 123456;
    player.Coin = 4567890;
    player.Cash = 1234.56f;
    player.ClassicGamePlayCount = 812;
    for (size_t i = 0; i < player.FruitCount.size(); ++i) {
        player.FruitCount[i] = static_cast<int32_t>(i * 7 % 23);
    }
    for (size_t i = 0; i < player.PuzzleCount.size(); ++i) {
        player.PuzzleCount[i].Count = static_cast<int32_t>(i * 3 % 9);
    }
    player.CloverCount = 5;
    player.SpinCount = 2;
    player.IsPayUser = true;
    player.PayMaxPrice = 9.99f;
    record.balloonAppearTimes = 3;
    record.classicGameCount = 12;
    record.getFruitByAdsTimes = 2;
    record.getCloverByAdsTimes = 1;
    record.lottoNumbers = "0107192233452024-03-07 10:11:12";
    record.getSpinByAdsTimes = 3;
    const ENUM_REWARD kinds[] = {ENUM_REWARD::Coin, ENUM_REWARD::Cash, ENUM_REWARD::Fruit, ENUM_REWARD::CommonPuzzle};
    for (int32_t box = 0; box < 9; ++box) {
        record.OpenedPuzzleBoxReward.AllItems.emplace_back(box, kinds[box % 4], 0.5f + static_cast<float>(box), box,
                                                           box % 4 == 3 ? "tv" : "");
    }
    record.dailyTaskProgress = 2;
    record.dailyPlayCount = 9;
    record.DailyTaskRewardClicked = {1, 1, 0, 0};
    record.DailyPuzzleBubbleClicked = {1, 0, 1, 0, 1, 1};
    record.freeCardStartTime = "2024-03-07 09:00:00";
    record.getCardByAdsTimes = 4;
    record.watchAdsInStore = 2;
    record.getAdsRewardCountInLobby = 3;
    record.dayOfDailyData = static_cast<int32_t>(SOME_MOMENT / MySaveManager::SECONDS_PER_DAY);
    return record;
}

void BM_WriteSaveText(benchmark::State& state) {
    const AppData record = FullRecord();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = SaveText::Write(record);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteSaveText)->Unit(benchmark::kMicrosecond);

void BM_ReadSaveText(benchmark::State& state) {
    const AppData record = FullRecord();
    const std::string text = SaveText::Write(record);
    const MyConfigManager config;
    Engine::RandomGenerator random(9);
    const AppData defaults = AppData::CreateNew(random, SOME_MOMENT, config);
    for (auto _ : state) {
        std::optional<AppData> read = SaveText::Read(text, defaults);
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_ReadSaveText)->Unit(benchmark::kMicrosecond);

// A runtime on a data folder of its own, with the save manager holding the full record.
class SaveSession {
public:
    SaveSession() {
        Zembrin::TestReset();
        Engine::Log::SetSink([](Engine::LogKind, std::string_view, std::string_view) {});
        std::random_device device;
        dir_ = std::filesystem::temp_directory_path() / ("zembrin-save-bench-" + std::to_string(device()));
        std::filesystem::create_directories(dir_);
        Engine::RuntimeOptions options;
        options.dataDir = dir_;
        options.seed = 1;
        options.loadSettingsFromEnvironment = false;
        runtime_ = std::make_unique<Engine::Runtime>(options);
        runtime_->MakeCurrent();
        runtime_->Clock().SetFixed(SOME_MOMENT * 1000);
        Save().LoadFromJson(SaveText::Write(FullRecord()));
        Save().Update();
    }
    ~SaveSession() {
        runtime_->Prefs().Flush();
        runtime_.reset();
        Zembrin::TestReset();
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }
    static MySaveManager& Save() { return Singleton<MySaveManager>::Instance(); }
    Engine::Runtime& Runtime() { return *runtime_; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<Engine::Runtime> runtime_;
};

// One frame's save as a feature makes it: the wallet changes, the screens are told, the frame's write hands
// the text to the store.
void BM_SaveOnTheMainThread(benchmark::State& state) {
    SaveSession session;
    MySaveManager& save = SaveSession::Save();
    for (auto _ : state) {
        save.PlayerData().Coin += 1;
        save.SavePlayerData(false);
        save.Update();
    }
    session.Runtime().Prefs().Flush();
    state.counters["coin"] = static_cast<double>(save.PlayerData().Coin);
}
BENCHMARK(BM_SaveOnTheMainThread)->Unit(benchmark::kMicrosecond);

// The frame's turn when nothing changed: what every other frame pays.
void BM_UpdateWithNothingChanged(benchmark::State& state) {
    SaveSession session;
    MySaveManager& save = SaveSession::Save();
    for (auto _ : state) {
        save.Update();
    }
}
BENCHMARK(BM_UpdateWithNothingChanged)->Unit(benchmark::kNanosecond);

} // namespace
