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

class AnalyticsSinkTest : public Testing::AppTest {
protected:
    void SetUp() override {
        Testing::AppTest::SetUp();
        folder = Testing::MakeTempDir("analytics");
        file = folder / "analytics.jsonl";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        Testing::AppTest::TearDown();
    }
    std::vector<std::string> FileLines() const {
        std::vector<std::string> lines;
        std::ifstream in(file);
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
    sink.SetWriteGate([released] { released.wait(); });

    sink.Send("held", {{"k", "v"}});
    EXPECT_EQ(sink.Sent(), 1u);
    EXPECT_TRUE(FileLines().empty()) << "the writer is held, so the caller did not wait for the disk";

    release.set_value();
    sink.Flush();
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0]), (nlohmann::json{{"event", "held"}, {"params", {{"k", "v"}}}}));
}

TEST_F(AnalyticsSinkTest, LinesArriveInOrderAndAppendToAnEarlierFile) {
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

TEST_F(AnalyticsSinkTest, AFileThatCannotBeWrittenIsLoggedOnceAndNeverBlocks) {
    std::filesystem::create_directories(file); // a folder where the file should be
    Engine::AnalyticsSink sink(file);
    for (int i = 0; i < 5; ++i) {
        sink.Send("lost", {});
        sink.Flush();
    }
    int errors = 0;
    for (const auto& line : logs) {
        errors += line.kind == Engine::LogKind::Error ? 1 : 0;
    }
    EXPECT_EQ(errors, 1);

    Engine::AnalyticsSink memoryOnly({});
    memoryOnly.Send("dropped", {});
    memoryOnly.Flush();
    EXPECT_EQ(memoryOnly.Sent(), 1u);
}

} // namespace
} // namespace Zembrin
