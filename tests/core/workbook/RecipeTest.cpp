// Recipe texts: words written so that they read back unchanged, comments
// and blank lines skipped, bad lines named by number, paths relative to the
// recipe's folder.

#include "workbook/Recipe.h"

#include "workbook/Workbook.h"

#include <gtest/gtest.h>

using namespace tavo;

namespace {

TEST(Recipe, WordsReadBackUnchanged) {
    // Each word is one the writer could get wrong: an empty word, blanks, quotes, a comment sign,
    // control bytes and bytes above 127. The word with a NUL inside is given its length of 8,
    // since a plain literal would end at the NUL.
    const std::vector<std::string> words = {
        "sma",
        "",
        "two words",
        "quote\"inside",
        "back\\slash",
        "#hash",
        "tab\there",
        "line\nbreak",
        std::string("nul\0byte", 8),
        "\x7f\x01",
        "caf\xc3\xa9",
        "1=-0.25",
    };
    Recipe recipe;
    recipe.Add(words);
    std::vector<RecipeLine> lines;
    std::string error;
    ASSERT_TRUE(Recipe::Parse(recipe.Text({}), lines, error)) << error;
    ASSERT_EQ(lines.size(), 1u);
    // The twelve words must come back as one step on one line, so the line break inside a word has
    // to be written as an escape.
    EXPECT_EQ(lines[0].words, words);
    EXPECT_EQ(lines[0].line, 3); // after the two comment lines of the header
}

TEST(Recipe, ParsesLinesCommentsAndReportsBadLines) {
    // The steps and lineNumbers run in parallel, one entry for each parsed line; error is compared
    // only when ok is false.
    struct Case {
        const char* text;
        bool ok;
        std::vector<std::vector<std::string>> steps;
        std::vector<std::int32_t> lineNumbers;
        const char* error;
    };
    const Case cases[] = {
        {"new\r\n\r\n# a comment\r\ndump --header # trailing\r\n",
         true,
         {{"new"}, {"dump", "--header"}},
         {1, 4},
         ""},
        {"  cell 1 2 \"a # b\"\n", true, {{"cell", "1", "2", "a # b"}}, {1}, ""},
        {"cell 1 2 \"\\x41\\x4a\"", true, {{"cell", "1", "2", "AJ"}}, {1}, ""},
        {"new\ncell 1 2 \"open\n", false, {}, {}, "line 2: a quoted word is not closed"},
        {"cell 1 2 \"\\q\"", false, {}, {}, "line 1: bad escape \\q"},
        {"cell 1 2 \"\\x4\"", false, {}, {}, "line 1: bad \\x escape"},
        {"new\n\nnew \\ x", false, {}, {}, "line 3: unexpected character"},
        {"", true, {}, {}, ""},
    };
    for (const Case& c : cases) {
        std::vector<RecipeLine> lines;
        std::string error;
        EXPECT_EQ(Recipe::Parse(c.text, lines, error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(error, c.error) << c.text;
            continue;
        }
        // This has to stop the test on a mismatch, because the loop below indexes steps and
        // lineNumbers by the parsed lines.
        ASSERT_EQ(lines.size(), c.steps.size()) << c.text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].words, c.steps[i]) << c.text;
            EXPECT_EQ(lines[i].line, c.lineNumbers[i]) << c.text;
        }
    }
}

TEST(Recipe, OpenPathsRelativeToTheRecipesFolderWhenInside) {
    Recipe recipe;
    recipe.Add({"open", "ascii", "/data/month/prices.txt"});
    recipe.Add({"open", "metastock", "/elsewhere/MS", "--security", "2", "--all"});
    recipe.Add({"cell", "1", "1", "/data/month/x"}); // not a path: left alone
    // With /data as the folder, /data/month/prices.txt is shortened to month/prices.txt, while
    // /elsewhere/MS lies outside it and stays absolute.
    const std::string text = recipe.Text("/data");
    // The line breaks on both sides make the search match a whole line, so a longer path ending
    // the same way would not pass.
    EXPECT_NE(text.find("\nopen ascii month/prices.txt\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nopen metastock /elsewhere/MS --security 2 --all\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\ncell 1 1 /data/month/x\n"), std::string::npos) << text;
}

TEST(Recipe, FloatsReadBackExactly) {
    // The text needs enough digits to give back the same float. 3.4028e38 is close to the largest
    // float, where a text rounded too far up would make std::stof throw.
    for (float f : {14.0f, 0.1f, 2.5e-7f, 3.4028e38f, -0.0f, 12345.678f}) {
        const std::string t = RecipeFloat(f);
        EXPECT_EQ(std::stof(t), f) << t;
    }
    EXPECT_EQ(RecipeFloat(14.0f), "14");
}

TEST(Recipe, TypedEditsAndNewWorkbooksAreRecorded) {
    Workbook wb;
    // Starting without a loader is itself recorded, as the step "new".
    wb.InitialUpdate(nullptr);
    ASSERT_EQ(wb.recipe.Steps().size(), 1u);
    EXPECT_EQ(wb.recipe.Steps()[0], RecipeStep{"new"});
    wb.data.SetRow(3);
    wb.data.SetCol(2);
    wb.BoxTextChanged("12.5");
    // Typing only marks the edit as pending; the commit writes the cell and records it with row,
    // column and text.
    wb.CommitPendingEdit();
    wb.CommitPendingEdit(); // nothing pending: nothing recorded
    ASSERT_EQ(wb.recipe.Steps().size(), 2u);
    EXPECT_EQ(wb.recipe.Steps()[1], (RecipeStep{"cell", "3", "2", "12.5"}));
}

} // namespace
