/*
 * Holds the menus, commands, shortcuts and button bars as constant tables and answers lookups on
 * them. The command id is the link: the bar arrays hold ids, CommandOfKeys turns a shortcut into
 * one, and FindCommandRow turns an id into its row. The functions keep no state, so they may be
 * called in any order, and the spans and pointers they hand out stay valid until the program ends.
 * Only MenuTextWithoutKeys builds something new, a string with the bare wording of a menu text.
 */
#include "shell/CommandTable.h"

#include <algorithm>

namespace tavo {

namespace {

using L = CommandLevel;
using M = MenuId;

// MenuTable passes the rows on in this order. The ampersand stands before the menu's access
// letter, so "O&perations" marks the p. Commands name their menu by the same MenuId. M::None,
// which the commands without a menu item use, has no row here, so code that looks up a command's
// menu must allow for finding none.
constexpr MenuRow kMenus[] = {
    {M::File, "&File"},
    {M::Edit, "&Edit"},
    {M::Row, "&Row"},
    {M::Column, "&Column"},
    {M::Operations, "O&perations"},
    {M::Indicators, "&Indicators"},
    {M::Chart, "C&hart"},
    {M::Window, "&Window"},
    {M::Help, "&Help"},
};

// Menu items in menu order, then the commands without an item.
constexpr CommandRow kCommands[] = {
    // File
    {ID_FILE_NEW, M::File, "&New\tCtrl+N", {"Ctrl+N", ""}, "Create a new document", L::Application},
    {ID_FILE_OPEN,
     M::File,
     "&Open...\tCtrl+O",
     {"Ctrl+O", ""},
     "Open an existing document",
     L::Application},
    {ID_FILE_SAVE, M::File, "&Save\tCtrl+S", {"Ctrl+S", ""}, "Save the active document", L::Frame},
    {ID_FILE_SAVE_ASCII,
     M::File,
     "Save as Ascii file..",
     {},
     "Save the active file as ASCII data file",
     L::Frame,
     true},
    {ID_FILE_SAVE_BRAINMAKER,
     M::File,
     "Save as BrainMaker file..",
     {},
     "Save the active file as BrainMaker data file",
     L::Frame},
    {ID_FILE_SAVE_SYNAPTRIX,
     M::File,
     "Save as Synaptrix file..",
     {},
     "Save the active file as Synaptrix data file",
     L::Frame},
    {ID_FILE_CLOSE, M::File, "&Close", {}, "Close the active document", L::Frame, true},
    {ID_FILE_PRINT_SETUP,
     M::File,
     "P&rint Setup...",
     {},
     "Change the printer and printing options",
     L::Application,
     true},
    {ID_FILE_PRINT_PREVIEW, M::File, "Print Preview...", {}, "Display full pages", L::View},
    {ID_FILE_PRINT,
     M::File,
     "&Print...\tCtrl+P",
     {"Ctrl+P", ""},
     "Print the active document",
     L::View},
    {ID_APP_EXIT,
     M::File,
     "E&xit",
     {},
     "Quit the application; prompts to save documents",
     L::Application,
     true},
    // Edit
    {ID_EDIT_COPY,
     M::Edit,
     "&Copy selected cells\tCtrl+C",
     {"Ctrl+C", "Ctrl+Ins"},
     "Copy the selection and put it on the Clipboard",
     L::View},
    {ID_EDIT_PASTE,
     M::Edit,
     "&Paste to selected cells\tCtrl+V",
     {"Ctrl+V", "Shift+Ins"},
     "Insert Clipboard contents",
     L::View},
    {ID_EDIT_ERASE,
     M::Edit,
     "Erase selected cells\tCtrl+X",
     {"Ctrl+X", "Shift+Del"},
     "Erase the contents of the selected cells",
     L::View},
    // Row
    {ID_ROW_PASTE,
     M::Row,
     "Paste to rows",
     {},
     "Paste the copied content to the selected rows",
     L::View},
    {ID_ROW_ERASE,
     M::Row,
     "Erase rows\tCtrl+E",
     {"Ctrl+E", ""},
     "Erase the contents of the selected rows",
     L::View},
    {ID_ROW_DELETE,
     M::Row,
     "Delete rows\tCtrl+D",
     {"Ctrl+D", ""},
     "Delete the selected rows",
     L::View},
    {ID_ROW_INSERT,
     M::Row,
     "Insert a new row\tCtrl+R",
     {"Ctrl+R", ""},
     "Insert a new row",
     L::View},
    {ID_ROW_ADD, M::Row, "Add more rows", {}, "Add a number of rows", L::View},
    {ID_ROW_FILL, M::Row, "Fill rows..\tCtrl+F", {"Ctrl+F", ""}, "Fill rows with numbers", L::View},
    {ID_ROW_ZERO, M::Row, "Zero rows", {}, "Set rows to zero", L::View},
    {ID_ROW_SHIFT_RIGHT,
     M::Row,
     "Shift rows right",
     {},
     "Shift row contents to the right",
     L::View},
    {ID_ROW_SHIFT_LEFT, M::Row, "Shift rows left", {}, "Shift row contents to the left", L::View},
    // Column
    {ID_COLUMN_PASTE,
     M::Column,
     "Paste to a column",
     {},
     "Paste copied content to the selected column",
     L::View},
    {ID_COLUMN_ERASE, M::Column, "Erase columns", {}, "Erase the selected columns", L::View},
    {ID_COLUMN_DELETE, M::Column, "Delete columns", {}, "Delete the selected columns", L::View},
    {ID_COLUMN_INSERT, M::Column, "Insert a new column", {}, "Insert a new column", L::View},
    {ID_COLUMN_ADD, M::Column, "Add more columns", {}, "Add a number of columns", L::View},
    {ID_COLUMN_FILL, M::Column, "Fill columns..", {}, "Fill columns with numbers", L::View},
    {ID_COLUMN_ZERO, M::Column, "Zero columns", {}, "Set columns to zero", L::View},
    {ID_COLUMN_SHIFT_UP, M::Column, "Shift columns up", {}, "Shift contents of column up", L::View},
    {ID_COLUMN_SHIFT_DOWN,
     M::Column,
     "Shift columns down",
     {},
     "Shift contents of columns down",
     L::View},
    // Operations
    {ID_OP_ADD2, M::Operations, "Add 2 columns..", {}, "Add the contents of 2 columns", L::View},
    {ID_OP_SUB2,
     M::Operations,
     "Substract 2 columns..",
     {},
     "Substract the contents of a column from another",
     L::View},
    {ID_OP_MUL2,
     M::Operations,
     "Multiply 2 columns..",
     {},
     "Multiply the contents of 2 columns",
     L::View},
    {ID_OP_DIV2,
     M::Operations,
     "Divide 2 columns..",
     {},
     "Divide the contents of a column by another",
     L::View},
    {ID_OP_ADDVALUE,
     M::Operations,
     "Add value to column..",
     {},
     "Add a value to a column",
     L::View},
    {ID_OP_SUBVALUE,
     M::Operations,
     "Subtract value from column..",
     {},
     "Subtract a value from a column",
     L::View},
    {ID_OP_MULVALUE,
     M::Operations,
     "Multiply value to column..",
     {},
     "Multiply the contents of a column by a value",
     L::View},
    {ID_OP_DIVVALUE,
     M::Operations,
     "Divide column by value..",
     {},
     "Divide the content of a column by a value",
     L::View},
    {ID_OP_SQRT,
     M::Operations,
     "Square root of column",
     {},
     "Calculate the square root of a column",
     L::View},
    {ID_OP_ABS,
     M::Operations,
     "Absolute value of column",
     {},
     "Find the absolute value of a column",
     L::View},
    {ID_OP_STATISTICS,
     M::Operations,
     "Statistics of column..",
     {},
     "Calculate the statistics of a column (mean, max, min, standard variation, etc)",
     L::View},
    {ID_OP_DIFF,
     M::Operations,
     "Detrend by differences..",
     {},
     "Detrend the column by taking the first differences",
     L::View},
    {ID_OP_DIFFPERCENT,
     M::Operations,
     "Detrend by percent difference..",
     {},
     "Detrend a column by taking the first difference in percent",
     L::View},
    {ID_OP_DIFFLOG,
     M::Operations,
     "Detrend by log difference..",
     {},
     "Detrend a column by taking the logarithm",
     L::View},
    {ID_OP_LEASTSQUARE,
     M::Operations,
     "Detrend by least square..",
     {},
     "Detrend a column by taking the least square",
     L::View},
    {ID_OP_OUTLIERS, M::Operations, "Outliers..", {}, "Remove the outliers of a column", L::View},
    // Indicators
    {ID_INDICATOR_TAVO,
     M::Indicators,
     "TaVO indicator library\tCtrl+I",
     {"Ctrl+I", ""},
     "Select an indicator from the library TaVO.LIB",
     L::Frame},
    {ID_INDICATOR_USER,
     M::Indicators,
     "User indicator library\tCtrl+U",
     {"Ctrl+U", ""},
     "Select an indicator from the library USER.LIB",
     L::Frame},
    // Chart
    {ID_CHART_RESET_ALL,
     M::Chart,
     "Reset all charts",
     {},
     "Reset all the charts to their original forms",
     L::Frame},
    {ID_CHART_CLEAR_ALL, M::Chart, "Clear all charts", {}, "Clear all the charts", L::Frame},
    {ID_CHART_UPDATE_ALL,
     M::Chart,
     "Update all charts",
     {},
     "Update all the charts (to reflect changes in the grid cells)",
     L::Frame},
    {ID_CHART_CLEAR,
     M::Chart,
     "Clear selected chart",
     {},
     "Clear the selected chart  (Click on a chart to select it).",
     L::Frame},
    {ID_CHART_UPDATE,
     M::Chart,
     "Update selected chart",
     {},
     "Update the selected chart (to reflect changes in the grid cells)",
     L::Frame},
    {ID_CHART_DELETE_PLOT,
     M::Chart,
     "Delete selected plot  \tDel",
     {"Del", ""},
     "Delete a selected plot in a chart (click on the plot to select it)",
     L::Frame},
    {ID_CHART_SAVE_IMAGE,
     M::Chart,
     "Save charts as image...",
     {},
     "Save the charts of the active file as a PNG or SVG image",
     L::Frame,
     true},
    // Window
    {ID_WINDOW_CASCADE, M::Window, "&Cascade", {}, "Arrange windows so they overlap", L::MainFrame},
    {ID_WINDOW_TILE,
     M::Window,
     "&Tile",
     {},
     "Arrange windows as non-overlapping tiles",
     L::MainFrame},
    // Help
    {ID_APP_ABOUT,
     M::Help,
     "&About...",
     {},
     "Display program information, version number and copyright",
     L::Application},
    {ID_HELP, M::Help, "Help on TaVO...", {}, "Open the Tavoscope user guide", L::Application},

    // Keys, bars and palettes without a menu item.
    {ID_EDIT_UNDO, M::None, "", {"Ctrl+Z", "Alt+Backspace"}, "Undo the last action", L::View},
    {ID_ROW_COPY, M::None, "", {}, "Copy the selected rows", L::View},
    {ID_COLUMN_COPY, M::None, "", {}, "Copy the selected column", L::View},
    {ID_NEXT_PANE, M::None, "", {"F6", ""}, "Switch to the next window pane", L::Frame},
    {ID_PREV_PANE,
     M::None,
     "",
     {"Shift+F6", ""},
     "Switch back to the previous window pane",
     L::Frame},
    {ID_OVERWRITE,
     M::None,
     "",
     {"Ins", ""},
     "Switch between inserting and overwriting",
     L::MainFrame},
    {ID_VIEW_TOOLBAR, M::None, "", {}, "Show or hide the toolbar", L::MainFrame},
    {ID_VIEW_SIZINGBAR,
     M::None,
     "",
     {},
     "Show or hide the grid and chart control bar",
     L::MainFrame},
    {ID_VIEW_PALETTE, M::None, "", {}, "Show or hide the palette", L::MainFrame},
    {ID_VIEW_TOOLPALETTE, M::None, "", {}, "Show or hide the tool palette", L::MainFrame},
    {ID_VIEW_CLIPPER, M::None, "", {}, "Open/Close the Clipper", L::MainFrame},
    {ID_PALETTE_2WIDE, M::None, "", {}, "Make the palette be 2 buttons wide.", L::MainFrame},
    {ID_PALETTE_3WIDE, M::None, "", {}, "Make the palette be 3 buttons wide.", L::MainFrame},
    {ID_DIALOGBAR_TOP,
     M::None,
     "",
     {},
     "Makes the Dialog Bar the topmost (z ordering) window",
     L::MainFrame},
    {ID_TOOLBAR_SHORT, M::None, "", {}, "View the short form of the toolbar.", L::MainFrame},
    {ID_TOOLBAR_LONG, M::None, "", {}, "View the long form of the toolbar.", L::MainFrame},
    {ID_SIZE_RESTORE_GRID, M::None, "", {}, "Restore size of data grid", L::MainFrame},
    {ID_SIZE_GRID_WIDER, M::None, "", {}, "Increase width of data grid", L::MainFrame},
    {ID_SIZE_GRID_TALLER, M::None, "", {}, "Increase height of data grid", L::MainFrame},
    {ID_SIZE_UNUSED, M::None, "", {}, "unused", L::MainFrame},
    {ID_SIZE_DIVIDER_LEFT, M::None, "", {}, "Shift chart divider to left", L::MainFrame},
    {ID_SIZE_DIVIDER_RIGHT, M::None, "", {}, "Shift chart divider to right", L::MainFrame},
    {ID_SIZE_PLOT_RESTORE, M::None, "", {}, "Restore width of plots in chart", L::MainFrame},
    {ID_SIZE_PLOT_WIDER, M::None, "", {}, "Increase width of plots in chart", L::MainFrame},
    {ID_SIZE_PLOT_WIDEST, M::None, "", {}, "Maximum width of plots in chart", L::MainFrame},
    {ID_SIZE_CHART_TALLER, M::None, "", {}, "Increase height of charts", L::MainFrame},
    {ID_SIZE_CHART_SHORTER, M::None, "", {}, "Reduce height of charts", L::MainFrame},
    {ID_SIZE_CHART_RESTORE, M::None, "", {}, "Restore size of charts", L::MainFrame},
    {601, M::None, "", {}, "Tool 1", L::MainFrame},
    {602, M::None, "", {}, "Tool 2", L::MainFrame},
    {603, M::None, "", {}, "Tool 3", L::MainFrame},
    {604, M::None, "", {}, "Tool 4", L::MainFrame},
    {605, M::None, "", {}, "Tool 5", L::MainFrame},
    {606, M::None, "", {}, "Tool 6", L::MainFrame},
    {607, M::None, "", {}, "Tool 7", L::MainFrame},
    {608, M::None, "", {}, "Tool 8", L::MainFrame},
    {609, M::None, "", {}, "Tool 9", L::MainFrame},
    {610, M::None, "", {}, "Tool 10", L::MainFrame},
    {611, M::None, "", {}, "Tool 11", L::MainFrame},
    {612, M::None, "", {}, "Tool 12", L::MainFrame},
};

// Position counts here: the zeros hold places between the ids, and taking one out moves the later
// entries forward. Without the first zero, ID_APP_ABOUT would go from index 5 to index 4.
// CommandOfKeys also uses 0 for "no command", so test an entry before treating it as a command.
constexpr std::int32_t kToolbarLong[] = {
    ID_FILE_OPEN,  ID_FILE_NEW,  ID_FILE_SAVE,  0,      0, ID_APP_ABOUT, 0, 0,
    ID_EDIT_ERASE, ID_EDIT_COPY, ID_EDIT_PASTE, ID_HELP};
// Starts with two -1 entries, a value the long form does not use, so code that reads both forms
// must handle it as well as zero. The first command id stands at index 2, and the command ids here
// all occur in the long form too.
constexpr std::int32_t kToolbarShort[] = {-1,           -1, ID_FILE_OPEN, ID_FILE_NEW,
                                          ID_FILE_SAVE, 0,  ID_APP_ABOUT};
// Three pairs of zeros split the ids into runs of four, two, three and three. ID_SIZE_UNUSED is
// not such a place holder: it has its own row in kCommands, with the prompt "unused", and can be
// looked up like the others.
constexpr std::int32_t kSizingBar[] = {ID_SIZE_RESTORE_GRID,
                                       ID_SIZE_GRID_WIDER,
                                       ID_SIZE_GRID_TALLER,
                                       ID_SIZE_UNUSED,
                                       0,
                                       0,
                                       ID_SIZE_DIVIDER_LEFT,
                                       ID_SIZE_DIVIDER_RIGHT,
                                       0,
                                       0,
                                       ID_SIZE_PLOT_RESTORE,
                                       ID_SIZE_PLOT_WIDER,
                                       ID_SIZE_PLOT_WIDEST,
                                       0,
                                       0,
                                       ID_SIZE_CHART_TALLER,
                                       ID_SIZE_CHART_SHORTER,
                                       ID_SIZE_CHART_RESTORE};
// No place holders here: the five entries are all ids with a row in kCommands. A new entry needs a
// row there too, or FindCommandRow has nothing to return for it.
constexpr std::int32_t kSmallPalette[] = {ID_FILE_OPEN, ID_INDICATOR_TAVO, ID_VIEW_CLIPPER,
                                          ID_FILE_SAVE, ID_APP_EXIT};
// These ids are bare numbers without named constants, and the same twelve stand in the last rows
// of kCommands. Change both lists together, as a number added only here could be left without a
// text and level.
constexpr std::int32_t kToolPalette[] = {601, 602, 603, 604, 605, 606,
                                         607, 608, 609, 610, 611, 612};

} // namespace

// The span views the static array and copies nothing. Rows with a menu come first, grouped by
// menu, and the M::None rows follow, so a menu can be filled in one pass by taking the rows with
// its MenuId in the order they come.
std::span<const CommandRow> CommandTable() {
    return kCommands;
}
// Gives the order and titles of the menus; their items are the CommandTable rows with the same
// MenuId.
std::span<const MenuRow> MenuTable() {
    return kMenus;
}

// Walks the table from the top, so the upper row would win if an id were listed twice. ID_FILE_NEW
// is found at the first step, while an id without a row costs a walk through the whole table. The
// pointer leads into the constant table: the caller may keep it but must not delete it.
const CommandRow* FindCommandRow(std::int32_t id) {
    for (const CommandRow& row : kCommands)
        if (row.id == id) return &row;
    // An id without a row ends here, so test the result before use, above all for entries taken
    // from the bar arrays.
    return nullptr;
}

// Compares keys with the key slots of the rows in table order. The match is exact, with letter
// case and the order of the parts: "Ctrl+Ins" is found in the second slot of the copy row and
// gives ID_EDIT_COPY, while "ctrl+ins" gives 0. A caller must therefore spell the keys as the
// table does.
std::int32_t CommandOfKeys(std::string_view keys) {
    // Unused key slots are empty, so without this test an empty keys would match the first row
    // with a free slot and return its command.
    if (keys.empty()) return 0;
    // If two rows shared a shortcut, the lower one could not be reached by it. The shortcut
    // written after the tab in a row's menu text is not read here, so it has to be changed
    // together with the slot.
    for (const CommandRow& row : kCommands)
        if (std::find(row.keys.begin(), row.keys.end(), keys) != row.keys.end()) return row.id;
    // 0 means that no command has these keys, so a row with a shortcut must not have the id 0.
    return 0;
}

// Works in three steps: cut off the shortcut, take out the access-letter markers, trim the blanks
// at the end. "&Copy selected cells\tCtrl+C" becomes "Copy selected cells". Dots are kept, so
// "&Open...\tCtrl+O" becomes "Open...".
std::string MenuTextWithoutKeys(std::string_view text) {
    // Without a tab, find returns npos and substr takes the whole text, so an item without a
    // shortcut needs no case of its own. The cut comes first, so that blanks before the tab are at
    // the end when the trimming starts.
    text = text.substr(0, text.find('\t'));
    std::string out;
    // The index moves one step further after a doubled ampersand, so that its second half is not
    // taken for a marker: "R&&D" gives "R&D".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            // "&&" stands for one ampersand.
            if (i + 1 < text.size() && text[i + 1] == '&') out.push_back('&'), ++i;
            // A single ampersand is dropped and the letter after it is copied in the next round,
            // so "P&rint Setup..." gives "Print Setup...". One at the very end of the text is
            // dropped as well.
            continue;
        }
        out.push_back(text[i]);
    }
    // "Delete selected plot  \tDel" still has two blanks at its end after the cut, and both go
    // here. The empty test comes first because back() must not be called on an empty string, which
    // is what a text of blanks alone ends as.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// The place holders come along: size() is 12, but only eight entries are command ids.
std::span<const std::int32_t> MainToolbarLong() {
    return kToolbarLong;
}
// Seven entries, four of them command ids; the -1 and 0 entries are passed on unchanged.
std::span<const std::int32_t> MainToolbarShort() {
    return kToolbarShort;
}
// Eighteen entries, twelve of them ids; the caller has to deal with the zeros between the runs.
std::span<const std::int32_t> SizingBarButtons() {
    return kSizingBar;
}
// The entries can go straight to FindCommandRow, as there are no place holders to skip.
std::span<const std::int32_t> SmallPaletteButtons() {
    return kSmallPalette;
}
// Index i holds 601 + i, so index 0 gives 601 and index 11 gives 612, the id of the row with the
// prompt "Tool 12".
std::span<const std::int32_t> ToolPaletteButtons() {
    return kToolPalette;
}

} // namespace tavo
