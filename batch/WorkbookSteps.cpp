/*
 * Carries out the steps that create, print, edit or configure the batch run's workbook. They share
 * one order: check the words, return if only checking, fetch the workbook from the context, then
 * act. A step added here should keep that order, because a check-only run must change nothing and
 * may have no workbook. StepNew, StepAnswer and StepDigits ask for none: the first makes it, the
 * other two set modes that later steps work under.
 */
#include "batch/Batch.h"
#include "batch/MarketSteps.h"
#include "engine/ColumnSeries.h"
#include "formats/SaveFile.h"
#include "support/AtomicFile.h"

namespace tavo::batch {

int StepNew(BatchContext& ctx, const StepArgs& args) {
    if (!args.positional.empty()) return UsageError(ctx, "new takes no arguments");
    if (ctx.checkOnly) return kExitOk;
    auto wb = std::make_unique<Workbook>();
    wb->fileType = kFileNew;
    wb->title = "New File";
    wb->InitialUpdate(nullptr);
    // The new workbook is set up completely before it takes the place of the one in the context.
    ctx.workbook = std::move(wb);
    return kExitOk;
}

int StepDump(BatchContext& ctx, const StepArgs& args) {
    if (!args.positional.empty()) return UsageError(ctx, "dump takes no arguments");
    if (ctx.checkOnly) return kExitOk;
    Workbook* wb = RequireWorkbook(ctx);
    if (!wb) return kExitUsage;
    std::string line;
    if (args.Has("header")) {
        // The header grid is printed at a fixed size of 6 rows by 3 columns, starting at column 0,
        // so empty cells still give their tabs.
        for (std::int32_t r = 0; r < 6; ++r) {
            line.clear();
            for (std::int32_t c = 0; c < 3; ++c) {
                if (c) line.push_back('\t');
                line.append(wb->header.Cell(r, c));
            }
            line.push_back('\n');
            ctx.out << line;
        }
        return kExitOk;
    }
    for (std::int32_t r = 0; r < wb->rowCount; ++r) {
        line.clear();
        // Column 0 is left out, unlike in the header grid. With lastUsedColumn 3 a row is columns
        // 1 to 3 with two tabs between them; with 0 each row is an empty line.
        for (std::int32_t c = 1; c <= wb->lastUsedColumn; ++c) {
            if (c > 1) line.push_back('\t');
            line.append(wb->data.ShowCell(r, c).Text());
        }
        line.push_back('\n');
        ctx.out << line;
    }
    return kExitOk;
}

int StepInfo(BatchContext& ctx, const StepArgs& args) {
    if (!args.positional.empty()) return UsageError(ctx, "info takes no arguments");
    if (ctx.checkOnly) return kExitOk;
    Workbook* wb = RequireWorkbook(ctx);
    if (!wb) return kExitUsage;
    // Title and file name go through TerminalSafe, which also keeps one key to one line: a line
    // feed in a title is printed as \x0A. A backslash comes out doubled.
    ctx.out << "fileType=" << wb->fileType << '\n'
            << "title=" << TerminalSafe(wb->title) << '\n'
            << "fileName=" << TerminalSafe(wb->fileName) << '\n'
            << "rowCount=" << wb->rowCount << '\n'
            << "columnCount=" << wb->columnCount << '\n'
            << "lastUsedColumn=" << wb->lastUsedColumn << '\n'
            << "roles=";
    for (std::size_t k = 0; k < wb->roles.size(); ++k)
        ctx.out << (k ? "," : "") << wb->roles[k];
    ctx.out << '\n';
    return kExitOk;
}

int StepCell(BatchContext& ctx, const StepArgs& args) {
    if (args.positional.size() != 3) return UsageError(ctx, "cell takes ROW COL TEXT");
    const auto rowNumber = WholeNumber<std::int32_t>(args.positional[0]);
    const auto colNumber = WholeNumber<std::int32_t>(args.positional[1]);
    // A negative number is wrong for any grid, so it is caught even when only checking. The upper
    // bounds wait until the grid is known.
    if (!rowNumber || *rowNumber < 0)
        return UsageError(ctx, "bad row for cell: " + args.positional[0]);
    if (!colNumber || *colNumber < 0)
        return UsageError(ctx, "bad column for cell: " + args.positional[1]);
    if (ctx.checkOnly) return kExitOk;
    Workbook* wb = RequireWorkbook(ctx);
    if (!wb) return kExitUsage;
    Grid& grid = args.Has("header") ? wb->header : wb->data;
    // Rows() and Cols() are one past the last valid index, and they are those of the grid chosen
    // by --header. Both tests come before the workbook is touched, so a refused step leaves it as
    // it was.
    if (!rowNumber || *rowNumber < 0 || *rowNumber >= grid.Rows())
        return UsageError(ctx, "bad row for cell: " + args.positional[0]);
    if (!colNumber || *colNumber < 0 || *colNumber >= grid.Cols())
        return UsageError(ctx, "bad column for cell: " + args.positional[1]);
    const std::int32_t row = *rowNumber, col = *colNumber;
    // As the in-cell editor: move there, type, commit.
    wb->CommitPendingEdit();
    // An edit still pending had to be committed before this point, while the grid, position and
    // text it belongs to were in place. From here on these are overwritten for the new cell, and
    // the second commit writes it.
    wb->current = &grid;
    grid.SetRow(row);
    grid.SetCol(col);
    wb->editorText = args.positional[2];
    wb->editPending = true;
    wb->CommitPendingEdit();
    // After --header the current grid would otherwise stay the header, and later steps that work
    // on the current grid would act on it.
    wb->current = &wb->data;
    return kExitOk;
}

int StepRecipe(BatchContext& ctx, const StepArgs& args) {
    if (args.positional.size() != 1) return UsageError(ctx, "recipe takes FILE");
    if (ctx.checkOnly) return kExitOk;
    Workbook* wb = RequireWorkbook(ctx);
    if (!wb) return kExitUsage;
    // On standard output, paths are written as seen from the current folder.
    if (IsStandardOutput(args.positional[0]))
        return WriteStandardOutput(ctx, wb->recipe.Text(std::filesystem::current_path()));
    // Made absolute so that a bare file name still has a parent folder: the recipe's paths are
    // written as seen from there.
    const std::filesystem::path file = std::filesystem::absolute(args.positional[0]);
    std::string error;
    if (!WriteFileAtomically(file, wb->recipe.Text(file.parent_path()), &error)) {
        ctx.messages.Inform(SaveFailureMessage(args.positional[0], error));
        return kExitFailure;
    }
    return kExitOk;
}

int StepAnswer(BatchContext& ctx, const StepArgs& args) {
    if (args.positional.size() != 1) return UsageError(ctx, "answer takes yes, no or cancel");
    const std::string& v = args.positional[0];
    if (v != "yes" && v != "no" && v != "cancel")
        return UsageError(ctx, "answer takes yes, no or cancel, not " + v);
    if (ctx.checkOnly) return kExitOk;
    if (v == "yes") {
        ctx.answer = AnswerMode::Yes;
    } else if (v == "no") {
        ctx.answer = AnswerMode::No;
    } else if (v == "cancel") {
        ctx.answer = AnswerMode::Cancel;
    } else {
        return UsageError(ctx, "answer takes yes, no or cancel, not " + v);
    }
    // The mode is kept in the context and also set in the messages object, through which later
    // steps put their questions.
    ctx.messages.SetMode(ctx.answer);
    return kExitOk;
}

int StepDigits(BatchContext& ctx, const StepArgs& args) {
    // The count is tested first so that positional[0] is not read when there is no argument. A
    // wrong count and a bad value both end in the same message.
    const auto decimals =
        args.positional.size() == 1 ? ParseResultDecimals(args.positional[0]) : std::nullopt;
    if (!decimals) return UsageError(ctx, "digits takes 0 to 9 or full");
    if (ctx.checkOnly) return kExitOk;
    // The setting is not stored in the workbook, so it stays in force when a later step replaces
    // the workbook.
    SetResultDecimals(*decimals);
    return kExitOk;
}

namespace {

// The shared body of undo and redo. The message takes the step's name from args.name, and an empty
// history is reported and counts as a failure, not as success with nothing done.
int UndoOrRedo(BatchContext& ctx, const StepArgs& args, bool undo) {
    if (!args.positional.empty()) return UsageError(ctx, args.name + " takes no arguments");
    if (ctx.checkOnly) return kExitOk;
    Workbook* wb = RequireWorkbook(ctx);
    if (!wb) return kExitUsage;
    const bool done = undo ? wb->history.Undo(*wb) : wb->history.Redo(*wb);
    if (!done) {
        ctx.messages.Inform(undo ? "There is nothing to undo." : "There is nothing to redo.");
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace

int StepUndo(BatchContext& ctx, const StepArgs& args) {
    return UndoOrRedo(ctx, args, true);
}

int StepRedo(BatchContext& ctx, const StepArgs& args) {
    return UndoOrRedo(ctx, args, false);
}

} // namespace tavo::batch
