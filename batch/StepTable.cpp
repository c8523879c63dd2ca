#include "batch/Batch.h"
#include "batch/ChartSteps.h"
#include "batch/FormatSteps.h"
#include "batch/MarketSteps.h"
#include "batch/IndicatorSteps.h"
#include "batch/EditSteps.h"

namespace tavo::batch {
namespace {

// Every step of the contract. A step with no function is refused with
// "step not available" until its part of the workbench is built.
constexpr StepRow kSteps[] = {
    {"new", "", StepNew},
    {"open",
     "security= all last= delimiter= decimal-comma decimal-point header no-header date-format= "
     "thousands= na-values=",
     StepOpen},
    {"list", "", StepList},
    {"indicator", "lib= entry= in= param= label=", StepIndicator},
    {"operation", "in= value= label=", StepOperation},
    {"edit", "rows= cols= fill=", StepEdit},
    {"save", "", StepSave},
    {"chart", "width= scroll= spacing=", StepChart},
    {"dump", "header", StepDump},
    {"info", "", StepInfo},
    {"export-split", "fractions= first-rows= drop-warmup columns= look-ahead-note", StepExportSplit},
    {"cell", "header", StepCell},
    {"recipe", "", StepRecipe},
    {"answer", "", StepAnswer},
    {"undo", "", StepUndo},
    {"redo", "", StepRedo},
};

} // namespace

std::span<const StepRow> StepTable() { return kSteps; }

} // namespace tavo::batch
