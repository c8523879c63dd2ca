#pragma once
// Messages shown as message boxes over the main window.

#include "support/Messages.h"

class QWidget;

namespace tavo::app {

class QtMessages : public Messages {
public:
    explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    void Inform(std::string_view text) override;
    Answer Ask(std::string_view text, Buttons buttons) override;
    void Beep() override;
    void BeginWait() override;
    void EndWait() override;

private:
    QWidget* parent_;
};

// The program's one Messages for its windows.
QtMessages& AppMessages();

} // namespace tavo::app
