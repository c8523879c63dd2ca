#pragma once
// Printing a workbook's table. The page lines are laid out in units of
// 1/300 inch from the top-left corner of the printable area.

#include "workbook/Workbook.h"

class QPagedPaintDevice;
class QPrinter;

namespace tavo::app {

inline constexpr double kPrintUnitsPerInch = 300.0;

// The printable height of the printer's page, in print units.
std::int32_t PrintableHeight(const QPrinter& printer);
// Pages of the printout (at most the page limit).
int PrintPageCount(const Workbook& workbook, const QPrinter& printer);
// Prints the pages the printer's range asks for (all by default), reporting
// each page to the current progress scope; a Cancel there aborts the print.
// False when the printer could not be started.
bool PrintWorkbook(const Workbook& workbook, QPrinter& printer);

} // namespace tavo::app
