#pragma once
// The object names of the controls of the Indicators dialog and of the
// Input and Output dialogs of indicators and operations: the resource
// numbers those dialogs were drawn with. Tests and scripts find the
// controls by these names, so they stay numbers; the code names them here.

#include "app/shell/DialogIds.h"
#include "engine/InputBinding.h"

namespace tavo::app {

struct InputRowIds {
    const char* radio;
    const char* label;
    const char* column;
};

struct ParameterRowIds {
    const char* name;
    const char* value;
};

struct OutputRowIds {
    const char* label;
    const char* column;
};

struct ColumnDialogIds {
    static constexpr const char* kFileName = "1096"; // the workbook's file name
    static constexpr const char* kKeyword = "1085";
    static constexpr const char* kHint = "1077";        // and the Indicators dialog's prompt
    static constexpr const char* kLibraryList = "1024"; // the Indicators dialog's entries
    static constexpr const char* kLookAheadWarning = "lookAheadWarning";
    static constexpr InputRowIds kInputs[kInputSlots] = {{"1091", "1032", "1028"},
                                                         {"1092", "1035", "1031"},
                                                         {"1093", "1034", "1030"},
                                                         {"1094", "1033", "1029"},
                                                         {"1095", "1053", "1043"}};
    static constexpr ParameterRowIds kParameters[5] = {
        {"1086", "1036"}, {"1087", "1039"}, {"1088", "1038"}, {"1089", "1037"}, {"1090", "1055"}};
    static constexpr OutputRowIds kOutputs[kOutputSlots] = {
        {"1051", "1050"}, {"1053", "1054"}, {"1055", "1056"}};

    // Row s, k or i, counted from 1 as the dialogs count them.
    static constexpr const InputRowIds& Input(int s) { return kInputs[s - 1]; }
    static constexpr const ParameterRowIds& Parameter(int k) { return kParameters[k - 1]; }
    static constexpr const OutputRowIds& Output(int i) { return kOutputs[i - 1]; }
};

} // namespace tavo::app
