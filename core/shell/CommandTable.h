#pragma once
// The program's commands as data: one row per command with its menu, menu
// text (the accelerator shown after a tab), keys, status prompt and the
// level of the window that carries it out. Menus, accelerators, toolbars,
// palettes and status prompts are all built from this one table.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tavo {

// Command ids.
enum CommandId : std::int32_t {
    ID_TOOL_FIRST = 601, // the tool palette: 601..612
    ID_TOOL_LAST = 612,
    ID_VIEW_PALETTE = 120,
    ID_VIEW_CLIPPER = 121,
    ID_VIEW_SIZINGBAR = 501,
    ID_VIEW_TOOLPALETTE = 502,
    ID_INDICATOR_TAVO = 32773,
    ID_ROW_INSERT = 32774,
    ID_ROW_ERASE = 32779,
    ID_COLUMN_ERASE = 32780,
    ID_ROW_ZERO = 32781,
    ID_COLUMN_ZERO = 32782,
    ID_COLUMN_FILL = 32783,
    ID_ROW_FILL = 32784,
    ID_ROW_SHIFT_RIGHT = 32785,
    ID_ROW_SHIFT_LEFT = 32786,
    ID_COLUMN_SHIFT_UP = 32787,
    ID_COLUMN_SHIFT_DOWN = 32788,
    ID_ROW_COPY = 32789,
    ID_ROW_PASTE = 32790,
    ID_COLUMN_COPY = 32791,
    ID_COLUMN_PASTE = 32792,
    ID_OP_ADD2 = 32793,
    ID_OP_SUB2 = 32794,
    ID_OP_MUL2 = 32795,
    ID_OP_DIV2 = 32796,
    ID_OP_ADDVALUE = 32797,
    ID_OP_SUBVALUE = 32798,
    ID_OP_MULVALUE = 32799,
    ID_OP_DIVVALUE = 32800,
    ID_OP_SQRT = 32801,
    ID_OVERWRITE = 32803,
    ID_PALETTE_2WIDE = 32804,
    ID_OP_ABS = 32805,
    ID_FILE_SAVE_ASCII = 32806,
    ID_FILE_SAVE_BRAINMAKER = 32807,
    ID_FILE_SAVE_SYNAPTRIX = 32808,
    ID_FILE_OPEN_CSV = 32840,
    ID_FILE_SAVE_CSV = 32841,
    ID_OP_DIFF = 32812,
    ID_OP_DIFFPERCENT = 32813,
    ID_OP_DIFFLOG = 32814,
    ID_OP_LEASTSQUARE = 32815,
    ID_OP_OUTLIERS = 32817,
    ID_OP_STATISTICS = 32818,
    ID_CHART_RESET_ALL = 32819,
    ID_CHART_CLEAR_ALL = 32820,
    ID_CHART_UPDATE_ALL = 32821,
    ID_CHART_CLEAR = 32823,
    ID_CHART_UPDATE = 32824,
    ID_CHART_DELETE_PLOT = 32826,
    ID_ROW_ADD = 32827,
    ID_COLUMN_ADD = 32828,
    ID_INDICATOR_USER = 32830,
    ID_INDICATOR_TALIB = 32831,
    ID_INDICATOR_DECIMALS = 32832,
    ID_CHART_SAVE_IMAGE = 32860,
    ID_CHART_FIT_VISIBLE = 32870,
    ID_CHART_START_LATEST = 32871,
    ID_CHART_MOUSE_ZOOM = 32872,
    ID_CHART_DATE_LABELS = 32873,
    ID_CHART_FILL_HEIGHT = 32874,
    ID_CHART_ROUND_STEPS = 32875,
    ID_EDIT_GOTO_ROW = 32842,
    ID_DIALOGBAR_TOP = 32900,
    ID_TOOLBAR_SHORT = 32901,
    ID_TOOLBAR_LONG = 32902,
    ID_PALETTE_3WIDE = 32905,
    ID_SIZE_RESTORE_GRID = 33000,
    ID_SIZE_GRID_WIDER = 33001,
    ID_SIZE_GRID_TALLER = 33002,
    ID_SIZE_UNUSED = 33003,
    ID_SIZE_DIVIDER_LEFT = 33004,
    ID_SIZE_DIVIDER_RIGHT = 33005,
    ID_SIZE_PLOT_RESTORE = 33006,
    ID_SIZE_PLOT_WIDER = 33007,
    ID_SIZE_PLOT_WIDEST = 33008,
    ID_SIZE_CHART_TALLER = 33009,
    ID_SIZE_CHART_SHORTER = 33010,
    ID_SIZE_CHART_RESTORE = 33011,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57608,
    ID_COLUMN_INSERT = 57631,
    ID_EDIT_COPY = 57634,
    ID_EDIT_ERASE = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_FILE_SAVE_RECIPE = 32850,
    ID_FILE_EXPORT_SPLIT = 32851,
    ID_EDIT_REDO = 32852,
    ID_OP_MAKE_LABEL = 32880,
    ID_ROW_DELETE = 57645,
    ID_COLUMN_DELETE = 57647,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE = 57651,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP = 57668,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392,
};

// The top-level menus, in menu-bar order; None for commands without an item.
enum class MenuId : std::uint8_t {
    None,
    File,
    Edit,
    Row,
    Column,
    Operations,
    Indicators,
    Chart,
    Window,
    Help
};

// Where a command is carried out. Commands are offered first to the active
// workbook's grid view, then its frame, then the main frame, then the
// application; View and Frame commands need an active workbook.
enum class CommandLevel : std::uint8_t { View, Frame, MainFrame, Application };

struct CommandRow {
    std::int32_t id;
    MenuId menu;
    std::string_view text;                // menu text; empty when the command has no item
    std::array<std::string_view, 2> keys; // key sequences ("Ctrl+N", "Shift+Ins"); empty: none
    std::string_view prompt;              // the status-bar prompt
    CommandLevel level;
    bool separatorBefore = false; // a menu separator before the item
};

struct MenuRow {
    MenuId id;
    std::string_view title;
};

// Every command, menus in order and items in menu order.
std::span<const CommandRow> CommandTable();
std::span<const MenuRow> MenuTable();
const CommandRow* FindCommandRow(std::int32_t id);

// The command a key sequence sends, or 0.
std::int32_t CommandOfKeys(std::string_view keys);

// The menu text without its accelerator part and without '&' markers
// ("&Open...\tCtrl+O" -> "Open..."), for tool tips.
std::string MenuTextWithoutKeys(std::string_view text);

// The main toolbar, the sizing bar and the two palettes: command ids in
// order, 0 for a separator, -1 for a blank slot.
std::span<const std::int32_t> MainToolbarLong();
std::span<const std::int32_t> MainToolbarShort();
std::span<const std::int32_t> SizingBarButtons();
std::span<const std::int32_t> SmallPaletteButtons();
std::span<const std::int32_t> ToolPaletteButtons();
inline constexpr int kSmallPaletteColumns = 1;
inline constexpr int kToolPaletteColumns = 3;

} // namespace tavo
