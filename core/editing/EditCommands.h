#pragma once
// The Edit, Row and Column commands of a workbook's data grid. Each is a
// plain function of the workbook, the selection it acts on and the services
// that answer for the user (questions, the Fill dialog, the clipboard), so
// that the menus, tavo-batch and the tests run the same code, and a command
// can be recorded and replayed.

#include "editing/CopyBuffer.h"
#include "editing/FillSettings.h"
#include "workbook/Workbook.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace tavo {

class Messages;

// What the command acts on: the grid's selection and its current cell.
struct EditSelection {
    std::int32_t startRow = 1, endRow = 1, startCol = 1, endCol = 1;
    std::int32_t row = 1, col = 1;
};

// The data grid's selection and current cell as they are now.
EditSelection SelectionOf(const Grid& grid);

// Shows the Fill dialog modally; true when it ended with OK (its logic's
// Ok has then been called).
using FillDialogRunner = std::function<bool(FillDialogLogic&)>;

struct EditServices {
    EditServices(Messages& m, Clipboard& c, CopyBuffer& b = ProgramCopyBuffer(),
                 FillSettings& f = ProgramFillSettings())
        : messages(m), clipboard(c), buffer(b), fill(f) {}
    Messages& messages;
    Clipboard& clipboard;
    CopyBuffer& buffer;
    FillSettings& fill;
    FillDialogRunner showFillDialog; // empty: the dialog is accepted as it opens
};

enum class EditOutcome {
    Done,      // the command ran
    Cancelled, // a question was answered with Cancel (or No): nothing changed
    Refused,   // a message said why not: nothing changed
};

using EditFunction = EditOutcome (*)(Workbook&, const EditSelection&, EditServices&);

struct EditCommandRow {
    std::int32_t command;  // the command id of the menu and key table
    std::string_view name; // tavo-batch's name for it
    EditFunction run;
    bool changesCells =
        true; // sets the cells-changed flag (the copies and Add more columns do not)
};

// Every Edit, Row and Column command, in menu order.
std::span<const EditCommandRow> EditCommandTable();
const EditCommandRow* FindEditCommand(std::int32_t command);
const EditCommandRow* FindEditCommand(std::string_view name);

// The texts the commands show.
inline constexpr const char* kNoClipboardTextMessage = "No comparable items in Clipboard.";
inline constexpr const char* kCopyBufferEmptyMessage =
    "The copy buffer is empty!  Select the cells and 'EditCopy'.";
inline constexpr const char* kBlockTooWideMessage =
    "The block is too wide for a workbook (at most 32766 columns).  Nothing was written.";
inline constexpr const char* kPasteColumnQuestion =
    "Pasting to the selected column may affect other calculations.  OK to proceed?  Or cancel "
    "and select an empty column.";
inline constexpr const char* kPasteNextEmptyQuestion = "OK to paste to the next empty column?";
inline constexpr const char* kEraseColumnQuestion =
    "Erasing the selected column may affect other calculations.  OK to proceed?";
inline constexpr const char* kDeleteColumnQuestion =
    "Deleting the selected column may affect other calculations.  OK to proceed?";
inline constexpr const char* kInsertColumnQuestion =
    "Insertion before the selected column may affect other calculations.  OK to proceed?";
inline constexpr const char* kInsertNextEmptyQuestion = "OK to insert to the next empty column?";
inline constexpr const char* kFillColumnQuestion =
    "Modifying this column may affect other calculations.  OK to proceed?  Or cancel and select "
    "another column.";
inline constexpr const char* kZeroColumnQuestion =
    "Setting the selected column to zeroes may affect other calculations.  OK to proceed?";
inline constexpr const char* kShiftColumnQuestion =
    "Modifying this column may affect other calculations.  OK to proceed?";

// Edit menu and the copy buffer.
EditOutcome CopySelectedCells(Workbook&, const EditSelection&, EditServices&);
EditOutcome EraseSelectedCells(Workbook&, const EditSelection&, EditServices&);
EditOutcome PasteToSelectedCells(Workbook&, const EditSelection&, EditServices&);
EditOutcome PasteToRows(Workbook&, const EditSelection&, EditServices&);
EditOutcome PasteToColumn(Workbook&, const EditSelection&, EditServices&);
EditOutcome CopyRow(Workbook&, const EditSelection&, EditServices&);
EditOutcome CopyColumn(Workbook&, const EditSelection&, EditServices&);

// Row menu.
EditOutcome EraseRows(Workbook&, const EditSelection&, EditServices&);
EditOutcome DeleteRows(Workbook&, const EditSelection&, EditServices&);
EditOutcome InsertRow(Workbook&, const EditSelection&, EditServices&);
EditOutcome AddRows(Workbook&, const EditSelection&, EditServices&);
EditOutcome FillRows(Workbook&, const EditSelection&, EditServices&);
EditOutcome ZeroRows(Workbook&, const EditSelection&, EditServices&);
EditOutcome ShiftRowsRight(Workbook&, const EditSelection&, EditServices&);
EditOutcome ShiftRowsLeft(Workbook&, const EditSelection&, EditServices&);

// Column menu.
EditOutcome EraseColumns(Workbook&, const EditSelection&, EditServices&);
EditOutcome DeleteColumns(Workbook&, const EditSelection&, EditServices&);
EditOutcome InsertColumn(Workbook&, const EditSelection&, EditServices&);
EditOutcome AddColumns(Workbook&, const EditSelection&, EditServices&);
EditOutcome FillColumns(Workbook&, const EditSelection&, EditServices&);
EditOutcome ZeroColumns(Workbook&, const EditSelection&, EditServices&);
EditOutcome ShiftColumnsUp(Workbook&, const EditSelection&, EditServices&);
EditOutcome ShiftColumnsDown(Workbook&, const EditSelection&, EditServices&);

} // namespace tavo
