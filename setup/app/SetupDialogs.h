#pragma once
// The installer's windows: the welcome, insert-disk and status dialogs, the
// "Meter" progress bar, and the SetupUi that shows them.

#include "Meter.h"
#include "SetupFlow.h"

#include <QDialog>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavo::setup::app {

// Horizontally centred, its top at a third of the free screen height.
void PlaceDialog(QWidget* dialog);
// Beside the other window, not over it: to its right, else its left, else
// below or above it, on the screen.
void PlaceBeside(QWidget* dialog, const QWidget* other);

class CMeterWidget : public QWidget {
    Q_OBJECT
public:
    explicit CMeterWidget(QWidget* parent = nullptr);
    Meter& State() { return meter_; }
    // Setting either count repaints at once.
    void SetPartsInJob(int parts);
    void SetPartsComplete(int parts);
    QSize sizeHint() const override { return {300, 24}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Meter meter_;
};

class CWelcomeDlg : public QDialog {
    Q_OBJECT
public:
    CWelcomeDlg(const QString& caption, const QString& defDir, QWidget* parent = nullptr);
    QString Text() const;
    QLineEdit* Edit() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }

private:
    QLineEdit* edit_;
    QPushButton* ok_;
};

class CInsertDiskDlg : public QDialog {
    Q_OBJECT
public:
    // Names the disk and the file missing from it; the edit starts with
    // the suggested source.
    CInsertDiskDlg(const QString& caption, const MissingDisk& disk, QWidget* parent = nullptr);
    QString Source() const;
    QLineEdit* Edit() const { return edit_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* edit_;
};

class CStatusDlg : public QDialog {
    Q_OBJECT
public:
    CStatusDlg(const QString& caption, SetupUi& ui, QWidget* parent = nullptr);
    // Enables Cancel, clears both texts and sets the bar to 0 of 0.
    void Reset();
    void SetStep(const QString& text);
    void SetItem(const QString& text);
    CMeterWidget* Bar() const { return meter_; }
    QPushButton* CancelButton() const { return cancel_; }
    bool CancelConfirmed() const;

protected:
    void reject() override; // Escape asks as Cancel does
    void closeEvent(QCloseEvent* e) override;

private:
    void OnCancel();
    SetupUi& ui_;
    QLabel* step_;
    QLabel* item_;
    CMeterWidget* meter_;
    QPushButton* cancel_;
};

class QtSetupUi : public SetupUi {
public:
    QtSetupUi();
    ~QtSetupUi() override;
    MsgAnswer MsgBox(const std::string& text, MsgStyle style) override;
    std::optional<std::string> Welcome(const std::string& caption,
                                       const std::string& defDir) override;
    std::optional<std::string> InsertDisk(const std::string& caption,
                                          const MissingDisk& disk) override;
    void StatusShow() override;
    void StatusHide() override;
    void StatusStep(const std::string& text) override;
    void StatusItem(const std::string& text) override;
    void StatusJob(int parts) override;
    void StatusComplete(int parts) override;
    bool PumpMessages() override;

    // The status dialog is made on the first Welcome, with its caption.
    CStatusDlg* Status();

private:
    QString caption_;
    CStatusDlg* status_ = nullptr;
};

} // namespace tavo::setup::app
