#include "app/shell/DisabledPrompts.h"

#include <QAction>
#include <QChildEvent>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolButton>

namespace tavo::app {

namespace {
const QAction* CommandOf(QObject* o) {
    auto* button = qobject_cast<QToolButton*>(o);
    return button ? button->defaultAction() : nullptr;
}
} // namespace

DisabledPrompts::DisabledPrompts(QStatusBar* status, QObject* parent)
    : QObject(parent), status_(status) {}

void DisabledPrompts::WatchMenu(QMenu* menu) {
    menu->installEventFilter(this);
    connect(menu, &QMenu::aboutToHide, this, &DisabledPrompts::Clear);
}

void DisabledPrompts::WatchButtons(QWidget* container) {
    container->installEventFilter(this);
    container->setMouseTracking(true);
    for (QToolButton* b : container->findChildren<QToolButton*>())
        WatchButton(b);
}

void DisabledPrompts::WatchButton(QWidget* button) {
    // A disabled button hears of the mouse only with tracking on, and then
    // only through its event filters.
    button->setMouseTracking(true);
    button->removeEventFilter(this);
    button->installEventFilter(this);
}

void DisabledPrompts::Show(const QAction* action) {
    if (!status_ || !action || action->statusTip().isEmpty()) return Clear();
    if (status_->currentMessage() != action->statusTip()) status_->showMessage(action->statusTip());
    shown_ = true;
}

void DisabledPrompts::Clear() {
    if (shown_ && status_) status_->clearMessage();
    shown_ = false;
}

bool DisabledPrompts::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::ChildPolished:
        // Bars and palettes build their buttons anew (another form, another
        // width): the new ones are watched too, once they are whole.
        if (auto* child = qobject_cast<QToolButton*>(static_cast<QChildEvent*>(e)->child()))
            WatchButton(child);
        break;
    case QEvent::MouseMove:
    case QEvent::Enter:
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            if (e->type() != QEvent::MouseMove) break;
            const QAction* a = menu->actionAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            if (a && !a->isEnabled() && !a->isSeparator())
                Show(a);
            else
                Clear(); // an enabled item shows its own prompt
        } else if (const QAction* a = CommandOf(watched)) {
            if (!a->isEnabled()) Show(a);
        } else if (shown_) {
            Clear(); // between the buttons
        }
        break;
    case QEvent::Leave:
        Clear();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}

} // namespace tavo::app
