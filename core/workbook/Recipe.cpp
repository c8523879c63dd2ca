/*
 * Turns lists of step words into text and back. Text passes each word of steps_ through QuoteWord,
 * shortening the path of an open step first, and Parse splits such text into words again, noting
 * the line each step stood on. PlainByte joins the two directions: the bytes QuoteWord leaves bare
 * are the bytes Parse accepts in a bare word, so a change to one side must be matched on the
 * other. Parse is static and fills the caller's list, leaving steps_ alone. UndoHistory remembers
 * positions in steps_ by its size, so the order of steps matters as well as their content.
 */
#include "workbook/Recipe.h"

#include <charconv>
#include <cstdio>

namespace tavo {

void Recipe::Add(RecipeStep step) {
    steps_.push_back(std::move(step));
}

// Clearing makes the given step number 0, so a position taken earlier from Size() no longer refers
// to the same steps.
void Recipe::Restart(RecipeStep openStep) {
    steps_.clear();
    steps_.push_back(std::move(openStep));
}

namespace {

// The parameter is unsigned so that bytes from 0x80 up compare above the space; with a signed char
// they would be negative and every UTF-8 letter would need quotes. The space and the control bytes
// fail the first test.
bool PlainByte(unsigned char c) {
    return c > ' ' && c != '"' && c != '#' && c != '\\' && c != 0x7f;
}

// The path of an open step as written: relative to the recipe's folder when
// it lies inside it, so that a folder of data and recipe can be moved.
std::string WrittenPath(const std::string& path, const std::filesystem::path& baseDir) {
    // Without a base folder, or with a path that is already relative, there is nothing to shorten
    // and the path is written as it came.
    if (baseDir.empty()) return path;
    std::error_code ec;
    const std::filesystem::path p(path);
    if (!p.is_absolute()) return path;
    const auto base = std::filesystem::weakly_canonical(baseDir, ec);
    if (ec) return path;
    // With base /work and path /work/in/a.csv this gives in/a.csv. A path outside the base yields
    // a first part of "..", and one with no common root yields an empty result; both keep the full
    // path.
    const auto rel = p.lexically_relative(base);
    if (rel.empty() || *rel.begin() == "..") return path;
    // Forward slashes are used on every platform, which also spares the backslash escapes that
    // QuoteWord would add.
    return rel.generic_string();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// An empty word is not plain: it is written as "" because a bare empty word would vanish between
// the spaces and shift the words after it.
std::string Recipe::QuoteWord(std::string_view word) {
    bool plain = !word.empty();
    for (char c : word)
        plain = plain && PlainByte(static_cast<unsigned char>(c));
    if (plain) return std::string(word);
    std::string out = "\"";
    for (char c : word) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The remaining control bytes take the numeric form: byte 27 becomes \x1b. The buffer
            // of five holds the backslash, the x, two digits and the closing null. Bytes from 0x80
            // up pass through unchanged.
            if (u < ' ' || u == 0x7f) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02x", u);
                out += hex;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

// Header lines start with '#', so Parse skips them when the text is read back.
std::string Recipe::Text(const std::filesystem::path& baseDir) const {
    std::string out =
        "# Tavoscope recipe: the steps that made a workbook, one tavo-batch step a line.\n"
        "# Replay: tavo-batch --recipe THIS_FILE [--input PATH] [STEP ...]\n";
    for (const RecipeStep& step : steps_) {
        for (std::size_t i = 0; i < step.size(); ++i) {
            std::string word = step[i];
            // open TYPE PATH: the path relative to the recipe's folder.
            if (i == 2 && step[0] == "open") word = WrittenPath(word, baseDir);
            if (i) out += ' ';
            out += QuoteWord(word);
        }
        out += '\n';
    }
    return out;
}

// A single pass over the bytes, where i is the next unread one. On failure out still holds the
// steps of the lines before the bad one, so callers must look at the result before using it.
bool Recipe::Parse(std::string_view text, std::vector<RecipeLine>& out, std::string& error) {
    out.clear();
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::int32_t line = 1;
    std::size_t i = 0;
    const std::size_t n = text.size();
    RecipeLine current;
    current.line = line;
    // Runs at each newline. The line number grows on blank and comment lines too, while only lines
    // with words reach out; a moved-from current is replaced before it is used again.
    auto endLine = [&] {
        if (!current.words.empty()) out.push_back(std::move(current));
        current = RecipeLine{};
        current.line = ++line;
    };
    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            endLine();
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // Stops on the newline without taking it, so that the main loop still ends the line
            // and counts it.
            while (i < n && text[i] != '\n')
                ++i;
        } else if (c == '"') {
            std::string word;
            ++i;
            bool closed = false;
            while (i < n) {
                const char d = text[i];
                if (d == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                // A quoted word cannot span lines. QuoteWord writes a newline inside a word as \n,
                // so a raw one here means the closing quote is missing.
                if (d == '\n') break;
                if (d != '\\') {
                    word += d;
                    ++i;
                    continue;
                }
                // A backslash as the very last byte has nothing to escape; leaving the loop
                // reports the word as not closed.
                if (i + 1 >= n) break;
                const char e = text[i + 1];
                i += 2;
                switch (e) {
                case '"':
                    word += '"';
                    break;
                case '\\':
                    word += '\\';
                    break;
                case 'n':
                    word += '\n';
                    break;
                case 'r':
                    word += '\r';
                    break;
                case 't':
                    word += '\t';
                    break;
                case 'x': {
                    // Both digits are checked against the end of the text before they are read.
                    // For \x1b, hi is 1 and lo is 11, giving 1 * 16 + 11 = 27.
                    const int hi = i < n ? HexDigit(text[i]) : -1;
                    const int lo = i + 1 < n ? HexDigit(text[i + 1]) : -1;
                    if (hi < 0 || lo < 0) {
                        error = "line " + std::to_string(line) + ": bad \\x escape";
                        return false;
                    }
                    word += static_cast<char>(hi * 16 + lo);
                    i += 2;
                    break;
                }
                default:
                    error = "line " + std::to_string(line) + ": bad escape \\" + std::string(1, e);
                    return false;
                }
            }
            if (!closed) {
                error = "line " + std::to_string(line) + ": a quoted word is not closed";
                return false;
            }
            current.words.push_back(std::move(word));
        } else {
            std::string word;
            // A bare word ends at the first byte that is not plain, not just at a space: ab#c
            // gives the word ab followed by a comment.
            while (i < n && PlainByte(static_cast<unsigned char>(text[i])))
                word += text[i++];
            if (word.empty()) {
                // A stray control byte or backslash outside quotes.
                error = "line " + std::to_string(line) + ": unexpected character";
                return false;
            }
            current.words.push_back(std::move(word));
        }
    }
    // The last line may lack a newline, in which case endLine has not run for it.
    if (!current.words.empty()) out.push_back(std::move(current));
    return true;
}

std::string RecipeNumber(long value) {
    return std::to_string(value);
}

std::string RecipeFloat(float value) {
    // The shortest text that reads back to the same float.
    char text[64];
    // to_chars writes no closing null, so the end of the text comes from r.ptr. It also ignores
    // the locale, keeping the decimal point a point.
    const auto r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

} // namespace tavo
