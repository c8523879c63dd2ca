/*
 * Compares the command table with lists written out here: menu items and their order, keys,
 * prompts, bars and routing levels. A second group of tests runs the data grid's sizing on small
 * grids of its own. The command tests only read shared tables, so they do not depend on one
 * another. The expected ids and texts are literals, not derived from the table, so a deliberate
 * change there has to be repeated here. The sizing tests pass in a text measure of 100 per
 * character, which lets each fitted width be worked out by counting characters.
 */
#include "shell/CommandTable.h"

#include "shell/GridSizing.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace tavo;

namespace {

// The text is the whole menu text, with any mnemonic mark and, after a tab, the keys shown beside
// the item.
struct Listed {
    std::int32_t id;
    const char* text;
};

// The order of the items counts: the test looks for each one after the place of the one before.
struct ListedMenu {
    MenuId menu;
    std::vector<Listed> items;
};

// The menus' items as the system lists them, each menu in its order. The
// workbench adds items of its own between them, and mnemonics to the Row
// and Column items.
const ListedMenu kListedMenus[] = {
    {MenuId::File,
     {{57600, "&New\tCtrl+N"},
      {57601, "&Open...\tCtrl+O"},
      {57603, "&Save\tCtrl+S"},
      {32806, "Save as Ascii file.."},
      {32807, "Save as BrainMaker file.."},
      {32808, "Save as Synaptrix file.."},
      {57602, "&Close"},
      {57606, "P&rint Setup..."},
      {57608, "Print Preview..."},
      {57607, "&Print...\tCtrl+P"},
      {57665, "E&xit"}}},
    {MenuId::Edit,
     {{57634, "&Copy selected cells\tCtrl+C"},
      {57637, "&Paste to selected cells\tCtrl+V"},
      {57635, "Erase selected cells\tCtrl+X"}}},
    {MenuId::Row,
     {{32790, "Paste to rows"},
      {32779, "Erase rows\tCtrl+E"},
      {57645, "Delete rows\tCtrl+D"},
      {32774, "Insert a new row\tCtrl+R"},
      {32827, "Add more rows"},
      {32784, "Fill rows..\tCtrl+F"},
      {32781, "Zero rows"},
      {32785, "Shift rows right"},
      {32786, "Shift rows left"}}},
    {MenuId::Column,
     {{32792, "Paste to a column"},
      {32780, "Erase columns"},
      {57647, "Delete columns"},
      {57631, "Insert a new column"},
      {32828, "Add more columns"},
      {32783, "Fill columns.."},
      {32782, "Zero columns"},
      {32787, "Shift columns up"},
      {32788, "Shift columns down"}}},
    {MenuId::Operations,
     {{32793, "Add 2 columns.."},
      {32794, "Substract 2 columns.."},
      {32795, "Multiply 2 columns.."},
      {32796, "Divide 2 columns.."},
      {32797, "Add value to column.."},
      {32798, "Subtract value from column.."},
      {32799, "Multiply value to column.."},
      {32800, "Divide column by value.."},
      {32801, "Square root of column"},
      {32805, "Absolute value of column"},
      {32818, "Statistics of column.."},
      {32812, "Detrend by differences.."},
      {32813, "Detrend by percent difference.."},
      {32814, "Detrend by log difference.."},
      {32815, "Detrend by least square.."},
      {32817, "Outliers.."}}},
    {MenuId::Indicators,
     {{32773, "TaVO indicator library\tCtrl+I"}, {32830, "User indicator library\tCtrl+U"}}},
    {MenuId::Chart,
     {{32819, "Reset all charts"},
      {32820, "Clear all charts"},
      {32821, "Update all charts"},
      {32823, "Clear selected chart"},
      {32824, "Update selected chart"},
      {32826, "Delete selected plot  \tDel"}}},
    {MenuId::Window, {{57650, "&Cascade"}, {57651, "&Tile"}}},
    {MenuId::Help, {{57664, "&About..."}, {57668, "Help on TaVO..."}}},
};

// The text without its mnemonic marks ("&&" stays one "&").
std::string WithoutMarks(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skips the mark and keeps the character after it, whatever it is. So "&New" gives "New",
        // and "&&" gives one "&", because the second is copied without being looked at again. A
        // mark at the very end has nothing to announce and is kept.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// The listed items must form a subsequence of the menu: other items may stand between them, but
// two listed ones may not change places.
TEST(CommandTable, MenusHoldTheListedItemsInTheirOrder) {
    for (const ListedMenu& listed : kListedMenus) {
        // Pointers to the table's own rows are collected, because the search below compares
        // addresses with what FindCommandRow returns.
        std::vector<const CommandRow*> items;
        for (const CommandRow& row : CommandTable())
            if (row.menu == listed.menu) items.push_back(&row);
        std::size_t at = 0; // the menu's items after the last one matched
        for (const Listed& want : listed.items) {
            SCOPED_TRACE(want.text);
            const CommandRow* row = FindCommandRow(want.id);
            // Ends the whole test, since the row is used in the checks that follow.
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->menu, listed.menu);
            // A mark the list gives stays where it is; others may be added.
            if (std::string_view(want.text).find('&') != std::string_view::npos)
                EXPECT_EQ(row->text, want.text);
            else
                EXPECT_EQ(WithoutMarks(row->text), want.text);
            // Starts after the last match, so an item that stands earlier in the menu is not found
            // and is reported as out of order.
            const auto found =
                std::find(items.begin() + static_cast<std::ptrdiff_t>(at), items.end(), row);
            EXPECT_NE(found, items.end()) << "out of order";
            // After a miss the position stays where it was, so that one misplaced item does not
            // make all the later ones fail as well.
            if (found != items.end()) at = static_cast<std::size_t>(found - items.begin()) + 1;
        }
    }
}

// The menu items as the menus show them: an item's text names its command,
// the keys after the tab are the command's first keys, a menu gives no text
// twice, and the menus are those of the menu bar.
TEST(CommandTable, MenuItemsShowTheirKeys) {
    // The insert reports false for an id that is already present, so this also shows that no menu
    // is listed twice.
    std::set<MenuId> menus;
    for (const MenuRow& m : MenuTable())
        EXPECT_TRUE(menus.insert(m.id).second);
    // The menu is part of the key: the same text may appear in two menus, but not twice in one.
    std::set<std::pair<MenuId, std::string>> texts;
    for (const CommandRow& row : CommandTable()) {
        // Commands without a menu item have no text to compare.
        if (row.menu == MenuId::None) continue;
        SCOPED_TRACE(row.text);
        EXPECT_TRUE(menus.count(row.menu));
        EXPECT_TRUE(texts.insert({row.menu, MenuTextWithoutKeys(row.text)}).second);
        const std::size_t tab = row.text.find('\t');
        // Only the first key sequence is shown in a menu. Copy shows Ctrl+C, for example, while
        // Ctrl+Ins calls the same command. An item without a tab may still have keys, and they are
        // not checked here.
        if (tab != std::string_view::npos) {
            EXPECT_EQ(row.text.substr(tab + 1), row.keys[0]);
        }
    }
}

TEST(CommandTable, RowAndColumnItemsHaveMnemonicsOfTheirOwn) {
    // Alt+R and Alt+C open the menus; a letter then picks one item only.
    for (MenuId menu : {MenuId::Row, MenuId::Column}) {
        // A fresh set for each menu: a letter may serve in both Row and Column, as only one of
        // them is open at a time.
        std::set<char> letters;
        for (const CommandRow& row : CommandTable()) {
            if (row.menu != menu) continue;
            const std::size_t amp = row.text.find('&');
            // Both conditions must hold before the letter is read: there is a mark, and a
            // character follows it.
            ASSERT_NE(amp, std::string_view::npos) << row.text;
            ASSERT_LT(amp + 1, row.text.size()) << row.text;
            // Upper and lower case count as the same letter, since the menu does not tell them
            // apart. The cast to unsigned char is needed because std::tolower is undefined for
            // negative values.
            const char letter =
                static_cast<char>(std::tolower(static_cast<unsigned char>(row.text[amp + 1])));
            EXPECT_TRUE(letters.insert(letter).second) << row.text;
            // The keys after the tab stay those of the table.
            const std::size_t tab = row.text.find('\t');
            if (tab != std::string_view::npos) {
                EXPECT_EQ(row.text.substr(tab + 1), row.keys[0]) << row.text;
            }
        }
    }
}

// Looks up commands by key text alone. Several sequences may lead to one command, as Ctrl+Z and
// Alt+Backspace do, and a text that belongs to no command gives 0, as does the empty text.
TEST(CommandTable, KeysWithoutMenuItems) {
    const std::pair<const char*, std::int32_t> keys[] = {
        {"Ctrl+Z", 57643},    {"Alt+Backspace", 57643}, {"F6", 57680},
        {"Shift+F6", 57681},  {"Ins", 32803},           {"Ctrl+Ins", 57634},
        {"Shift+Ins", 57637}, {"Shift+Del", 57635},     {"Del", 32826},
        {"Ctrl+N", 57600},    {"Ctrl+Q", 57665},        {"F1", 57668},
        {"Ctrl+W", 57602},    {"Ctrl+Alt+Q", 0},        {"", 0}};
    for (auto [k, id] : keys)
        EXPECT_EQ(CommandOfKeys(k), id) << k;
    // No key sequence is given to two commands.
    std::set<std::string_view> seen;
    // The empty key slots of a row are passed over, because they would all count as the same
    // sequence.
    for (const CommandRow& row : CommandTable())
        for (std::string_view k : row.keys)
            if (!k.empty()) {
                EXPECT_TRUE(seen.insert(k).second) << k;
            }
    // The copy-row and copy-column commands have no item and no key.
    for (std::int32_t id : {32789, 32791}) {
        // Such commands still need a row with an id, so that they can be found when something
        // other than a menu or a key calls them.
        const CommandRow* row = FindCommandRow(id);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->text.empty());
        EXPECT_TRUE(row->keys[0].empty());
    }
}

// Prompts are compared exactly, with their spelling and double blanks. 33003 is listed although
// its prompt says "unused": the sizing bar has a button with that id, so its row must stay.
TEST(CommandTable, ThePromptsOfTheProgramsOwnCommands) {
    const std::pair<std::int32_t, const char*> prompts[] = {
        {121, "Open/Close the Clipper"},
        {32773, "Select an indicator from the library TaVO.LIB"},
        {32774, "Insert a new row"},
        {32779, "Erase the contents of the selected rows"},
        {32780, "Erase the selected columns"},
        {32781, "Set rows to zero"},
        {32782, "Set columns to zero"},
        {32783, "Fill columns with numbers"},
        {32784, "Fill rows with numbers"},
        {32785, "Shift row contents to the right"},
        {32786, "Shift row contents to the left"},
        {32787, "Shift contents of column up"},
        {32788, "Shift contents of columns down"},
        {32790, "Paste the copied content to the selected rows"},
        {32792, "Paste copied content to the selected column"},
        {32793, "Add the contents of 2 columns"},
        {32794, "Substract the contents of a column from another"},
        {32795, "Multiply the contents of 2 columns"},
        {32796, "Divide the contents of a column by another"},
        {32797, "Add a value to a column"},
        {32798, "Subtract a value from a column"},
        {32799, "Multiply the contents of a column by a value"},
        {32800, "Divide the content of a column by a value"},
        {32801, "Calculate the square root of a column"},
        {32804, "Make the palette be 2 buttons wide."},
        {32805, "Find the absolute value of a column"},
        {32806, "Save the active file as ASCII data file"},
        {32807, "Save the active file as BrainMaker data file"},
        {32808, "Save the active file as Synaptrix data file"},
        {32812, "Detrend the column by taking the first differences"},
        {32813, "Detrend a column by taking the first difference in percent"},
        {32814, "Detrend a column by taking the logarithm"},
        {32815, "Detrend a column by taking the least square"},
        {32818, "Calculate the statistics of a column (mean, max, min, standard variation, etc)"},
        {32819, "Reset all the charts to their original forms"},
        {32820, "Clear all the charts"},
        {32821, "Update all the charts (to reflect changes in the grid cells)"},
        {32823, "Clear the selected chart  (Click on a chart to select it)."},
        {32824, "Update the selected chart (to reflect changes in the grid cells)"},
        {32826, "Delete a selected plot in a chart (click on the plot to select it)"},
        {32827, "Add a number of rows"},
        {32828, "Add a number of columns"},
        {32830, "Select an indicator from the library USER.LIB"},
        {32900, "Makes the Dialog Bar the topmost (z ordering) window"},
        {32901, "View the short form of the toolbar."},
        {32902, "View the long form of the toolbar."},
        {32905, "Make the palette be 3 buttons wide."},
        {33000, "Restore size of data grid"},
        {33001, "Increase width of data grid"},
        {33002, "Increase height of data grid"},
        {33003, "unused"},
        {33004, "Shift chart divider to left"},
        {33005, "Shift chart divider to right"},
        {33006, "Restore width of plots in chart"},
        {33007, "Increase width of plots in chart"},
        {33008, "Maximum width of plots in chart"},
        {33009, "Increase height of charts"},
        {33010, "Reduce height of charts"},
        {33011, "Restore size of charts"},
        // The framework's own commands keep its standard prompts.
        {57600, "Create a new document"},
        {57601, "Open an existing document"},
        {57603, "Save the active document"},
        {57602, "Close the active document"},
        {57607, "Print the active document"},
        {57665, "Quit the application; prompts to save documents"},
        {57634, "Copy the selection and put it on the Clipboard"},
        {57637, "Insert Clipboard contents"},
        {57664, "Display program information, version number and copyright"},
        {57650, "Arrange windows so they overlap"},
        {57651, "Arrange windows as non-overlapping tiles"},
    };
    for (auto [id, prompt] : prompts) {
        const CommandRow* row = FindCommandRow(id);
        // Ends the test at the first missing id, as the prompt is read through the pointer.
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->prompt, prompt) << id;
    }
}

// An id given twice would make the lookup by id ambiguous. Commands outside this file's prompt
// list are held only to having some prompt.
TEST(CommandTable, IdsAreUniqueAndEveryCommandHasAPrompt) {
    std::set<std::int32_t> ids;
    for (const CommandRow& row : CommandTable()) {
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        EXPECT_FALSE(row.prompt.empty()) << row.id;
        // Holds in both directions: a row in a menu must have a text, and a row without a menu
        // must have none.
        EXPECT_EQ(row.text.empty(), row.menu == MenuId::None) << row.id;
    }
}

// The order of the buttons is part of what is checked, gaps included. Of the tool palette only the
// number of buttons is fixed here, together with the rule that its ids are known.
TEST(CommandTable, BarsAndPalettesNameKnownCommands) {
    // The lists are copied to vectors so that they can be compared whole and printed on failure.
    // Each function is called once for the beginning and once for the end, so both calls must
    // refer to the same stored list.
    const std::vector<std::int32_t> longForm(MainToolbarLong().begin(), MainToolbarLong().end());
    EXPECT_EQ(longForm, (std::vector<std::int32_t>{57601, 57600, 57603, 0, 0, 57664, 0, 0, 57635,
                                                   57634, 57637, 57668}));
    const std::vector<std::int32_t> shortForm(MainToolbarShort().begin(), MainToolbarShort().end());
    EXPECT_EQ(shortForm, (std::vector<std::int32_t>{-1, -1, 57601, 57600, 57603, 0, 57664}));
    const std::vector<std::int32_t> sizing(SizingBarButtons().begin(), SizingBarButtons().end());
    EXPECT_EQ(sizing,
              (std::vector<std::int32_t>{33000, 33001, 33002, 33003, 0, 0, 33004, 33005, 0, 0,
                                         33006, 33007, 33008, 0, 0, 33009, 33010, 33011}));
    const std::vector<std::int32_t> small(SmallPaletteButtons().begin(),
                                          SmallPaletteButtons().end());
    EXPECT_EQ(small, (std::vector<std::int32_t>{57601, 32773, 121, 57603, 57665}));
    EXPECT_EQ(ToolPaletteButtons().size(), 12u);
    for (auto list : {MainToolbarLong(), MainToolbarShort(), SizingBarButtons(),
                      SmallPaletteButtons(), ToolPaletteButtons()})
        for (std::int32_t id : list)
            if (id > 0) {
                EXPECT_NE(FindCommandRow(id), nullptr) << id;
            }
}

// A sample of ids for each of the four levels, not the full table. Neighbours in a menu can
// differ: Save is handled at the frame, Print at the view.
TEST(CommandTable, LevelsOfRouting) {
    const std::pair<std::int32_t, CommandLevel> levels[] = {
        {57600, CommandLevel::Application}, {57601, CommandLevel::Application},
        {57664, CommandLevel::Application}, {57668, CommandLevel::Application},
        {57603, CommandLevel::Frame},       {57602, CommandLevel::Frame},
        {32773, CommandLevel::Frame},       {57607, CommandLevel::View},
        {57634, CommandLevel::View},        {32793, CommandLevel::View},
        {120, CommandLevel::MainFrame},     {33000, CommandLevel::MainFrame},
        {32803, CommandLevel::MainFrame},   {57650, CommandLevel::MainFrame}};
    for (auto [id, level] : levels)
        EXPECT_EQ(FindCommandRow(id)->level, level) << id;
}

// Cuts the text at the tab, then drops the blanks left before it and the mnemonic marks. "Delete
// selected plot  \tDel" shows the blanks, and "&&" comes out as a single "&".
TEST(CommandTable, MenuTextWithoutKeys) {
    EXPECT_EQ(MenuTextWithoutKeys("&Open...\tCtrl+O"), "Open...");
    EXPECT_EQ(MenuTextWithoutKeys("Delete selected plot  \tDel"), "Delete selected plot");
    EXPECT_EQ(MenuTextWithoutKeys("Grid && Chart Control"), "Grid & Chart Control");
    EXPECT_EQ(MenuTextWithoutKeys("E&xit"), "Exit");
}

// Texts measured at 100 twips a character.
std::int32_t HundredPerChar(std::string_view t) {
    // Stands in for a real font, so the widths do not depend on the machine. Blanks count like any
    // other character.
    return static_cast<std::int32_t>(t.size()) * 100;
}

// Restore measures the contents, while the two enlarging functions multiply the present size. All
// three leave the label row's height and the width of the row-number column alone.
TEST(DataGridSizing, RestoreFitsThenEnlargeKeepsProportions) {
    Grid g;
    g.SetRows(30);
    g.SetCols(20);
    g.SetColWidth(0, 460);
    // A width set by hand on a column that stays empty; Restore must bring it back to 600.
    g.SetColWidth(3, 2000);
    g.SetCell(0, 2, "Vol");
    g.SetCell(5, 2, "1204  "); // the padding is shown too: 600
    g.SetCell(0, 4, "Close");
    g.SetCell(7, 4, "6877.0000"); // 900
    RestoreDataGridSize(g, HundredPerChar);
    EXPECT_EQ(g.ColWidth(0), 460); // the row numbers keep theirs
    EXPECT_EQ(g.RowHeight(0), Grid::kDefaultRowHeight);
    EXPECT_EQ(g.ColWidth(2), 600);
    EXPECT_EQ(g.ColWidth(3), 600); // an empty column: the restored width
    EXPECT_EQ(g.ColWidth(4), 900);
    for (int r = 1; r < 30; ++r)
        EXPECT_EQ(g.RowHeight(r), 360);

    // Each column grows by 1.2, truncated: 600 -> 720 -> 864, 900 -> 1080 -> 1296.
    for (auto [narrow, wide] : {std::pair{720, 1080}, std::pair{864, 1296}}) {
        // Works on the width left by the previous step, so repeated calls add up.
        IncreaseDataGridWidth(g);
        EXPECT_EQ(g.ColWidth(1), narrow);
        EXPECT_EQ(g.ColWidth(19), narrow);
        EXPECT_EQ(g.ColWidth(4), wide);
    }
    // Heights grow by 1.2 as well and are truncated at each step: 360 gives 432, then 518.4
    // becomes 518, and 518 gives 621.6, kept as 621. Without the truncation in between the last
    // one would be 622.
    for (int expected : {432, 518, 621}) {
        IncreaseDataGridHeight(g);
        EXPECT_EQ(g.RowHeight(1), expected);
        EXPECT_EQ(g.RowHeight(29), expected);
    }
    // The label row and the row-number column have not grown with the rest after two width steps
    // and three height steps.
    EXPECT_EQ(g.RowHeight(0), Grid::kDefaultRowHeight);
    EXPECT_EQ(g.ColWidth(0), 460);
    // Restore brings the fitted widths back.
    RestoreDataGridSize(g, HundredPerChar);
    // The width is measured anew from "6877.0000", nine characters, and not computed back from the
    // enlarged 1296.
    EXPECT_EQ(g.ColWidth(4), 900);
    EXPECT_EQ(g.RowHeight(1), 360);
}

// The width comes from the widest text among the label and the first kFitSampleRows data rows, so
// a long column need not be read to its end.
TEST(DataGridSizing, FittingLooksAtTheLabelAndTheFirstRows) {
    Grid g;
    // Leaves rows beyond the sample, so that there is a place for a long text the fitting must not
    // see.
    g.SetRows(kFitSampleRows + 11);
    g.SetCols(4);
    g.SetCell(0, 1, "Open interest"); // the label is the widest
    g.SetCell(1, 1, "12");
    g.SetCell(kFitSampleRows, 2, "123456789012");        // the last row looked at
    g.SetCell(kFitSampleRows + 1, 3, "123456789012345"); // beyond the sample
    g.SetCell(0, 3, "A");
    // With a minimum of 0 the texts alone decide: 13 characters give 1300 and 12 give 1200. Column
    // 3 gets 100 from its label "A", since its 15 characters stand one row too low.
    FitDataColumns(g, 3, HundredPerChar, 0);
    EXPECT_EQ(g.ColWidth(1), 1300);
    EXPECT_EQ(g.ColWidth(2), 1200);
    EXPECT_EQ(g.ColWidth(3), 100);
    // Only the columns asked for; at least the minimum.
    g.SetColWidth(3, 5000);
    // The second argument is the last column to fit, so column 3 keeps the 5000 set by hand. The
    // minimum raises column 2 from 1200 to 1250 and leaves the wider column 1 at 1300.
    FitDataColumns(g, 2, HundredPerChar, 1250);
    EXPECT_EQ(g.ColWidth(1), 1300);
    EXPECT_EQ(g.ColWidth(2), 1250);
    EXPECT_EQ(g.ColWidth(3), 5000);
}

} // namespace
