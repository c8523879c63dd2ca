#include "app/shell/GridPrinter.h"

#include "app/workbook/GridModel.h"
#include "support/Progress.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>

namespace tavo::app {

std::int32_t PrintableHeight(const QPrinter& printer) {
    const QRectF page = printer.pageRect(QPrinter::Inch);
    return static_cast<std::int32_t>(page.height() * kPrintUnitsPerInch);
}

int PrintPageCount(const Workbook& workbook, const QPrinter& printer) {
    return workbook.PrintPageCount(PrintableHeight(printer));
}

bool PrintWorkbook(const Workbook& workbook, QPrinter& printer) {
    const std::int32_t height = PrintableHeight(printer);
    const int pages = workbook.PrintPageCount(height);
    int first = 1, last = pages;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(printer.fromPage(), 1);
        last = std::min(printer.toPage() > 0 ? printer.toPage() : pages, pages);
    }
    QPainter p;
    if (!p.begin(&printer)) return false;
    // The page lines are given in 1/300 inch; the painter starts at the
    // printable area's corner in device pixels.
    const double scale = printer.resolution() / kPrintUnitsPerInch;
    p.scale(scale, scale);
    // A fixed-pitch serif face keeps the "%-12.12s" columns under their labels.
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    font.setFamilies({"Courier New", "Courier", "Liberation Mono", "DejaVu Sans Mono"});
    font.setPixelSize(30);
    font.setWeight(QFont::Normal);
    p.setFont(font);
    p.setPen(Qt::black);
    const double ascent = p.fontMetrics().ascent();
    bool firstPage = true;
    for (int page = first; page <= last; ++page) {
        // A long printout shows how far it is; Cancel ends it there.
        if (!ReportProgress(static_cast<std::uint64_t>(page - first),
                            static_cast<std::uint64_t>(last - first + 1))) {
            printer.abort();
            break;
        }
        if (!firstPage && !printer.newPage()) break;
        firstPage = false;
        for (const PrintLine& line : workbook.PrintPage(height, page))
            // A line's y is the top of its text, as the layout counts it.
            p.drawText(QPointF(line.x, line.y + ascent), CellToQString(line.text));
    }
    p.end();
    return true;
}

} // namespace tavo::app
