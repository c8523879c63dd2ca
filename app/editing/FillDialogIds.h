#pragma once
// The object names of the Fill dialog's controls: the resource numbers it
// was drawn with, which tests and scripts find the controls by.

#include "app/shell/DialogIds.h"

namespace tavo::app {

struct FillDialogIds {
    static constexpr const char* kBlanks = "1099";
    static constexpr const char* kValues = "1098";
    static constexpr const char* kStrings = "1100";
    static constexpr const char* kSequence = "1101";
    static constexpr const char* kValuesBox = "1102";
    static constexpr const char* kStringsBox = "1103";
    static constexpr const char* kStartBox = "1104";
    static constexpr const char* kIncrementBox = "1105";
    static constexpr const char* kHint = "hint"; // the dialog had none: ours says what OK refused
};

} // namespace tavo::app
