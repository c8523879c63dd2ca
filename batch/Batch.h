#pragma once
// tavo-batch: the workbench without a window. Steps run in order on one
// current workbook; messages go to standard error, questions are answered
// from --answer.

#include "editing/CopyBuffer.h"
#include "editing/FillSettings.h"
#include "support/Messages.h"
#include "workbook/Recipe.h"
#include "workbook/Workbook.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavo::batch {

enum class AnswerMode { Yes, No, Cancel };

// Prints every text as one line on standard error and answers from the
// --answer mode.
class BatchMessages : public Messages {
public:
    BatchMessages(std::ostream& err, AnswerMode mode) : err_(err), mode_(mode) {}
    void Inform(std::string_view text) override;
    Answer Ask(std::string_view text, Buttons buttons) override;
    void Beep() override {}
    void SetMode(AnswerMode mode) { mode_ = mode; }

private:
    std::ostream& err_;
    AnswerMode mode_;
};

// The answer a mode gives to a question with the given buttons.
Answer AnswerFor(AnswerMode mode, Buttons buttons);

struct StepArgs {
    std::string name;
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options; // name without "--", value

    bool Has(std::string_view option) const;
    // The last value given for the option, or nullptr.
    const std::string* Value(std::string_view option) const;
    // Every value given for the option, in order.
    std::vector<std::string> Values(std::string_view option) const;
};

struct BatchContext {
    std::filesystem::path startDir;
    AnswerMode answer = AnswerMode::Yes;
    bool stepMessages = false;
    std::unique_ptr<Workbook> workbook;
    std::ostream& out;
    std::ostream& err;
    BatchMessages messages;
    // The program's copy buffer, clipboard and Fill settings: empty at the
    // start of every run.
    CopyBuffer copyBuffer;
    MemoryClipboard clipboard;
    FillSettings fill;
    // Set while every step of a command line is checked before the first
    // runs: a step returns after the checks of its own words, touching
    // nothing.
    bool checkOnly = false;

    BatchContext(std::ostream& o, std::ostream& e) : out(o), err(e), messages(e, AnswerMode::Yes) {}
};

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

using StepFunction = int(BatchContext&, const StepArgs&);

struct StepRow {
    std::string_view name;
    // The options the step takes: "name" for a flag, "name=" for one with a
    // value; blank-separated.
    std::string_view options;
    // A reference: a step is listed only with the function that runs it.
    StepFunction& run;
    // For --help: the positional arguments, and what the step does in one
    // line.
    std::string_view arguments = {};
    std::string_view summary = {};
};

// Every step of the contract, offered or not.
std::span<const StepRow> StepTable();

// Reads and parses a recipe file (a regular file of at most 16 MiB); false
// with the message naming the file or the bad line.
bool ReadRecipeFile(const std::filesystem::path& file, std::vector<RecipeLine>& lines,
                    std::string& error);

// Runs a whole command line (arguments without the program name).
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// A whole number that is the entire text (no sign of trailing words), or
// nothing: how every step reads its numeric arguments.
template <class T> std::optional<T> WholeNumber(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    if (text.empty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return value;
}

// The same into a variable, which keeps its value when the text is not one.
inline bool ParseWhole(std::string_view text, long& value) {
    const auto v = WholeNumber<long>(text);
    if (v) value = *v;
    return v.has_value();
}

// For steps: usage failures print "tavo-batch: ..." and give exit code 2.
int UsageError(BatchContext& ctx, std::string_view text);
// The current workbook, or a usage error when there is none.
Workbook* RequireWorkbook(BatchContext& ctx);

// "-" as the FILE of save, recipe and chart: the bytes go to standard
// output, after what earlier steps printed there.
inline bool IsStandardOutput(std::string_view file) {
    return file == "-";
}
// Writes the bytes to the step's standard output; a failed write is the
// step's failure (reported).
int WriteStandardOutput(BatchContext& ctx, std::string_view bytes);

// The steps of the workbook itself.
int StepNew(BatchContext& ctx, const StepArgs& args);
int StepDump(BatchContext& ctx, const StepArgs& args);
int StepInfo(BatchContext& ctx, const StepArgs& args);
// A typed cell, as the in-cell editor commits it.
int StepCell(BatchContext& ctx, const StepArgs& args);
// Writes the current workbook's recipe.
int StepRecipe(BatchContext& ctx, const StepArgs& args);
// The answer to the questions of the later steps, as --answer gives it.
int StepAnswer(BatchContext& ctx, const StepArgs& args);
int StepDigits(BatchContext& ctx, const StepArgs& args);
// Edit > Undo and Redo on the current workbook.
int StepUndo(BatchContext& ctx, const StepArgs& args);
int StepRedo(BatchContext& ctx, const StepArgs& args);

} // namespace tavo::batch
