/*
 * Shows a modal progress box for a command that calls Report as it works. The first call at or
 * after kDelayMs creates the box; later ones move its bar in thousandths. A false return asks the
 * caller to stop.
 */
#include "app/shell/CommandProgress.h"

#include <QApplication>

namespace tavo::app {

QString ProgressLabel(std::string_view what) {
    QString label = QString::fromUtf8(what.data(), static_cast<qsizetype>(what.size()));
    label.remove('&');
    const qsizetype tab = label.indexOf('\t');
    // The keys go before the dots, which are trailing only then: "&Find..\tCtrl+F" becomes "Find
    // ...".
    if (tab >= 0) label.truncate(tab);
    while (!label.isEmpty() && (label.back() == '.' || label.back().isSpace()))
        label.chop(1);
    return label + " ...";
}

CommandProgress::~CommandProgress() {
    // The QPointer is null if the parent has already destroyed the box, so it is not deleted
    // twice.
    delete dialog_.data();
}

bool CommandProgress::Report(std::string_view what, std::uint64_t done, std::uint64_t total) {
    const qint64 now = timer_.elapsed();
    if (!dialog_ && now >= kDelayMs) {
        dialog_ = new QProgressDialog(ProgressLabel(what), "Cancel", 0, 1000, parent_);
        dialog_->setWindowTitle("Tavoscope");
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setMinimumDuration(0);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->show();
    }
    if (!dialog_) return true;
    if (total > 0)
        dialog_->setValue(static_cast<int>(std::min<std::uint64_t>(done * 1000 / total, 1000)));
    else
        dialog_->setMaximum(0); // how far is unknown: a busy bar
    // The window repaints and Cancel answers.
    if (now - lastEvents_ >= 30 || dialog_->wasCanceled()) {
        lastEvents_ = now;
        QApplication::processEvents();
    }
    return !dialog_->wasCanceled();
}

} // namespace tavo::app
