#include "editing/FillSettings.h"

#include "support/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tavo {

FillSettings& ProgramFillSettings() {
    static FillSettings settings;
    return settings;
}

namespace {

std::string Box(const std::string& text) { return text.substr(0, kFillTextChars); }

// A number read as scanf's "%f" reads it: nothing is stored when the text
// does not start (after white space) with one.
void ScanFloat(std::string_view text, float& out) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    std::string_view rest = text.substr(i);
    if (!rest.empty() && rest[0] == '+') rest.remove_prefix(1);
    double probe = 0;
    const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), probe);
    if (r.ec == std::errc::invalid_argument) return;
    out = static_cast<float>(AtofPrefix(text));
}

bool IsWhole(float v) { return std::trunc(v) >= v; }

std::int32_t TruncateToLong(float v) {
    if (!(v > -2147483648.0f)) return std::numeric_limits<std::int32_t>::min();
    if (!(v < 2147483648.0f)) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

} // namespace

FillDialogLogic::FillDialogLogic(FillSettings& settings)
    : settings_(settings), values_(settings.values), strings_(settings.strings),
      start_(FormatSixDecimals(settings.start)), increment_(FormatSixDecimals(settings.increment)) {}

void FillDialogLogic::Ok() {
    settings_.kind = kind_;
    switch (kind_) {
    case FillKind::Blanks: break;
    case FillKind::Values: settings_.values = Box(values_); break;
    case FillKind::Strings: settings_.strings = Box(strings_); break;
    case FillKind::Sequence:
        ScanFloat(Box(start_), settings_.start);
        ScanFloat(Box(increment_), settings_.increment);
        break;
    }
    accepted_ = true;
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
        const auto r =
            std::to_chars(begin, begin + buf_.size(), static_cast<std::int32_t>(next_));
        next_ += step_;
        return std::string_view(begin, static_cast<std::size_t>(r.ptr - begin));
    }
    const int n = FormatFixed(begin, value_, 6, 1); // "%f": one character at least
    value_ += increment_;
    return std::string_view(begin, static_cast<std::size_t>(n));
}

} // namespace tavo
