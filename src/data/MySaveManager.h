// The one owner of the player's record: loads or creates it at start, hands out its counters, runs the daily
// reset, and writes it to the preference store once per frame when it changed (and when the game goes to the
// background or shuts down).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/AppData.h"

namespace Zembrin {

class MySaveManager {
public:
    // The server's clock in whole seconds since 1970-01-01 UTC.
    using ServerClock = std::function<int64_t()>;

    // The step the loading screen counts once the record is loaded.
    static constexpr const char* LOADING_STEP = "LoadingPlayerData";
    // Where an unreadable save text is kept: this prefix, the UTC time "yyyyMMddHHmmss", and "-2", "-3"... when
    // that key is already taken.
    static constexpr const char* UNREADABLE_KEY_PREFIX = "PLAYERPREFS_LOCAL_DATA.unreadable.";
    static constexpr int64_t SECONDS_PER_DAY = 86400;

    MySaveManager();

    // The clock the daily reset reads: the server time (TimeManager::GetServerTime). Tests give their own; an
    // empty clock restores the server time.
    void SetServerClock(ServerClock clock);
    int64_t ServerTime() const;

    // --- Life ---

    // Run once by the loading screen: loads the stored record (or starts a new one), then starts the remote
    // configuration's download (ConfigMgr::ReqRemoveConfig).
    void DataInit();
    // Makes the record from a save text: read from it, or a new one when the text is empty or unreadable. A
    // text that is unreadable, or of which anything cannot be kept (a member of the wrong kind, a number out of
    // range, a bad list entry, a negative balance), is first kept aside whole under a key of its own; then an
    // advertising group the remote configuration has already drawn goes into it (and it is saved); then the daily
    // reset; then reports LOADING_STEP on EVENTS_ON_LOADING_STEP.
    void LoadFromJson(std::string_view json);
    // The daily reset: at the first look on a new UTC day the daily counters go to 0 and the task and bubble
    // flags are rebuilt. Nothing happens while the cheat flag is set, nor on a day before the last reset. A last
    // reset more than one day ahead of the clock (a clock moved far forward and back, a bad time answer) is set
    // to today with a warning and the counters kept, so they are neither handed out again nor frozen.
    void RefreshDailyData();
    // The daily-task panel's name for the daily reset.
    void DailyTaskInit() { RefreshDailyData(); }
    // The per-frame write: when the record changed, its save text goes to the store and the store to disk (off
    // the main thread).
    void Update();
    // Going to the background writes a changed record and waits until the store is on disk, as the system may
    // end a background game without a word. Coming back does nothing.
    void OnApplicationPause(bool paused);
    // At shutdown, and wherever something must be on disk before the game goes on (a purchase before the store
    // hears it was delivered): writes a changed record and waits until the store is on disk. False when the
    // store could not be written (a full disk, a read-only folder): the record stays in memory, and the next
    // write (a change, or the next Flush) tries again.
    bool Flush();

    // Set when the record is loaded on the day before its last daily reset (the device clock was moved back):
    // the daily reset and the lobby's timers then stand still. The lobby's start clears it.
    bool IsCheat = false;

    bool HasRecord() const { return loaded_; }
    bool IsDirty() const { return isDirty_; }
    const AppData& Record() const { return appData_; }

    // --- Changes that features report ---

    // Marks the record changed and tells the screens the wallet changed; `delay` true means a reward-flight
    // animation will refresh the top bar's figures when it lands (EVENTS_ON_UPDATE_PLAYER_WEALTH [delay]).
    void SavePlayerData(bool delay);
    void SaveOpenedPuzzleBoxReward();
    // Mark the record changed and tell the lobby's entrances to refresh (EVENTS_ON_UPDATE_ENTRANCE_STATUS).
    void SaveDailyTaskRewardClicked();
    void SaveDailyPuzzleBubbleClicked();

    // Adds `count` to the first puzzle counter named exactly `name`; an unknown name changes nothing.
    void AddPuzzleData(std::string_view name, int32_t count);
    // The first puzzle counter named `name`, or 0.
    int32_t GetPuzzleData(std::string_view name) const;

    // --- Accessors ---
    // A setter stores a new value and marks the record changed only when it differs from the stored one. The
    // setters of GetFruitByAdsTimes, LottoNumbers, LottoDrawResult and DailyTaskProgress then announce
    // EVENTS_ON_UPDATE_ENTRANCE_STATUS whether or not the value changed. The lists and the player are handed
    // out live: change them in place, then call the matching Save operation.

    Zembrin::PlayerData& PlayerData() { return appData_.PlayerData; }
    Zembrin::OpenedPuzzleBoxReward& OpenedPuzzleBoxReward() { return appData_.OpenedPuzzleBoxReward; }
    std::vector<int32_t>& DailyTaskRewardClicked() { return appData_.DailyTaskRewardClicked; }
    std::vector<int32_t>& DailyPuzzleBubbleClicked() { return appData_.DailyPuzzleBubbleClicked; }
    // The prize wheel's owed prize; change it with the wallet and save both with SavePlayerData.
    PendingSpinReward& SpinReward() { return appData_.spinReward; }

    int32_t BalloonAppearTimes() const { return appData_.balloonAppearTimes; }
    void BalloonAppearTimes(int32_t value) { Set(appData_.balloonAppearTimes, value); }
    int32_t TodayClassicGameCount() const { return appData_.classicGameCount; }
    void TodayClassicGameCount(int32_t value) { Set(appData_.classicGameCount, value); }
    int32_t GetFruitByAdsTimes() const { return appData_.getFruitByAdsTimes; }
    void GetFruitByAdsTimes(int32_t value);
    int32_t GetCloverByAdsTimes() const { return appData_.getCloverByAdsTimes; }
    void GetCloverByAdsTimes(int32_t value) { Set(appData_.getCloverByAdsTimes, value); }
    const std::string& LottoNumbers() const { return appData_.lottoNumbers; }
    void LottoNumbers(std::string_view value);
    const std::string& LottoDrawResult() const { return appData_.lottoDrawResult; }
    void LottoDrawResult(std::string_view value);
    int32_t GetSpinByAdsTimes() const { return appData_.getSpinByAdsTimes; }
    void GetSpinByAdsTimes(int32_t value) { Set(appData_.getSpinByAdsTimes, value); }
    int32_t DailyTaskProgress() const { return appData_.dailyTaskProgress; }
    void DailyTaskProgress(int32_t value);
    int32_t DailyPlayCount() const { return appData_.dailyPlayCount; }
    void DailyPlayCount(int32_t value) { Set(appData_.dailyPlayCount, value); }
    const std::string& FreeCardStartTime() const { return appData_.freeCardStartTime; }
    void FreeCardStartTime(std::string_view value) { Set(appData_.freeCardStartTime, value); }
    int32_t GetCardByAdsTimes() const { return appData_.getCardByAdsTimes; }
    void GetCardByAdsTimes(int32_t value) { Set(appData_.getCardByAdsTimes, value); }
    int32_t WatchAdsInStore() const { return appData_.watchAdsInStore; }
    void WatchAdsInStore(int32_t value) { Set(appData_.watchAdsInStore, value); }
    const std::string& OpenBoxTime() const { return appData_.openBoxTime; }
    void OpenBoxTime(std::string_view value) { Set(appData_.openBoxTime, value); }
    const std::string& WatchAdsTime() const { return appData_.watchAdsTime; }
    void WatchAdsTime(std::string_view value) { Set(appData_.watchAdsTime, value); }
    int32_t GetAdsRewardCountInLobby() const { return appData_.getAdsRewardCountInLobby; }
    void GetAdsRewardCountInLobby(int32_t value) { Set(appData_.getAdsRewardCountInLobby, value); }

private:
    void Set(int32_t& field, int32_t value);
    void Set(std::string& field, std::string_view value);
    static void AnnounceEntranceStatus();
    // LoadFromJson, for a text already kept aside by the caller when `keptAside`.
    void Load(std::string_view json, bool keptAside);
    // Keeps an unreadable save text under a key of its own that no earlier one holds; returns the key.
    std::string KeepUnreadable(std::string_view text);
    // A clock set back to the day before the record's last reset would hand out the daily counters again: it
    // raises the cheat flag. A last reset further ahead is corrected instead (CorrectFutureResetDay).
    void CheckDeviceClock();
    // Sets a last reset more than one day after `today` to today, with a warning; true when it did.
    bool CorrectFutureResetDay(int32_t today);

    AppData appData_;
    bool isDirty_ = false;
    // False until DataInit or LoadFromJson made the record: nothing is written before, so an empty record can
    // never replace the stored one.
    bool loaded_ = false;
    ServerClock serverClock_;
};

} // namespace Zembrin
