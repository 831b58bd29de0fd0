// The analytics sink: lines reach the file in order and off the caller's thread.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppTestFixture.h"
#include "engine/core/AnalyticsSink.h"
#include "support/TestRuntime.h"

namespace Zembrin {
namespace {

// Each test points a sink at a path in a fresh temporary folder, hands it events with Send, and
// reads the file back as JSON lines. What is on disk can be relied on after Flush returns or the
// sink is destroyed, so the tests wait for one of these before checking content. Two tests hold
// the writer with a gate, to look at the file before it writes or to pile many events into one
// batch. The last two put a folder where a file should go, forcing the rename or the open to fail.
class AnalyticsSinkTest : public Testing::AppTest {
protected:
    // Makes the folder but not the file, so each test decides whether the path starts out absent,
    // already filled or blocked by a folder.
    void SetUp() override {
        Testing::AppTest::SetUp();
        folder = Testing::MakeTempDir("analytics");
        file = folder / "analytics.jsonl";
    }
    void TearDown() override {
        // With an error code the removal cannot throw on a file system error, so the base
        // fixture's teardown still runs.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        Testing::AppTest::TearDown();
    }
    std::vector<std::string> FileLines() const { return LinesOf(file); }
    // A missing file gives an empty list, because the stream fails to open and the loop never
    // runs; the held-writer test relies on this.
    static std::vector<std::string> LinesOf(const std::filesystem::path& path) {
        std::vector<std::string> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    std::filesystem::path folder;
    std::filesystem::path file;
};

TEST_F(AnalyticsSinkTest, SendReturnsBeforeTheLineIsWritten) {
    Engine::AnalyticsSink sink(file);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // A shared future can be copied into the callback and waited on repeatedly; once the promise
    // is set, later waits return at once.
    sink.SetWriteGate([released] { released.wait(); });

    sink.Send("held", {{"k", "v"}});
    EXPECT_EQ(sink.Sent(), 1u);
    EXPECT_TRUE(FileLines().empty()) << "the writer is held, so the caller did not wait for the disk";

    // The gate must open before Flush, which waits for the very line the gate is holding back.
    release.set_value();
    sink.Flush();
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0]), (nlohmann::json{{"event", "held"}, {"params", {{"k", "v"}}}}));
}

TEST_F(AnalyticsSinkTest, LinesArriveInOrderAndAppendToAnEarlierFile) {
    // The temporary stream closes at the end of this statement, so the earlier line is on disk
    // before the sink opens the file.
    std::ofstream(file) << "{\"event\":\"earlier\",\"params\":{}}\n";
    {
        Engine::AnalyticsSink sink(file);
        for (int i = 0; i < 200; ++i) {
            sink.Send("e" + std::to_string(i), {{"i", std::to_string(i)}});
        }
        // No Flush: closing the sink writes what is still queued.
    }
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 201u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "earlier");
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(nlohmann::json::parse(lines[static_cast<size_t>(i) + 1])["params"]["i"], std::to_string(i));
    }
}

TEST_F(AnalyticsSinkTest, AFullFileIsSetAsideAndEveryLineHandedOverLandsWholeInTheFileOrTheOneBefore) {
    constexpr uint64_t CAP = 4000;
    const std::filesystem::path previous = Engine::AnalyticsSink::PreviousFileOf(file);
    EXPECT_EQ(previous, folder / "analytics.1.jsonl");
    // Setting a file aside must replace this one: its line has no "i", which the check below reads
    // from each line.
    std::ofstream(previous) << "{\"event\":\"from long ago\",\"params\":{}}\n";
    int sent = 0;
    // The index of every line of both files, oldest first, and each file's length.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        std::vector<int> seen;
        // The file set aside is read first because it holds the older lines, so the indexes rise
        // across the boundary.
        for (const auto& path : {previous, file}) {
            std::error_code ec;
            // If the size cannot be read, the call returns the largest value of its type, so a
            // missing file fails here instead of throwing.
            EXPECT_LE(std::filesystem::file_size(path, ec), CAP) << path;
            for (const std::string& line : LinesOf(path)) {
                const auto event = nlohmann::json::parse(line, nullptr, false);
                ASSERT_FALSE(event.is_discarded()) << "a whole line: " << line;
                seen.push_back(std::stoi(event["params"]["i"].get<std::string>()));
            }
        }
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), sent - 1) << "nothing handed over is missing";
        for (size_t i = 1; i < seen.size(); ++i) {
            // Older lines may have gone with a replaced file, so the run need not start at 0, but
            // it must have no holes.
            ASSERT_EQ(seen[i], seen[i - 1] + 1) << "no gap between the files";
        }
        std::error_code ec;
        // A line here is about 60 bytes at most, so a file closed because the next line would not
        // fit ends within 100 bytes of the cap.
        EXPECT_GT(std::filesystem::file_size(previous, ec), CAP - 100) << "the file set aside was full";
    };
    {
        Engine::AnalyticsSink sink(file, CAP);
        // A writer held while 300 lines queue, so one batch crosses the cap many times over.
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        sink.SetWriteGate([released] { released.wait(); });
        for (; sent < 300; ++sent) {
            sink.Send("round_" + std::to_string(sent % 7), {{"i", std::to_string(sent)}, {"pad", "0123456789"}});
        }
        release.set_value();
        sink.Flush();
        check("after one large batch");
        sink.SetWriteGate({});
        // These 120 lines of 37 bytes come to 4440, more than the cap, so the file is set aside at
        // least once in this phase too.
        for (; sent < 420; ++sent) {
            sink.Send("tap", {{"i", std::to_string(sent)}});
            sink.Flush(); // a line a batch, as a quiet game sends them
        }
        check("after lines one by one");
        sink.Send("last", {{"i", std::to_string(sent++)}}); // queued at exit: written before the sink goes
    }
    check("after the sink closed");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_TRUE(entry.path() == file || entry.path() == previous) << "no third file: " << entry.path();
    }
}

TEST_F(AnalyticsSinkTest, AFullFileThatCannotBeSetAsideGrowsOnUntilItCanLosingNoLine) {
    constexpr uint64_t CAP = 1000;
    const std::filesystem::path previous = Engine::AnalyticsSink::PreviousFileOf(file);
    // The entry inside keeps the folder from being empty, so it cannot simply be replaced by a
    // rename.
    std::filesystem::create_directories(previous / "held"); // a folder the full file cannot be renamed onto
    Engine::AnalyticsSink sink(file, CAP);
    int sent = 0;
    // Sixty lines of about 36 bytes make some 2150 bytes, so the cap of 1000 is passed early and
    // many later batches meet the blocked rename.
    for (; sent < 60; ++sent) {
        sink.Send("tap", {{"i", std::to_string(sent)}});
        sink.Flush();
    }
    std::vector<std::string> lines = FileLines();
    ASSERT_EQ(lines.size(), 60u) << "every line stays in the full file";
    EXPECT_GT(std::filesystem::file_size(file), CAP);
    int warnings = 0;
    for (const auto& line : logs) {
        warnings += line.kind == Engine::LogKind::Warning && line.text.find("cannot set") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1) << "said once, not at every batch";

    // Once the way is clear the next batch sets the whole grown file aside.
    std::filesystem::remove_all(previous);
    // This is index 60, the 61st line: the 60 before it move aside together and it starts the new
    // file alone.
    sink.Send("tap", {{"i", std::to_string(sent++)}});
    sink.Flush();
    EXPECT_EQ(LinesOf(previous).size(), 60u);
    lines = FileLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["params"]["i"], "60");
}

TEST_F(AnalyticsSinkTest, AFileThatCannotBeWrittenIsLoggedOnceAndNeverBlocks) {
    std::filesystem::create_directories(file); // a folder where the file should be
    Engine::AnalyticsSink sink(file);
    // Flushing after each Send makes five separate batches, so the single error expected below
    // shows that repeated failures stay quiet.
    for (int i = 0; i < 5; ++i) {
        sink.Send("lost", {});
        sink.Flush();
    }
    int errors = 0;
    for (const auto& line : logs) {
        errors += line.kind == Engine::LogKind::Error ? 1 : 0;
    }
    EXPECT_EQ(errors, 1);

    // With an empty path there is no file to write, yet Send still counts the event and Flush
    // still returns.
    Engine::AnalyticsSink memoryOnly({});
    memoryOnly.Send("dropped", {});
    memoryOnly.Flush();
    EXPECT_EQ(memoryOnly.Sent(), 1u);
}

} // namespace
} // namespace Zembrin
