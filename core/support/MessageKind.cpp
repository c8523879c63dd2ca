#include "support/MessageKind.h"

namespace tavo {

namespace {
// The text begins with the word: followed by its end or by no letter
// ("Errors" is not "Error").
bool BeginsWithWord(std::string_view text, std::string_view word) {
    if (!text.starts_with(word)) return false;
    if (text.size() == word.size()) return true;
    const char next = text[word.size()];
    return !((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z'));
}
} // namespace

MessageKind KindOfMessage(std::string_view text) {
    if (BeginsWithWord(text, "Error")) return MessageKind::Error;
    if (BeginsWithWord(text, "Warning")) return MessageKind::Warning;
    return MessageKind::Information;
}

} // namespace tavo
