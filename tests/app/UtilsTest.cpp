// Tests of the small shared helpers: shuffle, random integers and their seed, the phone-shape test, opacity and
// the feedback e-mail.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppTestFixture.h"
#include "app/RandomTool.h"
#include "app/Utils.h"
#include "engine/core/Node.h"
#include "engine/core/Platform.h"
#include "engine/core/PrefStore.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"

namespace Zembrin {
namespace {

// Each test calls one helper with fixed inputs and checks the exact result, so a failure repeats
// on the next run. Shuffle works on a generator handed to it, so those tests build their own.
// RandomTool draws from a stream that the static calls share, so a test sets the seed before it
// expects particular draws. The last two tests follow the feedback text from the built subject and
// body to the finished mailto link.
class UtilsTest : public Testing::AppTest {};

TEST_F(UtilsTest, ShuffleMakesARepeatablePermutation) {
    std::vector<int> balls(75);
    std::iota(balls.begin(), balls.end(), 1);
    std::vector<int> first = balls;
    std::vector<int> second = balls;
    // Two generators with equal seeds, because a shuffle advances the one it is given; sharing one
    // would give the second list different draws.
    Engine::RandomGenerator a(1234);
    Engine::RandomGenerator b(1234);
    Utils::Shuffle(first, a);
    Utils::Shuffle(second, b);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, balls);
    // Sorting a copy back to 1..75 shows that no value was lost or doubled.
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, balls);
}

TEST_F(UtilsTest, ShuffleOfOneOrNoElementDrawsNothing) {
    struct Case {
        std::vector<int> list;
    };
    for (const Case& c : {Case{{}}, Case{{42}}}) {
        std::vector<int> list = c.list;
        Engine::RandomGenerator used(99);
        Utils::Shuffle(list, used);
        EXPECT_EQ(list, c.list);
        // An untouched generator with the same seed is the reference: a single draw inside Shuffle
        // would leave the used one a step ahead, and the next values would differ.
        Engine::RandomGenerator fresh(99);
        EXPECT_EQ(used.NextU32(), fresh.NextU32()) << "size " << c.list.size();
    }
}

TEST_F(UtilsTest, RandomToolIntIncludesBothEnds) {
    RandomTool::SetSeedForTests(7);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(RandomTool::Int(0, 0), 0);
    }
    // With 300 draws from three values, missing one by chance is practically impossible, so the
    // set shows that both ends can come out.
    std::set<int32_t> seen;
    for (int i = 0; i < 300; ++i) {
        const int32_t value = RandomTool::Int(1, 3);
        EXPECT_GE(value, 1);
        EXPECT_LE(value, 3);
        seen.insert(value);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3}));

    constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
    constexpr int32_t MIN = std::numeric_limits<int32_t>::min();
    // A reversed range yields its first argument. The calls below sit at the limits of int32_t,
    // where computing MAX + 1 in that type would overflow.
    EXPECT_EQ(RandomTool::Int(5, 4), 5);
    EXPECT_EQ(RandomTool::Int(MAX, MAX), MAX);
    for (int i = 0; i < 50; ++i) {
        EXPECT_GE(RandomTool::Int(MAX - 1, MAX), MAX - 1);
        EXPECT_LE(RandomTool::Int(MIN, MIN + 1), MIN + 1);
    }
}

TEST_F(UtilsTest, RandomToolRepeatsForTheSameSeed) {
    RandomTool::SetSeedForTests(2024);
    std::vector<int32_t> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(RandomTool::Int(0, 1000));
    }
    // Setting the seed again rewinds the stream; without it the second loop would go on from the
    // 21st draw.
    RandomTool::SetSeedForTests(2024);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(RandomTool::Int(0, 1000), first[static_cast<std::size_t>(i)]);
    }
}

TEST_F(UtilsTest, RandomToolSeedComesFromTheRunSeedElseTheServerTime) {
    const uint32_t seeded = RandomTool::SeedSource(77u, 1700000000);
    EXPECT_EQ(seeded, RandomTool::SeedSource(77u, 1800000000)); // the time does not matter with a run seed
    EXPECT_NE(seeded, RandomTool::SeedSource(78u, 1700000000));
    EXPECT_NE(seeded, Engine::RandomGenerator::Derive(77u, 1)); // not the game generator's stream
    EXPECT_EQ(RandomTool::SeedSource(std::nullopt, 1700000000), 1700000000u);
    // The time is cut to its low 32 bits: 2^32 + 5 leaves 5.
    EXPECT_EQ(RandomTool::SeedSource(std::nullopt, (int64_t{1} << 32) + 5), 5u);
}

TEST_F(UtilsTest, IsPhoneForTallPortraitScreensOnly) {
    struct Case {
        Engine::Vec2 size;
        bool phone;
    };
    // The limit is a height of 1.5 times the width, itself excluded: 1000x1500 fails and 1000x1501
    // passes. A width of zero is never a phone.
    const std::vector<Case> cases = {
        {{1080, 1920}, true}, {{1536, 2048}, false}, {{1000, 1500}, false}, {{1000, 1501}, true}, {{0, 1920}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::IsPhone(c.size), c.phone) << c.size.x << "x" << c.size.y;
    }
}

TEST_F(UtilsTest, SetAlphaChangesOnlyTheOpacityOfTheGraphic) {
    const Engine::Color tint{0.1f, 0.2f, 0.3f, 1.0f};

    Engine::Node image("img");
    image.AddImage().color = tint;
    Utils::SetAlpha(image, 0.25f);
    EXPECT_EQ(image.Image()->color, (Engine::Color{0.1f, 0.2f, 0.3f, 0.25f}));
    // The node's own colour stays white when it has a graphic; only a node without one, as at the
    // end of this test, takes the opacity itself.
    EXPECT_EQ(image.color, Engine::Color::White());

    Engine::Node text("txt");
    text.AddText().color = tint;
    const uint64_t revision = text.Text()->revision;
    Utils::SetAlpha(text, 0.5f);
    EXPECT_EQ(text.Text()->color, (Engine::Color{0.1f, 0.2f, 0.3f, 0.5f}));
    EXPECT_GT(text.Text()->revision, revision); // so the text is drawn again

    Engine::Node plain("node");
    plain.color = tint;
    Utils::SetAlpha(plain, 0.0f);
    EXPECT_EQ(plain.color, (Engine::Color{0.1f, 0.2f, 0.3f, 0.0f}));
}

TEST_F(UtilsTest, FeedbackEmailEscapesTheProductName) {
    const FeedbackEmail email = Utils::BuildFeedbackEmail("Zembrin Bingo", "1.4.0");
    EXPECT_EQ(email.subject, "Zembrin Bingo ver: 1.4.0");
    EXPECT_EQ(email.body, "ProductName:Zembrin%20Bingo");
    // The accented letter is two bytes in UTF-8, and each byte gets its own escape.
    EXPECT_EQ(Engine::Platform::PercentEncode("Bing\xC3\xB3 & Co/1+1?"), "Bing%C3%B3%20%26%20Co%2F1%2B1%3F");
    EXPECT_EQ(Engine::Platform::PercentEncode("a-b_c.d~9"), "a-b_c.d~9");
}

TEST_F(UtilsTest, FeedbackEmailOpensOneMailLinkToTheSupportAddressWithTheNameEscapedOnce) {
    Engine::PrefStore prefs{std::filesystem::path()};
    Engine::Platform platform(prefs);
    Engine::Settings settings;
    settings.Set(Utils::SUPPORT_EMAIL_SETTING, "help@zembrin.example");
    Utils::OpenEmailClient(platform, settings);
    ASSERT_EQ(platform.OpenedUrls().size(), 1u);
    const std::string& url = platform.OpenedUrls()[0];
    EXPECT_EQ(url.rfind("mailto:help@zembrin.example?subject=", 0), 0u) << url;
    // The body already holds the escaped name, yet its colon must still become %3A. Escaping the
    // whole body again would turn %20 into %2520, which the next check rules out.
    EXPECT_NE(url.find("body=ProductName%3AZembrin%20Bingo"), std::string::npos) << url;
    EXPECT_EQ(url.find("%2520"), std::string::npos) << "escaped twice: " << url;
}

} // namespace
} // namespace Zembrin
