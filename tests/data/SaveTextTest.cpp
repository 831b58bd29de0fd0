// The save text: compact JSON with every member in declaration order, exact float texts, and reading that
// completes, ignores and refuses as it should.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/MyConfigManager.h"
#include "data/SaveText.h"
#include "engine/core/Random.h"

namespace Zembrin {
namespace {

using Json = nlohmann::ordered_json;

// A fixed moment handed to every new record, so that no test depends on the clock of the machine
// that runs it.
constexpr int64_t SOME_MOMENT = 1709668800;

// The order of the result means something only because Json is ordered_json, which keeps members
// as they stand in the text. With the plain json type the names would come back sorted, and the
// order checks would test nothing.
std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) {
        keys.push_back(key);
    }
    return keys;
}

class SaveTextTest : public ::testing::Test {
protected:
    // The seed is what tells one player from another here. Tests give the record and the defaults
    // different seeds, so that a value which was silently taken from the defaults shows up as a
    // difference.
    AppData Fresh(uint32_t seed) const {
        Engine::RandomGenerator random(seed);
        return AppData::CreateNew(random, SOME_MOMENT, config);
    }

    // A record in which every field differs from its default.
    AppData Filled() const {
        // A field added to AppData or PlayerData should get a value here as well: one left at its
        // default could be dropped by the writer or the reader without the round trip noticing.
        AppData record = Fresh(1);
        PlayerData& player = record.PlayerData;
        player.ShowAd = 2;
        player.moreGameAwardList = {3, 17, 4};
        player.Level = 4;
        player.Nation = "DE";
        player.Gender = 1;
        player.Exp = 12;
        player.ExpTotal = 340;
        player.CreateData = "20230101";
        player.CardTickets = 2;
        player.UKTickets = 123456;
        player.Coin = 98765;
        player.Cash = 12.345f;
        player.ClassicGamePlayCount = 77;
        // Each slot gets its own number (1, 4, 7 and so on), so entries that were shifted or
        // swapped would be seen as well as lost ones.
        for (size_t i = 0; i < player.FruitCount.size(); ++i) {
            player.FruitCount[i] = static_cast<int32_t>(i * 3 + 1);
        }
        // Only the counts are changed. The names stay those of the configured puzzles, because
        // reading matches the counters by name and not by position.
        for (size_t i = 0; i < player.PuzzleCount.size(); ++i) {
            player.PuzzleCount[i].Count = static_cast<int32_t>(i + 2);
        }
        player.CloverCount = 3;
        player.SpinCount = 1;
        player.IsPayUser = true;
        player.PayMaxPrice = 0.1f;
        record.balloonAppearTimes = 5;
        record.classicGameCount = 6;
        record.getFruitByAdsTimes = 7;
        record.getCloverByAdsTimes = 8;
        record.lottoNumbers = "0107192233452024-03-05 10:11:12";
        record.lottoDrawResult = "5010719304107";
        record.getSpinByAdsTimes = 9;
        // The constructor takes the box, the kind, the count, the fruit and the puzzle name, while
        // the text puts Type and Count before BoxID. The first entry therefore appears as Type 2,
        // Count 0.01, BoxID 4.
        record.OpenedPuzzleBoxReward.AllItems = {RewardInfo(4, ENUM_REWARD::Cash, 0.01f, 0, ""),
                                                 RewardInfo(0, ENUM_REWARD::CommonPuzzle, 1.0f, 0, "tv"),
                                                 RewardInfo(8, ENUM_REWARD::Fruit, 2.5f, 29, "")};
        record.dailyTaskProgress = 2;
        record.dailyPlayCount = 1;
        // This list and the next have exactly their fixed lengths, four and six. A shorter or
        // longer one would be filled up or cut when read, and the record would no longer compare
        // equal.
        record.DailyTaskRewardClicked = {1, 1, 0, 0};
        record.DailyPuzzleBubbleClicked = {1, 0, 1, 0, 1, 1};
        record.freeCardStartTime = "2024-03-05 09:00:00";
        record.getCardByAdsTimes = 10;
        record.watchAdsInStore = 11;
        record.openBoxTime = "2024-03-04 08:00:00";
        record.watchAdsTime = "2024-03-04 08:30:00";
        record.getAdsRewardCountInLobby = 4;
        record.dayOfDailyData = 19787;
        return record;
    }

    // Reads against the defaults of a player no test writes. Tests that check particular defaults,
    // or want the list of losses, call SaveText::Read themselves.
    std::optional<AppData> Read(const std::string& text) const { return SaveText::Read(text, Fresh(99)); }

    MyConfigManager config;
};

TEST_F(SaveTextTest, MembersAreWrittenInDeclarationOrderUnderTheirNames) {
    AppData record = Fresh(3);
    // The checks below look at entry 0 of this list. Indexing a const Json does not create what is
    // absent, so at least one entry has to exist before the record is written.
    record.OpenedPuzzleBoxReward.AllItems.emplace_back(1, ENUM_REWARD::Coin, 50.0f, 0, "");
    const Json json = Json::parse(SaveText::Write(record));

    // These names are the save format itself. Since unknown members are ignored and missing ones
    // completed, renaming a member would make existing saves fall back to its default without any
    // error. The wheel's spinReward is absent because this record owes no prize.
    EXPECT_EQ(Keys(json),
              (std::vector<std::string>{
                  "PlayerData", "balloonAppearTimes", "classicGameCount", "getFruitByAdsTimes", "getCloverByAdsTimes",
                  "lottoNumbers", "lottoDrawResult", "getSpinByAdsTimes", "OpenedPuzzleBoxReward", "dailyTaskProgress",
                  "dailyPlayCount", "DailyTaskRewardClicked", "DailyPuzzleBubbleClicked", "freeCardStartTime",
                  "getCardByAdsTimes", "watchAdsInStore", "openBoxTime", "watchAdsTime", "getAdsRewardCountInLobby",
                  "dayOfDailyData"}));
    EXPECT_EQ(Keys(json["PlayerData"]), (std::vector<std::string>{"ShowAd",      "moreGameAwardList",
                                                                  "UserID",      "Name",
                                                                  "Level",       "Head",
                                                                  "Nation",      "Gender",
                                                                  "Exp",         "ExpTotal",
                                                                  "CreateData",  "CardTickets",
                                                                  "UKTickets",   "Coin",
                                                                  "Cash",        "ClassicGamePlayCount",
                                                                  "FruitCount",  "PuzzleCount",
                                                                  "CloverCount", "SpinCount",
                                                                  "IsPayUser",   "PayMaxPrice"}));
    EXPECT_EQ(Keys(json["PlayerData"]["PuzzleCount"][0]), (std::vector<std::string>{"Name", "Count"}));
    EXPECT_EQ(Keys(json["OpenedPuzzleBoxReward"]), (std::vector<std::string>{"AllItems"}));
    EXPECT_EQ(Keys(json["OpenedPuzzleBoxReward"]["AllItems"][0]),
              (std::vector<std::string>{"Type", "Count", "BoxID", "FruitID", "PuzzleName"}));
}

TEST_F(SaveTextTest, FreshRecordIsCompactAndReadsBackEqual) {
    const AppData record = Fresh(3);
    const std::string text = SaveText::Write(record);
    // A fresh record holds only whole numbers, so the library's own compact form must match it exactly.
    EXPECT_EQ(Json::parse(text).dump(), text);
    // Empty strings, empty lists and false are written out rather than left off, so the text does
    // not rely on the reader's defaults for them.
    EXPECT_NE(text.find("\"lottoNumbers\":\"\""), std::string::npos);
    EXPECT_NE(text.find("\"moreGameAwardList\":[]"), std::string::npos);
    EXPECT_NE(text.find("\"IsPayUser\":false"), std::string::npos);

    // The defaults come from another player, so every value must have come from the text.
    const std::optional<AppData> read = SaveText::Read(text, Fresh(4));
    // This has to be an ASSERT: it ends the test when nothing was read, and the next line would
    // otherwise dereference an empty optional, which is undefined.
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, record);
}

TEST_F(SaveTextTest, RecordWithEveryFieldSetSurvivesWriteAndRead) {
    const AppData record = Filled();
    const std::string text = SaveText::Write(record);
    // The character after the number is part of the check. With the comma, a longer text such as
    // 12.3450003 does not match; in the next check the brace also shows that PayMaxPrice closes
    // its object.
    EXPECT_NE(text.find("\"Cash\":12.345,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"PayMaxPrice\":0.1}"), std::string::npos) << text;
    EXPECT_NE(text.find("{\"Type\":2,\"Count\":0.01,\"BoxID\":4,\"FruitID\":0,\"PuzzleName\":\"\"}"), std::string::npos)
        << text;

    const std::optional<AppData> read = Read(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, record);
    // Writing the result once more must give the same text, so repeated loading and saving cannot
    // make a record drift.
    EXPECT_EQ(SaveText::Write(*read), text);
}

TEST_F(SaveTextTest, RewardKindsAreKeptByTheirNumbersEvenUnknownOnes) {
    const std::string text = R"({"OpenedPuzzleBoxReward":{"AllItems":[{"Type":13,"Count":1,"PuzzleName":"tv"},)"
                             R"({"Type":99,"Count":2},{"Type":"Coin","Count":3}]}})";
    const std::optional<AppData> read = Read(text);
    ASSERT_TRUE(read);
    const std::vector<RewardInfo>& items = read->OpenedPuzzleBoxReward.AllItems;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Type, ENUM_REWARD::CommonPuzzle);
    EXPECT_EQ(static_cast<int32_t>(items[1].Type), 99); // from a newer game: passed through, not lost
    EXPECT_EQ(items[2].Type, ENUM_REWARD::None);        // a name is not a kind
    // The unusable Type costs only that one member: the entry stays in the list and keeps its
    // count.
    EXPECT_EQ(items[2].Count, 3.0f);
    // The number must also survive being saved again, or an older game would destroy the entry the
    // first time it wrote the record. The search stops after Count because the members missing
    // from the input are now filled in behind it.
    EXPECT_NE(SaveText::Write(*read).find(R"({"Type":99,"Count":2,)"), std::string::npos);
}

TEST(SaveTextFloatTest, FloatsAreWrittenAsTheirShortestText) {
    // Whole values carry neither point nor exponent, even 16777216, which is 2 to the power of 24.
    // JSON has no notation for infinity, so it becomes 0 instead of making the whole text
    // unreadable.
    const std::pair<float, const char*> cases[] = {
        {0.1f, "0.1"},     {12.345f, "12.345"},       {80.0f, "80"},
        {0.01f, "0.01"},   {-2.5f, "-2.5"},           {0.0f, "0"},
        {99.99f, "99.99"}, {16777216.0f, "16777216"}, {std::numeric_limits<float>::infinity(), "0"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(SaveText::FloatText(value), text);
    }
}

TEST_F(SaveTextTest, EveryFloatReadsBackToTheSameBits) {
    // 7.038531e-26 lies so near the middle between two floats that going through the nearest double picks the
    // wrong one; the other values are spread over the whole range.
    std::vector<float> values = {std::bit_cast<float>(0x15ae43fdu), std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min()};
    // A fixed seed makes a failure repeat with the same values.
    Engine::RandomGenerator random(11);
    while (values.size() < 5000) {
        // Random bit patterns spread the values over all exponents, where random numbers from a
        // range would crowd near its upper end. Patterns that are infinite or not a number are
        // skipped, since neither could come back with its own bits.
        const float value = std::bit_cast<float>(random.NextU32());
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    // Written through the reward entries' counts, one entry per value, and through the two wallet fields.
    AppData record = Fresh(1);
    // The two wallet fields get the near-middle value and the largest float, so these members are
    // tried with hard values and not just the reward counts.
    record.PlayerData.Cash = values[0];
    record.PlayerData.PayMaxPrice = values[1];
    for (size_t i = 0; i < values.size(); ++i) {
        record.OpenedPuzzleBoxReward.AllItems.emplace_back(static_cast<int32_t>(i % 9), ENUM_REWARD::Cash, values[i], 0,
                                                           "");
    }
    const std::optional<AppData> read = Read(SaveText::Write(record));
    ASSERT_TRUE(read);
    EXPECT_EQ(std::bit_cast<uint32_t>(read->PlayerData.Cash), std::bit_cast<uint32_t>(values[0]));
    EXPECT_EQ(std::bit_cast<uint32_t>(read->PlayerData.PayMaxPrice), std::bit_cast<uint32_t>(values[1]));
    ASSERT_EQ(read->OpenedPuzzleBoxReward.AllItems.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        // A negative zero is written "-0", which JSON reads as the integer 0; the sign of zero is not kept.
        const float back = read->OpenedPuzzleBoxReward.AllItems[i].Count;
        if (values[i] == 0.0f) {
            EXPECT_EQ(back, 0.0f);
        } else {
            // Bits are compared instead of values so that the check is exact and a failure cannot
            // hide behind rounding in the printed numbers; the text that was written is added to
            // the message.
            EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(values[i]))
                << SaveText::FloatText(values[i]);
        }
    }
}

TEST_F(SaveTextTest, UnknownMembersAreIgnored) {
    const AppData record = Filled();
    // Starting from the filled record shows that skipping an unknown member leaves its neighbours
    // alone. One is added at each level: the root, the player, a puzzle, a reward entry and the
    // object around the rewards.
    Json json = Json::parse(SaveText::Write(record));
    json["addedLater"] = {{"nested", {1, 2, 3}}};
    json["PlayerData"]["Title"] = "Captain";
    json["PlayerData"]["PuzzleCount"][0]["Colour"] = "red";
    json["OpenedPuzzleBoxReward"]["AllItems"][1]["Opened"] = true;
    json["OpenedPuzzleBoxReward"]["Round"] = 3;
    const std::optional<AppData> read = Read(json.dump());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, record);
}

TEST_F(SaveTextTest, EmptyObjectGivesTheDefaults) {
    const AppData defaults = Fresh(5);
    // An object without members is a valid save in which everything is missing. An empty text or
    // an empty list is refused instead, as the malformed cases show.
    const std::optional<AppData> read = SaveText::Read("{}", defaults);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, defaults);
}

TEST_F(SaveTextTest, MissingMembersAreCompletedWithDefaultsListsIncluded) {
    const AppData defaults = Fresh(5);
    // Completion is tried at several depths: absent members, lists that are too short or empty,
    // and a puzzle entry that has a name but no Count and so keeps the default count.
    const std::string text = R"({"PlayerData":{"Coin":5,"Cash":0.5,"FruitCount":[1,2],)"
                             R"("PuzzleCount":[{"Name":"tv","Count":3},{"Name":"huicer"}]},)"
                             R"("DailyTaskRewardClicked":[1],"DailyPuzzleBubbleClicked":[],"dayOfDailyData":12})";
    const std::optional<AppData> read = SaveText::Read(text, defaults);
    ASSERT_TRUE(read);

    AppData expected = defaults;
    expected.PlayerData.Coin = 5;
    expected.PlayerData.Cash = 0.5f;
    expected.PlayerData.FruitCount[0] = 1;
    expected.PlayerData.FruitCount[1] = 2;
    // The counter is looked up by name, since its place follows the configured order and not the
    // order in the text.
    for (PuzzleData& puzzle : expected.PlayerData.PuzzleCount) {
        if (puzzle.Name == "tv") {
            puzzle.Count = 3;
        }
    }
    // Only the first slot was stored; the other three are filled up to the fixed length of four.
    expected.DailyTaskRewardClicked = {1, 0, 0, 0};
    expected.dayOfDailyData = 12;
    EXPECT_EQ(*read, expected);
    EXPECT_EQ(read->PlayerData.FruitCount.size(), 30u);
    EXPECT_EQ(read->DailyPuzzleBubbleClicked.size(), 6u);
}

TEST_F(SaveTextTest, PuzzleCountersFollowTheConfiguredPuzzlesAndKeepUnknownOnesAfterThem) {
    // Stored out of order, with a name no configured puzzle has and one name twice.
    const std::string text =
        R"({"PlayerData":{"PuzzleCount":[{"Name":"phone","Count":4},)"
        R"({"Name":"spaceship","Count":9},{"Name":"ipad","Count":1},{"Name":"phone","Count":8}]}})";
    std::vector<std::string> losses;
    const std::optional<AppData> read = SaveText::Read(text, Fresh(99), &losses);
    ASSERT_TRUE(read);
    const std::vector<PuzzleData>& puzzles = read->PlayerData.PuzzleCount;
    // Four stored entries add just one to the configured number: "phone" and "ipad" land in their
    // own slots, the second "phone" is dropped, and "spaceship" is appended.
    ASSERT_EQ(puzzles.size(), config.PuzzleList.size() + 1);
    for (size_t i = 0; i < config.PuzzleList.size(); ++i) {
        const std::string& name = config.PuzzleList[i];
        // The first of two equal names wins, so "phone" counts 4 and not 8, nor the sum of 12.
        // Configured puzzles absent from the text stay at 0.
        const int32_t expected = name == "phone" ? 4 : name == "ipad" ? 1 : 0;
        EXPECT_EQ(puzzles[i], PuzzleData(name, expected)) << name;
    }
    EXPECT_EQ(puzzles.back(), PuzzleData("spaceship", 9)) << "a puzzle of another version is not lost";
    ASSERT_EQ(losses.size(), 1u) << "only the second \"phone\" is lost";
    EXPECT_NE(losses[0].find("phone"), std::string::npos) << losses[0];

    // Written back, the unknown puzzle reads again as it was, with nothing lost.
    losses.clear();
    const std::optional<AppData> again = SaveText::Read(SaveText::Write(*read), Fresh(99), &losses);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->PlayerData.PuzzleCount, puzzles);
    EXPECT_TRUE(losses.empty());
}

TEST_F(SaveTextTest, OverlongFixedListsAreCut) {
    Json json = Json::parse(SaveText::Write(Fresh(1)));
    json["PlayerData"]["FruitCount"] = std::vector<int32_t>(40, 2);
    json["DailyTaskRewardClicked"] = {1, 1, 1, 1, 1};
    // The surplus seventh entry is 0 while the others are 1, so the expected six ones also prove
    // that the cut is made at the end.
    json["DailyPuzzleBubbleClicked"] = {1, 1, 1, 1, 1, 1, 0};
    const std::optional<AppData> read = Read(json.dump());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->PlayerData.FruitCount, std::vector<int32_t>(30, 2));
    EXPECT_EQ(read->DailyTaskRewardClicked, std::vector<int32_t>(4, 1));
    EXPECT_EQ(read->DailyPuzzleBubbleClicked, std::vector<int32_t>(6, 1));
}

TEST_F(SaveTextTest, WhatCannotBeKeptIsListedAndEverythingElseIsKept) {
    const AppData defaults = Fresh(5);
    // The function applies to a copy of the defaults what should have been read. An empty one
    // means that the bad value left no trace and the default stands.
    struct Case {
        const char* text;
        const char* what;
        std::function<void(AppData&)> expected; // from the defaults
    };
    // A wrong kind falls back to the default, but a number out of range goes to the nearest limit:
    // a Coin of 3000000000 becomes 2147483647, and a Cash of 1e300 the largest float. Each text
    // loses something, yet none is refused.
    const Case cases[] = {
        {R"({"PlayerData":{"Coin":"54321","UKTickets":7}})", "string for an integer",
         [](AppData& r) { r.PlayerData.UKTickets = 7; }},
        {R"({"PlayerData":{"Coin":3000000000}})", "integer beyond 32 bits",
         [](AppData& r) { r.PlayerData.Coin = 2147483647; }},
        {R"({"PlayerData":{"Exp":-3000000000}})", "integer below 32 bits",
         [](AppData& r) { r.PlayerData.Exp = -2147483647 - 1; }},
        {R"({"PlayerData":{"Coin":2.5}})", "fraction for an integer", [](AppData&) {}},
        {R"({"PlayerData":{"Cash":"0.1"}})", "string for a float", [](AppData&) {}},
        {R"({"PlayerData":{"Cash":1e300}})", "float beyond 32 bits",
         [](AppData& r) { r.PlayerData.Cash = std::numeric_limits<float>::max(); }},
        {R"({"PlayerData":{"IsPayUser":1}})", "number for a bool", [](AppData&) {}},
        {R"({"PlayerData":{"Name":7}})", "number for a string", [](AppData&) {}},
        {R"({"PlayerData":{"FruitCount":[1,"x",3]}})", "list with a bad entry by kind",
         [](AppData& r) {
             // In this list the position says which fruit is counted, so the bad entry keeps its
             // slot at the default and the 3 stays at index 2.
             r.PlayerData.FruitCount[0] = 1;
             r.PlayerData.FruitCount[2] = 3;
         }},
        {R"({"PlayerData":{"moreGameAwardList":[4,{"id":5},6]}})", "list with a bad identifier",
         [](AppData& r) {
             // Here the position carries no meaning: the bad entry is dropped and the rest close
             // up.
             r.PlayerData.moreGameAwardList = {4, 6};
         }},
        {R"({"PlayerData":{"PuzzleCount":{"Name":"tv"}}})", "object for a list", [](AppData&) {}},
        {R"({"PlayerData":{"PuzzleCount":[7,{"Name":"tv","Count":2}]}})", "list with a bad puzzle",
         [](AppData& r) {
             for (PuzzleData& puzzle : r.PlayerData.PuzzleCount) {
                 puzzle.Count = puzzle.Name == "tv" ? 2 : puzzle.Count;
             }
         }},
        {R"({"PlayerData":[1,2],"classicGameCount":2})", "list for an object",
         [](AppData& r) { r.classicGameCount = 2; }},
        {R"({"OpenedPuzzleBoxReward":{"AllItems":[5,{"Type":1,"Count":50}]}})", "number for a reward entry",
         [](AppData& r) { r.OpenedPuzzleBoxReward.AllItems = {RewardInfo(0, ENUM_REWARD::Coin, 50.0f, 0, "")}; }},
        {R"({"OpenedPuzzleBoxReward":3})", "number for an object", [](AppData&) {}},
        {R"({"PlayerData":{"UKTickets":-40,"Coin":-1,"Cash":-0.5,"CloverCount":-2}})", "negative balances",
         [](AppData& r) {
             // Cash and CloverCount are negative in the text too, but need no line here because
             // their expected values equal the defaults.
             r.PlayerData.UKTickets = 0;
             r.PlayerData.Coin = 0;
         }},
        {R"({"getCardByAdsTimes":-5,"dailyTaskProgress":-1})", "negative counts",
         [](AppData& r) {
             r.getCardByAdsTimes = 0;
             r.dailyTaskProgress = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> losses;
        const std::optional<AppData> read = SaveText::Read(c.text, defaults, &losses);
        ASSERT_TRUE(read);
        AppData expected = defaults;
        c.expected(expected);
        // Comparing the written texts makes a failure show both records in readable form.
        EXPECT_EQ(SaveText::Write(*read), SaveText::Write(expected));
        EXPECT_FALSE(losses.empty()) << "a loss nobody hears of";
    }

    // Nothing is lost from what the game writes, from a whole number written with a point, or from nulls.
    for (const std::string& text : {SaveText::Write(Filled()), std::string(R"({"PlayerData":{"Coin":5.0}})"),
                                    std::string(R"({"DailyTaskRewardClicked":null,"lottoNumbers":null})")}) {
        SCOPED_TRACE(text.substr(0, 40));
        std::vector<std::string> losses;
        ASSERT_TRUE(SaveText::Read(text, defaults, &losses));
        // The message is evaluated only when the check fails, that is when the list has an entry,
        // so front() is never called on an empty one.
        EXPECT_TRUE(losses.empty()) << losses.front();
    }
    EXPECT_EQ(SaveText::Read(R"({"PlayerData":{"Coin":5.0}})", defaults)->PlayerData.Coin, 5);
}

TEST_F(SaveTextTest, MalformedTextGivesNothingAndNeverThrows) {
    // The brackets are balanced, so this is correct JSON with a list at its root. Its depth is the
    // point: a reader that called itself for each bracket could exhaust the stack, which no
    // exception handler would catch.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Besides broken syntax, these cover roots that are not objects, a second document after the
    // first, and bytes that are not UTF-8. All refuse the whole text, whereas a bad member inside
    // a sound object costs only that member.
    const std::string cases[] = {
        "",           "{",
        "}",          "[]",
        "null",       "42",
        "\"text\"",   R"({"Coin":})",
        "{} {}",      R"({"a":1,})",
        "\xff\xfe{}", std::string("{\"Name\":\"\xc3\"}"),
        deep,         std::string(100000, '['),
    };
    for (const std::string& text : cases) {
        std::optional<AppData> read;
        EXPECT_NO_THROW(read = Read(text)) << text.substr(0, 20);
        EXPECT_FALSE(read) << text.substr(0, 20);
    }
}

TEST_F(SaveTextTest, StringsAreEscapedAsJsonAndReadBackExactly) {
    AppData record = Fresh(1);
    record.PlayerData.Name = "Gr\xC3\xBC\xC3\x9F \"quoted\" back\\slash";
    // The space after \x1F is needed: a hex escape takes every hex digit that follows, so it would
    // swallow the "de" of "del". Characters below 0x20 must be escaped in JSON, while 0x7F and the
    // multi-byte characters go through as they are.
    record.lottoNumbers = std::string("tab\tnewline\ncontrol\x01\x1F del\x7F ") + "\xE6\x97\xA5\xF0\x9F\x8E\xB2";
    record.freeCardStartTime = "plain 2024-03-07 10:00:00";
    const std::string text = SaveText::Write(record);
    // Whole numbers only, so the library's own compact form must be the same text, escapes included.
    EXPECT_EQ(Json::parse(text).dump(), text);
    const std::optional<AppData> read = Read(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->PlayerData.Name, record.PlayerData.Name);
    EXPECT_EQ(read->lottoNumbers, record.lottoNumbers);
    EXPECT_EQ(read->freeCardStartTime, record.freeCardStartTime);
}

TEST_F(SaveTextTest, TextThatIsNotUtf8IsStillWritten) {
    AppData record = Fresh(1);
    record.lottoNumbers = "\xff\xfe";
    std::string text;
    ASSERT_NO_THROW(text = SaveText::Write(record));
    // Only readability is checked. Since the reader refuses bytes that are not UTF-8, the writer
    // cannot have passed these through unchanged, and the original string is not expected back.
    EXPECT_TRUE(Read(text));
}

// The prize wheel's owed prize: written only while one is owed, after every older member, read back whole; a text
// without it (every older one) owes nothing, and one of the wrong kind is ignored.
TEST_F(SaveTextTest, TheWheelsOwedPrizeIsWrittenOnlyWhileOwedAndOldTextsOweNothing) {
    AppData record = Fresh(2);
    EXPECT_EQ(SaveText::Write(record).find("spinReward"), std::string::npos) << "nothing owed, nothing written";

    // The values stand in the order in which the members are written, from Segment to
    // MultiWatched. The second prize below turns the flag off and fills in the name, so both are
    // tried each way.
    record.spinReward = {3, ENUM_REWARD::Coin, 80.0f, 4, 0, "", true};
    const std::string text = SaveText::Write(record);
    const Json json = Json::parse(text);
    // Being last keeps the older members in their places, whether or not a prize is owed.
    EXPECT_EQ(Keys(json).back(), "spinReward");
    EXPECT_EQ(Keys(json["spinReward"]),
              (std::vector<std::string>{"Segment", "Type", "Count", "Multi", "FruitID", "PuzzleName", "MultiWatched"}));
    std::optional<AppData> read = Read(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->spinReward, record.spinReward);
    record.spinReward = {1, ENUM_REWARD::ClassicCardTicket, 2.0f, 1, 0, "card2", false};
    read = Read(SaveText::Write(record));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->spinReward, record.spinReward);

    // A text of an earlier version, and one whose member is of the wrong kind.
    Json old = json;
    old.erase("spinReward");
    read = Read(old.dump());
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->spinReward.IsOwed());
    // A list with plausible values is not matched to the members by position. The read still
    // succeeds, with nothing owed.
    read = Read(R"({"spinReward":[3,1,80]})");
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->spinReward.IsOwed());
    read = Read(R"({"spinReward":{"Type":1,"Count":80}})");
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->spinReward.IsOwed()) << "without its segment nothing is owed";
}

} // namespace
} // namespace Zembrin
