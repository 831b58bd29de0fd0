// Tests of the shared constants and enumerations.
#include <cctype>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "app/AppTestFixture.h"
#include "app/ConstData.h"
#include "app/Enums.h"

namespace Zembrin {
namespace {

class ConstDataTest : public Testing::AppTest {};

TEST_F(ConstDataTest, TextKeysAreDistinctUpperSnakeCaseNames) {
    std::set<std::string_view> seen;
    for (std::string_view key : ConstData::ALL_TEXT_KEYS) {
        // insert() returns false in its second member when the key is already in the set, so a
        // repeated key fails here and is named.
        EXPECT_TRUE(seen.insert(key).second) << "twice: " << key;
        for (char c : key) {
            // The character functions are undefined for negative values other than EOF, which a
            // plain char can hold, hence the casts.
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) ||
                        c == '_')
                << key;
        }
    }
    // Compared as a string_view, so the characters count; EXPECT_EQ on two C strings would compare
    // their addresses.
    EXPECT_EQ(std::string_view(ConstData::TICKETS_NOT_ENOUGH_TXT), "TICKETS_NOT_ENOUGH_TXT");
}

TEST_F(ConstDataTest, EnumerationsKeepTheirNumbersAndNames) {
    struct Case {
        // Held as int so that values of different enumerations fit in one table.
        int number;
        int expected;
        std::string name;
        std::string expectedName;
    };
    // The last row casts 99, expected to match no reward, so its name must fall back to "Unknown";
    // its number check holds trivially.
    const Case cases[] = {
        {static_cast<int>(UI_CANVAS_TYPE::Balloon), 6, ToString(UI_CANVAS_TYPE::Balloon), "Balloon"},
        {static_cast<int>(ENUM_SCENE_TYPE::UKBuyCard), 2, ToString(ENUM_SCENE_TYPE::UKBuyCard), "UKBuyCard"},
        {static_cast<int>(ENUM_GAME_STATUS::Pause), 4, ToString(ENUM_GAME_STATUS::Pause), "Pause"},
        {static_cast<int>(ENUM_GAME_STATUS::Win), 6, ToString(ENUM_GAME_STATUS::Win), "Win"},
        {static_cast<int>(ENUM_GAME_NUM_STATE::Marked), 2, ToString(ENUM_GAME_NUM_STATE::Marked), "Marked"},
        {static_cast<int>(ENUM_REWARD::LuckyClover), 12, ToString(ENUM_REWARD::LuckyClover), "LuckyClover"},
        {static_cast<int>(ENUM_REWARD::Wheel), 14, ToString(ENUM_REWARD::Wheel), "Wheel"},
        {99, 99, ToString(static_cast<ENUM_REWARD>(99)), "Unknown"},
    };
    for (const Case& c : cases) {
        // The name is added because two bare numbers would not tell which row failed.
        EXPECT_EQ(c.number, c.expected) << c.expectedName;
        EXPECT_EQ(c.name, c.expectedName);
    }
}

} // namespace
} // namespace Zembrin
