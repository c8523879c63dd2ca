#pragma once
// The in-cell editor: a borderless line edit over the current cell that
// takes every key and hands the moving keys to its view.

#include "workbook/Workbook.h"

#include <QLineEdit>

namespace tavo::app {

class CMyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CMyEdit(QWidget* parent = nullptr);

signals:
    void moveKey(tavo::EditorKey key);
    void charTyped(char c);
    // Escape: the cell's text comes back, nothing is written.
    void escapePressed();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace tavo::app
