#pragma once
// What kind of message a text is, for the icon its box shows: the texts
// themselves say it by their first word.

#include <string_view>

namespace tavo {

enum class MessageKind { Information, Warning, Error };

// "Error - ...", "Error: ..." are errors, "Warning - ...", "Warning: ..."
// warnings, anything else information.
MessageKind KindOfMessage(std::string_view text);

} // namespace tavo
