/*
 * Carries one operation from its catalogue row to a finished result. SetUpOperation puts the row's
 * defaults into the binding, the input dialog lets the user change them, and RunOperation reads
 * the bound columns, dispatches the algorithm and stores what it produced. The result is either a
 * new column in the same workbook, once the output dialog is accepted, or a separate statistics
 * workbook. Both ways also record a recipe step built from the row and the binding, so the binding
 * must still hold the values used.
 */
#include "operations/OperationDialogs.h"

#include "engine/ColumnSeries.h"
#include "engine/IndicatorDialogs.h"
#include "support/Messages.h"
#include "support/NumberText.h"
#include "support/Progress.h"

#include <algorithm>
#include <limits>
#include <new>

namespace tavo {

std::int16_t activeOperationSlot = 0;

// Only what the row uses is overwritten. Going from "add2" to "add" leaves slot 1 with its old
// label and column, and a row without a value leaves parameters[0] as it was; RunOperation doesn't
// read that second slot for a one-input row.
void SetUpOperation(const OperationRow& row, InputBinding& binding) {
    binding.inputCount = row.inputCount;
    for (int s = 0; s < row.inputCount && s < kInputSlots; ++s) {
        binding.slots[static_cast<std::size_t>(s)].label =
            std::string(row.inputLabels[static_cast<std::size_t>(s)]);
        binding.slots[static_cast<std::size_t>(s)].column = 0;
    }
    binding.outputLabels[0] = std::string(row.outputLabel);
    if (row.hasValue) binding.parameters[0] = row.value;
}

namespace {

InputDialogSubject SubjectOf(const OperationRow& row) {
    InputDialogSubject subject;
    subject.keyword = std::string(row.keyword);
    for (int s = 0; s < row.inputCount && s < static_cast<int>(row.inputLabels.size()); ++s)
        subject.inputLabels.emplace_back(row.inputLabels[static_cast<std::size_t>(s)]);
    // Name and default are added together, so the two lists keep equal length: one entry each, or
    // none.
    if (row.hasValue) {
        subject.parameterNames.emplace_back(row.valueName);
        subject.parameterDefaults.push_back(row.value);
    }
    return subject;
}

} // namespace

OperationInputDialogLogic::OperationInputDialogLogic(Workbook& workbook, const OperationRow& row,
                                                     Messages& messages, InputBinding& binding,
                                                     std::int16_t& activeSlot)
    : InputDialogLogic(workbook, kOperationInputKind, SubjectOf(row), messages, binding,
                       activeSlot),
      row_(row) {}

namespace {

// Swapping with an empty temporary hands it the old storage, which is released when the temporary
// dies at the end of the statement.
void FreeSeries(ColumnSeries& s) {
    ColumnSeries().swap(s);
}

std::string Six(float v) {
    return FormatSixDecimals(v);
}

} // namespace

// True means the result was stored and its recipe step recorded. A failed read or allocation, an
// algorithm error, no new workbook, a declined dialog and a failed or cancelled write all give
// false.
bool RunOperation(Workbook& workbook, const OperationRow& row, InputBinding& binding,
                  Messages& messages, const OperationOutputRunner& showOutputDialog,
                  const NewWorkbookOpener& openWorkbook) {
    OperationRun run;
    {
        // The inner block ends this wait before the output dialog opens; a second one covers the
        // write.
        WaitScope wait(messages);
        // The first free column, capped to fit 16 bits: last used column 5 gives 6, while 40000
        // gives 32767.
        binding.outputStartColumn = static_cast<std::int16_t>(std::min<std::int32_t>(
            workbook.lastUsedColumn + 1, std::numeric_limits<std::int16_t>::max()));
        run.keyword = std::string(row.keyword);
        run.rowCount = std::max(workbook.rowCount - 1, 0);
        run.P1 = binding.parameters[0];
        // The second column is read only if the first succeeded and the operation takes two
        // inputs.
        bool ready =
            ReadColumnSeries(workbook, binding.slots[0].column, run.In1) &&
            (row.inputCount < 2 || ReadColumnSeries(workbook, binding.slots[1].column, run.In2));
        // Out1 starts out all empty, so rows an algorithm doesn't write stay empty. Running out of
        // memory here ends in the same message as a failed read.
        try {
            if (ready && row.hasOutput)
                run.Out1.assign(static_cast<std::size_t>(run.rowCount), EMPTY_VALUE);
        } catch (const std::bad_alloc&) {
            ready = false;
        }
        workbook.data.SetSelEndRow(1);
        if (!ready) {
            messages.Inform(kOperationMemoryMessage);
            return false;
        }
        // Failure is assumed until the algorithm sets another code, which is how an unknown
        // keyword gets reported.
        run.error = kOperationFailed;
        DispatchOperation(run, messages);
        // The inputs are no longer needed, so their memory goes before the dialog and the write;
        // Out1 and the statistics stay.
        FreeSeries(run.In1);
        FreeSeries(run.In2);
    }
    // DispatchOperation has already shown the message for this error.
    if (run.error != kOperationOk) return false;

    if (!row.hasOutput) {
        Workbook* stats = openWorkbook ? openWorkbook() : nullptr;
        if (!stats) return false;
        FillStatisticsWorkbook(*stats, run.statistics,
                               workbook.fileName + ", " + binding.slots[0].label);
        // Replaying the source's steps and this one gives this workbook.
        stats->recipe = workbook.recipe;
        stats->recipe.Add(OperationStepOf(row, binding));
        return true;
    }

    // Looking ahead is inherited: "add" itself reads only past rows, but its output is marked if
    // an input it is bound to looks ahead.
    const bool ahead = row.horizon == Horizon::kLooksAhead ||
                       BindingReadsLookAhead(workbook, binding, row.inputCount);
    OperationOutputDialogLogic output(workbook, row, binding.outputStartColumn);
    output.SetLooksAhead(ahead);
    if (showOutputDialog) showOutputDialog(output);
    if (!output.Accepted()) return false;
    WaitScope wait(messages);
    // Keep is reached only after the column, its mark and the recipe step are all in place; a
    // failed write returns without it.
    ChangeScope change(workbook, std::string(row.keyword));
    if (!WriteColumnSeries(workbook, run.Out1, binding.outputLabels[0],
                           binding.outputStartColumn)) {
        // A cancelled write stays silent, since the user asked for it.
        if (!ProgressCancelled()) messages.Inform(kOperationMemoryMessage);
        return false;
    }
    workbook.data.SetColumnLooksAhead(binding.outputStartColumn, ahead);
    AddResultStep(workbook.recipe, OperationStepOf(row, binding));
    change.Keep();
    return true;
}

// Inputs are numbered from 1 although slots count from 0. "subtract" on column 3 gives: operation,
// subtract, --in, 1=3, --value and its number, --label and the output label. "statistics" has
// neither value nor label.
RecipeStep OperationStepOf(const OperationRow& row, const InputBinding& binding) {
    RecipeStep step = {"operation", std::string(row.keyword)};
    for (int k = 1; k <= row.inputCount && k <= 2; ++k) {
        step.push_back("--in");
        step.push_back(std::to_string(k) + "=" +
                       std::to_string(binding.slots[static_cast<std::size_t>(k - 1)].column));
    }
    if (row.hasValue) {
        step.push_back("--value");
        step.push_back(RecipeFloat(binding.parameters[0]));
    }
    if (row.hasOutput) {
        step.push_back("--label");
        step.push_back(binding.outputLabels[0]);
    }
    return step;
}

void FillStatisticsWorkbook(Workbook& wb, const StatisticsResult& r, std::string_view source) {
    Grid& g = wb.data;
    g.SetRows(16);
    g.SetCols(20);
    g.SetColWidth(1, 1300);
    g.SetColWidth(2, 1700);
    wb.SyncCounts();
    wb.NumberRows();
    // Value and position share one cell: a maxRow of 40 makes the text end in "at row 40".
    auto at = [](float v, std::int32_t row) { return Six(v) + " at row " + std::to_string(row); };
    const std::pair<const char*, std::string> rows[] = {
        {"File", std::string(source)},
        {"mean", Six(r.mean)},
        {"range", Six(r.range)},
        {"median", Six(r.median)},
        {"std_dev", Six(r.std_dev)},
        {"max", at(r.max, r.maxRow)},
        {"min", at(r.min, r.minRow)},
        {"sum", Six(r.sum)},
        {"total_data", std::to_string(r.total_data)},
    };
    // Names go in column 1 and values in column 2, filling rows 1 to 9.
    std::int32_t row = 1;
    for (const auto& [name, value] : rows) {
        g.SetCell(row, 1, name);
        g.SetCell(row, 2, value);
        ++row;
    }
    // With 2 as the last used column, a later operation on this workbook writes its output to
    // column 3.
    wb.lastUsedColumn = 2;
    wb.cellsChanged = true;
}

} // namespace tavo
