#include "engine/IndicatorDialogs.h"

#include "engine/DispatchTable.h"
#include "indicators/IndicatorRun.h"
#include "support/Messages.h"
#include "support/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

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

bool IndicatorsDialogLogic::Create() {
    if (IndicatorLibrary::LoadCatalogue(path_, catalogue_) == LibraryResult::FileMissing) {
        messages_.Inform(kLibraryMissingMessage);
        return false;
    }
    chosen_ = 0;
    return true;
}

std::string_view CatalogueKeyword(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    // The first character always belongs to the keyword, as in an entry.
    std::size_t j = i < line.size() ? i + 1 : i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '-')
        ++j;
    return line.substr(i, j - i);
}

std::string LookAheadInputWarning(int k, std::string_view columnLetters) {
    return "Warning - Input " + std::to_string(k) + " reads column " + std::string(columnLetters) +
           ", which looks ahead: so will the result.";
}

std::string IndicatorsDialogLogic::EmptyText() const {
    return "The library " + path_.filename().string() +
           " holds no indicator entries.  Add one indicator per line to the file, as in "
           "TAVO.LIB, and open the library again.";
}

bool IndicatorsDialogLogic::Ok(LibraryEntry& entry) {
    LibraryEntry chosen;
    switch (IndicatorLibrary::LoadEntry(path_, chosen_, chosen)) {
    case LibraryResult::FileMissing:
        messages_.Inform(kLibraryMissingAtOkMessage);
        return false;
    case LibraryResult::NoSuchEntry:
        messages_.Inform(kLibraryEntryUnusableMessage);
        return false;
    case LibraryResult::Ok:
        break;
    }
    if (!chosen.Usable()) {
        messages_.Inform(kLibraryEntryUnusableMessage);
        return false;
    }
    chosen.library = LibraryNameOfFile(path_.filename().string());
    chosen.number = chosen_;
    entry = std::move(chosen);
    return true;
}

void BeginIndicatorInput(const Workbook& workbook, const LibraryEntry& entry,
                         InputBinding& binding) {
    const std::size_t count = std::min<std::size_t>(entry.inputLabels.size(), kInputSlots);
    binding.inputCount = static_cast<std::int16_t>(count);
    for (std::size_t s = 0; s < count; ++s) {
        binding.slots[s].column = BoundColumnForLabel(entry.inputLabels[s], workbook.roles);
        binding.slots[s].label = entry.inputLabels[s];
    }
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

IndicatorInputDialogLogic::IndicatorInputDialogLogic(Workbook& workbook, LibraryEntry entry,
                                                     Messages& messages, InputBinding& binding,
                                                     std::int16_t& activeSlot)
    : workbook_(workbook), entry_(std::move(entry)), messages_(messages), binding_(binding),
      activeSlot_(activeSlot), rowCount_(workbook.rowCount - 1), hint_(kIndicatorInputHint) {}

int IndicatorInputDialogLogic::ParameterCount() const {
    return static_cast<int>(std::min<std::size_t>(entry_.parameterDefaults.size(), kParameterRows));
}

void IndicatorInputDialogLogic::Initialise() {
    for (int k = 1; k <= ParameterCount(); ++k) {
        parameterNames_[Index(k)] = entry_.parameterNames[Index(k)];
        parameterTexts_[Index(k)] = ParameterBoxText(entry_.parameterDefaults[Index(k)]);
    }
    // The sixth parameter is not shown; it keeps the entry's default.
    if (entry_.parameterDefaults.size() >= 6) binding_.parameters[5] = entry_.parameterDefaults[5];
    for (int s = 1; s <= binding_.inputCount; ++s) {
        if (Index(s) < entry_.inputLabels.size())
            binding_.slots[Index(s)].label = entry_.inputLabels[Index(s)];
        ShowSlot(s);
    }
    ChooseActiveSlot();
    messages_.Beep();
    Changed();
}

void IndicatorInputDialogLogic::ShowSlot(int s) {
    const InputSlot& slot = binding_.slots[Index(s)];
    columnTexts_[Index(s)] = slot.column > 0 ? std::to_string(slot.column) : std::string("?");
    labelTexts_[Index(s)] = slot.label;
}

void IndicatorInputDialogLogic::ChooseActiveSlot() {
    activeSlot_ = static_cast<std::int16_t>(FirstSlotToBind(binding_, binding_.inputCount));
    checked_ = activeSlot_;
}

void IndicatorInputDialogLogic::SelectSlot(int k) {
    if (!open_ || !RadioEnabled(k)) return;
    activeSlot_ = static_cast<std::int16_t>(k);
    checked_ = k;
    Changed();
}

void IndicatorInputDialogLogic::PickInputColumn(std::int32_t column, const std::string& label,
                                                std::int32_t rowCount) {
    const int s = activeSlot_;
    if (!open_ || s < 1 || s > kInputSlots) return;
    rowCount_ = rowCount;
    BindSlot(binding_, s, column, label);
    ShowSlot(s);
    ChooseActiveSlot();
    // The pick answered whatever an earlier check asked for.
    hint_ = kIndicatorInputHint;
    Changed();
}

std::string IndicatorInputDialogLogic::LookAheadWarning() const {
    if (KeywordLooksAhead(entry_.keyword)) return kLookAheadEntryWarning;
    for (int k = 1; k <= binding_.inputCount && k <= kInputSlots; ++k) {
        const std::int16_t column = binding_.slots[Index(k)].column;
        if (column > 0 && workbook_.data.ColumnLooksAhead(column))
            return LookAheadInputWarning(k, ColumnLetters(column));
    }
    return {};
}

void IndicatorInputDialogLogic::Fail(std::string message) {
    hint_ = std::move(message);
    messages_.Beep();
    Changed();
}

bool IndicatorInputDialogLogic::Ok() {
    if (!open_) return false;
    const std::int32_t n = workbook_.rowCount - 1;
    for (int k = 1; k <= ParameterCount(); ++k) {
        const float v = static_cast<float>(AtofPrefix(BoxText(parameterTexts_[Index(k)])));
        binding_.parameters[Index(k)] = v;
        // A level (a threshold, a band) is no count of rows: any finite
        // value will do.
        if (ParameterKindOf(entry_.keyword, k) == ParameterKind::kLevel) {
            if (!std::isfinite(v)) {
                Fail(std::isnan(v) ? ParameterNotNumberMessage(k) : ParameterTooLongMessage(k));
                return false;
            }
            continue;
        }
        if (v < 0) {
            Fail(NegativeParameterMessage(k));
            return false;
        }
        // "nan" reads as a number but is none; "inf" and numbers past a
        // float's range are too long for any series.
        if (std::isnan(v)) {
            Fail(ParameterNotNumberMessage(k));
            return false;
        }
        if (v > static_cast<float>(n - 5)) {
            Fail(ParameterTooLongMessage(k));
            return false;
        }
    }
    for (int k = 1; k <= binding_.inputCount; ++k) {
        const std::string_view text = BoxText(columnTexts_[Index(k)]);
        std::int32_t column = 0;
        bool digit = !text.empty() && text[0] >= '0' && text[0] <= '9';
        for (std::size_t i = 0; digit && i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            column = std::min<std::int32_t>(column * 10 + (text[i] - '0'), 1 << 20);
        // A column that is no longer in the grid (deleted while the dialog
        // was open) is as undefined as none.
        if (!digit || column < 1 || column >= workbook_.data.Cols()) {
            activeSlot_ = static_cast<std::int16_t>(k);
            checked_ = k;
            Fail(InputUndefinedMessage(k));
            return false;
        }
        binding_.slots[Index(k)].column = static_cast<std::int16_t>(column);
    }
    activeSlot_ = -1;
    open_ = false;
    Changed();
    return true;
}

void IndicatorInputDialogLogic::Cancel() {
    if (!open_) return;
    activeSlot_ = -1;
    open_ = false;
    Changed();
}

IndicatorOutputDialogLogic::IndicatorOutputDialogLogic(const Workbook& workbook,
                                                       const LibraryEntry& entry,
                                                       std::int16_t outputStartColumn)
    : fileName_(workbook.fileName) {
    outputCount_ = static_cast<int>(std::min<std::size_t>(entry.outputLabels.size(), kOutputSlots));
    for (int i = 0; i < outputCount_; ++i) {
        labels_[static_cast<std::size_t>(i)] = entry.outputLabels[static_cast<std::size_t>(i)];
        columns_[static_cast<std::size_t>(i)] = std::to_string(outputStartColumn + i);
    }
}

void IndicatorOutputDialogLogic::Ok(InputBinding& binding) {
    for (int i = 0; i < outputCount_; ++i)
        binding.outputLabels[static_cast<std::size_t>(i)] =
            std::string(BoxText(labels_[static_cast<std::size_t>(i)]));
    accepted_ = true;
}

} // namespace tavo
