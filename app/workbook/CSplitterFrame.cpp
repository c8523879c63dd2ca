#include "app/workbook/CSplitterFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>

namespace tavo::app {

CSplitterFrame::CSplitterFrame(std::unique_ptr<Workbook> workbook, QWidget* parent)
    : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    const QString title = CellToQString(workbook->title);
    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->setChildrenCollapsible(false);
    gridEntry_ = new CGridEntry(std::move(workbook), splitter_);
    splitter_->addWidget(gridEntry_);
    setWidget(splitter_);
    setWindowTitle(title);
    // Ctrl+F4 is the program's Close command (it writes a pending edit
    // first); the window menu's own copy of the key would make it ambiguous.
    if (QMenu* menu = systemMenu())
        for (QAction* a : menu->actions())
            if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F4)) a->setShortcut({});
}

CSplitterFrame::~CSplitterFrame() {
    if (onDestroyed) onDestroyed();
}

bool CSplitterFrame::FocusPane(int step) {
    const int n = splitter_->count();
    if (n < 2) return false;
    int current = 0;
    QWidget* focus = QApplication::focusWidget();
    for (int i = 0; i < n; ++i)
        if (focus && splitter_->widget(i)->isAncestorOf(focus)) current = i;
    for (int k = 1; k < n; ++k) {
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
    gridEntry_->GetWorkbook().CommitPendingEdit();
    if (!closeConfirmed_ && confirmClose && !confirmClose()) {
        e->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(e);
}

} // namespace tavo::app
