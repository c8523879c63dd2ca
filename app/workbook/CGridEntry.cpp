#include "app/workbook/CGridEntry.h"

#include "app/editing/EditingCommands.h"
#include "app/shell/QtMessages.h"
#include "support/MemoryGuard.h"
#include "workbook/KeySelection.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <new>
#include <optional>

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
    pressed_ = indexAt(e->position().toPoint());
    QTableView::mousePressEvent(e);
}

void GridTableView::mouseReleaseEvent(QMouseEvent* e) {
    QTableView::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton) emit mouseReleased();
}

void GridTableView::updateGeometries() {
    QTableView::updateGeometries();
    emit layoutSettled();
}

void GridTableView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    emit layoutSettled();
}

CGridEntry::CGridEntry(std::unique_ptr<Workbook> workbook, QWidget* parent)
    : QWidget(parent), workbook_(std::move(workbook)) {
    setAccessibleName("Workbook " + CellToQString(workbook_->title));
    headerView_ = new GridTableView(this);
    headerView_->setObjectName("headerGrid");
    headerView_->setAccessibleName("Header grid");
    dataView_ = new GridTableView(this);
    dataView_->setObjectName("dataGrid");
    dataView_->setAccessibleName("Data grid");
    headerView_->hide();
    editor_ = new CMyEdit(this);
    editor_->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    editor_->setGeometry(0, 0, 10, 10);
    editor_->hide();
    // Shift and Ctrl+Shift with the moving keys select cells before the
    // editor sees them.
    editor_->installEventFilter(this);

    // The editor lies over the current cell: a right click there offers the
    // grid's edit commands too.
    editor_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowGridContextMenu(*this, editor_->mapToGlobal(at)); });
    connect(editor_, &CMyEdit::moveKey, this, &CGridEntry::OnMoveKey);
    connect(editor_, &CMyEdit::escapePressed, this, &CGridEntry::OnEscape);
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
    // The sizes are set before the rows exist: a million rows would each
    // be told of them otherwise.
    view->setModel(model);
    if (fixedAsHeaders) {
        h->setFixedHeight(std::max(TwipsToPixels(grid.RowHeight(0), dpiY), 12) + 2);
        h->setDefaultSectionSize(TwipsToPixels(Grid::kDefaultColWidth, dpiX));
        for (int c = 1; c < grid.Cols(); ++c)
            h->resizeSection(c - 1, TwipsToPixels(grid.ColWidth(c), dpiX));
        const QString widest = QString::number(std::max(grid.Rows(), 100)) + "0";
        v->setFixedWidth(std::max(TwipsToPixels(grid.ColWidth(0), dpiX),
                                  fontMetrics().horizontalAdvance(widest) + 8));
        for (QHeaderView* header : {h, v})
            connect(header, &QHeaderView::sectionPressed, this, [this] { sectionPressed_ = true; });
        // A double-click on a column border fits the column as a load does.
        disconnect(h, &QHeaderView::sectionHandleDoubleClicked, view, nullptr);
        connect(h, &QHeaderView::sectionHandleDoubleClicked, this,
                [this](int section) { FitColumn(section + 1); });
        connect(h, &QHeaderView::sectionResized, this, [this](int s, int, int n) {
            const int twips = static_cast<int>(static_cast<qint64>(n) * 1440 / logicalDpiX());
            if (TwipsToPixels(workbook_->data.ColWidth(s + 1), logicalDpiX()) != n)
                workbook_->data.SetColWidth(s + 1, twips);
            SyncScroll();
        });
        // The end of a click or of a dragged block: the selection is made.
        connect(view, &GridTableView::mouseReleased, this, &CGridEntry::OnDataClicked);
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
        connect(view, &GridTableView::mouseReleased, this, &CGridEntry::OnHeaderClicked);
    }
    connect(view, &GridTableView::mouseActivated, this, &CGridEntry::OnMouseActivated);
    connect(view, &GridTableView::layoutSettled, this, &CGridEntry::FollowCell);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &CGridEntry::SyncScroll);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &CGridEntry::SyncScroll);
}

void CGridEntry::InitialUpdate(const Workbook::Reader& reader, const UpdateRunner& runner) {
    if (runner) {
        // Nothing of the window touches the workbook while it is filled.
        struct Loading {
            bool& flag;
            explicit Loading(bool& f) : flag(f) { flag = true; }
            ~Loading() { flag = false; }
        } loading(loading_);
        // Memory that runs out past the reader (numbering a huge table)
        // fails the load like the reader's own failures: the window goes.
        bool outOfMemory = false;
        runner([this, &reader, &outOfMemory] {
            try {
                workbook_->InitialUpdate(reader);
            } catch (const std::bad_alloc&) {
                outOfMemory = true;
                workbook_->loadResult = false;
                workbook_->updating = false;
            }
        });
        if (outOfMemory) AppMessages().Inform(kCommandOutOfMemory);
    } else {
        workbook_->InitialUpdate(reader);
    }
    Workbook& wb = *workbook_;
    if (wb.fileType != kFileNew && wb.loadResult)
        FitDataColumns(wb.data, wb.lastUsedColumn, CellTextWidth(), kRestoredColWidth);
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
    const bool was = workbook_->updating;
    workbook_->updating = true;
    // A label or a row number under the editor has no cell of the view: no
    // data cell may look current beside it.
    const bool onCell = g.Row() >= 1 && g.Col() >= 1;
    sel->setCurrentIndex(onCell ? dataModel_->IndexOf(g.Row(), g.Col()) : QModelIndex(),
                         QItemSelectionModel::NoUpdate);
    const int r0 = std::max(g.SelStartRow(), 1), c0 = std::max(g.SelStartCol(), 1);
    const int r1 = g.SelEndRow(), c1 = g.SelEndCol();
    if (r1 >= r0 && c1 >= c0)
        sel->select(QItemSelection(dataModel_->IndexOf(r0, c0), dataModel_->IndexOf(r1, c1)),
                    QItemSelectionModel::ClearAndSelect);
    else
        sel->clearSelection();
    workbook_->updating = was;
}

void CGridEntry::PlaceEditor(bool scrollToCell) {
    if (!dataModel_ || loading_) return;
    if (geometryPending_) ApplyGridGeometry();
    workbook_->PlaceEditor(logicalDpiX(), logicalDpiY());
    const bool inHeader = workbook_->current == &workbook_->header;
    GridTableView* view = inHeader ? headerView_ : dataView_;
    GridModel* model = inHeader ? headerModel_ : dataModel_;
    Grid& g = *workbook_->current;
    if (!inHeader && scrollToCell) {
        if (g.Row() >= 1 && g.Col() >= 1)
            view->scrollTo(model->IndexOf(g.Row(), g.Col()));
        else if (g.Row() >= 1)
            view->scrollTo(model->IndexOf(g.Row(), 1));
        else if (g.Col() >= 1)
            view->scrollTo(model->IndexOf(std::max(view->rowAt(0) + 1, 1), g.Col()));
    }
    view->SettleLayout();
    QSignalBlocker block(editor_);
    editor_->setText(CellToQString(workbook_->editorText));
    // Typing replaces the cell's text, as in any spreadsheet; a click in
    // the editor places the cursor for a change of part of it.
    editor_->selectAll();
    editor_->show();
    editorAway_ = false;
    MoveEditorOverCell();
    editor_->raise();
    editor_->setFocus();
    emit editorPlaced(CellToQString(workbook_->CellReferenceText()),
                      CellToQString(workbook_->boxText));
}

void CGridEntry::OnMoveKey(EditorKey key) {
    const bool inData = workbook_->current == &workbook_->data;
    const bool page = key == EditorKey::PageUp || key == EditorKey::PageDown;
    // A page is the rows the view shows whole; the view moves by as much,
    // so the cell keeps its place on the screen.
    const int top = dataView_->rowAt(0);
    const int bottom = dataView_->rowAt(dataView_->viewport()->height() - 1);
    if (top >= 0) workbook_->pageRows = std::max(1, (bottom >= 0 ? bottom : top) - top);
    const int offset = inData ? workbook_->data.Row() - 1 - top : 0;
    // Typing reaches the cells outside any command: a full store is a
    // message here too.
    RunGuardingMemory(AppMessages(),
                      [&] { workbook_->EditorKeyPressed(key, logicalDpiX(), logicalDpiY()); });
    if (!inData) {
        PlaceEditor();
        return;
    }
    SyncViewFromGrid();
    const Grid& g = workbook_->data;
    if (page && top >= 0 && g.Row() >= 1) {
        const int newTop = std::clamp(g.Row() - 1 - offset, 0, dataModel_->rowCount() - 1);
        dataView_->scrollTo(dataModel_->index(newTop, std::max(g.Col() - 1, 0)),
                            QAbstractItemView::PositionAtTop);
    }
    PlaceEditor();
}

bool CGridEntry::OnSelectionKey(QKeyEvent* e) {
    if (workbook_->current != &workbook_->data || !dataModel_) return false;
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool shift = mods == Qt::ShiftModifier;
    const bool ctrlShift = mods == (Qt::ShiftModifier | Qt::ControlModifier);
    // While the user types in the cell, Shift with the keys that move in a
    // text selects text, and Shift+Space types a blank.
    const bool typing = editor_->isModified();
    std::optional<SelectionKey> key;
    switch (e->key()) {
    case Qt::Key_Left:
        if (shift && !typing) key = SelectionKey::Left;
        if (ctrlShift) key = SelectionKey::CtrlLeft;
        break;
    case Qt::Key_Right:
        if (shift && !typing) key = SelectionKey::Right;
        if (ctrlShift) key = SelectionKey::CtrlRight;
        break;
    case Qt::Key_Up:
        if (shift) key = SelectionKey::Up;
        if (ctrlShift) key = SelectionKey::CtrlUp;
        break;
    case Qt::Key_Down:
        if (shift) key = SelectionKey::Down;
        if (ctrlShift) key = SelectionKey::CtrlDown;
        break;
    case Qt::Key_PageUp:
        if (shift) key = SelectionKey::PageUp;
        break;
    case Qt::Key_PageDown:
        if (shift) key = SelectionKey::PageDown;
        break;
    case Qt::Key_Home:
        if (shift && !typing) key = SelectionKey::Home;
        if (ctrlShift) key = SelectionKey::CtrlHome;
        break;
    case Qt::Key_End:
        if (shift && !typing) key = SelectionKey::End;
        if (ctrlShift) key = SelectionKey::CtrlEnd;
        break;
    case Qt::Key_Space:
        if (mods == Qt::ControlModifier) key = SelectionKey::Column;
        if (shift && !typing) key = SelectionKey::Row;
        break;
    default:
        break;
    }
    if (!key) return false;
    // A page is the rows the view shows whole, as for Page Up and Down.
    const int top = dataView_->rowAt(0);
    const int bottom = dataView_->rowAt(dataView_->viewport()->height() - 1);
    if (top >= 0) workbook_->pageRows = std::max(1, (bottom >= 0 ? bottom : top) - top);
    CellPosition corner;
    RunGuardingMemory(AppMessages(), [&] { corner = ExtendSelection(*workbook_, *key); });
    SyncViewFromGrid();
    // The moving corner comes into view; the editor stays on the current cell.
    dataView_->scrollTo(dataModel_->IndexOf(corner.row, corner.col));
    PlaceEditor(false);
    return true;
}

void CGridEntry::OnEscape() {
    workbook_->CancelPendingEdit();
    PlaceEditor(false);
}

void CGridEntry::FollowCell() {
    if (loading_ || !dataModel_) return;
    SyncScroll();
}

void CGridEntry::OnMouseActivated() {
    editorAway_ = true;
    editor_->move(-10000, -10000);
    RunGuardingMemory(AppMessages(), [&] { workbook_->MouseActivated(); });
}

void CGridEntry::OnDataClicked() {
    if (workbook_->updating || !dataModel_) return;
    Grid& g = workbook_->data;
    QItemSelectionModel* sel = dataView_->selectionModel();
    // The current cell of a dragged block is where the drag began.
    const QModelIndex pressed = dataView_->PressedIndex();
    const QModelIndex cur =
        pressed.isValid() && sel->isSelected(pressed) ? pressed : sel->currentIndex();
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
    SyncViewFromGrid();
    PlaceEditor();
}

bool CGridEntry::ColumnPickPending() const {
    auto waits = [](const ColumnPickTarget* t) { return t && t->WaitsForColumn(); };
    return waits(WorkbookLinks::indicatorPick) || waits(WorkbookLinks::operationPick);
}

void CGridEntry::OnHeaderClicked() {
    if (workbook_->updating || !headerModel_) return;
    // After a drag, the cell where it began.
    const QModelIndex pressed = headerView_->PressedIndex();
    const QModelIndex cur =
        pressed.isValid() ? pressed : headerView_->selectionModel()->currentIndex();
    if (!cur.isValid()) return;
    workbook_->current = &workbook_->header;
    workbook_->updating = true;
    workbook_->header.SetRow(cur.row());
    workbook_->header.SetCol(cur.column());
    workbook_->updating = false;
    PlaceEditor();
}

void CGridEntry::SyncScroll() {
    if (!dataModel_ || loading_) return;
    const int top = dataView_->rowAt(0);
    const int left = dataView_->columnAt(0);
    if (top >= 0) workbook_->data.SetTopRow(top + 1);
    if (left >= 0) workbook_->data.SetLeftCol(left + 1);
    if (editor_->isVisible() && !editorAway_) MoveEditorOverCell();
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
                if (editor_->isVisible() && !editorAway_) MoveEditorOverCell();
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
        // Rows of one height (the usual case, and every sizing command's
        // result) need no walk over a long table.
        const bool uniform = g.RowHeightsUniformFrom(1) && rowsUniform_;
        rowsUniform_ = g.RowHeightsUniformFrom(1);
        for (int r = 1; !uniform && r < g.Rows() && r - 1 < v->count(); ++r) {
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
    if (watched == editor_) {
        if (e->type() == QEvent::KeyPress && OnSelectionKey(static_cast<QKeyEvent*>(e)))
            return true;
        return QWidget::eventFilter(watched, e);
    }
    // A press on a column label or row number activates the view as a press
    // on a cell does; its release ends the selection of columns or rows
    // (the header has selected them by then).
    if (e->type() == QEvent::MouseButtonPress) OnMouseActivated();
    // A press on a border sizes a column and selects nothing.
    if (e->type() == QEvent::MouseButtonRelease && sectionPressed_ &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        sectionPressed_ = false;
        OnDataClicked();
    }
    return QWidget::eventFilter(watched, e);
}

TextWidth CGridEntry::CellTextWidth() const {
    // The cell's margins on both sides and room for the editor's frame.
    const QFontMetrics fm = dataView_->fontMetrics();
    const int margin = 2 * (dataView_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 6;
    const int dpi = std::max(logicalDpiX(), 1);
    return [fm, margin, dpi](std::string_view text) {
        const int px = fm.horizontalAdvance(CellToQString(text)) + margin;
        return static_cast<std::int32_t>((static_cast<qint64>(px) * 1440 + dpi - 1) / dpi);
    };
}

void CGridEntry::FitColumn(int col) {
    if (!dataModel_ || col < 1 || col >= workbook_->data.Cols()) return;
    Grid& g = workbook_->data;
    const TextWidth width = CellTextWidth();
    std::int32_t twips = FittedColWidth(g, col, width, 0);
    // The rows in view count too: a column fitted far down the table shows
    // what is there.
    const int top = dataView_->rowAt(0);
    int bottom = dataView_->rowAt(dataView_->viewport()->height() - 1);
    if (bottom < 0) bottom = dataModel_->rowCount() - 1;
    for (int r = std::max(top, 0); top >= 0 && r <= bottom; ++r)
        twips = std::max(twips, width(g.ShowCell(r + 1, col).Text()));
    g.SetColWidth(col, twips);
    ApplyGridGeometry();
    FollowCell();
}

void CGridEntry::ResizeDataGrid(const std::function<void(Grid&)>& sizing) {
    if (!dataModel_) return;
    const int top = std::max(dataView_->rowAt(0), 0);
    const int left = std::max(dataView_->columnAt(0), 0);
    if (sizing) sizing(workbook_->data);
    ApplyGridGeometry();
    dataView_->SettleLayout();
    // The same first row and column stay in view.
    dataView_->verticalScrollBar()->setValue(
        dataView_->verticalScrollMode() == QAbstractItemView::ScrollPerItem
            ? top
            : dataView_->verticalHeader()->sectionPosition(top));
    dataView_->horizontalScrollBar()->setValue(
        dataView_->horizontalScrollMode() == QAbstractItemView::ScrollPerItem
            ? left
            : dataView_->horizontalHeader()->sectionPosition(left));
    PlaceEditor(false);
}

void CGridEntry::GoToCell(std::int32_t row, std::int32_t col) {
    if (!dataModel_) return;
    CommitEdit();
    Grid& g = workbook_->data;
    workbook_->current = &g;
    const bool was = workbook_->updating;
    workbook_->updating = true;
    g.SetRow(row);
    g.SetCol(col);
    g.Select(row, col, row, col);
    workbook_->updating = was;
    SyncViewFromGrid();
    if (row >= 1 && col >= 1)
        dataView_->scrollTo(dataModel_->IndexOf(row, col), QAbstractItemView::PositionAtCenter);
    PlaceEditor();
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
    if (loading_) return;
    const int headerHeight = HeaderGridHeight();
    const int top = workbook_->headerShown ? headerHeight : 0;
    headerView_->setGeometry(0, 0, width(), headerHeight);
    dataView_->setGeometry(0, top, width(), std::max(height() - top, 0));
    workbook_->header.SetPosition(0, 0);
    workbook_->data.SetPosition(0, top);
    SyncScroll();
    // A window being maximised or restored settles its panes after this:
    // the editor follows once they have.
    QMetaObject::invokeMethod(this, &CGridEntry::FollowCell, Qt::QueuedConnection);
}

} // namespace tavo::app
