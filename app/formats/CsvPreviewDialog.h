#pragma once
// The CSV import preview: the first 50 rows as the workbook will show
// them, with the separator, the decimal mark, the thousands separator, the
// header row and the date column and its form detected and changeable, and
// the texts read as missing values. OK hands the options on.

#include "formats/CsvOptions.h"

#include <QDialog>
#include <filesystem>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace tavo {
class Workbook;
}

namespace tavo::app {

class GridModel;

class CsvPreviewDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPreviewRows = 50;

    CsvPreviewDialog(const std::filesystem::path& path, const CsvOptions& detected,
                     QWidget* parent = nullptr);
    ~CsvPreviewDialog() override;

    const CsvOptions& Options() const { return options_; }
    // The preview's table (what the workbook will hold, 50 rows at most).
    const Workbook& Preview() const { return *preview_; }
    // The preview's warning, or empty.
    QString Warning() const;

    QComboBox* DelimiterBox() const { return delimiter_; }
    QComboBox* DateFormatBox() const { return dateFormat_; }
    QComboBox* DateColumnBox() const { return dateColumn_; }
    QCheckBox* HeaderBox() const { return header_; }
    QComboBox* ThousandsBox() const { return thousands_; }
    QLineEdit* MissingBox() const { return missing_; }

private:
    void ShowOptions();
    void DelimiterChosen();
    void DateChosen();
    void ThousandsChosen();
    void MissingChosen();
    void Refresh();

    std::string sample_;
    bool complete_ = false;
    CsvOptions options_;
    std::unique_ptr<Workbook> preview_;
    GridModel* model_ = nullptr;
    QComboBox* delimiter_;
    QLineEdit* other_;
    QRadioButton* point_;
    QRadioButton* comma_;
    QCheckBox* header_;
    QComboBox* thousands_;
    QLineEdit* missing_;
    QComboBox* dateColumn_;
    QComboBox* dateFormat_;
    QTableView* table_;
    QLabel* warning_;
    bool showing_ = false;
};

} // namespace tavo::app
