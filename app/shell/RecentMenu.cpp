/*
 * Keeps the recent list, its menu actions and its stored copy in step: a change to the list is
 * followed by Save and then Fill. UseUserSettings and Attach can come in either order, since both
 * end in Fill, which does nothing until there is a menu.
 */
#include "app/shell/RecentMenu.h"

#include "app/shell/QtMessages.h"
#include "app/workbook/GridModel.h"

#include <QMenu>
#include <QSettings>
#include <QStringList>

namespace tavo::app {

namespace {
constexpr const char* kKey = "recentFiles";
QSettings UserSettings() {
    return QSettings("Tavoscope", "tavo");
}
} // namespace

void RecentMenu::UseUserSettings() {
    persistent_ = true;
    std::vector<std::string> lines;
    for (const QString& s : UserSettings().value(kKey).toStringList())
        lines.push_back(QStringToCell(s));
    // Replaces the whole list, so entries added before this call are lost.
    list_ = RecentFiles::FromLines(lines);
    Fill();
}

void RecentMenu::Save() {
    if (!persistent_) return;
    QStringList lines;
    for (const std::string& line : list_.Lines())
        lines.push_back(CellToQString(line));
    QSettings settings = UserSettings();
    settings.setValue(kKey, lines);
}

void RecentMenu::Add(const RecentEntry& entry) {
    list_.Add(entry);
    Save();
    Fill();
}

void RecentMenu::Attach(QMenu* menu, QAction* before) {
    menu_ = menu;
    before_ = before;
    separator_ = new QAction(this);
    separator_->setSeparator(true);
    menu_->insertAction(before_, separator_);
    Fill();
}

void RecentMenu::Fill() {
    if (!menu_) return;
    for (QAction* a : items_) {
        menu_->removeAction(a);
        // Fill can run from the triggered signal of one of these very actions (through Choose), so
        // deletion waits for the event loop.
        a->deleteLater();
    }
    items_.clear();
    const auto& entries = list_.Entries();
    separator_->setVisible(!entries.empty());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto* a = new QAction(CellToQString(RecentFiles::MenuText(i, entries[i])), this);
        a->setObjectName(QString("recent%1").arg(i + 1));
        a->setStatusTip("Open " + CellToQString(entries[i].path));
        connect(a, &QAction::triggered, this, [this, i] { Choose(i); });
        menu_->insertAction(separator_, a);
        items_.push_back(a);
    }
}

void RecentMenu::Choose(std::size_t index) {
    if (index >= list_.Entries().size()) return;
    // A copy, because the list may change before the entry is handed to open.
    const RecentEntry entry = list_.Entries()[index];
    if (!list_.Choose(index, AppMessages())) {
        Save();
        Fill();
        return;
    }
    if (open) open(entry);
}

} // namespace tavo::app
