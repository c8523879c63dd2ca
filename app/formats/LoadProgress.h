#pragma once
// The load of a file into a new workbook window. The work runs on a thread
// of its own while the window's thread shows "Loading ..." with a bar and
// Cancel, so the program stays responsive however long the file. Messages
// and questions of the reader are shown by the window's thread over
// everything else; the progress box steps aside until they are answered.

#include "support/Messages.h"

#include <QDialog>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tavo::app {

class LoadProgressBox : public QDialog {
    Q_OBJECT
public:
    LoadProgressBox(const QString& label, QWidget* parent);
    QProgressBar* Bar() const { return bar_; }
    QPushButton* CancelButton() const { return cancel_; }

signals:
    void cancelRequested();

protected:
    // Escape and the window's close button ask to cancel; the box stays
    // until the work has stopped.
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    QProgressBar* bar_;
    QPushButton* cancel_;
};

class LoadProgress : public QObject {
    Q_OBJECT
public:
    // How long a load runs before its box shows: short loads show none.
    static inline int defaultShowAfterMs = 400;
    // The box shows once the work has taken showAfterMs.
    LoadProgress(QWidget* parent, const QString& label, Messages& messages,
                 int showAfterMs = defaultShowAfterMs);
    ~LoadProgress() override;

    // The progress hook of a LoadRequest; any thread may call it. False
    // once the user has cancelled.
    bool Report(std::uint64_t done, std::uint64_t total);
    // The messages the reader talks through, from any thread.
    Messages& ReaderMessages() { return *readerMessages_; }
    // Runs the work on a thread of its own and returns when it has ended;
    // meanwhile the window's events are handled, its input held back but
    // for the box and the reader's messages.
    void Run(const std::function<void()>& work);
    bool Cancelled() const { return cancelled_; }
    LoadProgressBox* Box() const { return box_; }

    // Shows a message of the reader on the window's thread: the box is
    // hidden while it is up.
    void ShowMessage(const std::function<void()>& show);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Refresh();
    void ShowBoxIfDue();

    QWidget* parent_;
    Messages& messages_;
    std::unique_ptr<Messages> readerMessages_;
    LoadProgressBox* box_;
    QTimer* timer_;
    int showAfterMs_;
    std::int64_t startedMs_ = 0;
    int paused_ = 0;
    bool running_ = false;
    std::atomic<bool> cancelled_{false};
    std::atomic<std::uint64_t> done_{0}, total_{0};
};

} // namespace tavo::app
