/*
 * Passes each question to the wrapped Messages and folds the answers into flags that are never
 * cleared, from which Mode derives one replay word.
 */
#include "support/AnswerNotes.h"

namespace tavo {

Answer AnswerNotes::Ask(std::string_view text, Buttons buttons) {
    const Answer a = inner_.Ask(text, buttons);
    asked_ = true;
    switch (a) {
    case Answer::Ok:
    case Answer::Yes:
        positive_ = true;
        break;
    case Answer::No:
        negative_ = true;
        break;
    case Answer::Cancel:
        // Cancel where there is no No is what "no" answers.
        (buttons == Buttons::OkCancel ? negative_ : cancelled_) = true;
        break;
    }
    return a;
}

std::string AnswerNotes::Mode() const {
    // The flags add up as integers: no answer yet, or a Yes and a No, gives the empty string.
    if (positive_ + negative_ + cancelled_ != 1) return {};
    return positive_ ? "yes" : (negative_ ? "no" : "cancel");
}

} // namespace tavo
