/*
 * Prepares the editable labels and target columns of a result, then copies the accepted labels
 * into the binding.
 */
#include "engine/OutputDialogLogic.h"

#include "engine/InputDialogLogic.h"

#include <algorithm>

namespace tavo {

// Labels beyond kOutputSlots are dropped. Three labels starting at column 12 show 12, 13 and 14.
OutputDialogLogic::OutputDialogLogic(const Workbook& workbook, const char* caption,
                                     const char* hint, const std::vector<std::string>& labels,
                                     std::int16_t outputStartColumn)
    : caption_(caption), hint_(hint), fileName_(workbook.fileName) {
    outputCount_ = static_cast<int>(std::min<std::size_t>(labels.size(), kOutputSlots));
    for (int i = 1; i <= outputCount_; ++i) {
        LabelText(i) = labels[static_cast<std::size_t>(i - 1)];
        ColumnText(i) = std::to_string(outputStartColumn + i - 1);
    }
}

// Binding labels past outputCount_ stay untouched. RunIndicator writes nothing unless accepted_
// was set here.
void OutputDialogLogic::Ok(InputBinding& binding) {
    for (int i = 1; i <= outputCount_; ++i)
        binding.outputLabels[static_cast<std::size_t>(i - 1)] =
            LabelText(i).substr(0, kDialogBoxChars);
    accepted_ = true;
}

} // namespace tavo
