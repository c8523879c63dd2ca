/*
 * Lays out the --help text from two tables, the global options below and the rows of StepTable(),
 * so a change of wording belongs in a table and not in the printing code. Global options are
 * printed as a head padded to a fixed column with the meaning beside it. Steps get a synopsis that
 * breaks between options and, below it, a summary wrapped to the same width. Version text and the
 * tests for both requests stand at the end.
 */
#include "batch/Help.h"

#include "batch/Batch.h"

#include <cctype>
#include <string>

namespace tavo::batch {
namespace {

// An empty value marks a flag. Meanings are broken by hand with '\n' and are not wrapped when
// printed, so each of their lines has kWidth - kColumn = 53 characters to fit in.
constexpr GlobalOption kGlobalOptions[] = {
    {"--start-dir", "DIR",
     "where TAVO.LIB and USER.LIB are found (default: the\n"
     "current directory; an installed tavo-batch started\n"
     "elsewhere takes the user's data folder, then the\n"
     "installed share/tavoscope)"},
    {"--answer", "yes|no|cancel", "the answer to every question (default yes)"},
    {"--step-messages", "", "\"Display message at each step\" for readers"},
    {"--recipe", "FILE", "replay the recipe's steps before the command line's"},
    {"--input", "PATH", "with --recipe: the path of its first open step"},
    {"--input-security", "N", "with --recipe: that step's master entry"},
    {"--split-output", "FILE", "with --recipe: the FILE of its export-split step"},
    {"--each", "DIR_OR_LIST",
     "with --recipe and --out: replay the recipe once per\n"
     "security of a data directory or file of a list"},
    {"--out", "DIR", "with --each: where the results are saved"},
    {"--jobs", "N", "with --each: processes at once (default: the cores)"},
    {"--out-type", "TYPE",
     "with --each: csv (the default), ascii, brainmaker\n"
     "or synaptrix"},
    {"--digits", "N|full",
     "the decimals of result columns: 0 to 9, or full for\n"
     "the shortest text that reads back (default 4)"},
    {"--help", "", "print this help and exit"},
    {"--version", "", "print the version and exit"},
};

constexpr std::size_t kColumn = 26;
constexpr std::size_t kWidth = 79;
// A step's synopsis goes on, and its summary stands, at this column: far
// enough in for help2man to take each step as one item of the man page.
constexpr std::size_t kStepColumn = 20;

// "--name" for a flag, "--name NAME" for an option with a value: the
// value's placeholder is the option's own name in capitals.
std::string OptionSynopsis(std::string_view option) {
    // A trailing '=' in the step table marks an option with a value: "delimiter=" becomes
    // "[--delimiter DELIMITER]", while "header" becomes "[--header]".
    const bool takesValue = !option.empty() && option.back() == '=';
    if (takesValue) option.remove_suffix(1);
    std::string text = "[--" + std::string(option);
    if (takesValue) {
        text += ' ';
        for (char c : option)
            text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text + ']';
}

// Words wrapped to the width, each line indented to the column.
void PrintWrapped(std::ostream& out, std::string_view text, std::size_t column) {
    // The indent is part of the line from the start, so line.size() is the printed width. The flag
    // tells a line of blanks from one that has a word.
    std::string line(column, ' ');
    bool empty = true;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find_first_of(" \n", start);
        const std::string_view word = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Blanks in a row give empty words, which are dropped; a '\n' in the text counts as a
        // blank.
        if (!word.empty()) {
            // The 1 is the blank before the word, and a line of exactly kWidth characters still
            // fits. A word too long for a line goes out unbroken, since an empty line is never
            // flushed.
            if (!empty && line.size() + 1 + word.size() > kWidth) {
                out << line << '\n';
                line.assign(column, ' ');
                empty = true;
            }
            if (!empty) line += ' ';
            line += word;
            empty = false;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (!empty) out << line << '\n';
}

// A text of several lines, each but the first indented to the column.
void PrintIndented(std::ostream& out, std::string_view text, std::size_t column) {
    // The <= lets an empty text through once, which ends the line whose head is already printed.
    // After the last piece start is size + 1 and the loop stops.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (start > 0) out << std::string(column, ' ');
        out << text.substr(start, end - start) << '\n';
        start = end + 1;
    }
}

} // namespace

std::span<const GlobalOption> GlobalOptions() {
    // The table has static storage, so the span stays valid for the whole run.
    return kGlobalOptions;
}

void PrintHelp(std::ostream& out) {
    out << "Usage: tavo-batch [GLOBAL OPTION ...] STEP [ARGUMENT ...] [OPTION ...] ...\n"
           "Runs on one workbook, step by step, what a user does with the menus and\n"
           "dialogs of tavo: open a file, run indicators and operations, edit, save.\n"
           "A step starts with its name; its arguments follow, then its options. Messages\n"
           "go to standard error, one a line; questions are answered from --answer.\n"
           "\n"
           "Global options:\n";
    for (const GlobalOption& o : kGlobalOptions) {
        std::string head = "  ";
        head += o.name;
        if (!o.value.empty()) (head += ' ') += o.value;
        // Pads to the meaning's column: "  --jobs N" has 10 characters and gets 16 blanks. A head
        // that reaches the column gets one, so the two never run together.
        head.append(head.size() < kColumn ? kColumn - head.size() : 1, ' ');
        out << head;
        PrintIndented(out, o.meaning, kColumn);
    }
    out << "\nSteps:\n";
    for (const StepRow& row : StepTable()) {
        std::string line = "  ";
        line += row.name;
        if (!row.arguments.empty()) (line += ' ') += row.arguments;
        // One string with the option names separated by blanks. The view is shortened from the
        // front as they are used; the table row is not changed.
        std::string_view options = row.options;
        while (!options.empty()) {
            const std::size_t blank = options.find(' ');
            const std::string_view option = options.substr(0, blank);
            if (!option.empty()) {
                // Long synopses go on below the step's name.
                const std::string word = OptionSynopsis(option);
                // Finds the start of the line being built. With no '\n' yet, rfind gives npos and
                // adding 1 wraps to 0, the start of the text.
                const std::size_t lineStart = line.rfind('\n') + 1;
                if (line.size() - lineStart + 1 + word.size() > kWidth)
                    line += "\n" + std::string(kStepColumn, ' ') + word;
                else
                    (line += ' ') += word;
            }
            // Must leave before remove_prefix: npos + 1 is 0, so the view would never get shorter
            // and the loop would not end.
            if (blank == std::string_view::npos) break;
            options.remove_prefix(blank + 1);
        }
        out << line << '\n';
        PrintWrapped(out, row.summary, kStepColumn);
    }
    out << "\nExit status:\n"
           "  0  every step done\n"
           "  1  a step failed as the workbench reports it; its message is on stderr\n"
           "  2  usage: an unknown step or option, a missing argument\n";
}

void PrintVersion(std::ostream& out, std::string_view version) {
    out << "tavo-batch (Tavoscope) " << version << '\n';
}

bool IsHelpRequest(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}
bool IsVersionRequest(std::string_view arg) {
    return arg == "--version" || arg == "-V";
}

} // namespace tavo::batch
