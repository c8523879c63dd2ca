#pragma once
// The directory-paths dialog of File Open: the type to open and the seven
// data directories.

#include "shell/DirectoryPaths.h"

#include <QDialog>
#include <map>

class QCheckBox;
class QLineEdit;

namespace tavo::app {

class DirectoryPathsDialog : public QDialog {
    Q_OBJECT
public:
    explicit DirectoryPathsDialog(Settings& settings, QWidget* parent = nullptr);
    DirectoryPaths& Logic() { return logic_; }
    // "Open": the edit boxes back into the settings.
    void accept() override;

private:
    void ShowChoice();
    void BrowseFor(std::int16_t type);

    Settings& settings_;
    DirectoryPaths logic_;
    std::map<std::int16_t, QCheckBox*> selects_;
    std::map<std::int16_t, QLineEdit*> edits_;
};

} // namespace tavo::app
