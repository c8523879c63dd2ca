#pragma once
// What the operation dialogs and the run do, without a window: set-up from
// the catalogue, the modeless Input dialog (columns picked on the grid, the
// value typed in), the run, and the modal Output dialog (the new column's
// label). The Qt dialogs only show these and pass clicks on.

#include "engine/IndicatorDialogs.h"
#include "engine/InputBinding.h"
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

// The slot the next click on a data-grid cell binds for the operation
// dialog: 1 .. 5 while it waits, -1 after it closed, 0 at start.
extern std::int16_t activeOperationSlot;

// Set-up of an operation command: the binding takes the catalogue row's
// inputs (all unbound), output label and value.
void SetUpOperation(const OperationRow& row, InputBinding& binding);

class OperationInputDialogLogic : public ColumnPickTarget {
public:
    OperationInputDialogLogic(Workbook& workbook, const OperationRow& row, Messages& messages,
                              InputBinding& binding = ProgramInputBinding(),
                              std::int16_t& activeSlot = activeOperationSlot);

    // The dialog initialises: fills the boxes, chooses the active slot and
    // beeps.
    void Initialise();

    Workbook& GetWorkbook() const { return workbook_; }
    const OperationRow& Row() const { return row_; }
    const std::string& FileName() const { return workbook_.fileName; }
    std::string_view Keyword() const { return row_.keyword; }
    int InputCount() const { return row_.inputCount; }
    bool HasValue() const { return row_.hasValue; }
    std::string_view ValueName() const { return row_.valueName; }
    // The value box: the user edits it ("none" and disabled without a value).
    std::string& ValueText() { return valueText_; }
    const std::string& SlotLabel(int s) const { return labelTexts_[Index(s)]; }
    const std::string& SlotColumnText(int s) const { return columnTexts_[Index(s)]; }
    bool RadioEnabled(int k) const { return k >= 1 && k <= row_.inputCount; }
    bool RadioChecked(int k) const { return checked_ == k; }
    const std::string& Hint() const { return hint_; }
    bool IsOpen() const { return open_; }

    void SelectSlot(int k);
    void PickInputColumn(std::int32_t column, const std::string& label, std::int32_t rowCount);
    void PickColumn(std::int32_t column, const std::string& label, std::int32_t rowCount) override {
        PickInputColumn(column, label, rowCount);
    }
    bool WaitsForColumn() const override { return open_ && activeSlot_ > 0; }

    // OK: reads the value and checks the inputs. True when the dialog closed
    // and the run may start; false leaves it open with the hint.
    bool Ok();
    void Cancel();

    std::function<void()> changed;

private:
    static std::size_t Index(int k) { return static_cast<std::size_t>(k - 1); }
    void ShowSlot(int s);
    void ChooseActiveSlot();
    void Changed() {
        if (changed) changed();
    }

    Workbook& workbook_;
    const OperationRow& row_;
    Messages& messages_;
    InputBinding& binding_;
    std::int16_t& activeSlot_;
    std::string valueText_;
    std::array<std::string, kInputSlots> labelTexts_, columnTexts_;
    int checked_ = 0;
    std::string hint_;
    bool open_ = true;
};

class OperationOutputDialogLogic {
public:
    OperationOutputDialogLogic(const Workbook& workbook, const OperationRow& row,
                               std::int16_t outputStartColumn);
    const std::string& FileName() const { return fileName_; }
    const char* Hint() const { return looksAhead_ ? kLookAheadOutputHint : kOperationOutputHint; }
    void SetLooksAhead(bool on) { looksAhead_ = on; }
    // The label box: the user edits it. The column box is for information.
    std::string& LabelText() { return label_; }
    std::string& ColumnText() { return column_; }
    // OK: the label box (at most 19 characters) becomes output label 1.
    void Ok(InputBinding& binding);
    bool Accepted() const { return accepted_; }

private:
    std::string fileName_, label_, column_;
    bool accepted_ = false;
    bool looksAhead_ = false;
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
