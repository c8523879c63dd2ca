/*
 * Puts a DataBrowser on screen: the widgets are filled from it, and clicks and row changes go to
 * it first and are then shown from what it answers. The row count is the exception, as its text
 * stays in the line edit until OK. OK passes that text on, then hands over the LoadRequest, and
 * the dialog closes as accepted only if that call returns true. Both objects are held by reference
 * and must outlive the dialog.
 */
#include "app/formats/DataBrowserDialog.h"

#include "app/formats/DataBrowserIds.h"
#include "app/shell/ScreenFit.h"
#include "app/workbook/GridModel.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavo::app {

DataBrowserDialog::DataBrowserDialog(DataBrowser& logic, LoadRequest& request, QWidget* parent)
    : QDialog(parent), logic_(logic), request_(request) {
    setWindowTitle("Open File");
    auto* layout = new QVBoxLayout(this);

    list_ = new QListWidget;
    list_->setObjectName(DataBrowserIds::kList);
    // Tab stops only line up in a fixed-pitch font.
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setMinimumSize(560, 260);
    // Items go in unsorted, in the order of the listing, because the row number is what Select and
    // DoubleClick get later.
    for (const std::string& line : logic_.Listing().lines)
        list_->addItem(CellToQString(ExpandTabs(line)));
    // Every line whole (the period word last), as far as the screen allows.
    FitListToContent(list_, 14);
    layout->addWidget(list_);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel("File:"));
    fileBox_ = new QLineEdit(CellToQString(logic_.FileBoxText()));
    fileBox_->setObjectName(DataBrowserIds::kFileBox);
    fileBox_->setReadOnly(true);
    fileRow->addWidget(fileBox_);
    layout->addLayout(fileRow);

    auto* options = new QHBoxLayout;
    auto* dataGroup = new QGroupBox("Data File");
    auto* dataGrid = new QGridLayout(dataGroup);
    loadAll_ = new QRadioButton("Load All Data");
    loadAll_->setObjectName(DataBrowserIds::kLoadAll);
    loadLast_ = new QRadioButton("Load Last");
    loadLast_->setObjectName(DataBrowserIds::kLoadLast);
    rows_ = new QLineEdit(CellToQString(logic_.RowsText()));
    rows_->setObjectName(DataBrowserIds::kRowsBox);
    // At most 9999999 can be typed. Only the length is limited here, so text that is no number
    // also reaches SetRowsText.
    rows_->setMaxLength(7);
    dataGrid->addWidget(loadAll_, 0, 0, 1, 3);
    dataGrid->addWidget(loadLast_, 1, 0);
    dataGrid->addWidget(rows_, 1, 1);
    dataGrid->addWidget(new QLabel("Rows"), 1, 2);
    auto* chartGroup = new QGroupBox("Chart");
    auto* chartBox = new QVBoxLayout(chartGroup);
    charts_ = new QRadioButton("Display Charts");
    charts_->setObjectName(DataBrowserIds::kCharts);
    noCharts_ = new QRadioButton("Don't display Charts");
    noCharts_->setObjectName(DataBrowserIds::kNoCharts);
    chartBox->addWidget(charts_);
    chartBox->addWidget(noCharts_);
    options->addWidget(dataGroup);
    options->addWidget(chartGroup);
    layout->addLayout(options);

    // Each pair toggles its flag on any click, the checked button included,
    // so the buttons are not left to Qt's own exclusive grouping.
    for (QRadioButton* b : {loadAll_, loadLast_, charts_, noCharts_})
        b->setAutoExclusive(false);
    // Qt has already flipped the clicked button by now, so both are set again from the flag. With
    // LoadAll() true, a click on either button makes it false and leaves Load Last checked.
    auto toggleLoad = [this] {
        logic_.ClickLoadButton();
        ShowOptions();
    };
    auto toggleCharts = [this] {
        logic_.ClickChartButton();
        ShowOptions();
    };
    // The signal is clicked and not toggled: setChecked in ShowOptions does not emit clicked, so
    // the handlers cannot set themselves off again.
    connect(loadAll_, &QRadioButton::clicked, this, toggleLoad);
    connect(loadLast_, &QRadioButton::clicked, this, toggleLoad);
    connect(charts_, &QRadioButton::clicked, this, toggleCharts);
    connect(noCharts_, &QRadioButton::clicked, this, toggleCharts);
    ShowOptions();

    // The row is -1 when the list has no current item. Select comes first, since the File box text
    // is read back after it.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        logic_.Select(row);
        fileBox_->setText(CellToQString(logic_.FileBoxText()));
    });
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { logic_.DoubleClick(list_->row(item)); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // accept is virtual, so OK runs the override below; Cancel closes without touching request_.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void DataBrowserDialog::ShowOptions() {
    loadAll_->setChecked(logic_.LoadAll());
    loadLast_->setChecked(!logic_.LoadAll());
    charts_->setChecked(logic_.DisplayCharts());
    noCharts_->setChecked(!logic_.DisplayCharts());
}

// The typed count must be stored before Ok is called. When Ok returns false the dialog stays open
// with its entries kept.
void DataBrowserDialog::accept() {
    logic_.SetRowsText(QStringToCell(rows_->text()));
    if (logic_.Ok(request_)) QDialog::accept();
}

} // namespace tavo::app
