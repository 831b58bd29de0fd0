// The game's start when something other than a file sits where it reads or writes one: a directory or a FIFO in
// place of the player's preference file, the settings override, a text table, a log file or the analytics file,
// and a settings file nested to break a reader.
// The real program runs headless as a child process with a time limit, so a hang fails the test instead of
// stopping the suite.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ConstData.h"
#include "services/Localization.h"
#include "support/TestRuntime.h"

extern char** environ;

namespace Zembrin {
namespace {

namespace fs = std::filesystem;

// Far more than a start needs (about a second), far less than a hang.
constexpr auto TIME_LIMIT = std::chrono::seconds(60);

struct GameRun {
    int exitCode = -1;  // -1 when the program had to be killed at the time limit
    std::string output; // standard output and standard error
    std::string log;    // the log files the game wrote into its data folder
};

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts the game headless on `data` with `script` (and `assets` when given), and waits for it to end.
GameRun RunGame(const fs::path& work, const fs::path& data, const std::string& script, const fs::path& assets = {}) {
    const fs::path scriptFile = work / "start.script";
    std::ofstream(scriptFile) << script;
    const fs::path outputFile = work / "output.txt";
    std::vector<std::string> args = {std::string(ZEMBRIN_BINARY_DIR) + "/zembrin-bingo",
                                     "--headless",
                                     "--data-dir",
                                     data.string(),
                                     "--seed",
                                     "7",
                                     "--script",
                                     scriptFile.string()};
    if (!assets.empty()) {
        args.insert(args.end(), {"--asset-dir", assets.string()});
    }
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    GameRun run;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        run.output = "cannot start " + args[0];
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + TIME_LIMIT;
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.output = ReadText(outputFile);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(data, ec)) {
        if (entry.path().filename().string().rfind("logfile", 0) == 0 && entry.is_regular_file(ec)) {
            run.log += ReadText(entry.path());
        }
    }
    return run;
}

// What the game must find where it expects a file.
enum class Kind { Directory, Fifo };

void MakeInPlace(const fs::path& file, Kind kind) {
    fs::create_directories(file.parent_path());
    if (kind == Kind::Directory) {
        fs::create_directories(file / "inside");
    } else {
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << file;
    }
}

const char* NameOf(Kind kind) {
    return kind == Kind::Directory ? "a directory" : "a FIFO";
}

bool IsKind(const fs::path& path, Kind kind) {
    std::error_code ec;
    return kind == Kind::Directory ? fs::is_directory(path, ec) : fs::is_fifo(path, ec);
}

// An asset folder of links to the game's assets, with its own Localization folder of links to each table, so one
// table can be replaced without touching the game's folder.
fs::path LinkedAssets(const fs::path& root) {
    const fs::path game = ZEMBRIN_DEFAULT_ASSET_DIR;
    fs::create_directories(root / "Localization");
    for (const auto& entry : fs::directory_iterator(game)) {
        if (entry.path().filename() != "Localization") {
            fs::create_directory_symlink(entry.path(), root / entry.path().filename());
        }
    }
    for (const auto& entry : fs::directory_iterator(game / "Localization")) {
        fs::create_symlink(entry.path(), root / "Localization" / entry.path().filename());
    }
    return root;
}

// The first start: the terms, then loading, then the lobby.
constexpr const char* FIRST_START = "wait 0.5\n"
                                    "tap Popup/PrivacyPanel/node_main/btn_close\n"
                                    "wait 2\n"
                                    "expect Background/LobbyPanel\n";

class MainFilesTest : public ::testing::Test {
protected:
    void SetUp() override { work = Testing::MakeTempDir("main-files"); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(work, ec);
    }
    fs::path work;
};

TEST_F(MainFilesTest, ADirectoryOrAFifoInPlaceOfThePreferenceFileIsMovedAsideAndTheGameStartsFresh) {
    for (const Kind kind : {Kind::Directory, Kind::Fifo}) {
        SCOPED_TRACE(NameOf(kind));
        const fs::path data = work / NameOf(kind) / "data";
        MakeInPlace(data / "prefs.json", kind);
        const GameRun run = RunGame(work, data, FIRST_START);
        ASSERT_EQ(run.exitCode, 0) << run.output << run.log;
        EXPECT_NE(run.output.find(std::string("prefs.json is ") + NameOf(kind) + ", not a file"), std::string::npos)
            << run.output;

        // What stood there is kept aside, untouched; the new record is a file of its own.
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(data)) {
            if (entry.path().filename().string().rfind("prefs.json.unreadable-", 0) == 0) {
                aside.push_back(entry.path());
            }
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(IsKind(aside[0], kind));
        EXPECT_TRUE(kind != Kind::Directory || fs::is_directory(aside[0] / "inside"));
        ASSERT_TRUE(fs::is_regular_file(data / "prefs.json"));
        const nlohmann::json prefs = nlohmann::json::parse(ReadText(data / "prefs.json"));
        EXPECT_EQ(prefs.value(ConstData::PREFS_KEY_AGREED, 0), 1) << "the new start was played and saved";
        EXPECT_TRUE(prefs.contains(ConstData::PLAYERPREFS_LOCAL_DATA));
    }
}

TEST_F(MainFilesTest, ADirectoryOrAFifoInPlaceOfTheSettingsOverrideIsIgnoredWithALogLine) {
    for (const Kind kind : {Kind::Directory, Kind::Fifo}) {
        SCOPED_TRACE(NameOf(kind));
        const fs::path data = work / NameOf(kind) / "data";
        MakeInPlace(data / "settings.json", kind);
        const GameRun run = RunGame(work, data, FIRST_START);
        ASSERT_EQ(run.exitCode, 0) << run.output << run.log;
        EXPECT_NE(run.output.find(std::string("settings.json is ") + NameOf(kind) + ", not a file; ignored"),
                  std::string::npos)
            << run.output;
        EXPECT_TRUE(IsKind(data / "settings.json", kind)) << "not the player's file: left where it is";
    }
}

TEST_F(MainFilesTest, ADirectoryOrAFifoInPlaceOfTheChosenLanguagesTableFallsBackToEnglish) {
    for (const Kind kind : {Kind::Directory, Kind::Fifo}) {
        SCOPED_TRACE(NameOf(kind));
        const fs::path assets = LinkedAssets(work / NameOf(kind) / "assets");
        fs::remove(assets / "Localization" / "French.xml");
        MakeInPlace(assets / "Localization" / "French.xml", kind);
        // A player who accepted the terms and chose French.
        const fs::path data = work / NameOf(kind) / "data";
        fs::create_directories(data);
        std::ofstream(data / "prefs.json") << nlohmann::json{
            {ConstData::PREFS_KEY_AGREED, 1}, {ConstData::PLAYERPREFS_SELECTED_LANGUAGE, Localization::FRENCH}};
        const GameRun run = RunGame(work, data, "wait 2\nexpect Background/LobbyPanel\n", assets);
        ASSERT_EQ(run.exitCode, 0) << run.output << run.log;
        EXPECT_NE(run.log.find(std::string("French.xml is ") + NameOf(kind) + ", not a file"), std::string::npos)
            << run.log;
        EXPECT_NE(run.log.find("using English instead"), std::string::npos) << run.log;
        const nlohmann::json prefs = nlohmann::json::parse(ReadText(data / "prefs.json"));
        EXPECT_EQ(prefs.value(ConstData::PREFS_KEY_SETTING_LANGUAGE, 0), Localization::ENGLISH);
    }
}

TEST_F(MainFilesTest, AFifoOrADirectoryInPlaceOfALogFileOrTheAnalyticsFileNeverHoldsTheGame) {
    for (const char* name : {"logfile0.txt", "analytics.jsonl"}) {
        for (const Kind kind : {Kind::Directory, Kind::Fifo}) {
            SCOPED_TRACE(std::string(name) + " as " + NameOf(kind));
            const fs::path data = work / name / NameOf(kind) / "data";
            MakeInPlace(data / name, kind);
            const GameRun run = RunGame(work, data, FIRST_START);
            ASSERT_EQ(run.exitCode, 0) << run.output << run.log;
            EXPECT_TRUE(IsKind(data / name, kind));
            const std::string said = run.output + run.log;
            EXPECT_NE(said.find(std::string(name) + " is " + NameOf(kind) + ", not a file"), std::string::npos) << said;
        }
    }
}

TEST_F(MainFilesTest, ASettingsOverrideNestedThousandsDeepIsIgnoredAndTheGameStarts) {
    // 180 KB of nested objects: 36,000 levels.
    std::string nested;
    for (int i = 0; i < 36000; ++i) {
        nested += "{\"a\":";
    }
    nested += "1" + std::string(36000, '}');
    const fs::path data = work / "data";
    fs::create_directories(data);
    std::ofstream(data / "settings.json") << nested;
    const GameRun run = RunGame(work, data, FIRST_START);
    ASSERT_EQ(run.exitCode, 0) << run.output << run.log;
    EXPECT_NE(run.output.find("settings.json cannot be used (it nests arrays and objects deeper than 64 levels)"),
              std::string::npos)
        << run.output;
}

} // namespace
} // namespace Zembrin
