/*
 * Shows the current cell and the switches of the other bars, and turns what the user does there
 * into signals. textEdited, textEntered and switchClicked carry the user's actions out; ShowCell
 * and SetSwitch bring state in with signals blocked, so that an update is not taken for an edit or
 * a click. The constructor decides once, from the screen's width, whether the switches and the
 * tool combo stay in the first row or wrap below it. An event filter keeps the Undo and Redo keys
 * away from the text box.
 */
#include "app/shell/CDialogBar.h"

#include "app/shell/ScreenFit.h"
#include "shell/CommandTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace tavo::app {

CDialogBar::CDialogBar(QWidget* parent) : QWidget(parent) {
    setObjectName("dialogBar");
    setAccessibleName("Dialog bar");
    // One row, or two when one would not fit on the screen (a large scale
    // factor): the check boxes and the tools then go below the cell boxes.
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    rows->addLayout(row);
    // In no layout yet, so nothing owns it and both branches at the end have to delete it.
    auto* second = new QHBoxLayout;
    second->setSpacing(6);

    reference_ = new QLineEdit(this);
    reference_->setObjectName("cellReference");
    reference_->setAccessibleName("Current cell");
    reference_->setReadOnly(true);
    reference_->setFocusPolicy(Qt::NoFocus);
    // Room for four wide letters and five digits, with 12 pixels to spare.
    reference_->setFixedWidth(fontMetrics().horizontalAdvance("MMMM99999") + 12);
    reference_->setAlignment(Qt::AlignCenter);
    row->addWidget(reference_);

    text_ = new QLineEdit(this);
    text_->setObjectName("cellText");
    text_->setAccessibleName("Cell text");
    text_->setAcceptDrops(false); // dropped files go to the main window
    text_->setMinimumWidth(std::min(220, ScreenBoundedWidth(this, 220, 0.3)));
    row->addWidget(text_, 1);
    text_->installEventFilter(this);
    connect(text_, &QLineEdit::textEdited, this, &CDialogBar::textEdited);
    connect(text_, &QLineEdit::returnPressed, this, &CDialogBar::textEntered);

    const std::pair<int, const char*> boxes[] = {{ID_VIEW_TOOLBAR, "Tool"},
                                                 {ID_VIEW_SIZINGBAR, "Grid && Chart Control"},
                                                 {ID_VIEW_PALETTE, "Palette"},
                                                 {ID_VIEW_TOOLPALETTE, "Palette"},
                                                 {ID_VIEW_CLIPPER, "Clipper"}};
    for (auto [id, label] : boxes) {
        auto* box = new QCheckBox(label, this);
        box->setObjectName(QString("switch%1").arg(id));
        box->setFocusPolicy(Qt::NoFocus);
        // clicked comes only from the user, not from setChecked, so SetSwitch cannot start a
        // command. The id is copied into the lambda, which outlives the loop.
        connect(box, &QCheckBox::clicked, this, [this, id = id] { emit switchClicked(id); });
        row->addWidget(box);
        switches_.emplace_back(id, box);
    }
    // This switch only displays: SetSwitch changes its mark but never enables it.
    Switch(ID_VIEW_TOOLPALETTE)->setEnabled(false);
    QList<QWidget*> movable;
    for (auto& [sid, box] : switches_)
        movable << box;

    tools_ = new QComboBox(this);
    tools_->setObjectName("tools");
    tools_->addItems({"Eraser", "Pen", "Select", "Brush", "Spray", "Paint", "Line", "EyeDrop",
                      "Magnify", "Rect", "Round", "Oval"});
    tools_->setEnabled(false);
    row->addWidget(tools_);
    movable << tools_;
    // The width asked for, 1 << 20 pixels, is beyond real screens, so the screen's share sets the
    // limit, less 16 pixels.
    const int limit = ScreenBoundedWidth(this, 1 << 20, 0.95) - 16;
    if (row->minimumSize().width() > limit) {
        // As many further rows as the screen's width asks for.
        delete second;
        second = nullptr;
        int used = 0;
        for (QWidget* w : movable) {
            const int width = w->sizeHint().width();
            // With a limit of 300 and widths of 120, 90 and 100, the first leaves used at 126, the
            // second fits (126 + 6 + 90 = 222), and the third would reach 328 and starts a new
            // row. A widget wider than the limit still gets a row to itself.
            if (!second || used + 6 + width > limit) {
                if (second) second->addStretch(1);
                second = new QHBoxLayout;
                second->setSpacing(6);
                rows->addLayout(second);
                used = 0;
            }
            // Taken out of the first row before it joins another, as a widget may sit in one
            // layout only; it stays a child of the bar.
            row->removeWidget(w);
            second->addWidget(w);
            used += width + 6;
        }
        if (second) second->addStretch(1);
    } else {
        delete second;
    }
}

// Returns nullptr for an id that has no check box, which SetSwitch relies on.
QCheckBox* CDialogBar::Switch(int id) {
    for (auto& [sid, box] : switches_)
        if (sid == id) return box;
    return nullptr;
}

void CDialogBar::ShowCell(const QString& reference, const QString& text) {
    QSignalBlocker a(reference_), b(text_);
    reference_->setText(reference);
    // Setting the same text again would still move the cursor to the end and clear the selection,
    // which would disturb someone typing in the box.
    if (text_->text() != text) text_->setText(text);
}

bool CDialogBar::eventFilter(QObject* watched, QEvent* e) {
    // Undo and Redo in the text box are the workbook's, as in the cell
    // editor: the box's own undo would leave the cell and the box apart.
    if (watched == text_ &&
        (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress)) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString keys = QKeySequence(k->keyCombination()).toString(QKeySequence::PortableText);
        // Compared with the command table as well, since it may give Undo and Redo other keys than
        // the platform's standard ones.
        const std::int32_t id = CommandOfKeys(keys.toStdString());
        if (k->matches(QKeySequence::Undo) || k->matches(QKeySequence::Redo) ||
            id == ID_EDIT_UNDO || id == ID_EDIT_REDO) {
            // Not taken here: the commands' keys go to the window.
            if (e->type() == QEvent::ShortcutOverride) e->ignore();
            // Returning true keeps the event from the line edit, which would otherwise claim the
            // key for its own undo.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void CDialogBar::SetSwitch(int id, bool checked, bool enabled) {
    QCheckBox* box = Switch(id);
    if (!box) return;
    QSignalBlocker block(box);
    box->setChecked(checked);
    if (id != ID_VIEW_TOOLPALETTE) box->setEnabled(enabled);
}

} // namespace tavo::app
