#pragma once
// The Fill dialog shared by Fill rows and Fill columns: what it fills with,
// kept for the whole program between uses, and the texts of a sequence.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavo {

enum class FillKind { Blanks, Values, Strings, Sequence };

struct FillSettings {
    FillKind kind = FillKind::Blanks;
    std::string values = "1.0";
    std::string strings = "empty";
    float start = 1.0f;
    float increment = 1.0f;
};

FillSettings& ProgramFillSettings();

inline constexpr const char* kFillCaption = "Fill";
inline constexpr const char* kFillPrompt = "Fill empty cells with...";
// The edits keep at most this many characters.
inline constexpr std::size_t kFillTextChars = 29;
// Shown, with a beep, when OK meets a number it cannot read one way only.
inline constexpr const char* kFillNumberHint =
    "Numbers take one decimal mark, a point or a comma (0.5 or 0,5), and no thousands marks.";

// What the Fill dialog does, without a window.
class FillDialogLogic {
public:
    // Opening: "blanks" is checked whatever was used before; the edits show
    // the kept texts and the two numbers as "%f".
    explicit FillDialogLogic(FillSettings& settings);

    FillKind Kind() const { return kind_; }
    void Choose(FillKind kind) { kind_ = kind; }
    std::string& ValuesText() { return values_; }
    std::string& StringsText() { return strings_; }
    std::string& StartText() { return start_; }
    std::string& IncrementText() { return increment_; }

    // OK: the chosen kind and its edits (at most 29 characters; numbers
    // read as "%f" reads them, with a point or a comma as the decimal mark;
    // a box without a number keeps the old value) become the kept settings.
    // A values number written with a comma is kept with a point, as the
    // workbook holds its numbers. A number with both marks or several
    // commas ("1,000.5") is refused: false, the hint says why, nothing is
    // kept and the dialog stays open.
    bool Ok();
    bool Accepted() const { return accepted_; }
    // Empty until OK refuses a number.
    const std::string& Hint() const { return hint_; }
    // The hint OK would give for the chosen kind's edits; empty when it
    // would accept them.
    std::string Problem() const;

private:
    FillSettings& settings_;
    FillKind kind_ = FillKind::Blanks;
    std::string values_, strings_, start_, increment_;
    std::string hint_;
    bool accepted_ = false;
};

// The texts of a sequence from Start by Increment: whole numbers as "%ld"
// when both are whole (truncating toward zero does not make them smaller),
// else "%f" with Increment added in 32-bit floating point.
class SequenceTexts {
public:
    SequenceTexts(float start, float increment);
    // The text of the next number; valid until the next call.
    std::string_view Next();

private:
    bool whole_;
    std::uint32_t next_ = 0, step_ = 0; // 32-bit long arithmetic, wrapping
    float value_ = 0, increment_ = 0;
    std::array<char, 80> buf_{};
};

} // namespace tavo
