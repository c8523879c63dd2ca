#pragma once
// The program's own icon (data/tavo.svg, built into the program): the
// windows, the About box and the menu entries show it.

#include <QIcon>

namespace tavo::app {

inline constexpr const char* kProgramIconResource = ":/tavo/tavo.svg";

// The icon at the usual sizes; a null icon only if the image is unreadable.
QIcon ProgramIcon();

} // namespace tavo::app
