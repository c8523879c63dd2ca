/*
 * Runs workbook steps named on a command line, in a recipe file, or both. Leading options fill the
 * context; the remaining words are cut into planned steps against the step table, checked in a
 * pass with checkOnly set, and then run in order on the same context, which carries the open
 * workbook from step to step. The first step that fails ends the run, and its code is the result.
 * With --each, the recipe and the command line's steps go to RunEach instead. Questions are
 * answered from the chosen mode, so no run waits for a user.
 */
#include "batch/Batch.h"

#include "batch/EachRun.h"
#include "engine/ColumnSeries.h"
#include "support/MemoryGuard.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>

namespace tavo::batch {

void BatchMessages::Inform(std::string_view text) {
    err_ << text << '\n';
}

// Turns the mode into a button the question really offers. A question with Ok alone gets Ok in all
// three modes; "no" becomes Cancel on Ok/Cancel, and "cancel" becomes No on Yes/No.
Answer AnswerFor(AnswerMode mode, Buttons buttons) {
    switch (mode) {
    case AnswerMode::Yes:
        return (buttons == Buttons::Ok || buttons == Buttons::OkCancel) ? Answer::Ok : Answer::Yes;
    case AnswerMode::No:
        if (buttons == Buttons::Ok) return Answer::Ok;
        if (buttons == Buttons::OkCancel) return Answer::Cancel;
        return Answer::No;
    case AnswerMode::Cancel:
        if (buttons == Buttons::Ok) return Answer::Ok;
        if (buttons == Buttons::YesNo) return Answer::No;
        return Answer::Cancel;
    }
    return Answer::Cancel;
}

Answer BatchMessages::Ask(std::string_view text, Buttons buttons) {
    err_ << text << '\n';
    return AnswerFor(mode_, buttons);
}

bool StepArgs::Has(std::string_view option) const {
    return std::any_of(options.begin(), options.end(),
                       [&](const auto& o) { return o.first == option; });
}

// The last occurrence wins, so a repeated option overrides the earlier one. The result is null
// when the option is absent and an empty string when it takes no value; it points into these
// arguments and lives no longer than they do.
const std::string* StepArgs::Value(std::string_view option) const {
    const std::string* v = nullptr;
    for (const auto& o : options)
        if (o.first == option) v = &o.second;
    return v;
}

// Keeps every occurrence in the order given, for options that may be repeated.
std::vector<std::string> StepArgs::Values(std::string_view option) const {
    std::vector<std::string> out;
    for (const auto& o : options)
        if (o.first == option) out.push_back(o.second);
    return out;
}

int UsageError(BatchContext& ctx, std::string_view text) {
    ctx.err << "tavo-batch: " << text << '\n';
    return kExitUsage;
}

// Prints the usage error itself but drops its code: on null the caller has only to return a
// failing code of its own.
Workbook* RequireWorkbook(BatchContext& ctx) {
    if (!ctx.workbook) {
        UsageError(ctx, "no workbook is open (start with new or open)");
        return nullptr;
    }
    return ctx.workbook.get();
}

int WriteStandardOutput(BatchContext& ctx, std::string_view bytes) {
    // Cleared so that an error left by some earlier call is not quoted as the reason for this one.
    errno = 0;
    ctx.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may fail only when they leave the buffer, so the stream is tested after the
    // flush.
    ctx.out.flush();
    if (!ctx.out) {
        // Copied at once, because building the message may change errno.
        const int err = errno;
        ctx.messages.Inform(
            std::string("Error - The file could not be written to standard output") +
            (err ? std::string(" (") + std::strerror(err) + ")." : "."));
        return kExitFailure;
    }
    return kExitOk;
}

namespace {

// The pointer leads into the step table and is kept in the plan, so the table must last as long as
// the run.
const StepRow* FindStep(std::string_view name) {
    for (const StepRow& row : StepTable())
        if (row.name == name) return &row;
    return nullptr;
}

// Whether the step takes the option, and whether the option takes a value.
bool StepOption(const StepRow& row, std::string_view option, bool& takesValue) {
    // The list holds names parted by spaces, and a trailing = marks a name that takes a value: in
    // "a= b", a takes one and b does not. Doubled spaces give empty items, which are skipped. When
    // the option is not found, takesValue is left as it was.
    std::string_view list = row.options;
    while (!list.empty()) {
        std::size_t sp = list.find(' ');
        // With no space left, find gives npos and substr takes the whole rest as the last item.
        std::string_view item = list.substr(0, sp);
        list = sp == std::string_view::npos ? std::string_view{} : list.substr(sp + 1);
        if (item.empty()) continue;
        bool value = item.back() == '=';
        if (value) item.remove_suffix(1);
        if (item == option) {
            takesValue = value;
            return true;
        }
    }
    return false;
}

} // namespace

namespace {

// A memory failure inside a step is the step's failure, never an abort.
int RunStep(BatchContext& ctx, const StepRow& row, const StepArgs& args) {
    return RunGuardingMemory(ctx.messages, kExitFailure, [&] { return row.run(ctx, args); });
}

// A step cut from the words and matched to its table row, but not yet checked or run.
struct PlannedStep {
    const StepRow* row = nullptr;
    StepArgs args;
    std::int32_t recipeLine = 0; // the line of the recipe it came from, 0 for the command line
};

// Checks the words of every step before the first runs, so that a usage
// error in a later step costs no load: each step returns after the checks
// its words allow without a workbook. The usage error's code, or 0.
int CheckSteps(BatchContext& ctx, const std::vector<PlannedStep>& steps,
               const std::string* recipe) {
    // Tells the steps to stop after checking their words. It must be off again before the real
    // run, which is why a failure below breaks out of the loop instead of returning.
    ctx.checkOnly = true;
    int rc = kExitOk;
    for (const PlannedStep& s : steps) {
        rc = RunStep(ctx, *s.row, s.args);
        if (rc != kExitOk) {
            if (s.recipeLine > 0 && recipe)
                ctx.err << "tavo-batch: " << *recipe << " line " << s.recipeLine << ": step "
                        << s.args.name << " failed\n";
            break;
        }
    }
    ctx.checkOnly = false;
    return rc;
}

// Splits words into steps from i on. A word that is a step name starts the
// next step unless `oneStep` (a recipe line is exactly one step). Returns
// an empty string or the usage error.
std::string SplitSteps(const std::vector<std::string>& words, std::size_t i, bool oneStep,
                       std::int32_t recipeLine, std::vector<PlannedStep>& steps) {
    // On the command line, "open x data.csv export-split y z" gives two steps with two positional
    // words each. As a recipe line it would be a single open step with five, since step names do
    // not end a step there. On an error, the steps already split stay in the vector.
    while (i < words.size()) {
        const StepRow* row = FindStep(words[i]);
        if (!row) return "unknown step: " + words[i];
        PlannedStep planned;
        planned.row = row;
        planned.recipeLine = recipeLine;
        StepArgs& step = planned.args;
        step.name = words[i++];
        while (i < words.size()) {
            const std::string& a = words[i];
            // A bare -- has no name after it and counts as an ordinary word.
            if (a.starts_with("--") && a.size() > 2) {
                bool takesValue = false;
                std::string name = a.substr(2);
                if (!StepOption(*row, name, takesValue))
                    return "unknown option for " + step.name + ": " + a;
                if (takesValue) {
                    // The next word is taken as the value whatever it looks like, even if it
                    // starts with -- or is the name of a step.
                    if (i + 1 >= words.size()) return "missing argument for " + a;
                    step.options.emplace_back(name, words[i + 1]);
                    i += 2;
                } else {
                    step.options.emplace_back(name, std::string());
                    ++i;
                }
            } else if (!oneStep && FindStep(a)) {
                break;
            } else {
                step.positional.push_back(a);
                ++i;
            }
        }
        steps.push_back(std::move(planned));
    }
    return {};
}

// Reads the recipe's steps. Paths of open steps are taken relative to the
// recipe's folder; the first open step takes `input` instead when given.
std::string LoadRecipe(const std::filesystem::path& file, const std::string* input,
                       const std::string* inputSecurity, const std::string* splitOutput,
                       std::vector<PlannedStep>& steps) {
    std::vector<RecipeLine> lines;
    std::string error;
    if (!ReadRecipeFile(file, lines, error)) return error;
    const std::filesystem::path base = file.parent_path();
    bool inputUsed = false;
    for (RecipeLine& line : lines) {
        RecipeStep& words = line.words;
        // The path is the third word of an open step. A shorter line is left alone here, for the
        // step's own check to judge. Each line must hold at least one word.
        if (words[0] == "open" && words.size() >= 3) {
            if (input && !inputUsed) {
                words[2] = *input;
                inputUsed = true;
                if (inputSecurity) {
                    bool replaced = false;
                    // Overwrites the value after --security wherever the line has one; otherwise
                    // the pair goes in right behind the path. "open x old.csv" thus becomes "open
                    // x new.csv --security S". The bound w + 1 leaves out a --security that ends
                    // the line with no value.
                    for (std::size_t w = 3; w + 1 < words.size(); ++w)
                        if (words[w] == "--security") {
                            words[w + 1] = *inputSecurity;
                            replaced = true;
                        }
                    if (!replaced) words.insert(words.begin() + 3, {"--security", *inputSecurity});
                }
            } else if (std::filesystem::path(words[2]).is_relative()) {
                words[2] = (base / words[2]).string();
            }
        }
        const std::string e = SplitSteps(words, 0, true, line.line, steps);
        if (!e.empty()) return file.string() + " line " + std::to_string(line.line) + ": " + e;
        // Splitting a line as one step has just appended exactly one entry, so back() is that
        // line's step.
        StepArgs& added = steps.back().args;
        // Applies to each export-split step with exactly two positional words, replacing the
        // second; with another count the line stays as written.
        if (splitOutput && added.name == "export-split" && added.positional.size() == 2)
            added.positional[1] = *splitOutput;
    }
    // Without this, an input that replaced nothing would be ignored and the recipe would run on
    // its own file.
    if (input && !inputUsed) return "--input given but the recipe has no open step";
    return {};
}

} // namespace

bool ReadRecipeFile(const std::filesystem::path& file, std::vector<RecipeLine>& lines,
                    std::string& error) {
    // A recipe file is a few kilobytes; anything past this is not one.
    constexpr std::uintmax_t kRecipeLimit = 16u << 20;
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(file, ec);
    const auto size = regular ? std::filesystem::file_size(file, ec) : 0;
    // The buffer is sized only after the file has proved regular and within the limit, so that a
    // huge file costs no memory. In all other cases it stays empty and the tests below report the
    // error.
    std::string text(regular && !ec && size <= kRecipeLimit ? static_cast<std::size_t>(size) : 0,
                     '\0');
    if (regular && !ec && size > kRecipeLimit) {
        error = "the recipe " + file.string() + " is larger than the 16 MiB a recipe may hold";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    // A file that became shorter since its size was taken fails the read and is reported as
    // unreadable. An empty file passes with a read of zero bytes and goes on to the parser.
    if (!regular || ec || size > kRecipeLimit ||
        !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        error = "cannot read the recipe " + file.string();
        return false;
    }
    if (!Recipe::Parse(text, lines, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

// Works in a fixed order: read the options, reject combinations that make no sense, plan and check
// the steps, run them. Bad options and unsplittable words return before any step has run.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    BatchContext ctx(out, err);
    ctx.startDir = std::filesystem::current_path();
    // Each run starts from the default decimals; --digits and digits steps change them.
    SetResultDecimals(kDefaultResultDecimals);
    std::optional<std::string> recipe, input, inputSecurity, splitOutput;
    bool each = false;
    EachOptions eachOptions;
    std::size_t i = 0;
    // Options end at the first word without --, and i then marks the first step word. An option
    // with a value advances i once more in the body.
    for (; i < args.size() && args[i].starts_with("--"); ++i) {
        const std::string& a = args[i];
        if (a == "--step-messages") {
            ctx.stepMessages = true;
            eachOptions.passOn.push_back(a);
        } else if (a == "--start-dir" || a == "--answer" || a == "--recipe" || a == "--input" ||
                   a == "--input-security" || a == "--each" || a == "--out" || a == "--jobs" ||
                   a == "--out-type" || a == "--split-output" || a == "--digits") {
            if (i + 1 >= args.size()) return UsageError(ctx, "missing argument for " + a);
            const std::string& v = args[++i];
            if (a == "--start-dir" || a == "--answer" || a == "--digits") {
                eachOptions.passOn.push_back(a);
                // Made absolute here, so that the folder stays the same if a later reader has
                // another current directory.
                eachOptions.passOn.push_back(
                    a == "--start-dir" ? std::filesystem::absolute(v).string() : v);
            }
            if (a == "--each") {
                eachOptions.source = v;
                each = true;
            } else if (a == "--out") {
                eachOptions.outDir = v;
            } else if (a == "--out-type") {
                eachOptions.outType = v;
            } else if (a == "--jobs") {
                const auto jobs = WholeNumber<long>(v);
                if (!jobs || *jobs < 1 || *jobs > 4096)
                    return UsageError(ctx, "bad value for --jobs: " + v);
                eachOptions.jobs = static_cast<unsigned>(*jobs);
            } else if (a == "--input-security") {
                inputSecurity = v;
            } else if (a == "--split-output") {
                splitOutput = v;
            } else if (a == "--digits") {
                const auto decimals = ParseResultDecimals(v);
                if (!decimals) return UsageError(ctx, "bad value for --digits: " + v);
                SetResultDecimals(*decimals);
            } else if (a == "--start-dir") {
                ctx.startDir = std::filesystem::absolute(v);
            } else if (a == "--recipe") {
                recipe = v;
            } else if (a == "--input") {
                input = v;
            } else if (v == "yes") {
                ctx.answer = AnswerMode::Yes;
            } else if (v == "no") {
                ctx.answer = AnswerMode::No;
            } else if (v == "cancel") {
                ctx.answer = AnswerMode::Cancel;
            } else {
                return UsageError(ctx, "bad value for --answer: " + v);
            }
        } else {
            return UsageError(ctx, "unknown option: " + a);
        }
    }
    // Set after the loop, so that the last --answer given is the one that counts.
    ctx.messages.SetMode(ctx.answer);
    if (each) {
        if (!recipe) return UsageError(ctx, "--each needs --recipe");
        if (input) return UsageError(ctx, "--each takes the inputs from its list, not --input");
        if (splitOutput) return UsageError(ctx, "--each names the split sets after the inputs");
        if (eachOptions.outDir.empty()) return UsageError(ctx, "--each needs --out DIR");
        eachOptions.recipe = *recipe;
        eachOptions.steps.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
        std::vector<PlannedStep> check;
        // Only the command line's steps are split and checked here; the recipe is passed on by
        // name and not read in this branch. None of these steps has a recipe line, hence the null
        // recipe.
        if (const std::string e = SplitSteps(eachOptions.steps, 0, false, 0, check); !e.empty())
            return UsageError(ctx, e);
        if (const int rc = CheckSteps(ctx, check, nullptr); rc != kExitOk) return rc;
        return RunEach(ctx, eachOptions);
    }
    // A nonzero jobs count shows that --jobs was given, which works because the option accepts
    // nothing below 1.
    if (eachOptions.jobs || !eachOptions.outDir.empty())
        return UsageError(ctx, "--out and --jobs go with --each");
    if (inputSecurity && !input) return UsageError(ctx, "--input-security needs --input");
    if (input && !recipe) return UsageError(ctx, "--input needs --recipe");
    if (splitOutput && !recipe) return UsageError(ctx, "--split-output needs --recipe");
    if (splitOutput && IsStandardOutput(*splitOutput))
        return UsageError(ctx, "export-split writes three files: its FILE cannot be -");
    if (i >= args.size() && !recipe) return UsageError(ctx, "no step given");

    // Split everything into steps and check them all before running any:
    // the recipe's steps first, then those of the command line.
    std::vector<PlannedStep> steps;
    if (recipe) {
        const std::string e = LoadRecipe(*recipe, input ? &*input : nullptr,
                                         inputSecurity ? &*inputSecurity : nullptr,
                                         splitOutput ? &*splitOutput : nullptr, steps);
        if (!e.empty()) return UsageError(ctx, e);
    }
    // Appends to the recipe's steps, so the command line's steps run after them and on the
    // workbook they leave open. With a recipe there may be no words left, and nothing is added.
    if (const std::string e = SplitSteps(args, i, false, 0, steps); !e.empty())
        return UsageError(ctx, e);
    if (const int rc = CheckSteps(ctx, steps, recipe ? &*recipe : nullptr); rc != kExitOk)
        return rc;
    // Steps that finished before a failure are not undone: files they wrote stay written.
    for (const PlannedStep& s : steps) {
        int rc = RunStep(ctx, *s.row, s.args);
        if (rc != kExitOk) {
            // A nonzero line number comes only from LoadRecipe, so recipe is certain to hold a
            // value here.
            if (s.recipeLine > 0)
                err << "tavo-batch: " << *recipe << " line " << s.recipeLine << ": step "
                    << s.args.name << " failed\n";
            return rc;
        }
    }
    out.flush();
    return kExitOk;
}

} // namespace tavo::batch
