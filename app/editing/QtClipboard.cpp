/*
 * Passes plain text between the edit commands and the system clipboard, converting to and from
 * QString. AppClipboard hands out one shared object, created on first use.
 */
#include "app/editing/QtClipboard.h"

#include "app/workbook/GridModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tavo::app {

bool QtClipboard::HasText() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A null mimeData counts as no text.
    return data && data->hasText();
}

std::string QtClipboard::Text() const {
    return QStringToCell(QGuiApplication::clipboard()->text());
}

void QtClipboard::SetText(std::string_view text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(CellToQString(text));
}

QtClipboard& AppClipboard() {
    static QtClipboard clipboard;
    return clipboard;
}

} // namespace tavo::app
