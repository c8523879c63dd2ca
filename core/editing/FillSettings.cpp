#include "editing/FillSettings.h"

#include "support/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tavo {

FillSettings& ProgramFillSettings() {
    static FillSettings settings;
    return settings;
}

namespace {

std::string Box(const std::string& text) {
    return text.substr(0, kFillTextChars);
}

// How a box's number is written: with a point (or no mark), with one
// decimal comma, or with marks that say two things at once.
enum class Marks { Point, Comma, Ambiguous };

Marks MarksOf(std::string_view text) {
    const auto commas = std::count(text.begin(), text.end(), ',');
    if (commas == 0) return Marks::Point;
    if (commas > 1 || text.find('.') != std::string_view::npos) return Marks::Ambiguous;
    return Marks::Comma;
}

// The text with its decimal comma made a point.
std::string WithPoint(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), ',', '.');
    return out;
}

// A values text that is one number written with a decimal comma, such as
// "-0,5": blanks, a sign, digits, the comma, digits, blanks.
bool IsCommaNumber(std::string_view text) {
    std::size_t i = 0;
    auto blanks = [&] {
        while (i < text.size() && text[i] == ' ')
            ++i;
    };
    auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    blanks();
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const std::size_t before = digits();
    if (i >= text.size() || text[i] != ',') return false;
    ++i;
    const std::size_t after = digits();
    blanks();
    return i == text.size() && before + after > 0;
}

// Whether the text holds a number in the other form: digits and marks only.
bool LooksNumeric(std::string_view text) {
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != ',' && c != '.' && c != ' ' && c != '-' && c != '+')
            return false;
    }
    return digit;
}

// A number read as scanf's "%f" reads it: nothing is stored when the text
// does not start (after white space) with one.
void ScanFloat(std::string_view text, float& out) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    std::string_view rest = text.substr(i);
    if (!rest.empty() && rest[0] == '+') rest.remove_prefix(1);
    double probe = 0;
    const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), probe);
    if (r.ec == std::errc::invalid_argument) return;
    out = static_cast<float>(AtofPrefix(text));
}

bool IsWhole(float v) {
    return std::trunc(v) >= v;
}

std::int32_t TruncateToLong(float v) {
    if (!(v > -2147483648.0f)) return std::numeric_limits<std::int32_t>::min();
    if (!(v < 2147483648.0f)) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

} // namespace

FillDialogLogic::FillDialogLogic(FillSettings& settings)
    : settings_(settings), values_(settings.values), strings_(settings.strings),
      start_(FormatSixDecimals(settings.start)), increment_(FormatSixDecimals(settings.increment)) {
}

std::string FillDialogLogic::Problem() const {
    switch (kind_) {
    case FillKind::Values: {
        const std::string text = Box(values_);
        if (MarksOf(text) == Marks::Ambiguous && LooksNumeric(text)) return kFillNumberHint;
        break;
    }
    case FillKind::Sequence:
        if (MarksOf(Box(start_)) == Marks::Ambiguous ||
            MarksOf(Box(increment_)) == Marks::Ambiguous)
            return kFillNumberHint;
        break;
    default:
        break;
    }
    return std::string();
}

bool FillDialogLogic::Ok() {
    hint_ = Problem();
    if (!hint_.empty()) return false;
    settings_.kind = kind_;
    switch (kind_) {
    case FillKind::Blanks:
        break;
    case FillKind::Values: {
        const std::string text = Box(values_);
        settings_.values = IsCommaNumber(text) ? WithPoint(text) : text;
        break;
    }
    case FillKind::Strings:
        settings_.strings = Box(strings_);
        break;
    case FillKind::Sequence:
        ScanFloat(WithPoint(Box(start_)), settings_.start);
        ScanFloat(WithPoint(Box(increment_)), settings_.increment);
        break;
    }
    accepted_ = true;
    return true;
}

SequenceTexts::SequenceTexts(float start, float increment)
    : whole_(IsWhole(start) && IsWhole(increment)), value_(start), increment_(increment) {
    if (whole_) {
        next_ = static_cast<std::uint32_t>(TruncateToLong(start));
        step_ = static_cast<std::uint32_t>(TruncateToLong(increment));
    }
}

std::string_view SequenceTexts::Next() {
    char* const begin = buf_.data();
    if (whole_) {
        const auto r = std::to_chars(begin, begin + buf_.size(), static_cast<std::int32_t>(next_));
        next_ += step_;
        return std::string_view(begin, static_cast<std::size_t>(r.ptr - begin));
    }
    const int n = FormatFloat(begin, value_, 6, 1); // "%f": one character at least
    value_ += increment_;
    return std::string_view(begin, static_cast<std::size_t>(n));
}

} // namespace tavo
