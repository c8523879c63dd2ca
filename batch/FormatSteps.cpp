/*
 * Turns the words of "open", "save" and "export-split" into load requests, write options and split
 * settings, and hands these to the readers and writers. Opening builds a new workbook, lets the
 * reader fill it during its first update and puts it into ctx.workbook only after a successful
 * load, so a failed open leaves the earlier workbook current. Saving and splitting work on that
 * current workbook and need a step before them that has set it. Checks that need no workbook come
 * first, and ctx.checkOnly ends a step after them.
 */
#include "batch/FormatSteps.h"

#include "batch/MarketSteps.h"
#include "formats/CsvReader.h"
#include "formats/CsvWriter.h"
#include "formats/FileTypes.h"
#include "formats/OpenFlow.h"
#include "formats/ReadDataFile.h"
#include "formats/SaveFile.h"
#include "formats/SplitArrays.h"
#include "formats/SplitExport.h"
#include "formats/TextReaders.h"
#include "formats/TextWriter.h"
#include "support/NumberText.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace tavo::batch {

int StepOpen(BatchContext& ctx, const StepArgs& args) {
    if (args.positional.size() != 2) return UsageError(ctx, "open takes TYPE and PATH");
    const FileTypeInfo* type = FindFileTypeByName(args.positional[0]);
    if (!type) return UsageError(ctx, "unknown type for open: " + args.positional[0]);
    // Market-data types leave here with the arguments as given, before the path is split and
    // before the test for CSV options.
    if (type->browsed) return OpenMarketWorkbook(ctx, type->code, args);

    const SplitPath split = SplitChosenPath(args.positional[1]);
    // A bare file name has no directory part; "." makes it relative to the current directory.
    const std::filesystem::path dir = split.directory.empty() ? "." : split.directory;
    // Batch loads never show charts.
    auto wb = MakeTextWorkbook(type->code, split.fileName, 0);
    LoadRequest request = MakeFileRequest(type->code, dir, split.fileName, ctx.stepMessages);
    if (type->code == kFileCsv) {
        const int rc = CsvOptionsOf(ctx, args, request);
        // Under checkOnly the options have been checked but the file has not been sampled, so the
        // request is unfinished and must not be loaded.
        if (rc != kExitOk || ctx.checkOnly) return rc;
    } else if (args.Has("delimiter") || args.Has("decimal-comma") || args.Has("decimal-point") ||
               args.Has("header") || args.Has("no-header") || args.Has("date-format") ||
               args.Has("thousands") || args.Has("na-values")) {
        // Refused rather than ignored, so that nobody takes an option for applied when the reader
        // has no use for it.
        return UsageError(ctx, "the CSV options are for open csv only");
    }
    if (ctx.checkOnly) return kExitOk;
    return LoadCurrentWorkbook(ctx, std::move(wb), request);
}

int CsvOptionsOf(BatchContext& ctx, const StepArgs& args, LoadRequest& request) {
    // A member left unset means "not given", and detection settles it; a member set here is the
    // user's decision.
    CsvChoice fixed;
    if (const std::string* d = args.Value("delimiter")) {
        // A line end cannot separate fields because it already separates the records.
        const std::optional<char> c = CsvMarkFromName(*d);
        if (!c || *c == '\0' || *c == '\n' || *c == '\r')
            return UsageError(ctx, "bad value for --delimiter: " + *d);
        fixed.delimiter = *c;
    }
    if (args.Has("decimal-comma") && args.Has("decimal-point"))
        return UsageError(ctx, "--decimal-comma or --decimal-point, not both");
    // Three states matter: true, false and unset. With neither option given, the decimal mark is
    // left to detection.
    if (args.Has("decimal-comma")) fixed.decimalComma = true;
    if (args.Has("decimal-point")) fixed.decimalComma = false;
    if (args.Has("header") && args.Has("no-header"))
        return UsageError(ctx, "--header or --no-header, not both");
    if (args.Has("no-header")) fixed.header = false;
    if (args.Has("header")) fixed.header = true;
    if (const std::string* f = args.Value("date-format")) {
        fixed.dateFormat = CsvDateFormatFromName(*f);
        if (!fixed.dateFormat) return UsageError(ctx, "bad value for --date-format: " + *f);
    }
    // Comes after the decimal options because it compares against them: --decimal-comma refuses
    // ',' here and --decimal-point refuses '.'. With neither given there is no decimal mark to
    // compare yet.
    if (const std::string* t = args.Value("thousands")) {
        const std::optional<char> c = CsvMarkFromName(*t);
        // Digits, signs and the decimal mark cannot group digits.
        if (!c || (*c >= '0' && *c <= '9') || *c == '+' || *c == '-' ||
            (fixed.decimalComma && *c == (*fixed.decimalComma ? ',' : '.')))
            return UsageError(ctx, "bad value for --thousands: " + *t);
        fixed.thousands = *c;
    }
    if (const std::string* n = args.Value("na-values")) fixed.naValues = CsvNaValuesFromText(*n);
    if (ctx.checkOnly) return kExitOk;
    // What is not given is detected from the start of the file, as the
    // preview of tavo does; a file that cannot be read is the reader's to report.
    std::string sample;
    // Tells the detection whether the sample is the whole file or just its first kCsvSampleBytes,
    // whose last line may be cut off.
    bool complete = false;
    ReadFileStart(RequestPath(request), kCsvSampleBytes, sample, &complete);
    request.csv = DetectCsvOptions(sample, complete, fixed);
    // Kept beside the settled options in csv, so that what the user gave can still be told from
    // what was detected.
    request.csvFixed = fixed;
    return kExitOk;
}

int LoadCurrentWorkbook(BatchContext& ctx, std::unique_ptr<Workbook> wb,
                        const LoadRequest& request) {
    // The reader runs inside InitialUpdate, and the outcome is read from loadResult afterwards.
    // Request and context are captured by reference, which holds because they are used during this
    // call.
    wb->InitialUpdate([&](Workbook& w) { return ReadDataFile(w, request, ctx.messages); });
    if (!wb->loadResult) {
        ctx.messages.Inform(kUnableToLoad);
        return kExitFailure;
    }
    // Replaces and destroys the workbook of an earlier open; pointers to that one end here.
    ctx.workbook = std::move(wb);
    return kExitOk;
}

int StepSave(BatchContext& ctx, const StepArgs& args) {
    if (args.positional.empty() || args.positional.size() > 2)
        return UsageError(ctx, "save takes [TYPE] FILE");
    const FileTypeInfo* type = nullptr;
    // With one argument it is the FILE, with two the first is the TYPE, so positional.back() is
    // the file in both forms.
    if (args.positional.size() == 2) {
        type = FindFileTypeByName(args.positional[0]);
        // A type that can be opened but not written gets the same message as an unknown name.
        if (!type || !IsWritableType(type->code))
            return UsageError(ctx, "unknown type for save: " + args.positional[0]);
    }
    if (ctx.checkOnly) return kExitOk;
    Workbook* wb = RequireWorkbook(ctx);
    if (!wb) return kExitUsage;
    WriteOptions options;
    // The file type opened last is the workbook's own: a run holds one.
    options.currentFileType = wb->fileType;
    if (type) {
        options.outputType = type->code;
    } else {
        // Without a TYPE the plan is made from the workbook's own file type. No plan means no
        // save, and the step fails instead of falling back on some other format.
        std::optional<SavePlan> plan = PlanSave(*wb, options.currentFileType, ctx.messages);
        if (!plan) return kExitFailure;
        options.outputType = plan->outputType;
    }
    // Standard output gets the result in one piece: the writer's blocks are first gathered in
    // memory, then handed over together.
    if (IsStandardOutput(args.positional.back())) {
        std::string bytes;
        {
            // The inner braces end the wait before the bytes go out.
            WaitScope wait(ctx.messages);
            WriterTypeOf(options.outputType)
                .writer(*wb, options, ctx.messages, [&](std::string_view block) {
                    // Returning true tells the writer that the block was taken and it may go on.
                    bytes.append(block);
                    return true;
                });
        }
        return WriteStandardOutput(ctx, bytes);
    }
    return WriteWorkbookFile(*wb, options, args.positional.back(), ctx.messages) ? kExitOk
                                                                                 : kExitFailure;
}

namespace {

// "A,B,C" into numbers; false on anything else.
template <typename T> bool ParseList(const std::string& text, std::vector<T>& out) {
    // The list is emptied first and filled as it goes, so after a false return it may hold the
    // leading numbers: "1,2,x" leaves 1 and 2. Callers must use it only on true.
    out.clear();
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        T v{};
        // from_chars skips no blanks and takes no leading '+', so "1, 2" fails at the blank. A
        // number too large for T fails here too.
        auto r = std::from_chars(p, end, v);
        if (r.ec != std::errc()) return false;
        out.push_back(v);
        p = r.ptr;
        if (p < end) {
            // Also catches a fraction in a list of whole numbers: "2.5" reads 2, then meets '.'
            // where a comma has to be.
            if (*p != ',') return false;
            ++p;
            // A trailing comma would otherwise end the loop as if the list were complete: "1,2,"
            // is refused.
            if (p == end) return false;
        }
    }
    // Empty text is no list, so a true result means at least one number.
    return !out.empty();
}

} // namespace

namespace {

// A whole number of at least `least` from an option, or a usage error.
bool CountOption(BatchContext& ctx, const StepArgs& args, std::string_view name, std::int32_t least,
                 std::int32_t& value, int& rc) {
    const std::string* v = args.Value(name);
    // An absent option counts as success and leaves value alone, so the default of the caller's
    // structure stands. rc is set only together with a false return.
    if (!v) return true;
    const auto n = WholeNumber<std::int32_t>(*v);
    if (!n || *n < least) {
        rc = UsageError(ctx, "bad value for --" + std::string(name) + ": " + *v);
        return false;
    }
    value = *n;
    return true;
}

} // namespace

int StepExportSplit(BatchContext& ctx, const StepArgs& args) {
    if (args.positional.size() != 2) return UsageError(ctx, "export-split takes TYPE FILE");
    if (IsStandardOutput(args.positional[1]))
        return UsageError(ctx, "export-split writes three files: its FILE cannot be -");
    // npy is handled apart from the file types: type stays null for it, and later uses of type
    // must be guarded by npy.
    const bool npy = args.positional[0] == "npy";
    const FileTypeInfo* type = npy ? nullptr : FindFileTypeByName(args.positional[0]);
    if (!npy && (!type || !IsWritableType(type->code)))
        return UsageError(ctx, "unknown type for export-split: " + args.positional[0]);
    for (const char* o : {"window", "dtype", "y"})
        if (!npy && args.Has(o))
            return UsageError(ctx, "--" + std::string(o) + " is for export-split npy");
    SplitOptions split;
    int rc = kExitOk;
    // The chain stops at the first bad option, so one message is printed and rc belongs to it. A
    // gap or embargo of 0 is accepted; the other three counts start at 1.
    if (!CountOption(ctx, args, "gap", 0, split.gap, rc) ||
        !CountOption(ctx, args, "embargo", 0, split.embargo, rc) ||
        !CountOption(ctx, args, "walk-forward", 1, split.folds, rc) ||
        !CountOption(ctx, args, "train-rows", 1, split.trainRows, rc) ||
        !CountOption(ctx, args, "test-rows", 1, split.testRows, rc))
        return rc;
    // A fold count above 0 selects the walk-forward layout, which is given in rows. The two
    // layouts exclude each other's options, so a mixed command line is refused instead of half of
    // it being ignored.
    if (split.folds > 0) {
        if (args.Has("fractions") || args.Has("first-rows"))
            return UsageError(ctx, "--walk-forward takes no --fractions or --first-rows");
        if (!args.Has("test-rows")) return UsageError(ctx, "--walk-forward needs --test-rows M");
        if (args.Has("train-rows") && args.Has("expanding"))
            return UsageError(ctx, "--train-rows or --expanding, not both");
    } else if (args.Has("train-rows") || args.Has("test-rows") || args.Has("expanding")) {
        return UsageError(ctx, "--train-rows, --test-rows and --expanding are for --walk-forward");
    }
    if (const std::string* v = args.Value("fractions")) {
        std::vector<double> f;
        if (!ParseList(*v, f) || f.size() != 3)
            return UsageError(ctx, "bad value for --fractions: " + *v);
        // Percentages are taken as such.
        const double scale = f[0] + f[1] + f[2] > 1.5 ? 100.0 : 1.0;
        // A sum above 1.5 is read as percentages: 70,15,15 adds up to 100 and becomes 0.7, 0.15
        // and 0.15, while 0.7,0.15,0.15 adds up to 1 and is kept.
        for (std::size_t i = 0; i < 3; ++i)
            split.fractions[i] = f[i] / scale;
    }
    if (const std::string* v = args.Value("first-rows")) {
        std::vector<std::int32_t> r;
        if (args.Has("fractions")) return UsageError(ctx, "--fractions or --first-rows, not both");
        if (!ParseList(*v, r) || r.size() != 2)
            return UsageError(ctx, "bad value for --first-rows: " + *v);
        split.byRows = true;
        split.firstRows = {r[0], r[1]};
    }
    SplitArrays arrays;
    arrays.npy = npy;
    if (const std::string* v = args.Value("scale")) {
        const auto kind = ScaleKindNamed(*v);
        if (!kind) return UsageError(ctx, "bad value for --scale: " + *v);
        arrays.scale = *kind;
    } else if (args.Has("scale-columns")) {
        return UsageError(ctx, "--scale-columns needs --scale");
    }
    if (const std::string* v = args.Value("window")) {
        const auto w = WholeNumber<std::int32_t>(*v);
        if (!w || *w < 1) return UsageError(ctx, "bad value for --window: " + *v);
        arrays.window = *w;
    }
    if (const std::string* v = args.Value("dtype")) {
        if (*v != "float32" && *v != "float64")
            return UsageError(ctx, "bad value for --dtype: " + *v);
        arrays.float64 = *v == "float64";
    }
    const std::string* columns = args.Value("columns");
    // ParseList never accepts an empty list, so an empty vector here means that its option was not
    // given.
    std::vector<std::int32_t> c, y, scaled;
    if (columns && !ParseList(*columns, c))
        return UsageError(ctx, "bad value for --columns: " + *columns);
    const std::string* yText = args.Value("y");
    if (yText && !ParseList(*yText, y)) return UsageError(ctx, "bad value for --y: " + *yText);
    const std::string* scaleText = args.Value("scale-columns");
    if (scaleText && !ParseList(*scaleText, scaled))
        return UsageError(ctx, "bad value for --scale-columns: " + *scaleText);
    // Last stop of a checking pass. Whether a column exists can be told only with a workbook at
    // hand, so that test follows below.
    if (ctx.checkOnly) return kExitOk;
    Workbook* wb = RequireWorkbook(ctx);
    if (!wb) return kExitUsage;
    // Columns are numbered from 1 on the command line. The text pointer is null for an option not
    // given, but its list is then empty and the inner loop never reaches the dereference.
    for (const auto& [name, list, text] :
         {std::tuple{"--columns ", &c, columns}, std::tuple{"--y ", &y, yText},
          std::tuple{"--scale-columns ", &scaled, scaleText}})
        for (std::int32_t col : *list)
            if (col < 1 || col > wb->lastUsedColumn)
                return UsageError(ctx, name + *text + ": no column " + std::to_string(col));
    if (columns) split.columns = c;
    // Roles hold column numbers counted from 0, while the options and ColumnLookAheadRows count
    // from 1, hence col - 1: a date role of 0 is column 1. A column with look-ahead rows is a
    // label and stays unscaled unless it is named.
    if (!npy && arrays.scale != ScaleKind::None) {
        // Text files: the chosen columns scaled, or every column in use
        // but the date, the time and the labels.
        if (scaled.empty())
            for (std::int32_t col = 1; col <= wb->lastUsedColumn; ++col)
                if (col - 1 != wb->roles[kRoleDate] && col - 1 != wb->roles[kRoleTime] &&
                    wb->data.ColumnLookAheadRows(col) == 0)
                    scaled.push_back(col);
        arrays.scaleColumns = scaled;
    }
    if (npy) {
        // The labels: the columns given, or those made by label (a mark
        // with its horizon); the features: the chosen columns, or every
        // column in use but the date, the time and the labels.
        if (!yText)
            for (std::int32_t col = 1; col <= wb->lastUsedColumn; ++col)
                if (wb->data.ColumnLookAheadRows(col) > 0) y.push_back(col);
        // From here y holds the labels, given or found, so it has to be settled before the feature
        // search that leaves them out. A list from --columns is taken as it stands, without that
        // sifting.
        arrays.y = y;
        if (columns) {
            arrays.features = c;
        } else {
            for (std::int32_t col = 1; col <= wb->lastUsedColumn; ++col)
                if (col - 1 != wb->roles[kRoleDate] && col - 1 != wb->roles[kRoleTime] &&
                    std::find(y.begin(), y.end(), col) == y.end())
                    arrays.features.push_back(col);
        }
        // Empty when --scale-columns was not given; the list is filled in for text files only.
        arrays.scaleColumns = scaled;
        if (arrays.features.empty())
            return UsageError(ctx, "export-split npy has no feature columns");
        // The gap keeps every written column's labels inside their part.
        if (split.gap < 0 && !args.Has("gap")) {
            // A gap below 0 means that none is set, which CountOption cannot produce since it asks
            // for at least 0. Features and labels go in together, because split.columns holds just
            // what --columns named.
            std::vector<std::int32_t> written = arrays.features;
            written.insert(written.end(), y.begin(), y.end());
            split.gap = DefaultSplitGap(*wb, written);
        }
    }
    split.dropWarmUp = args.Has("drop-warmup");
    std::string message;
    // Comes after the gap is worked out, so the check sees the values that PlanSplit will use.
    // From here on a refusal is a failed step and not a usage error.
    if (!CheckSplitOptions(split, message)) {
        ctx.messages.Inform(message);
        return kExitFailure;
    }
    WriteOptions options;
    options.currentFileType = wb->fileType;
    // The array export has no file type of its own and type is null for it, so the ASCII type
    // fills the field.
    options.outputType = npy ? std::int16_t{kFileAscii} : type->code;
    options.lookAheadNote = args.Has("look-ahead-note");
    // The plan reports trouble through its error text; empty means that it can be written.
    const SplitResult result = PlanSplit(*wb, split);
    if (!result.error.empty()) {
        ctx.messages.Inform(result.error);
        return kExitFailure;
    }
    SplitFiles files;
    if (!WriteSplit(*wb, options, result, args.positional[1], ctx.messages, &files, &arrays))
        return kExitFailure;
    ctx.messages.Inform(SplitDoneMessage(result, files));
    // The scales are fitted once more from the same plan and settings, this time to name the
    // columns that could not be scaled. Their values were written unchanged, so this is a notice
    // and the step still succeeds.
    if (arrays.scale != ScaleKind::None) {
        const std::string unscaled = UnscaledColumns(*wb, FitSplitScales(*wb, result, arrays));
        if (!unscaled.empty())
            ctx.messages.Inform("Not scaled (no values or no spread in the train rows), written as "
                                "they are: " +
                                unscaled + ".");
    }
    return kExitOk;
}

} // namespace tavo::batch
