#pragma once
// The one way the core talks to a person: informs, asks with named buttons,
// beeps, and marks long work with a wait cursor. The core never opens a
// window itself; tavo shows message boxes, tavo-batch prints to standard
// error, tests record the texts and script the answers.

#include <string>
#include <string_view>

namespace tavo {

// SaveDiscardCancel: Save answers Yes, Discard No.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, SaveDiscardCancel };
enum class Answer { Ok, Cancel, Yes, No };

class Messages {
public:
    virtual ~Messages() = default;
    // A message box with an OK button.
    virtual void Inform(std::string_view text) = 0;
    // A message about one file or folder: the text, and under it a line
    // naming the place ("File: ...", "Folder: ..."). Where a text stands
    // alone (a log that scripts read), only the text.
    virtual void InformAbout(std::string_view text, std::string_view place) {
        (void)place;
        Inform(text);
    }
    // A question; the answer is one of the buttons offered.
    virtual Answer Ask(std::string_view text, Buttons buttons) = 0;
    virtual void Beep() = 0;
    // Bracket long work; nested scopes are allowed.
    virtual void BeginWait() {}
    virtual void EndWait() {}
};

// Shows the wait cursor for the life of the scope.
class WaitScope {
public:
    explicit WaitScope(Messages& messages) : messages_(messages) { messages_.BeginWait(); }
    ~WaitScope() { messages_.EndWait(); }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    Messages& messages_;
};

// A Messages that says nothing and answers every question with its first
// "positive" button (OK or Yes).
class SilentMessages : public Messages {
public:
    void Inform(std::string_view) override {}
    Answer Ask(std::string_view, Buttons buttons) override {
        return (buttons == Buttons::Ok || buttons == Buttons::OkCancel) ? Answer::Ok : Answer::Yes;
    }
    void Beep() override {}
};

} // namespace tavo
