#include "engine/RunIndicator.h"

#include "engine/ColumnSeries.h"
#include "engine/DispatchIndicator.h"
#include "engine/DispatchTable.h"
#include "support/Messages.h"
#include "support/Progress.h"
#include "support/WorkerThreads.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

namespace tavo {
namespace {

ColumnSeries* InputSeries(IndicatorRun& run, int k) {
    ColumnSeries* in[] = {&run.In1, &run.In2, &run.In3, &run.In4, &run.In5};
    return in[k - 1];
}

ColumnSeries* OutputSeries(IndicatorRun& run, int i) {
    ColumnSeries* out[] = {&run.Out1, &run.Out2, &run.Out3};
    return out[i - 1];
}

// The series of the last run, kept with their room for the next one: on a
// long table most of a run's time went to the kernel faulting in and
// zeroing fresh pages for its eight series. Only as much as kSpareBytes
// is kept (ten million rows).
constexpr std::size_t kSpareBytes = std::size_t{384} << 20;

struct Spares {
    std::vector<ColumnSeries> series;
    std::size_t bytes = 0;
};
Spares& SpareSeries() {
    thread_local Spares spares;
    return spares;
}

void TakeSpare(ColumnSeries& s) {
    Spares& spares = SpareSeries();
    if (spares.series.empty()) return;
    s.swap(spares.series.back());
    spares.series.pop_back();
    spares.bytes -= s.capacity() * sizeof(float);
    s.clear();
}

void GiveBack(ColumnSeries& s) noexcept {
    Spares& spares = SpareSeries();
    const std::size_t bytes = s.capacity() * sizeof(float);
    if (bytes && spares.bytes + bytes <= kSpareBytes &&
        spares.series.size() < static_cast<std::size_t>(kInputSlots + kOutputSlots)) {
        try {
            spares.series.push_back(std::move(s));
            spares.bytes += bytes;
        } catch (const std::bad_alloc&) {
        }
    }
    ColumnSeries().swap(s);
}

// The rows from which the empty series of a run are filled on threads of
// their own.
constexpr std::size_t kFillApartFrom = 1u << 18;

// Reads the bound inputs and makes room for the outputs. Inputs and outputs
// the entry does not name still get N rows (empty), so that an algorithm
// that reads or writes more of them than the entry lists stays inside its
// series.
bool PrepareRun(Workbook& workbook, const InputBinding& binding, IndicatorRun& run) {
    const std::size_t n = static_cast<std::size_t>(std::max(run.rowCount, 0));
    for (int k = 1; k <= kInputSlots; ++k)
        TakeSpare(*InputSeries(run, k));
    for (int i = 1; i <= kOutputSlots; ++i)
        TakeSpare(*OutputSeries(run, i));
    try {
        // A long series is filled mostly by the kernel faulting in and
        // zeroing its fresh pages: every series is filled side by side
        // first, the bound inputs then read into pages already there.
        std::vector<ColumnSeries*> all;
        for (int k = 1; k <= kInputSlots; ++k)
            all.push_back(InputSeries(run, k));
        for (int i = 1; i <= kOutputSlots; ++i)
            all.push_back(OutputSeries(run, i));
        RunParallel(all.size(), n >= kFillApartFrom ? WorkerThreads() : 1,
                    [&](std::size_t i) { all[i]->assign(n, EMPTY_VALUE); });
        for (int k = 1; k <= binding.inputCount && k <= kInputSlots; ++k)
            if (!ReadColumnSeries(workbook, binding.slots[static_cast<std::size_t>(k - 1)].column,
                                  *InputSeries(run, k)))
                return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Whatever way a run ends, its series go back.
struct GiveBackSeries {
    IndicatorRun& run;
    ~GiveBackSeries() {
        for (int k = 1; k <= kInputSlots; ++k)
            GiveBack(*InputSeries(run, k));
        for (int i = 1; i <= kOutputSlots; ++i)
            GiveBack(*OutputSeries(run, i));
    }
};

} // namespace

bool RunIndicator(Workbook& workbook, const LibraryEntry& entry, InputBinding& binding,
                  Messages& messages, const OutputDialogRunner& showOutputDialog,
                  IndicatorAlgorithm algorithms) {
    IndicatorRun run;
    const GiveBackSeries giveBack{run};
    bool dispatched = false;
    {
        WaitScope wait(messages);
        binding.outputStartColumn = static_cast<std::int16_t>(std::min<std::int32_t>(
            workbook.lastUsedColumn + 1, std::numeric_limits<std::int16_t>::max()));
        run.keyword = entry.keyword;
        run.rowCount = workbook.rowCount - 1;
        run.P1 = binding.parameters[0];
        run.P2 = binding.parameters[1];
        run.P3 = binding.parameters[2];
        run.P4 = binding.parameters[3];
        run.P5 = binding.parameters[4];
        run.P6 = binding.parameters[5];
        const bool ready = PrepareRun(workbook, binding, run);
        workbook.data.SetSelEndRow(1);
        if (!ready) {
            messages.Inform(kIndicatorMemoryMessage);
            return false;
        }
        dispatched = DispatchIndicator(run, messages, algorithms);
        for (int k = 1; k <= kInputSlots; ++k)
            GiveBack(*InputSeries(run, k));
    }
    if (!dispatched) return false;

    // A result that reads later rows, or reads a column that did, looks
    // ahead: the Output dialog warns, the columns carry the mark and the
    // writers can name them.
    const bool ahead = KeywordLooksAhead(entry.keyword) ||
                       BindingReadsLookAhead(workbook, binding, binding.inputCount);

    // The Output dialog is the user's turn: no wait cursor over it.
    IndicatorOutputDialogLogic output(workbook, entry, binding.outputStartColumn);
    output.SetLooksAhead(ahead);
    if (showOutputDialog) showOutputDialog(output);
    if (!output.Accepted()) return false;

    WaitScope wait(messages);
    // One change: a failure part way takes back the columns already written.
    ChangeScope change(workbook, entry.keyword);
    for (int i = 1; i <= output.OutputCount(); ++i) {
        const std::int32_t column = std::int32_t{binding.outputStartColumn} + i - 1;
        if (column > std::numeric_limits<std::int16_t>::max() ||
            !WriteColumnSeries(workbook, *OutputSeries(run, i),
                               binding.outputLabels[static_cast<std::size_t>(i - 1)],
                               static_cast<std::int16_t>(column))) {
            // A cancel is the user's own doing: nothing to say.
            if (!ProgressCancelled()) messages.Inform(kIndicatorMemoryMessage);
            return false;
        }
    }
    for (int i = 1; i <= output.OutputCount(); ++i)
        workbook.data.SetColumnLooksAhead(std::int32_t{binding.outputStartColumn} + i - 1, ahead);
    AddResultStep(workbook.recipe, IndicatorStepOf(entry, binding, output.OutputCount()));
    change.Keep();
    return true;
}

RecipeStep IndicatorStepOf(const LibraryEntry& entry, const InputBinding& binding,
                           int outputCount) {
    RecipeStep step = {"indicator", entry.keyword.empty() ? std::string("-") : entry.keyword};
    step.push_back("--lib");
    step.push_back(entry.library.empty() ? "tavo" : entry.library);
    if (entry.number >= 0) {
        step.push_back("--entry");
        step.push_back(RecipeNumber(entry.number));
    }
    for (int k = 1; k <= binding.inputCount && k <= kInputSlots; ++k) {
        step.push_back("--in");
        step.push_back(std::to_string(k) + "=" +
                       RecipeNumber(binding.slots[static_cast<std::size_t>(k - 1)].column));
    }
    const int params = static_cast<int>(std::min<std::size_t>(
        entry.parameterDefaults.size(), IndicatorInputDialogLogic::kParameterRows));
    for (int k = 1; k <= params; ++k) {
        step.push_back("--param");
        step.push_back(std::to_string(k) + "=" +
                       RecipeFloat(binding.parameters[static_cast<std::size_t>(k - 1)]));
    }
    for (int i = 1; i <= outputCount; ++i) {
        step.push_back("--label");
        step.push_back(std::to_string(i) + "=" +
                       binding.outputLabels[static_cast<std::size_t>(i - 1)]);
    }
    return step;
}

} // namespace tavo
