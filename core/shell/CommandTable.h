#pragma once
// The program's commands as data: one row per command with its menu, menu
// text (the accelerator shown after a tab), keys, status prompt and the
// level of the window that carries it out. Menus, accelerators, toolbars,
// palettes and status prompts are all built from this one table.

#include "support/CommandIds.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tavo {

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
