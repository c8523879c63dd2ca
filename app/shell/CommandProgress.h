#pragma once
// The progress box of long commands: after half a second of work it shows
// what is being done, how far it is, and Cancel; the window keeps
// repainting while the command works.

#include "support/Progress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QWidget;

namespace tavo::app {

// The box's label for a command's menu text: without its mnemonic, its
// keys and its trailing dots ("Save as Ascii file.." reads
// "Save as Ascii file ...").
QString ProgressLabel(std::string_view what);

class CommandProgress : public ProgressSink {
public:
    explicit CommandProgress(QWidget* parent) : parent_(parent) { timer_.start(); }
    ~CommandProgress() override;
    bool Report(std::string_view what, std::uint64_t done, std::uint64_t total) override;
    // How long the work may run before the box shows.
    static constexpr int kDelayMs = 500;

private:
    QWidget* parent_;
    QElapsedTimer timer_;
    QPointer<QProgressDialog> dialog_;
    qint64 lastEvents_ = 0;
};

} // namespace tavo::app
