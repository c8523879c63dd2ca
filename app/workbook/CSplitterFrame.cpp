#include "app/workbook/CSplitterFrame.h"

#include <QCloseEvent>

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
}

CSplitterFrame::~CSplitterFrame() {
    if (onDestroyed) onDestroyed();
}

void CSplitterFrame::closeEvent(QCloseEvent* e) {
    gridEntry_->GetWorkbook().CommitPendingEdit();
    QMdiSubWindow::closeEvent(e);
}

} // namespace tavo::app
