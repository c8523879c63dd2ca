#pragma once
// The Indicators dialog: the catalogue of an indicator library file in a
// list box; OK loads the chosen entry.

#include "engine/IndicatorDialogs.h"

#include <QDialog>

class QListWidget;

namespace tavo::app {

class CIndicatorsDialog : public QDialog {
    Q_OBJECT
public:
    CIndicatorsDialog(const std::filesystem::path& libraryPath, Messages& messages,
                      QWidget* parent = nullptr);

    // False when the library could not be opened: the dialog is not to be
    // shown (the message was given).
    bool Loaded() const { return loaded_; }
    // The entry OK loaded.
    const LibraryEntry& Entry() const { return entry_; }
    QListWidget* List() const { return list_; }

    void accept() override;

private:
    IndicatorsDialogLogic logic_;
    LibraryEntry entry_;
    QListWidget* list_ = nullptr;
    bool loaded_ = false;
};

} // namespace tavo::app
