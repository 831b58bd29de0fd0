// Tests of the platform services: the kept device identifier, which links may be opened, the e-mail link.
#include "engine/core/Platform.h"

#include <gtest/gtest.h>
#include <regex>

#include "engine/TempFolder.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"

namespace Zembrin::Engine {
namespace {

using Testing::TempFolder;

// Checks what a Platform does on top of a PrefStore: it makes a device identifier and keeps it
// there, passes on links that meet its rules, builds mail links and reports the system and
// version. The fixture gathers logged warnings, so tests can tell a refusal that was noted from
// one that was silent. Links it accepts go to the opener if one is set and are recorded in
// OpenedUrls either way, which lets the tests run without a browser. Stores made with an empty
// path live in memory, so most tests touch no file.
const std::regex DEVICE_ID_FORM("[0-9a-f]{32}");

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink([this](LogKind kind, std::string_view message, std::string_view) {
            if (kind == LogKind::Warning) {
                warnings_.emplace_back(message);
            }
        });
    }
    // The sink captures the fixture, so it has to be removed before the fixture goes; a later log
    // line would otherwise write into a dead list.
    void TearDown() override { Log::SetSink(nullptr); }

    std::vector<std::string> warnings_;
};

TEST_F(PlatformTest, TheDeviceIdIsMadeOnceAndKept) {
    TempFolder folder;
    const auto file = folder / "prefs.json";
    std::string id;
    {
        // The store lives only inside this block, so its file is closed and complete before
        // restarted reads it.
        PrefStore prefs(file);
        Platform platform(prefs);
        id = platform.DeviceId();
        EXPECT_TRUE(std::regex_match(id, DEVICE_ID_FORM)) << id;
        EXPECT_EQ(platform.DeviceId(), id);
        EXPECT_EQ(prefs.GetString("ZembrinDeviceId"), id);
        EXPECT_EQ(Platform(prefs).DeviceId(), id); // a new Platform on the same store
    }
    PrefStore restarted(file); // saved by DeviceId itself: nobody else called Save
    EXPECT_EQ(Platform(restarted).DeviceId(), id);

    // An empty store gets another identifier even on the same machine, so what keeps the
    // identifier stable is the stored value alone.
    PrefStore otherDevice({});
    EXPECT_NE(Platform(otherDevice).DeviceId(), id);
}

TEST_F(PlatformTest, AMalformedStoredDeviceIdIsReplaced) {
    PrefStore prefs({});
    prefs.SetString("ZembrinDeviceId", "../../etc/passwd");
    Platform platform(prefs);
    const std::string id = platform.DeviceId();
    EXPECT_TRUE(std::regex_match(id, DEVICE_ID_FORM)) << id;
    // The replacement has to be stored too, or the next start would find the malformed value again
    // and hand out yet another identifier.
    EXPECT_EQ(prefs.GetString("ZembrinDeviceId"), id);
    EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(PlatformTest, OnlyHttpsPagesAndStoreLinksAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    // The scheme is matched without regard to case and has to be followed by "//" and some text. A
    // space, a line break, a tab or a byte outside ASCII refuses the whole link; nothing is
    // trimmed or repaired. Accepted links are passed on exactly as they came.
    const Case cases[] = {
        {"https://zembrin.example/terms", true},
        {"HTTPS://zembrin.example/a?b=c%20d#e", true},
        {"market://details?id=example.bingo", true},
        {"itms-apps://itunes.example/app/id1", true},
        {"ITMS-APPS://itunes.example/app/id1", true},
        {"http://zembrin.example/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:support@zembrin.example", false},
        {"data:text/html,<b>x</b>", false},
        {"https://x y", false},
        {"https://x\ny", false},
        {"https://x\ty", false},
        {"https://x\xC3\xA9", false},
        {"https:zembrin.example", false},
        {"https://", false},
        {"zembrin.example/terms", false},
        {"", false},
        {" https://zembrin.example", false},
        {"httpsx://zembrin.example", false},
    };
    PrefStore prefs({});
    Platform platform(prefs);
    std::vector<std::string> handed;
    platform.SetUrlOpener([&handed](const std::string& url) {
        handed.push_back(url);
        return true;
    });
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(platform.OpenUrl(c.url), c.opened) << c.url;
        if (c.opened) {
            expected.emplace_back(c.url);
        }
    }
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(platform.OpenedUrls(), expected);
    // With 20 cases and 5 of them accepted, exactly 15 warnings must be there.
    EXPECT_EQ(warnings_.size(), std::size(cases) - expected.size()); // every refusal is logged
}

TEST_F(PlatformTest, TheOpenersAnswerIsPassedOnAndHeadlessOpensOnlyRecord) {
    PrefStore prefs({});
    Platform platform(prefs);
    EXPECT_TRUE(platform.OpenUrl("https://zembrin.example/rate")); // no opener: recorded
    platform.SetUrlOpener([](const std::string&) { return false; });
    EXPECT_FALSE(platform.OpenUrl("https://zembrin.example/privacy"));
    // The list holds what was passed on, not what succeeded: the second link is in it although the
    // opener answered false.
    EXPECT_EQ(platform.OpenedUrls(),
              (std::vector<std::string>{"https://zembrin.example/rate", "https://zembrin.example/privacy"}));
}

TEST_F(PlatformTest, ComposeEmailBuildsAnEncodedMailtoLink) {
    PrefStore prefs({});
    Platform platform(prefs);
    // OpenUrl refuses a mailto text, as the table above shows, yet the link built here is
    // recorded, so mail links do not have to meet the rules for pages.
    EXPECT_TRUE(platform.ComposeEmail("Zembrin Bingo ver: 0.1.0", "ProductName:Zembrin Bingo\n\xC3\xA9&cc=x?",
                                      "support@zembrin.example", ""));
    ASSERT_EQ(platform.OpenedUrls().size(), 1u);
    // The encoding works on bytes, so the two-byte letter becomes %C3%A9. The "&" and "=" of the
    // body turn into %26 and %3D; left as they are, "&cc=x" would be read as another field of the
    // mail.
    EXPECT_EQ(platform.OpenedUrls()[0], "mailto:support@zembrin.example?subject=Zembrin%20Bingo%20ver%3A%200.1.0"
                                        "&body=ProductName%3AZembrin%20Bingo%0A%C3%A9%26cc%3Dx%3F");
}

TEST_F(PlatformTest, ComposeEmailRefusesARecipientThatCouldChangeTheMessage) {
    // The recipient stands in front of the "?" of the link, where a "?", "&", "#", "%" or line
    // break could end the address and start further fields. Lists, spaces, missing parts and
    // doubled or leading dots in the domain are refused as well.
    const char* recipients[] = {
        "a@b.c?cc=evil@x", "a@b.c?bcc=x", "a@b.c&body=x", "a%40b@c.d", "a@b.c\r\nBcc: x@y",
        "a b@c.d",         "ab.c",        "a@@b.c",       "@b.c",      "a@",
        "a@b.c,d@e.f",     "a@b..c",      "a@.b",         "",          "a@b.c#x",
        "<a@b.c>",
    };
    PrefStore prefs({});
    Platform platform(prefs);
    for (const char* to : recipients) {
        EXPECT_FALSE(platform.ComposeEmail("subject", "body", to, "")) << to;
    }
    EXPECT_TRUE(platform.OpenedUrls().empty());
    // An ordinary address with dots, a plus sign, a hyphen and a digit must still pass, so the
    // rules cannot simply be tightened to letters.
    EXPECT_TRUE(platform.ComposeEmail("s", "b", "first.last+bingo@mail-1.zembrin.example", ""));
}

TEST(PlatformPercentEncode, EncodesEverythingButUnreservedCharacters) {
    // Letters, digits and "-_.~" stay as they are; other bytes become "%" and two capital hex
    // digits. A character of four UTF-8 bytes therefore gives four groups.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"AZaz09-_.~", "AZaz09-_.~"},
        {" ", "%20"},
        {"a+b&c=d/e?f#g%h", "a%2Bb%26c%3Dd%2Fe%3Ff%23g%25h"},
        {"\r\n", "%0D%0A"},
        {"\xC3\xA9", "%C3%A9"},
        {"\xF0\x9F\x8E\xB2", "%F0%9F%8E%B2"},
    };
    for (const auto& [text, encoded] : cases) {
        EXPECT_EQ(Platform::PercentEncode(text), encoded) << text;
    }
}

TEST(PlatformInfo, SystemAndVersionAreReported) {
    PrefStore prefs({});
    Platform platform(prefs);
#ifdef __linux__
    // With position 0, rfind looks at the start of the text only, so this asks whether the name
    // begins with "Linux ".
    EXPECT_EQ(platform.OperatingSystem().rfind("Linux ", 0), 0u) << platform.OperatingSystem();
#endif
    EXPECT_TRUE(std::regex_match(platform.AppVersion(), std::regex(R"(\d+\.\d+\.\d+)"))) << platform.AppVersion();
}

} // namespace
} // namespace Zembrin::Engine
