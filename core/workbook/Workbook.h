#pragma once
// One open data table: what the grid view of a workbook window keeps. The
// window only shows it; every rule about cells, the editor, clicks, the
// chart and Clipper arrays and printing lives here.

#include "workbook/Grid.h"
#include "workbook/Recipe.h"
#include "workbook/UndoHistory.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavo {

class Messages;

// Kinds of workbook source.
enum FileTypeCode : std::int16_t {
    kFileNew = 0,
    kFileCsi = 3,
    kFileMetaStock = 4,
    kFileComputrac = 5,
    kFileAscii = 6,
    kFileBrainMaker = 7,
    kFileSynaptrix = 8,
    kFileFutureSource = 9,
    kFileCsv = 10,
};

// The eight column roles, in their fixed order.
enum Role { kRoleDate, kRoleTime, kRoleOpen, kRoleHigh, kRoleLow, kRoleClose, kRoleVol, kRoleOi };
using ColumnRoles = std::array<std::int16_t, 8>;
inline constexpr ColumnRoles kNoRoles = {-1, -1, -1, -1, -1, -1, -1, -1};

// Keys the in-cell editor acts on; every other key types into it. The
// page, Home and End keys move as in any spreadsheet: a page of rows, the
// first or last column of the table, its first or last cell.
enum class EditorKey {
    Tab,
    Enter,
    ShiftTab,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    CtrlHome,
    CtrlEnd
};

// Where the in-cell editor goes, in pixels of the view.
struct EditorPlacement {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
};

// A dialog that waits for the user to click a grid column (the indicator
// input dialog first, then the operation input dialog).
class ColumnPickTarget {
public:
    virtual ~ColumnPickTarget() = default;
    virtual bool WaitsForColumn() const = 0;
    // rowCount is the number of data rows of the clicked workbook.
    virtual void PickColumn(std::int32_t column, const std::string& label,
                            std::int32_t rowCount) = 0;
};

// One line of a printed page, in printer units.
struct PrintLine {
    std::int32_t x = 0, y = 0;
    std::string text;
};

class Workbook {
    // The first member, so gone last: a workbook closed gives its cells'
    // memory back to the system rather than keeping it for the next table.
    struct GiveBack {
        ~GiveBack();
    } giveBack_;

public:
    // Grids and the in-cell editor.
    Grid header; // the six-row header grid, shown for Synaptrix files
    Grid data;   // the table
    Grid* current = &data;

    std::int16_t fileType = kFileNew;
    std::int16_t chartsShown = 0;
    bool updating = false;
    bool selectionChanged = false;
    bool initialised = false;
    bool editorEcho = false; // the editor's change is being copied to the text box
    bool boxEcho = false;    // the text box's change is being copied to the editor
    bool editPending = false;
    bool cellsChanged = false;
    std::string editorText; // what the in-cell editor holds
    std::string boxText;    // what the dialog bar's text box holds
    std::int16_t currentRow = 1, currentCol = 1;
    std::int16_t headerShown = 0;
    // Rows a page key moves by: the rows the view shows at once.
    std::int32_t pageRows = 20;

    std::vector<float> chartData; // rows 1..N by columns 1..last used, row-major
    std::int32_t chartRows = 0, chartCols = 0;
    std::uint32_t chartDataVersion = 0; // counts the readings of the chart data

    std::int32_t rowCount = 0;       // the data grid's Rows: N + 1
    std::int32_t lastUsedColumn = 0; // highest data column in use
    std::int32_t columnCount = 0;    // the data grid's Cols
    ColumnRoles roles = kNoRoles;

    static constexpr std::int32_t kClipperLimit = 4000;
    std::vector<float> clipperData;
    std::int32_t clipperRows = 0, clipperCols = 0;
    std::int16_t selStartCol = 1, selEndCol = 1, selStartRow = 1, selEndRow = 1;
    std::string clipperLabels;

    std::string fileName;
    std::string title;
    bool loadResult = true;

    // The steps that made the table, for File > Save recipe.
    Recipe recipe;
    // The last changes, for Undo and Redo.
    UndoHistory history;

    // The block last copied with Copy selected cells, and its size as the
    // Clipper record keeps it.
    struct CopiedBlock {
        std::int32_t startCol = 0, endCol = 0, startRow = 0, endRow = 0;
        std::int32_t rows = 0, cols = 0;
    } copied;

    // Told once per column inserted or deleted (dataIndex = grid column - 1),
    // after the column roles have moved; whatever draws the columns hooks in
    // here.
    std::function<void(bool inserted, std::int16_t dataIndex)> columnChanged;

    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // The first update of a new window. The reader runs for every file type
    // but 0 and reports its own failures; its result is kept in loadResult.
    using Reader = std::function<bool(Workbook&)>;
    void InitialUpdate(const Reader& reader);

    // Reads the chart data (rows 1..N, columns 1..last used) into floats in
    // blocks of 25 rows. False when there is nothing to read or memory ran
    // out; then there is no chart data.
    bool ReadChartData();

    // Builds the Clipper data from a selection; false (and no data) when
    // memory runs out or the selection is empty.
    bool BuildClipperData(std::int32_t startRow, std::int32_t endRow, std::int32_t startCol,
                          std::int32_t endCol);

    // The data grid's CLICK. Returns true when the Clipper data was rebuilt
    // from the selection (this workbook then feeds the Clipper).
    bool OnDataGridClick();

    // Editor placement after a move of the current cell in the current grid,
    // for the given logical pixels per inch.
    EditorPlacement PlaceEditor(int dpiX = 96, int dpiY = 96);
    // Moves of the editor: a pending edit is written first, the new cell is
    // clamped into the grid, then the editor is placed again.
    EditorPlacement EditorKeyPressed(EditorKey key, int dpiX = 96, int dpiY = 96);
    // A typed character reaching the editor (letters and digits mark the
    // cells as changed).
    void EditorCharTyped(char c);
    // The editor's text changed (typing): mirrored to the text box unless
    // it is the box's own echo.
    void EditorTextChanged(const std::string& text);
    // The text box changed: the edit becomes pending and the editor takes
    // the box's text (at most 59 characters) unless the change came from
    // the editor.
    void BoxTextChanged(const std::string& text);
    // Writes a pending edit into the current grid's current cell.
    void CommitPendingEdit();
    // Escape: a pending edit is dropped and the editor and the text box show
    // the cell's own text again.
    void CancelPendingEdit();
    // Whether cells were typed or computed (or the table changed shape)
    // since the load or the last save: closing would lose them.
    bool HasUnsavedChanges() const { return editPending || ContentRevision() != savedRevision_; }
    // The table as it stands is on disk (loaded or saved).
    void MarkSaved() { savedRevision_ = ContentRevision(); }
    // Mouse activation of the view: the pending edit is written.
    void MouseActivated() { CommitPendingEdit(); }
    // The cell reference box shows the data grid's reference, nothing for
    // the header grid. A column label reads "B label", a row number
    // "Row 7", the corner nothing: never a row 0 nor a bare number.
    std::string CellReferenceText() const;

    // Printing: every page the table needs. Each page opens with a heading
    // (the file name and "page N of M") above the first line; page 1 has
    // the Synaptrix header and the label line, later pages the label line.
    static constexpr int kPrintLineStep = 35;
    static constexpr int kPrintTop = 185;
    static constexpr int kPrintLeft = 150;
    static constexpr int kPrintHeadingY = kPrintTop - 2 * kPrintLineStep;
    // Data lines on a page of the given printable height.
    static std::int32_t LinesPerPage(std::int32_t printableHeight, int page);
    // First data row printed on a page (1-based page numbers).
    std::int32_t FirstRowOfPage(std::int32_t printableHeight, int page) const;
    // The label line: row-0 texts of columns 1..last used, "%-12.12s " each.
    std::string PrintLabelLine() const;
    std::string PrintRowLine(std::int32_t row) const;
    // The heading of a page: the file name (the title for a new workbook)
    // and "page N of M".
    std::string PrintHeading(int page, int pages) const;
    // The lines of one page, or none when the page has no rows to print.
    std::vector<PrintLine> PrintPage(std::int32_t printableHeight, int page) const;
    // Pages the table needs.
    int PrintPageCount(std::int32_t printableHeight) const;

    // Keeps rowCount and columnCount equal to the data grid's shape.
    void SyncCounts() {
        rowCount = data.Rows();
        columnCount = data.Cols();
    }

    // Number column 0 of rows 1..Rows-1.
    void NumberRows();

private:
    std::uint64_t ContentRevision() const {
        return data.ContentRevision() + header.ContentRevision();
    }
    std::uint64_t savedRevision_ = 0;

    bool ReadBlockFloats(std::int32_t r0, std::int32_t r1, std::int32_t c0, std::int32_t c1,
                         std::vector<float>& out);
};

// The program-wide links between workbooks and the windows that serve them.
struct WorkbookLinks {
    // The indicator input dialog, then the operation input dialog.
    static ColumnPickTarget* indicatorPick;
    static ColumnPickTarget* operationPick;
    // The workbook whose selection the Clipper shows.
    static Workbook* clipperSource;
    // Called when a click rebuilt the Clipper data of a workbook.
    static std::function<void(Workbook&)> clipperChanged;
};

// The open-window count and the cascade of new window positions.
class WindowCounter {
public:
    // A window is being created; returns n, the count including it.
    int Opened() {
        if (count_ < 0) count_ = 0;
        return ++count_;
    }
    void Closed() { --count_; }
    int Count() const { return count_; }
    static std::int32_t LeftFor(int n) { return 17 * (n - 1); }
    static std::int32_t TopFor(int n) { return 20 * (n - 1); }
    static constexpr std::int32_t kWidth = 500, kHeight = 250;

private:
    int count_ = 0;
};

// The program's document class: it opens no workbook.
struct CMainDoc {
    std::string data;
    bool OnNewDocument() {
        data = "Sample Data String";
        return true;
    }
};

} // namespace tavo
