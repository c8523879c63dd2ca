/*
 * Runs a piece of work on a worker thread while the window's thread spins a local event loop, and
 * brings the two together again at the end. Going up, Report leaves its counts in atomics that a
 * timer on the window's thread reads to move the bar. Going back, the box's cancel request sets a
 * flag that the next Report returns as false, so the work stops only if it heeds that result.
 * Messages cross over by blocking calls, which hold the worker until they are answered. An
 * application-wide event filter guards the windows during the run.
 */
#include "app/formats/LoadProgress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <string>
#include <thread>

namespace tavo::app {

namespace {

constexpr int kRefreshMs = 50; // the bar's repaint and Cancel's answer stay well under 0.1 s
// The bar counts in thousandths, so 64-bit totals never have to fit its int range.
constexpr int kBarSteps = 1000;

// Runs f on the thread of the object, waiting for it when called from
// another thread.
template <class F> void OnThreadOf(QObject* owner, F&& f) {
    // A blocking queued call to one's own thread would deadlock, so that case calls f directly.
    if (QThread::currentThread() == owner->thread())
        f();
    else
        QMetaObject::invokeMethod(owner, std::forward<F>(f), Qt::BlockingQueuedConnection);
}

// The reader's messages, shown by the window's thread while the box waits.
class RelayMessages : public Messages {
public:
    RelayMessages(LoadProgress& progress, Messages& target)
        : progress_(progress), target_(target) {}
    void Inform(std::string_view text) override {
        const std::string copy(text);
        OnThreadOf(&progress_, [&] { progress_.ShowMessage([&] { target_.Inform(copy); }); });
    }
    void InformAbout(std::string_view text, std::string_view place) override {
        const std::string copy(text), where(place);
        OnThreadOf(&progress_,
                   [&] { progress_.ShowMessage([&] { target_.InformAbout(copy, where); }); });
    }
    // The lambda writes to answer on the window's thread. The call blocks until it has run, so the
    // captured locals are still alive and the answer is there to return.
    Answer Ask(std::string_view text, Buttons buttons) override {
        const std::string copy(text);
        Answer answer = Answer::Cancel;
        OnThreadOf(&progress_,
                   [&] { progress_.ShowMessage([&] { answer = target_.Ask(copy, buttons); }); });
        return answer;
    }
    // Beep and the wait calls bring up no message, so they skip ShowMessage and leave the box
    // where it is.
    void Beep() override {
        OnThreadOf(&progress_, [&] { target_.Beep(); });
    }
    void BeginWait() override {
        OnThreadOf(&progress_, [&] { target_.BeginWait(); });
    }
    void EndWait() override {
        OnThreadOf(&progress_, [&] { target_.EndWait(); });
    }

private:
    LoadProgress& progress_;
    Messages& target_;
};

// Picks the events the filter may hold back. Types not listed, such as paint and timer events,
// pass, so the windows go on repainting during a load.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

LoadProgressBox::LoadProgressBox(const QString& label, QWidget* parent) : QDialog(parent) {
    setObjectName("loadProgress");
    setWindowTitle("Tavoscope");
    setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(this);
    auto* text = new QLabel(label, this);
    text->setObjectName("loadLabel");
    column->addWidget(text);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, kBarSteps);
    bar_->setValue(0);
    bar_->setMinimumWidth(fontMetrics().horizontalAdvance('M') * 24);
    column->addWidget(bar_);
    cancel_ = new QPushButton("Cancel", this);
    column->addWidget(cancel_, 0, Qt::AlignRight);
    connect(cancel_, &QPushButton::clicked, this, &LoadProgressBox::cancelRequested);
}

// QDialog::reject is deliberately not called, as it would hide the box while the work is still
// running.
void LoadProgressBox::reject() {
    emit cancelRequested();
}

void LoadProgressBox::closeEvent(QCloseEvent* e) {
    emit cancelRequested();
    e->ignore();
}

// The box becomes a child of the parent widget, not of this object, which is why the destructor
// deletes it. A cancel is final: nothing resets the flag, and the button is disabled to show that
// the request was taken.
LoadProgress::LoadProgress(QWidget* parent, const QString& label, Messages& messages,
                           int showAfterMs)
    : QObject(parent), parent_(parent), messages_(messages), showAfterMs_(showAfterMs) {
    readerMessages_ = std::make_unique<RelayMessages>(*this, messages_);
    box_ = new LoadProgressBox(label, parent);
    box_->hide();
    connect(box_, &LoadProgressBox::cancelRequested, this, [this] {
        cancelled_ = true;
        box_->CancelButton()->setEnabled(false);
    });
    timer_ = new QTimer(this);
    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, &LoadProgress::Refresh);
}

LoadProgress::~LoadProgress() {
    delete box_;
}

// Relaxed order is enough because the counts only drive the bar. Refresh may pair a done with the
// total of another report and caps it for that reason.
bool LoadProgress::Report(std::uint64_t done, std::uint64_t total) {
    done_.store(done, std::memory_order_relaxed);
    total_.store(total, std::memory_order_relaxed);
    return !cancelled_.load();
}

// Must be called on the window's thread, and returns only when the work has ended, even after a
// cancel.
void LoadProgress::Run(const std::function<void()>& work) {
    running_ = true;
    startedMs_ = QDateTime::currentMSecsSinceEpoch();
    qApp->installEventFilter(this);
    timer_->start();
    // A box due at once is up before the work starts, not a tick later.
    ShowBoxIfDue();
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is carried
            // over to the caller.
            failure = std::current_exception();
        }
        // The quit is queued, not called directly: if the work ends before loop.exec starts, the
        // event waits for the loop instead of being lost.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::AllEvents);
    // Only after the join may failure be read and the loop go out of scope.
    worker.join();
    timer_->stop();
    qApp->removeEventFilter(this);
    running_ = false;
    box_->hide();
    // Rethrown last, so the timer, the filter and the box are already put away when the caller
    // sees the exception.
    if (failure) std::rethrow_exception(failure);
}

// paused_ keeps the timer from bringing the box back while the message is up. A box that was
// visible returns at once if the run is still on; one that fell due meanwhile is shown by the last
// call.
void LoadProgress::ShowMessage(const std::function<void()>& show) {
    ++paused_;
    const bool wasShown = box_->isVisible();
    if (wasShown) box_->hide();
    show();
    --paused_;
    if (wasShown && paused_ == 0 && running_) box_->show();
    ShowBoxIfDue();
}

void LoadProgress::Refresh() {
    const std::uint64_t total = total_.load(std::memory_order_relaxed);
    const std::uint64_t done = std::min(done_.load(std::memory_order_relaxed), total);
    // With 512 of 2048 done the bar stands at 512 * 1000 / 2048 = 250. A total of 0 means no size
    // is known yet and leaves the bar alone.
    if (total > 0) box_->Bar()->setValue(static_cast<int>(done * kBarSteps / total));
    ShowBoxIfDue();
}

void LoadProgress::ShowBoxIfDue() {
    if (!running_ || paused_ > 0 || box_->isVisible()) return;
    // With a delay of 0 this test never holds the box back, so the call in Run shows it before the
    // worker starts.
    if (QDateTime::currentMSecsSinceEpoch() - startedMs_ < showAfterMs_) return;
    box_->show();
    box_->raise();
    box_->activateWindow();
}

// Installed on the application, so it sees the events of every object on the window's thread;
// returning true drops the event.
bool LoadProgress::eventFilter(QObject* watched, QEvent* e) {
    if (!running_) return false;
    // The main window stays open while a file is read into one of its windows.
    if (e->type() == QEvent::Close && parent_ && watched == parent_->window()) {
        e->ignore();
        return true;
    }
    // Until the box or a message is up, nothing else may take the user's
    // input: the workbook being filled must not be reached.
    if (IsUserInput(e->type()) && !QApplication::activeModalWidget()) return true;
    return false;
}

} // namespace tavo::app
