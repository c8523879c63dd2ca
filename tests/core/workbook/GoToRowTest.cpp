/*
 * Checks how typed text becomes a row to go to. ParseDateText turns a date into a yyyymmdd key or
 * gives nothing, and FindGoToRow answers with a data row, or with row 0 and a message when the
 * text leads nowhere. The date column decides how a text of digits is taken: a matching date wins,
 * and otherwise the digits may still be a row number. Table builds the small workbook with dates
 * that the lookup tests share.
 */
#include "workbook/GoToRow.h"

#include <gtest/gtest.h>

using namespace tavo;

namespace {

TEST(GoToRow, DateTexts) {
    // Packed digits count their years from 1900: 1010315 plus 19000000 gives 20010315, and 50103
    // gives 19050103. Eight digits carry the full year already.
    const std::pair<const char*, DateKey> dates[] = {
        {"950103", 19950103},     {"950103  ", 19950103},    {"1010315", 20010315},
        {"20010315", 20010315},   {"2001-03-15", 20010315},  {"2001/3/5", 20010305},
        {"03/15/2001", 20010315}, {"950103.0000", 19950103}, {"50103", 19050103},
    };
    for (auto [text, key] : dates) {
        ASSERT_TRUE(ParseDateText(text).has_value()) << text;
        EXPECT_EQ(*ParseDateText(text), key) << text;
    }
    for (const char* text : {"", "abc", "951303", "950132", "15.03", "2001-03/15", "1.5000", "12"})
        EXPECT_FALSE(ParseDateText(text).has_value()) << text;
}

struct Table {
    Workbook wb;
    // Rows of dates (or any texts) in column 1, the date role on it.
    explicit Table(std::initializer_list<const char*> dates, bool dateRole = true) {
        wb.data.SetRows(static_cast<std::int32_t>(dates.size()) + 1);
        wb.data.SetCols(3);
        std::int32_t r = 1;
        for (const char* d : dates)
            wb.data.SetCell(r++, 1, d);
        // The role holds the column less one, so 0 puts the date on grid column 1.
        if (dateRole) wb.roles[kRoleDate] = 0;
    }
};

TEST(GoToRow, NumbersAndDates) {
    Table t({"950103", "950104", "950105", "950109", "950110", "1000103", "1000104"});
    struct Case {
        const char* input;
        std::int32_t row;
    };
    // A date between two rows goes to the later one: 1999-12-31 lands on row 6, which holds
    // 1000103.
    const Case cases[] = {
        {"3", 3},          {" 7 ", 7},      {"950105", 3},
        {"1995-01-09", 4}, {"950106", 4}, // a weekend: the next day there is
        {"1999-12-31", 6}, {"20000104", 7}, {"01/04/2000", 7},
    };
    for (const Case& c : cases) {
        const GoToResult found = FindGoToRow(t.wb, c.input);
        EXPECT_EQ(found.row, c.row) << c.input;
        EXPECT_TRUE(found.message.empty()) << c.input;
    }
    // Rows run from 1 to 7, so 0 and 8 both miss; 2000-01-05 lies after the last date, with no
    // later row to take.
    const char* failing[] = {"0", "8", "", "abc", "2000-01-05"};
    for (const char* input : failing) {
        const GoToResult found = FindGoToRow(t.wb, input);
        EXPECT_EQ(found.row, 0) << input;
        EXPECT_FALSE(found.message.empty()) << input;
    }
    EXPECT_EQ(FindGoToRow(t.wb, "8").message, "There is no row 8: the rows are numbered 1 to 7.");
}

TEST(GoToRow, LongNumbersFallBackToRowsWithoutADate) {
    Workbook wb;
    wb.data.SetRows(200001);
    // No date column: six digits are a row number.
    EXPECT_EQ(FindGoToRow(wb, "150000").row, 150000);
    EXPECT_FALSE(FindGoToRow(wb, "2001-03-15").message.empty());
    // A date column without that date: the row number.
    wb.roles[kRoleDate] = 0;
    wb.data.SetCol(1);
    wb.data.SetCell(1, 1, "950103");
    EXPECT_EQ(FindGoToRow(wb, "950103").row, 1);
    EXPECT_EQ(FindGoToRow(wb, "150000").row, 150000);
}

} // namespace
