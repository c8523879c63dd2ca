// tavo-batch --help is made from the step table: every row shows with its
// arguments, options and summary, and the global options it lists are the
// ones the command line takes.

#include "batch/Help.h"

#include "batch/Batch.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>

namespace tavo::batch {
namespace {

std::string HelpText() {
    std::ostringstream out;
    PrintHelp(out);
    return out.str();
}

// The lines of a step's entry: its synopsis, continued, and its summary,
// up to the next line indented by two blanks only, or a blank line.
std::string StepBlock(const std::string& help, std::string_view name) {
    std::istringstream lines(help);
    std::string block;
    bool in = false;
    for (std::string line; std::getline(lines, line);) {
        const bool stepLine = line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ';
        if (in && (stepLine || line.empty())) break;
        const std::string head = "  " + std::string(name);
        if (stepLine && line.compare(0, head.size(), head) == 0 &&
            (line.size() == head.size() || line[head.size()] == ' '))
            in = true;
        if (in) block += line + "\n";
    }
    return block;
}

// A text with every run of blanks and line feeds as one blank.
std::string Words(std::string_view text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

TEST(BatchHelp, ListsEveryStepOfTheTable) {
    const std::string help = HelpText();
    ASSERT_FALSE(StepTable().empty());
    for (const StepRow& row : StepTable()) {
        const std::string block = StepBlock(help, row.name);
        ASSERT_FALSE(block.empty()) << row.name << " is not in the help";
        EXPECT_FALSE(row.summary.empty()) << row.name << " has no summary";
        EXPECT_NE(Words(block).find(Words(row.summary)), std::string::npos) << block;
        if (!row.arguments.empty()) {
            EXPECT_EQ(block.find("  " + std::string(row.name) + " " + std::string(row.arguments)),
                      0u)
                << block;
        }
        std::istringstream options{std::string(row.options)};
        for (std::string option; options >> option;) {
            if (option.back() == '=') option.pop_back();
            EXPECT_NE(block.find("[--" + option), std::string::npos) << row.name << ": " << option;
        }
    }
    // Every line fits a terminal of 80 columns.
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 79u) << line;
}

TEST(BatchHelp, GlobalOptionsAreTheCommandLines) {
    const std::string help = HelpText();
    for (const GlobalOption& o : GlobalOptions()) {
        EXPECT_NE(help.find("\n  " + std::string(o.name)), std::string::npos) << o.name;
        if (IsHelpRequest(o.name) || IsVersionRequest(o.name)) continue;
        std::vector<std::string> args{std::string(o.name)};
        if (!o.value.empty()) args.push_back("x");
        std::ostringstream out, err;
        RunBatch(args, out, err);
        EXPECT_EQ(err.str().find("unknown option"), std::string::npos)
            << o.name << ": " << err.str();
    }
}

std::string Output(const std::string& command, int& status) {
    std::string text;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return text;
    std::array<char, 4096> buf;
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;)
        text.append(buf.data(), n);
    status = pclose(p);
    return text;
}

TEST(BatchHelp, TheProgramPrintsHelpAndVersion) {
    int status = -1;
    const std::string help = Output("'" TAVO_BATCH_PROGRAM "' --help 2>/dev/null", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(help, HelpText());
    const std::string version = Output("'" TAVO_BATCH_PROGRAM "' --version 2>/dev/null", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(version.rfind("tavo-batch (Tavoscope) ", 0), 0u) << version;
    EXPECT_EQ(Output("'" TAVO_BATCH_PROGRAM "' -h", status), help);
    EXPECT_EQ(status, 0);
}

} // namespace
} // namespace tavo::batch
