/*
 * Binds each command id and batch name to the function that runs it, so that a caller can look a
 * command up and pass its row to RunEditCommand. The rows are constant and last as long as the
 * program, so the span and the pointers handed out here stay valid. Lookup by id and by name goes
 * over the same table.
 */
#include "editing/EditCommands.h"
#include "support/CommandIds.h"

namespace tavo {
namespace {

// The names are more than labels: RunEditCommand writes them into recipe steps and compares them
// with "fill-rows" and "fill-columns" to decide whether to record the fill settings, so renaming
// either of those rows means changing the comparison too. A row without .changesCells keeps the
// default, true.
constexpr EditCommandRow kEditCommands[] = {
    {.command = ID_EDIT_COPY, .name = "copy", .run = CopySelectedCells, .changesCells = false},
    {.command = ID_EDIT_PASTE, .name = "paste", .run = PasteToSelectedCells},
    {.command = ID_EDIT_ERASE, .name = "erase-cells", .run = EraseSelectedCells},
    {.command = ID_ROW_COPY, .name = "copy-row", .run = CopyRow, .changesCells = false},
    {.command = ID_COLUMN_COPY, .name = "copy-column", .run = CopyColumn, .changesCells = false},
    {.command = ID_ROW_PASTE, .name = "paste-row", .run = PasteToRows},
    {.command = ID_ROW_ERASE, .name = "erase-rows", .run = EraseRows},
    {.command = ID_ROW_DELETE, .name = "delete-rows", .run = DeleteRows},
    {.command = ID_ROW_INSERT, .name = "insert-row", .run = InsertRow},
    {.command = ID_ROW_ADD, .name = "add-rows", .run = AddRows},
    {.command = ID_ROW_FILL, .name = "fill-rows", .run = FillRows},
    {.command = ID_ROW_ZERO, .name = "zero-rows", .run = ZeroRows},
    {.command = ID_ROW_SHIFT_RIGHT, .name = "shift-rows-right", .run = ShiftRowsRight},
    {.command = ID_ROW_SHIFT_LEFT, .name = "shift-rows-left", .run = ShiftRowsLeft},
    {.command = ID_COLUMN_PASTE, .name = "paste-column", .run = PasteToColumn},
    {.command = ID_COLUMN_ERASE, .name = "erase-columns", .run = EraseColumns},
    {.command = ID_COLUMN_DELETE, .name = "delete-columns", .run = DeleteColumns},
    {.command = ID_COLUMN_INSERT, .name = "insert-column", .run = InsertColumn},
    {.command = ID_COLUMN_ADD, .name = "add-columns", .run = AddColumns, .changesCells = false},
    {.command = ID_COLUMN_FILL, .name = "fill-columns", .run = FillColumns},
    {.command = ID_COLUMN_ZERO, .name = "zero-columns", .run = ZeroColumns},
    {.command = ID_COLUMN_SHIFT_UP, .name = "shift-columns-up", .run = ShiftColumnsUp},
    {.command = ID_COLUMN_SHIFT_DOWN, .name = "shift-columns-down", .run = ShiftColumnsDown},
};

} // namespace

std::span<const EditCommandRow> EditCommandTable() {
    return kEditCommands;
}

// Scans from the top and returns the first match, so ids must be unique; null means no such
// command.
const EditCommandRow* FindEditCommand(std::int32_t command) {
    for (const EditCommandRow& row : kEditCommands)
        if (row.command == command) return &row;
    return nullptr;
}

const EditCommandRow* FindEditCommand(std::string_view name) {
    for (const EditCommandRow& row : kEditCommands)
        if (row.name == name) return &row;
    return nullptr;
}

} // namespace tavo
