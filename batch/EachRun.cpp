#include "batch/EachRun.h"

#include "formats/DataBrowser.h"
#include "formats/FileTypes.h"
#include "shell/Settings.h"
#include "workbook/Recipe.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tavo::batch {
namespace {

// The first open step of a recipe: its type word, or empty.
std::string RecipeOpenType(const std::string& file, std::string& error) {
    std::vector<RecipeLine> lines;
    if (!ReadRecipeFile(file, lines, error)) return {};
    for (const RecipeLine& line : lines)
        if (line.words[0] == "open" && line.words.size() >= 3) return line.words[1];
    error = "the recipe " + file + " has no open step";
    return {};
}

std::string Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return std::string(s);
}

// Names stay apart: a second "X" becomes "X-2", and so on.
void MakeUnique(std::vector<EachInput>& inputs) {
    std::set<std::string> used;
    for (EachInput& in : inputs) {
        std::string name = in.name;
        for (int k = 2; used.count(name); ++k)
            name = in.name + "-" + std::to_string(k);
        used.insert(name);
        in.name = name;
    }
}

int ListInputs(BatchContext& ctx, const std::string& type, const EachOptions& options,
               std::vector<EachInput>& inputs) {
    const FileTypeInfo* info = FindFileTypeByName(type);
    if (!info) return UsageError(ctx, "unknown type in the recipe's open step: " + type);
    std::error_code ec;
    if (info->browsed) {
        if (!std::filesystem::is_directory(options.source, ec))
            return UsageError(ctx, "--each " + options.source + ": the recipe opens " + type +
                                       " data, so --each names its directory");
        Settings settings = Settings::Defaults(ctx.startDir);
        DataBrowser browser(info->code, options.source, settings, false, ctx.messages);
        if (!browser.Open()) return kExitFailure;
        const auto& lines = browser.Listing().lines;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // "NNN NAME<TAB>SYMBOL<TAB>...": the symbol names the output,
            // else the name.
            std::string_view line = lines[i];
            line.remove_prefix(std::min<std::size_t>(4, line.size()));
            const std::size_t tab = line.find('\t');
            std::string name = Trim(line.substr(0, tab));
            std::string symbol;
            if (tab != std::string_view::npos) {
                std::string_view rest = line.substr(tab + 1);
                symbol = Trim(rest.substr(0, rest.find('\t')));
            }
            inputs.push_back(EachInput{options.source, static_cast<std::int32_t>(i),
                                       OutputName(symbol.empty() ? name : symbol)});
        }
        return kExitOk;
    }
    // A list: one path a line, relative to the list's folder; '#' comments.
    std::ifstream in(options.source, std::ios::binary);
    if (!in || !std::filesystem::is_regular_file(options.source, ec))
        return UsageError(ctx, "--each " + options.source + ": not a list of files");
    const std::filesystem::path base = std::filesystem::path(options.source).parent_path();
    for (std::string line; std::getline(in, line);) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        std::filesystem::path p(line);
        if (p.is_relative()) p = base / p;
        inputs.push_back(EachInput{p.string(), -1, OutputName(p.stem().string())});
    }
    return kExitOk;
}

struct Child {
    pid_t pid = -1;
    std::chrono::steady_clock::time_point start;
    std::string outFile, errFile;
    std::filesystem::path output;
};

std::string ReadSmall(const std::string& path, std::size_t limit = 1 << 16) {
    std::ifstream in(path, std::ios::binary);
    std::string s(limit, '\0');
    in.read(s.data(), static_cast<std::streamsize>(limit));
    s.resize(static_cast<std::size_t>(in.gcount()));
    return s;
}

bool Spawn(const std::vector<std::string>& args, Child& child) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, child.outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, child.errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc =
        posix_spawn(&child.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    child.start = std::chrono::steady_clock::now();
    return rc == 0;
}

// The data rows of a written file: its lines after the labels (BrainMaker)
// or after the DATA line (Synaptrix).
long WrittenRows(const std::filesystem::path& file, std::int16_t type) {
    std::ifstream in(file, std::ios::binary);
    long lines = 0;
    bool data = type != kFileSynaptrix;
    for (std::string line; std::getline(in, line);) {
        if (!data) {
            data = line.rfind("DATA", 0) == 0;
            continue;
        }
        ++lines;
    }
    if (type == kFileBrainMaker && lines > 0) --lines;
    return lines;
}

// The summary line of one finished run.
std::string Summary(const EachInput& input, const Child& child, int status, double seconds,
                    const std::filesystem::path& output, std::int16_t type) {
    char time[32];
    std::snprintf(time, sizeof time, "%.2f s", seconds);
    std::string err = ReadSmall(child.errFile);
    while (!err.empty() && err.back() == '\n')
        err.pop_back();
    for (char& c : err)
        if (c == '\n') c = ' ';
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return input.name + "\t" + std::to_string(WrittenRows(output, type)) + " rows\t" + time;
    if (err.empty()) err = "the run ended without a message";
    return input.name + "\tfailed\t" + err;
}

} // namespace

std::string OutputName(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        const bool ok = (u >= 0x80) || std::isalnum(u) || c == '-' || c == '_' || c == '.' ||
                        c == '+' || c == '&' || c == ',';
        out += ok ? c : '_';
    }
    while (!out.empty() && out.front() == '.')
        out.erase(out.begin());
    if (out.empty()) out = "security";
    return out;
}

int RunEach(BatchContext& ctx, const EachOptions& options) {
    std::string error;
    const std::string type = RecipeOpenType(options.recipe, error);
    if (type.empty()) return UsageError(ctx, error);
    const FileTypeInfo* outType = FindFileTypeByName(options.outType);
    if (!outType || !IsWritableType(outType->code))
        return UsageError(ctx, "unknown type for --out-type: " + options.outType);
    std::vector<EachInput> inputs;
    if (const int rc = ListInputs(ctx, type, options, inputs); rc != kExitOk) return rc;
    MakeUnique(inputs);
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    if (!std::filesystem::is_directory(options.outDir, ec))
        return UsageError(ctx, "cannot make the output directory " + options.outDir);

    std::string ext = ".txt";
    if (outType->code == kFileBrainMaker) ext = ".dat";
    if (outType->code == kFileSynaptrix) ext = ".syn";
    const std::filesystem::path outDir = std::filesystem::absolute(options.outDir);
    const std::string recipe = std::filesystem::absolute(options.recipe).string();

    unsigned jobs = options.jobs ? options.jobs : std::thread::hardware_concurrency();
    if (jobs == 0) jobs = 1;
    std::vector<Child> children(inputs.size());
    std::vector<std::string> lines(inputs.size());
    std::vector<bool> done(inputs.size(), false);
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0, printed = 0;
    bool anyFailed = false;
    auto finish = [&](std::size_t i, int status) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - children[i].start)
                .count();
        lines[i] = Summary(inputs[i], children[i], status, seconds, children[i].output,
                           outType->code);
        if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) anyFailed = true;
        std::remove(children[i].outFile.c_str());
        std::remove(children[i].errFile.c_str());
        done[i] = true;
        // Lines in input order, each as soon as those before it are known.
        while (printed < inputs.size() && done[printed]) {
            ctx.out << lines[printed] << '\n';
            ++printed;
        }
        ctx.out.flush();
    };
    while (printed < inputs.size()) {
        while (running.size() < jobs && next < inputs.size()) {
            const std::size_t i = next++;
            const EachInput& in = inputs[i];
            Child& child = children[i];
            const std::string hidden = (outDir / ("." + in.name)).string();
            child.outFile = hidden + ".out";
            child.errFile = hidden + ".err";
            child.output = outDir / (in.name + ext);
            std::vector<std::string> args = {"tavo-batch"};
            args.insert(args.end(), options.passOn.begin(), options.passOn.end());
            args.insert(args.end(), {"--recipe", recipe, "--input", in.path});
            if (in.security >= 0)
                args.insert(args.end(), {"--input-security", std::to_string(in.security)});
            args.insert(args.end(), options.steps.begin(), options.steps.end());
            args.insert(args.end(),
                        {"save", std::string(outType->batchName), child.output.string()});
            if (!Spawn(args, child)) {
                lines[i] = in.name + "\tfailed\tcannot start a tavo-batch process";
                anyFailed = true;
                done[i] = true;
                continue;
            }
            running.emplace(child.pid, i);
        }
        if (running.empty()) {
            while (printed < inputs.size() && done[printed])
                ctx.out << lines[printed++] << '\n';
            continue;
        }
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) break;
        auto it = running.find(pid);
        if (it == running.end()) continue;
        const std::size_t i = it->second;
        running.erase(it);
        finish(i, status);
    }
    ctx.out.flush();
    return anyFailed ? kExitFailure : kExitOk;
}

} // namespace tavo::batch
