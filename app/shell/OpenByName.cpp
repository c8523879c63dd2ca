/*
 * Turns names from a drag, the command line or the recent list into paths and hands them to the
 * shared opening code. DroppedPaths and CommandLineFiles just collect names; OpenNamedFiles and
 * OpenRecentEntry do the opening, each with a QtOpenUi made for that one call.
 */
#include "app/shell/OpenByName.h"

#include "app/formats/FormatCommands.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/QtMessages.h"
#include "app/workbook/GridModel.h"
#include "formats/OpenNamed.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace tavo::app {

int OpenNamedFiles(CMainFrame& frame, const QStringList& paths) {
    std::vector<std::filesystem::path> named;
    for (const QString& p : paths)
        named.emplace_back(QStringToCell(p));
    QtOpenUi ui(frame);
    return OpenNamedPaths(ui, frame.AppSettings(), AppOpenState(), named, AppMessages());
}

QStringList DroppedPaths(const QMimeData* mime) {
    QStringList out;
    if (!mime || !mime->hasUrls()) return out;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) out.push_back(url.toLocalFile());
    return out;
}

void OpenRecentEntry(CMainFrame& frame, const RecentEntry& entry) {
    QtOpenUi ui(frame);
    OpenNamedPath(ui, frame.AppSettings(), AppOpenState(), entry.path, entry.type, entry.directory,
                  AppMessages());
}

QStringList CommandLineFiles(const QStringList& arguments) {
    QStringList out;
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Just the first "--" is dropped; a later one is taken as a file name.
        if (options && a == "--") {
            options = false;
            continue;
        }
        // A lone "-" has size 1 and so counts as a name, not an option.
        if (options && a.startsWith('-') && a.size() > 1) continue;
        // A file:// URL, as some desktops pass %U.
        const QUrl url(a);
        // Plain names are made absolute against the current directory at this moment.
        out.push_back(url.isLocalFile() ? url.toLocalFile() : QFileInfo(a).absoluteFilePath());
    }
    return out;
}

} // namespace tavo::app
