#pragma once
// What an Input dialog does, without a window: the indicator's and the
// operation's are one dialog (input columns picked on the grid, parameters
// typed in) told apart by an InputDialogKind. The Qt dialog builds its
// controls from the kind and shows the logic.

#include "engine/InputBinding.h"
#include "workbook/Workbook.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

class Messages;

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

// For input k reading a column that looks ahead (its letters).
std::string LookAheadInputWarning(int k, std::string_view columnLetters);

// The column a column box names: the number its first digits make (of at
// most 19 characters read), -1 when it does not start with a digit.
std::int32_t ColumnOfBoxText(std::string_view text);

// Where one Input dialog differs from the other.
struct InputDialogKind {
    const char* caption;
    const char* keywordLabel; // beside the keyword box
    const char* hint;         // at first, and again once a pick answered a check
    int parameterRows;        // the value rows the dialog has, 1 .. 5
    // Without any parameter the first value box shows this text, disabled;
    // nullptr hides the rows that have no parameter.
    const char* noParameterText;
    // A slot whose column is exactly 0 (not bound, not yet picked) shows
    // "undefined" in place of its label.
    bool unboundShowsUndefined;
    // OK refuses a negative, not-a-number or too long parameter; without
    // it the boxes are read and passed on unchecked.
    bool checksParameters;
    // The warning when the keyword's result reads later rows; nullptr: the
    // dialog gives no look-ahead warning at all.
    const char* keywordLooksAheadWarning;
};

// What the dialog is opened for.
struct InputDialogSubject {
    std::string keyword;
    std::vector<std::string> inputLabels; // the first kInputSlots are used
    std::vector<std::string> parameterNames;
    // Those beyond the dialog's rows are not shown; they keep these values.
    std::vector<float> parameterDefaults;
    bool looksAhead = false; // the keyword's result reads later rows
};

// An Input dialog. While open it is the target of column picks.
class InputDialogLogic : public ColumnPickTarget {
public:
    InputDialogLogic(Workbook& workbook, const InputDialogKind& kind, InputDialogSubject subject,
                     Messages& messages, InputBinding& binding, std::int16_t& activeSlot);

    // The dialog initialises: fills the boxes, chooses the active slot and
    // beeps.
    void Initialise();

    const InputDialogKind& Kind() const { return kind_; }
    Workbook& GetWorkbook() const { return workbook_; }
    const std::string& FileName() const { return workbook_.fileName; }
    const std::string& Keyword() const { return subject_.keyword; }
    int InputCount() const { return inputCount_; }
    int ParameterCount() const; // rows with a parameter: at most the kind's rows
    const std::string& ParameterName(int k) const { return parameterNames_[Index(k)]; }
    // The value box of parameter k (1 .. 5): the user edits it.
    std::string& ParameterText(int k) { return parameterTexts_[Index(k)]; }
    bool ParameterShown(int k) const;
    bool ParameterEnabled(int k) const { return k >= 1 && k <= ParameterCount(); }
    const std::string& SlotLabel(int s) const { return labelTexts_[Index(s)]; }
    const std::string& SlotColumnText(int s) const { return columnTexts_[Index(s)]; }
    bool RadioEnabled(int k) const { return k >= 1 && k <= inputCount_; }
    bool RadioChecked(int k) const { return checked_ == k; }
    const std::string& Hint() const { return hint_; }
    // The look-ahead warning the dialog shows beside its hint: the keyword
    // reads later rows, or a bound input column looks ahead; empty when
    // the result will not look ahead or the kind gives no such warning.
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

    // OK: reads (and, as the kind says, checks) the parameters, then checks
    // the inputs. True when they passed; the dialog is then closed and the
    // run may start. False leaves the dialog open with the hint.
    bool Ok();
    void Cancel();

    // Called after anything the dialog shows has changed.
    std::function<void()> changed;

protected:
    static std::size_t Index(int k) { return static_cast<std::size_t>(k - 1); }

private:
    static constexpr std::size_t kRows = 5;
    void ShowSlot(int s);
    void ChooseActiveSlot();
    bool CheckParameter(int k, float v);
    void Fail(std::string message);
    void Changed() {
        if (changed) changed();
    }

    Workbook& workbook_;
    const InputDialogKind& kind_;
    InputDialogSubject subject_;
    Messages& messages_;
    InputBinding& binding_;
    std::int16_t& activeSlot_;
    int inputCount_ = 0;
    std::array<std::string, kRows> parameterNames_, parameterTexts_;
    std::array<std::string, kInputSlots> labelTexts_, columnTexts_;
    int checked_ = 0;
    std::string hint_;
    bool open_ = true;
};

} // namespace tavo
