// Tests of the preference store: values across restarts, types, unreadable files, write order and durability.
#include "engine/core/PrefStore.h"

#include <bit>
#include <chrono>
#include <climits>
#include <csignal>
#include <ctime>
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/TempFolder.h"
#include "engine/core/Log.h"
#include "engine/helpers/PrefsWriterText.h"
#include "support/ChildProcess.h"
#include "support/ScopedMount.h"

namespace Zembrin::Engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Testing::ReadFile;
using Testing::TempFolder;
using Testing::WriteFile;
using Zembrin::Testing::LastPrinted;
using Zembrin::Testing::ReadFirstLine;
using Zembrin::Testing::ReadRest;

// Writes preferences through a PrefStore and reads them back, from the same store, from a new one
// on the same file, or straight from the JSON. Setters change memory, Save asks for a write, and
// Flush waits for it and tells whether the newest state is on disk; destroying the store also
// waits. The tests cover the value types, files that cannot be read, failing disks and use from
// two threads. The last one kills a separate writer process again and again and checks the file it
// leaves behind. Log lines are gathered under a lock, so tests can search them.
class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink([this](LogKind kind, std::string_view message, std::string_view) {
            // Logged takes the same lock, so a message arriving on another thread cannot change
            // the list while it is being searched.
            std::lock_guard lock(logMutex_);
            log_.emplace_back(kind, std::string(message));
        });
    }
    // Stores local to a test body are gone by now, and without the sink no later line can reach a
    // fixture that no longer exists.
    void TearDown() override { Log::SetSink(nullptr); }

    // True when a line of that kind containing `text` was logged.
    bool Logged(LogKind kind, const std::string& text) {
        std::lock_guard lock(logMutex_);
        for (const auto& [k, message] : log_) {
            if (k == kind && message.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    Json ReadJson(const fs::path& file) { return Json::parse(ReadFile(file)); }

    TempFolder folder_;
    // Built from folder_, which therefore has to be declared first.
    fs::path file_ = folder_ / "prefs.json";

private:
    std::mutex logMutex_;
    std::vector<std::pair<LogKind, std::string>> log_;
};

TEST_F(PrefStoreTest, ValuesOfEveryTypeSurviveARestartExactly) {
    const std::vector<int> ints = {0, -1, 42, INT_MAX, INT_MIN};
    // These are values a text form loses easily: negative zero, the largest finite float, the
    // smallest one above zero, which 1e-45 rounds to, and a third, which has no exact binary form.
    const std::vector<float> floats = {0.1f, -0.0f, 1.0f, 3.4028235e38f, 1e-45f, 16777216.0f, -2.5e-10f, 1.0f / 3.0f};
    const std::vector<std::string> strings = {"", "plain",
                                              "Gr\xC3\xBC\xC3\x9F"
                                              "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB2",
                                              "quote \" backslash \\ newline \n tab \t",
                                              std::string(20000, 'x') + "{\"saved\":true}"};
    {
        PrefStore store(file_);
        for (size_t i = 0; i < ints.size(); ++i) {
            store.SetInt("int" + std::to_string(i), ints[i]);
        }
        for (size_t i = 0; i < floats.size(); ++i) {
            store.SetFloat("float" + std::to_string(i), floats[i]);
        }
        for (size_t i = 0; i < strings.size(); ++i) {
            store.SetString("string" + std::to_string(i), strings[i]);
        }
        store.Save();
    } // the destructor waits for the write

    Json json = ReadJson(file_);
    PrefStore reloaded(file_);
    EXPECT_TRUE(reloaded.MovedAside().empty());
    for (size_t i = 0; i < ints.size(); ++i) {
        std::string key = "int" + std::to_string(i);
        EXPECT_TRUE(json[key].is_number_integer()) << key;
        // The default of 7 is not among the stored values here or in the float loop, so a key that
        // got lost cannot pass by chance.
        EXPECT_EQ(reloaded.GetInt(key, 7), ints[i]) << key;
    }
    for (size_t i = 0; i < floats.size(); ++i) {
        std::string key = "float" + std::to_string(i);
        // A whole value such as 1.0 has to keep its decimal point in the file. Written as 1 it
        // would come back as an int after a restart, and GetFloat would then give its default.
        EXPECT_TRUE(json[key].is_number_float()) << key << " written as " << json[key].dump();
        // The bits are compared because -0.0f == 0.0f holds, so a plain comparison would miss a
        // lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(reloaded.GetFloat(key, 7.0f)), std::bit_cast<uint32_t>(floats[i])) << key;
    }
    EXPECT_EQ(json["float0"].dump(), "0.1"); // the shortest form, not 0.10000000149011612
    for (size_t i = 0; i < strings.size(); ++i) {
        std::string key = "string" + std::to_string(i);
        EXPECT_TRUE(json[key].is_string()) << key;
        EXPECT_EQ(reloaded.GetString(key, "default"), strings[i]) << key;
    }
}

TEST_F(PrefStoreTest, AGetterOfAnotherTypeGivesItsDefault) {
    PrefStore store({}); // memory only
    store.SetInt("int", 5);
    store.SetFloat("float", 2.5f);
    store.SetString("string", "5");
    // No value is converted on reading, even where it could be: the int 5 is not given out as
    // 5.0f, nor the text "5" as a number.
    EXPECT_EQ(store.GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("int", "none"), "none");
    EXPECT_EQ(store.GetInt("float", -1), -1);
    EXPECT_EQ(store.GetString("float", "none"), "none");
    EXPECT_EQ(store.GetInt("string", -1), -1);
    EXPECT_EQ(store.GetFloat("string", -1.0f), -1.0f);
    EXPECT_EQ(store.GetInt("missing", 9), 9);
    EXPECT_TRUE(store.HasKey("string"));

    // A key changes type when set with another one.
    store.SetString("int", "now text");
    EXPECT_EQ(store.GetInt("int", -1), -1);
    EXPECT_EQ(store.GetString("int"), "now text");
}

TEST_F(PrefStoreTest, ValuesTheStoreCannotHoldAreUnreadableButKeptInTheFile) {
    WriteFile(file_, R"({"good": 3, "neg": -5, "f": 1.5, "whole": 2.0, "s": "x", "flag": true, "nothing": null,
                      "list": [1], "object": {"a": 1}, "huge": 4294967296, "tiny": -2147483649, "far": 1e300})");
    // Taken before a store has opened the file, so it can serve as the measure for what a later
    // write has to leave unchanged.
    const Json before = ReadJson(file_);
    {
        PrefStore store(file_);
        EXPECT_TRUE(store.MovedAside().empty());
        EXPECT_EQ(store.GetInt("good"), 3);
        EXPECT_EQ(store.GetInt("neg"), -5);
        EXPECT_EQ(store.GetFloat("f"), 1.5f);
        EXPECT_EQ(store.GetFloat("whole"), 2.0f);
        EXPECT_EQ(store.GetInt("whole", -1), -1); // a float, even a whole one, is not an int
        EXPECT_EQ(store.GetString("s"), "x");
        // Some of these have a type the store does not offer. The others are numbers out of range:
        // 4294967296 is 2^32, -2147483649 is one below the smallest int, and 1e300 is too large
        // for a float.
        for (const char* key : {"flag", "nothing", "list", "object", "huge", "tiny", "far"}) {
            EXPECT_FALSE(store.HasKey(key)) << key;
            EXPECT_EQ(store.GetInt(key, 7), 7) << key;
            // HasKey and the getters treat the key as missing, but its JSON text can still be
            // read, and each such key was named in a warning at load.
            EXPECT_EQ(Json::parse(store.GetJsonText(key)), before[key]) << key;
            EXPECT_TRUE(Logged(LogKind::Warning, std::string("\"") + key + "\"")) << key;
        }
        EXPECT_EQ(store.GetJsonText("s"), "\"x\"");
        EXPECT_EQ(store.GetJsonText("good"), "3");
        EXPECT_EQ(store.GetJsonText("missing"), "");
        // A write keeps them as they stood; a key set again takes its new value.
        store.SetInt("good", 4);
        store.SetString("object", "now a text");
        store.Save();
        ASSERT_TRUE(store.Flush());
    }
    Json expected = before;
    expected["good"] = 4;
    expected["object"] = "now a text";
    EXPECT_EQ(ReadJson(file_), expected);

    PrefStore again(file_);
    // The key can be deleted although HasKey denies it; otherwise there would be no way to get rid
    // of a value the store merely carries along.
    again.DeleteKey("list");
    again.Save();
    ASSERT_TRUE(again.Flush());
    EXPECT_FALSE(ReadJson(file_).contains("list"));
}

TEST_F(PrefStoreTest, AFloatWithNoJsonFormIsRefused) {
    PrefStore store(file_);
    store.SetFloat("speed", 1.5f);
    // JSON has no number for infinity or NaN. The refused call leaves the earlier 1.5 in place,
    // and a key that was never set stays missing.
    store.SetFloat("speed", std::numeric_limits<float>::infinity());
    store.SetFloat("other", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(store.GetFloat("speed"), 1.5f);
    EXPECT_FALSE(store.HasKey("other"));
    store.Save();
    store.Flush();
    EXPECT_EQ(ReadJson(file_), Json::parse(R"({"speed": 1.5})"));
}

TEST_F(PrefStoreTest, AnUnreadableFileIsMovedAsideIntactAndTheStoreStartsEmpty) {
    // The binary text is given its length because it begins with a zero byte and would otherwise
    // end up empty. The last case is valid JSON, refused for its depth alone: one object around
    // 100 lists makes 101 levels.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not JSON", "this is not JSON"},
        {"not an object", "[1, 2, 3]"},
        {"truncated", "{\"counter\": 12, \"text\": \"abc"},
        {"empty", ""},
        {"binary", std::string("\x00\xFF{\x01", 4)},
        {"nested too deep", "{\"a\": " + std::string(100, '[') + std::string(100, ']') + "}"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Each case gets a folder of its own. In a shared one, files moved aside within the same
        // second would compete for one name, and the length check below expects a name without a
        // number.
        TempFolder folder;
        const fs::path file = folder / "prefs.json";
        WriteFile(file, bytes);
        PrefStore store(file);
        const fs::path moved = store.MovedAside();
        ASSERT_FALSE(moved.empty());
        EXPECT_EQ(moved.parent_path(), folder.Path());
        EXPECT_EQ(moved.filename().string().rfind("prefs.json.unreadable-", 0), 0u) << moved;
        EXPECT_EQ(moved.filename().string().size(), std::string("prefs.json.unreadable-yyyyMMdd-HHmmss").size());
        EXPECT_EQ(ReadFile(moved), bytes);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(store.HasKey("counter"));
        EXPECT_TRUE(Logged(LogKind::Warning, moved.string()));

        // The store works from empty, and writing it leaves the old file alone.
        store.SetInt("counter", 1);
        store.Save();
        store.Flush();
        // The name is free again after the move, so the store can write a new file there while the
        // old bytes stay where they were put.
        EXPECT_EQ(ReadJson(file)["counter"], 1);
        EXPECT_EQ(ReadFile(moved), bytes);
    }
}

// The name a file moved aside at `time` would get before any numbering.
std::string MovedAsideName(std::time_t time) {
    std::tm parts{};
    // The stamp is in UTC, so the expected name does not depend on the time zone of the machine.
    gmtime_r(&time, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    return std::string("prefs.json.unreadable-") + stamp;
}

TEST_F(PrefStoreTest, ASecondUnreadableFileNeverReplacesAnEarlierOne) {
    // Earlier copies already sit under the names this second and the next would take.
    const std::time_t now = std::time(nullptr);
    // Two names are taken because the clock may pass into the next second between this line and
    // the loads below.
    const std::vector<fs::path> earlier = {folder_ / MovedAsideName(now), folder_ / MovedAsideName(now + 1)};
    for (const fs::path& path : earlier) {
        WriteFile(path, "earlier " + path.filename().string());
    }

    std::vector<fs::path> moved;
    for (int i = 0; i < 3; ++i) {
        const std::string bytes = "broken #" + std::to_string(i);
        WriteFile(file_, bytes);
        // The store ends with each round, so the next broken text is written to a path nobody else
        // is using.
        PrefStore store(file_);
        ASSERT_FALSE(store.MovedAside().empty());
        EXPECT_EQ(ReadFile(store.MovedAside()), bytes);
        moved.push_back(store.MovedAside());
    }
    for (const fs::path& path : earlier) {
        EXPECT_EQ(ReadFile(path), "earlier " + path.filename().string());
    }
    // The names without a number are occupied, so each of the three moves has to add one. The
    // pattern requires it, and the contents read back show that no two moves shared a name.
    const std::regex numbered(R"(prefs\.json\.unreadable-\d{8}-\d{6}-\d+)");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ReadFile(moved[i]), "broken #" + std::to_string(i));
        EXPECT_TRUE(std::regex_match(moved[i].filename().string(), numbered)) << moved[i];
    }
}

TEST_F(PrefStoreTest, ATemporaryFileLeftByAKilledWriteIsRemovedAtLoad) {
    WriteFile(file_, R"({"level": 4})");
    const fs::path temp = folder_ / "prefs.json.tmp";
    // The leftover holds a higher level but breaks off in the middle. It must neither be read in
    // place of the real file nor be taken for an unreadable one and moved aside.
    WriteFile(temp, R"({"level": 5, "te)");
    PrefStore store(file_);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_TRUE(store.MovedAside().empty());
    EXPECT_EQ(store.GetInt("level"), 4);
}

TEST_F(PrefStoreTest, TheFileHoldsTheNewestStateAfterManySaves) {
    constexpr int SAVES = 3000;
    PrefStore store(file_);
    for (int i = 1; i <= SAVES; ++i) {
        store.SetInt("counter", i);
        store.SetString("text", std::to_string(i));
        store.Save();
    }
    // Save only asks for a write, so 3000 calls may leave the file behind the memory. Flush waits
    // for the newest state, and without it the comparison below could meet an older one.
    store.Flush();
    Json json = ReadJson(file_);
    EXPECT_EQ(json["counter"], SAVES);
    EXPECT_EQ(json["text"], std::to_string(SAVES));
    EXPECT_FALSE(fs::exists(folder_ / "prefs.json.tmp"));

    // Deleting is saved like setting.
    store.DeleteKey("text");
    store.Save();
    store.Flush();
    EXPECT_EQ(ReadJson(file_), Json::parse(R"({"counter": 3000})"));
    store.DeleteAll();
    store.Save();
    store.Flush();
    // Deleting everything leaves a file with an empty object, not a missing file.
    EXPECT_EQ(ReadJson(file_), Json::object());
}

TEST_F(PrefStoreTest, GettersAndSettersRunWhileTheWriterWrites) {
    PrefStore store(file_);
    std::thread saver([&store] {
        for (int i = 1; i <= 2000; ++i) {
            store.SetInt("counter", i);
            store.Save();
        }
    });
    int last = 0;
    for (int i = 0; i < 2000; ++i) {
        int seen = store.GetInt("counter");
        // The saver only counts upwards, so a value lower than the last one seen would mean that a
        // write in progress had put old data back into memory.
        EXPECT_GE(seen, last);
        last = seen;
        store.SetString("reader", std::to_string(i));
    }
    // The saver has to be finished before the final Save. Its own last Save may have come before
    // the last "reader" value was set, so only a Save after both loops is sure to cover both keys.
    saver.join();
    store.Save();
    store.Flush();
    Json json = ReadJson(file_);
    EXPECT_EQ(json["counter"], 2000);
    EXPECT_EQ(json["reader"], "1999");
}

TEST_F(PrefStoreTest, FlushSaysWhetherTheNewestStateReachedTheDisk) {
    {
        // A file where the folder should be: no write can succeed.
        WriteFile(folder_ / "blocker", "a file where the folder should be");
        PrefStore store(folder_ / "blocker" / "prefs.json");
        store.SetInt("counter", 1);
        store.Save();
        EXPECT_FALSE(store.Flush());
        EXPECT_TRUE(Logged(LogKind::Error, "prefs.json"));
        EXPECT_EQ(store.GetInt("counter"), 1); // memory still holds it
    }
    {
        // A disk that fails for a while: the file keeps the last state written, and the next Save catches up.
        PrefStore store(file_);
        store.SetInt("counter", 1);
        store.Save();
        EXPECT_TRUE(store.Flush());
        // While the function given here returns true a write counts as failed; passing nullptr
        // further down lifts the fault.
        store.SetWriteFault([] { return true; });
        store.SetInt("counter", 2);
        store.Save();
        EXPECT_FALSE(store.Flush());
        // A second Flush with no Save in between must not find nothing to do and report success,
        // since the 2 is still only in memory.
        EXPECT_FALSE(store.Flush()) << "nothing newer was written since";
        EXPECT_EQ(ReadJson(file_)["counter"], 1);
        store.SetWriteFault(nullptr);
        // Nothing was set after the failed write, so this Save has to know by itself that the file
        // is behind.
        store.Save();
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(ReadJson(file_)["counter"], 2);
    }
    PrefStore memoryOnly({});
    memoryOnly.SetInt("counter", 1);
    memoryOnly.Save();
    EXPECT_FALSE(memoryOnly.Flush()) << "nothing of a memory-only store is ever on disk";
}

TEST_F(PrefStoreTest, AFullDiskFailsTheWriteAndLeavesTheLastFileWhole) {
    const fs::path disk = folder_ / "disk";
    fs::create_directories(disk);
    std::string why;
    // Declared outside the inner block, so that the small disk is still there for the last check,
    // after the store has closed.
    const auto mounted = Zembrin::Testing::ScopedMount::SmallDisk(disk, 64 * 1024, why);
    if (!mounted) {
        GTEST_SKIP() << why << "; FlushSaysWhetherTheNewestStateReachedTheDisk covers the same path";
    }
    {
        PrefStore store(disk / "prefs.json");
        store.SetString("text", std::string(3000, 'a'));
        store.Save();
        ASSERT_TRUE(store.Flush());
        // The filler takes up the rest of the disk, so the 20000 characters that follow find no
        // room, while the 3000 already written stay where they are.
        Zembrin::Testing::ScopedMount::LeaveFree(disk / "filler", 0);
        store.SetString("text", std::string(20000, 'b'));
        store.Save();
        EXPECT_FALSE(store.Flush());
        // The failed write must not have touched the earlier file, and the unfinished temporary
        // file has to go too, as it would keep occupying space on a full disk.
        EXPECT_EQ(ReadJson(disk / "prefs.json")["text"], std::string(3000, 'a'));
        EXPECT_FALSE(fs::exists(disk / "prefs.json.tmp"));
        fs::remove(disk / "filler");
        // With room on the disk again, another Save without a new value must bring the pending
        // text into the file.
        store.Save();
        EXPECT_TRUE(store.Flush());
    }
    EXPECT_EQ(ReadJson(disk / "prefs.json")["text"], std::string(20000, 'b'));
}

// Starts prefs_writer on `file` with its standard output on a pipe; returns its process id.
pid_t StartWriter(const fs::path& file, int& outputFd) {
    return Zembrin::Testing::StartChild(Zembrin::Testing::HelperProgram("prefs_writer"), {file.string()}, outputFd);
}

TEST(PrefStoreDurability, AWriterKilledAtRandomMomentsNeverLeavesATornOrOlderFile) {
    constexpr int RUNS = 200;
    TempFolder folder;
    const fs::path file = folder / "prefs.json";
    ASSERT_TRUE(fs::exists(std::string(ZEMBRIN_BINARY_DIR) + "/tests/prefs_writer"));
    // The seed differs from run to run and is shown on failure, so the same delays can be drawn
    // again, although the moment the kill hits within a write still varies.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMs(1, 30);

    // The highest counter found in the file so far. All runs use the same file, so the counter may
    // stand still between runs but never fall.
    int last = 0;
    int runsThatAdvanced = 0;
    for (int run = 0; run < RUNS; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int output = -1;
        pid_t pid = StartWriter(file, output);
        ASSERT_GT(pid, 0);
        // The clock starts once the writer is saving: how long a program takes to start says nothing about the
        // store, and under the sanitizers it alone outlasts the longest delay.
        std::string printedText;
        const bool started = ReadFirstLine(output, printedText);
        if (started) {
            std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        // The child must have ended before the rest of its output is read: only then is its end of
        // the pipe closed, and reading comes to an end.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ReadRest(output, printedText);
        ::close(output);
        // This and the next check wait until the process is reaped and the pipe closed, so a
        // failure leaves neither behind.
        ASSERT_TRUE(started) << "the writer never started saving";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";
        const int printed = LastPrinted(printedText);

        if (!fs::exists(file)) {
            // No file is acceptable only while none has ever been seen, when the kill came before
            // the first write was complete.
            ASSERT_EQ(last, 0) << "the file disappeared";
            continue;
        }
        const std::string text = ReadFile(file);
        // With exceptions turned off, a torn text gives a discarded value, and the message can
        // then show what was in the file.
        Json json = Json::parse(text, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << "torn file: " << text;
        ASSERT_TRUE(json.is_object()) << text;
        ASSERT_TRUE(json["counter"].is_number_integer()) << text;
        const int counter = json["counter"].get<int>();
        // The text is derived from the counter, so a file put together from two different saves
        // shows up as a pair that does not match.
        ASSERT_EQ(json["text"], Testing::PrefsWriterText(counter)) << "counter and text from different saves";
        ASSERT_GE(counter, last) << "an older state replaced a newer one";
        // The file may be one step ahead of the output, because the writer can be killed after a
        // write and before it prints the number: with 41 printed, 42 is still right. The larger of
        // the two covers a run whose own output stays below the state it started from.
        ASSERT_LE(counter, std::max(printed, last) + 1) << "a counter the writer never reached";
        runsThatAdvanced += counter > last ? 1 : 0;
        last = counter;
    }
    // Nearly every run finishes a write before it is killed; a quarter shows the test really saw writes.
    EXPECT_GT(runsThatAdvanced, RUNS / 4);
    // A later writer moves a file it cannot read aside and starts afresh, which would leave a good
    // file behind. The name of the moved file still gives such a tear away.
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos)
            << "a writer found a file it could not read: " << entry.path();
    }
}

} // namespace
} // namespace Zembrin::Engine
