// Loading, changing, resetting and writing the player's record.
#include "data/MySaveManager.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <optional>
#include <utility>

#include "app/ConstData.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TimeManager.h"
#include "config/ConfigMgr.h"
#include "config/MyConfigManager.h"
#include "data/SaveText.h"
#include "data/Wallet.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Runtime.h"

namespace Zembrin {

namespace {

// The game's "now": the time service's clock, or the device clock until it answers.
int64_t ServerClockSeconds() {
    return Singleton<TimeManager>::Instance().GetServerTime();
}

// The UTC day of a moment. Divided before narrowing, so the day number stays right past 2038; a clock beyond
// any 32-bit day is held at the end of the range rather than wrapped.
int32_t DayNumber(int64_t unixSeconds) {
    return static_cast<int32_t>(std::clamp<int64_t>(unixSeconds / MySaveManager::SECONDS_PER_DAY,
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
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
    Engine::PrefStore& prefs = Engine::Runtime::Get().Prefs();
    const char* key = ConstData::PLAYERPREFS_LOCAL_DATA;
    std::string stored = prefs.GetString(key, "");
    if (stored.empty()) {
        // Not a text at all (a number, an object, a list): kept aside before anything replaces it. An object may
        // still be the record itself, stored in the wrong form; it is read as such.
        const std::string other = prefs.GetJsonText(key);
        if (!other.empty() && other != "\"\"") {
            const std::string kept = KeepUnreadable(other);
            Engine::Log::Warning(
                std::string("MySaveManager: the stored player record is not a text; it was kept under \"") + kept +
                "\"");
            Load(other.front() == '{' ? other : std::string(), true);
            Singleton<ConfigMgr>::Instance().ReqRemoveConfig();
            return;
        }
    }
    LoadFromJson(stored);
    // The loading screen does not wait for the remote configuration.
    Singleton<ConfigMgr>::Instance().ReqRemoveConfig();
}

void MySaveManager::LoadFromJson(std::string_view json) {
    Load(json, false);
}

void MySaveManager::Load(std::string_view json, bool keptAside) {
    const AppData fresh =
        AppData::CreateNew(Engine::Runtime::Get().GameRandom(), ServerTime(), Singleton<MyConfigManager>::Instance());
    std::optional<AppData> read;
    if (!json.empty()) {
        std::vector<std::string> losses;
        read = SaveText::Read(json, fresh, &losses);
        if (!read && !keptAside) {
            // The fresh record is written in the next frame; without this copy the player's old text would be
            // gone for good.
            const std::string key = KeepUnreadable(json);
            Engine::Log::Warning("MySaveManager: the stored player record could not be read; it was kept under \"" +
                                 key + "\" and a new record started");
        } else if (read && !losses.empty() && !keptAside) {
            // The record is written back in the next frame without what could not be read: the text as it was
            // goes aside first.
            const std::string key = KeepUnreadable(json);
            Engine::Log::Warning("MySaveManager: " + std::to_string(losses.size()) +
                                 " part(s) of the stored player record could not be kept (first: " + losses.front() +
                                 "); the whole text was kept under \"" + key + "\"");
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
    // Any value at all under a key, even one the store cannot read, keeps that key taken.
    for (int number = 2; !prefs.GetJsonText(key).empty(); ++number) {
        key = base + "-" + std::to_string(number);
    }
    prefs.SetString(key, text);
    // On disk at once, not only with the next write of the record.
    prefs.Save();
    return key;
}

bool MySaveManager::CorrectFutureResetDay(int32_t today) {
    const int64_t ahead = static_cast<int64_t>(appData_.dayOfDailyData) - today;
    if (ahead <= 1) {
        return false;
    }
    Engine::Log::Warning("MySaveManager: the record's last daily reset is on day " +
                         std::to_string(appData_.dayOfDailyData) + ", " + std::to_string(ahead) +
                         " days after today (day " + std::to_string(today) +
                         ") on the clock in use; it is set to today and the daily counters are kept");
    appData_.dayOfDailyData = today;
    isDirty_ = true;
    return true;
}

void MySaveManager::CheckDeviceClock() {
    const int32_t today = DayNumber(ServerTime());
    if (CorrectFutureResetDay(today)) {
        return;
    }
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
    if (CorrectFutureResetDay(today)) {
        return;
    }
    // The day before the last reset (the clock was put back) is no new day: the counters stand until it is.
    if (today <= appData_.dayOfDailyData) {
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

bool MySaveManager::Flush() {
    const bool writes = isDirty_ && loaded_;
    Update();
    Engine::PrefStore& prefs = Engine::Runtime::Get().Prefs();
    if (prefs.Flush()) {
        return true;
    }
    if (writes) {
        return false;
    }
    // An earlier write failed and nothing has been written since: the disk may have room again.
    prefs.Save();
    return prefs.Flush();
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
            Wallet::Add(puzzle.Count, count);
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

void MySaveManager::LottoDrawResult(std::string_view value) {
    Set(appData_.lottoDrawResult, value);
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
