#include "shell/CommandTable.h"

#include "shell/GridSizing.h"

#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace tavo;

namespace {

struct Expected {
    std::int32_t id;
    MenuId menu;
    const char* text;
    const char* key1;
    const char* key2;
};

// The menus as the user sees them, item by item.
const Expected kMenuItems[] = {
    {57600, MenuId::File, "&New\tCtrl+N", "Ctrl+N", ""},
    {57601, MenuId::File, "&Open...\tCtrl+O", "Ctrl+O", ""},
    {32840, MenuId::File, "Open CSV file..", "Ctrl+Shift+O", ""},
    {57603, MenuId::File, "&Save\tCtrl+S", "Ctrl+S", ""},
    {32806, MenuId::File, "Save as Ascii file..", "", ""},
    {32807, MenuId::File, "Save as BrainMaker file..", "", ""},
    {32808, MenuId::File, "Save as Synaptrix file..", "", ""},
    {32841, MenuId::File, "Save as CSV file..", "", ""},
    {32850, MenuId::File, "Save &recipe...", "", ""},
    {32851, MenuId::File, "&Export for training...", "", ""},
    {57602, MenuId::File, "&Close", "Ctrl+W", "Ctrl+F4"},
    {57606, MenuId::File, "P&rint Setup...", "", ""},
    {57608, MenuId::File, "Print Preview...", "", ""},
    {57607, MenuId::File, "&Print...\tCtrl+P", "Ctrl+P", ""},
    {57665, MenuId::File, "E&xit", "Ctrl+Q", ""},
    {57643, MenuId::Edit, "&Undo\tCtrl+Z", "Ctrl+Z", "Alt+Backspace"},
    {32852, MenuId::Edit, "&Redo\tCtrl+Y", "Ctrl+Y", "Ctrl+Shift+Z"},
    {57634, MenuId::Edit, "&Copy selected cells\tCtrl+C", "Ctrl+C", "Ctrl+Ins"},
    {57637, MenuId::Edit, "&Paste to selected cells\tCtrl+V", "Ctrl+V", "Shift+Ins"},
    {57635, MenuId::Edit, "Erase selected cells\tCtrl+X", "Ctrl+X", "Shift+Del"},
    {32842, MenuId::Edit, "&Go to row...\tCtrl+G", "Ctrl+G", ""},
    {32790, MenuId::Row, "&Paste to rows", "", ""},
    {32779, MenuId::Row, "&Erase rows\tCtrl+E", "Ctrl+E", ""},
    {57645, MenuId::Row, "&Delete rows\tCtrl+D", "Ctrl+D", ""},
    {32774, MenuId::Row, "&Insert a new row\tCtrl+R", "Ctrl+R", ""},
    {32827, MenuId::Row, "&Add more rows", "", ""},
    {32784, MenuId::Row, "&Fill rows..\tCtrl+F", "Ctrl+F", ""},
    {32781, MenuId::Row, "&Zero rows", "", ""},
    {32785, MenuId::Row, "Shift rows &right", "", ""},
    {32786, MenuId::Row, "Shift rows &left", "", ""},
    {32792, MenuId::Column, "&Paste to a column", "", ""},
    {32780, MenuId::Column, "&Erase columns", "", ""},
    {57647, MenuId::Column, "&Delete columns", "", ""},
    {57631, MenuId::Column, "&Insert a new column", "", ""},
    {32828, MenuId::Column, "&Add more columns", "", ""},
    {32783, MenuId::Column, "&Fill columns..", "", ""},
    {32782, MenuId::Column, "&Zero columns", "", ""},
    {32787, MenuId::Column, "Shift columns &up", "", ""},
    {32788, MenuId::Column, "Shift columns d&own", "", ""},
    {32793, MenuId::Operations, "Add 2 columns..", "", ""},
    {32794, MenuId::Operations, "Substract 2 columns..", "", ""},
    {32795, MenuId::Operations, "Multiply 2 columns..", "", ""},
    {32796, MenuId::Operations, "Divide 2 columns..", "", ""},
    {32797, MenuId::Operations, "Add value to column..", "", ""},
    {32798, MenuId::Operations, "Subtract value from column..", "", ""},
    {32799, MenuId::Operations, "Multiply value to column..", "", ""},
    {32800, MenuId::Operations, "Divide column by value..", "", ""},
    {32801, MenuId::Operations, "Square root of column", "", ""},
    {32805, MenuId::Operations, "Absolute value of column", "", ""},
    {32818, MenuId::Operations, "Statistics of column..", "", ""},
    {32812, MenuId::Operations, "Detrend by differences..", "", ""},
    {32813, MenuId::Operations, "Detrend by percent difference..", "", ""},
    {32814, MenuId::Operations, "Detrend by log difference..", "", ""},
    {32815, MenuId::Operations, "Detrend by least square..", "", ""},
    {32817, MenuId::Operations, "Outliers..", "", ""},
    {32880, MenuId::Operations, "Make &label...", "", ""},
    {32773, MenuId::Indicators, "TaVO indicator library\tCtrl+I", "Ctrl+I", ""},
    {32830, MenuId::Indicators, "User indicator library\tCtrl+U", "Ctrl+U", ""},
    {32831, MenuId::Indicators, "TA-Lib indicator library", "", ""},
    {32832, MenuId::Indicators, "Decimals of results..", "", ""},
    {32819, MenuId::Chart, "Reset all charts", "", ""},
    {32820, MenuId::Chart, "Clear all charts", "", ""},
    {32821, MenuId::Chart, "Update all charts", "", ""},
    {32823, MenuId::Chart, "Clear selected chart", "", ""},
    {32824, MenuId::Chart, "Update selected chart", "", ""},
    {32826, MenuId::Chart, "Delete selected plot  \tDel", "Del", ""},
    {32860, MenuId::Chart, "Save charts as image...", "", ""},
    {32870, MenuId::Chart, "Fit to visible bars", "", ""},
    {32871, MenuId::Chart, "Start at latest bar", "", ""},
    {32872, MenuId::Chart, "Zoom and scroll with mouse and keys", "", ""},
    {32873, MenuId::Chart, "Dates in labels and read-out", "", ""},
    {32874, MenuId::Chart, "Charts fill the pane", "", ""},
    {32875, MenuId::Chart, "Round steps on volume axes", "", ""},
    {57650, MenuId::Window, "&Cascade", "", ""},
    {57651, MenuId::Window, "&Tile", "", ""},
    {57664, MenuId::Help, "&About...", "", ""},
    {57668, MenuId::Help, "Help on TaVO...", "F1", ""},
};

TEST(CommandTable, MenusHoldExactlyTheirItemsInOrder) {
    std::vector<const CommandRow*> items;
    for (const MenuRow& menu : MenuTable())
        for (const CommandRow& row : CommandTable())
            if (row.menu == menu.id) items.push_back(&row);
    ASSERT_EQ(items.size(), std::size(kMenuItems));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Expected& e = kMenuItems[i];
        SCOPED_TRACE(e.text);
        EXPECT_EQ(items[i]->id, e.id);
        EXPECT_EQ(items[i]->menu, e.menu);
        EXPECT_EQ(items[i]->text, e.text);
        EXPECT_EQ(items[i]->keys[0], e.key1);
        EXPECT_EQ(items[i]->keys[1], e.key2);
        EXPECT_FALSE(items[i]->prompt.empty());
    }
}

TEST(CommandTable, RowAndColumnItemsHaveMnemonicsOfTheirOwn) {
    // Alt+R and Alt+C open the menus; a letter then picks one item only.
    for (MenuId menu : {MenuId::Row, MenuId::Column}) {
        std::set<char> letters;
        for (const CommandRow& row : CommandTable()) {
            if (row.menu != menu) continue;
            const std::size_t amp = row.text.find('&');
            ASSERT_NE(amp, std::string_view::npos) << row.text;
            ASSERT_LT(amp + 1, row.text.size()) << row.text;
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
    for (const CommandRow& row : CommandTable())
        for (std::string_view k : row.keys)
            if (!k.empty()) {
                EXPECT_TRUE(seen.insert(k).second) << k;
            }
    // The copy-row and copy-column commands have no item and no key.
    for (std::int32_t id : {32789, 32791}) {
        const CommandRow* row = FindCommandRow(id);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->text.empty());
        EXPECT_TRUE(row->keys[0].empty());
    }
}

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
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->prompt, prompt) << id;
    }
}

TEST(CommandTable, IdsAreUniqueAndEveryCommandHasAPrompt) {
    std::set<std::int32_t> ids;
    for (const CommandRow& row : CommandTable()) {
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        EXPECT_FALSE(row.prompt.empty()) << row.id;
        EXPECT_EQ(row.text.empty(), row.menu == MenuId::None) << row.id;
    }
}

TEST(CommandTable, BarsAndPalettesNameKnownCommands) {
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

TEST(CommandTable, MenuTextWithoutKeys) {
    EXPECT_EQ(MenuTextWithoutKeys("&Open...\tCtrl+O"), "Open...");
    EXPECT_EQ(MenuTextWithoutKeys("Delete selected plot  \tDel"), "Delete selected plot");
    EXPECT_EQ(MenuTextWithoutKeys("Grid && Chart Control"), "Grid & Chart Control");
    EXPECT_EQ(MenuTextWithoutKeys("E&xit"), "Exit");
}

// Texts measured at 100 twips a character.
std::int32_t HundredPerChar(std::string_view t) {
    return static_cast<std::int32_t>(t.size()) * 100;
}

TEST(DataGridSizing, RestoreFitsThenEnlargeKeepsProportions) {
    Grid g;
    g.SetRows(30);
    g.SetCols(20);
    g.SetColWidth(0, 460);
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
        IncreaseDataGridWidth(g);
        EXPECT_EQ(g.ColWidth(1), narrow);
        EXPECT_EQ(g.ColWidth(19), narrow);
        EXPECT_EQ(g.ColWidth(4), wide);
    }
    for (int expected : {432, 518, 621}) {
        IncreaseDataGridHeight(g);
        EXPECT_EQ(g.RowHeight(1), expected);
        EXPECT_EQ(g.RowHeight(29), expected);
    }
    EXPECT_EQ(g.RowHeight(0), Grid::kDefaultRowHeight);
    EXPECT_EQ(g.ColWidth(0), 460);
    // Restore brings the fitted widths back.
    RestoreDataGridSize(g, HundredPerChar);
    EXPECT_EQ(g.ColWidth(4), 900);
    EXPECT_EQ(g.RowHeight(1), 360);
}

TEST(DataGridSizing, FittingLooksAtTheLabelAndTheFirstRows) {
    Grid g;
    g.SetRows(kFitSampleRows + 11);
    g.SetCols(4);
    g.SetCell(0, 1, "Open interest"); // the label is the widest
    g.SetCell(1, 1, "12");
    g.SetCell(kFitSampleRows, 2, "123456789012");        // the last row looked at
    g.SetCell(kFitSampleRows + 1, 3, "123456789012345"); // beyond the sample
    g.SetCell(0, 3, "A");
    FitDataColumns(g, 3, HundredPerChar, 0);
    EXPECT_EQ(g.ColWidth(1), 1300);
    EXPECT_EQ(g.ColWidth(2), 1200);
    EXPECT_EQ(g.ColWidth(3), 100);
    // Only the columns asked for; at least the minimum.
    g.SetColWidth(3, 5000);
    FitDataColumns(g, 2, HundredPerChar, 1250);
    EXPECT_EQ(g.ColWidth(1), 1300);
    EXPECT_EQ(g.ColWidth(2), 1250);
    EXPECT_EQ(g.ColWidth(3), 5000);
}

} // namespace
