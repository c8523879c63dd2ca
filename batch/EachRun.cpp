#include "batch/EachRun.h"

#include "formats/DataBrowser.h"
#include "formats/FileTypes.h"
#include "formats/SplitExport.h"
#include "support/AtomicFile.h"
#include "support/Settings.h"
#include "support/TextCase.h"
#include "workbook/Recipe.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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
            std::string name(TrimBlanks(line.substr(0, tab), LineEnds::Trimmed));
            std::string symbol;
            if (tab != std::string_view::npos) {
                std::string_view rest = line.substr(tab + 1);
                symbol = TrimBlanks(rest.substr(0, rest.find('\t')), LineEnds::Trimmed);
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
        line = std::string(TrimBlanks(line, LineEnds::Trimmed));
        if (line.empty() || line[0] == '#') continue;
        std::filesystem::path p(line);
        if (p.is_relative()) p = base / p;
        inputs.push_back(EachInput{p.string(), -1, OutputName(p.stem().string())});
    }
    return kExitOk;
}

namespace fs = std::filesystem;

constexpr std::string_view kWorkPrefix = ".tavo-each-";

// The private folder of one run inside --out: made by mkdtemp (mode 0700,
// a name nobody else can have taken), held with a lock while the run
// lives, removed when it ends. The children write only there; a finished
// output is renamed into --out, which replaces whatever was planted at its
// name (a link included) instead of writing through it.
class WorkFolder {
public:
    ~WorkFolder() { Remove(); }
    bool Make(const fs::path& outDir, std::string& error) {
        RemoveAbandoned(outDir);
        std::string pattern = (outDir / (std::string(kWorkPrefix) + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) {
            error = "cannot make a folder in " + outDir.string() + ": " + std::strerror(errno);
            return false;
        }
        path_ = pattern;
        fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX | LOCK_NB);
        return true;
    }
    void Remove() {
        if (path_.empty()) return;
        std::error_code ec;
        fs::remove_all(path_, ec);
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        path_.clear();
    }
    const fs::path& Path() const { return path_; }

private:
    // The folders of runs that were killed before they could remove theirs:
    // a live run holds the lock on its own.
    static void RemoveAbandoned(const fs::path& outDir) {
        std::error_code ec;
        for (fs::directory_iterator it(outDir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (!name.starts_with(kWorkPrefix) || !it->is_directory(ec) || it->is_symlink(ec))
                continue;
            const int fd =
                ::open(it->path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) continue;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                std::error_code rc;
                fs::remove_all(it->path(), rc);
            }
            ::close(fd);
        }
    }

    fs::path path_;
    int fd_ = -1;
};

// A file without a name in dir for a child's standard error: nothing is
// left behind however the run ends.
int NamelessFile(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string name = (dir / "log-XXXXXX").string();
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

std::string ReadLog(int fd, std::size_t limit = 1 << 16) {
    std::string s(limit, '\0');
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::pread(fd, s.data() + got, limit - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    s.resize(got);
    return s;
}

struct Child {
    pid_t pid = -1;
    std::chrono::steady_clock::time_point start;
    int errFd = -1;
    fs::path work;   // its output (a split set's stem) in the private folder
    fs::path output; // where the output goes in --out
};

// Starts tavo-batch with args, standard error into errFd. The child dies
// with this process (PR_SET_PDEATHSIG), so that a killed run leaves no
// orphans working on.
bool Spawn(const std::vector<std::string>& args, int nullFd, Child& child, std::string& error) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    child.start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("cannot start a tavo-batch process: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
        ::dup2(nullFd, 0);
        ::dup2(nullFd, 1);
        ::dup2(child.errFd, 2);
        ::execv("/proc/self/exe", argv.data());
        const char* why = std::strerror(errno);
        const char text[] = "cannot start a tavo-batch process: ";
        if (::write(2, text, sizeof text - 1) > 0 && ::write(2, why, std::strlen(why)) > 0) {
        }
        ::_exit(127);
    }
    child.pid = pid;
    return true;
}

// SIGINT, SIGTERM and SIGHUP end the run: the children are ended with it
// and its folder removed before the signal takes its course.
volatile std::sig_atomic_t gStopSignal = 0;

void OnStopSignal(int signo) {
    gStopSignal = signo;
}

class StopSignals {
public:
    StopSignals() {
        gStopSignal = 0;
        struct sigaction sa {};
        sa.sa_handler = OnStopSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0; // no SA_RESTART: the wait for a child returns
        for (std::size_t k = 0; k < kSignals.size(); ++k)
            ::sigaction(kSignals[k], &sa, &old_[k]);
    }
    ~StopSignals() { Restore(); }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    // The handlers from before the run.
    void Restore() {
        if (restored_) return;
        restored_ = true;
        for (std::size_t k = 0; k < kSignals.size(); ++k)
            ::sigaction(kSignals[k], &old_[k], nullptr);
    }

private:
    static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> old_{};
    bool restored_ = false;
};

// Replaces the private paths in a child's message by the outputs' own.
std::string ShowOutputPaths(std::string text, const Child& child) {
    // By the stem, so that the parts of a split set are named too.
    const std::string from = (child.work.parent_path() / child.work.stem()).string();
    const std::string to = (child.output.parent_path() / child.output.stem()).string();
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos;) {
        const std::size_t end = at + from.size();
        if (end < text.size() && text[end] != '.' && text[end] != '-') {
            at = end;
            continue;
        }
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

std::string OneLine(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

// Moves a finished output from the private folder into --out; for a split
// set every part, and an earlier part the new set has not is removed. The
// data rows written, or -1 with the message.
long MoveOutput(const Child& child, bool split, const FileTypeInfo& type, std::string& error) {
    std::vector<std::pair<fs::path, fs::path>> moves;
    std::vector<fs::path> stale;
    if (split) {
        const auto from = SplitPaths(child.work), to = SplitPaths(child.output);
        for (std::size_t k = 0; k < 3; ++k) {
            struct stat st;
            if (::lstat(from[k].c_str(), &st) == 0)
                moves.emplace_back(from[k], to[k]);
            else if (::lstat(to[k].c_str(), &st) == 0 &&
                     (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
                stale.push_back(to[k]);
        }
    } else {
        moves.emplace_back(child.work, child.output);
    }
    long rows = 0;
    for (const auto& m : moves) {
        const long n = WrittenDataRows(m.first, type);
        if (n < 0) {
            error = "cannot read " + m.first.string() + ": " + std::strerror(errno);
            return -1;
        }
        rows += n;
    }
    // The set's metadata goes with it.
    if (split) {
        struct stat st;
        const fs::path meta = SplitMetadataPath(child.work);
        if (::lstat(meta.c_str(), &st) == 0)
            moves.emplace_back(meta, SplitMetadataPath(child.output));
    }
    for (const auto& m : moves)
        if (const char* kind = NotRegularKind(m.second, LinkAtTarget::Replace)) {
            error =
                "cannot write " + m.second.string() + ": it is " + kind + ", not a regular file";
            return -1;
        }
    for (const auto& m : moves)
        if (::rename(m.first.c_str(), m.second.c_str()) != 0) {
            error = "cannot write " + m.second.string() + ": " + std::strerror(errno);
            return -1;
        }
    for (const fs::path& p : stale)
        if (::unlink(p.c_str()) != 0) {
            error = "cannot remove the earlier " + p.string() + ": " + std::strerror(errno);
            return -1;
        }
    return rows;
}

// The type of the recipe's last step when it is export-split, or nullptr.
const FileTypeInfo* RecipeSplitType(const std::string& file) {
    std::vector<RecipeLine> lines;
    std::string error;
    if (!ReadRecipeFile(file, lines, error) || lines.empty()) return nullptr;
    const RecipeStep& last = lines.back().words;
    if (last[0] != "export-split" || last.size() < 3) return nullptr;
    return FindFileTypeByName(last[1]);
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
    // A recipe that ends in a split export writes one set per input, of
    // the type that step names, instead of one saved file.
    const FileTypeInfo* splitType = RecipeSplitType(options.recipe);
    if (splitType && !IsWritableType(splitType->code)) splitType = nullptr;
    const FileTypeInfo& written = splitType ? *splitType : *outType;
    std::vector<EachInput> inputs;
    if (const int rc = ListInputs(ctx, type, options, inputs); rc != kExitOk) return rc;
    MakeUnique(inputs);
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    if (!std::filesystem::is_directory(options.outDir, ec))
        return UsageError(ctx, "cannot make the output directory " + options.outDir);

    const std::string ext(written.extension);
    const fs::path outDir = fs::absolute(options.outDir);
    const std::string recipe = fs::absolute(options.recipe).string();
    WorkFolder work;
    if (!work.Make(outDir, error)) {
        ctx.messages.Inform(error);
        return kExitFailure;
    }
    const int nullFd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nullFd < 0) {
        ctx.messages.Inform(std::string("cannot open /dev/null: ") + std::strerror(errno));
        return kExitFailure;
    }
    StopSignals stopSignals;
    // Progress for a person watching, never in a log or a pipe.
    const bool progress = &ctx.err == &std::cerr && ::isatty(STDERR_FILENO);

    unsigned jobs = options.jobs ? options.jobs : std::thread::hardware_concurrency();
    if (jobs == 0) jobs = 1;
    std::vector<Child> children(inputs.size());
    std::vector<std::string> lines(inputs.size());
    std::vector<bool> done(inputs.size(), false);
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0, printed = 0, finished = 0, failures = 0;
    auto showProgress = [&] {
        if (!progress) return;
        ctx.err << '\r' << finished << " of " << inputs.size() << " inputs done, " << failures
                << (failures == 1 ? " failure" : " failures") << "\033[K" << std::flush;
    };
    auto printReady = [&] {
        if (printed >= inputs.size() || !done[printed]) return;
        if (progress) ctx.err << "\r\033[K" << std::flush;
        // Lines in input order, each as soon as those before it are known.
        while (printed < inputs.size() && done[printed])
            ctx.out << lines[printed++] << '\n';
        ctx.out.flush();
    };
    auto fail = [&](std::size_t i, const std::string& why) {
        lines[i] = inputs[i].name + "\tfailed\t" + why;
        ++failures;
    };
    auto finish = [&](std::size_t i, int status) {
        Child& child = children[i];
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - child.start).count();
        const std::string err = OneLine(ShowOutputPaths(ReadLog(child.errFd), child));
        ::close(child.errFd);
        child.errFd = -1;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            std::string why;
            const long rows = MoveOutput(child, splitType != nullptr, written, why);
            if (rows < 0) {
                fail(i, why);
            } else {
                char time[32];
                std::snprintf(time, sizeof time, "%.2f s", seconds);
                lines[i] = inputs[i].name + "\t" + std::to_string(rows) + " rows\t" + time;
            }
        } else {
            std::string why = err;
            if (WIFSIGNALED(status))
                why += std::string(why.empty() ? "" : " ") + "(ended by signal " +
                       std::to_string(WTERMSIG(status)) + ", " + ::strsignal(WTERMSIG(status)) +
                       ")";
            fail(i, why.empty() ? "the run ended without a message" : why);
        }
        done[i] = true;
        ++finished;
    };
    while (printed < inputs.size() && !gStopSignal) {
        while (running.size() < jobs && next < inputs.size() && !gStopSignal) {
            const std::size_t i = next++;
            const EachInput& in = inputs[i];
            Child& child = children[i];
            // Short names of its own in the private folder: the input's
            // name, however long, is only the output's.
            child.work = work.Path() / std::to_string(i + 1);
            child.work += ext;
            child.output = outDir / (in.name + ext);
            std::vector<std::string> args = {"tavo-batch"};
            args.insert(args.end(), options.passOn.begin(), options.passOn.end());
            args.insert(args.end(), {"--recipe", recipe, "--input", in.path});
            if (in.security >= 0)
                args.insert(args.end(), {"--input-security", std::to_string(in.security)});
            if (splitType) args.insert(args.end(), {"--split-output", child.work.string()});
            args.insert(args.end(), options.steps.begin(), options.steps.end());
            if (!splitType)
                args.insert(args.end(),
                            {"save", std::string(outType->batchName), child.work.string()});
            child.errFd = NamelessFile(work.Path());
            std::string why;
            if (child.errFd < 0) {
                why = "cannot make a log in " + work.Path().string() + ": " + std::strerror(errno);
            } else if (!Spawn(args, nullFd, child, why)) {
                ::close(child.errFd);
                child.errFd = -1;
            }
            if (!why.empty()) {
                fail(i, why);
                done[i] = true;
                ++finished;
                continue;
            }
            running.emplace(child.pid, i);
        }
        showProgress();
        printReady();
        if (running.empty()) continue;
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno == EINTR) continue;
            break;
        }
        auto it = running.find(pid);
        if (it == running.end()) continue;
        const std::size_t i = it->second;
        running.erase(it);
        finish(i, status);
        showProgress();
        printReady();
    }
    if (progress) ctx.err << "\r\033[K" << std::flush;
    ::close(nullFd);
    if (gStopSignal) {
        // Stopped: the children end with the run, and nothing is left.
        for (const auto& [pid, i] : running)
            ::kill(pid, SIGKILL);
        for (const auto& [pid, i] : running) {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            ::close(children[i].errFd);
        }
        work.Remove();
        const int signo = gStopSignal;
        ctx.out.flush();
        ctx.err << "tavo-batch: stopped by a signal; " << finished << " of " << inputs.size()
                << " inputs done\n";
        ctx.err.flush();
        // The run ends as the signal would have ended it.
        stopSignals.Restore();
        ::raise(signo);
        return kExitFailure;
    }
    ctx.out.flush();
    return failures ? kExitFailure : kExitOk;
}

} // namespace tavo::batch
