/*
 * Shows actions as tool buttons in a floating window that is dragged by a painted strip.
 * Construction and later column changes share one layout routine, which rebuilds the buttons from
 * the stored actions. A left press on the strip hands the move to the window system or, failing
 * that, starts a manual drag that lasts until release.
 */
#include "app/shell/CPalette.h"

#include <QAction>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWindow>

namespace tavo::app {

CPalette::CPalette(const QString& name, const QList<QAction*>& actions, int columns,
                   QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      actions_(actions), columns_(std::max(columns, 1)) {
    setObjectName(name);
    setWindowTitle(name);
    setAccessibleName(name);
    setAttribute(Qt::WA_ShowWithoutActivating);
    grid_ = new QGridLayout(this);
    // The top margin of 9 + 2 = 11 pixels keeps the buttons clear of the strip.
    grid_->setContentsMargins(2, kStripHeight + 2, 2, 2);
    grid_->setSpacing(1);
    SetColumns(columns_);
}

void CPalette::SetColumns(int columns) {
    // At least one column, since the placement below divides by this value.
    columns_ = std::max(columns, 1);
    // takeAt gives up the layout item but leaves its button alive, so both are deleted; the
    // actions survive for reuse.
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int i = 0;
    for (QAction* a : actions_) {
        auto* b = new QToolButton(this);
        b->setDefaultAction(a);
        b->setAutoRaise(true);
        b->setIconSize(QSize(24, 24));
        b->setFocusPolicy(Qt::NoFocus);
        // With 3 columns, i = 4 lands in row 1, column 1.
        grid_->addWidget(b, i / columns_, i % columns_);
        ++i;
    }
    adjustSize();
}

void CPalette::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.fillRect(QRect(0, 0, width(), kStripHeight),
               palette().color(QPalette::Active, QPalette::Highlight));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CPalette::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || e->position().y() >= kStripHeight)
        return QWidget::mousePressEvent(e);
    // The window system moves the window where it can; else we follow the mouse.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    dragging_ = true;
    // Pressing at (110, 205) with the frame at (100, 200) stores (10, 5), which keeps the grabbed
    // point under the cursor.
    dragOffset_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CPalette::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_)
        move(e->globalPosition().toPoint() - dragOffset_);
    else
        QWidget::mouseMoveEvent(e);
}

void CPalette::mouseReleaseEvent(QMouseEvent* e) {
    dragging_ = false;
    QWidget::mouseReleaseEvent(e);
}

void CPalette::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    emit visibilityChanged(true);
}

void CPalette::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    emit visibilityChanged(false);
}

} // namespace tavo::app
