/*
 * Lets the user pick a file type and edit the directory kept for each. The rows come from
 * DirectoryPaths::Rows(), and the widget maps are keyed by the row's type. Clicks go to logic_,
 * which holds the choice, and ShowChoice copies it back to the check boxes. Typed directories
 * reach logic_ only in accept, which then hands everything to the caller's settings; these must
 * outlive the dialog.
 */
#include "app/shell/DirectoryPathsDialog.h"

#include "app/shell/DirectoryPathsIds.h"
#include "app/shell/DirectorySelectionDialog.h"
#include "app/shell/ScreenFit.h"
#include "app/workbook/GridModel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavo::app {

DirectoryPathsDialog::DirectoryPathsDialog(Settings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings), logic_(settings) {
    setWindowTitle("Open");
    auto* grid = new QGridLayout(this);
    auto* panel = new QLabel(DirectoryPaths::kPanelText);
    panel->setObjectName(DirectoryPathsIds::kPanel);
    panel->setWordWrap(true);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    grid->addWidget(panel, 0, 0, 1, 3);
    int row = 1;
    // The boxes show the longest directory whole, as far as the screen
    // allows (room left for the check boxes and buttons).
    int boxWidth = 320;
    // Serves only to measure text: the width must be known before the first real box is made.
    QLineEdit probe;
    for (const DirectoryPaths::Row& r : DirectoryPaths::Rows())
        boxWidth =
            std::max(boxWidth, LineEditWidthFor(&probe, CellToQString(logic_.Directory(r.type))));
    boxWidth = ScreenBoundedWidth(parent, boxWidth, 0.7);
    for (const DirectoryPaths::Row& r : DirectoryPaths::Rows()) {
        const std::int16_t type = r.type;
        auto* select = new QCheckBox("Select");
        select->setObjectName(DirectoryPathsIds::Select(r));
        auto* button = new QPushButton(r.button);
        button->setObjectName(DirectoryPathsIds::Button(r));
        // Otherwise Enter could press a directory button that has the focus instead of "Open".
        button->setAutoDefault(false);
        auto* edit = new QLineEdit(CellToQString(logic_.Directory(type)));
        edit->setObjectName(DirectoryPathsIds::Edit(r));
        edit->setMinimumWidth(boxWidth);
        grid->addWidget(select, row, 0);
        grid->addWidget(button, row, 1);
        grid->addWidget(edit, row, 2);
        selects_[type] = select;
        edits_[type] = edit;
        // The boxes act as one radio group; a click on the checked one
        // changes nothing.
        connect(select, &QCheckBox::clicked, this, [this, type] {
            logic_.Select(type);
            ShowChoice();
        });
        connect(button, &QPushButton::clicked, this, [this, type] { BrowseFor(type); });
        ++row;
    }
    auto* steps = new QCheckBox(DirectoryPaths::kStepMessagesText);
    steps->setObjectName(DirectoryPathsIds::kStepMessages);
    steps->setChecked(logic_.StepMessages());
    connect(steps, &QCheckBox::clicked, this, [this] { logic_.ToggleStepMessages(); });
    grid->addWidget(steps, row++, 0, 1, 3);
    auto* buttons = new QDialogButtonBox;
    QPushButton* open = buttons->addButton("Open", QDialogButtonBox::AcceptRole);
    open->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    // accept is virtual, so this runs the override below, which stores the edit boxes first.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, row, 0, 1, 3);
    ShowChoice();
}

// A click has already flipped the box by itself, so each one is set again from logic_. setChecked
// does not emit clicked, so this cannot call itself.
void DirectoryPathsDialog::ShowChoice() {
    for (auto& [type, box] : selects_)
        box->setChecked(logic_.IsSelected(type));
}

void DirectoryPathsDialog::BrowseFor(std::int16_t type) {
    const DirectoryPaths::Row* row = DirectoryPaths::RowOfType(type);
    if (!row) return;
    // Browsing starts from the text in the box, which may have been typed and not yet given to
    // logic_.
    DirectorySelectionDialog dlg(row->heading, QStringToCell(edits_[type]->text()), this);
    if (dlg.exec() != QDialog::Accepted) return;
    const std::string path = dlg.ChosenPath();
    logic_.SetDirectory(type, path);
    edits_[type]->setText(CellToQString(path));
    // Written to the settings at once, without waiting for "Open".
    settings_.lastFileType = logic_.ChosenType();
}

void DirectoryPathsDialog::accept() {
    // The boxes must be copied before logic_.Accept, or it would work with the directories from
    // before the typing.
    for (auto& [type, edit] : edits_)
        logic_.SetDirectory(type, QStringToCell(edit->text()));
    logic_.Accept(settings_);
    QDialog::accept();
}

} // namespace tavo::app
