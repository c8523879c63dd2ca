#pragma once
// What an Output dialog does, without a window: the labels of the new
// columns (at most three), which the user may rename, and the columns they
// go to. The indicator's and the operation's Output dialogs are this one.

#include "engine/InputBinding.h"
#include "workbook/Workbook.h"

#include <array>
#include <string>
#include <vector>

namespace tavo {

// The hint of an Output dialog whose result reads later rows.
inline constexpr const char* kLookAheadOutputHint =
    "Warning - Row i of this result uses rows after i (it looks ahead).  Rename the output "
    "column label, or accept and click OK.";

class OutputDialogLogic {
public:
    // The first kOutputSlots labels go to the columns from
    // outputStartColumn on.
    OutputDialogLogic(const Workbook& workbook, const char* caption, const char* hint,
                      const std::vector<std::string>& labels, std::int16_t outputStartColumn);

    const char* Caption() const { return caption_; }
    const std::string& FileName() const { return fileName_; }
    const char* Hint() const { return looksAhead_ ? kLookAheadOutputHint : hint_; }
    // Whether the run reads later rows (or a column that did).
    void SetLooksAhead(bool on) { looksAhead_ = on; }
    bool LooksAhead() const { return looksAhead_; }
    int OutputCount() const { return outputCount_; }
    // The label box of output i (1 .. 3): the user edits it.
    std::string& LabelText(int i) { return labels_[static_cast<std::size_t>(i - 1)]; }
    // The column box, for information only.
    std::string& ColumnText(int i) { return columns_[static_cast<std::size_t>(i - 1)]; }

    // OK: the label boxes (at most 19 characters each) become the output
    // labels.
    void Ok(InputBinding& binding);
    bool Accepted() const { return accepted_; }

private:
    const char* caption_;
    const char* hint_;
    std::string fileName_;
    int outputCount_ = 0;
    std::array<std::string, kOutputSlots> labels_, columns_;
    bool accepted_ = false;
    bool looksAhead_ = false;
};

} // namespace tavo
