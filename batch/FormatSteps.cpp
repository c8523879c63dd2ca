#include "batch/FormatSteps.h"

#include "batch/MarketSteps.h"
#include "formats/FileTypes.h"
#include "formats/OpenFlow.h"
#include "formats/ReadDataFile.h"
#include "formats/TextWriter.h"

namespace tavo::batch {

int StepOpen(BatchContext& ctx, const StepArgs& args) {
    if (args.positional.size() != 2) return UsageError(ctx, "open takes TYPE and PATH");
    const FileTypeInfo* type = FindFileTypeByName(args.positional[0]);
    if (!type) return UsageError(ctx, "unknown type for open: " + args.positional[0]);
    if (type->browsed) return OpenMarketWorkbook(ctx, type->code, args);

    const SplitPath split = SplitChosenPath(args.positional[1]);
    const std::filesystem::path dir = split.directory.empty() ? "." : split.directory;
    // Batch loads never show charts.
    auto wb = MakeTextWorkbook(type->code, split.fileName, 0);
    const LoadRequest request = MakeFileRequest(type->code, dir, split.fileName, ctx.stepMessages);
    return LoadCurrentWorkbook(ctx, std::move(wb), request);
}

int LoadCurrentWorkbook(BatchContext& ctx, std::unique_ptr<Workbook> wb, const LoadRequest& request) {
    wb->InitialUpdate([&](Workbook& w) { return ReadDataFile(w, request, ctx.messages); });
    if (!wb->loadResult) {
        ctx.messages.Inform(kUnableToLoad);
        return kExitFailure;
    }
    ctx.workbook = std::move(wb);
    return kExitOk;
}

int StepSave(BatchContext& ctx, const StepArgs& args) {
    if (args.positional.empty() || args.positional.size() > 2)
        return UsageError(ctx, "save takes [TYPE] FILE");
    Workbook* wb = RequireWorkbook(ctx);
    if (!wb) return kExitUsage;
    WriteOptions options;
    // The file type opened last is the workbook's own: a run holds one.
    options.currentFileType = wb->fileType;
    if (args.positional.size() == 2) {
        const FileTypeInfo* type = FindFileTypeByName(args.positional[0]);
        if (!type || !IsWritableType(type->code))
            return UsageError(ctx, "unknown type for save: " + args.positional[0]);
        options.outputType = type->code;
    } else {
        std::optional<SavePlan> plan = PlanSave(*wb, options.currentFileType, ctx.messages);
        if (!plan) return kExitFailure;
        options.outputType = plan->outputType;
    }
    return WriteTextFile(*wb, options, args.positional.back(), ctx.messages) ? kExitOk
                                                                              : kExitFailure;
}

} // namespace tavo::batch
