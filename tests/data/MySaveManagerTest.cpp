// The save manager: loading and starting a record, the counters' accessors and their announcements, the daily
// reset on the UTC day, one write a frame, an unreadable stored text kept aside, and the writes on going to the
// background and at shutdown; and a game killed at random moments that always leaves a record it wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ConstData.h"
#include "app/Main.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "config/MyConfigManager.h"
#include "data/MySaveManager.h"
#include "data/SaveText.h"
#include "engine/TempFolder.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Random.h"
#include "round/MyGameManager.h"
#include "support/ChildProcess.h"
#include "support/TestRuntime.h"

namespace Zembrin {

namespace {

using Engine::Testing::ReadFile;

// 7 March 2024, 00:00:00 UTC: the start of UTC day 19789.
constexpr int64_t DAY_START = 1709769600;
// Must stay DAY_START divided by SECONDS_PER_DAY: 1709769600 / 86400 = 19789. The tests set the
// clock by the one and check the record's day by the other.
constexpr int32_t DAY = 19789;
constexpr int64_t SECONDS_PER_DAY = 86400;

// Records are compared by their save texts, which hold every field and read well in a failure message.
std::string Text(const AppData& record) {
    return SaveText::Write(record);
}
// An empty record becomes a text of its own, so a comparison fails with a readable message where
// dereferencing it would be undefined.
std::string Text(const std::optional<AppData>& record) {
    return record ? SaveText::Write(*record) : "<no record>";
}

// Runs the save manager on a runtime with a fixed clock and collects log lines and events on the
// way. Restart stands in for closing and reopening the game on the same data folder. After it the
// tests ask Save() for the manager again and do not go on with a reference from before.
class MySaveManagerTest : public Testing::RuntimeTest {
protected:
    // The managers are reset before the runtime is made, so nothing of an earlier test is carried
    // in. Attach comes last because it sets the runtime's clock.
    void SetUp() override {
        Zembrin::TestReset();
        Testing::RuntimeTest::SetUp();
        Attach();
    }
    // The managers are reset after the base class has torn down, as Restart resets them after the
    // runtime has gone.
    void TearDown() override {
        Testing::RuntimeTest::TearDown();
        Zembrin::TestReset();
    }

    // The log capture, the clock and the event counters, which a restart has to set up again.
    void Attach() {
        // The message is a view, so it is copied into a string that can be searched long after the
        // call.
        Engine::Log::SetSink([this](Engine::LogKind kind, std::string_view message, std::string_view) {
            logs.emplace_back(kind, std::string(message));
        });
        // Puts the test's current time on the new runtime's clock. A time set just before Restart
        // therefore still holds after it.
        SetTime(now);
        for (const char* event : {ConstData::EVENTS_ON_UPDATE_ENTRANCE_STATUS, ConstData::EVENTS_ON_LOADING_STEP,
                                  ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH}) {
            // The handler copies the event's data into the list under its name, so a test can
            // check both how often an event came and what it carried.
            MyEventHandler::Register(event, GameEventHandler(this, "record", [this, event](const EventData& data) {
                                         events[event].push_back(data);
                                     }));
        }
    }

    // A new process on the same data folder: the store is written out, every manager starts over.
    void Restart() {
        // The old runtime goes first and the managers are reset after it. The new runtime then
        // opens the files that the old one left.
        runtime.reset();
        Zembrin::TestReset();
        MakeRuntime();
        // Events start from nothing after a restart, but logs is left as it is. A test that looks
        // for a line of the new start alone has to clear the log itself.
        events.clear();
        Attach();
    }

    // Takes seconds, while the runtime's clock takes milliseconds. The value is also kept in now,
    // from which Attach sets the next runtime's clock.
    void SetTime(int64_t unixSeconds) {
        now = unixSeconds;
        runtime->Clock().SetFixed(unixSeconds * 1000);
    }

    static MySaveManager& Save() { return Singleton<MySaveManager>::Instance(); }
    // The fallback text tells a key that is not there from one that holds an empty text.
    std::string Stored() const { return runtime->Prefs().GetString(ConstData::PLAYERPREFS_LOCAL_DATA, "<absent>"); }
    // Looking up an event that has not come makes an empty list for it, so the count is 0.
    size_t Count(const char* event) { return events[event].size(); }

    // A save text read against the configured puzzles (the defaults of any other member do not matter here).
    static std::optional<AppData> Parse(const std::string& text) {
        AppData defaults;
        // Read fills gaps from the defaults, so the puzzle names have to be there for a text that
        // lists just some of the puzzles.
        for (const std::string& name : Singleton<MyConfigManager>::Instance().PuzzleList) {
            defaults.PlayerData.PuzzleCount.emplace_back(name, 0);
        }
        return SaveText::Read(text, defaults);
    }

    // The record in prefs.json on disk, once the store has finished writing.
    std::optional<AppData> RecordOnDisk() {
        // Without the wait the file could still hold an earlier state, as the store writes behind
        // the game.
        runtime->Prefs().Flush();
        const nlohmann::json prefs = nlohmann::json::parse(ReadFile(dataDir / "prefs.json"));
        // A missing key throws here, which fails the test at the point where the record should
        // have been.
        return Parse(prefs.at(ConstData::PLAYERPREFS_LOCAL_DATA).get<std::string>());
    }

    bool Logged(Engine::LogKind kind, const std::string& text) const {
        for (const auto& [k, message] : logs) {
            if (k == kind && message.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Every key of the store that keeps an unreadable save text.
    std::vector<std::string> UnreadableKeys() {
        // Save comes before Flush so that keys set since the last write are in the file that is
        // read below.
        runtime->Prefs().Save();
        runtime->Prefs().Flush();
        std::vector<std::string> keys;
        const nlohmann::json prefs = nlohmann::json::parse(ReadFile(dataDir / "prefs.json"));
        for (const auto& [key, value] : prefs.items()) {
            // A search from position 0 backwards can match at the start alone, so this is a test
            // for the prefix.
            if (key.rfind(MySaveManager::UNREADABLE_KEY_PREFIX, 0) == 0) {
                keys.push_back(key);
            }
        }
        return keys;
    }

    // Noon on 7 March, twelve hours from either midnight. It is also the time that appears in the
    // names of the keys for unreadable texts.
    int64_t now = DAY_START + 12 * 3600;
    std::vector<std::pair<Engine::LogKind, std::string>> logs;
    std::map<std::string, std::vector<EventData>> events;
};

TEST_F(MySaveManagerTest, AFirstStartMakesANewPlayerReportsTheStepAndWritesIt) {
    MySaveManager& save = Save();
    EXPECT_FALSE(save.HasRecord());
    save.DataInit();
    ASSERT_TRUE(save.HasRecord());
    const AppData& record = save.Record();
    EXPECT_EQ(record.PlayerData.CardTickets, 6);
    EXPECT_EQ(record.PlayerData.UKTickets, 1000);
    // The default name is made from the player's number, so the two have to be created together.
    EXPECT_EQ(record.PlayerData.Name, "Guest" + std::to_string(record.PlayerData.UserID));
    EXPECT_EQ(record.PlayerData.PuzzleCount.size(), Singleton<MyConfigManager>::Instance().PuzzleList.size());
    EXPECT_EQ(record.dayOfDailyData, DAY);

    ASSERT_EQ(Count(ConstData::EVENTS_ON_LOADING_STEP), 1u);
    const EventData& step = events[ConstData::EVENTS_ON_LOADING_STEP][0];
    ASSERT_EQ(step.size(), 1u);
    ASSERT_TRUE(step[0].Is<std::string>());
    EXPECT_EQ(*step[0].Get<std::string>(), "LoadingPlayerData");
    // The first load is a new day: the reset's two announcing accessors reach listeners at start, and the reset
    // once more when the task and bubble flags are rebuilt.
    EXPECT_EQ(Count(ConstData::EVENTS_ON_UPDATE_ENTRANCE_STATUS), 3u);

    // DataInit just marks the new record as changed. The store gets its text in the Update that
    // follows, which is why the key is still absent here.
    EXPECT_TRUE(save.IsDirty());
    EXPECT_EQ(Stored(), "<absent>");
    save.Update();
    EXPECT_FALSE(save.IsDirty());
    EXPECT_EQ(Stored(), SaveText::Write(record));
    EXPECT_EQ(Text(RecordOnDisk()), Text(record));
}

TEST_F(MySaveManagerTest, ChangesWithinAFrameAreWrittenOnceAndAnUnchangedRecordNotAtAll) {
    MySaveManager& save = Save();
    save.DataInit();
    save.Update();
    // A marker in place of the text shows whether the next Update writes.
    runtime->Prefs().SetString(ConstData::PLAYERPREFS_LOCAL_DATA, "marker");
    // The coin is changed through the live wallet and marked by SavePlayerData, while the
    // counter's setter marks its own change. One Update then has to carry both into the stored
    // text.
    save.PlayerData().Coin += 50;
    save.SavePlayerData(false);
    save.TodayClassicGameCount(3);
    save.Update();
    const std::optional<AppData> written = Parse(Stored());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->PlayerData.Coin, 50);
    EXPECT_EQ(written->classicGameCount, 3);

    // The record is unchanged since the last write, so Update must leave the marker alone. A write
    // of the same text would replace it.
    runtime->Prefs().SetString(ConstData::PLAYERPREFS_LOCAL_DATA, "marker");
    save.Update();
    EXPECT_EQ(Stored(), "marker");
}

TEST_F(MySaveManagerTest, NothingIsWrittenBeforeTheRecordIsLoaded) {
    runtime->Prefs().SetString(ConstData::PLAYERPREFS_LOCAL_DATA, "the player's stored text");
    // No DataInit has run, so there is no record to write. If these calls wrote one all the same,
    // the player's stored text would be lost before it had been read.
    Save().SavePlayerData(false);
    Save().Update();
    Save().Flush();
    EXPECT_EQ(Stored(), "the player's stored text");
}

TEST_F(MySaveManagerTest, ASetterMarksAChangeOnlyForANewValueAndFourAnnounceAlways) {
    // One setter with two ways to call it: with the value the record already holds, and with a new
    // one. holdsNew looks for the new value in a record, first the live one and then the one read
    // back from the stored text.
    struct Case {
        const char* name;
        std::function<void(MySaveManager&)> setCurrent;
        std::function<void(MySaveManager&)> setNew;
        std::function<bool(const AppData&)> holdsNew;
        bool announces;
    };
    // Builds a case from the record's field and its setter. The value 7 has to differ from what
    // the counter holds after a first start, or the second half of the test would see no change.
    auto counter = [](const char* name, int32_t AppData::*field, void (MySaveManager::*set)(int32_t), bool announces) {
        return Case{name, [field, set](MySaveManager& s) { (s.*set)(s.Record().*field); },
                    [set](MySaveManager& s) { (s.*set)(7); }, [field](const AppData& r) { return r.*field == 7; },
                    announces};
    };
    // The same for texts. Setters take a view, and a view of other memory with equal characters
    // must count as no change, so contents are compared and not addresses.
    auto text = [](const char* name, std::string AppData::*field, void (MySaveManager::*set)(std::string_view),
                   bool announces) {
        return Case{name,
                    [field, set](MySaveManager& s) {
                        // A copy with the same characters, not the stored string itself.
                        const std::string same = s.Record().*field;
                        (s.*set)(same);
                    },
                    [set](MySaveManager& s) { (s.*set)("2024-03-07 10:00:00"); },
                    [field](const AppData& r) { return r.*field == "2024-03-07 10:00:00"; }, announces};
    };
    const Case cases[] = {
        counter("BalloonAppearTimes", &AppData::balloonAppearTimes, &MySaveManager::BalloonAppearTimes, false),
        counter("TodayClassicGameCount", &AppData::classicGameCount, &MySaveManager::TodayClassicGameCount, false),
        counter("GetFruitByAdsTimes", &AppData::getFruitByAdsTimes, &MySaveManager::GetFruitByAdsTimes, true),
        counter("GetCloverByAdsTimes", &AppData::getCloverByAdsTimes, &MySaveManager::GetCloverByAdsTimes, false),
        text("LottoNumbers", &AppData::lottoNumbers, &MySaveManager::LottoNumbers, true),
        text("LottoDrawResult", &AppData::lottoDrawResult, &MySaveManager::LottoDrawResult, true),
        counter("GetSpinByAdsTimes", &AppData::getSpinByAdsTimes, &MySaveManager::GetSpinByAdsTimes, false),
        counter("DailyTaskProgress", &AppData::dailyTaskProgress, &MySaveManager::DailyTaskProgress, true),
        counter("DailyPlayCount", &AppData::dailyPlayCount, &MySaveManager::DailyPlayCount, false),
        text("FreeCardStartTime", &AppData::freeCardStartTime, &MySaveManager::FreeCardStartTime, false),
        counter("GetCardByAdsTimes", &AppData::getCardByAdsTimes, &MySaveManager::GetCardByAdsTimes, false),
        counter("WatchAdsInStore", &AppData::watchAdsInStore, &MySaveManager::WatchAdsInStore, false),
        text("OpenBoxTime", &AppData::openBoxTime, &MySaveManager::OpenBoxTime, false),
        text("WatchAdsTime", &AppData::watchAdsTime, &MySaveManager::WatchAdsTime, false),
        counter("GetAdsRewardCountInLobby", &AppData::getAdsRewardCountInLobby,
                &MySaveManager::GetAdsRewardCountInLobby, false),
    };
    MySaveManager& save = Save();
    save.DataInit();
    save.Update();
    // The cases share one record. Each ends with an Update, which leaves the record clean for the
    // next one's first check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Stored();
        events.clear();
        c.setCurrent(save);
        EXPECT_FALSE(save.IsDirty());
        save.Update();
        EXPECT_EQ(Stored(), before);
        // An announcing setter tells its listeners even when the value stays the same, without
        // marking the record for a write.
        EXPECT_EQ(Count(ConstData::EVENTS_ON_UPDATE_ENTRANCE_STATUS), c.announces ? 1u : 0u);

        c.setNew(save);
        EXPECT_TRUE(save.IsDirty());
        EXPECT_TRUE(c.holdsNew(save.Record()));
        save.Update();
        const std::optional<AppData> written = Parse(Stored());
        ASSERT_TRUE(written);
        EXPECT_TRUE(c.holdsNew(*written));
        // The events are not cleared between the two calls, so an announcing setter has reached 2
        // by now: one for the old value and one for the new.
        EXPECT_EQ(Count(ConstData::EVENTS_ON_UPDATE_ENTRANCE_STATUS), c.announces ? 2u : 0u);
    }
}

TEST_F(MySaveManagerTest, TheSaveOperationsMarkTheRecordAndTellTheScreens) {
    MySaveManager& save = Save();
    save.DataInit();
    save.Update();
    events.clear();

    save.SavePlayerData(true);
    save.SavePlayerData(false);
    ASSERT_EQ(Count(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const EventData& data = events[ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH][i];
        ASSERT_EQ(data.size(), 1u);
        ASSERT_TRUE(data[0].Is<bool>());
        // The flag passed to SavePlayerData travels in the event as it is: true from the first
        // call, false from the second.
        EXPECT_EQ(*data[0].Get<bool>(), i == 0);
    }
    EXPECT_TRUE(save.IsDirty());
    save.Update();

    // The live lists: changed in place, then saved.
    save.DailyTaskRewardClicked()[2] = 1;
    save.SaveDailyTaskRewardClicked();
    save.DailyPuzzleBubbleClicked()[5] = 1;
    save.SaveDailyPuzzleBubbleClicked();
    EXPECT_EQ(Count(ConstData::EVENTS_ON_UPDATE_ENTRANCE_STATUS), 2u);
    save.OpenedPuzzleBoxReward().AllItems.emplace_back(3, ENUM_REWARD::Fruit, 2.0f, 11, "");
    save.SaveOpenedPuzzleBoxReward();
    // Still the 2 from the lists above: saving the opened box rewards marks the record but does
    // not announce the entrance status.
    EXPECT_EQ(Count(ConstData::EVENTS_ON_UPDATE_ENTRANCE_STATUS), 2u);
    EXPECT_TRUE(save.IsDirty());
    save.Update();
    EXPECT_EQ(Text(Parse(Stored())), Text(save.Record()));
    EXPECT_EQ(save.Record().DailyTaskRewardClicked, (std::vector<int32_t>{0, 0, 1, 0}));
    EXPECT_EQ(save.Record().OpenedPuzzleBoxReward.AllItems.size(), 1u);
}

TEST_F(MySaveManagerTest, PuzzlePiecesAddUpByNameAndAnUnknownNameChangesNothing) {
    MySaveManager& save = Save();
    save.DataInit();
    save.Update();
    save.AddPuzzleData("tv", 2);
    save.AddPuzzleData("tv", 3);
    // Pieces are added to what is there, 2 + 3 = 5, where the counters' setters would replace the
    // value.
    EXPECT_EQ(save.GetPuzzleData("tv"), 5);
    EXPECT_TRUE(save.IsDirty());
    save.Update();

    const std::string before = Stored();
    save.AddPuzzleData("TV", 4); // names match exactly
    save.AddPuzzleData("spaceship", 4);
    EXPECT_FALSE(save.IsDirty());
    save.Update();
    EXPECT_EQ(Stored(), before);
    // Asking for an unknown puzzle gives 0 and adds no entry for it.
    EXPECT_EQ(save.GetPuzzleData("spaceship"), 0);
    EXPECT_EQ(save.GetPuzzleData("tv"), 5);
    // Adding pieces does not announce the wallet. A caller who wants the screens to follow has to
    // call SavePlayerData.
    EXPECT_EQ(Count(ConstData::EVENTS_ON_UPDATE_PLAYER_WEALTH), 0u);
}

// Fills every daily counter and flag, and the fields the day leaves alone.
void PlayADay(MySaveManager& save) {
    save.PlayerData().Coin = 321;
    save.SavePlayerData(false);
    save.BalloonAppearTimes(4);
    // Two values in a row, of which the last one stays. Later tests look for the 3 from here and
    // the 4 of the card counter below.
    save.TodayClassicGameCount(2);
    save.TodayClassicGameCount(3);
    save.GetFruitByAdsTimes(1);
    save.GetCloverByAdsTimes(2);
    save.GetSpinByAdsTimes(3);
    save.GetCardByAdsTimes(4);
    save.WatchAdsInStore(5);
    save.DailyTaskProgress(2);
    save.DailyPlayCount(6);
    // The live list keeps the five entries until it has gone through the stored text. Tests that
    // compare records after a restart therefore take the text read back and not the live record.
    save.DailyTaskRewardClicked() = {1, 1, 1, 1, 1}; // even a list of the wrong length comes back as four
    save.SaveDailyTaskRewardClicked();
    save.DailyPuzzleBubbleClicked() = {1, 1};
    save.SaveDailyPuzzleBubbleClicked();
    save.LottoNumbers("0107192233452024-03-07 10:11:12");
    save.FreeCardStartTime("2024-03-07 09:00:00");
    save.GetAdsRewardCountInLobby(2);
    save.AddPuzzleData("phone", 3);
    // Writes the day at once, so callers can read it from the store right after this call.
    save.Update();
}

// The two lists are compared with their full lengths, 4 and 6, so an emptied list would fail as
// well as one with an old flag.
void ExpectDailyCountersReset(const AppData& record) {
    EXPECT_EQ(record.balloonAppearTimes, 0);
    EXPECT_EQ(record.classicGameCount, 0);
    EXPECT_EQ(record.getFruitByAdsTimes, 0);
    EXPECT_EQ(record.getCloverByAdsTimes, 0);
    EXPECT_EQ(record.getSpinByAdsTimes, 0);
    EXPECT_EQ(record.getCardByAdsTimes, 0);
    EXPECT_EQ(record.watchAdsInStore, 0);
    EXPECT_EQ(record.dailyTaskProgress, 0);
    EXPECT_EQ(record.dailyPlayCount, 0);
    EXPECT_EQ(record.DailyTaskRewardClicked, std::vector<int32_t>(4, 0));
    EXPECT_EQ(record.DailyPuzzleBubbleClicked, std::vector<int32_t>(6, 0));
}

TEST_F(MySaveManagerTest, TheDailyCountersResetWhenTheUtcDayChangesAndOnlyThen) {
    struct Case {
        const char* what;
        int64_t first;
        int64_t second;
        bool resets;
    };
    // The days behind the times: DAY_START - 1 lies on 19788 and DAY_START + 1 on 19789, so two
    // seconds are enough for a reset. In the second case 86399 seconds pass and both ends are on
    // 19789. The third goes from 19789 to 19798.
    const Case cases[] = {
        {"a second before and after midnight UTC", DAY_START - 1, DAY_START + 1, true},
        {"the first and the last second of one UTC day", DAY_START, DAY_START + SECONDS_PER_DAY - 1, false},
        {"days apart", DAY_START + 100, DAY_START + 9 * SECONDS_PER_DAY, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the record of the case before, so DataInit makes a new player on this case's
        // first day.
        runtime->Prefs().DeleteAll();
        SetTime(c.first);
        Save().DataInit();
        PlayADay(Save());
        const AppData played = *Parse(Stored()); // as the next start reads it

        // The time is set before the restart, which carries it over to the new runtime's clock.
        SetTime(c.second);
        Restart();
        Save().DataInit();
        const AppData& record = Save().Record();
        EXPECT_EQ(record.dayOfDailyData, static_cast<int32_t>(c.second / SECONDS_PER_DAY));
        if (c.resets) {
            ExpectDailyCountersReset(record);
            // The wallet, the puzzle counters and the features' own clocks are not the day's.
            EXPECT_TRUE(record.PlayerData == played.PlayerData);
            EXPECT_EQ(record.lottoNumbers, played.lottoNumbers);
            EXPECT_EQ(record.freeCardStartTime, played.freeCardStartTime);
            EXPECT_EQ(record.openBoxTime, played.openBoxTime);
            EXPECT_EQ(record.getAdsRewardCountInLobby, 2);
            // The reset has changed the record, so it must be waiting for a write. Otherwise the
            // old counters would come back with the next start.
            EXPECT_TRUE(Save().IsDirty());
        } else {
            EXPECT_EQ(Text(record), Text(played));
            // A start on the same day loads the record as it was and leaves nothing to write.
            EXPECT_FALSE(Save().IsDirty());
        }
        Save().Update();
        // The next case needs a manager that has loaded nothing. The store is emptied at the top
        // of the loop, before that manager's DataInit.
        Restart();
    }
}

TEST_F(MySaveManagerTest, AGameLeftRunningResetsWhenTheDailyTasksRefreshOnTheServersDay) {
    MySaveManager& save = Save();
    save.DataInit();
    PlayADay(save);
    // The device clock stays on today; the server clock has moved on.
    save.SetServerClock([] { return DAY_START + SECONDS_PER_DAY + 5; });
    EXPECT_EQ(save.ServerTime(), DAY_START + SECONDS_PER_DAY + 5);
    // The refresh compares the days again without a restart, and takes the day from ServerTime.
    // Here that gives DAY + 1 although the device clock still says DAY.
    save.DailyTaskInit();
    ExpectDailyCountersReset(save.Record());
    EXPECT_EQ(save.Record().dayOfDailyData, DAY + 1);
    save.Update();
    EXPECT_EQ(Text(Parse(Stored())), Text(save.Record()));

    // Without a server clock ServerTime falls back to the runtime's clock, which has stood at noon
    // of DAY all the while.
    save.SetServerClock(nullptr); // back to the device clock, on the day before
    EXPECT_EQ(save.ServerTime(), now);
}

TEST_F(MySaveManagerTest, TheCheatFlagFreezesTheDailyCountersAndAClockSetBackRaisesIt) {
    MySaveManager& save = Save();
    save.DataInit();
    PlayADay(save);
    const std::string before = Text(save.Record());
    // Taken from the stored text because the live record still holds the reward list with five
    // entries, which comes back with four after the restart.
    const AppData played = *Parse(Stored()); // as the next start reads it
    Singleton<MySaveManager>::Instance().IsCheat = true;
    SetTime(now + 3 * SECONDS_PER_DAY);
    // Three days have passed, which would reset the counters. With the flag set the refresh leaves
    // the record alone, its day included.
    save.DailyTaskInit();
    EXPECT_EQ(Text(save.Record()), before);
    EXPECT_FALSE(save.IsDirty());

    // A new start with the clock put back a day: today's counters would be handed out again.
    Restart();
    // The flag is not part of the stored record: a new start begins without it and has to find the
    // reason again for itself.
    EXPECT_FALSE(Singleton<MySaveManager>::Instance().IsCheat);
    SetTime(DAY_START - 10);
    Save().DataInit();
    // The clock is on day 19788 and the last reset was on 19789. That is one day ahead, which
    // counts as a clock put back: the flag goes up and the record stays as it was.
    EXPECT_TRUE(Singleton<MySaveManager>::Instance().IsCheat);
    EXPECT_EQ(Text(Save().Record()), Text(played));
    EXPECT_TRUE(Logged(Engine::LogKind::Warning, "before the record's last daily reset"));
}

TEST_F(MySaveManagerTest, ALastResetAheadOfTheClockFreezesForOneDayAndIsSetToTodayBeyond) {
    struct Case {
        const char* what;
        int64_t ahead; // days from the clock's day to the record's last reset
        bool cheat;
        int32_t dayAfterLoad;
    };
    // One day ahead is taken for a clock put back and keeps its day. From two days on the stored
    // day is held to be wrong and becomes today. The two large cases subtract DAY so that adding
    // it again below gives exactly the day that is meant, 19805635 and the 32-bit maximum.
    const Case cases[] = {
        {"the clock put back a day: the cheat rule", 1, true, DAY + 1},
        {"two days ahead: set to today", 2, false, DAY},
        {"a day stored from a time in milliseconds", 19'805'635 - DAY, false, DAY},
        {"the last day a 32-bit day number holds", std::numeric_limits<int32_t>::max() - DAY, false, DAY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before has left the clock on a later day and its manager with a record loaded,
        // so this one begins with a new start and its own time.
        Restart();
        SetTime(DAY_START + 7200);
        Save().DataInit();
        PlayADay(Save());
        AppData played = *Parse(Stored()); // as the next start reads it
        // The stored day is changed in the record and written back as text, as a save from an
        // earlier run would bring it.
        played.dayOfDailyData = static_cast<int32_t>(DAY + c.ahead);
        runtime->Prefs().SetString(ConstData::PLAYERPREFS_LOCAL_DATA, Text(played));
        runtime->Prefs().Save();
        Restart();
        SetTime(DAY_START + 7200);
        // Restart keeps the log, and the first DataInit of this case or an earlier case may have
        // written the same warning. The check below must see the second start alone.
        logs.clear();
        Save().DataInit();
        const AppData& record = Save().Record();
        EXPECT_EQ(Save().IsCheat, c.cheat);
        EXPECT_EQ(record.dayOfDailyData, c.dayAfterLoad);
        EXPECT_EQ(record.classicGameCount, 3) << "the day's counters are kept either way";
        EXPECT_EQ(record.getCardByAdsTimes, 4);
        EXPECT_EQ(record.DailyTaskRewardClicked, played.DailyTaskRewardClicked);
        // The correction is logged exactly when the flag is not raised, so the two ways of
        // handling a day ahead exclude each other.
        EXPECT_EQ(Logged(Engine::LogKind::Warning, "it is set to today and the daily counters are kept"), !c.cheat);

        // The lobby clears the flag; the daily tasks' refresh later that day still hands nothing out again.
        Save().IsCheat = false;
        Save().DailyTaskInit();
        EXPECT_EQ(Save().Record().classicGameCount, 3);
        EXPECT_EQ(Save().Record().dayOfDailyData, c.dayAfterLoad);

        // The first day after the (corrected) last reset resets as any day does.
        SetTime(DAY_START + (c.dayAfterLoad - DAY + 1) * SECONDS_PER_DAY + 60);
        // The clock now stands one day after the stored one: on DAY + 2 in the first case, where
        // DAY + 1 was kept, and on DAY + 1 in the others.
        Save().DailyTaskInit();
        ExpectDailyCountersReset(Save().Record());
        EXPECT_EQ(Save().Record().dayOfDailyData, c.dayAfterLoad + 1);
    }
}

TEST_F(MySaveManagerTest, AClockBeyondEveryDayNumberIsHeldAtTheEndOfTheRange) {
    Save().SetServerClock([] { return std::numeric_limits<int64_t>::max(); });
    Save().DataInit();
    // The largest 64-bit time divided by 86400 is far beyond 32 bits. The day is held at the
    // largest number it can have, as a plain cast would give some unrelated day.
    EXPECT_EQ(Save().Record().dayOfDailyData, std::numeric_limits<int32_t>::max());
    Save().SetServerClock([] { return std::numeric_limits<int64_t>::min(); });
    // The last reset is now 4294967295 days ahead of the clock, a distance that itself does not
    // fit in 32 bits. It must still come out as more than one day, so that the day is set to the
    // clock's.
    Save().DailyTaskInit();
    EXPECT_EQ(Save().Record().dayOfDailyData, std::numeric_limits<int32_t>::min())
        << "far behind the last reset: set to that day, never wrapped";
}

TEST_F(MySaveManagerTest, ATextMissingMembersIsCompletedWithTheDefaults) {
    runtime->Prefs().SetString(ConstData::PLAYERPREFS_LOCAL_DATA,
                               R"({"PlayerData":{"Coin":5,"FruitCount":[1],"PuzzleCount":[{"Name":"tv","Count":2}]},)"
                               R"("DailyTaskRewardClicked":[1],"dayOfDailyData":)" +
                                   std::to_string(DAY) + "}");
    MySaveManager& save = Save();
    // The text names DAY as its last reset, so this start is no new day. Without that member the
    // reset could clear the reward flag that is checked below.
    save.DataInit();
    const AppData& record = save.Record();
    EXPECT_EQ(record.PlayerData.Coin, 5);
    EXPECT_EQ(record.PlayerData.CardTickets, 6);
    EXPECT_GE(record.PlayerData.UserID, 1000000);
    // The list is filled up behind the entry that was stored, so the 1 keeps its place.
    EXPECT_EQ(record.PlayerData.FruitCount.size(), 30u);
    EXPECT_EQ(record.PlayerData.FruitCount[0], 1);
    EXPECT_EQ(record.PlayerData.PuzzleCount.size(), Singleton<MyConfigManager>::Instance().PuzzleList.size());
    EXPECT_EQ(save.GetPuzzleData("tv"), 2);
    EXPECT_EQ(record.DailyTaskRewardClicked, (std::vector<int32_t>{1, 0, 0, 0}));
    EXPECT_EQ(record.DailyPuzzleBubbleClicked, std::vector<int32_t>(6, 0));
    // Missing members are no damage. They are completed without keeping a copy of the text aside.
    EXPECT_TRUE(UnreadableKeys().empty());
}

TEST_F(MySaveManagerTest, AnUnreadableTextIsKeptAsideUnderAKeyNoLaterFailureTakes) {
    // The first text breaks off in the middle and is no JSON. The second is valid JSON but an
    // array, which cannot be a record.
    const std::vector<std::string> broken = {R"({"PlayerData":{"Coin":99999,"Cash":12.5)", "[1,2,3]"};
    std::vector<std::string> keys;
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        runtime->Prefs().SetString(ConstData::PLAYERPREFS_LOCAL_DATA, text);
        Save().DataInit();
        // A fresh start, written in the next frame over the broken text.
        EXPECT_EQ(Save().Record().PlayerData.Coin, 0);
        Save().Update();
        EXPECT_EQ(Text(Parse(Stored())), Text(Save().Record()));

        const std::vector<std::string> present = UnreadableKeys();
        ASSERT_EQ(present.size(), keys.size() + 1);
        for (const std::string& key : present) {
            // The file's keys come sorted by name and not by age, so the new one is found as the
            // one not seen in the round before.
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
                keys.push_back(key);
            }
        }
        EXPECT_EQ(runtime->Prefs().GetString(keys.back()), text);
        // The log is kept over the restarts, so the search uses the full key in quotes. The
        // warning about the first key cannot stand in for the second.
        EXPECT_TRUE(Logged(Engine::LogKind::Warning, "\"" + keys.back() + "\""));
        Restart();
    }
    // Both failures happened in the same second: the second took a numbered key, the first is untouched.
    const std::regex form(R"(PLAYERPREFS_LOCAL_DATA\.unreadable\.20240307120000(-2)?)");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_TRUE(std::regex_match(keys[0], form)) << keys[0];
    EXPECT_EQ(keys[1], keys[0] + "-2");
    EXPECT_EQ(runtime->Prefs().GetString(keys[0]), broken[0]);
    EXPECT_EQ(runtime->Prefs().GetString(keys[1]), broken[1]);
}

TEST_F(MySaveManagerTest, EveryDamageOfTheRecordKeepsTheWholeTextAsideAndTheRestOfTheRecord) {
    // The value under the record's key in prefs.json, as JSON, and what the start must make of it.
    struct Case {
        const char* what;
        std::string stored;
        bool keptAside;
        std::function<void(const AppData&)> check;
    };
    // The store holds the record as a JSON string, so the record's text is encoded once more with
    // quotes and escapes. Cases that skip this put an object or a number where the string belongs.
    const auto text = [](const std::string& record) { return nlohmann::json(record).dump(); };
    // What can be read is kept and the damaged member alone is replaced: a wrong kind takes its
    // default, 1000000000000 coins become 2147483647, and a negative balance becomes 0. A bad list
    // entry becomes 0 in its place, so the 3 after it stays at index 2. An unknown puzzle is no
    // damage and is kept with its count.
    const Case cases[] = {
        {"a member of the wrong kind", text(R"({"PlayerData":{"Coin":"54321","UKTickets":777}})"), true,
         [](const AppData& r) {
             EXPECT_EQ(r.PlayerData.Coin, 0);
             EXPECT_EQ(r.PlayerData.UKTickets, 777);
         }},
        {"a value out of range", text(R"({"PlayerData":{"Coin":1000000000000}})"), true,
         [](const AppData& r) { EXPECT_EQ(r.PlayerData.Coin, 2147483647); }},
        {"a list entry of the wrong kind", text(R"({"PlayerData":{"FruitCount":[1,"x",3]}})"), true,
         [](const AppData& r) {
             EXPECT_EQ(r.PlayerData.FruitCount[0], 1);
             EXPECT_EQ(r.PlayerData.FruitCount[1], 0);
             EXPECT_EQ(r.PlayerData.FruitCount[2], 3);
         }},
        {"a negative balance", text(R"({"PlayerData":{"UKTickets":-5,"Coin":40}})"), true,
         [](const AppData& r) {
             EXPECT_EQ(r.PlayerData.UKTickets, 0);
             EXPECT_EQ(r.PlayerData.Coin, 40);
         }},
        {"PlayerData of the wrong kind", text(R"({"PlayerData":"gone","classicGameCount":2})"), true,
         [](const AppData& r) { EXPECT_EQ(r.PlayerData.UKTickets, 1000); }},
        {"the record stored as an object", R"({"PlayerData":{"Coin":321}})", true,
         [](const AppData& r) { EXPECT_EQ(r.PlayerData.Coin, 321); }},
        {"the record stored as a number", "12345", true,
         [](const AppData& r) { EXPECT_EQ(r.PlayerData.UKTickets, 1000); }},
        {"an unknown puzzle, kept in the record",
         text(R"({"PlayerData":{"PuzzleCount":[{"Name":"rocket","Count":6}]}})"), false,
         [](const AppData& r) { EXPECT_EQ(r.PlayerData.PuzzleCount.back(), PuzzleData("rocket", 6)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The running store is closed before the file is replaced. Closed afterwards, it could
        // write its own contents over the damaged ones.
        runtime.reset();
        Engine::Testing::WriteFile(dataDir / "prefs.json",
                                   std::string("{\"") + ConstData::PLAYERPREFS_LOCAL_DATA + "\":" + c.stored + "}");
        Restart();
        Save().DataInit();
        c.check(Save().Record());
        Save().Update(); // the next frame writes the record over the damaged one

        const std::vector<std::string> kept = UnreadableKeys();
        ASSERT_EQ(kept.size(), c.keptAside ? 1u : 0u);
        const nlohmann::json stored = nlohmann::json::parse(c.stored);
        if (c.keptAside) {
            const std::string copy = runtime->Prefs().GetString(kept[0]);
            // A string is kept without its outer encoding, as the text the game wrote. An object
            // or number has no such text, so its JSON form is kept, for example 12345.
            EXPECT_EQ(copy, stored.is_string() ? stored.get<std::string>() : stored.dump()) << "the text as it was";
        }
        // What is written now reads back whole, and the next start keeps nothing aside again.
        const std::optional<AppData> written = RecordOnDisk();
        ASSERT_TRUE(written);
        EXPECT_EQ(Text(written), Text(Save().Record()));
        Restart();
        Save().DataInit();
        // The record written by the first start has to read back without loss. If a repaired value
        // were again found damaged, this start would add another copy, and the count below would
        // rise.
        EXPECT_EQ(Text(Save().Record()), Text(written));
        EXPECT_EQ(UnreadableKeys().size(), kept.size());
        // The store is closed before its file is removed, as its last write would otherwise bring
        // the file back. The restart after that begins the next case with an empty store.
        runtime.reset();
        std::filesystem::remove(dataDir / "prefs.json");
        Restart();
    }
}

TEST_F(MySaveManagerTest, AChangeAfterTheSaveManagersTurnIsOnDiskAfterGoingToTheBackgroundAndAtShutdown) {
    Main game;
    Engine::Runner runner(*runtime, game);
    runner.Create();
    runner.Start();
    MySaveManager& save = Save();
    save.DataInit();
    // One frame gives the save manager its turn, so the new record is written and the record is
    // clean before the late change.
    runner.Frame(1.0f / 60.0f);
    ASSERT_FALSE(save.IsDirty());

    // As a back-key handler or a purchase notice would, after this frame's write.
    save.PlayerData().Coin = 777;
    save.SavePlayerData(true);
    // No frame runs between the change and the pause, so the write has to come from the pause
    // itself. On a phone the game may be ended in the background without another frame.
    runner.Pause(true);
    EXPECT_FALSE(save.IsDirty());
    const std::optional<AppData> paused = RecordOnDisk();
    ASSERT_TRUE(paused);
    EXPECT_EQ(paused->PlayerData.Coin, 777);

    runner.Pause(false);
    save.PlayerData().Coin = 778;
    save.SavePlayerData(true);
    // Checks the same for the end of the game: the change made after resuming is written by
    // Destroy, with no frame in between. The runtime outlives the runner, so the file can still be
    // read through it.
    runner.Destroy();
    const std::optional<AppData> shut = RecordOnDisk();
    ASSERT_TRUE(shut);
    EXPECT_EQ(shut->PlayerData.Coin, 778);
}

TEST(MySaveManagerDurability, AGameKilledAtRandomMomentsAlwaysLeavesARecordItWrote) {
    // The runs share one folder, so each game goes on from the record that the killed one left.
    // The checks below therefore compare a run with the ones before it.
    constexpr int RUNS = 200;
    const std::string program = Testing::HelperProgram("save_writer");
    ASSERT_TRUE(std::filesystem::exists(program));
    Engine::Testing::TempFolder folder;
    const std::filesystem::path file = folder / "prefs.json";
    // A new seed for each test run covers other moments. It is printed with a failure so that the
    // same delays can be used again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMs(1, 30);
    const MyConfigManager config;
    Engine::RandomGenerator defaultsRandom(1);
    // A fixed seed keeps these defaults the same throughout. They are needed for reading, but a
    // member taken from them would show when the text is written again.
    const AppData defaults = AppData::CreateNew(defaultsRandom, DAY_START, config);

    // The coins found in the file after the last run that had a record. Coins serve as the
    // record's age here, since the count must not go down from one run to the next.
    int32_t last = 0;
    int32_t userId = 0;
    int runsThatAdvanced = 0;
    for (int run = 0; run < RUNS; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int output = -1;
        const pid_t pid = Testing::StartChild(program, {folder.Path().string()}, output);
        ASSERT_GT(pid, 0);
        // The clock starts once the game is saving: how long a program takes to start says nothing here.
        std::string printedText;
        // Waits for the first line, which the game prints once it is saving. If none comes, the
        // child is still killed and collected below before the test fails, so no process or open
        // pipe is left behind.
        const bool started = Testing::ReadFirstLine(output, printedText);
        if (started) {
            std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        // Waits for the child to be gone before its output and its file are read, so neither can
        // change any more.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        Testing::ReadRest(output, printedText);
        ::close(output);
        ASSERT_TRUE(started) << "the game never started saving";
        // The game must have died from the signal sent here. A crash or a normal exit would leave
        // a file that says nothing about a kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game stopped by itself";
        const int printed = Testing::LastPrinted(printedText);

        if (!std::filesystem::exists(file)) {
            // A missing file is allowed as long as no run has left a record yet. After that, a
            // kill in the middle of replacing the file must not lose it.
            ASSERT_EQ(last, 0) << "the file disappeared";
            continue;
        }
        const std::string prefsText = ReadFile(file);
        // Parsing without exceptions gives a discarded value for a half-written file, so the test
        // can report the text it found.
        const nlohmann::json prefs = nlohmann::json::parse(prefsText, nullptr, false);
        ASSERT_FALSE(prefs.is_discarded()) << "torn file: " << prefsText;
        ASSERT_TRUE(prefs.is_object()) << prefsText;
        const auto stored = prefs.find(ConstData::PLAYERPREFS_LOCAL_DATA);
        if (stored == prefs.end()) {
            // The log's counters may reach the file before the first record does (the store writes behind the
            // game); once a record is there, it stays.
            ASSERT_EQ(last, 0) << "the record disappeared: " << prefsText;
            continue;
        }
        ASSERT_TRUE(stored->is_string()) << prefsText;
        const std::string saveText = stored->get<std::string>();
        const std::optional<AppData> record = SaveText::Read(saveText, defaults);
        ASSERT_TRUE(record) << saveText;
        // Exactly a text the game wrote: every member there, nothing completed from the defaults.
        ASSERT_EQ(SaveText::Write(*record), saveText);
        const int32_t coin = record->PlayerData.Coin;
        ASSERT_GE(coin, last) << "an older record replaced a newer one";
        // Allows for one save that reached the disk before its line was printed. With 41 as the
        // last number printed, 42 coins are accepted and 43 are not. A run that printed less than
        // the file already held is measured from last.
        ASSERT_LE(coin, std::max(printed, last) + 1) << "a coin the game never earned";
        // 0 stands for a player not seen yet. From the first record on the number has to stay, as
        // a game that failed to read its save would start a new player.
        if (userId == 0) {
            userId = record->PlayerData.UserID;
        }
        ASSERT_EQ(record->PlayerData.UserID, userId) << "the game started a new player";
        // Counts the runs that brought the record forward. If no run got as far as saving, the
        // checks above would pass without having tested a kill during a write.
        runsThatAdvanced += coin > last ? 1 : 0;
        last = coin;
    }
    // Nearly every run writes before it is killed; a quarter shows the test really saw writes.
    EXPECT_GT(runsThatAdvanced, RUNS / 4);
    // A start that met damage could put a good record in its place before the next check. The
    // copies it keeps aside would remain, so the folder and then the store's keys are searched for
    // them at the end.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos)
            << "a start found a file it could not read: " << entry.path();
    }
    EXPECT_EQ(ReadFile(file).find(MySaveManager::UNREADABLE_KEY_PREFIX), std::string::npos)
        << "a start found a save text it could not read";
}

} // namespace
} // namespace Zembrin
