// The one blank trim of labels, settings lines, typed rows and list files.

#include "support/TextCase.h"

#include <gtest/gtest.h>

using namespace tavo;

namespace {

// With line ends kept, a CR or LF stops the trim, so " 12 \r\n" keeps the blank before its CR;
// with them trimmed, both go. A CR inside the text, as in "x\ry", stays either way.
TEST(TrimBlanks, BlanksAndTabsAndTheLineEndsOnlyWhenAsked) {
    const struct {
        std::string_view text;
        std::string_view kept;    // LineEnds::Kept
        std::string_view trimmed; // LineEnds::Trimmed
    } cases[] = {
        {"  IBM  ", "IBM", "IBM"},
        {"\tclose\t ", "close", "close"},
        {"a b", "a b", "a b"},
        {"path/a.txt\r", "path/a.txt\r", "path/a.txt"},
        {" 12 \r\n", "12 \r\n", "12"},
        {"\r\n", "\r\n", ""},
        {" \t ", "", ""},
        {"", "", ""},
        {"x\ry", "x\ry", "x\ry"},
    };
    for (const auto& c : cases) {
        // Called without a mode, which must mean LineEnds::Kept.
        EXPECT_EQ(TrimBlanks(c.text), c.kept) << c.text;
        EXPECT_EQ(TrimBlanks(c.text, LineEnds::Trimmed), c.trimmed) << c.text;
    }
}

} // namespace
