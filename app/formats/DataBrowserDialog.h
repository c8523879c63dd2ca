#pragma once
// The "Open File" dialog of the MetaStock, Computrac and CSI directories:
// the securities of the master file, the File box and the load and chart
// options. Everything it decides is the DataBrowser's.

#include "formats/DataBrowser.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QRadioButton;

namespace tavo::app {

class DataBrowserDialog : public QDialog {
    Q_OBJECT
public:
    // The logic's Open() has run and succeeded.
    DataBrowserDialog(DataBrowser& logic, LoadRequest& request, QWidget* parent = nullptr);
    void accept() override;

private:
    void ShowOptions();

    DataBrowser& logic_;
    LoadRequest& request_;
    QListWidget* list_;
    QLineEdit* fileBox_;
    QRadioButton* loadAll_;
    QRadioButton* loadLast_;
    QLineEdit* rows_;
    QRadioButton* charts_;
    QRadioButton* noCharts_;
};

} // namespace tavo::app
