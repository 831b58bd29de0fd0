// Loading, changing, resetting and writing the player's record.
#include "data/MySaveManager.h"

#include <ctime>
#include <optional>
#include <utility>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TimeManager.h"
#include "config/ConfigMgr.h"
#include "config/MyConfigManager.h"
#include "data/SaveText.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"

namespace Zembrin {

namespace {

// The game's "now": the time service's clock, or the device clock until it answers.
int64_t ServerClockSeconds() {
    return Singleton<TimeManager>::Instance().GetServerTime();
}

// The UTC day of a moment. Divided before narrowing, so the day number stays right past 2038.
int32_t DayNumber(int64_t unixSeconds) {
    return static_cast<int32_t>(unixSeconds / MySaveManager::SECONDS_PER_DAY);
}

// "yyyyMMddHHmmss" in UTC.
std::string UtcStamp(int64_t unixSeconds) {
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    const size_t length = std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &parts);
    return std::string(text, length);
}

} // namespace

MySaveManager::MySaveManager() : serverClock_(ServerClockSeconds) {}

void MySaveManager::SetServerClock(ServerClock clock) {
    serverClock_ = clock ? std::move(clock) : ServerClock(ServerClockSeconds);
}

int64_t MySaveManager::ServerTime() const {
    return serverClock_();
}

// ---- Life ----

void MySaveManager::DataInit() {
    const std::string stored = Engine::Runtime::Get().Prefs().GetString(ConstData::PLAYERPREFS_LOCAL_DATA, "");
    LoadFromJson(stored);
    // The loading screen does not wait for the remote configuration.
    Singleton<ConfigMgr>::Instance().ReqRemoveConfig();
}

void MySaveManager::LoadFromJson(std::string_view json) {
    const AppData fresh =
        AppData::CreateNew(Engine::Runtime::Get().GameRandom(), ServerTime(), Singleton<MyConfigManager>::Instance());
    std::optional<AppData> read;
    if (!json.empty()) {
        read = SaveText::Read(json, fresh);
        if (!read) {
            // The fresh record is written in the next frame; without this copy the player's old text would be
            // gone for good.
            const std::string key = KeepUnreadable(json);
            Engine::Log::Warning("MySaveManager: the stored player record could not be read; it was kept under \"" +
                                 key + "\" and a new record started");
        }
    }
    appData_ = read ? std::move(*read) : fresh;
    loaded_ = true;
    // A group the remote configuration drew before the record existed goes into it now.
    if (const int32_t adTestValue = Singleton<ConfigMgr>::Instance().GetAdTestValue(); adTestValue > 0) {
        appData_.PlayerData.ShowAd = adTestValue;
        SavePlayerData(true);
    }
    CheckDeviceClock();
    RefreshDailyData();
    MyEventHandler::Brocast(ConstData::EVENTS_ON_LOADING_STEP, MyEventHandler::ALL,
                            EventData{EventValue(std::string_view(LOADING_STEP))});
}

std::string MySaveManager::KeepUnreadable(std::string_view text) {
    Engine::PrefStore& prefs = Engine::Runtime::Get().Prefs();
    const std::string base = UNREADABLE_KEY_PREFIX + UtcStamp(ServerClockSeconds());
    std::string key = base;
    for (int number = 2; prefs.HasKey(key); ++number) {
        key = base + "-" + std::to_string(number);
    }
    prefs.SetString(key, text);
    // On disk at once, not only with the next write of the record.
    prefs.Save();
    return key;
}

void MySaveManager::CheckDeviceClock() {
    const int32_t today = DayNumber(ServerTime());
    if (appData_.dayOfDailyData > today) {
        IsCheat = true;
        Engine::Log::Warning("MySaveManager: the clock reads day " + std::to_string(today) +
                             ", before the record's last daily reset on day " +
                             std::to_string(appData_.dayOfDailyData) + "; the daily counters stay as they are");
    }
}

void MySaveManager::RefreshDailyData() {
    const int64_t now = ServerTime();
    if (IsCheat) {
        return;
    }
    const int32_t today = DayNumber(now);
    if (today == appData_.dayOfDailyData) {
        return;
    }
    BalloonAppearTimes(0);
    TodayClassicGameCount(0);
    GetFruitByAdsTimes(0);
    GetCloverByAdsTimes(0);
    GetSpinByAdsTimes(0);
    GetCardByAdsTimes(0);
    WatchAdsInStore(0);
    DailyTaskProgress(0);
    DailyPlayCount(0);
    const size_t taskCount = Singleton<MyConfigManager>::Instance().DailyTaskPlayCount.size();
    appData_.DailyTaskRewardClicked.assign(taskCount, 0);
    appData_.DailyPuzzleBubbleClicked = std::vector<int32_t>(AppData::DAILY_BUBBLE_COUNT, 0);
    appData_.dayOfDailyData = today;
    isDirty_ = true;
    // The accessors above announced while the task and bubble flags were still yesterday's.
    AnnounceEntranceStatus();
}

void MySaveManager::Update() {
    if (!isDirty_ || !loaded_) {
        return;
    }
    // Cleared first: a change made while the text is being stored belongs to the next write.
    isDirty_ = false;
    Engine::PrefStore& prefs = Engine::Runtime::Get().Prefs();
    prefs.SetString(ConstData::PLAYERPREFS_LOCAL_DATA, SaveText::Write(appData_));
    prefs.Save();
    // The cloud copy's upload goes here (the device id and the save text, with a callback that ignores its result).
}

void MySaveManager::OnApplicationPause(bool paused) {
    if (paused) {
        Flush();
    }
}

void MySaveManager::Flush() {
    Update();
    Engine::Runtime::Get().Prefs().Flush();
}

// ---- Changes ----

void MySaveManager::SavePlayerData(bool delay) {
    isDirty_ = true;
    MyEventHandler::Brocast(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH, MyEventHandler::ALL,
                            EventData{EventValue(delay)});
}

void MySaveManager::SaveOpenedPuzzleBoxReward() {
    isDirty_ = true;
}

void MySaveManager::SaveDailyTaskRewardClicked() {
    isDirty_ = true;
    AnnounceEntranceStatus();
}

void MySaveManager::SaveDailyPuzzleBubbleClicked() {
    isDirty_ = true;
    AnnounceEntranceStatus();
}

void MySaveManager::AddPuzzleData(std::string_view name, int32_t count) {
    for (PuzzleData& puzzle : appData_.PlayerData.PuzzleCount) {
        if (puzzle.Name == name) {
            puzzle.Count += count;
            isDirty_ = true;
            return;
        }
    }
}

int32_t MySaveManager::GetPuzzleData(std::string_view name) const {
    for (const PuzzleData& puzzle : appData_.PlayerData.PuzzleCount) {
        if (puzzle.Name == name) {
            return puzzle.Count;
        }
    }
    return 0;
}

// ---- Accessors ----

void MySaveManager::GetFruitByAdsTimes(int32_t value) {
    Set(appData_.getFruitByAdsTimes, value);
    AnnounceEntranceStatus();
}

void MySaveManager::LottoNumbers(std::string_view value) {
    Set(appData_.lottoNumbers, value);
    AnnounceEntranceStatus();
}

void MySaveManager::DailyTaskProgress(int32_t value) {
    Set(appData_.dailyTaskProgress, value);
    AnnounceEntranceStatus();
}

void MySaveManager::Set(int32_t& field, int32_t value) {
    if (field != value) {
        field = value;
        isDirty_ = true;
    }
}

void MySaveManager::Set(std::string& field, std::string_view value) {
    if (field != value) {
        field = value;
        isDirty_ = true;
    }
}

void MySaveManager::AnnounceEntranceStatus() {
    MyEventHandler::Brocast(ConstData::EVENTS_ON_UPDATE_ENTRANCE_STATUS, MyEventHandler::ALL);
}

} // namespace Zembrin
