// The log files: the record format, the ring of six files with its counting step and byte-order marks, frames
// without messages, and a file that cannot be written.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/ConstData.h"
#include "app/LogUtil.h"
#include "app/Main.h"
#include "app/MyEventHandler.h"
#include "app/Singleton.h"
#include "app/TestReset.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "support/FrameLoop.h"
#include "support/ScopedTimeZone.h"
#include "support/TestRuntime.h"
#include "ui/MyUIManager.h"

namespace Zembrin {
namespace {

using Engine::LogKind;

// Drives LogUtil against real files in a temporary data folder, with the clock and the time zone
// fixed so that whole files can be compared as literal text. OnLog puts records in a cache and
// Update writes what is cached to the current file as one counted write. The file index and the
// count live in the preferences, where Init picks them up and takes a counting step of its own.
// The last fixture runs the whole game through a Runner instead, to show that a failed write
// neither stops the frame nor loses more than the cache's limit demands.
constexpr std::string_view BOM = "\xEF\xBB\xBF";
constexpr int64_t MOMENT_MILLIS = 1'709'819'106'789; // 2024-03-07 13:45:06.789 UTC

// Binary mode keeps the byte-order mark and line ends as they are on disk. A missing file reads as
// an empty string.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Counts matches that do not overlap. The searched text must not be empty, or the search would
// never move on.
size_t CountOf(const std::string& text, std::string_view what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        ++count;
    }
    return count;
}

class LogUtilTest : public Testing::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        runtime->Clock().SetFixed(MOMENT_MILLIS);
    }
    std::filesystem::path File(int index) const { return dataDir / ("logfile" + std::to_string(index) + ".txt"); }
    // One frame's worth: a message, then the flush.
    void WriteFrame(const std::string& text) {
        // OnLog alone writes nothing; with the flush, each call of WriteFrame costs exactly one
        // step of the count, however long the text is.
        LogUtil::OnLog(text, {}, LogKind::Log);
        LogUtil::Update();
    }
    // The fallback of -1 tells a key that was never stored from a stored 0.
    int StoredInt(const char* key) { return runtime->Prefs().GetInt(key, -1); }

    Testing::ScopedTimeZone zone{"UTC0"};
};

TEST_F(LogUtilTest, ARecordIsTimeKindAndTextWithAStackTraceOnlyForErrorsAndExceptions) {
    struct Case {
        LogKind kind;
        const char* expected;
    };
    const Case cases[] = {
        {LogKind::Log, "2024/03/07 13:45:06.789\tLog: ready\n"},
        {LogKind::Warning, "2024/03/07 13:45:06.789\tWarning: ready\n"},
        {LogKind::Assert, "2024/03/07 13:45:06.789\tAssert: ready\n"},
        {LogKind::Error, "2024/03/07 13:45:06.789\tError: ready\nat Lobby::Open\nat Main::OnUpdate\n"},
        {LogKind::Exception, "2024/03/07 13:45:06.789\tException: ready\nat Lobby::Open\nat Main::OnUpdate\n"},
    };
    for (const Case& c : cases) {
        // The trace is handed over for each kind, so its absence from the first three records is
        // FormatRecord's choice and not the caller's.
        EXPECT_EQ(LogUtil::FormatRecord(MOMENT_MILLIS, c.kind, "ready", "at Lobby::Open\nat Main::OnUpdate"),
                  c.expected);
    }
    // Local time, with leading zeros, and the milliseconds of the moment.
    Testing::ScopedTimeZone ahead("XST-14");
    // In a POSIX zone name the sign is reversed, so XST-14 is fourteen hours ahead of UTC: 22:00
    // on 6 March becomes 12:00 on 7 March. The 7 milliseconds must be padded to 007.
    EXPECT_EQ(LogUtil::FormatRecord(1'709'762'400'007, LogKind::Log, "x", {}), "2024/03/07 12:00:00.007\tLog: x\n");
}

TEST_F(LogUtilTest, AFirstStartWritesEachFramesRecordsToLogfile0BehindOneByteOrderMark) {
    LogUtil::Init();
    LogUtil::Attach();
    Engine::Log::SetEcho(false);
    Engine::Log::Info(">>>>>>>>>>>>>>>>>>>>>>>>StoreListener OnInitialized");
    Engine::Log::Warning("careful");
    EXPECT_FALSE(std::filesystem::exists(File(0))) << "records wait for the frame's flush";
    LogUtil::Update();
    LogUtil::OnLog("second frame", "ignored for a warning", LogKind::Warning);
    LogUtil::Update();

    const std::string text = ReadFile(File(0));
    EXPECT_EQ(text, std::string(BOM) +
                        "2024/03/07 13:45:06.789\tLog: >>>>>>>>>>>>>>>>>>>>>>>>StoreListener OnInitialized\n"
                        "2024/03/07 13:45:06.789\tWarning: careful\n"
                        "2024/03/07 13:45:06.789\tWarning: second frame\n");
    EXPECT_EQ(runtime->Prefs().GetInt(ConstData::PREFS_KEY_LOG_FILE_INDEX, 0), 0);
    EXPECT_EQ(LogUtil::CurrentFileIndex(), 0);
    EXPECT_EQ(LogUtil::CurrentLogCount(), 3) << "the start's step and two writes";
    // The count is stored only at 1, 101, 201 and so on, so the steps to 2 and 3 leave the stored
    // value at 1.
    EXPECT_EQ(StoredInt(ConstData::PREFS_KEY_LOG_COUNT), 1);

    LogUtil::Detach();
    Engine::Log::Info("after detaching");
    // The flush above had emptied the cache, so a record here could only have come through a hook
    // still attached.
    EXPECT_EQ(LogUtil::CachedCount(), 0u);
}

TEST_F(LogUtilTest, AnErrorLoggedThroughTheEngineCarriesItsStackTrace) {
    LogUtil::Init();
    LogUtil::Attach();
    Engine::Log::SetEcho(false);
    Engine::Log::Error("broken");
    Engine::Log::Warning("odd");
    LogUtil::Update();
    const std::string text = ReadFile(File(0));
    const size_t error = text.find("\tError: broken\n");
    const size_t warning = text.find("\tWarning: odd\n");
    ASSERT_NE(error, std::string::npos);
    ASSERT_NE(warning, std::string::npos);
    // Between the error line and the warning's record: the stack trace, at least one frame.
    const std::string between = text.substr(error + 15, warning - (error + 15));
    // The offsets 15 and 14 are the lengths of the two search strings. What lies between also
    // holds the warning's own 23-character time, so a length above 24 means more than that time
    // and a bare line end.
    EXPECT_GT(between.size(), 24u) << between;
    EXPECT_EQ(text.substr(warning + 14), "") << "no trace after a warning";
}

TEST_F(LogUtilTest, AFrameWithoutMessagesOpensNoFileAndDoesNotCount) {
    LogUtil::Init();
    const int count = LogUtil::CurrentLogCount();
    for (int frame = 0; frame < 5; ++frame) {
        LogUtil::Update();
    }
    EXPECT_FALSE(std::filesystem::exists(File(0)));
    // Init has already counted once, so the comparison is with that value and not with zero.
    EXPECT_EQ(LogUtil::CurrentLogCount(), count);
}

TEST_F(LogUtilTest, AFileTakes7999WritesThenTheNextFileStartsAfresh) {
    // A left-over file of an earlier round of the ring.
    std::ofstream(File(1)) << "old lines of an earlier ring\n";
    LogUtil::Init(); // the start's counting step is the first of file 0
    int frame = 0;
    // The limit of 9000 only ends the loop if the file never changes; the switch is due well
    // before it.
    while (LogUtil::CurrentFileIndex() == 0 && frame < 9000) {
        WriteFrame("frame " + std::to_string(frame++));
    }
    const std::string first = ReadFile(File(0));
    // Init takes count 1, so frame 0 is write 2 and frame n is write n + 2. Frame 7997 is then
    // write 7999, the last for this file, and frames 0 to 7997 make 7998 records.
    EXPECT_EQ(CountOf(first, "\tLog: frame "), 7998u) << "writes 2 to 7999 of the count";
    EXPECT_EQ(CountOf(first, BOM), 1u);
    EXPECT_NE(first.find("\tLog: frame 7997\n"), std::string::npos) << "the write at 7999 went to the old file";

    const std::string second = ReadFile(File(1));
    EXPECT_EQ(second, std::string(BOM) + "2024/03/07 13:45:06.789\tLog: frame 7998\n") << "deleted, then started";
    EXPECT_EQ(LogUtil::CurrentLogCount(), 1);
    EXPECT_EQ(StoredInt(ConstData::PREFS_KEY_LOG_FILE_INDEX), 1);
    // The new file's index is stored at the switch, but its count of 1 is not, so the preferences
    // still hold the last step stored for file 0.
    EXPECT_EQ(StoredInt(ConstData::PREFS_KEY_LOG_COUNT), 7901) << "the count is stored at 1, 101, ..., 7901";
}

TEST_F(LogUtilTest, TheRingWrapsFromLogfile5ToLogfile0AndARestartResumesTheCount) {
    runtime->Prefs().SetInt(ConstData::PREFS_KEY_LOG_FILE_INDEX, 5);
    // Init resumes at 7997 and steps to 7998, which leaves room for one write in file 5 before the
    // ring turns over.
    runtime->Prefs().SetInt(ConstData::PREFS_KEY_LOG_COUNT, 7997);
    std::ofstream(File(0)) << "the oldest file of the ring\n";
    LogUtil::Init();
    EXPECT_EQ(LogUtil::CurrentFileIndex(), 5);
    EXPECT_EQ(LogUtil::CurrentLogCount(), 7998);

    WriteFrame("last of file five"); // count 7999
    EXPECT_EQ(LogUtil::CurrentFileIndex(), 5);
    WriteFrame("first of file zero");
    EXPECT_EQ(LogUtil::CurrentFileIndex(), 0);
    // File 5 did not exist, so it gets its byte-order mark even though the count resumed near its
    // end.
    EXPECT_EQ(ReadFile(File(5)), std::string(BOM) + "2024/03/07 13:45:06.789\tLog: last of file five\n");
    EXPECT_EQ(ReadFile(File(0)), std::string(BOM) + "2024/03/07 13:45:06.789\tLog: first of file zero\n");
    EXPECT_EQ(StoredInt(ConstData::PREFS_KEY_LOG_FILE_INDEX), 0);
    EXPECT_EQ(StoredInt(ConstData::PREFS_KEY_LOG_COUNT), 7997) << "kept until the count next reaches a stored step";
}

TEST_F(LogUtilTest, AChattyRunFillsEachFileToItsByteCapAndTheRingNeverHoldsMoreThanSixFiles) {
    // A left-over file near the cap: the run's first write already goes to the next file.
    std::ofstream(File(0)) << std::string(LogUtil::MAX_LOG_FILE_BYTES - 100, '.') << '\n';
    LogUtil::Init();
    // Three records of this size make each flush a little over 120 KiB, so the byte cap ends a
    // file long before the write count does.
    const std::string chunk(40 * 1024, 'x');
    for (int frame = 0; frame < 200; ++frame) { // about eight megabytes in 200 writes, far from 7999 a file
        for (int record = 0; record < 3; ++record) {
            LogUtil::OnLog("frame " + std::to_string(frame) + " " + chunk, {}, LogKind::Log);
        }
        LogUtil::Update();
        uintmax_t total = 0;
        for (int i = 0; i < LogUtil::MaxLogFile; ++i) {
            std::error_code ec;
            const uintmax_t size = std::filesystem::file_size(File(i), ec);
            // A file the ring has not reached yet gives an error from file_size and counts as zero
            // bytes.
            ASSERT_LE(ec ? 0 : size, LogUtil::MAX_LOG_FILE_BYTES) << "file " << i << " after frame " << frame;
            total += ec ? 0 : size;
        }
        ASSERT_LE(total, LogUtil::MaxLogFile * LogUtil::MAX_LOG_FILE_BYTES);
    }
    // rfind with position 0 tests only the start of the text. The frame number is left open, as
    // the ring may have come round to this file again.
    EXPECT_EQ(ReadFile(File(1)).rfind(std::string(BOM) + "2024/03/07 13:45:06.789\tLog: frame ", 0), 0u)
        << "a new file starts whole, behind its byte-order mark";
    const std::string current = ReadFile(LogUtil::CurrentLogPath());
    EXPECT_NE(current.find("\tLog: frame 199 "), std::string::npos) << "the latest records are kept";
    EXPECT_EQ(StoredInt(ConstData::PREFS_KEY_LOG_FILE_INDEX), LogUtil::CurrentFileIndex());
}

TEST_F(LogUtilTest, AStoredIndexOutsideTheRingStartsAtTheFirstFile) {
    // -1 and 6 lie just outside the valid range of 0 to 5.
    for (int stored : {-1, 6, 42}) {
        TestReset();
        runtime->MakeCurrent();
        runtime->Prefs().SetInt(ConstData::PREFS_KEY_LOG_FILE_INDEX, stored);
        LogUtil::Init();
        EXPECT_EQ(LogUtil::CurrentFileIndex(), 0) << stored;
        EXPECT_EQ(LogUtil::CurrentLogPath(), File(0)) << stored;
    }
}

// The game itself, with a log file that cannot be written (a folder stands where the file should be).
class LogUtilFailingTest : public Testing::RuntimeTest {
protected:
    std::filesystem::path AssetDir() const override { return ZEMBRIN_DEFAULT_ASSET_DIR; }
    void SetUp() override {
        RuntimeTest::SetUp();
        // The folder holds another one, so it can be neither opened for writing nor deleted by a
        // plain, non-recursive remove. It must stand before the game starts and logs.
        std::filesystem::create_directories(dataDir / "logfile0.txt" / "blocked");
        runner = std::make_unique<Engine::Runner>(*runtime, game);
        runner->Create();
        runner->Start();
        Engine::Log::SetEcho(false);
        MyEventHandler::Register(ConstData::EVENTS_ON_BACKKEY_DOWN,
                                 GameEventHandler(this, "count", [this](const EventData&) { ++backKeys; }));
    }
    void TearDown() override {
        // The runner goes first, while the runtime and the game it refers to still exist.
        runner->Destroy();
        RuntimeTest::TearDown();
    }
    Main game;
    std::unique_ptr<Engine::Runner> runner;
    int backKeys = 0;
};

TEST_F(LogUtilFailingTest, AFailingWriteKeepsTheFrameGoingAndTheCacheBounded) {
    // Past the start, whose first screen logs as it loads (on the store's threads) and opens.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Runs frames until a first panel is open, or for ten seconds at most; the short sleep gives
    // the loading threads time to work.
    do {
        runner->Frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (Singleton<MyUIManager>::Instance().openedPanel.empty() && std::chrono::steady_clock::now() < giveUp);
    const size_t before = LogUtil::CachedCount(); // what the start logged, still waiting
    // More than the cache holds, so the start's records and the oldest messages are pushed out.
    // With 5000 kept, messages 1000 to 5999 remain.
    const int extra = 6000;
    for (int i = 0; i < extra; ++i) {
        Engine::Log::Info("message " + std::to_string(i));
    }
    // The key is tapped before the frame whose flush fails, so the handler's count shows that
    // input was still dealt with in that same frame.
    runtime->GetInput().TapKey(Engine::Keys::BACK);
    const uint64_t frames = runtime->Time().frameCount;
    EXPECT_NO_THROW(runner->Frame(1.0f / 60));
    EXPECT_EQ(runtime->Time().frameCount, frames + 1);
    EXPECT_EQ(backKeys, 1) << "the rest of the frame ran after the failed write";
    EXPECT_EQ(LogUtil::CachedCount(), LogUtil::MAX_CACHED_RECORDS);
    runner->Frame(1.0f / 60);
    EXPECT_EQ(LogUtil::CachedCount(), LogUtil::MAX_CACHED_RECORDS) << "kept and retried, never more";

    // The disk comes back: everything kept is written, behind one line saying what was lost.
    std::filesystem::remove_all(dataDir / "logfile0.txt");
    runner->Frame(1.0f / 60);
    EXPECT_EQ(LogUtil::CachedCount(), 0u);
    const std::string text = ReadFile(dataDir / "logfile0.txt");
    // The loss is everything logged less what the cache keeps: 12 records from the start would
    // give 12 + 6000 - 5000 = 1012. The notice itself is not among the kept records.
    const std::string dropped =
        std::to_string(before + extra - LogUtil::MAX_CACHED_RECORDS) + " log records were dropped";
    EXPECT_EQ(CountOf(text, dropped), 1u) << text.substr(0, 300);
    EXPECT_EQ(CountOf(text, "\tLog: message "), LogUtil::MAX_CACHED_RECORDS);
    // The line end in the search keeps message 999 from matching 9990 or the like.
    EXPECT_EQ(text.find("\tLog: message 999\n"), std::string::npos) << "the oldest went first";
    EXPECT_NE(text.find("\tLog: message 1000\n"), std::string::npos);
    EXPECT_NE(text.find("\tLog: message 5999\n"), std::string::npos);
    EXPECT_LT(text.find(dropped), text.find("\tLog: message 1000\n"));
}

} // namespace
} // namespace Zembrin
