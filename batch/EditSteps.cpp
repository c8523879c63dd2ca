/*
 * Carries out the "edit" and "operation" steps by filling in the same dialog logic the menus use
 * and then running the command itself. Both functions check their arguments before they touch a
 * workbook, and with ctx.checkOnly set they stop there with kExitOk. After that the order is
 * fixed: get the current workbook, put the selection or the input binding in place, run. An edit
 * works on the current workbook, while an operation may leave a new statistics workbook in
 * ctx.workbook for the steps that follow.
 */
#include "batch/EditSteps.h"

#include "editing/EditCommands.h"
#include "editing/EditHistory.h"
#include "operations/OperationDialogs.h"

#include <optional>

namespace tavo::batch {
namespace {

// "A-B" or "A", grid rows or columns, inclusive.
bool ParseRange(const std::string& text, std::int32_t& a, std::int32_t& b) {
    // The search starts at index 1 so that a leading '-' is not taken for the separator. "3-7"
    // splits into 3 and 7; "-3" goes whole to WholeNumber and is refused there or by the sign test
    // below.
    const std::size_t dash = text.find('-', 1);
    const auto first = WholeNumber<std::int32_t>(std::string_view(text).substr(0, dash));
    // A single number is a range of one: "4" gives 4 to 4. The outputs are written only once both
    // ends have passed.
    const auto last = dash == std::string::npos
                          ? first
                          : WholeNumber<std::int32_t>(std::string_view(text).substr(dash + 1));
    if (!first || !last || *first < 0 || *last < 0) return false;
    a = *first;
    b = *last;
    return true;
}

// The Fill dialog as --fill answers it: the kind's radio button, its
// edits typed in, OK.
bool ParseFill(const std::string& text, FillDialogLogic& dialog) {
    // The split is at the first '=', so a value may hold more of them: "strings=a=b" fills in
    // "a=b".
    const std::size_t eq = text.find('=');
    const std::string kind = text.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : text.substr(eq + 1);
    // The position of '=' and not the value is tested, so "blanks=" is refused while "strings="
    // passes with an empty text.
    if (kind == "blanks" && eq == std::string::npos) {
        dialog.Choose(FillKind::Blanks);
    } else if (kind == "values" && eq != std::string::npos) {
        dialog.Choose(FillKind::Values);
        dialog.ValuesText() = value;
    } else if (kind == "strings" && eq != std::string::npos) {
        dialog.Choose(FillKind::Strings);
        dialog.StringsText() = value;
    } else if (kind == "sequence" && value.find(',') != std::string::npos) {
        // Divided at the first comma: "sequence=10,-2" types 10 as the start and -2 as the
        // increment. Whether the two texts are numbers is not looked at here; the caller asks the
        // dialog's Problem().
        dialog.Choose(FillKind::Sequence);
        dialog.StartText() = value.substr(0, value.find(','));
        dialog.IncrementText() = value.substr(value.find(',') + 1);
    } else {
        return false;
    }
    return true;
}

} // namespace

int StepEdit(BatchContext& ctx, const StepArgs& args) {
    if (args.positional.size() != 1) return UsageError(ctx, "edit takes one COMMAND");
    const EditCommandRow* command = FindEditCommand(args.positional[0]);
    if (!command) return UsageError(ctx, "unknown edit command: " + args.positional[0]);
    std::int32_t rowRange[2] = {0, 0}, colRange[2] = {0, 0};
    const std::string* rows = args.Value("rows");
    if (rows && !ParseRange(*rows, rowRange[0], rowRange[1]))
        return UsageError(ctx, "bad value for --rows: " + *rows);
    const std::string* cols = args.Value("cols");
    if (cols && !ParseRange(*cols, colRange[0], colRange[1]))
        return UsageError(ctx, "bad value for --cols: " + *cols);
    const std::string* fill = args.Value("fill");
    // Compared by command value and not by the word typed. Both names must stay in the edit
    // command table, since the lookups are dereferenced without a test.
    const bool fills = command->command == FindEditCommand("fill-rows")->command ||
                       command->command == FindEditCommand("fill-columns")->command;
    if (fill && !fills) return UsageError(ctx, "--fill is for fill-rows and fill-columns");
    if (fill) {
        // A trial dialog on a copy of ctx.fill: the check also runs under checkOnly and must not
        // change the settings that the real fill starts from.
        FillSettings scratch = ctx.fill;
        FillDialogLogic probe(scratch);
        if (!ParseFill(*fill, probe) || !probe.Problem().empty())
            return UsageError(ctx, "bad value for --fill: " + *fill);
    }
    // Everything above needs no workbook, so a checking pass can refuse a bad command line before
    // any step has run.
    if (ctx.checkOnly) return kExitOk;
    Workbook* wb = RequireWorkbook(ctx);
    if (!wb) return kExitUsage;

    EditSelection selection = SelectionOf(wb->data);
    // Without a selection the command acts on the current cell.
    selection.startRow = selection.endRow = selection.row;
    selection.startCol = selection.endCol = selection.col;
    // An option that is not given keeps the current cell in its direction. With the current cell
    // at row 4, column 2, "--rows 10-12" alone selects rows 10 to 12 of column 2.
    if (rows) {
        selection.startRow = rowRange[0];
        selection.endRow = rowRange[1];
        selection.row = selection.startRow;
    }
    if (cols) {
        selection.startCol = colRange[0];
        selection.endCol = colRange[1];
        selection.col = selection.startCol;
    }
    // The grid shows the selection the command acts on, as a click makes it.
    wb->data.SetRow(selection.row);
    wb->data.SetCol(selection.col);
    wb->data.Select(selection.startRow, selection.startCol, selection.endRow, selection.endCol);
    // Read back after Select, so the command gets the selection as the grid holds it and not as it
    // was asked for.
    selection = SelectionOf(wb->data);

    EditServices services(ctx.messages, ctx.clipboard, ctx.copyBuffer, ctx.fill);
    // Stands in for the user at the Fill dialog. The result of ParseFill can be ignored because
    // the trial dialog accepted the same text; without --fill the dialog is confirmed with the
    // settings it opened with.
    services.showFillDialog = [fill](FillDialogLogic& dialog) {
        if (fill) ParseFill(*fill, dialog);
        dialog.Ok();
        return true;
    };
    return RunEditCommand(*command, *wb, selection, services) == EditOutcome::Done ? kExitOk
                                                                                   : kExitFailure;
}

int StepOperation(BatchContext& ctx, const StepArgs& args) {
    if (args.positional.size() != 1) return UsageError(ctx, "operation takes one KEYWORD");
    const OperationRow* row = FindOperation(args.positional[0]);
    if (!row) return UsageError(ctx, "unknown operation: " + args.positional[0]);
    if (args.Has("value") && !row->hasValue)
        return UsageError(ctx, "--value: " + std::string(row->keyword) + " takes no value");
    if (args.Has("label") && !row->hasOutput)
        return UsageError(ctx, "--label: " + std::string(row->keyword) + " writes no column");
    // "K=COL" pairs, input K of the operation's inputs.
    std::vector<std::pair<std::int32_t, std::int32_t>> inputs;
    for (const std::string& v : args.Values("in")) {
        const std::size_t eq = v.find('=');
        // The starting values are out of range on purpose, as are the fallbacks below: a missing
        // '=' or a part that is no number ends in the same range test. "2=5" means input 2 from
        // column 5.
        std::int32_t k = 0, column = -1;
        if (eq != std::string::npos) {
            k = WholeNumber<std::int32_t>(std::string_view(v).substr(0, eq)).value_or(0);
            column = WholeNumber<std::int32_t>(std::string_view(v).substr(eq + 1)).value_or(-1);
        }
        if (k < 1 || k > 2 || column < 0 || column > 32767)
            return UsageError(ctx, "bad value for --in: " + v);
        // K may be 1 or 2 in general, but an operation with one input refuses 2 with a message of
        // its own.
        if (k > row->inputCount)
            return UsageError(ctx, "--in " + v + ": " + std::string(row->keyword) + " has " +
                                       std::to_string(row->inputCount) + " input");
        inputs.emplace_back(k, column);
    }
    if (ctx.checkOnly) return kExitOk;
    Workbook* wb = RequireWorkbook(ctx);
    if (!wb) return kExitUsage;

    // The menu command's set-up and the Input dialog.
    InputBinding& binding = ProgramInputBinding();
    // Set-up, the input dialog and RunOperation share this one binding, so they must run in this
    // order: the dialog fills in what the set-up prepared, and the run reads the result.
    SetUpOperation(*row, binding);
    std::int16_t slot = 0;
    OperationInputDialogLogic input(*wb, *row, ctx.messages, binding, slot);
    input.Initialise();
    // Pairs are applied in command-line order, each slot chosen directly before its column is
    // picked, since PickColumn is not told the slot.
    for (const auto& [k, column] : inputs) {
        // As a click on a cell of that column after choosing input K.
        input.SelectSlot(k);
        input.PickColumn(column, std::string(wb->data.Cell(0, column)), wb->rowCount - 1);
    }
    if (const std::string* value = args.Value("value")) input.ValueText() = *value;
    // When the dialog does not accept its inputs, its hint becomes the error message and nothing
    // is run.
    if (!input.Ok()) {
        ctx.err << input.Hint() << '\n';
        return kExitFailure;
    }

    const std::string* label = args.Value("label");
    // Stays null unless RunOperation calls the second callback to ask for a new workbook.
    std::unique_ptr<Workbook> statistics;
    const bool done = RunOperation(
        *wb, *row, binding, ctx.messages,
        [&](OperationOutputDialogLogic& output) {
            // Without --label the output dialog is confirmed with the label it already has.
            if (label) output.LabelText() = *label;
            output.Ok(binding);
        },
        [&]() -> Workbook* {
            // As File New, titled for what it holds.
            statistics = std::make_unique<Workbook>();
            statistics->fileType = kFileNew;
            statistics->title = kStatisticsTitle;
            statistics->InitialUpdate(nullptr);
            return statistics.get();
        });
    if (!done) return kExitFailure;
    // Must come after the run: the assignment destroys the workbook that wb points to. If the
    // operation fails, the statistics workbook is dropped instead and the current one stays.
    if (statistics) ctx.workbook = std::move(statistics);
    return kExitOk;
}

} // namespace tavo::batch
