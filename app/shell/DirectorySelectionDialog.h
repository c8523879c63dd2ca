#pragma once
// The directory-selection dialog: browses for one data directory.

#include "shell/DirectoryPaths.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;

namespace tavo::app {

class DirectorySelectionDialog : public QDialog {
    Q_OBJECT
public:
    DirectorySelectionDialog(const std::string& heading, const std::string& path,
                             QWidget* parent = nullptr);
    DirectorySelection& Logic() { return logic_; }
    // The chosen path, after OK.
    std::string ChosenPath() const;
    // A click in the directory list.
    void ChooseDirectory(const QString& entry);

private:
    void Refresh();
    void FitToContent();

    DirectorySelection logic_;
    QLineEdit* path_;
    QListWidget* files_;
    QListWidget* directories_;
};

} // namespace tavo::app
