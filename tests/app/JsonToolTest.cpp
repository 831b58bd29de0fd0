// Tests of the JSON reader and writer of plain records.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/AppTestFixture.h"
#include "app/JsonTool.h"

namespace Zembrin {
namespace {

// Turns JSON text into plain records through JsonTool::ToObject and back through ToString. Record
// holds Inner both as a member and in a vector, so nested values are reached by both routes, and
// the defaults are neither zero nor empty, so a kept default can be told from a cleared field. A
// failed read shows as an empty optional plus one line in the fixture's logs.
struct Inner {
    int count = 3;
    std::string name = "inner";
};
// The generated reader fills in a missing key, but throws on a null where an int or a string is
// due, so nulls must be dealt with before it runs.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Inner, count, name)

struct Record {
    int level = 1;
    std::string title = "none";
    Inner inner;
    std::vector<Inner> items;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Record, level, title, inner, items)

class JsonToolTest : public Testing::AppTest {};

TEST_F(JsonToolTest, NullMembersKeepTheirDefaultsAtEveryDepth) {
    const std::optional<Record> record = JsonTool::ToObject<Record>(
        R"({"level": null, "title": "gold", "inner": {"count": null, "name": "x"}, "items": [{"count": 9, "name": null}]})");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->level, 1);
    EXPECT_EQ(record->title, "gold");
    EXPECT_EQ(record->inner.count, 3);
    EXPECT_EQ(record->inner.name, "x");
    ASSERT_EQ(record->items.size(), 1u);
    EXPECT_EQ(record->items[0].count, 9);
    EXPECT_EQ(record->items[0].name, "inner");
    EXPECT_TRUE(logs.empty());
}

TEST_F(JsonToolTest, TextThatIsNotTheRecordGivesNothingAndALogLine) {
    // Broken syntax, a string where level needs a number, and no text at all.
    const std::vector<std::string> texts = {"{not json", R"({"level": "high"})", ""};
    for (const std::string& text : texts) {
        logs.clear();
        EXPECT_FALSE(JsonTool::ToObject<Record>(text).has_value()) << text;
        EXPECT_EQ(logs.size(), 1u) << text;
    }
}

TEST_F(JsonToolTest, WrittenTextReadsBackToTheSameRecord) {
    Record record;
    record.level = 12;
    record.title = "Bingo \"Night\"";
    record.items = {{1, "a"}, {2, "b"}};
    const std::string text = JsonTool::ToString(record);
    EXPECT_EQ(nlohmann::json::parse(text)["level"], 12);
    const std::optional<Record> back = JsonTool::ToObject<Record>(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->title, record.title);
    ASSERT_EQ(back->items.size(), 2u);
    EXPECT_EQ(back->items[1].name, "b");
    // A pair led by a string makes this an object; its null is written out, not dropped.
    EXPECT_EQ(JsonTool::ToString(nlohmann::json{{"a", nullptr}}), R"({"a":null})");
}

} // namespace
} // namespace Zembrin
