#include "app/engine/CIndicatorsDialog.h"

#include "app/engine/ColumnDialogIds.h"
#include "app/shell/ScreenFit.h"
#include "app/workbook/GridModel.h"
#include "engine/DispatchTable.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tavo::app {

CIndicatorsDialog::CIndicatorsDialog(const std::filesystem::path& libraryPath, Messages& messages,
                                     QWidget* parent)
    : QDialog(parent), logic_(libraryPath, messages) {
    setWindowTitle(kIndicatorsCaption);
    loaded_ = logic_.Create();

    list_ = new QListWidget(this);
    list_->setObjectName(ColumnDialogIds::kLibraryList);
    // A fixed-pitch font keeps the 18-character column of the keywords, so
    // the TAB of every line reaches the same tab stop.
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Entries whose result reads later rows carry a sign and say why.
    const QIcon ahead = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const std::string& line : logic_.Catalogue()) {
        auto* item = new QListWidgetItem(CellToQString(line), list_);
        if (KeywordLooksAhead(CatalogueKeyword(line))) {
            item->setIcon(ahead);
            item->setToolTip(kLookAheadTip);
        }
    }
    list_->setCurrentRow(-1);
    list_->clearSelection();
    list_->setMinimumSize(560, 260);
    // The descriptions whole, as far as the screen allows.
    FitListToContent(list_, 16);
    connect(list_, &QListWidget::currentRowChanged, this,
            [this](int row) { logic_.SelectionChanged(row); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });

    auto* prompt = new QLabel(kIndicatorsPrompt, this);
    prompt->setObjectName(ColumnDialogIds::kHint);
    prompt->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(kIdOk);
    // An empty library has nothing to choose: say so, and offer no OK.
    if (logic_.Empty()) {
        prompt->setText(CellToQString(logic_.EmptyText()));
        buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
        buttons->button(QDialogButtonBox::Cancel)->setDefault(true);
    }
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(kIdCancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CIndicatorsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CIndicatorsDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(prompt);
    layout->addWidget(buttons);
}

void CIndicatorsDialog::accept() {
    if (logic_.Empty()) return; // nothing to choose; OK is off
    // A file that has gone, or an entry that cannot be used, ends the
    // dialog as if it was cancelled.
    if (logic_.Ok(entry_)) {
        QDialog::accept();
    } else {
        QDialog::reject();
    }
}

} // namespace tavo::app
