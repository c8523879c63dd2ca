/*
 * Runs one library entry over the current workbook by working the dialog logic classes in the
 * order a user meets them. The option words are first parsed into lists, with neither library nor
 * workbook touched, so a check-only run can stop there. The library dialog then yields a
 * LibraryEntry, the input dialog fills the shared binding from the lists, and RunIndicator works
 * from that entry and binding. Mistakes in the words come back through UsageError, while a dialog
 * or run that refuses gives kExitFailure.
 */
#include "batch/IndicatorSteps.h"

#include "engine/IndicatorDialogs.h"
#include "engine/RunIndicator.h"
#include "support/NumberText.h"

#include <cmath>
#include <optional>

namespace tavo::batch {
namespace {

// One K=VALUE word taken apart. The index counts from 1, and the value is kept as raw text,
// possibly empty, for the caller to judge.
struct Assignment {
    int index;
    std::string value;
};

// "K=VALUE" with K in 1 .. limit.
std::optional<Assignment> ParseAssignment(const std::string& text, int limit) {
    // Only the first '=' splits, so a value may hold more of them: "2=a=b" gives index 2 and value
    // "a=b".
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos) return std::nullopt;
    const auto k = WholeNumber<long>(std::string_view(text).substr(0, eq));
    // The range test runs on the long, before the cast, so a huge K is refused instead of being
    // cut down to some valid slot.
    if (!k || *k < 1 || *k > limit) return std::nullopt;
    return Assignment{static_cast<int>(*k), text.substr(eq + 1)};
}

} // namespace

int StepIndicator(BatchContext& ctx, const StepArgs& args) {
    if (args.positional.size() != 1) return UsageError(ctx, "indicator takes one KEYWORD");
    const std::string& keyword = args.positional[0];

    const char* fileName = kTavoLibraryName;
    if (const std::string* lib = args.Value("lib")) {
        fileName = LibraryFileNamed(*lib);
        if (!fileName) return UsageError(ctx, "bad value for --lib: " + *lib);
    }
    // Stays empty without --entry, and then the keyword is looked up. With --entry the number
    // alone decides and the keyword is not searched for, which is why "-" may stand in its place.
    std::optional<long> entryNumber;
    if (const std::string* k = args.Value("entry")) {
        entryNumber = WholeNumber<long>(*k);
        if (!entryNumber || *entryNumber < 0)
            return UsageError(ctx, "bad value for --entry: " + *k);
    } else if (keyword == "-") {
        return UsageError(ctx, "indicator - needs --entry K");
    }
    // The words of --in, --param and --label, before anything is read.
    std::vector<std::pair<Assignment, long>> inputs;
    for (const std::string& v : args.Values("in")) {
        const auto a = ParseAssignment(v, kInputSlots);
        const auto column = a ? WholeNumber<long>(a->value) : std::nullopt;
        // Slot and column must both parse: "2=5" means input 2 from column 5, while "2=40000" is
        // refused. The upper bound also makes the later cast to 32 bits exact.
        if (!a || !column || *column < 0 || *column > 32767)
            return UsageError(ctx, "bad value for --in: " + v);
        inputs.emplace_back(*a, *column);
    }
    std::vector<Assignment> parameters;
    for (const std::string& v : args.Values("param")) {
        const auto a = ParseAssignment(v, IndicatorInputDialogLogic::kParameterRows);
        if (!a) return UsageError(ctx, "bad value for --param: " + v);
        // The box reads the number its text starts with; "nan" and "inf"
        // read as numbers but are none a parameter can be.
        if (!std::isfinite(AtofPrefix(a->value)))
            return UsageError(ctx, "--param " + v + ": parameter " + std::to_string(a->index) +
                                       " is not a number");
        parameters.push_back(*a);
    }
    std::vector<Assignment> labels;
    for (const std::string& v : args.Values("label")) {
        const auto a = ParseAssignment(v, kOutputSlots);
        if (!a) return UsageError(ctx, "bad value for --label: " + v);
        labels.push_back(*a);
    }
    // What was tested so far depends on the words alone. Whether the entry exists and has that
    // many inputs, parameters or outputs needs the library, so a check-only run does not report
    // it.
    if (ctx.checkOnly) return kExitOk;
    Workbook* wb = RequireWorkbook(ctx);
    if (!wb) return kExitUsage;

    // The Indicators dialog.
    const std::filesystem::path path = IndicatorLibrary::PathIn(ctx.startDir, fileName);
    IndicatorsDialogLogic library(path, ctx.messages);
    if (!library.Create()) return kExitFailure;
    const auto entries = static_cast<std::int32_t>(library.Catalogue().size());
    std::int32_t chosen = -1;
    if (entryNumber) {
        // Entries count from 0: in a library of 10 the last valid number is 9. The comparison is
        // made on the long, before narrowing.
        if (*entryNumber >= entries)
            return UsageError(ctx, "no entry " + std::to_string(*entryNumber) + " in " + fileName);
        chosen = static_cast<std::int32_t>(*entryNumber);
    } else {
        chosen = IndicatorLibrary::FindKeyword(path, keyword);
        // FindKeyword is given the path and not the loaded catalogue, so its result is held
        // against the catalogue's size before it is used as a selection.
        if (chosen < 0 || chosen >= entries)
            return UsageError(ctx, "no entry with keyword " + keyword + " in " + fileName);
    }
    library.SelectionChanged(chosen);
    LibraryEntry entry;
    if (!library.Ok(entry)) return kExitFailure;

    // The Indicator Input dialog.
    InputBinding& binding = ProgramInputBinding();
    BeginIndicatorInput(*wb, entry, binding);
    IndicatorInputDialogLogic input(*wb, entry, ctx.messages, binding);
    input.Initialise();
    for (const auto& [a, column] : inputs) {
        const std::string v = std::to_string(a.index) + "=" + a.value;
        if (!input.RadioEnabled(a.index))
            return UsageError(ctx, "--in " + v + ": " + entry.keyword + " has " +
                                       std::to_string(input.InputCount()) + " inputs");
        // As a click on a cell of that column after choosing input K.
        input.SelectSlot(a.index);
        const auto col = static_cast<std::int32_t>(column);
        // PickColumn is not told the slot, so SelectSlot has to come first. Rows count from 0,
        // which makes rowCount - 1 the last one.
        input.PickColumn(col, std::string(wb->data.Cell(0, col)), wb->rowCount - 1);
    }
    for (const Assignment& a : parameters) {
        // Parsing only held K to the dialog's number of rows; the chosen entry may use fewer.
        if (a.index > input.ParameterCount())
            return UsageError(ctx, "--param " + std::to_string(a.index) + "=" + a.value + ": " +
                                       entry.keyword + " has " +
                                       std::to_string(input.ParameterCount()) + " parameters");
        input.ParameterText(a.index) = a.value;
    }
    for (const Assignment& a : labels) {
        // At most three labels can be set: with five output labels the limit is 3, with two it is
        // 2. Testing here stops a bad K before the indicator runs.
        if (a.index > static_cast<int>(std::min<std::size_t>(entry.outputLabels.size(), 3)))
            return UsageError(ctx, "--label " + std::to_string(a.index) + "=" + a.value + ": " +
                                       entry.keyword + " has " +
                                       std::to_string(entry.outputLabels.size()) + " outputs");
    }
    if (!input.Ok()) {
        ctx.err << input.Hint() << '\n';
        return kExitFailure;
    }

    // The run, and the Indicator Output dialog's OK.
    const bool written =
        RunIndicator(*wb, entry, binding, ctx.messages, [&](IndicatorOutputDialogLogic& output) {
            // The labels go in before Ok, which closes the dialog's part of the run.
            for (const Assignment& a : labels)
                output.LabelText(a.index) = a.value;
            output.Ok(binding);
        });
    return written ? kExitOk : kExitFailure;
}

} // namespace tavo::batch
