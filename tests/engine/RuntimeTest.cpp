// The runtime's files: a runtime told to write none keeps its preferences and analytics in memory.
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include "engine/TempFolder.h"
#include "engine/core/AnalyticsSink.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Statics.h"

namespace Zembrin::Engine {
namespace {

TEST(RuntimeTest, ARuntimeThatWritesNoFilesLeavesTheDataFolderAlone) {
    Statics::ResetAll();
    Testing::TempFolder temp;
    const std::filesystem::path dataDir = temp / "data";
    for (const bool writeFiles : {false, true}) {
        SCOPED_TRACE(writeFiles ? "files written" : "no files");
        {
            RuntimeOptions options;
            options.dataDir = dataDir;
            options.loadSettingsFromEnvironment = false;
            options.writeFiles = writeFiles;
            Runtime runtime(options);
            runtime.Prefs().SetInt("answer", 42);
            runtime.Prefs().Save();
            runtime.Analytics().Send("an_event", {{"key", "value"}});
            runtime.Analytics().Flush();
            // Kept for the run, whether or not it goes to disk.
            EXPECT_EQ(runtime.Prefs().GetInt("answer", 0), 42);
            EXPECT_EQ(runtime.Analytics().Sent(), 1u);
            runtime.Prefs().Flush();
        }
        EXPECT_EQ(std::filesystem::exists(dataDir / "prefs.json"), writeFiles);
        EXPECT_EQ(std::filesystem::exists(dataDir / "analytics.jsonl"), writeFiles);
        if (!writeFiles) {
            EXPECT_FALSE(std::filesystem::exists(dataDir)) << "not even the folder is made";
        }
    }
    Statics::ResetAll();
}

} // namespace
} // namespace Zembrin::Engine
