#include "workbook/Workbook.h"

#include "support/NumberText.h"
#include "support/WorkerThreads.h"
#include "workbook/BlockAllocator.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace tavo {

ColumnPickTarget* WorkbookLinks::indicatorPick = nullptr;
ColumnPickTarget* WorkbookLinks::operationPick = nullptr;
Workbook* WorkbookLinks::clipperSource = nullptr;
std::function<void(Workbook&)> WorkbookLinks::clipperChanged;

Workbook::Workbook() {
    SyncCounts();
}

Workbook::~Workbook() {
    if (WorkbookLinks::clipperSource == this) WorkbookLinks::clipperSource = nullptr;
}

Workbook::GiveBack::~GiveBack() {
    ReleaseKeptBlocks();
}

void Workbook::NumberRows() {
    // Row numbers up to 2^24 are whole floats shown with no decimals: kept
    // as numbers, four bytes a row.
    const std::int32_t n = data.Rows() - 1;
    if (n > 0 && n <= (std::int32_t{1} << 24)) {
        try {
            // From the large blocks, which a file just read may have left
            // mapped: no fresh pages for a table of millions of rows.
            std::vector<float, BlockAllocator<float>> numbers(static_cast<std::size_t>(n));
            for (std::int32_t r = 1; r <= n; ++r)
                numbers[static_cast<std::size_t>(r - 1)] = static_cast<float>(r);
            data.SetColumnNumbers(0, 1, numbers.data(), n, 0, 0);
            return;
        } catch (const std::bad_alloc&) {
            // As texts.
        }
    }
    const std::int32_t rows = data.Rows();
    const auto number = [](std::int32_t r, char* buf) {
        return std::string_view(
            buf, static_cast<std::size_t>(std::to_chars(buf, buf + 16, r).ptr - buf));
    };
    constexpr std::int32_t kSpan = 1 << 17;
    if (rows <= kSpan || data.Journal()) {
        for (std::int32_t r = 1; r < rows; ++r) {
            char buf[16];
            data.SetCell(r, 0, number(r, buf));
        }
        return;
    }
    // A long table (just loaded; no undo to record): spans of numbers made
    // on the worker threads and adopted in order.
    const std::size_t spans = static_cast<std::size_t>((rows - 2) / kSpan + 1);
    std::vector<CellColumn> parts(spans);
    RunParallel(spans, WorkerThreads(), [&](std::size_t k) {
        const std::int32_t first = 1 + static_cast<std::int32_t>(k) * kSpan;
        const std::int32_t end = std::min(first + kSpan, rows);
        CellColumn& part = parts[k];
        part.ReserveText(static_cast<std::size_t>(end - first) * 9);
        for (std::int32_t r = first; r < end; ++r) {
            char buf[16];
            part.Set(r - first, number(r, buf));
        }
        part.Resize(end - first);
    });
    for (std::size_t k = 0; k < spans; ++k)
        data.AdoptRows(0, 1 + static_cast<std::int32_t>(k) * kSpan, std::move(parts[k]));
    data.CellsReplaced(1, 0, rows - 1, 0);
}

void Workbook::InitialUpdate(const Reader& reader) {
    if (initialised) {
        data.Select(1, 1, 1, 1);
        return;
    }
    updating = true;
    if (fileType == kFileNew) recipe.Restart({"new"});
    if (fileType == kFileSynaptrix) {
        header.SetWidth(14400);
        header.SetRows(6);
        header.SetCols(3);
        header.SetColWidth(0, 900);
        header.SetColWidth(1, 3000);
        header.SetColWidth(2, 10000);
        headerShown = 1;
    } else {
        headerShown = 0;
    }
    lastUsedColumn = 0;
    data.SetCols(20);
    rowCount = 30;
    data.SetRows(30);
    data.SetColWidth(0, 460);
    data.SetRow(0);
    for (std::int32_t c = 1; c < 20; ++c)
        data.SetCell(0, c, ColumnLetters(c));
    SyncCounts();

    if (fileType != kFileNew) {
        loadResult = reader ? reader(*this) : false;
        SyncCounts();
    }

    data.SetCol(0);
    // A failed load leaves nothing to show: its rows are not numbered (a
    // damaged file may have sized the grid far beyond what it held).
    if (fileType == kFileNew || loadResult) NumberRows();
    currentRow = 1;
    currentCol = 1;
    current = &data;

    chartData.clear();
    chartRows = chartCols = 0;
    if (fileType != kFileNew && chartsShown && loadResult) ReadChartData();

    selStartCol = selEndCol = selStartRow = selEndRow = 1;
    data.Select(1, 1, 1, 1);
    data.SetRow(1);
    data.SetCol(1);
    updating = false;
    initialised = true;
    // What was read (or the empty table) is the starting point of changes.
    MarkSaved();
}

bool Workbook::ReadBlockFloats(std::int32_t r0, std::int32_t r1, std::int32_t c0, std::int32_t c1,
                               std::vector<float>& out) {
    const std::int64_t rows = std::int64_t{r1} - r0 + 1;
    const std::int64_t cols = std::int64_t{c1} - c0 + 1;
    out.clear();
    if (rows <= 0 || cols <= 0) return false;
    try {
        out.resize(static_cast<std::size_t>(rows * cols));
    } catch (const std::bad_alloc&) {
        out.clear();
        out.shrink_to_fit();
        return false;
    }
    // The cells convert row by row into the array. A long table is cut
    // into runs of rows converted side by side: reading cells changes
    // nothing, each run writes its own part of the array, and the chart
    // data of a large file then costs little more than its loading.
    const Grid& grid = data;
    auto convert = [&grid, &out, r0, c0, c1, cols](std::int32_t a, std::int32_t b) {
        std::size_t k = static_cast<std::size_t>(std::int64_t{a - r0} * cols);
        for (std::int32_t r = a; r < b; ++r)
            for (std::int32_t c = c0; c <= c1; ++c)
                out[k++] = CellTextToFloat(grid.ShowCell(r, c).Text());
    };
    const std::int64_t cells = rows * cols;
    unsigned runs = 1;
    if (cells >= 100000) runs = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> workers;
    try {
        workers.reserve(runs);
    } catch (const std::bad_alloc&) {
        runs = 1;
    }
    const std::int64_t per = (rows + runs - 1) / runs;
    std::int32_t next = r0;
    for (unsigned i = 1; i < runs && next + per <= r1; ++i) {
        const std::int32_t a = next, b = static_cast<std::int32_t>(next + per);
        try {
            workers.emplace_back(convert, a, b);
        } catch (...) {
            break; // no thread to be had: the rest is done here
        }
        next = b;
    }
    convert(next, r1 + 1);
    for (std::thread& t : workers)
        t.join();
    // The selection as the block reading leaves it: the columns and the
    // last block of 25 rows.
    data.SetSelStartCol(c0);
    data.SetSelEndCol(c1);
    data.SetSelStartRow(r0 + static_cast<std::int32_t>((rows - 1) / 25 * 25));
    data.SetSelEndRow(r1);
    return true;
}

bool Workbook::ReadChartData() {
    ++chartDataVersion;
    chartData.clear();
    chartRows = chartCols = 0;
    const std::int32_t rows = rowCount - 1;
    const std::int32_t cols = lastUsedColumn;
    if (rows <= 0 || cols <= 0 || std::int64_t{rows} * cols <= 1) return false;
    bool ok = ReadBlockFloats(1, rows, 1, cols, chartData);
    data.Select(1, 1, 1, 1);
    if (!ok) return false;
    chartRows = rows;
    chartCols = cols;
    return true;
}

bool Workbook::BuildClipperData(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    if (c == 1 && d > lastUsedColumn) {
        d = lastUsedColumn;
        data.SetSelEndCol(d);
    }
    if (a == 0) a = 1;
    const std::int32_t rows = b - a + 1;
    std::int32_t cols = d - c + 1;
    // A column longer than the limit still shows: the block keeps at least
    // its first column (a column label click plots that column).
    if (rows > 0 && cols > 0 && std::int64_t{rows} * cols > kClipperLimit)
        cols = std::max<std::int32_t>(kClipperLimit / rows, 1);

    if (WorkbookLinks::clipperSource == this) WorkbookLinks::clipperSource = nullptr;
    clipperData.clear();
    clipperRows = clipperCols = 0;
    clipperLabels.clear();
    if (rows <= 0 || cols <= 0) return false;

    // Only the leading columns are converted; the block read keeps the
    // grid's selection as the user made it.
    const std::int32_t s0 = data.SelStartRow(), s1 = data.SelEndRow();
    const std::int32_t t0 = data.SelStartCol(), t1 = data.SelEndCol();
    clipperData.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
    data.Select(a, c, b, c + cols - 1);
    data.ForEachSelectedCell([&](std::int32_t, std::int32_t, std::string_view t) {
        clipperData.push_back(CellTextToFloat(t));
    });
    data.Select(s0, t0, s1, t1);
    clipperRows = rows;
    clipperCols = cols;
    for (std::int32_t col = c; col <= d; ++col) {
        clipperLabels.append(data.Cell(0, col));
        clipperLabels.push_back(' ');
    }
    return true;
}

bool Workbook::OnDataGridClick() {
    if (updating) return false;
    ColumnPickTarget* target = nullptr;
    if (WorkbookLinks::indicatorPick && WorkbookLinks::indicatorPick->WaitsForColumn())
        target = WorkbookLinks::indicatorPick;
    else if (WorkbookLinks::operationPick && WorkbookLinks::operationPick->WaitsForColumn())
        target = WorkbookLinks::operationPick;
    if (target) {
        const std::int32_t col = data.Col();
        data.SetRow(0);
        target->PickColumn(col, std::string(data.Cell(0, col)), rowCount - 1);
        PlaceEditor();
        return false;
    }

    std::int32_t r0 = data.SelStartRow(), r1 = data.SelEndRow();
    std::int32_t c0 = data.SelStartCol(), c1 = data.SelEndCol();
    if (r0 < 1) data.SetSelStartRow(r0 = 1);
    if (r1 > rowCount - 1) data.SetSelEndRow(r1 = rowCount - 1);
    if (c0 < 1) data.SetSelStartCol(c0 = 1);
    if (c1 > columnCount - 1) data.SetSelEndCol(c1 = columnCount - 1);
    selStartRow = static_cast<std::int16_t>(r0);
    selEndRow = static_cast<std::int16_t>(r1);
    selStartCol = static_cast<std::int16_t>(c0);
    selEndCol = static_cast<std::int16_t>(c1);

    const bool many = r1 > r0 || c1 > c0;
    if (!many) {
        PlaceEditor();
        return false;
    }
    // A label or row-number click selects the whole column or row; a block
    // dragged over the cells from row 1 or column 1 keeps its anchor cell.
    if (r0 == 1 && r1 == rowCount - 1 && c0 == c1) {
        data.SetRow(0); // a column label was clicked
    } else if (c0 == 1 && c1 == columnCount - 1 && r0 == r1) {
        data.SetCol(0); // a row number was clicked
        PlaceEditor();
        return false;
    }
    PlaceEditor();
    if (!BuildClipperData(r0, r1, c0, c1)) return false;
    WorkbookLinks::clipperSource = this;
    if (WorkbookLinks::clipperChanged) WorkbookLinks::clipperChanged(*this);
    return true;
}

EditorPlacement Workbook::PlaceEditor(int dpiX, int dpiY) {
    Grid& g = *current;
    const std::int32_t row = g.Row(), col = g.Col();
    auto px = [](std::int32_t twips, int dpi) {
        return static_cast<std::int32_t>(std::int64_t{twips} * dpi / 1440);
    };
    EditorPlacement p;
    p.x = 1;
    for (std::int32_t j = 0; j < col; ++j)
        if (j < g.FixedCols() || j >= g.LeftCol()) p.x += px(g.ColWidth(j), dpiX) + 1;
    p.y = 1;
    for (std::int32_t i = 0; i < row; ++i) {
        if (i < g.FixedRows() || i >= g.TopRow()) p.y += px(g.RowHeight(i), dpiY) + 1;
        // Rows above the view are skipped in one step: a long table has no
        // need to walk them.
        if (i >= g.FixedRows() && i < g.TopRow()) i = g.TopRow() - 1;
    }
    p.x += g.Left();
    p.y += g.Top();
    p.width = px(g.ColWidth(col), dpiX) + 1;
    p.height = px(g.RowHeight(row), dpiY);

    const bool was = updating;
    updating = true;
    editorText = std::string(g.Text());
    boxText = editorText;
    updating = was;
    currentRow = static_cast<std::int16_t>(row);
    currentCol = static_cast<std::int16_t>(col);
    return p;
}

EditorPlacement Workbook::EditorKeyPressed(EditorKey key, int dpiX, int dpiY) {
    CommitPendingEdit();
    Grid& g = *current;
    std::int32_t row = g.Row(), col = g.Col();
    // The first and last cells the Home and End keys reach: the data cells
    // of the table (its last used column when it has one), every cell of
    // the header grid.
    const bool table = &g == &data;
    const std::int32_t firstRow = table ? 1 : 0, firstCol = table ? 1 : 0;
    const std::int32_t lastRow = g.Rows() - 1;
    const std::int32_t lastCol =
        table && lastUsedColumn > 0 ? std::min(lastUsedColumn, g.Cols() - 1) : g.Cols() - 1;
    const std::int32_t page = std::max<std::int32_t>(pageRows, 1);
    switch (key) {
    case EditorKey::Tab:
    case EditorKey::Enter:
        ++col;
        break;
    case EditorKey::ShiftTab:
        --col;
        break;
    case EditorKey::Up:
        --row;
        break;
    case EditorKey::Down:
        ++row;
        break;
    case EditorKey::PageUp:
        row = row > firstRow ? std::max(row - page, firstRow) : row;
        break;
    case EditorKey::PageDown:
        row = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{row} + page, lastRow));
        break;
    case EditorKey::Home:
        col = firstCol;
        break;
    case EditorKey::End:
        col = lastCol;
        break;
    case EditorKey::CtrlHome:
        row = firstRow;
        col = firstCol;
        break;
    case EditorKey::CtrlEnd:
        row = lastRow;
        col = lastCol;
        break;
    }
    col = std::clamp<std::int32_t>(col, 0, g.Cols() - 1);
    row = std::clamp<std::int32_t>(row, 0, g.Rows() - 1);
    // Setting both raises the row change only once: the first is muted.
    const bool was = updating;
    updating = true;
    g.SetRow(row);
    g.SetCol(col);
    g.Select(row, col, row, col);
    updating = was;
    return PlaceEditor(dpiX, dpiY);
}

void Workbook::EditorCharTyped(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) cellsChanged = true;
}

void Workbook::EditorTextChanged(const std::string& text) {
    editorText = text;
    if (updating || boxEcho) return;
    editorEcho = true;
    BoxTextChanged(text);
    editorEcho = false;
}

void Workbook::BoxTextChanged(const std::string& text) {
    boxText = text;
    if (updating) return;
    editPending = true;
    if (!editorEcho) {
        boxEcho = true;
        EditorTextChanged(text.substr(0, 59));
        boxEcho = false;
    }
}

void Workbook::CommitPendingEdit() {
    if (!editPending) return;
    Grid& g = *current;
    // The cell's own text typed again changes nothing: no change is kept,
    // and what could be redone stays so.
    if (g.Text() == editorText) {
        editPending = false;
        return;
    }
    ChangeScope change(*this, "Typing");
    change.Keep();
    g.SetText(editorText);
    editPending = false;
    cellsChanged = true;
    RecipeStep step = {"cell", RecipeNumber(g.Row()), RecipeNumber(g.Col()), editorText};
    if (&g == &header) step.push_back("--header");
    recipe.Add(std::move(step));
    // A value typed beyond the last used column extends the table, so that
    // the Save commands and the series operations see it.
    if (&g == &data && g.Row() >= 1 && g.Col() > lastUsedColumn && !editorText.empty())
        lastUsedColumn = g.Col();
}

void Workbook::CancelPendingEdit() {
    editPending = false;
    const bool was = updating;
    updating = true;
    editorText = std::string(current->Text());
    boxText = editorText;
    updating = was;
}

std::string Workbook::CellReferenceText() const {
    if (current != &data) return {};
    const std::int32_t row = data.Row(), col = data.Col();
    if (row == 0 && col == 0) return {};
    if (row == 0) return ColumnLetters(col) + " label";
    if (col == 0) return "Row " + std::to_string(row);
    return CellReference(row, col);
}

std::int32_t Workbook::LinesPerPage(std::int32_t printableHeight, int page) {
    std::int32_t lines = (printableHeight - 300) / kPrintLineStep;
    // Page 1 gives seven lines to the Synaptrix header and the labels,
    // later pages one to the labels.
    lines -= page == 1 ? 7 : 1;
    return std::max<std::int32_t>(lines, 1);
}

std::int32_t Workbook::FirstRowOfPage(std::int32_t printableHeight, int page) const {
    if (page <= 1) return 1;
    const std::int64_t first = 1 + std::int64_t{LinesPerPage(printableHeight, 1)} +
                               std::int64_t{page - 2} * LinesPerPage(printableHeight, 2);
    return static_cast<std::int32_t>(std::min<std::int64_t>(first, INT32_MAX));
}

namespace {
void AppendLabelCell(std::string& line, std::string_view text) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%-12.12s ", std::string(text.substr(0, 12)).c_str());
    line += buf;
}
} // namespace

std::string Workbook::PrintLabelLine() const {
    return PrintRowLine(0);
}

std::string Workbook::PrintRowLine(std::int32_t row) const {
    std::string line;
    for (std::int32_t c = 1; c <= lastUsedColumn; ++c)
        AppendLabelCell(line, data.ShowCell(row, c).Text());
    return line;
}

std::string Workbook::PrintHeading(int page, int pages) const {
    const std::string& name = fileName.empty() ? title : fileName;
    return name + "    page " + std::to_string(page) + " of " + std::to_string(pages);
}

std::vector<PrintLine> Workbook::PrintPage(std::int32_t printableHeight, int page) const {
    std::vector<PrintLine> lines;
    const int pages = PrintPageCount(printableHeight);
    if (page < 1 || page > pages) return lines;
    const std::int32_t first = FirstRowOfPage(printableHeight, page);
    const std::int32_t lastRow = rowCount - 1;
    lines.push_back({kPrintLeft, kPrintHeadingY, PrintHeading(page, pages)});
    std::int32_t y = kPrintTop;
    if (page == 1 && fileType == kFileSynaptrix) {
        static constexpr std::int32_t kHeaderX[3] = {150, 350, 850};
        for (std::int32_t r = 0; r < 6; ++r) {
            for (std::int32_t c = 0; c < 3; ++c)
                lines.push_back({kHeaderX[c], y, std::string(header.Cell(r, c))});
            y += kPrintLineStep;
        }
    }
    lines.push_back({kPrintLeft, y, PrintLabelLine()});
    y += kPrintLineStep;
    const std::int32_t count = LinesPerPage(printableHeight, page);
    for (std::int32_t r = first; r <= lastRow && r < first + count; ++r) {
        lines.push_back({kPrintLeft, y, PrintRowLine(r)});
        y += kPrintLineStep;
    }
    return lines;
}

int Workbook::PrintPageCount(std::int32_t printableHeight) const {
    const std::int64_t rows = std::int64_t{rowCount} - 1;
    const std::int64_t onFirst = LinesPerPage(printableHeight, 1);
    if (rows <= onFirst) return 1;
    const std::int64_t perPage = LinesPerPage(printableHeight, 2);
    const std::int64_t pages = 1 + (rows - onFirst + perPage - 1) / perPage;
    return static_cast<int>(std::min<std::int64_t>(pages, INT32_MAX));
}

} // namespace tavo
