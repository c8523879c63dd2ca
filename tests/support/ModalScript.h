#pragma once
// Answers the dialogs that a test's commands bring up, in the order given:
// each step waits until what it looks for is on screen (the next modal
// widget of its type, or any condition) and then acts on it. The steps are
// checked from the event loop, every few milliseconds, so the modal loops
// of the code under test are answered from inside them. Two steps never
// race for one dialog, a dialog already answered is not answered again,
// and a step that never comes fails the test and closes what is open
// instead of leaving the test hanging.

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

namespace tavo_test {

class ModalScript {
public:
    // timeoutMs: how long one step may wait, generous for a loaded machine.
    explicit ModalScript(int timeoutMs = 60000) : state_(std::make_shared<State>()) {
        state_->timeoutMs = timeoutMs;
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;
    ~ModalScript() { state_->stopped = true; }

    // A step that is done once step() returns true; it is asked again and
    // again until then.
    ModalScript& Until(std::function<bool()> step) {
        state_->steps.push_back(std::move(step));
        Start();
        return *this;
    }

    // Acts on the next visible modal widget of type T.
    template <class T> ModalScript& On(std::function<void(T*)> act) {
        std::weak_ptr<State> weak = state_;
        return Until([weak, act = std::move(act)] {
            auto state = weak.lock();
            QWidget* w = QApplication::activeModalWidget();
            auto* t = qobject_cast<T*>(w);
            if (!state || !t || !t->isVisible() || w == state->answered.data()) return false;
            state->answered = w;
            act(t);
            return true;
        });
    }

    // Message boxes that no step asks for are recorded here and closed with
    // their default answer, for as long as the script lives; without it
    // they wait for a step.
    ModalScript& CloseOtherMessages(QStringList* texts) {
        state_->others = texts;
        Start();
        return *this;
    }

    // True once every step has been taken.
    bool Finished() const { return state_->steps.empty() && !state_->failed; }
    bool Failed() const { return state_->failed; }

private:
    struct State {
        std::deque<std::function<bool()>> steps;
        QPointer<QWidget> answered;
        QStringList* others = nullptr;
        QElapsedTimer waited;
        int timeoutMs = 0;
        bool running = false, stopped = false, failed = false;
    };

    void Start() {
        if (state_->running) return;
        state_->running = true;
        state_->waited.start();
        Tick(state_);
    }

    static void CloseEverythingModal() {
        for (int i = 0; i < 20 && QApplication::activeModalWidget(); ++i) {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        }
    }

    // The next check is queued before this one acts, so that an act which
    // opens a modal loop of its own is still followed.
    static void Tick(const std::shared_ptr<State>& state) {
        if (state->stopped || (state->steps.empty() && !state->others)) {
            state->running = false;
            return;
        }
        std::weak_ptr<State> weak = state;
        QTimer::singleShot(5, [weak] {
            if (auto s = weak.lock()) Tick(s);
        });
        if (!state->steps.empty() && state->steps.front()()) {
            state->steps.pop_front();
            state->waited.restart();
            return;
        }
        QWidget* w = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(w);
            box && state->others && box->isVisible() && w != state->answered.data()) {
            state->answered = w;
            *state->others << box->text();
            if (QAbstractButton* b = box->defaultButton())
                b->click();
            else
                box->accept();
            return;
        }
        if (state->steps.empty()) {
            state->waited.restart();
        } else if (state->waited.elapsed() > state->timeoutMs) {
            state->failed = true;
            state->steps.clear();
            qWarning("a scripted step did not come; the open dialogs are closed");
            CloseEverythingModal();
        }
    }

    std::shared_ptr<State> state_;
};

// Types the path into a Qt file dialog's name field and accepts it, as a
// user would. Neither selectFile nor the field's text alone will do: the
// dialog leaves the field, and a file picked in its list, as they were
// unless the field has the focus, which offscreen it may or may not have.
inline void ChooseFile(QFileDialog* dialog, const std::filesystem::path& path) {
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(edit);
    for (auto* view : dialog->findChildren<QAbstractItemView*>())
        if (view->selectionModel()) view->selectionModel()->clearSelection();
    edit->setText(QString::fromStdString(path.string()));
    static_cast<QDialog*>(dialog)->accept(); // as its Save or Open button does
}

} // namespace tavo_test
