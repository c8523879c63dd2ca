#include "batch/Batch.h"

namespace tavo::batch {

int StepNew(BatchContext& ctx, const StepArgs& args) {
    if (!args.positional.empty()) return UsageError(ctx, "new takes no arguments");
    auto wb = std::make_unique<Workbook>();
    wb->fileType = kFileNew;
    wb->title = "New File";
    wb->InitialUpdate(nullptr);
    ctx.workbook = std::move(wb);
    return kExitOk;
}

int StepDump(BatchContext& ctx, const StepArgs& args) {
    if (!args.positional.empty()) return UsageError(ctx, "dump takes no arguments");
    Workbook* wb = RequireWorkbook(ctx);
    if (!wb) return kExitUsage;
    std::string line;
    if (args.Has("header")) {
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
        for (std::int32_t c = 1; c <= wb->lastUsedColumn; ++c) {
            if (c > 1) line.push_back('\t');
            line.append(wb->data.Cell(r, c));
        }
        line.push_back('\n');
        ctx.out << line;
    }
    return kExitOk;
}

int StepInfo(BatchContext& ctx, const StepArgs& args) {
    if (!args.positional.empty()) return UsageError(ctx, "info takes no arguments");
    Workbook* wb = RequireWorkbook(ctx);
    if (!wb) return kExitUsage;
    ctx.out << "fileType=" << wb->fileType << '\n'
            << "title=" << wb->title << '\n'
            << "fileName=" << wb->fileName << '\n'
            << "rowCount=" << wb->rowCount << '\n'
            << "columnCount=" << wb->columnCount << '\n'
            << "lastUsedColumn=" << wb->lastUsedColumn << '\n'
            << "roles=";
    for (std::size_t k = 0; k < wb->roles.size(); ++k) ctx.out << (k ? "," : "") << wb->roles[k];
    ctx.out << '\n';
    return kExitOk;
}

} // namespace tavo::batch
