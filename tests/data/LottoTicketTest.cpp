// The stored lotto ticket and draw: what reads as one and what does not, their written form, and the calendar
// days a ticket is kept and drawn on.
#include <gtest/gtest.h>

#include <string>

#include "app/DateTime.h"
#include "data/LottoDrawResult.h"
#include "data/LottoTicket.h"
#include "support/ScopedTimeZone.h"

namespace Zembrin {
namespace {

// Six numbers of two digits, 01 07 19 22 33 and the special 13, then 19 characters of date and
// time with nothing between: 12 + 19 = 31 characters.
constexpr const char* TICKET = "0107192233132024-03-07 10:11:12";

TEST(LottoTicketTest, AStoredTicketReadsBackAsWrittenAndItsDayIsItsLocalDate) {
    std::string why;
    const std::optional<LottoTicket> ticket = LottoTicket::Read(TICKET, why);
    ASSERT_TRUE(ticket) << why;
    EXPECT_EQ(ticket->numbers, (LottoTicket::Numbers{1, 7, 19, 22, 33, 13}));
    EXPECT_EQ(ticket->submitted, "2024-03-07 10:11:12");
    EXPECT_EQ(ticket->submittedDay, LottoTicket::DayNumber(2024, 3, 7));
    // Writing the parts read must give the same characters again, leading zeros included, since 1
    // has to come out as "01".
    EXPECT_EQ(LottoTicket::Write(ticket->numbers, ticket->submitted), TICKET);
    EXPECT_EQ(LottoTicket::Write(ticket->numbers, ticket->submitted).size(), LottoTicket::TEXT_LENGTH);
}

TEST(LottoTicketTest, ATextThatIsNoTicketIsRefusedWithItsReason) {
    // Together with the accepted texts below, the table fixes the ranges: normal numbers run from
    // 1 to 69 and may not repeat, the special one from 1 to 26. The text with the two raw bytes is
    // split into two literals because a hex escape would otherwise run on into the digits after
    // it.
    const struct {
        const char* text;
        const char* what;
    } cases[] = {
        {"", "empty"},
        {"0107192233132024-03-07 10:11:1", "one character short"},
        {"0107192233132024-03-07 10:11:12 ", "one character long"},
        {"01071922331 2024-03-07 10:11:12", "a number that is not two digits"},
        {"0107192233-32024-03-07 10:11:12", "a sign in a number"},
        {"0007192233132024-03-07 10:11:12", "a normal number 0"},
        {"7007192233132024-03-07 10:11:12", "a normal number 70"},
        {"0107192233272024-03-07 10:11:12", "a special number 27"},
        {"0107192233002024-03-07 10:11:12", "a special number 0"},
        {"0107191933132024-03-07 10:11:12", "a normal number twice"},
        {"0107192233132024-02-30 10:11:12", "the 30th of February"},
        {"0107192233132023-02-29 10:11:12", "the 29th of February of a common year"},
        {"0107192233132024-13-07 10:11:12", "a thirteenth month"},
        {"0107192233132024-03-07 24:00:00", "hour 24"},
        {"0107192233132024-03-07 10:60:12", "minute 60"},
        {"0107192233132024/03/07 10:11:12", "other separators"},
        {"0107192233131969-12-31 23:59:59", "before 1970"},
        {"\xff\xfe"
         "07192233132024-03-07 10:11:12",
         "bytes that are no digits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new string for each case, so a reason left by the case before cannot pass for this
        // one's.
        std::string why;
        EXPECT_FALSE(LottoTicket::Read(c.text, why));
        EXPECT_FALSE(why.empty());
    }
    std::string why;
    EXPECT_TRUE(LottoTicket::Read("0107192233132024-02-29 23:59:59", why)) << "a leap day: " << why;
    EXPECT_TRUE(LottoTicket::Read("6968676665262024-03-07 00:00:00", why)) << "the highest numbers: " << why;
    // The sixth number 01 repeats the first one. The rule against repeats covers the five normal
    // numbers and leaves the special one out.
    EXPECT_TRUE(LottoTicket::Read("0102030405012024-03-07 00:00:00", why)) << "the special may equal a normal";
}

TEST(LottoTicketTest, ATicketIsKeptOnItsDayAndTheNextAndDueOnlyOnTheNext) {
    std::string why;
    const LottoTicket ticket = *LottoTicket::Read(TICKET, why);
    // A ticket of day 19789 is kept on 19789 and 19790 and is due on 19790. From 19791 on it is
    // neither, and the same holds for a clock that stands before its day.
    const int32_t day = LottoTicket::DayNumber(2024, 3, 7);
    EXPECT_TRUE(ticket.IsKeptOn(day));
    EXPECT_FALSE(ticket.IsDueOn(day));
    EXPECT_TRUE(ticket.IsKeptOn(day + 1));
    EXPECT_TRUE(ticket.IsDueOn(day + 1));
    EXPECT_FALSE(ticket.IsKeptOn(day + 2));
    EXPECT_FALSE(ticket.IsDueOn(day + 2));
    EXPECT_FALSE(ticket.IsKeptOn(day - 1)) << "a ticket from a later day than the clock's";
    // Across a month's and a year's end, and a leap day.
    EXPECT_EQ(LottoTicket::DayNumber(2024, 3, 1) - LottoTicket::DayNumber(2024, 2, 29), 1);
    EXPECT_EQ(LottoTicket::DayNumber(2025, 1, 1) - LottoTicket::DayNumber(2024, 12, 31), 1);
    // Day numbers count from 1 January 1970 as day 0, which makes the distance between two dates a
    // plain subtraction.
    EXPECT_EQ(LottoTicket::DayNumber(1970, 1, 1), 0);
    EXPECT_EQ(LottoTicket::DayNumber(2024, 3, 7), 19789);
}

TEST(LottoTicketTest, TheDayOfAMomentIsTheLocalCalendarDate) {
    // 23:30 UTC on 7 March is already 8 March fourteen hours east of Greenwich.
    Testing::ScopedTimeZone zone("XST-14");
    // The moment lies 84600 seconds after midnight UTC. Fourteen hours more make it 13:30 on the
    // 8th. The zone text says -14 because POSIX counts hours west of Greenwich as positive.
    const DateTime moment = DateTime::FromUnixSeconds(1709854200);
    EXPECT_EQ(LottoTicket::DayOf(moment), LottoTicket::DayNumber(2024, 3, 8));
}

TEST(LottoDrawResultTest, AStoredDrawReadsOnlyWhenItsBallsGiveItsLevelOnTheTicket) {
    std::string why;
    const LottoTicket ticket = *LottoTicket::Read(TICKET, why);
    // Against the ticket 1 7 19 22 33 with special 13, the balls 1, 19 and 33 match and so does
    // the special, which is level 5. The text is the level's digit followed by six numbers of two
    // digits, 13 characters in all.
    const LottoDrawResult five{5, {1, 50, 19, 60, 33, 13}};
    EXPECT_EQ(five.Write(), "5015019603313");
    const std::optional<LottoDrawResult> read = LottoDrawResult::Read(five.Write(), ticket, why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(*read, five);

    // The first digit is not taken on its word: Read works the level out again from the balls and
    // the ticket. The third case has sound balls for level 5 behind a 4 and is refused.
    const struct {
        const char* text;
        const char* what;
    } cases[] = {
        {"501501960331", "one character short"},
        {"50150196033130", "one character long"},
        {"4015019603313", "balls of level 5 stored as level 4"},
        {"5015019603399", "a ball out of range"},
        {"5015050603313", "a normal ball twice"},
        {"5O15019603313", "a letter"},
        {"", "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(LottoDrawResult::Read(c.text, ticket, why));
    }
}

TEST(LottoDrawResultTest, TheLevelOfBallsCountsTheNormalMatchesAnywhereAndTheSpecialOne) {
    const LottoTicket::Numbers ticket{1, 7, 19, 22, 33, 13};
    // With the special ball, 0 to 5 normal matches give levels 1, 2, 3, 5, 7 and 9. Without it, 3,
    // 4 and 5 matches give 4, 6 and 8, no match gives 0, and one or two matches give -1. Position
    // does not count: 33 22 19 matches three numbers although the ticket holds them in another
    // order.
    const struct {
        LottoTicket::Numbers drawn;
        int32_t level;
    } cases[] = {
        {{2, 3, 4, 5, 6, 8}, 0},    {{2, 3, 4, 5, 6, 13}, 1},   {{7, 3, 4, 5, 6, 13}, 2},    {{2, 1, 4, 5, 6, 13}, 2},
        {{1, 7, 4, 5, 6, 13}, 3},   {{1, 7, 19, 5, 6, 8}, 4},   {{33, 22, 19, 5, 6, 13}, 5}, {{1, 7, 19, 22, 6, 8}, 6},
        {{1, 7, 19, 22, 6, 13}, 7}, {{1, 7, 19, 22, 33, 8}, 8}, {{1, 7, 19, 22, 33, 13}, 9}, {{1, 2, 3, 4, 5, 8}, -1},
        {{1, 7, 3, 4, 5, 8}, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LottoDrawResult::LevelOf(ticket, c.drawn), c.level);
    }
}

} // namespace
} // namespace Zembrin
