#include "batch/Batch.h"

#include "support/MemoryGuard.h"

#include <algorithm>

namespace tavo::batch {

void BatchMessages::Inform(std::string_view text) { err_ << text << '\n'; }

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
    return std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == option; });
}

const std::string* StepArgs::Value(std::string_view option) const {
    const std::string* v = nullptr;
    for (const auto& o : options)
        if (o.first == option) v = &o.second;
    return v;
}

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

Workbook* RequireWorkbook(BatchContext& ctx) {
    if (!ctx.workbook) {
        UsageError(ctx, "no workbook is open (start with new or open)");
        return nullptr;
    }
    return ctx.workbook.get();
}

namespace {

const StepRow* FindStep(std::string_view name) {
    for (const StepRow& row : StepTable())
        if (row.name == name) return &row;
    return nullptr;
}

// Whether the step takes the option, and whether the option takes a value.
bool StepOption(const StepRow& row, std::string_view option, bool& takesValue) {
    std::string_view list = row.options;
    while (!list.empty()) {
        std::size_t sp = list.find(' ');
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

int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    BatchContext ctx(out, err);
    ctx.startDir = std::filesystem::current_path();
    std::size_t i = 0;
    for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
        const std::string& a = args[i];
        if (a == "--step-messages") {
            ctx.stepMessages = true;
        } else if (a == "--start-dir" || a == "--answer") {
            if (i + 1 >= args.size()) return UsageError(ctx, "missing argument for " + a);
            const std::string& v = args[++i];
            if (a == "--start-dir") {
                ctx.startDir = std::filesystem::absolute(v);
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
    ctx.messages.SetMode(ctx.answer);
    if (i >= args.size()) return UsageError(ctx, "no step given");

    // Split the rest into steps and check them all before running any.
    std::vector<std::pair<const StepRow*, StepArgs>> steps;
    while (i < args.size()) {
        const StepRow* row = FindStep(args[i]);
        if (!row) return UsageError(ctx, "unknown step: " + args[i]);
        StepArgs step;
        step.name = args[i++];
        while (i < args.size()) {
            const std::string& a = args[i];
            if (a.rfind("--", 0) == 0 && a.size() > 2) {
                bool takesValue = false;
                std::string name = a.substr(2);
                if (!StepOption(*row, name, takesValue))
                    return UsageError(ctx, "unknown option for " + step.name + ": " + a);
                if (takesValue) {
                    if (i + 1 >= args.size()) return UsageError(ctx, "missing argument for " + a);
                    step.options.emplace_back(name, args[i + 1]);
                    i += 2;
                } else {
                    step.options.emplace_back(name, std::string());
                    ++i;
                }
            } else if (FindStep(a)) {
                break;
            } else {
                step.positional.push_back(a);
                ++i;
            }
        }
        steps.emplace_back(row, std::move(step));
    }
    for (auto& [row, step] : steps) {
        if (!row->run) return UsageError(ctx, "step not available: " + step.name);
    }
    for (auto& [row, step] : steps) {
        const int rc = RunGuardingMemory(ctx.messages, kExitFailure,
                                         [&] { return row->run(ctx, step); });
        if (rc != kExitOk) return rc;
    }
    out.flush();
    return kExitOk;
}

} // namespace tavo::batch
