/*
 * Draws the current workbook's charts as SVG text, without a window on screen, and writes them to
 * a file or standard output. The option values are checked first, so a bad one gives exit code 2
 * before the workbook is touched; a failed file write gives 1.
 */
#include "batch/ChartSteps.h"

#include "charts/ChartImage.h"
#include "formats/SaveFile.h"
#include "support/AtomicFile.h"

namespace tavo::batch {

int StepChart(BatchContext& ctx, const StepArgs& args) {
    if (args.positional.size() != 1) return UsageError(ctx, "chart takes FILE");
    // -1 means --scroll was not given; accepted values run from 0 to 100, so it can't clash with
    // one.
    long width = 1000, scroll = -1, spacing = 3;
    if (const std::string* v = args.Value("width");
        v && (!ParseWhole(*v, width) || width < 1 || width > 30000))
        return UsageError(ctx, "bad value for --width: " + *v);
    if (const std::string* v = args.Value("scroll");
        v && (!ParseWhole(*v, scroll) || scroll < 0 || scroll > 100))
        return UsageError(ctx, "bad value for --scroll: " + *v);
    if (const std::string* v = args.Value("spacing");
        v && (!ParseWhole(*v, spacing) || spacing < 1 || spacing > 1000))
        return UsageError(ctx, "bad value for --spacing: " + *v);
    // Must stay ahead of RequireWorkbook: during the check no earlier step has run, so there may
    // be no workbook yet.
    if (ctx.checkOnly) return kExitOk;
    Workbook* wb = RequireWorkbook(ctx);
    if (!wb) return kExitUsage;

    // As a workbook window with charts on: the chart data read from the
    // cells, the default stack laid out at the window's width.
    wb->ReadChartData();
    wb->cellsChanged = false;
    // The spacing is shared by the whole process, so the old value is put back once the window is
    // created, and later steps don't inherit this one's.
    const int savedSpacing = ChartWindow::globalSpacing;
    ChartWindow::globalSpacing = static_cast<int>(spacing);
    ChartWindow window;
    window.Create(*wb, static_cast<int>(width));
    ChartWindow::globalSpacing = savedSpacing;
    // Without --scroll the window keeps the position Create left.
    if (scroll >= 0) {
        window.scrollPosition = window.lastScroll = static_cast<int>(scroll);
        window.SyncScroll();
    }
    ChartImageOptions options;
    options.clientWidth = static_cast<int>(width);
    const std::string svg = ChartWindowSvg(window, options);
    if (IsStandardOutput(args.positional[0])) return WriteStandardOutput(ctx, svg);
    std::string error;
    if (!WriteFileAtomically(args.positional[0], svg, &error)) {
        ctx.messages.Inform(SaveFailureMessage(args.positional[0], error));
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace tavo::batch
