#include "formats/CsvReader.h"

#include "formats/TextReaders.h"
#include "support/Calendar.h"
#include "support/TextCase.h"
#include "support/WorkerThreads.h"
#include "workbook/BlockAllocator.h"
#include "workbook/CellColumn.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavo {

std::string_view CsvDateFormatName(CsvDateFormat format) {
    switch (format) {
    case CsvDateFormat::None:
        return "none";
    case CsvDateFormat::Iso:
        return "iso";
    case CsvDateFormat::DayMonthYear:
        return "dmy";
    case CsvDateFormat::MonthDayYear:
        return "mdy";
    }
    return "none";
}

std::optional<CsvDateFormat> CsvDateFormatFromName(std::string_view name) {
    for (CsvDateFormat f : {CsvDateFormat::None, CsvDateFormat::Iso, CsvDateFormat::DayMonthYear,
                            CsvDateFormat::MonthDayYear})
        if (CsvDateFormatName(f) == name) return f;
    return std::nullopt;
}

const std::vector<std::string>& DefaultCsvNaValues() {
    // pandas' set without the forms that begin with a digit, which only one
    // compiler's runtime ever printed.
    static const std::vector<std::string> values = {"NA",   "N/A",  "#N/A", "#N/A N/A", "#NA",
                                                    "<NA>", "NULL", "NaN",  "-NaN",     "-nan",
                                                    "None", "n/a",  "nan",  "null",     "-"};
    return values;
}

std::string CsvMarkName(char mark) {
    switch (mark) {
    case 0:
        return "none";
    case '\t':
        return "tab";
    case ',':
        return "comma";
    case ';':
        return "semicolon";
    case '.':
        return "point";
    case ' ':
        return "space";
    default:
        return std::string(1, mark);
    }
}

std::optional<char> CsvMarkFromName(std::string_view name) {
    if (name == "none") return '\0';
    if (name == "tab" || name == "\\t") return '\t';
    if (name == "comma") return ',';
    if (name == "semicolon") return ';';
    if (name == "point" || name == "period" || name == "dot") return '.';
    if (name == "space") return ' ';
    if (name.size() == 1 && name[0] != '"' && name[0] != '\n' && name[0] != '\r' && name[0] != '\0')
        return name[0];
    return std::nullopt;
}

std::string CsvNaValuesText(const std::vector<std::string>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += values[i];
    }
    return out;
}

std::vector<std::string> CsvNaValuesFromText(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view one = text.substr(0, comma);
        if (!one.empty()) out.emplace_back(one);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return out;
}

namespace {

constexpr std::size_t kFirstBuffer = std::size_t{1} << 20;
// A record longer than this (a quote that never closes, a file without
// line ends) is cut at its first line end instead of being held whole.
constexpr std::size_t kRecordLimit = std::size_t{64} << 20;
constexpr std::uint32_t kProgressEvery = 16384;
constexpr std::size_t kThreadedBlock = std::size_t{64} << 10;
// The chunked reading's blocks of a file: at most this many bytes held,
// cut into chunks of about a sixteenth of a thread's share of the file.
constexpr std::size_t kBlockLimit = std::size_t{32} << 20;
// A file up to this size is read as one block.
constexpr std::size_t kWholeFileLimit = std::size_t{64} << 20;
constexpr std::size_t kChunksPerThread = 16;
constexpr std::int32_t kRowLimit = INT32_MAX - 16;
// kRowLimit, or the lower limit of a test.
std::int32_t gridRowLimit = kRowLimit;
const char* kOutOfMemory = "Not enough memory to load the file.";
const char* kReadFailed = "Error - The file could not be read to its end.";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A plain decimal number with the given mark: blanks, a sign, digits, at
// most one mark, an exponent. Thousands separators do not count.
bool LooksNumeric(std::string_view s, char mark) {
    s = TrimBlanks(s);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool digits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i, digits = true;
    if (i < s.size() && s[i] == mark) {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, digits = true;
    }
    if (!digits) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        bool exp = false;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i, exp = true;
        if (!exp) return false;
    }
    return i == s.size();
}

// Reads a run of 1 to maxDigits digits as a number.
bool Digits(std::string_view s, std::size_t& i, int minDigits, int maxDigits, int& value) {
    int n = 0;
    value = 0;
    while (i < s.size() && n < maxDigits && s[i] >= '0' && s[i] <= '9') {
        value = value * 10 + (s[i] - '0');
        ++i, ++n;
    }
    return n >= minDigits;
}

std::size_t DateChars(const CsvDate& d, char* out);

// "%02d.%02d" of the hour and minute, "%02d" of the second after them when
// it is not 0, without a format call for every row; the parts are in range.
std::size_t TimeChars(const CsvDate& d, char* out) {
    const auto two = [&](std::size_t at, int v) {
        out[at] = static_cast<char>('0' + v / 10);
        out[at + 1] = static_cast<char>('0' + v % 10);
    };
    two(0, d.hour);
    out[2] = '.';
    two(3, d.minute);
    if (d.second == 0) return 5;
    two(5, d.second);
    return 7;
}

// A number with a decimal comma as the workbook holds it (with a point),
// checked and copied in one pass (the grammar of LooksNumeric); false when
// the text is not such a number. out holds at least 64 characters.
bool CommaNumber(std::string_view s, char* out, std::size_t& length) {
    const std::size_t n = s.size();
    if (n > 64) return false;
    std::size_t i = 0;
    auto copy = [&](char c) { out[i++] = c; };
    auto digit = [&] { return i < n && s[i] >= '0' && s[i] <= '9'; };
    while (i < n && IsBlank(s[i]))
        copy(s[i]);
    if (i < n && (s[i] == '+' || s[i] == '-')) copy(s[i]);
    bool digits = false;
    while (digit())
        copy(s[i]), digits = true;
    if (i < n && s[i] == ',') {
        copy('.');
        while (digit())
            copy(s[i]), digits = true;
    }
    if (!digits) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        copy(s[i]);
        if (i < n && (s[i] == '+' || s[i] == '-')) copy(s[i]);
        bool exp = false;
        while (digit())
            copy(s[i]), exp = true;
        if (!exp) return false;
    }
    while (i < n && IsBlank(s[i]))
        copy(s[i]);
    length = i;
    return i == n;
}

// A number with groups of three digits between thousands marks and the
// given decimal mark ("1,000.50", "-1.002,5"), as the workbook holds it
// (no marks, a decimal point); false for anything else, a number without
// any thousands mark included. out holds at least 64 characters.
bool GroupedNumber(std::string_view s, char thousands, char mark, char* out, std::size_t& length) {
    const std::size_t n = s.size();
    if (n > 64 || thousands == 0) return false;
    std::size_t i = 0, o = 0;
    auto digit = [&] { return i < n && s[i] >= '0' && s[i] <= '9'; };
    while (i < n && IsBlank(s[i]))
        ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) out[o++] = s[i++];
    int first = 0;
    while (digit()) {
        if (++first > 3) return false;
        out[o++] = s[i++];
    }
    if (first == 0) return false;
    bool grouped = false;
    while (i < n && s[i] == thousands) {
        ++i;
        for (int k = 0; k < 3; ++k) {
            if (!digit()) return false;
            out[o++] = s[i++];
        }
        grouped = true;
    }
    if (!grouped || digit()) return false;
    if (i < n && s[i] == mark) {
        ++i;
        out[o++] = '.';
        while (digit())
            out[o++] = s[i++];
    }
    while (i < n && IsBlank(s[i]))
        ++i;
    length = o;
    return i == n;
}

// A clock time "9:30", "09:30:15" as the workbook's time cell ("09.30",
// "09.3015"); false for anything else. out holds at least 16 characters.
bool ClockTime(std::string_view s, char* out, std::size_t& length) {
    s = TrimBlanks(s);
    CsvDate d;
    std::size_t i = 0;
    if (!Digits(s, i, 1, 2, d.hour) || i >= s.size() || s[i++] != ':' ||
        !Digits(s, i, 2, 2, d.minute))
        return false;
    if (i < s.size() && s[i] == ':') {
        ++i;
        if (!Digits(s, i, 2, 2, d.second)) return false;
    }
    if (i != s.size() || d.hour > 23 || d.minute > 59 || d.second > 59) return false;
    length = TimeChars(d, out);
    return true;
}

// The parts of a record: views into the input window, or into the scratch
// text for quoted fields with doubled quotes.
struct FieldRef {
    std::uint32_t offset;
    std::uint32_t length;
    bool scratch;
    std::uint8_t marks; // kComma, kPoint: the decimal marks the field holds
};

// Character classes of the field scan, one table look-up per character.
constexpr std::uint8_t kStop = 1; // the delimiter, CR, LF
constexpr std::uint8_t kQuote = 2;
constexpr std::uint8_t kComma = 4;
constexpr std::uint8_t kPoint = 8;
constexpr std::uint8_t kOther = 16; // a character no number holds
constexpr std::uint8_t kSign = 32;  // + - e E: numbers hold them in places only

enum class Problem : std::uint8_t {
    None,
    StrayQuote,
    TooManyColumns,
    Ragged,
    MixedMark,
    BadDate,
    NotANumber,
};

const char* ProblemText(Problem p) {
    switch (p) {
    case Problem::StrayQuote:
        return "a quote that does not open or close a field";
    case Problem::TooManyColumns:
        return "more fields than the 32766 columns a workbook holds";
    case Problem::Ragged:
        return "a row with another number of fields than the first";
    case Problem::MixedMark:
        return "a number with the other decimal mark";
    case Problem::BadDate:
        return "a date that is not in the chosen form";
    case Problem::NotANumber:
        return "a value that is no number in a column of numbers";
    case Problem::None:
        break;
    }
    return "";
}

// Splits the input into records. Input comes from a file through a window
// that grows while a record does not fit, or from bytes in memory.
class CsvRecords {
public:
    CsvRecords(std::FILE* file, char delimiter)
        : file_(file), delimiter_(delimiter), limit_(kRecordLimit) {
        FillClasses();
        buf_.resize(kFirstBuffer);
        data_ = buf_.data();
        struct stat st;
        if (file && ::fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode))
            total_ = static_cast<std::uint64_t>(st.st_size);
        if (!file) eof_ = tail_ = true;
    }
    // Bytes in memory that outlive the reader. atEnd: the input ends with
    // them; else a record they end inside is left (Incomplete) for a view
    // that holds more. recordLimit: a record that does not end within that
    // many bytes of its start is cut (a file's is kRecordLimit).
    CsvRecords(std::string_view bytes, char delimiter, bool atEnd = true,
               std::size_t recordLimit = SIZE_MAX, bool markFirst = true)
        : delimiter_(delimiter), limit_(recordLimit) {
        FillClasses();
        data_ = bytes.data();
        end_ = bytes.size();
        eof_ = true;
        tail_ = atEnd;
        bomChecked_ = !markFirst;
        total_ = bytes.size();
    }

    // The next record; false at the end of the input. Blank lines are
    // skipped. lineNumber() is the file line the record starts on.
    bool Next() { return NextBefore(~std::uint64_t{0}); }
    // The same for a record that starts before the byte stop.
    bool NextBefore(std::uint64_t stop) {
        for (;;) {
            if (consumed_ >= stop || !ParseOne()) return false;
            if (!(fields_.size() == 1 && fields_[0].length == 0 && !quotedEmpty_)) return true;
        }
    }
    std::size_t Count() const { return fieldCount_; }
    std::size_t Stored() const { return fields_.size(); }
    std::uint8_t Marks(std::size_t i) const { return fields_[i].marks; }
    std::string_view Field(std::size_t i) const {
        const FieldRef& f = fields_[i];
        const char* base = f.scratch ? scratch_.data() : data_;
        return {base + f.offset, f.length};
    }
    long LineNumber() const { return recordLine_; }
    // The line the next record starts on.
    long NextLine() const { return nextLine_; }
    // Stopped at a record that the bytes in view end inside.
    bool Incomplete() const { return incomplete_; }
    Problem RecordProblem() const { return problem_; }
    bool Failed() const { return failed_; }
    std::uint64_t Consumed() const { return consumed_; }
    std::uint64_t Total() const { return total_; }

private:
    enum class Result { Record, NeedMore, End, Unterminated };

    void FillClasses() {
        classes_.fill(kOther);
        for (char c = '0'; c <= '9'; ++c)
            classes_[static_cast<unsigned char>(c)] = 0;
        classes_[static_cast<unsigned char>(' ')] = 0;
        classes_[static_cast<unsigned char>('\t')] = 0;
        for (char c : {'+', '-', 'e', 'E'})
            classes_[static_cast<unsigned char>(c)] = kSign;
        classes_[static_cast<unsigned char>(',')] = kComma;
        classes_[static_cast<unsigned char>('.')] = kPoint;
        classes_[static_cast<unsigned char>('"')] = kQuote | kOther;
        classes_[static_cast<unsigned char>('\n')] = kStop;
        classes_[static_cast<unsigned char>('\r')] = kStop;
        // Inside quotes the separator is a character as any other.
        quoted_ = classes_;
        quoted_[static_cast<unsigned char>('\n')] = kOther;
        quoted_[static_cast<unsigned char>('\r')] = kOther;
        classes_[static_cast<unsigned char>(delimiter_)] = kStop;
    }

    // The classes of a quoted field's text.
    std::uint8_t MarksOf(std::string_view s) const {
        std::uint8_t m = 0;
        for (char c : s)
            m |= quoted_[static_cast<unsigned char>(c)];
        return m;
    }

    bool ParseOne() {
        if (!bomChecked_) {
            if (!eof_ && end_ - begin_ < 3) Refill();
            if (end_ - begin_ >= 3 && std::memcmp(data_ + begin_, "\xEF\xBB\xBF", 3) == 0) {
                begin_ += 3;
                consumed_ += 3;
            }
            bomChecked_ = true;
        }
        bool literal = false;
        for (;;) {
            const Result r = TryParse(literal, false);
            if (r == Result::Record) return true;
            if (r == Result::End) return false;
            if (r == Result::Unterminated) {
                // A quote that never closes: the quotes of this record are
                // taken as they stand and the record ends with its line.
                literal = true;
                continue;
            }
            // NeedMore. A record that does not end within the limit is cut
            // the same way, however much of the input is held.
            if (end_ - begin_ >= limit_) return TryParse(true, true) == Result::Record;
            if (eof_) {
                incomplete_ = true;
                return false;
            }
            Refill();
        }
    }

    void Refill() {
        if (!file_ || eof_) return;
        const std::size_t left = end_ - begin_;
        if (begin_ > 0 && left > 0) std::memmove(buf_.data(), buf_.data() + begin_, left);
        begin_ = 0;
        end_ = left;
        if (left * 2 > buf_.size()) buf_.resize(buf_.size() * 2);
        data_ = buf_.data();
        while (end_ < buf_.size()) {
            const std::size_t n = std::fread(buf_.data() + end_, 1, buf_.size() - end_, file_);
            end_ += n;
            if (n == 0) {
                if (std::ferror(file_)) failed_ = true;
                eof_ = tail_ = true;
                break;
            }
        }
    }

    void Push(std::size_t offset, std::size_t length, bool scratch, std::uint8_t marks) {
        ++fieldCount_;
        if (fields_.size() >= static_cast<std::size_t>(kCsvColumnLimit)) {
            Flag(Problem::TooManyColumns);
            return;
        }
        fields_.push_back({static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length),
                           scratch, marks});
    }
    void Flag(Problem p) {
        if (problem_ == Problem::None) problem_ = p;
    }

    // One record from begin_. literal: quotes are plain characters.
    // cutAtEnd: the window's end ends the record (it is too long).
    Result TryParse(bool literal, bool cutAtEnd) {
        fields_.clear();
        scratch_.clear();
        fieldCount_ = 0;
        problem_ = Problem::None;
        quotedEmpty_ = false;
        const char* const base = data_;
        const char* p = base + begin_;
        // The window ends at the record limit; a record cut there is cut
        // at the limit whatever follows.
        const std::size_t avail = end_ - begin_;
        const bool clipped = avail > limit_;
        const char* const e = p + (clipped ? limit_ : avail);
        const bool atEnd = (tail_ && !clipped) || cutAtEnd;
        if (p == e) return atEnd ? Result::End : Result::NeedMore;
        long newlines = 0;
        const char d = delimiter_;
        for (;;) {
            if (!literal && p != e && *p == '"') {
                // A quoted field: "" is one quote, line ends are kept.
                const char* q = p + 1;
                const char* seg = q;
                bool copied = false;
                std::size_t scratchStart = scratch_.size();
                const char* close = nullptr;
                for (;;) {
                    const void* hit = std::memchr(q, '"', static_cast<std::size_t>(e - q));
                    if (!hit) return atEnd ? Result::Unterminated : Result::NeedMore;
                    const char* k = static_cast<const char*>(hit);
                    if (k + 1 == e && !atEnd) return Result::NeedMore;
                    if (k + 1 != e && k[1] == '"') {
                        scratch_.append(seg, static_cast<std::size_t>(k + 1 - seg));
                        copied = true;
                        q = k + 2;
                        seg = q;
                        continue;
                    }
                    close = k;
                    break;
                }
                newlines += std::count(p + 1, close, '\n');
                const char* r = close + 1;
                if (r != e && *r != d && *r != '\n' && *r != '\r') {
                    // Text after the closing quote: kept as it stands.
                    Flag(Problem::StrayQuote);
                    scratch_.append(seg, static_cast<std::size_t>(close - seg));
                    seg = r;
                    while (r != e && *r != d && *r != '\n' && *r != '\r')
                        ++r;
                    if (r == e && !atEnd) return Result::NeedMore;
                    scratch_.append(seg, static_cast<std::size_t>(r - seg));
                    Push(scratchStart, scratch_.size() - scratchStart, true,
                         MarksOf(std::string_view(scratch_).substr(scratchStart)));
                } else if (copied) {
                    scratch_.append(seg, static_cast<std::size_t>(close - seg));
                    Push(scratchStart, scratch_.size() - scratchStart, true,
                         MarksOf(std::string_view(scratch_).substr(scratchStart)));
                } else {
                    Push(static_cast<std::size_t>(p + 1 - base),
                         static_cast<std::size_t>(close - p - 1), false,
                         MarksOf(std::string_view(p + 1, static_cast<std::size_t>(close - p - 1))));
                    if (close == p + 1) quotedEmpty_ = true;
                }
                p = r;
            } else {
                const char* r = p;
                std::uint8_t marks = 0;
                ScanField(r, e, marks);
                if (r == e && !atEnd) return Result::NeedMore;
                // A quote inside an unquoted field is kept as it stands.
                if (marks & kQuote) Flag(Problem::StrayQuote);
                Push(static_cast<std::size_t>(p - base), static_cast<std::size_t>(r - p), false,
                     marks);
                p = r;
            }
            // p is at a delimiter, a line end or the end.
            if (p == e) break;
            if (*p == d) {
                ++p;
                if (p == e && !atEnd) return Result::NeedMore;
                if (p == e) {
                    Push(static_cast<std::size_t>(p - base), 0, false, 0);
                    break;
                }
                continue;
            }
            if (*p == '\r') {
                if (p + 1 == e && !atEnd) return Result::NeedMore;
                p += (p + 1 != e && p[1] == '\n') ? 2 : 1;
            } else {
                ++p;
            }
            ++newlines;
            break;
        }
        const std::size_t used = static_cast<std::size_t>(p - (base + begin_));
        recordLine_ = nextLine_;
        nextLine_ += newlines;
        if (newlines == 0) ++nextLine_; // the last line without a line end
        begin_ += used;
        consumed_ += used;
        return Result::Record;
    }

    // Moves r to the first delimiter or line end before e (or to e),
    // adding the classes of the characters passed to marks.
    void ScanField(const char*& r, const char* e, std::uint8_t& marks) const {
#if defined(__SSE2__)
        // Sixteen characters at a time while that many are left: the
        // fields of a table of numbers mostly end within one such look.
        const __m128i delimiter = _mm_set1_epi8(delimiter_);
        const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
        while (e - r >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r));
            const auto is = [&v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
            const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, delimiter), _mm_cmpeq_epi8(v, lf)),
                             _mm_cmpeq_epi8(v, cr))));
            // The characters before the first stop (all sixteen without one).
            const unsigned held = ((stops & (0u - stops)) - 1u) & 0xFFFFu;
            const __m128i comma = is(','), point = is('.');
            const __m128i sign =
                _mm_or_si128(_mm_or_si128(is('+'), is('-')), _mm_or_si128(is('e'), is('E')));
            const __m128i fromZero = _mm_sub_epi8(v, _mm_set1_epi8('0'));
            const __m128i digit =
                _mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(9)), fromZero);
            const __m128i plain = _mm_or_si128(_mm_or_si128(digit, _mm_or_si128(is(' '), is('\t'))),
                                               _mm_or_si128(_mm_or_si128(sign, comma), point));
            const auto any = [held](__m128i m) {
                return (static_cast<unsigned>(_mm_movemask_epi8(m)) & held) != 0;
            };
            if (any(comma)) marks |= kComma;
            if (any(point)) marks |= kPoint;
            if (any(sign)) marks |= kSign;
            if ((~static_cast<unsigned>(_mm_movemask_epi8(plain)) & held) != 0) marks |= kOther;
            if (any(is('"'))) marks |= kQuote;
            if (stops) {
                r += __builtin_ctz(stops);
                return;
            }
            r += 16;
        }
#endif
        for (; r != e; ++r) {
            const std::uint8_t k = classes_[static_cast<unsigned char>(*r)];
            if (k & kStop) break;
            marks |= k;
        }
    }

    std::FILE* file_ = nullptr;
    char delimiter_;
    std::size_t limit_;
    std::array<std::uint8_t, 256> classes_{};
    std::array<std::uint8_t, 256> quoted_{};
    std::vector<char> buf_;
    const char* data_ = nullptr; // the window: buf_, or the bytes viewed
    std::size_t begin_ = 0, end_ = 0;
    bool eof_ = false;  // nothing more comes into the window
    bool tail_ = false; // the window ends where the input does
    bool incomplete_ = false;
    bool failed_ = false;
    bool bomChecked_ = false;
    bool quotedEmpty_ = false;
    std::vector<FieldRef> fields_;
    std::size_t fieldCount_ = 0;
    std::string scratch_;
    Problem problem_ = Problem::None;
    long recordLine_ = 1, nextLine_ = 1;
    std::uint64_t consumed_ = 0, total_ = 0;
};

bool IsDateLabel(std::string_view label) {
    label = TrimBlanks(label);
    for (std::string_view w : {"date", "datetime", "timestamp", "day"})
        if (EqualsIgnoringCase(label, w)) return true;
    return false;
}

// The line numbers of the dates of one kind that could not be converted,
// for the message that names them.
struct DateLines {
    std::vector<long> first; // the first few
    long count = 0;
    void Add(long line) {
        if (first.size() < 5) first.push_back(line);
        ++count;
    }
    // "line 7", "lines 3, 9 and 12", "lines 3, 9, 12, 14, 20 and 31 more"
    std::string Text() const {
        std::string out = count == 1 ? "line " : "lines ";
        for (std::size_t i = 0; i < first.size(); ++i) {
            if (i > 0)
                out += (i + 1 == first.size() && count == static_cast<long>(first.size())) ? " and "
                                                                                           : ", ";
            out += std::to_string(first[i]);
        }
        if (count > static_cast<long>(first.size()))
            out += " and " + std::to_string(count - static_cast<long>(first.size())) + " more";
        return out;
    }
};

// The input as views of whole records for the chunked reading: bytes in
// memory, or a file read in blocks, each block's parts on the worker
// threads. What a view leaves unused comes first in the next.
class CsvBlocks {
public:
    explicit CsvBlocks(std::string_view bytes) : bytes_(bytes), total_(bytes.size()) {}
    CsvBlocks(int fd, std::uint64_t size) : fd_(fd), total_(size) {}

    // The bytes from the first one not yet used on, at least want more
    // than were kept (more when what was kept is long, so that a long
    // record is looked at a logarithmic number of times); atEnd says they
    // end where the input does. False when nothing is left or a read failed.
    // alongside: count more calls of its work, made on the threads that
    // read (when nothing is read, before Next returns); may be null.
    struct Alongside {
        std::size_t count = 0;
        std::function<void(std::size_t)> work;
        bool ran = false;
    };
    bool Next(std::size_t want, unsigned threads, std::string_view& view, bool& atEnd,
              Alongside* alongside = nullptr) {
        want = std::max(want, kept_);
        if (alongside && alongside->count == 0) alongside = nullptr;
        if (alongside && (fd_ < 0 || done_)) {
            RunParallel(alongside->count, threads, alongside->work);
            alongside->ran = true;
            alongside = nullptr;
        }
        if (fd_ < 0) {
            if (offset_ >= bytes_.size()) return false;
            view = bytes_.substr(static_cast<std::size_t>(offset_), kept_ + want);
            atEnd = offset_ + view.size() >= bytes_.size();
            last_ = view.size();
            return true;
        }
        if (kept_ == 0 && done_) return false;
        if (!done_) Read(want, threads, alongside);
        if (failed_) return false;
        view = std::string_view(buf_.get(), held_);
        atEnd = done_;
        last_ = held_;
        return held_ > 0;
    }
    // The bytes of the last view from from on were not used.
    void Keep(std::size_t from) {
        offset_ += from;
        kept_ = last_ - from;
        if (fd_ >= 0 && from > 0 && kept_ > 0) std::memmove(buf_.get(), buf_.get() + from, kept_);
        held_ = kept_;
    }
    bool Failed() const { return failed_; }
    // Whether the last view reached the input's end and all of it was
    // used: then the buffer goes (its pages serve the blocks allocated
    // next) and Next gives nothing more.
    void ReleaseIfDone() {
        if (fd_ < 0 || !done_ || kept_ != 0) return;
        buf_.reset();
        capacity_ = held_ = last_ = 0;
    }
    // The bytes before the last view, and the input's size.
    std::uint64_t Consumed() const { return offset_; }
    std::uint64_t Total() const { return total_; }
    // A file's records end within the limit, as the one-thread reading
    // has them; bytes in memory are looked at whole.
    std::size_t RecordLimit() const { return fd_ < 0 ? SIZE_MAX : kRecordLimit; }

private:
    // Appends up to want bytes of the file, in parts read at once.
    void Read(std::size_t want, unsigned threads, Alongside* alongside) {
        const std::size_t need = kept_ + want;
        if (need > capacity_) {
            // Not value-initialised: the reads fill what is used. A large
            // buffer given back is kept mapped for the columns that follow.
            Buffer grown(static_cast<char*>(AllocateBlock(need)));
            if (kept_ > 0) std::memcpy(grown.get(), buf_.get(), kept_);
            buf_ = std::move(grown);
            capacity_ = need;
        }
        const std::uint64_t from = offset_ + kept_;
        constexpr std::size_t kPart = std::size_t{1} << 20;
        const std::size_t parts = (want + kPart - 1) / kPart;
        std::vector<std::size_t> got(parts, 0);
        std::vector<char> bad(parts, 0);
        const std::size_t extra = alongside ? alongside->count : 0;
        if (alongside) alongside->ran = true;
        RunParallel(parts + extra, threads, [&](std::size_t task) {
            if (task < extra) {
                alongside->work(task);
                return;
            }
            const std::size_t i = task - extra;
            const std::size_t begin = i * kPart, end = std::min(want, begin + kPart);
            char* out = buf_.get() + kept_;
            std::size_t at = begin;
            while (at < end) {
                const ssize_t n = ::pread(fd_, out + at, end - at, static_cast<off_t>(from + at));
                if (n < 0) {
                    if (errno == EINTR) continue;
                    bad[i] = 1;
                    break;
                }
                if (n == 0) break;
                at += static_cast<std::size_t>(n);
            }
            got[i] = at - begin;
        });
        std::size_t added = 0;
        for (std::size_t i = 0; i < parts; ++i) {
            if (bad[i]) {
                failed_ = true;
                return;
            }
            added += got[i];
            if (got[i] < std::min(want, (i + 1) * kPart) - i * kPart) {
                // A short part ends the file (it may have shrunk meanwhile).
                done_ = true;
                break;
            }
        }
        held_ = kept_ + added;
    }

    // The pages of a buffer given back serve the columns' blocks next.
    struct Free {
        void operator()(char* p) const noexcept { FreeBlockInParts(p); }
    };
    using Buffer = std::unique_ptr<char[], Free>;
    std::string_view bytes_;
    int fd_ = -1;
    Buffer buf_;
    std::size_t capacity_ = 0;
    std::size_t held_ = 0; // bytes of buf_ in the view
    std::size_t kept_ = 0; // of those, left from the view before
    std::size_t last_ = 0;
    std::uint64_t offset_ = 0; // the view's first byte in the input
    std::uint64_t total_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

// Where chunks of about chunkBytes start in bytes that start with a record:
// after a line end outside quotes, as counting the quotes from the start
// tells (true of every file whose quotes all open or close fields). A wrong
// guess costs time only: each chunk is checked against where the records
// before it end. The first start is 0.
std::vector<std::size_t> ChunkStarts(std::string_view bytes, std::size_t chunkBytes,
                                     unsigned threads) {
    const std::size_t n = bytes.size();
    const std::size_t k = chunkBytes == 0 ? 1 : std::max<std::size_t>(1, n / chunkBytes);
    std::vector<std::size_t> starts{0};
    if (k == 1) return starts;
    std::vector<std::size_t> nominal(k + 1), quotes(k, 0);
    for (std::size_t i = 0; i <= k; ++i)
        nominal[i] = static_cast<std::size_t>(static_cast<unsigned __int128>(n) * i / k);
    RunParallel(k, threads, [&](std::size_t i) {
        // memchr leaps over the long runs without quotes.
        const char* p = bytes.data() + nominal[i];
        const char* const end = bytes.data() + nominal[i + 1];
        std::size_t count = 0;
        while (p != end) {
            const void* hit = std::memchr(p, '"', static_cast<std::size_t>(end - p));
            if (!hit) break;
            ++count;
            p = static_cast<const char*>(hit) + 1;
        }
        quotes[i] = count;
    });
    bool inside = false;
    for (std::size_t i = 1; i < k; ++i) {
        inside ^= (quotes[i - 1] & 1) != 0;
        std::size_t p = std::max(nominal[i], starts.back());
        const std::size_t end = nominal[i + 1];
        bool in = inside;
        std::size_t cut = 0;
        if (!in && quotes[i] == 0) {
            const void* hit = std::memchr(bytes.data() + p, '\n', end - p);
            if (hit)
                cut = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes.data()) + 1;
        }
        for (; cut == 0 && p < end; ++p) {
            const char c = bytes[p];
            if (c == '"') {
                in = !in;
            } else if (!in && (c == '\n' || c == '\r')) {
                cut = p + 1;
                if (c == '\r' && cut < n && bytes[cut] == '\n') ++cut;
            }
        }
        if (cut > starts.back() && cut < n) starts.push_back(cut);
    }
    return starts;
}

// How many numbers and texts a column holds, and the first text's line.
struct ColumnTally {
    std::uint32_t numbers = 0;
    std::uint32_t texts = 0;
    long firstText = 0;
    long firstGrouped = 0;
};

// What reading rows finds besides their cells: the first problem, each
// field's tally, the dates that were kept as text and the widest row.
// Rows read in chunks each have their own, taken up in order.
struct RowState {
    Problem problem = Problem::None;
    long problemLine = 0;
    std::vector<ColumnTally> tallies;
    DateLines outsideYears, noSuchDay;
    std::int32_t widest = 0;
    char number[64];

    void Note(Problem p, long line) {
        if (p == Problem::None || problem != Problem::None) return;
        problem = p;
        problemLine = line;
    }
    // Takes up the state of the rows that follow, whose line numbers count
    // from 1 at line first.
    void Follow(const RowState& later, long first) {
        const auto at = [first](long line) { return line > 0 ? line + first - 1 : 0; };
        Note(later.problem, at(later.problemLine));
        if (tallies.size() < later.tallies.size()) tallies.resize(later.tallies.size());
        for (std::size_t i = 0; i < later.tallies.size(); ++i) {
            ColumnTally& t = tallies[i];
            const ColumnTally& u = later.tallies[i];
            if (t.texts == 0 && u.texts > 0) t.firstText = at(u.firstText);
            if (t.firstGrouped == 0) t.firstGrouped = at(u.firstGrouped);
            t.numbers += u.numbers;
            t.texts += u.texts;
        }
        for (DateLines* d : {&outsideYears, &noSuchDay}) {
            const DateLines& e = d == &outsideYears ? later.outsideYears : later.noSuchDay;
            for (long line : e.first)
                if (d->first.size() < 5) d->first.push_back(at(line));
            d->count += e.count;
        }
        widest = std::max(widest, later.widest);
    }
};

// Rows written straight into the grid, on one thread.
struct GridCells {
    Grid& grid;
    // Column c exists (EnsureCols), or grows by doubling to hold it.
    void Room(std::int32_t c) {
        if (c >= grid.Cols()) grid.SetCols(c + 1);
    }
    void Grow(std::int32_t c) {
        if (c >= grid.Cols()) Room(std::max(c, grid.Cols() * 2 - 1));
    }
    // Grow, field by field, has it.
    void RowRoom(std::int32_t) {}
    void Put(std::int32_t r, std::int32_t c, std::string_view text) { grid.SetCell(r, c, text); }
    void PutDate(std::int32_t r, std::int32_t c, const CsvDate& d) {
        char text[16];
        Put(r, c, std::string_view(text, DateChars(d, text)));
    }
};

// The whole numbers a chunk's column held from its first row on, while
// it held nothing else: such a column keeps them as numbers (see
// CellColumn::TryNumbers) without ever writing their texts.
struct WholeRun {
    std::vector<float, BlockAllocator<float>> values;
    bool texts = false; // the column holds texts from now on
};

// Rows of a chunk, into columns of their own (by grid column) that the
// grid adopts later; rows count from 0.
struct ChunkCells {
    std::vector<CellColumn>& columns;
    std::vector<WholeRun>& wholes;
    std::size_t expectRows = 0; // what the chunk likely holds, for the first page
    void Room(std::int32_t c) {
        if (static_cast<std::size_t>(c) >= columns.size()) {
            columns.resize(static_cast<std::size_t>(c) + 1);
            wholes.resize(columns.size());
        }
    }
    // Row makes room for the whole row at once (RowRoom).
    void Grow(std::int32_t) {}
    void RowRoom(std::int32_t c) { Room(c); }
    void Put(std::int32_t r, std::int32_t c, std::string_view text) {
        const std::size_t i = static_cast<std::size_t>(c);
        WholeRun& run = wholes[i];
        if (!run.texts) {
            float value = 0;
            if (static_cast<std::size_t>(r) == run.values.size() &&
                CellColumn::WholeNumber(text, value)) {
                if (run.values.empty() && expectRows > 0)
                    run.values.reserve(expectRows + expectRows / 8 + 16);
                run.values.push_back(value);
                return;
            }
            Spill(i);
        }
        Text(columns[i], r, text);
    }
    // A date cell: its value straight into a run of whole numbers when
    // its text would be one (six or seven digits, no blank after them).
    void PutDate(std::int32_t r, std::int32_t c, const CsvDate& d) {
        const std::size_t i = static_cast<std::size_t>(c);
        WholeRun& run = wholes[i];
        const std::int32_t value = (d.year - 1900) * 10000 + d.month * 100 + d.day;
        if (!run.texts && static_cast<std::size_t>(r) == run.values.size() && value >= 100000 &&
            value <= 9999999) {
            if (run.values.empty() && expectRows > 0)
                run.values.reserve(expectRows + expectRows / 8 + 16);
            run.values.push_back(static_cast<float>(value));
            return;
        }
        char text[16];
        Put(r, c, std::string_view(text, DateChars(d, text)));
    }
    // The column's whole numbers become the texts they stand for.
    void Spill(std::size_t i) {
        WholeRun& run = wholes[i];
        run.texts = true;
        char buf[16];
        for (std::size_t k = 0; k < run.values.size(); ++k) {
            const int n = std::snprintf(buf, sizeof buf, "%d", static_cast<int>(run.values[k]));
            Text(columns[i], static_cast<std::int32_t>(k),
                 std::string_view(buf, static_cast<std::size_t>(n)));
        }
        decltype(run.values)().swap(run.values);
    }
    void Text(CellColumn& column, std::int32_t r, std::string_view text) {
        // Room for what this column's share suggests the chunk holds, so
        // that it mostly fills one page.
        if (column.Pages() == 0 && expectRows > 0) {
            column.ReserveText(expectRows * (text.size() + 1) / 8 * 9 + 64);
            column.ReserveRows(static_cast<std::int32_t>(expectRows + expectRows / 8 + 16));
        }
        column.SetNext(r, text);
    }
};

// One chunk of records read apart: from start (a record start, if the
// guess was right) to the first record start at or after its stop.
struct ChunkPart {
    std::size_t start = 0;
    std::size_t end = 0;     // where its records end (a record start)
    long lines = 0;          // the lines they take
    std::int32_t rows = 0;   // records read as rows
    bool incomplete = false; // a record runs past the bytes in view
    bool capped = false;     // stopped at the row limit
    std::vector<CellColumn> columns;
    RowState state;
};

class CsvLoad {
public:
    CsvLoad(Workbook& wb, const CsvOptions& options, const LoadRequest& request, Messages& messages)
        : wb_(wb), o_(options), request_(request), messages_(messages) {
        const std::uint8_t otherMark = o_.decimalComma ? kPoint : kComma;
        // Fields without any of these marks are plain numbers.
        slow_ = kOther | kSign | otherMark | (o_.decimalComma ? kComma : 0);
        if (o_.thousands == ',')
            slow_ |= kComma;
        else if (o_.thousands == '.')
            slow_ |= kPoint;
        else if (o_.thousands)
            allSlow_ = true;
        for (const std::string& v : o_.naValues) {
            const std::string_view t = TrimBlanks(v);
            if (t.empty()) continue;
            const auto first = static_cast<unsigned char>(t[0]);
            na_[first].push_back(t);
            if (t.size() < 64)
                naLengths_[first] |= std::uint64_t{1} << t.size();
            else
                naLengths_[first] = ~std::uint64_t{0};
            // A missing-value text that reads as a plain number is looked
            // for in every field.
            std::uint8_t marks = 0;
            for (char ch : t)
                marks |= ch == ','                                 ? kComma
                         : ch == '.'                               ? kPoint
                         : (ch >= '0' && ch <= '9') || IsBlank(ch) ? std::uint8_t{0}
                                                                   : kOther;
            if (!(marks & slow_)) allSlow_ = true;
        }
        if (!o_.naValues.empty()) {
            // Blanks before a field are looked past.
            naLengths_[static_cast<unsigned char>(' ')] = ~std::uint64_t{0};
            naLengths_[static_cast<unsigned char>('\t')] = ~std::uint64_t{0};
        }
        if (o_.thousands == ',')
            thousandsMark_ = kComma;
        else if (o_.thousands == '.')
            thousandsMark_ = kPoint;
        // Digits with a decimal comma that is no missing-value text.
        commaFast_ = o_.decimalComma && !allSlow_;
    }

    // Record by record, on this thread.
    bool Run(CsvRecords& records, std::int32_t rowLimit) {
        wb_.lastUsedColumn = 0;
        RowState state;
        GridCells grid{wb_.data};
        std::int32_t r = 0;
        std::uint32_t tick = 0;
        bool first = true;
        while ((rowLimit <= 0 || r < rowLimit) && records.Next()) {
            state.Note(records.RecordProblem(), records.LineNumber());
            if (first) {
                first = false;
                if (First(records, state)) continue;
            } else if (records.Count() != expected_) {
                state.Note(Problem::Ragged, records.LineNumber());
            }
            if (r >= gridRowLimit) break;
            ++r;
            if (r >= wb_.data.Rows()) {
                // Grown by doubling, fitted at the end.
                const std::int64_t doubled = std::int64_t{wb_.data.Rows()} * 2;
                wb_.data.SetRows(static_cast<std::int32_t>(
                    std::max<std::int64_t>(r + 1, std::min<std::int64_t>(doubled, gridRowLimit))));
            }
            state.widest = std::max(state.widest, Row(records, r, state, grid));
            if (request_.progress && ++tick % kProgressEvery == 0 &&
                !request_.progress(records.Consumed(), records.Total()))
                return false;
        }
        if (records.Failed()) {
            messages_.Inform(kReadFailed);
            return false;
        }
        Finish(state, r, 1);
        return true;
    }

    // In blocks of records, each cut into chunks that worker threads read
    // into columns of their own; the grid then adopts them in order. The
    // workbook and the messages are those of Run.
    bool RunChunked(CsvBlocks& blocks, const RowLoading& loading) {
        wb_.lastUsedColumn = 0;
        const unsigned threads = std::max(loading.threads, 1u);
        std::size_t chunkBytes = loading.chunkBytes;
        // A block of a chunk a thread, as chunks of a given size have it.
        std::size_t blockBytes = chunkBytes * threads;
        if (chunkBytes == 0) {
            const std::uint64_t total = blocks.Total();
            const std::uint64_t share = total / (std::uint64_t{threads} * kChunksPerThread);
            chunkBytes = static_cast<std::size_t>(
                std::clamp<std::uint64_t>(share, std::uint64_t{256} << 10, std::uint64_t{1} << 20));
            // Many chunks a block, so that the threads end it together,
            // and few blocks, each of which waits for its slowest chunk;
            // no short block at the end.
            blockBytes = std::max(chunkBytes * threads,
                                  std::min(chunkBytes * threads * kChunksPerThread, kBlockLimit));
            if (total <= std::max<std::uint64_t>(blockBytes + blockBytes / 4, kWholeFileLimit))
                blockBytes = static_cast<std::size_t>(total) + 1;
        }
        const std::size_t limit = blocks.RecordLimit();
        RowState state;
        GridCells grid{wb_.data};
        std::int32_t r = 0;
        long line = 1; // the line of the next record
        bool first = true, reserved = false;
        // A block's chunks are taken into the grid while the next block is
        // read, before its chunks are read in their place.
        std::vector<ChunkPart> parts;
        struct Taking {
            std::vector<std::pair<std::size_t, std::int32_t>> taken; // part, first row
            bool pending = false;
            std::int32_t widestCol = 0;
            std::int32_t reserveRows = 0;
            std::int32_t lastRow = 0;
        } taking;
        CsvBlocks::Alongside adopt;
        adopt.work = [&](std::size_t j) {
            const std::size_t c = j + 1;
            // On the column's own thread: the fresh pages are touched
            // there, not one column after another.
            if (taking.reserveRows > 0)
                wb_.data.ReserveRows(static_cast<std::int32_t>(c), taking.reserveRows);
            for (const auto& [i, row] : taking.taken)
                if (c < parts[i].columns.size())
                    wb_.data.AdoptRows(static_cast<std::int32_t>(c), row,
                                       std::move(parts[i].columns[c]));
        };
        // After the work of adopt ran: what the block's chunks held is shown.
        const auto doneTaking = [&] {
            if (!taking.pending) return;
            if (!taking.taken.empty() && taking.lastRow >= taking.taken.front().second)
                wb_.data.CellsReplaced(taking.taken.front().second, 1, taking.lastRow,
                                       taking.widestCol);
            for (ChunkPart& part : parts)
                part = ChunkPart{};
            taking = Taking{};
            adopt.count = 0;
            adopt.ran = false;
        };
        const auto takeNow = [&](unsigned use) {
            if (adopt.count && !adopt.ran) RunParallel(adopt.count, use, adopt.work);
            doneTaking();
        };
        std::string_view view;
        bool atEnd = false;
        while (blocks.Next(blockBytes, threads, view, atEnd, &adopt)) {
            doneTaking();
            std::size_t at = 0;
            if (first) {
                // The first record (labels, or the first row) sets what
                // the chunks are read by.
                CsvRecords records(view, o_.delimiter, atEnd, limit);
                if (!records.Next()) {
                    if (records.Incomplete()) {
                        blocks.Keep(0);
                        continue;
                    }
                    break;
                }
                first = false;
                state.Note(records.RecordProblem(), records.LineNumber());
                if (!First(records, state)) {
                    GrowRows(1);
                    r = 1;
                    state.widest = std::max(state.widest, Row(records, 1, state, grid));
                }
                at = static_cast<std::size_t>(records.Consumed());
                line = records.NextLine();
            }
            const std::string_view rest = view.substr(at);
            // A small block costs less in turn than threads cost to start.
            const unsigned use = rest.size() >= kThreadedBlock ? threads : 1;
            const std::vector<std::size_t> starts = ChunkStarts(rest, chunkBytes, use);
            const std::size_t k = starts.size();
            const auto stopOf = [&](std::size_t i) {
                return i + 1 < k ? starts[i + 1] : rest.size();
            };
            if (parts.size() < k) parts.resize(k);
            RunParallel(k, use, [&](std::size_t i) {
                parts[i] = ChunkPart{};
                ReadChunk(rest, atEnd, limit, starts[i], stopOf(i), gridRowLimit, parts[i]);
            });
            // Each chunk holds if it starts where the records before it
            // end; one that does not is read again from there.
            std::vector<std::pair<std::size_t, std::int32_t>> taken; // part, first row
            std::size_t done = 0;
            bool stop = false, more = true;
            std::int32_t widestCol = 0;
            for (std::size_t i = 0; i < k && more; ++i) {
                ChunkPart& part = parts[i];
                if (part.start != done || part.rows > gridRowLimit - r) {
                    if (done >= stopOf(i)) continue;
                    part = ChunkPart{};
                    ReadChunk(rest, atEnd, limit, done, stopOf(i), gridRowLimit - r, part);
                }
                taken.emplace_back(i, r + 1);
                r += part.rows;
                state.Follow(part.state, line);
                line += part.lines;
                done = part.end;
                widestCol = std::max(widestCol, static_cast<std::int32_t>(part.columns.size()) - 1);
                if (part.capped) stop = true;
                more = !part.capped && !part.incomplete;
            }
            const std::uint64_t used = blocks.Consumed() + at + done;
            if (!stop) {
                // The chunks hold their own texts: the view is done with.
                blocks.Keep(at + done);
                blocks.ReleaseIfDone();
            }
            GrowRows(r);
            if (widestCol > 0) grid.Room(widestCol);
            std::int32_t reserveRows = 0;
            if (!reserved && r > 1) {
                // The whole file's rows at this block's bytes per row, a
                // little over: references then never move while it grows.
                // A block that ends the input holds them all: no more (the
                // blocks then fit in what the read buffer gave back).
                const double perRow = static_cast<double>(used) / r;
                const double estimate = static_cast<double>(blocks.Total()) / perRow * 1.05 + 64;
                reserveRows = atEnd || stop             ? r + 1
                              : estimate > gridRowLimit ? gridRowLimit
                                                        : static_cast<std::int32_t>(estimate);
                reserved = true;
            }
            // Taken into the grid while the next block is read.
            taking.taken = std::move(taken);
            taking.pending = true;
            taking.widestCol = widestCol;
            taking.reserveRows = reserveRows;
            taking.lastRow = r;
            adopt.count = static_cast<std::size_t>(widestCol);
            if (stop) break;
            if (request_.progress && !request_.progress(blocks.Consumed(), blocks.Total())) {
                takeNow(use);
                return false;
            }
        }
        takeNow(threads);
        if (blocks.Failed()) {
            messages_.Inform(kReadFailed);
            return false;
        }
        Finish(state, r, threads);
        return true;
    }

private:
    // The first record: the labels (true), or the first row's count.
    bool First(const CsvRecords& records, RowState& state) {
        expected_ = records.Count();
        if (!o_.header) return false;
        Labels(records);
        state.widest = std::max(state.widest, GridColumn(records.Stored()) - 1);
        return true;
    }

    void GrowRows(std::int32_t r) {
        if (r + 1 > wb_.data.Rows()) wb_.data.SetRows(r + 1);
    }

    // The records of bytes[start, ...) that start before stop, as rows of
    // part; at most maxRows of them, the next one noted as the one-thread
    // reading notes it before it stops.
    void ReadChunk(std::string_view bytes, bool atEnd, std::size_t limit, std::size_t start,
                   std::size_t stop, std::int32_t maxRows, ChunkPart& part) const {
        part.start = start;
        CsvRecords records(bytes.substr(start), o_.delimiter, atEnd, limit, false);
        std::vector<WholeRun> wholes(part.columns.size());
        ChunkCells cells{part.columns, wholes};
        RowState& state = part.state;
        std::int32_t r = 0;
        while (records.NextBefore(stop - start)) {
            state.Note(records.RecordProblem(), records.LineNumber());
            if (records.Count() != expected_) state.Note(Problem::Ragged, records.LineNumber());
            if (r >= maxRows) {
                part.capped = true;
                break;
            }
            if (r == 0 && records.Consumed() > 0)
                cells.expectRows =
                    static_cast<std::size_t>((stop - start) / records.Consumed() + 1);
            state.widest = std::max(state.widest, Row(records, r, state, cells));
            ++r;
        }
        part.rows = r;
        part.end = start + static_cast<std::size_t>(records.Consumed());
        part.lines = records.NextLine() - 1;
        part.incomplete = records.Incomplete();
        for (std::size_t c = 0; c < part.columns.size(); ++c) {
            CellColumn& column = part.columns[c];
            WholeRun& run = wholes[c];
            if (!run.texts && !run.values.empty()) {
                if (run.values.size() == static_cast<std::size_t>(r)) {
                    column.TakeWholeNumbers(std::move(run.values));
                    continue;
                }
                cells.Spill(c); // rows without a number after them
            }
            column.Resize(r);
            column.TrimText();
            // A column of plain numbers keeps them in place of their texts.
            column.TryNumbers();
        }
    }

    void Finish(RowState& state, std::int32_t r, unsigned threads) {
        wb_.data.SetRows(std::max(r + 1, 2));
        wb_.rowCount = wb_.data.Rows();
        const std::int32_t widest = state.widest;
        wb_.lastUsedColumn = widest;
        const std::int32_t cols = std::max(widest + 1, std::int32_t{20});
        if (wb_.data.Cols() != cols && (wb_.data.Cols() < cols || wb_.data.Cols() > 20))
            wb_.data.SetCols(cols);
        wb_.columnCount = wb_.data.Cols();
        // Columns without a label of their own keep their letter names.
        for (std::int32_t c = 1; c < wb_.data.Cols(); ++c)
            if (TrimBlanks(wb_.data.Cell(0, c)).empty()) wb_.data.SetCell(0, c, ColumnLetters(c));
        SetRoles(widest);
        ClockTimes(threads);
        // A column of numbers with a text among them: the first such line.
        for (const ColumnTally& t : state.tallies) {
            const long line = t.texts > 0 && t.numbers > t.texts ? t.firstText : t.firstGrouped;
            if (line > 0 && (state.problem == Problem::None || line < state.problemLine)) {
                state.problem = Problem::NotANumber;
                state.problemLine = line;
            }
        }
        if (state.problem != Problem::None) {
            char buf[256];
            std::snprintf(buf, sizeof buf,
                          "Warning - line %ld of the CSV file holds %s.  The file was read as far "
                          "as it could be; check the table from that line on.",
                          state.problemLine, ProblemText(state.problem));
            messages_.Inform(buf);
        }
        const DateLines& outsideYears = state.outsideYears;
        const DateLines& noSuchDay = state.noSuchDay;
        if (outsideYears.count > 0 || noSuchDay.count > 0) {
            std::string text = "Warning -";
            char years[64];
            std::snprintf(years, sizeof years, " (%d to %d)", kCsvFirstYear, kCsvLastYear);
            if (outsideYears.count > 0)
                text += " " + outsideYears.Text() + " of the CSV file " +
                        (outsideYears.count == 1 ? "holds a date" : "hold dates") +
                        " outside the years the workbook's dates hold" + years + ".";
            if (noSuchDay.count > 0)
                text += std::string(outsideYears.count > 0 ? "  " : " ") + noSuchDay.Text() +
                        " of the CSV file " +
                        (noSuchDay.count == 1 ? "holds a date" : "hold dates") +
                        " that the calendar does not have (a day past the end of its month).";
            text += "  Those dates were kept as text; every other date was converted.";
            messages_.Inform(text);
        }
    }

    bool IsNa(std::string_view f) const {
        auto first = static_cast<unsigned char>(f[0]);
        if (!(naLengths_[first] >> std::min<std::size_t>(f.size(), 63) & 1)) return false;
        if (IsBlank(f[0])) {
            f = TrimBlanks(f);
            if (f.empty()) return false;
            first = static_cast<unsigned char>(f[0]);
        }
        for (std::string_view v : na_[first])
            if (v == f) return true;
        // Blanks after a field are looked past too.
        if (IsBlank(f.back())) {
            f = TrimBlanks(f);
            for (std::string_view v : na_[first])
                if (v == f) return true;
        }
        return false;
    }

    // The grid column of field i: the time column sits after the dates.
    std::int32_t GridColumn(std::size_t i) const {
        std::int32_t c = static_cast<std::int32_t>(i) + 1;
        if (o_.timeColumn && o_.dateColumn >= 0 && static_cast<std::int32_t>(i) > o_.dateColumn)
            ++c;
        return c;
    }

    void EnsureCols(std::int32_t c) {
        if (c >= wb_.data.Cols()) wb_.data.SetCols(c + 1);
    }

    void Labels(const CsvRecords& records) {
        const std::size_t n = records.Stored();
        EnsureCols(GridColumn(n == 0 ? 0 : n - 1) + 1);
        for (std::size_t i = 0; i < n; ++i) {
            const std::int32_t c = GridColumn(i);
            EnsureCols(c);
            wb_.data.SetCell(0, c, records.Field(i));
            // A column of clock times ("09:30", as this program writes
            // the time role) is read back to the workbook's time cells.
            if (clockColumn_ == kNoColumn && static_cast<std::int32_t>(i) != o_.dateColumn &&
                EqualsIgnoringCase(TrimBlanks(records.Field(i)), "time"))
                clockColumn_ = i;
            if (o_.timeColumn && static_cast<std::int32_t>(i) == o_.dateColumn) {
                EnsureCols(c + 1);
                wb_.data.SetCell(0, c + 1, "time");
            }
        }
    }

    // Writes one data row; returns the last grid column it reaches.
    template <class Cells>
    std::int32_t Row(const CsvRecords& records, std::int32_t r, RowState& state,
                     Cells& cells) const {
        const std::size_t n = records.Stored();
        if (state.tallies.size() < n) state.tallies.resize(n);
        if (n > 0) cells.RowRoom(GridColumn(n - 1));
        std::int32_t last = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::int32_t c = GridColumn(i);
            cells.Grow(c);
            const std::string_view f = records.Field(i);
            if (static_cast<std::int32_t>(i) == o_.dateColumn) {
                last = std::max(last, DateCell(f, r, c, records.LineNumber(), state, cells));
                continue;
            }
            if (f.empty()) continue;
            last = c;
            const std::uint8_t marks = records.Marks(i);
            // Most fields are plain numbers and need no closer look (a
            // clock time's colon sends it on).
            if (!(marks & slow_) && !allSlow_) {
                ++state.tallies[i].numbers;
                cells.Put(r, c, f);
                continue;
            }
            std::size_t len = 0;
            if (commaFast_ && (marks & slow_) == kComma && CommaNumber(f, state.number, len)) {
                ++state.tallies[i].numbers;
                cells.Put(r, c, std::string_view(state.number, len));
                continue;
            }
            Field(f, marks, i, r, c, records.LineNumber(), state, cells);
        }
        return last;
    }

    // A field that may be a missing value, a grouped number, one with a
    // decimal comma, a clock time or a text.
    template <class Cells>
    [[gnu::noinline]] void Field(std::string_view f, std::uint8_t marks, std::size_t i,
                                 std::int32_t r, std::int32_t c, long line, RowState& state,
                                 Cells& cells) const {
        // A missing value is an empty cell, as the writers have it.
        if (IsNa(f)) return;
        const char mark = o_.decimalComma ? ',' : '.';
        const char other = o_.decimalComma ? '.' : ',';
        const std::uint8_t otherMark = o_.decimalComma ? kPoint : kComma;
        ColumnTally& tally = state.tallies[i];
        char* number = state.number;
        std::size_t len = 0;
        if ((i == clockColumn_ && ClockTime(f, number, len)) ||
            (o_.thousands &&
             (thousandsMark_ ? (marks & thousandsMark_) != 0
                             : f.find(o_.thousands) != std::string_view::npos) &&
             GroupedNumber(f, o_.thousands, mark, number, len)) ||
            (o_.decimalComma && (marks & kComma) && CommaNumber(f, number, len))) {
            ++tally.numbers;
            cells.Put(r, c, std::string_view(number, len));
            return;
        }
        cells.Put(r, c, f);
        // A number written with the other mark is kept as it stands.
        if ((marks & otherMark) && LooksNumeric(f, other)) {
            state.Note(Problem::MixedMark, line);
            return;
        }
        bool isNumber = !(marks & kOther);
        if (isNumber && (marks & (kSign | otherMark | (o_.decimalComma ? kComma : 0))))
            isNumber = LooksNumeric(f, mark);
        if (isNumber) {
            ++tally.numbers;
        } else {
            if (tally.texts++ == 0) tally.firstText = line;
            // Digits with both marks are a number in another form
            // ("1.002,50" without its thousands separator), wherever.
            if (!(marks & kOther) && (marks & kComma) && (marks & kPoint) &&
                tally.firstGrouped == 0)
                tally.firstGrouped = line;
        }
    }

    template <class Cells>
    std::int32_t DateCell(std::string_view f, std::int32_t r, std::int32_t c, long line,
                          RowState& state, Cells& cells) const {
        const std::string_view t = TrimBlanks(f);
        std::int32_t last = o_.timeColumn ? c + 1 : c;
        if (t.empty() || IsNa(t)) return last;
        cells.Room(last);
        if (o_.dateFormat == CsvDateFormat::None) {
            cells.Put(r, c, f);
            return last;
        }
        CsvDate d;
        const CsvDateStatus status = ParseCsvDateStatus(t, o_.dateFormat, d);
        if (status != CsvDateStatus::Held || (d.hasTime && !o_.timeColumn)) {
            if (status == CsvDateStatus::OutsideYears)
                state.outsideYears.Add(line);
            else if (status == CsvDateStatus::NoSuchDay)
                state.noSuchDay.Add(line);
            else
                state.Note(Problem::BadDate, line);
            cells.Put(r, c, f);
            return last;
        }
        cells.PutDate(r, c, d);
        if (o_.timeColumn) {
            char text[16];
            cells.Put(r, c + 1, std::string_view(text, TimeChars(d, text)));
        }
        return last;
    }

    // A time column of its own in HH:MM[:SS], as the CSV writer writes it,
    // becomes the workbook's time cells.
    void ClockTimes(unsigned threads) {
        const std::int32_t c = wb_.roles[kRoleTime] + 1;
        if (c < 1 || o_.timeColumn) return;
        // The column of clock times found by its label had each of them
        // read as they came (ClockTime, the same form).
        if (clockColumn_ != kNoColumn && GridColumn(clockColumn_) == c) return;
        // Found on the threads (reading the grid only), written in turn.
        constexpr std::int32_t kSpan = 1 << 16;
        const std::int32_t rows = wb_.data.Rows();
        const std::size_t spans = static_cast<std::size_t>((rows - 1) / kSpan + 1);
        std::vector<std::vector<std::pair<std::int32_t, std::string>>> found(spans);
        RunParallel(spans, threads, [&](std::size_t k) {
            const std::int32_t first = 1 + static_cast<std::int32_t>(k) * kSpan;
            const std::int32_t end = static_cast<std::int32_t>(
                std::min<std::int64_t>(std::int64_t{first} + kSpan, rows));
            for (std::int32_t r = first; r < end; ++r) {
                const std::string_view t = TrimBlanks(wb_.data.Cell(r, c));
                CsvDate d;
                std::size_t i = 0;
                if (!Digits(t, i, 1, 2, d.hour) || i >= t.size() || t[i++] != ':' ||
                    !Digits(t, i, 2, 2, d.minute))
                    continue;
                if (i < t.size() && (t[i++] != ':' || !Digits(t, i, 2, 2, d.second))) continue;
                if (i != t.size() || d.hour > 23 || d.minute > 59 || d.second > 59) continue;
                found[k].emplace_back(r, WorkbookTimeText(d));
            }
        });
        for (const auto& span : found)
            for (const auto& [r, text] : span)
                wb_.data.SetCell(r, c, text);
    }

    void SetRoles(std::int32_t widest) {
        ColumnRoles& roles = wb_.roles;
        roles = kNoRoles;
        if (o_.dateColumn >= 0 && GridColumn(static_cast<std::size_t>(o_.dateColumn)) <= widest) {
            roles[kRoleDate] =
                static_cast<std::int16_t>(GridColumn(static_cast<std::size_t>(o_.dateColumn)) - 1);
            if (o_.timeColumn) roles[kRoleTime] = static_cast<std::int16_t>(roles[kRoleDate] + 1);
        }
        if (o_.header) {
            for (std::int32_t c = 1; c <= widest && c <= kCsvColumnLimit; ++c) {
                const std::string_view label = TrimBlanks(wb_.data.Cell(0, c));
                // The dates come from the options.
                const int role = RoleOfLabel(label);
                if (role > kRoleDate && roles[role] < 0)
                    roles[role] = static_cast<std::int16_t>(c - 1);
            }
        }
        // As the other text tables have it: without a close column, the
        // first column after the date is the target.
        if (roles[kRoleClose] < 0 && roles[kRoleDate] >= 0) {
            std::int16_t after = static_cast<std::int16_t>(
                roles[kRoleDate] + (roles[kRoleTime] == roles[kRoleDate] + 1 ? 2 : 1));
            if (after < widest) roles[kRoleClose] = after;
        }
    }

    Workbook& wb_;
    const CsvOptions& o_;
    const LoadRequest& request_;
    Messages& messages_;
    std::size_t expected_ = 0;
    std::array<std::vector<std::string_view>, 256> na_;
    // By first character, the lengths of the missing-value texts (bit n:
    // n characters long), so that most fields are passed at one look.
    std::array<std::uint64_t, 256> naLengths_{};
    std::uint8_t slow_ = 0;
    bool commaFast_ = false;
    bool allSlow_ = false; // every field is looked at closely
    std::uint8_t thousandsMark_ = 0;
    static constexpr std::size_t kNoColumn = ~std::size_t{0};
    std::size_t clockColumn_ = kNoColumn;
};

template <class Body> bool Guarded(Messages& messages, Body&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        messages.Inform(kOutOfMemory);
        return false;
    }
}

// The records of a sample, for detection.
std::vector<std::vector<std::string>> SampleRecords(std::string_view sample, bool complete,
                                                    char delimiter, std::size_t most) {
    std::vector<std::vector<std::string>> out;
    if (!complete) {
        // The last line may be cut.
        const std::size_t nl = sample.find_last_of('\n');
        sample = nl == std::string_view::npos ? std::string_view() : sample.substr(0, nl + 1);
    }
    CsvRecords records(sample, delimiter);
    while (out.size() < most && records.Next()) {
        std::vector<std::string> fields;
        const std::size_t n = std::min<std::size_t>(records.Stored(), 256);
        for (std::size_t i = 0; i < n; ++i)
            fields.emplace_back(records.Field(i));
        fields.resize(std::min<std::size_t>(records.Count(), 256));
        out.push_back(std::move(fields));
    }
    return out;
}

std::optional<CsvDateFormat> ColumnDateFormat(const std::vector<std::vector<std::string>>& rows,
                                              std::size_t from, std::size_t col,
                                              std::optional<CsvDateFormat> only,
                                              const std::vector<std::string>& na, bool& hasTime) {
    std::optional<CsvDateFormat> bestFormat;
    std::size_t best = 0;
    for (CsvDateFormat f :
         {CsvDateFormat::Iso, CsvDateFormat::DayMonthYear, CsvDateFormat::MonthDayYear}) {
        if (only && *only != f) continue;
        std::size_t parsed = 0, values = 0;
        bool time = false;
        for (std::size_t r = from; r < rows.size(); ++r) {
            if (col >= rows[r].size()) continue;
            const std::string_view t = TrimBlanks(rows[r][col]);
            if (t.empty() || std::find(na.begin(), na.end(), t) != na.end()) continue;
            ++values;
            // A date of the form that the workbook cannot hold still tells
            // the form; it is reported when the file is read.
            CsvDate d;
            if (ParseCsvDateStatus(rows[r][col], f, d) != CsvDateStatus::NotADate) {
                ++parsed;
                time = time || d.hasTime;
            }
        }
        // Most of the column in one form makes it a date column; the odd
        // date in another form is warned about when the file is read.
        if (parsed > 0 && parsed * 4 >= values * 3 && parsed > best) {
            best = parsed;
            bestFormat = f;
            hasTime = time;
        }
    }
    return bestFormat;
}

} // namespace

CsvDateStatus ParseCsvDateStatus(std::string_view text, CsvDateFormat format, CsvDate& d) {
    const std::string_view s = TrimBlanks(text);
    d = CsvDate{};
    std::size_t i = 0;
    auto sep = [&](char c) {
        if (i < s.size() && s[i] == c) return ++i, true;
        return false;
    };
    switch (format) {
    case CsvDateFormat::None:
        return CsvDateStatus::NotADate;
    case CsvDateFormat::Iso:
        if (s.size() >= 10 && s[4] == '-' && s[7] == '-') {
            // The common "YYYY-MM-DD" at one look; the same as below.
            const auto digit = [&s](std::size_t k) {
                return static_cast<unsigned>(static_cast<unsigned char>(s[k]) - '0');
            };
            if ((digit(0) | digit(1) | digit(2) | digit(3) | digit(5) | digit(6) | digit(8) |
                 digit(9)) < 10) {
                d.year =
                    static_cast<int>(digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3));
                d.month = static_cast<int>(digit(5) * 10 + digit(6));
                d.day = static_cast<int>(digit(8) * 10 + digit(9));
                i = 10;
                break;
            }
        }
        if (!Digits(s, i, 4, 4, d.year) || !sep('-') || !Digits(s, i, 1, 2, d.month) || !sep('-') ||
            !Digits(s, i, 1, 2, d.day))
            return CsvDateStatus::NotADate;
        break;
    case CsvDateFormat::DayMonthYear:
        if (!Digits(s, i, 1, 2, d.day) || !sep('.') || !Digits(s, i, 1, 2, d.month) || !sep('.') ||
            !Digits(s, i, 4, 4, d.year))
            return CsvDateStatus::NotADate;
        break;
    case CsvDateFormat::MonthDayYear:
        if (!Digits(s, i, 1, 2, d.month) || !sep('/') || !Digits(s, i, 1, 2, d.day) || !sep('/') ||
            !Digits(s, i, 4, 4, d.year))
            return CsvDateStatus::NotADate;
        break;
    }
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return CsvDateStatus::NotADate;
    if (i != s.size()) {
        if (s[i] == 'T' && format == CsvDateFormat::Iso) {
            ++i;
        } else if (s[i] == ' ') {
            while (i < s.size() && s[i] == ' ')
                ++i;
        } else {
            return CsvDateStatus::NotADate;
        }
        if (!Digits(s, i, 1, 2, d.hour) || !sep(':') || !Digits(s, i, 2, 2, d.minute))
            return CsvDateStatus::NotADate;
        if (sep(':')) {
            if (!Digits(s, i, 2, 2, d.second)) return CsvDateStatus::NotADate;
            if (sep('.'))
                while (i < s.size() && s[i] >= '0' && s[i] <= '9')
                    ++i;
        }
        if (i < s.size() && s[i] == 'Z') ++i;
        if (i != s.size() || d.hour > 23 || d.minute > 59 || d.second > 59)
            return CsvDateStatus::NotADate;
        d.hasTime = true;
    }
    // Years the date cells can hold: the century digit runs from 0 to 9.
    if (d.year < kCsvFirstYear || d.year > kCsvLastYear) return CsvDateStatus::OutsideYears;
    if (d.day > DaysInMonth(d.year, d.month)) return CsvDateStatus::NoSuchDay;
    return CsvDateStatus::Held;
}

std::optional<CsvDate> ParseCsvDate(std::string_view text, CsvDateFormat format) {
    CsvDate d;
    if (ParseCsvDateStatus(text, format, d) != CsvDateStatus::Held) return std::nullopt;
    return d;
}

namespace {
// "%-6ld" of the date's YYMMDD value, without the cost of a format call
// for every row of a long file.
std::size_t DateChars(const CsvDate& d, char* out) {
    long value = static_cast<long>(d.year - 1900) * 10000 + d.month * 100 + d.day;
    char digits[16];
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    std::size_t len = 0;
    while (n > 0)
        out[len++] = digits[--n];
    while (len < 6)
        out[len++] = ' ';
    return len;
}
} // namespace

std::string WorkbookDateText(const CsvDate& d) {
    char buf[16];
    return std::string(buf, DateChars(d, buf));
}

std::string WorkbookTimeText(const CsvDate& d) {
    char buf[32];
    if (d.second != 0)
        std::snprintf(buf, sizeof buf, "%02d.%02d%02d", d.hour, d.minute, d.second);
    else
        std::snprintf(buf, sizeof buf, "%02d.%02d", d.hour, d.minute);
    return buf;
}

CsvOptions DetectCsvOptions(std::string_view sample, bool complete, const CsvChoice& fixed) {
    CsvOptions o;
    if (sample.size() >= 3 && sample.substr(0, 3) == "\xEF\xBB\xBF") sample.remove_prefix(3);
    constexpr std::size_t kRows = 60;

    if (fixed.delimiter) {
        o.delimiter = *fixed.delimiter;
    } else {
        // The separator that splits the most lines into the same number of
        // fields (more than one); tabs and semicolons before commas, which
        // may be decimal marks.
        double best = 0;
        for (char d : {'\t', ';', ',', '|'}) {
            const auto rows = SampleRecords(sample, complete, d, kRows);
            if (rows.empty()) continue;
            std::vector<std::size_t> counts;
            for (const auto& row : rows)
                counts.push_back(row.size());
            std::size_t mode = 0, modeN = 0;
            for (std::size_t c : counts) {
                const auto n =
                    static_cast<std::size_t>(std::count(counts.begin(), counts.end(), c));
                if (n > modeN || (n == modeN && c > mode)) mode = c, modeN = n;
            }
            if (mode < 2) continue;
            const double score = static_cast<double>(modeN) / static_cast<double>(counts.size());
            if (score > best + 0.1) {
                best = score;
                o.delimiter = d;
            }
        }
    }

    const auto rows = SampleRecords(sample, complete, o.delimiter, kRows);
    char scratch[64];
    std::size_t scratchLength = 0;
    if (fixed.decimalComma) {
        o.decimalComma = *fixed.decimalComma;
    } else {
        // Numbers with a decimal comma, grouped ones ("1.002,50") among
        // them, against those with a point ("1,000.25"). Fields split at
        // commas keep the point.
        const char groupComma = fixed.thousands ? *fixed.thousands : '.';
        const char groupPoint = fixed.thousands ? *fixed.thousands : ',';
        std::size_t comma = 0, point = 0;
        for (const auto& row : rows)
            for (const std::string& f : row) {
                const bool hasComma = f.find(',') != std::string::npos;
                const bool hasPoint = f.find('.') != std::string::npos;
                if (hasComma && (LooksNumeric(f, ',') ||
                                 (groupComma != ',' &&
                                  GroupedNumber(f, groupComma, ',', scratch, scratchLength))))
                    ++comma;
                if (hasPoint && (LooksNumeric(f, '.') ||
                                 (groupPoint != '.' &&
                                  GroupedNumber(f, groupPoint, '.', scratch, scratchLength))))
                    ++point;
            }
        o.decimalComma = o.delimiter != ',' && comma > point;
    }
    const char mark = o.decimalComma ? ',' : '.';

    if (fixed.thousands) {
        o.thousands = *fixed.thousands == mark ? '\0' : *fixed.thousands;
    } else {
        // The other mark between groups of three digits, when the numbers
        // that hold it are all grouped so.
        const char t = o.decimalComma ? '.' : ',';
        std::size_t grouped = 0, other = 0;
        for (const auto& row : rows)
            for (const std::string& f : row) {
                if (f.find(t) == std::string::npos) continue;
                if (GroupedNumber(f, t, mark, scratch, scratchLength))
                    ++grouped;
                else if (LooksNumeric(f, t))
                    ++other;
            }
        o.thousands = grouped > 0 && other == 0 ? t : '\0';
    }
    if (fixed.naValues) o.naValues = *fixed.naValues;

    if (fixed.header) {
        o.header = *fixed.header;
    } else if (!rows.empty()) {
        // Labels are no numbers and no dates.
        bool anyValue = false;
        for (const std::string& f : rows[0]) {
            if (LooksNumeric(f, mark)) anyValue = true;
            for (CsvDateFormat df :
                 {CsvDateFormat::Iso, CsvDateFormat::DayMonthYear, CsvDateFormat::MonthDayYear}) {
                CsvDate d;
                if (ParseCsvDateStatus(f, df, d) != CsvDateStatus::NotADate) anyValue = true;
            }
        }
        o.header = !anyValue;
    }

    const std::size_t from = o.header ? 1 : 0;
    const std::size_t columns = rows.empty() ? 0 : std::min<std::size_t>(rows[0].size(), 256);
    const std::optional<CsvDateFormat> only =
        fixed.dateFormat && *fixed.dateFormat != CsvDateFormat::None ? fixed.dateFormat
                                                                     : std::nullopt;
    for (std::size_t c = 0; c < columns && o.dateColumn < 0; ++c) {
        bool hasTime = false;
        if (std::optional<CsvDateFormat> f =
                ColumnDateFormat(rows, from, c, only, o.naValues, hasTime)) {
            o.dateColumn = static_cast<std::int32_t>(c);
            o.dateFormat = *f;
            o.timeColumn = hasTime;
        }
    }
    if (o.dateColumn < 0 && o.header && !rows.empty()) {
        // A column named as dates keeps its texts (a file this program
        // wrote holds the workbook's own date cells).
        for (std::size_t c = 0; c < columns; ++c)
            if (IsDateLabel(rows[0][c])) {
                o.dateColumn = static_cast<std::int32_t>(c);
                break;
            }
        if (only) o.dateFormat = *only;
    }
    if (fixed.dateFormat && *fixed.dateFormat == CsvDateFormat::None) {
        o.dateFormat = CsvDateFormat::None;
        o.timeColumn = false;
    }
    return o;
}

CsvChoice CsvChoiceOf(const CsvOptions& detected, const CsvOptions& chosen) {
    CsvChoice c;
    if (chosen.delimiter != detected.delimiter) c.delimiter = chosen.delimiter;
    if (chosen.decimalComma != detected.decimalComma) c.decimalComma = chosen.decimalComma;
    if (chosen.header != detected.header) c.header = chosen.header;
    if (chosen.dateFormat != detected.dateFormat) c.dateFormat = chosen.dateFormat;
    if (chosen.thousands != detected.thousands) c.thousands = chosen.thousands;
    if (chosen.naValues != detected.naValues) c.naValues = chosen.naValues;
    return c;
}

bool LooksUtf16(std::string_view bytes, bool& bigEndian) {
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]),
                   b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE) return bigEndian = false, true;
        if (b0 == 0xFE && b1 == 0xFF) return bigEndian = true, true;
    }
    // Without a mark: ASCII text with a NUL before or after every character.
    const std::size_t n = std::min<std::size_t>(bytes.size(), 1024) & ~std::size_t{1};
    if (n < 4) return false;
    std::size_t evenNul = 0, oddNul = 0;
    for (std::size_t i = 0; i < n; i += 2) {
        evenNul += bytes[i] == '\0';
        oddNul += bytes[i + 1] == '\0';
    }
    const std::size_t units = n / 2;
    if (oddNul * 10 >= units * 9 && evenNul * 10 <= units) return bigEndian = false, true;
    if (evenNul * 10 >= units * 9 && oddNul * 10 <= units) return bigEndian = true, true;
    return false;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() / 2 + 16);
    const std::size_t n = bytes.size() & ~std::size_t{1};
    auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(bytes[i]),
                   b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (std::uint32_t{a} << 8 | b) : (std::uint32_t{b} << 8 | a);
    };
    auto put = [&](std::uint32_t c) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | c >> 6));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | c >> 12));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | c >> 18));
            out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    };
    std::size_t i = 0;
    if (n >= 2 && unit(0) == 0xFEFF) i = 2;
    for (; i < n; i += 2) {
        const std::uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < n) {
            const std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                put(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        put(u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
    }
    return out;
}

bool ReadFileStart(const std::filesystem::path& path, std::size_t limit, std::string& out,
                   bool* complete) {
    out.clear();
    // Non-blocking, so that a pipe or device named like a file cannot
    // hold the window; only regular files are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    out.resize(limit);
    std::size_t got = 0;
    bool ok = true;
    while (got < limit) {
        const ssize_t n = ::read(fd, out.data() + got, limit - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(got);
    if (complete) *complete = static_cast<std::uint64_t>(st.st_size) <= got;
    bool bigEndian = false;
    if (LooksUtf16(out, bigEndian)) out = Utf16ToUtf8(out, bigEndian);
    return ok;
}

void SetCsvRowLimit(std::int32_t rows) {
    gridRowLimit = rows > 0 ? std::min(rows, kRowLimit) : kRowLimit;
}

namespace {
bool Chunked(const RowLoading& loading, std::uint64_t size) {
    return loading.threads > 1 && size > 0 && size >= loading.parallelFrom;
}
} // namespace

bool ReadCsvBytes(Workbook& workbook, std::string_view bytes, const CsvOptions& options,
                  const LoadRequest& request, Messages& messages, std::int32_t rowLimit,
                  const RowLoading& loading) {
    return Guarded(messages, [&] {
        CsvLoad load(workbook, options, request, messages);
        if (rowLimit <= 0 && Chunked(loading, bytes.size())) {
            CsvBlocks blocks(bytes);
            return load.RunChunked(blocks, loading);
        }
        CsvRecords records(bytes, options.delimiter);
        return load.Run(records, rowLimit);
    });
}

bool ReadCsv(Workbook& workbook, const LoadRequest& request, Messages& messages) {
    return ReadCsvWith(workbook, request, messages, RowLoading::ForMachine());
}

bool ReadCsvWith(Workbook& workbook, const LoadRequest& request, Messages& messages,
                 const RowLoading& loading) {
    if (request.stepMessages) messages.Inform("Loading CSV data file.");
    const std::filesystem::path path = RequestPath(request);
    CsvOptions options;
    if (request.csv) {
        options = *request.csv;
    } else {
        std::string sample;
        bool complete = false;
        if (!ReadFileStart(path, kCsvSampleBytes, sample, &complete)) {
            messages.Inform(kCannotOpenFile);
            return false;
        }
        options = DetectCsvOptions(sample, complete);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        messages.Inform(kCannotOpenFile);
        return false;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        messages.Inform(kCannotOpenFile);
        return false;
    }
    const bool ok = Guarded(messages, [&] {
        char start[1024];
        const std::size_t got = std::fread(start, 1, sizeof start, f);
        bool bigEndian = false;
        if (LooksUtf16(std::string_view(start, got), bigEndian)) {
            // UTF-16 text is read as the UTF-8 it holds, whole.
            std::string raw(start, got);
            char buf[1 << 16];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
                raw.append(buf, n);
            if (std::ferror(f)) {
                messages.Inform(kReadFailed);
                return false;
            }
            const std::string text = Utf16ToUtf8(raw, bigEndian);
            raw = std::string();
            CsvLoad load(workbook, options, request, messages);
            if (Chunked(loading, text.size())) {
                CsvBlocks blocks(text);
                return load.RunChunked(blocks, loading);
            }
            CsvRecords records(text, options.delimiter);
            return load.Run(records, 0);
        }
        CsvLoad load(workbook, options, request, messages);
        if (Chunked(loading, static_cast<std::uint64_t>(st.st_size))) {
            CsvBlocks blocks(fileno(f), static_cast<std::uint64_t>(st.st_size));
            return load.RunChunked(blocks, loading);
        }
        if (std::fseek(f, 0, SEEK_SET) != 0) {
            messages.Inform(kReadFailed);
            return false;
        }
        CsvRecords records(f, options.delimiter);
        return load.Run(records, 0);
    });
    std::fclose(f);
    if (ok && request.stepMessages) messages.Inform("OK - CSV data file loaded.");
    return ok;
}

} // namespace tavo
