#include "engine/InputDialogLogic.h"

#include "engine/DispatchTable.h"
#include "indicators/IndicatorRun.h"
#include "support/Messages.h"
#include "support/NumberText.h"

#include <algorithm>
#include <cmath>

namespace tavo {

std::string NegativeParameterMessage(int k) {
    return "Error - Negative parameter " + std::to_string(k) + " not accepted.";
}
std::string ParameterTooLongMessage(int k) {
    return "Error - Not enough data or parameter " + std::to_string(k) + " is too long.";
}
std::string ParameterNotNumberMessage(int k) {
    return "Error - Parameter " + std::to_string(k) + " is not a number.";
}
std::string InputUndefinedMessage(int k) {
    return "Error - Input data " + std::to_string(k) +
           " undefined. Click on a column cell to select.";
}

std::string LookAheadInputWarning(int k, std::string_view columnLetters) {
    return "Warning - Input " + std::to_string(k) + " reads column " + std::string(columnLetters) +
           ", which looks ahead: so will the result.";
}

std::string ParameterBoxText(float v) {
    // Whole values show without decimals; the test is the 16-bit period
    // the algorithms would take from the value.
    char buf[kMaxFixedChars + 8];
    const int precision = static_cast<float>(PeriodOf(v)) == v ? 0 : 4;
    const int n = FormatFixed(buf, v, precision, 8);
    return std::string(buf, static_cast<std::size_t>(n));
}

namespace {

// A box as OK reads it: at most 19 characters.
std::string_view BoxText(const std::string& text) {
    return std::string_view(text).substr(0, kDialogBoxChars);
}

} // namespace

std::int32_t ColumnOfBoxText(std::string_view text) {
    text = text.substr(0, kDialogBoxChars);
    if (text.empty() || text[0] < '0' || text[0] > '9') return -1;
    std::int32_t column = 0;
    for (std::size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        column = std::min<std::int32_t>(column * 10 + (text[i] - '0'), 1 << 20);
    return column;
}

InputDialogLogic::InputDialogLogic(Workbook& workbook, const InputDialogKind& kind,
                                   InputDialogSubject subject, Messages& messages,
                                   InputBinding& binding, std::int16_t& activeSlot)
    : workbook_(workbook), kind_(kind), subject_(std::move(subject)), messages_(messages),
      binding_(binding), activeSlot_(activeSlot),
      inputCount_(
          static_cast<int>(std::min<std::size_t>(subject_.inputLabels.size(), kInputSlots))),
      hint_(kind.hint) {}

int InputDialogLogic::ParameterCount() const {
    const auto rows = static_cast<std::size_t>(std::clamp<int>(kind_.parameterRows, 0, kRows));
    return static_cast<int>(std::min(subject_.parameterDefaults.size(), rows));
}

bool InputDialogLogic::ParameterShown(int k) const {
    if (k < 1 || k > kind_.parameterRows || k > static_cast<int>(kRows)) return false;
    return k <= ParameterCount() || (k == 1 && kind_.noParameterText);
}

void InputDialogLogic::Initialise() {
    for (int k = 1; k <= ParameterCount(); ++k) {
        if (Index(k) < subject_.parameterNames.size())
            parameterNames_[Index(k)] = subject_.parameterNames[Index(k)];
        parameterTexts_[Index(k)] = ParameterBoxText(subject_.parameterDefaults[Index(k)]);
    }
    if (ParameterCount() == 0 && kind_.noParameterText) parameterTexts_[0] = kind_.noParameterText;
    // Parameters without a row are not shown; they keep the defaults.
    for (std::size_t k = static_cast<std::size_t>(std::max(kind_.parameterRows, 0));
         k < subject_.parameterDefaults.size() && k < binding_.parameters.size(); ++k)
        binding_.parameters[k] = subject_.parameterDefaults[k];
    for (int s = 1; s <= inputCount_; ++s) {
        binding_.slots[Index(s)].label = subject_.inputLabels[Index(s)];
        ShowSlot(s);
    }
    ChooseActiveSlot();
    messages_.Beep();
    Changed();
}

void InputDialogLogic::ShowSlot(int s) {
    const InputSlot& slot = binding_.slots[Index(s)];
    columnTexts_[Index(s)] = slot.column > 0 ? std::to_string(slot.column) : std::string("?");
    labelTexts_[Index(s)] =
        kind_.unboundShowsUndefined && slot.column == 0 ? std::string("undefined") : slot.label;
}

void InputDialogLogic::ChooseActiveSlot() {
    activeSlot_ = static_cast<std::int16_t>(FirstSlotToBind(binding_, inputCount_));
    checked_ = activeSlot_;
}

void InputDialogLogic::SelectSlot(int k) {
    if (!open_ || !RadioEnabled(k)) return;
    activeSlot_ = static_cast<std::int16_t>(k);
    checked_ = k;
    Changed();
}

void InputDialogLogic::PickInputColumn(std::int32_t column, const std::string& label,
                                       std::int32_t) {
    const int s = activeSlot_;
    // The active slot is the program's; another dialog may have set it to
    // an input this one does not have.
    if (!open_ || s < 1 || s > inputCount_) return;
    BindSlot(binding_, s, column, label);
    ShowSlot(s);
    ChooseActiveSlot();
    // The pick answered whatever an earlier check asked for.
    hint_ = kind_.hint;
    Changed();
}

std::string InputDialogLogic::LookAheadWarning() const {
    if (!kind_.keywordLooksAheadWarning) return {};
    if (subject_.looksAhead) return kind_.keywordLooksAheadWarning;
    for (int k = 1; k <= inputCount_; ++k) {
        const std::int16_t column = binding_.slots[Index(k)].column;
        if (column > 0 && workbook_.data.ColumnLooksAhead(column))
            return LookAheadInputWarning(k, ColumnLetters(column));
    }
    return {};
}

void InputDialogLogic::Fail(std::string message) {
    hint_ = std::move(message);
    messages_.Beep();
    Changed();
}

bool InputDialogLogic::CheckParameter(int k, float v) {
    // A level (a threshold, a band) is no count of rows: any finite value
    // will do.
    if (ParameterKindOf(subject_.keyword, k) == ParameterKind::kLevel) {
        if (std::isfinite(v)) return true;
        Fail(std::isnan(v) ? ParameterNotNumberMessage(k) : ParameterTooLongMessage(k));
        return false;
    }
    if (v < 0) {
        Fail(NegativeParameterMessage(k));
        return false;
    }
    // "nan" reads as a number but is none; "inf" and numbers past a float's
    // range are too long for any series.
    if (std::isnan(v)) {
        Fail(ParameterNotNumberMessage(k));
        return false;
    }
    if (v > static_cast<float>(workbook_.rowCount - 1 - 5)) {
        Fail(ParameterTooLongMessage(k));
        return false;
    }
    return true;
}

bool InputDialogLogic::Ok() {
    if (!open_) return false;
    for (int k = 1; k <= ParameterCount(); ++k) {
        const float v = static_cast<float>(AtofPrefix(BoxText(parameterTexts_[Index(k)])));
        binding_.parameters[Index(k)] = v;
        if (kind_.checksParameters && !CheckParameter(k, v)) return false;
    }
    for (int k = 1; k <= inputCount_; ++k) {
        const std::int32_t column = ColumnOfBoxText(columnTexts_[Index(k)]);
        // A column that is no longer in the grid (deleted while the dialog
        // was open) is as undefined as none.
        if (column < 1 || column >= workbook_.data.Cols()) {
            activeSlot_ = static_cast<std::int16_t>(k);
            checked_ = k;
            Fail(InputUndefinedMessage(k));
            return false;
        }
        binding_.slots[Index(k)].column = static_cast<std::int16_t>(column);
    }
    // A dialog opened later may have set up the binding for its own inputs.
    binding_.inputCount = static_cast<std::int16_t>(inputCount_);
    activeSlot_ = -1;
    open_ = false;
    Changed();
    return true;
}

void InputDialogLogic::Cancel() {
    if (!open_) return;
    activeSlot_ = -1;
    open_ = false;
    Changed();
}

} // namespace tavo
