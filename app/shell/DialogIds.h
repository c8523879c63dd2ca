#pragma once
// The object names of the buttons every dialog has: the resource numbers
// of OK and Cancel, which tests and scripts find them by.

namespace tavo::app {

inline constexpr const char* kIdOk = "1";
inline constexpr const char* kIdCancel = "2";

} // namespace tavo::app
