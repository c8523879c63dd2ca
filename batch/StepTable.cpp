/*
 * Binds each step name of a batch command line to the function that carries it out, together with
 * its option words, its argument pattern and its help summary. In the option list a word ending in
 * '=' takes a value, which the step reads with Value or Values; a bare word such as "header" is a
 * flag it tests with Has. A new option therefore needs both its word in the row and the code in
 * the step that reads it. The same word can differ between rows: "label=" is K=TEXT for indicator
 * but plain text for label.
 */
#include "batch/Batch.h"
#include "batch/ChartSteps.h"
#include "batch/EditSteps.h"
#include "batch/FormatSteps.h"
#include "batch/IndicatorSteps.h"
#include "batch/MarketSteps.h"
#include "batch/TrainingSteps.h"

namespace tavo::batch {
namespace {

// Every step of the contract, each with its function. --help prints every
// row: its arguments and summary go with it.
constexpr StepRow kSteps[] = {
    {"new", "", StepNew, "", "an empty workbook, as File New"},
    {"open",
     "security= all last= delimiter= decimal-comma decimal-point header no-header date-format= "
     "thousands= na-values=",
     StepOpen, "TYPE PATH",
     "loads a workbook as File Open would, charts off; TYPE ascii, brainmaker, "
     "synaptrix, futuresource or csv (PATH a file), metastock, computrac or csi "
     "(PATH a data directory)"},
    {"list", "", StepList, "TYPE DIR",
     "prints the listing of a metastock, computrac or csi directory, one a line"},
    {"indicator", "lib= entry= in= param= label=", StepIndicator, "KEYWORD",
     "runs the first library entry of KEYWORD (or --entry K); "
     "--in K=COL, --param K=VALUE, --label K=TEXT"},
    {"operation", "in= value= label=", StepOperation, "KEYWORD",
     "runs a column operation with --in K=COL, --value V, --label TEXT"},
    {"edit", "rows= cols= fill=", StepEdit, "COMMAND",
     "a Row, Column or Edit command (delete-rows, paste, ...) on the selection"},
    {"save", "", StepSave, "[TYPE] FILE",
     "writes the workbook as ascii, brainmaker, synaptrix, csv, or as File Save"},
    {"chart", "width= scroll= spacing=", StepChart, "FILE",
     "writes the workbook's default charts to FILE as SVG"},
    {"dump", "header", StepDump, "",
     "prints the data grid (--header: the header grid), cells separated by tabs"},
    {"info", "", StepInfo, "", "prints key=value lines: fileType, title, rowCount, roles, ..."},
    {"export-split",
     "fractions= first-rows= drop-warmup columns= look-ahead-note gap= embargo= walk-forward= "
     "train-rows= test-rows= expanding scale= scale-columns= window= dtype= y=",
     StepExportSplit, "TYPE FILE",
     "writes the train, validation and test files (or --walk-forward folds) in time order, "
     "never shuffled, with a gap between parts; TYPE npy writes NumPy arrays"},
    {"cell", "header", StepCell, "ROW COL TEXT",
     "types TEXT into a cell (--header: of the header grid)"},
    {"recipe", "", StepRecipe, "FILE",
     "writes the current workbook's recipe, as File > Save recipe..."},
    {"digits", "", StepDigits, "N|full",
     "the decimals of the result columns that follow: 0 to 9, or full for the "
     "shortest text that reads back to the same float (default 4)"},
    {"answer", "", StepAnswer, "yes|no|cancel", "the answer to the questions of the later steps"},
    {"undo", "", StepUndo, "", "Edit > Undo"},
    {"redo", "", StepRedo, "", "Edit > Redo"},
    {"label", "horizon= kind= threshold= label=", StepLabel, "COL",
     "a column of the value --horizon H rows ahead of COL against today's "
     "(--kind diff, percent, log or sign), marked as looking ahead H rows"},
};

} // namespace

// The span refers to a constant array that lives as long as the program, so a caller may keep it
// without copying. Its length comes from the array itself: adding a row needs no count changed
// elsewhere, only a function with the signature the others share, taking the context and the
// arguments and returning an exit code.
std::span<const StepRow> StepTable() {
    return kSteps;
}

} // namespace tavo::batch
