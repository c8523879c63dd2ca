#pragma once
// What the three indicator dialogs do, without a window: the Indicators
// dialog (the library's catalogue), the modeless Indicator Input dialog
// (input columns and parameters) and the modal Indicator Output dialog
// (output labels). The Qt dialogs only show these and pass clicks on.

#include "engine/IndicatorLibrary.h"
#include "engine/InputBinding.h"
#include "workbook/Workbook.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace tavo {

class Messages;

inline constexpr const char* kIndicatorsCaption = "Indicators";
inline constexpr const char* kIndicatorsPrompt = "Click to select an indicator from the library.";
inline constexpr const char* kIndicatorInputCaption = "Indicator Input";
inline constexpr const char* kIndicatorInputHint =
    "To select a column as input, first click the input radial button above, then click on any "
    "cell of the desired data column.";
inline constexpr const char* kIndicatorOutputCaption = "Indicator Output";
inline constexpr const char* kIndicatorOutputHint =
    "Rename the output column label, or accept and click OK.";
// The hint of an Output dialog whose result reads later rows.
inline constexpr const char* kLookAheadOutputHint =
    "Warning - Row i of this result uses rows after i (it looks ahead).  Rename the output "
    "column label, or accept and click OK.";

// The warnings of an Input dialog whose result will look ahead.
inline constexpr const char* kLookAheadEntryWarning =
    "Warning - This indicator looks ahead: row i of its result uses rows after i.";
// For input k reading a column that looks ahead (its letters).
std::string LookAheadInputWarning(int k, std::string_view columnLetters);

// The keyword of a catalogue line, as the library entry of the line has it
// (its first word, ended by a blank, a tab or a '-' after the first
// character).
std::string_view CatalogueKeyword(std::string_view line);

// Labels and boxes of the dialogs hold at most this many characters when
// read back.
inline constexpr std::size_t kDialogBoxChars = 19;

// A parameter as its value box shows it: "%-8.0f" when it equals its
// 16-bit integer part, else "%-8.4f".
std::string ParameterBoxText(float v);

// The hint texts of a failed input check, for parameter or input k.
std::string NegativeParameterMessage(int k);
std::string ParameterTooLongMessage(int k);
// "nan" in a parameter box.
std::string ParameterNotNumberMessage(int k);
std::string InputUndefinedMessage(int k);

// The Indicators dialog.
class IndicatorsDialogLogic {
public:
    IndicatorsDialogLogic(std::filesystem::path libraryPath, Messages& messages)
        : path_(std::move(libraryPath)), messages_(messages) {}

    // The window is being created: loads the catalogue. False (after the
    // message) when the library cannot be opened; the dialog is not shown.
    bool Create();
    const IndicatorCatalogue& Catalogue() const { return catalogue_; }

    // A library without a single entry: the dialog says so in place of
    // its prompt and offers no OK.
    bool Empty() const { return catalogue_.empty(); }
    std::string EmptyText() const;

    std::int32_t ChosenIndex() const { return chosen_; }
    void SelectionChanged(std::int32_t index) {
        if (index >= 0) chosen_ = index;
    }
    // OK: loads the chosen entry. False (after a message) when the file has
    // gone or the entry cannot be used; the dialog then ends as if
    // cancelled.
    bool Ok(LibraryEntry& entry);

private:
    std::filesystem::path path_;
    Messages& messages_;
    IndicatorCatalogue catalogue_;
    std::int32_t chosen_ = 0;
};

// After the Indicators dialog ended with OK: binds the entry's inputs to the
// workbook's role columns by their labels.
void BeginIndicatorInput(const Workbook& workbook, const LibraryEntry& entry,
                         InputBinding& binding);

// The Indicator Input dialog. While open it is the target of column picks.
class IndicatorInputDialogLogic : public ColumnPickTarget {
public:
    static constexpr int kParameterRows = 5;

    IndicatorInputDialogLogic(Workbook& workbook, LibraryEntry entry, Messages& messages,
                              InputBinding& binding = ProgramInputBinding(),
                              std::int16_t& activeSlot = activeInputSlot);

    // The dialog initialises: fills the boxes, chooses the active slot and
    // beeps.
    void Initialise();

    Workbook& GetWorkbook() const { return workbook_; }
    const LibraryEntry& Entry() const { return entry_; }
    const std::string& FileName() const { return workbook_.fileName; }
    const std::string& Keyword() const { return entry_.keyword; }
    int InputCount() const { return binding_.inputCount; }
    int ParameterCount() const; // rows shown: at most five
    const std::string& ParameterName(int k) const { return parameterNames_[Index(k)]; }
    // The value box of parameter k (1 .. 5): the user edits it.
    std::string& ParameterText(int k) { return parameterTexts_[Index(k)]; }
    const std::string& SlotLabel(int s) const { return labelTexts_[Index(s)]; }
    const std::string& SlotColumnText(int s) const { return columnTexts_[Index(s)]; }
    bool RadioEnabled(int k) const { return k >= 1 && k <= binding_.inputCount; }
    bool RadioChecked(int k) const { return checked_ == k; }
    const std::string& Hint() const { return hint_; }
    // The look-ahead warning the dialog shows beside its hint: the entry
    // reads later rows, or a bound input column looks ahead; empty when
    // the result will not look ahead.
    std::string LookAheadWarning() const;
    bool IsOpen() const { return open_; }

    // A click on radio button k.
    void SelectSlot(int k);
    // A click on a cell of the data grid while the dialog waits: the active
    // slot takes the column and its row-0 label.
    void PickInputColumn(std::int32_t column, const std::string& label, std::int32_t rowCount);
    void PickColumn(std::int32_t column, const std::string& label, std::int32_t rowCount) override {
        PickInputColumn(column, label, rowCount);
    }
    bool WaitsForColumn() const override { return open_ && activeSlot_ > 0; }

    // OK: the three checks. True when they passed; the dialog is then closed
    // and the run may start. False leaves the dialog open with the hint.
    bool Ok();
    void Cancel();

    // Called after anything the dialog shows has changed.
    std::function<void()> changed;

private:
    static std::size_t Index(int k) { return static_cast<std::size_t>(k - 1); }
    void ShowSlot(int s);
    void ChooseActiveSlot();
    void Fail(std::string message);
    void Changed() {
        if (changed) changed();
    }

    Workbook& workbook_;
    LibraryEntry entry_;
    Messages& messages_;
    InputBinding& binding_;
    std::int16_t& activeSlot_;
    std::int32_t rowCount_ = 0;
    std::array<std::string, kParameterRows> parameterNames_, parameterTexts_;
    std::array<std::string, kInputSlots> labelTexts_, columnTexts_;
    int checked_ = 0;
    std::string hint_;
    bool open_ = true;
};

// The Indicator Output dialog.
class IndicatorOutputDialogLogic {
public:
    IndicatorOutputDialogLogic(const Workbook& workbook, const LibraryEntry& entry,
                               std::int16_t outputStartColumn);

    const std::string& FileName() const { return fileName_; }
    const char* Hint() const { return looksAhead_ ? kLookAheadOutputHint : kIndicatorOutputHint; }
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
    std::string fileName_;
    int outputCount_ = 0;
    std::array<std::string, kOutputSlots> labels_, columns_;
    bool accepted_ = false;
    bool looksAhead_ = false;
};

} // namespace tavo
