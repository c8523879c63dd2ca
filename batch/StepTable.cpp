#include "batch/Batch.h"
#include "batch/ChartSteps.h"
#include "batch/FormatSteps.h"
#include "batch/MarketSteps.h"
#include "batch/IndicatorSteps.h"
#include "batch/EditSteps.h"
#include "batch/TrainingSteps.h"

namespace tavo::batch {
namespace {

// Every step of the contract. A step with no function is refused with
// "step not available" until its part of the workbench is built.
constexpr StepRow kSteps[] = {
    {"new", "", StepNew},
    {"open", "security= all last= delimiter= decimal-comma no-header date-format=", StepOpen},
    {"list", "", StepList},
    {"indicator", "lib= entry= in= param= label=", StepIndicator},
    {"operation", "in= value= label=", StepOperation},
    {"edit", "rows= cols= fill=", StepEdit},
    {"save", "", StepSave},
    {"chart", "width= scroll= spacing=", StepChart},
    {"dump", "header", StepDump},
    {"info", "", StepInfo},
    {"export-split",
     "fractions= first-rows= drop-warmup columns= look-ahead-note gap= embargo= walk-forward= "
     "train-rows= test-rows= expanding scale= scale-columns= window= dtype= y=",
     StepExportSplit},
    {"cell", "header", StepCell},
    {"recipe", "", StepRecipe},
    {"answer", "", StepAnswer},
    {"undo", "", StepUndo},
    {"redo", "", StepRedo},
    {"label", "horizon= kind= threshold= label=", StepLabel},
};

} // namespace

std::span<const StepRow> StepTable() { return kSteps; }

} // namespace tavo::batch
