/*
 * Browses for one directory, with logic_ holding the current path and the two lists. A click on a
 * directory name moves logic_ there, then the path box and lists are filled again and the width is
 * fitted to them. The path box can also be edited by hand, and its text is the result.
 */
#include "app/shell/DirectorySelectionDialog.h"

#include "app/shell/DirectoryPathsIds.h"
#include "app/shell/ScreenFit.h"
#include "app/workbook/GridModel.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace tavo::app {

DirectorySelectionDialog::DirectorySelectionDialog(const std::string& heading,
                                                   const std::string& path, QWidget* parent)
    : QDialog(parent), logic_(heading, path) {
    setWindowTitle(DirectorySelection::kCaption);
    auto* grid = new QGridLayout(this);
    auto* headingLabel = new QLabel(CellToQString(logic_.Heading()));
    headingLabel->setObjectName(DirectorySelectionIds::kHeading);
    grid->addWidget(headingLabel, 0, 0, 1, 2);
    path_ = new QLineEdit(CellToQString(logic_.Path()));
    path_->setObjectName(DirectorySelectionIds::kPath);
    grid->addWidget(path_, 1, 0, 1, 2);
    grid->addWidget(new QLabel(DirectorySelection::kFilesLabel), 2, 0);
    grid->addWidget(new QLabel(DirectorySelection::kDirectoriesLabel), 2, 1);
    files_ = new QListWidget;
    files_->setObjectName(DirectorySelectionIds::kFiles);
    // The files are there to look at only; a click on one selects nothing.
    files_->setSelectionMode(QAbstractItemView::NoSelection);
    directories_ = new QListWidget;
    directories_->setObjectName(DirectorySelectionIds::kDirectories);
    grid->addWidget(files_, 3, 0);
    grid->addWidget(directories_, 3, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    grid->addWidget(buttons, 4, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(directories_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ChooseDirectory(item->text()); });
    // The lists must be filled first, as their longest names set the width.
    Refresh();
    FitToContent();
}

void DirectorySelectionDialog::FitToContent() {
    // The path whole and both lists' longest names, as far as the screen
    // allows; never smaller than the dialog's first size.
    const int lists = ListContentWidth(files_) + ListContentWidth(directories_);
    // The widest need wins: with lists of 600 together and a short path, 624 is asked for; with
    // lists of 300, the floor of 520 holds. The screen bound comes after and may cut either.
    const int wanted = std::max({520, LineEditWidthFor(path_, path_->text()) + 24, lists + 24});
    const int width = ScreenBoundedWidth(this, wanted, 0.8);
    // Once shown, a longer path widens the dialog; it never shrinks under
    // the user's hands.
    if (isVisible())
        resize(std::max(width, this->width()), height());
    else
        resize(width, 360);
}

// The entry is a copy of the item's text, so it outlasts the item itself, which Refresh deletes
// when it clears the list.
void DirectorySelectionDialog::ChooseDirectory(const QString& entry) {
    logic_.SelectDirectory(QStringToCell(entry));
    path_->setText(CellToQString(logic_.Path()));
    Refresh();
    FitToContent();
}

void DirectorySelectionDialog::Refresh() {
    files_->clear();
    for (const std::string& f : logic_.Files())
        files_->addItem(CellToQString(f));
    directories_->clear();
    for (const std::string& d : logic_.Directories())
        directories_->addItem(CellToQString(d));
}

// Reads the box and not logic_, so a path typed by hand counts even if no directory was clicked.
std::string DirectorySelectionDialog::ChosenPath() const {
    return QStringToCell(path_->text());
}

} // namespace tavo::app
