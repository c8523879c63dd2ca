#pragma once
// The grid view of a workbook window: the header grid (Synaptrix files),
// the data grid and the in-cell editor, over the workbook it owns.

#include "app/workbook/CMyEdit.h"
#include "app/workbook/GridModel.h"
#include "shell/GridSizing.h"
#include "workbook/Workbook.h"

#include <QTableView>
#include <QWidget>
#include <functional>
#include <memory>

class QKeyEvent;

namespace tavo::app {

// A table view that reports mouse activation before handling a press, the
// end of a click or drag after it, and every change of its layout (scroll
// offsets, section sizes) once the view has taken it.
class GridTableView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    // Where the last press began: the anchor of a dragged block.
    QModelIndex PressedIndex() const { return pressed_; }
    // Lays out now what the view would lay out later (section offsets after
    // a change of sizes), so that positions read now are the painted ones.
    void SettleLayout() { updateGeometries(); }
    // What a column's texts need (the header grid fits its columns to it).
    using QTableView::sizeHintForColumn;
signals:
    void mouseActivated();
    void mouseReleased();
    void layoutSettled();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QPersistentModelIndex pressed_;
};

class CGridEntry : public QWidget {
    Q_OBJECT
public:
    explicit CGridEntry(std::unique_ptr<Workbook> workbook, QWidget* parent = nullptr);
    ~CGridEntry() override;

    Workbook& GetWorkbook() { return *workbook_; }
    GridTableView* DataView() { return dataView_; }
    GridTableView* HeaderView() { return headerView_; }
    CMyEdit* Editor() { return editor_; }

    // Runs the workbook's first update (the reader and the numbering of
    // the rows); given a runner, the runner does it, off the window's thread
    // while the window waits.
    using UpdateRunner = std::function<void(const std::function<void()>& work)>;
    // The first update: runs the reader and sets the view up. The columns
    // of a loaded file are fitted to their labels and values.
    void InitialUpdate(const Workbook::Reader& reader, const UpdateRunner& runner = {});
    // Places the editor over the current grid's current cell, scrolling the
    // cell into view unless told to keep the view where it is.
    void PlaceEditor(bool scrollToCell = true);
    // Shows the workbook's grid state (current cell) in the views.
    void SyncViewFromGrid();
    // The dialog bar's text box was edited: the edit becomes pending and
    // the editor shows the text.
    void BoxTextEdited(const QString& text);
    // Writes a pending edit into its cell.
    void CommitEdit();
    // Takes the grids' column widths and row heights into the views (done
    // by itself shortly after they change; call it to have it at once).
    void ApplyGridGeometry();
    // Runs a sizing command on the data grid: the view keeps its first row
    // and column in view, the editor follows its cell.
    void ResizeDataGrid(const std::function<void(Grid&)>& sizing);
    // The width in twips a cell text needs in the data grid.
    TextWidth CellTextWidth() const;
    // Fits a data column to its label, its first rows and the rows in view.
    void FitColumn(int col);
    // Sets the current cell (data grid) and shows it, as Go to row does.
    void GoToCell(std::int32_t row, std::int32_t col);

signals:
    // The editor's cell, its text, or the text box text changed.
    void editorPlaced(const QString& reference, const QString& text);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void OnMoveKey(EditorKey key);
    // The keys that extend the selection; false for every other key.
    bool OnSelectionKey(QKeyEvent* e);
    void OnEscape();
    void FollowCell();
    void OnDataClicked();
    void OnHeaderClicked();
    // A click would bind a column for an input dialog.
    bool ColumnPickPending() const;
    void OnMouseActivated();
    void SyncScroll();
    void ConfigureView(GridTableView* view, Grid& grid, bool fixedAsHeaders);
    QRect CellRect(GridTableView* view, GridModel* model, int row, int col) const;
    // The part of the view where the cell may show: the data cells under
    // the headers, a label under its header, and so on.
    QRect CellArea(GridTableView* view, GridModel* model, int row, int col) const;
    void MoveEditorOverCell();
    void ScheduleGeometry();
    // The header grid's columns fit their texts; its height shows its rows.
    void FitHeaderColumns();
    int HeaderGridHeight() const;

    std::unique_ptr<Workbook> workbook_;
    GridTableView* headerView_ = nullptr;
    GridTableView* dataView_ = nullptr;
    GridModel* headerModel_ = nullptr;
    GridModel* dataModel_ = nullptr;
    CMyEdit* editor_ = nullptr;
    bool geometryPending_ = false;
    bool rowsUniform_ = true;     // the view's rows all have the default height
    bool editorAway_ = false;     // moved out of sight by a mouse press until placed again
    bool sectionPressed_ = false; // a label or row number, not a border, was pressed
    bool loading_ = false;        // the workbook is being filled off the window's thread
};

} // namespace tavo::app
