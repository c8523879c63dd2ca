#pragma once
// Messages shown as message boxes over the main window.

#include "support/Messages.h"

#include <QMessageBox>

class QWidget;

namespace tavo::app {

class QtMessages : public Messages {
public:
    explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    void Inform(std::string_view text) override;
    // The text, and the place on a line of its own under it.
    void InformAbout(std::string_view text, std::string_view place) override;
    Answer Ask(std::string_view text, Buttons buttons) override;
    void Beep() override;
    void BeginWait() override;
    void EndWait() override;

private:
    QWidget* parent_;
};

// The icon of a message box for its text: errors and warnings by their
// first word, else information (or the question mark for a question).
QMessageBox::Icon MessageIcon(std::string_view text, bool question);

// The program's one Messages for its windows.
QtMessages& AppMessages();

} // namespace tavo::app
