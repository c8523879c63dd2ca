#pragma once
// Status prompts for commands that cannot run now. The toolkit shows a
// command's prompt when the mouse is over its enabled menu item or button
// only; a user who wonders why a command is grey wants to read it most.

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QStatusBar;
class QWidget;

namespace tavo::app {

class DisabledPrompts : public QObject {
    Q_OBJECT
public:
    DisabledPrompts(QStatusBar* status, QObject* parent);
    // The menu's disabled items show their prompts when hovered.
    void WatchMenu(QMenu* menu);
    // So do the disabled command buttons in a bar or palette, those it
    // holds now and those it is given later.
    void WatchButtons(QWidget* container);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void WatchButton(QWidget* button);
    void Show(const QAction* action);
    void Clear();

    QPointer<QStatusBar> status_;
    bool shown_ = false;
};

} // namespace tavo::app
