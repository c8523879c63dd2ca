#pragma once
// Notes the answers a person gives, so that a recorded step can replay them.

#include "support/Messages.h"

#include <string>

namespace tavo {

// A Messages that passes everything on and notes the answers given, so
// that a recorded step can replay them.
class AnswerNotes : public Messages {
public:
    explicit AnswerNotes(Messages& inner) : inner_(inner) {}
    void Inform(std::string_view text) override { inner_.Inform(text); }
    Answer Ask(std::string_view text, Buttons buttons) override;
    void Beep() override { inner_.Beep(); }
    void BeginWait() override { inner_.BeginWait(); }
    void EndWait() override { inner_.EndWait(); }
    bool Asked() const { return asked_; }
    // The tavo-batch answer mode that gives the answers noted: "yes", "no"
    // or "cancel"; empty when the answers differ in a way one mode cannot
    // give.
    std::string Mode() const;

private:
    Messages& inner_;
    bool asked_ = false;
    bool positive_ = false, negative_ = false, cancelled_ = false;
};

} // namespace tavo
