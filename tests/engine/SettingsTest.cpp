// Tests of the settings: the asset file, the data-folder file and the environment, in that order of strength.
#include "engine/core/Settings.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include "engine/TempFolder.h"
#include "engine/core/Log.h"

namespace Zembrin::Engine {
namespace {

using Testing::TempFolder;
using Testing::WriteFile;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(assets_);
        std::filesystem::create_directories(data_);
        // The sink is shared by the whole process and captures this fixture. TearDown has to take
        // it out again, or a later log line would write into a destroyed object. Only warnings are
        // kept, so tests can count them exactly.
        Log::SetSink([this](LogKind kind, std::string_view message, std::string_view) {
            if (kind == LogKind::Warning) {
                warnings_.emplace_back(message);
            }
        });
    }
    void TearDown() override {
        // Environment variables belong to the process, so one left behind would override the
        // settings of later tests that load with the environment.
        for (const std::string& name : environment_) {
            ::unsetenv(name.c_str());
        }
        Log::SetSink(nullptr);
    }
    // Tests set variables only through here, because TearDown removes just the names recorded in
    // `environment_`.
    void SetEnv(const std::string& name, const std::string& value) {
        ::setenv(name.c_str(), value.c_str(), 1);
        environment_.push_back(name);
    }

    // Has to stay above the two paths: members are initialized in the order of their declaration,
    // and both paths are built from this one.
    TempFolder folder_;
    std::filesystem::path assets_ = folder_ / "assets";
    std::filesystem::path data_ = folder_ / "data";
    std::vector<std::string> warnings_;

private:
    std::vector<std::string> environment_;
};

TEST_F(SettingsTest, DataFileOverridesAssetFileAndEnvironmentOverridesBoth) {
    WriteFile(assets_ / "settings.json", R"({
        "time": {"host": "asset-time"},
        "userdata": {"host": "asset-data", "container": "asset-container"},
        "support": {"email": "asset@zembrin.example"},
        "ads": {"reward-delay": 2}
    })");
    WriteFile(data_ / "settings.json", R"({"userdata": {"host": "data-data", "container": "data-container"},
                                          "store": {"mode": "decline"}})");
    SetEnv("ZEMBRIN_USERDATA_CONTAINER", "env-container");
    SetEnv("ZEMBRIN_ADS_REWARD_DELAY", "5");
    // No file gives the spelling of this key, so it is made from the variable's name, with each
    // underscore turned into a dot. ZEMBRIN_ADS_REWARD_DELAY above still reaches
    // "ads.reward-delay", a key the asset file names with a dash.
    SetEnv("ZEMBRIN_ONLY_IN_ENVIRONMENT", "env-only");

    Settings settings = Settings::Load(assets_, data_);
    EXPECT_EQ(settings.Get("time.host"), "asset-time");
    EXPECT_EQ(settings.Get("userdata.host"), "data-data");
    EXPECT_EQ(settings.Get("userdata.container"), "env-container");
    EXPECT_EQ(settings.Get("store.mode"), "decline");
    EXPECT_EQ(settings.GetInt("ads.reward-delay"), 5);
    EXPECT_EQ(settings.Get("only.in.environment"), "env-only"); // a key no file names
    EXPECT_TRUE(settings.Has("only.in.environment"));
    EXPECT_FALSE(settings.Has("missing.key"));
    EXPECT_EQ(settings.Get("missing.key", "fallback"), "fallback");

    // Without the environment the files alone decide.
    Settings filesOnly = Settings::Load(assets_, data_, false);
    // The variables are still set here; only the `false` passed to Load keeps them out.
    EXPECT_EQ(filesOnly.Get("userdata.container"), "data-container");
    EXPECT_EQ(filesOnly.GetInt("ads.reward-delay"), 2);
    EXPECT_FALSE(filesOnly.Has("only.in.environment"));

    // A value set in code wins over everything.
    settings.Set("userdata.container", "set");
    EXPECT_EQ(settings.Get("userdata.container"), "set");
}

TEST_F(SettingsTest, NestedObjectsFlattenWithDotsAndValuesBecomeText) {
    WriteFile(assets_ / "settings.json", R"({
        "a": {"b": {"c": "deep"}, "n": 12, "f": 0.25, "neg": -3},
        "flag": true, "off": false, "none": null, "list": [1, "x"], "empty": ""
    })");
    Settings settings = Settings::Load(assets_, {}, false);
    EXPECT_EQ(settings.Get("a.b.c"), "deep");
    // Only the leaves become keys; an object on the way to one has no value of its own.
    EXPECT_FALSE(settings.Has("a.b"));
    EXPECT_EQ(settings.Get("a.n"), "12");
    EXPECT_EQ(settings.GetInt("a.n"), 12);
    EXPECT_EQ(settings.Get("a.f"), "0.25");
    EXPECT_DOUBLE_EQ(settings.GetDouble("a.f"), 0.25);
    EXPECT_EQ(settings.GetInt("a.neg"), -3);
    EXPECT_EQ(settings.Get("flag"), "true");
    EXPECT_TRUE(settings.GetBool("flag"));
    EXPECT_FALSE(settings.GetBool("off", true));
    // A null counts as no setting at all, while the list is kept as compact JSON text.
    EXPECT_FALSE(settings.Has("none"));
    EXPECT_EQ(settings.Get("list"), R"([1,"x"])");
    EXPECT_TRUE(settings.Has("empty"));
    // The key is present, so its empty text is returned and the fallback is not used.
    EXPECT_EQ(settings.Get("empty", "fallback"), "");
}

TEST_F(SettingsTest, TypedGettersGiveTheirDefaultForTextOfAnotherKind) {
    struct Case {
        const char* text;
        int asInt;
        double asDouble;
        int asBool; // -1: the default
    };
    // The whole text has to fit the type: "12x" and " 7" are refused as numbers, and "2.5" is no
    // int. 99999999999 is too large for an int but fine as a double. Of the numbers here only "1"
    // and "0" also count as bools.
    const Case cases[] = {
        {"7", 7, 7.0, -1},       {"-12", -12, -12.0, -1},
        {"2.5", -99, 2.5, -1},   {"12x", -99, -99.0, -1},
        {" 7", -99, -99.0, -1},  {"", -99, -99.0, -1},
        {"inf", -99, -99.0, -1}, {"99999999999", -99, 99999999999.0, -1},
        {"TRUE", -99, -99.0, 1}, {"yes", -99, -99.0, 1},
        {"1", 1, 1.0, 1},        {"off", -99, -99.0, 0},
        {"0", 0, 0.0, 0},        {"maybe", -99, -99.0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        Settings settings;
        settings.Set("key", c.text);
        EXPECT_EQ(settings.GetInt("key", -99), c.asInt);
        EXPECT_DOUBLE_EQ(settings.GetDouble("key", -99.0), c.asDouble);
        if (c.asBool < 0) {
            // Asked with both defaults, since one matching answer could also be a value that was
            // read.
            EXPECT_TRUE(settings.GetBool("key", true));
            EXPECT_FALSE(settings.GetBool("key", false));
        } else {
            // The default passed is the opposite of the expected answer, so falling back to it
            // cannot pass for a correct reading.
            EXPECT_EQ(settings.GetBool("key", c.asBool == 0), c.asBool == 1);
        }
    }
}

TEST_F(SettingsTest, ABrokenOrMissingFileLeavesTheOtherInForce) {
    WriteFile(assets_ / "settings.json", R"({"time": {"host": "asset-time"}})");
    // The closing braces are left out, so the file does not parse and its "broken" host must not
    // get through; the one warning names this path.
    WriteFile(data_ / "settings.json", R"({"time": {"host": "broken")");
    Settings settings = Settings::Load(assets_, data_, false);
    EXPECT_EQ(settings.Get("time.host"), "asset-time");
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find((data_ / "settings.json").string()), std::string::npos);

    // Valid JSON, but a list at the top level. It gets a warning of its own, which makes two, as
    // `warnings_` is not cleared in between.
    WriteFile(data_ / "settings.json", R"(["not", "an", "object"])");
    EXPECT_EQ(Settings::Load(assets_, data_, false).Get("time.host"), "asset-time");
    EXPECT_EQ(warnings_.size(), 2u);

    Settings none = Settings::Load(folder_ / "nowhere", folder_ / "nowhere-either", false);
    EXPECT_FALSE(none.Has("time.host"));
    EXPECT_EQ(warnings_.size(), 2u); // missing files are normal
}

TEST_F(SettingsTest, ANumberOutOfItsRangeGivesTheDefaultAndALineNamingTheKeyAndItsFile) {
    struct Case {
        const char* text;
        double expected;
        const char* logged; // empty: no line
    };
    // Both ends of the range are allowed: 0 and 3600 pass without a line. Some texts carry their
    // own quotes because they are pasted into the JSON as they are: a bare `nan` is not JSON, and
    // a bare 1e400 makes the parser reject the whole file.
    const Case cases[] = {
        {"30", 30.0, ""},
        {"0", 0.0, ""},
        {"3600", 3600.0, ""},
        {"1e300", 5.0, "out of the range 0 to 3600"},
        {"\"1e400\"", 5.0, "out of the range 0 to 3600"}, // beyond a double
        {"-1", 5.0, "out of the range 0 to 3600"},
        {"3600.5", 5.0, "out of the range 0 to 3600"},
        {"\"nan\"", 5.0, "not a number"},
        {"\"soon\"", 5.0, "not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Emptied for each case, so the exact count below covers one Load and one read.
        warnings_.clear();
        WriteFile(data_ / "settings.json", std::string(R"({"ads": {"countdown": )") + c.text + "}}");
        const Settings settings = Settings::Load(assets_, data_, false);
        EXPECT_EQ(settings.GetDouble("ads.countdown", 5.0, 0.0, 3600.0), c.expected);
        if (*c.logged == '\0') {
            // GoogleTest evaluates the streamed message only when the check fails, so
            // `warnings_[0]` is not read while the list is empty.
            EXPECT_TRUE(warnings_.empty()) << warnings_[0];
            continue;
        }
        ASSERT_EQ(warnings_.size(), 1u);
        EXPECT_NE(warnings_[0].find("ads.countdown"), std::string::npos) << warnings_[0];
        EXPECT_NE(warnings_[0].find((data_ / "settings.json").string()), std::string::npos) << warnings_[0];
        EXPECT_NE(warnings_[0].find(c.logged), std::string::npos) << warnings_[0];
        EXPECT_NE(warnings_[0].find("5 is used"), std::string::npos) << warnings_[0];
    }
    // The file still holds "soon" from the last case. The variable outranks it, so the single
    // warning is about 1e300 and names the variable instead of the file.
    SetEnv("ZEMBRIN_ADS_COUNTDOWN", "1e300");
    warnings_.clear();
    EXPECT_EQ(Settings::Load(assets_, data_, true).GetDouble("ads.countdown", 5.0, 0.0, 3600.0), 5.0);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("the environment variable ZEMBRIN_ADS_COUNTDOWN"), std::string::npos) << warnings_[0];
}

TEST(SettingsEnvName, UpperCaseWithDotsAndDashesAsUnderscores) {
    EXPECT_EQ(Settings::EnvName("time.host"), "ZEMBRIN_TIME_HOST");
    // Dots and dashes both turn into underscores and an underscore stays, so different keys can
    // share one variable name and the key cannot be worked out from the name alone.
    EXPECT_EQ(Settings::EnvName("legal.terms_url"), "ZEMBRIN_LEGAL_TERMS_URL");
    EXPECT_EQ(Settings::EnvName("ads.reward-delay"), "ZEMBRIN_ADS_REWARD_DELAY");
}

TEST(SettingsAssets, TheShippedDefaultsAreSafe) {
    // Loaded with no data folder and no environment, so the result depends on the asset file alone
    // and not on the machine that runs the test.
    Settings settings = Settings::Load(ZEMBRIN_DEFAULT_ASSET_DIR, {}, false);
    EXPECT_EQ(settings.Get("support.email"), "support@zembrin.example");
    for (const char* key : {"time.host", "userdata.host", "userdata.container", "userdata.password"}) {
        EXPECT_TRUE(settings.Has(key)) << key;
        EXPECT_EQ(settings.Get(key, "unset"), "") << key; // empty: the game runs offline
    }
    for (const char* key : {"legal.terms_url", "legal.privacy_url", "store.rate_url"}) {
        // Searching backwards from position 0 can match only at the very start, so this checks the
        // beginning of the text.
        EXPECT_EQ(settings.Get(key).rfind("https://", 0), 0u) << key;
    }
}

} // namespace
} // namespace Zembrin::Engine
