#include "app/workbook/CGridEntry.h"

#include "app/editing/EditingCommands.h"
#include "app/shell/QtMessages.h"
#include "support/MemoryGuard.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>

namespace tavo::app {

namespace {
int TwipsToPixels(int twips, int dpi) {
    return static_cast<int>(static_cast<qint64>(twips) * dpi / 1440);
}
constexpr int kHeaderGridHeight = 102;
constexpr int kHeaderRowsShown = 10;
} // namespace

void GridTableView::mousePressEvent(QMouseEvent* e) {
    emit mouseActivated();
    QTableView::mousePressEvent(e);
}

CGridEntry::CGridEntry(std::unique_ptr<Workbook> workbook, QWidget* parent)
    : QWidget(parent), workbook_(std::move(workbook)) {
    headerView_ = new GridTableView(this);
    headerView_->setObjectName("headerGrid");
    dataView_ = new GridTableView(this);
    dataView_->setObjectName("dataGrid");
    headerView_->hide();
    editor_ = new CMyEdit(this);
    editor_->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    editor_->setGeometry(0, 0, 10, 10);
    editor_->hide();

    // The editor lies over the current cell: a right click there offers the
    // grid's edit commands too.
    editor_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        ShowGridContextMenu(*this, editor_->mapToGlobal(at));
    });
    connect(editor_, &CMyEdit::moveKey, this, &CGridEntry::OnMoveKey);
    connect(editor_, &CMyEdit::charTyped, this, [this](char c) { workbook_->EditorCharTyped(c); });
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& t) {
        workbook_->EditorTextChanged(QStringToCell(t));
        emit editorPlaced(CellToQString(workbook_->CellReferenceText()),
                          CellToQString(workbook_->boxText));
    });
}

CGridEntry::~CGridEntry() {
    // The models detach from the grids before the workbook goes.
    delete headerView_;
    delete dataView_;
    delete headerModel_;
    delete dataModel_;
    headerModel_ = dataModel_ = nullptr;
}

void CGridEntry::ConfigureView(GridTableView* view, Grid& grid, bool fixedAsHeaders) {
    auto* model = new GridModel(grid, fixedAsHeaders);
    (fixedAsHeaders ? dataModel_ : headerModel_) = model;
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setWordWrap(false);
    view->setTabKeyNavigation(false);
    view->setFocusPolicy(Qt::ClickFocus);
    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    QHeaderView* v = view->verticalHeader();
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setDefaultSectionSize(std::max(TwipsToPixels(grid.RowHeight(1), dpiY), 12));
    v->setMinimumSectionSize(1);
    QHeaderView* h = view->horizontalHeader();
    h->setMinimumSectionSize(1);
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setHighlightSections(false);
    v->setHighlightSections(false);
    if (fixedAsHeaders) {
        h->setFixedHeight(std::max(TwipsToPixels(grid.RowHeight(0), dpiY), 12) + 2);
        h->setDefaultSectionSize(TwipsToPixels(Grid::kDefaultColWidth, dpiX));
        for (int c = 1; c < grid.Cols(); ++c)
            h->resizeSection(c - 1, TwipsToPixels(grid.ColWidth(c), dpiX));
        const QString widest = QString::number(std::max(grid.Rows(), 100)) + "0";
        v->setFixedWidth(std::max(TwipsToPixels(grid.ColWidth(0), dpiX),
                                  fontMetrics().horizontalAdvance(widest) + 8));
        connect(h, &QHeaderView::sectionClicked, this, [this](int) { OnDataClicked(); });
        connect(v, &QHeaderView::sectionClicked, this, [this](int) { OnDataClicked(); });
        connect(h, &QHeaderView::sectionResized, this, [this](int s, int, int n) {
            const int twips = static_cast<int>(static_cast<qint64>(n) * 1440 / logicalDpiX());
            if (TwipsToPixels(workbook_->data.ColWidth(s + 1), logicalDpiX()) != n)
                workbook_->data.SetColWidth(s + 1, twips);
            SyncScroll();
        });
        connect(view, &QAbstractItemView::clicked, this,
                [this](const QModelIndex&) { OnDataClicked(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { ApplyGridGeometry(); });
        connect(model, &GridModel::geometryChanged, this, &CGridEntry::ScheduleGeometry);
        h->viewport()->installEventFilter(this);
        v->viewport()->installEventFilter(this);
        // The edit commands on the cells under the mouse.
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
            if (!ColumnPickPending()) OnDataClicked();
            ShowGridContextMenu(*this, view->viewport()->mapToGlobal(at));
        });
    } else {
        h->hide();
        v->hide();
        // Rows as high as the font needs; keywords and values whole, the
        // comment column taking the rest of the width.
        v->setDefaultSectionSize(std::max(v->defaultSectionSize(), fontMetrics().height() + 4));
        // The comment column is never narrower than a few letters: beyond
        // that the grid scrolls (and is made higher for the scroll bar).
        h->setDefaultSectionSize(fontMetrics().averageCharWidth() * 6);
        h->setStretchLastSection(true);
        FitHeaderColumns();
        connect(model, &QAbstractItemModel::dataChanged, this, [this] {
            FitHeaderColumns();
            resizeEvent(nullptr);
        });
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            FitHeaderColumns();
            resizeEvent(nullptr);
        });
        connect(view, &QAbstractItemView::clicked, this,
                [this](const QModelIndex&) { OnHeaderClicked(); });
    }
    connect(view, &GridTableView::mouseActivated, this, &CGridEntry::OnMouseActivated);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &CGridEntry::SyncScroll);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &CGridEntry::SyncScroll);
}

void CGridEntry::InitialUpdate(const Workbook::Reader& reader) {
    workbook_->InitialUpdate(reader);
    ConfigureView(dataView_, workbook_->data, true);
    ConfigureView(headerView_, workbook_->header, false);
    headerView_->setVisible(workbook_->headerShown != 0);
    resizeEvent(nullptr);
    SyncViewFromGrid();
    PlaceEditor();
}

QRect CGridEntry::CellRect(GridTableView* view, GridModel* model, int row, int col) const {
    if (!model->FixedAsHeaders()) {
        QModelIndex idx = model->IndexOf(row, col);
        QRect r = view->visualRect(idx);
        return QRect(view->viewport()->mapTo(const_cast<CGridEntry*>(this), r.topLeft()), r.size());
    }
    QHeaderView* h = view->horizontalHeader();
    QHeaderView* v = view->verticalHeader();
    int x, w, y, hgt;
    QWidget* xRef;
    QWidget* yRef;
    if (col == 0) {
        x = 0;
        w = v->width();
        xRef = v;
    } else {
        x = h->sectionViewportPosition(col - 1);
        w = h->sectionSize(col - 1);
        xRef = view->viewport();
    }
    if (row == 0) {
        y = 0;
        hgt = h->height();
        yRef = h;
    } else {
        y = v->sectionViewportPosition(row - 1);
        hgt = v->sectionSize(row - 1);
        yRef = view->viewport();
    }
    const int px = xRef->mapTo(const_cast<CGridEntry*>(this), QPoint(x, 0)).x();
    const int py = yRef->mapTo(const_cast<CGridEntry*>(this), QPoint(0, y)).y();
    return QRect(px, py, w, hgt);
}

void CGridEntry::SyncViewFromGrid() {
    Grid& g = workbook_->data;
    QItemSelectionModel* sel = dataView_->selectionModel();
    if (!sel) return;
    const int r = std::max(g.Row(), 1), c = std::max(g.Col(), 1);
    QModelIndex idx = dataModel_->IndexOf(r, c);
    const bool was = workbook_->updating;
    workbook_->updating = true;
    sel->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    QItemSelection block(
        dataModel_->IndexOf(std::max(g.SelStartRow(), 1), std::max(g.SelStartCol(), 1)),
        dataModel_->IndexOf(std::max(g.SelEndRow(), 1), std::max(g.SelEndCol(), 1)));
    sel->select(block, QItemSelectionModel::ClearAndSelect);
    workbook_->updating = was;
}

void CGridEntry::PlaceEditor() {
    if (!dataModel_) return;
    if (geometryPending_) ApplyGridGeometry();
    workbook_->PlaceEditor(logicalDpiX(), logicalDpiY());
    const bool inHeader = workbook_->current == &workbook_->header;
    GridTableView* view = inHeader ? headerView_ : dataView_;
    GridModel* model = inHeader ? headerModel_ : dataModel_;
    Grid& g = *workbook_->current;
    if (!inHeader && g.Row() >= 1 && g.Col() >= 1)
        view->scrollTo(model->IndexOf(g.Row(), g.Col()));
    else if (!inHeader && g.Row() >= 1)
        view->scrollTo(model->IndexOf(g.Row(), 1));
    QSignalBlocker block(editor_);
    editor_->setText(CellToQString(workbook_->editorText));
    // Typing replaces the cell's text, as in any spreadsheet; a click in
    // the editor places the cursor for a change of part of it.
    editor_->selectAll();
    editor_->show();
    MoveEditorOverCell();
    editor_->raise();
    editor_->setFocus();
    emit editorPlaced(CellToQString(workbook_->CellReferenceText()),
                      CellToQString(workbook_->boxText));
}

void CGridEntry::OnMoveKey(EditorKey key) {
    // Typing reaches the cells outside any command: a full store is a
    // message here too.
    RunGuardingMemory(AppMessages(),
                      [&] { workbook_->EditorKeyPressed(key, logicalDpiX(), logicalDpiY()); });
    if (workbook_->current == &workbook_->data) SyncViewFromGrid();
    PlaceEditor();
}

void CGridEntry::OnMouseActivated() {
    editor_->move(-10000, -10000);
    RunGuardingMemory(AppMessages(), [&] { workbook_->MouseActivated(); });
}

void CGridEntry::OnDataClicked() {
    if (workbook_->updating) return;
    Grid& g = workbook_->data;
    QItemSelectionModel* sel = dataView_->selectionModel();
    const QModelIndex cur = sel->currentIndex();
    int r0 = INT_MAX, r1 = -1, c0 = INT_MAX, c1 = -1;
    for (const QItemSelectionRange& range : sel->selection()) {
        r0 = std::min(r0, range.top() + 1);
        r1 = std::max(r1, range.bottom() + 1);
        c0 = std::min(c0, range.left() + 1);
        c1 = std::max(c1, range.right() + 1);
    }
    workbook_->current = &g;
    workbook_->updating = true;
    if (cur.isValid()) {
        g.SetRow(cur.row() + 1);
        g.SetCol(cur.column() + 1);
    }
    if (r1 >= 0) g.Select(r0, c0, r1, c1);
    workbook_->updating = false;
    g.Raise(GridEvent::Click);
    workbook_->OnDataGridClick();
    PlaceEditor();
}

bool CGridEntry::ColumnPickPending() const {
    auto waits = [](const ColumnPickTarget* t) { return t && t->WaitsForColumn(); };
    return waits(WorkbookLinks::indicatorPick) || waits(WorkbookLinks::operationPick);
}

void CGridEntry::OnHeaderClicked() {
    if (workbook_->updating) return;
    const QModelIndex cur = headerView_->selectionModel()->currentIndex();
    if (!cur.isValid()) return;
    workbook_->current = &workbook_->header;
    workbook_->updating = true;
    workbook_->header.SetRow(cur.row());
    workbook_->header.SetCol(cur.column());
    workbook_->updating = false;
    PlaceEditor();
}

void CGridEntry::SyncScroll() {
    if (!dataModel_) return;
    const int top = dataView_->rowAt(0);
    const int left = dataView_->columnAt(0);
    if (top >= 0) workbook_->data.SetTopRow(top + 1);
    if (left >= 0) workbook_->data.SetLeftCol(left + 1);
    if (editor_->isVisible() && editor_->x() > -1000) MoveEditorOverCell();
}

QRect CGridEntry::CellArea(GridTableView* view, GridModel* model, int row, int col) const {
    auto inThis = [this](QWidget* w) {
        return QRect(w->mapTo(const_cast<CGridEntry*>(this), QPoint(0, 0)), w->size());
    };
    const QRect cells = inThis(view->viewport());
    if (!model->FixedAsHeaders()) return cells;
    const QRect top = inThis(view->horizontalHeader());
    const QRect side = inThis(view->verticalHeader());
    const int x0 = col == 0 ? side.left() : cells.left();
    const int x1 = col == 0 ? side.right() : cells.right();
    const int y0 = row == 0 ? top.top() : cells.top();
    const int y1 = row == 0 ? top.bottom() : cells.bottom();
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

void CGridEntry::MoveEditorOverCell() {
    const bool inHeader = workbook_->current == &workbook_->header;
    GridTableView* view = inHeader ? headerView_ : dataView_;
    GridModel* model = inHeader ? headerModel_ : dataModel_;
    if (!model) return;
    Grid& g = *workbook_->current;
    const QRect cell = CellRect(view, model, g.Row(), g.Col()).adjusted(0, 0, 1, 0);
    // A cell scrolled away leaves the editor out of sight (it keeps the
    // focus), rather than over the headers or the next pane.
    const QRect shown = cell.intersected(CellArea(view, model, g.Row(), g.Col()));
    if (shown.isEmpty() || !view->isVisible())
        editor_->setGeometry(QRect(QPoint(-10000, -10000), cell.size()));
    else
        editor_->setGeometry(shown);
}

void CGridEntry::ScheduleGeometry() {
    if (geometryPending_) return;
    geometryPending_ = true;
    // Sizing commands set every row one by one: take them in one go.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (geometryPending_) {
                ApplyGridGeometry();
                if (editor_->isVisible() && editor_->x() > -1000) MoveEditorOverCell();
            }
        },
        Qt::QueuedConnection);
}

void CGridEntry::ApplyGridGeometry() {
    geometryPending_ = false;
    if (!dataModel_) return;
    const Grid& g = workbook_->data;
    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    QHeaderView* h = dataView_->horizontalHeader();
    QHeaderView* v = dataView_->verticalHeader();
    for (int c = 1; c < g.Cols() && c - 1 < h->count(); ++c) {
        const int want = std::max(TwipsToPixels(g.ColWidth(c), dpiX), 1);
        if (h->sectionSize(c - 1) != want) h->resizeSection(c - 1, want);
    }
    if (g.Rows() > 1) {
        const int base = std::max(TwipsToPixels(g.RowHeight(1), dpiY), 1);
        if (v->defaultSectionSize() != base) v->setDefaultSectionSize(base);
        for (int r = 1; r < g.Rows() && r - 1 < v->count(); ++r) {
            const int want = std::max(TwipsToPixels(g.RowHeight(r), dpiY), 1);
            if (v->sectionSize(r - 1) != want) v->resizeSection(r - 1, want);
        }
    }
    h->setFixedHeight(std::max(TwipsToPixels(g.RowHeight(0), dpiY), 12) + 2);
    const QString widest = QString::number(std::max(g.Rows(), 100)) + "0";
    v->setFixedWidth(
        std::max(TwipsToPixels(g.ColWidth(0), dpiX), fontMetrics().horizontalAdvance(widest) + 8));
}

bool CGridEntry::eventFilter(QObject* watched, QEvent* e) {
    // A press on a column label or row number activates the view as a press
    // on a cell does.
    if (e->type() == QEvent::MouseButtonPress) OnMouseActivated();
    return QWidget::eventFilter(watched, e);
}

void CGridEntry::BoxTextEdited(const QString& text) {
    workbook_->BoxTextChanged(QStringToCell(text));
    QSignalBlocker block(editor_);
    editor_->setText(CellToQString(workbook_->editorText));
}

void CGridEntry::CommitEdit() {
    RunGuardingMemory(AppMessages(), [&] { workbook_->CommitPendingEdit(); });
}

void CGridEntry::FitHeaderColumns() {
    if (!headerModel_) return;
    const Grid& g = workbook_->header;
    const int dpiX = logicalDpiX();
    QHeaderView* h = headerView_->horizontalHeader();
    for (int c = 0; c + 1 < g.Cols() && c < h->count(); ++c)
        h->resizeSection(
            c, std::max(TwipsToPixels(g.ColWidth(c), dpiX), headerView_->sizeHintForColumn(c)));
}

int CGridEntry::HeaderGridHeight() const {
    if (!headerModel_) return kHeaderGridHeight;
    // Every row of the header shows (the six keywords, and up to ten when
    // the file had more; beyond, it scrolls); below the rows, room for the
    // scroll bar when the columns are wider than the view.
    QHeaderView* v = headerView_->verticalHeader();
    QHeaderView* h = headerView_->horizontalHeader();
    int rows = 0;
    for (int r = 0; r < v->count() && r < kHeaderRowsShown; ++r)
        rows += v->sectionSize(r);
    const int frame = 2 * headerView_->frameWidth();
    int fixed = 0;
    for (int c = 0; c + 1 < h->count(); ++c)
        fixed += h->sectionSize(c);
    const int bar =
        fixed + std::max(h->defaultSectionSize(), h->minimumSectionSize()) > width() - frame
            ? headerView_->horizontalScrollBar()->sizeHint().height()
            : 0;
    return rows + frame + bar;
}

void CGridEntry::resizeEvent(QResizeEvent* e) {
    if (e) QWidget::resizeEvent(e);
    const int headerHeight = HeaderGridHeight();
    const int top = workbook_->headerShown ? headerHeight : 0;
    headerView_->setGeometry(0, 0, width(), headerHeight);
    dataView_->setGeometry(0, top, width(), std::max(height() - top, 0));
    workbook_->header.SetPosition(0, 0);
    workbook_->data.SetPosition(0, top);
    SyncScroll();
}

} // namespace tavo::app
