#pragma once
// What the operation dialogs and the run do, without a window: set-up from
// the catalogue, the modeless Input dialog (columns picked on the grid, the
// value typed in), the run, and the modal Output dialog (the new column's
// label). The Qt dialogs only show these and pass clicks on.

#include "engine/IndicatorDialogs.h"
#include "engine/InputBinding.h"
#include "engine/InputDialogLogic.h"
#include "engine/OutputDialogLogic.h"
#include "operations/OperationCatalogue.h"
#include "workbook/Workbook.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tavo {

class Messages;

inline constexpr const char* kOperationInputCaption = "Input";
inline constexpr const char* kOperationOutputCaption = "Output";
inline constexpr const char* kOperationInputHint =
    "To change an input column, click on its radial button and click on any cell of the desired "
    "column.";
inline constexpr const char* kOperationOutputHint =
    "Rename the output column label, or accept and click OK.";
inline constexpr const char* kOperationMemoryMessage =
    "Error - Not enough memory for the operation.  Close some files and try again.";
inline constexpr const char* kStatisticsTitle = "statistics";

// The operation's Input dialog has one value row and leaves the value
// unchecked (each operation checks its own); its Output dialog warns of a
// result that looks ahead.
inline constexpr InputDialogKind kOperationInputKind = {
    .caption = kOperationInputCaption,
    .keywordLabel = "Operation",
    .hint = kOperationInputHint,
    .parameterRows = 1,
    .noParameterText = "none",
    .unboundShowsUndefined = true,
    .checksParameters = false,
    .keywordLooksAheadWarning = nullptr,
};

// The slot the next click on a data-grid cell binds for the operation
// dialog: 1 .. 5 while it waits, -1 after it closed, 0 at start.
extern std::int16_t activeOperationSlot;

// Set-up of an operation command: the binding takes the catalogue row's
// inputs (all unbound), output label and value.
void SetUpOperation(const OperationRow& row, InputBinding& binding);

class OperationInputDialogLogic : public InputDialogLogic {
public:
    OperationInputDialogLogic(Workbook& workbook, const OperationRow& row, Messages& messages,
                              InputBinding& binding = ProgramInputBinding(),
                              std::int16_t& activeSlot = activeOperationSlot);

    const OperationRow& Row() const { return row_; }
    bool HasValue() const { return row_.hasValue; }
    std::string_view ValueName() const { return row_.valueName; }
    // The value box: the user edits it ("none" and disabled without a value).
    std::string& ValueText() { return ParameterText(1); }

private:
    const OperationRow& row_;
};

// The operation's Output dialog: one output.
class OperationOutputDialogLogic : public OutputDialogLogic {
public:
    OperationOutputDialogLogic(const Workbook& workbook, const OperationRow& row,
                               std::int16_t outputStartColumn)
        : OutputDialogLogic(workbook, kOperationOutputCaption, kOperationOutputHint,
                            {std::string(row.outputLabel)}, outputStartColumn) {}
    using OutputDialogLogic::ColumnText;
    using OutputDialogLogic::LabelText;
    // The one label box: the user edits it. The column box is for
    // information.
    std::string& LabelText() { return LabelText(1); }
    std::string& ColumnText() { return ColumnText(1); }
};

// Shows the Output dialog modally; its OK calls the logic's Ok.
using OperationOutputRunner = std::function<void(OperationOutputDialogLogic&)>;
// Opens a new workbook window (as File New does) for the statistics;
// nullptr when it could not be opened.
using NewWorkbookOpener = std::function<Workbook*()>;

// The run after the Input dialog was accepted. True when a column was
// written or the statistics workbook filled; a failed operation or a
// cancelled Output dialog leaves the workbook unchanged.
bool RunOperation(Workbook& workbook, const OperationRow& row, InputBinding& binding,
                  Messages& messages, const OperationOutputRunner& showOutputDialog,
                  const NewWorkbookOpener& openWorkbook);

// The tavo-batch operation step that repeats an accepted run.
RecipeStep OperationStepOf(const OperationRow& row, const InputBinding& binding);

// The "statistics" workbook: 16 rows, 20 columns, nine rows of results.
void FillStatisticsWorkbook(Workbook& workbook, const StatisticsResult& result,
                            std::string_view source);

} // namespace tavo
