#include "app/workbook/CMyEdit.h"

#include "shell/CommandTable.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>

namespace tavo::app {

CMyEdit::CMyEdit(QWidget* parent) : QLineEdit(parent) {
    setObjectName("CMyEdit");
    setAccessibleName("Cell editor");
    // Files dropped here open as workbooks (the main window takes them).
    setAcceptDrops(false);
    setAccessibleDescription("The text of the current cell");
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setStyleSheet("QLineEdit#CMyEdit { border: 1px solid palette(highlight); padding: 0px; }");
}

bool CMyEdit::event(QEvent* e) {
    // The program's accelerators (copy and paste of cells, the row commands)
    // win over the editor's own use of the same keys while their commands
    // are enabled; Delete stays with the editor.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString keys = QKeySequence(k->keyCombination()).toString(QKeySequence::PortableText);
        const std::int32_t id = CommandOfKeys(keys.toStdString());
        if (id != 0 && id != ID_CHART_DELETE_PLOT) {
            e->ignore();
            return true;
        }
    }
    // Tab and Shift+Tab move the editor; they must not move the focus.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QLineEdit::event(e);
}

void CMyEdit::keyPressEvent(QKeyEvent* e) {
    // Undo and Redo are the workbook's, never the editor's own: an undo of
    // the editor's text alone would leave the cell, the text box and the
    // history apart. With nothing to undo or redo, the keys do nothing.
    if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) return;
    {
        const QString keys = QKeySequence(e->keyCombination()).toString(QKeySequence::PortableText);
        const std::int32_t id = CommandOfKeys(keys.toStdString());
        if (id == ID_EDIT_UNDO || id == ID_EDIT_REDO) return;
    }
    switch (e->key()) {
    case Qt::Key_Tab:
        emit moveKey((e->modifiers() & Qt::ShiftModifier) ? EditorKey::ShiftTab : EditorKey::Tab);
        return;
    case Qt::Key_Backtab:
        emit moveKey(EditorKey::ShiftTab);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit moveKey(EditorKey::Enter);
        return;
    case Qt::Key_Up:
        emit moveKey(EditorKey::Up);
        return;
    case Qt::Key_Down:
        emit moveKey(EditorKey::Down);
        return;
    case Qt::Key_PageUp:
        emit moveKey(EditorKey::PageUp);
        return;
    case Qt::Key_PageDown:
        emit moveKey(EditorKey::PageDown);
        return;
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool home = e->key() == Qt::Key_Home;
        // With Ctrl they go to the table's first or last cell; alone to the
        // row's first or last column, unless the user is typing in the cell,
        // where they move the cursor in the text.
        if (e->modifiers() & Qt::ControlModifier) {
            emit moveKey(home ? EditorKey::CtrlHome : EditorKey::CtrlEnd);
            return;
        }
        if (!isModified() && !(e->modifiers() & Qt::ShiftModifier)) {
            emit moveKey(home ? EditorKey::Home : EditorKey::End);
            return;
        }
        break;
    }
    case Qt::Key_Escape:
        emit escapePressed();
        return;
    default:
        break;
    }
    const QString t = e->text();
    if (t.size() == 1 && t[0].unicode() < 0x80) emit charTyped(static_cast<char>(t[0].unicode()));
    QLineEdit::keyPressEvent(e);
}

} // namespace tavo::app
