#pragma once
// The grid view of a workbook window: the header grid (Synaptrix files),
// the data grid and the in-cell editor, over the workbook it owns.

#include "app/workbook/CMyEdit.h"
#include "app/workbook/GridModel.h"
#include "workbook/Workbook.h"

#include <QTableView>
#include <QWidget>
#include <memory>

namespace tavo::app {

// A table view that reports mouse activation before handling the click.
class GridTableView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    // What a column's texts need (the header grid fits its columns to it).
    using QTableView::sizeHintForColumn;
signals:
    void mouseActivated();

protected:
    void mousePressEvent(QMouseEvent* e) override;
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

    // The first update: runs the reader and sets the view up.
    void InitialUpdate(const Workbook::Reader& reader);
    // Places the editor over the current grid's current cell.
    void PlaceEditor();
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

signals:
    // The editor's cell, its text, or the text box text changed.
    void editorPlaced(const QString& reference, const QString& text);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void OnMoveKey(EditorKey key);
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
};

} // namespace tavo::app
