/*
 * Builds a workbook window as a splitter whose grid view takes ownership of the workbook at
 * construction. A chart pane may be added afterwards, once loadResult is set, and it draws from
 * that same workbook. The frame's other work is moving the focus between the panes and holding a
 * close until it is confirmed.
 */
#include "app/workbook/CSplitterFrame.h"

#include "app/charts/CChartSplitter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>

namespace tavo::app {

CSplitterFrame::CSplitterFrame(std::unique_ptr<Workbook> workbook, QWidget* parent)
    : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // The title must be taken here, since the move below leaves the local pointer empty.
    const QString title = CellToQString(workbook->title);
    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->setChildrenCollapsible(false);
    gridEntry_ = new CGridEntry(std::move(workbook), splitter_);
    splitter_->addWidget(gridEntry_);
    setWidget(splitter_);
    setWindowTitle(title);
    // File Close owns Ctrl+W and Ctrl+F4 (it writes a pending edit first);
    // the window menu's Close keeps its other keys, so that neither key is
    // claimed twice (and then taken by neither).
    if (QMenu* menu = systemMenu())
        for (QAction* a : menu->actions()) {
            QList<QKeySequence> keys = a->shortcuts();
            const qsizetype removed = keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_W)) +
                                      keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_F4));
            if (removed > 0) a->setShortcuts(keys);
        }
}

CSplitterFrame::~CSplitterFrame() {
    // The charts draw from the grid view's workbook: they go first.
    delete chartPane_;
    chartPane_ = nullptr;
    if (onDestroyed) onDestroyed();
}

void CSplitterFrame::ShowChartPane() {
    Workbook& wb = gridEntry_->GetWorkbook();
    if (chartPane_ || !wb.chartsShown || !wb.loadResult) return;
    // The floor of 2 leaves each half at least one pixel; a width of 801 gives 400 and 401.
    const int width = std::max(splitter_->width(), 2);
    chartPane_ = new CChartSplitter(wb, width / 2, splitter_);
    splitter_->addWidget(chartPane_);
    splitter_->setSizes({width / 2, width - width / 2});
}

bool CSplitterFrame::FocusPane(int step) {
    const int n = splitter_->count();
    if (n < 2) return false;
    int current = 0;
    QWidget* focus = QApplication::focusWidget();
    for (int i = 0; i < n; ++i)
        if (focus && splitter_->widget(i)->isAncestorOf(focus)) current = i;
    for (int k = 1; k < n; ++k) {
        // The double modulo keeps the index in range for a step of -1: from pane 0 of 2, -1 % 2 is
        // -1, and adding 2 gives pane 1.
        QWidget* pane = splitter_->widget(((current + k * step) % n + n) % n);
        if (!pane->isVisible()) continue;
        if (pane == gridEntry_)
            gridEntry_->PlaceEditor();
        else
            pane->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

void CSplitterFrame::closeEvent(QCloseEvent* e) {
    // Committed before the question, so that confirmClose sees the edit; it stays written even
    // when the close is refused.
    gridEntry_->GetWorkbook().CommitPendingEdit();
    if (!closeConfirmed_ && confirmClose && !confirmClose()) {
        e->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(e);
}

} // namespace tavo::app
