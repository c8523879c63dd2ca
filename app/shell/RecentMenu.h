#pragma once
// The recent files of the File menu: the last eight files and data
// directories opened, kept in the user's settings (QSettings, apart from
// tavo.set), listed above Exit and reopened as they were opened.

#include "formats/RecentFiles.h"

#include <QObject>
#include <functional>

class QAction;
class QMenu;

namespace tavo::app {

class RecentMenu : public QObject {
    Q_OBJECT
public:
    explicit RecentMenu(QObject* parent = nullptr) : QObject(parent) {}

    // Reads and writes the user's settings from now on (the program does;
    // tests that do not ask for it leave no settings behind).
    void UseUserSettings();

    const RecentFiles& List() const { return list_; }
    void Add(const RecentEntry& entry);
    // Lists the entries in the menu, before the given action.
    void Attach(QMenu* menu, QAction* before);
    // Chooses entry index: opens it, or says it has gone and drops it.
    void Choose(std::size_t index);

    // Opens an entry (set by the frame).
    std::function<void(const RecentEntry&)> open;

private:
    void Save();
    void Fill();

    RecentFiles list_;
    bool persistent_ = false;
    QMenu* menu_ = nullptr;
    QAction* before_ = nullptr;
    QAction* separator_ = nullptr;
    QList<QAction*> items_;
};

} // namespace tavo::app
