// tavo-batch on paths and files a hostile user would hand it: FIFOs,
// devices, directories, very long names, empty and huge sparse data files,
// damaged master files. Each run must end within seconds with its message
// and exit code; it runs in a child process that an alarm ends, so that a
// run that would block fails the test instead of hanging it.

#include "batch/Batch.h"
#include "engine/IndicatorLibrary.h"
#include "formats/DataBrowser.h"
#include "formats/MarketReaders.h"
#include "formats/OpenFlow.h"
#include "formats/TextReaders.h"
#include "support/MarketFixtures.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavo::batch {
namespace {

namespace fs = std::filesystem;
namespace fx = tavo::fixtures;

// In seconds. It is far more than a run should need, so that a slow machine doesn't fail the test,
// yet it still bounds a run that blocks.
constexpr unsigned kSecondsAllowed = 30;

// The defaults stand for a run that never took place. RunWithin returns them when it can't make
// its pipes, and the test then fails on ended.
struct Outcome {
    bool ended = false; // false: the alarm ended it
    int code = -1;
    std::string out, err;
};

// Reads a pipe to its end.
std::string Drain(int fd) {
    std::string text;
    char buf[4096];
    // Read returns 0 only when no process holds the write end any more, so the caller must close
    // its own copies first or this loop never ends.
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
        if (n < 0) {
            // An interrupted read has lost nothing and is tried again; any other error ends the
            // loop with the text read so far.
            if (errno == EINTR) continue;
            break;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// Forks, lets the child call RunBatch, and takes its text over two pipes and its result from the
// exit code. The alarm is set in the child alone, so its signal ends that process and the test
// program goes on.
Outcome RunWithin(const std::vector<std::string>& args) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        ::close(err[0]);
        ::alarm(kSecondsAllowed);
        // The child writes to its pipes only after RunBatch has returned, so a run ended by the
        // alarm delivers no text at all.
        std::ostringstream o, e;
        const int code = RunBatch(args, o, e);
        // The strings are named because str() returns a temporary, and the pointers given to write
        // must stay valid. The child leaves by _exit so that it neither runs the test program's
        // exit handlers nor flushes buffers inherited from it.
        const std::string ot = o.str(), et = e.str();
        // Best effort: the parent checks what arrived.
        if (::write(out[1], ot.data(), ot.size()) < 0 || ::write(err[1], et.data(), et.size()) < 0)
            ::_exit(100);
        ::_exit(code);
    }
    ::close(out[1]);
    ::close(err[1]);
    Outcome r;
    // stdout first: the runs print little, far less than a pipe holds.
    r.out = Drain(out[0]);
    // The child holds both write ends until it exits, so the first Drain returns only then. What
    // it wrote to standard error must fit in the pipe until this line reads it.
    r.err = Drain(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A death by any signal, a crash as well as the alarm, counts as not ended and leaves the code
    // at -1.
    r.ended = WIFEXITED(status);
    r.code = r.ended ? WEXITSTATUS(status) : -1;
    return r;
}

// Rows of kCases fill these members by position, so their order matters. The files are made by a
// function because the scratch directory doesn't exist until the test runs.
struct HostileCase {
    const char* name;
    // Prepares the scratch directory; returns the arguments of the run.
    std::function<std::vector<std::string>(const fx::TempDir&)> make;
    int code;
    // The whole of standard error; "{dir}" stands for the scratch directory.
    std::string err;
    std::string outHas = {}; // a line standard output must hold
};

// GoogleTest finds this by its name and argument type, so it must stay in the namespace of
// HostileCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class HostilePaths : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostilePaths, EndWithTheirMessage) {
    // Declared first so that the directory and its files outlast the child's run.
    fx::TempDir dir;
    const std::vector<std::string> args = GetParam().make(dir);
    const Outcome r = RunWithin(args);
    ASSERT_TRUE(r.ended) << "did not end within " << kSecondsAllowed << " s";
    std::string err = GetParam().err;
    // The case can't know the directory's name beforehand, so it is put in here; 5 is the length
    // of "{dir}". The search starts from the front each time and ends when no mark is left.
    for (std::size_t at; (at = err.find("{dir}")) != std::string::npos;)
        err.replace(at, 5, dir.Path().string());
    EXPECT_EQ(r.code, GetParam().code) << r.err;
    EXPECT_EQ(r.err, err);
    if (!GetParam().outHas.empty()) {
        EXPECT_NE(r.out.find(GetParam().outHas + "\n"), std::string::npos) << r.out;
    }
}

std::string P(const fs::path& p) {
    return p.string();
}

// Nobody ever opens the other end, so a plain blocking open for reading would wait for a writer
// until the alarm.
fs::path Fifo(const fx::TempDir& d, const std::string& name) {
    const fs::path p = d / name;
    EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
    return p;
}

// A file of that size that holds only a hole: no disk is spent.
void Sparse(const fs::path& p, off_t size, const fx::Bytes& head = {}) {
    // The head is written first and truncate then extends the file, and the added part reads as
    // zeros. The size must not be below the head's length, or the head would be cut.
    fx::WriteBytes(p, head);
    ASSERT_EQ(::truncate(p.c_str(), size), 0);
}

// A CSI directory of one security whose data file is made by fill.
std::vector<std::string> CsiDir(const fx::TempDir& d,
                                const std::function<void(const fs::path&)>& fill) {
    fx::QMasterEntry e;
    e.name = "CORN";
    e.symbol = "C";
    // The listing is sound in each case built here; only the data file that fill makes under
    // F001.DTA differs.
    fx::WriteBytes(d / "QMASTER", fx::QMasterFile({e}));
    fill(d / "F001.DTA");
    return {"open", "csi", P(d.Path()), "info"};
}

const std::string kCannotOpen = std::string(kCannotOpenFile) + "\n" + kUnableToLoad + "\n";
const std::string kNoClose = std::string(kNoCsiClose) + "\n" + kUnableToLoad + "\n";
// The 2 is an off_t before the shift, since the result, 2147483648, is one more than a 32-bit int
// can hold.
constexpr off_t kTwoGiB = off_t{2} << 30;

const HostileCase kCases[] = {
    {"FifoAsAscii",
     [](const fx::TempDir& d) {
         return std::vector<std::string>{"open", "ascii", P(Fifo(d, "f.txt")), "info"};
     },
     1, kCannotOpen},
    {"FifoAsSynaptrix",
     [](const fx::TempDir& d) {
         return std::vector<std::string>{"open", "synaptrix", P(Fifo(d, "f.txt"))};
     },
     1, kCannotOpen},
    {"FifoAsFutureSource",
     [](const fx::TempDir& d) {
         return std::vector<std::string>{"open", "futuresource", P(Fifo(d, "f.dat"))};
     },
     1, kCannotOpen},
    {"DevZeroAsAscii",
     [](const fx::TempDir&) {
         // The device never reports an end, so reading it to the end would not finish.
         return std::vector<std::string>{"open", "ascii", "/dev/zero"};
     },
     1, kCannotOpen},
    {"DevZeroAsBrainMaker",
     [](const fx::TempDir&) {
         return std::vector<std::string>{"open", "brainmaker", "/dev/zero"};
     },
     1, kCannotOpen},
    {"LinkToDevUrandomAsSynaptrix",
     [](const fx::TempDir& d) {
         // The link sits in the directory like a common file, so what it points to has to be
         // examined, not the link itself.
         fs::create_symlink("/dev/urandom", d / "r.txt");
         return std::vector<std::string>{"open", "synaptrix", P(d / "r.txt")};
     },
     1, kCannotOpen},
    {"DirectoryAsAscii",
     [](const fx::TempDir& d) {
         return std::vector<std::string>{"open", "ascii", P(d.Path())};
     },
     1, kCannotOpen},
    {"NameOf250BytesReads",
     [](const fx::TempDir& d) {
         // 246 + 4 = 250 bytes, just under the usual limit of 255 for one name, so this file must
         // load. The 300 bytes of the next case are over it, and no file is made there.
         const fs::path p = d.Write(std::string(246, 'n') + ".txt", "date close\n950101 10\n");
         return std::vector<std::string>{"open", "ascii", P(p), "info"};
     },
     0, "", "lastUsedColumn=2"},
    {"NameTooLong",
     [](const fx::TempDir& d) {
         return std::vector<std::string>{"open", "ascii", P(d / std::string(300, 'n'))};
     },
     1, kCannotOpen},
    {"CsiOfZeroRecords",
     [](const fx::TempDir& d) {
         return CsiDir(d, [](const fs::path& p) { fx::WriteBytes(p, ""); });
     },
     1, kNoClose},
    {"CsiSparseTwoGigabytes",
     [](const fx::TempDir& d) { return CsiDir(d, [](const fs::path& p) { Sparse(p, kTwoGiB); }); },
     1, kNoClose},
    {"CsiSparseTwoGigabytesAfterOneBar",
     [](const fx::TempDir& d) {
         // One bar is followed by zeros up to two gigabytes. The row count must come from the bar
         // and not from the file's size.
         fx::CsiBar bar;
         bar.close = 1234;
         return CsiDir(d, [&](const fs::path& p) { Sparse(p, kTwoGiB, fx::CsiData({bar})); });
     },
     0, "", "rowCount=2"},
    {"CsiDataFileIsADevice",
     [](const fx::TempDir& d) {
         return CsiDir(d, [](const fs::path& p) { fs::create_symlink("/dev/zero", p); });
     },
     1, std::string(kDataFileMissing) + "\n" + kUnableToLoad + "\n"},
    {"MasterIsAFifo",
     [](const fx::TempDir& d) {
         Fifo(d, "MASTER");
         return std::vector<std::string>{"open", "metastock", P(d.Path())};
     },
     1, std::string(kMasterMissing) + "\n" + kBrowserDirectoryHint + "\n"},
    {"DataDirectoryIsAFifo",
     [](const fx::TempDir& d) {
         // Here the directory's own path is the FIFO, and the step is list; the expected text is
         // the same as for a MASTER that is one.
         return std::vector<std::string>{"list", "metastock", P(Fifo(d, "MS"))};
     },
     1, std::string(kMasterMissing) + "\n" + kBrowserDirectoryHint + "\n"},
    {"MasterOfNoEntries",
     [](const fx::TempDir& d) {
         fx::WriteBytes(d / "MASTER", fx::MasterFile({}));
         return std::vector<std::string>{"open", "metastock", P(d.Path())};
     },
     1, std::string(kMasterEmpty) + "\n"},
    {"MasterRecordCutShort",
     [](const fx::TempDir& d) {
         // Only 20 bytes follow what MasterFile returns. The expected message differs from that of
         // the empty master above, so the two states must be told apart.
         fx::WriteBytes(d / "MASTER", fx::MasterFile({}, 3) + std::string(20, 'x'));
         return std::vector<std::string>{"open", "computrac", P(d.Path())};
     },
     1, std::string(kMasterErrors) + "\n"},
    {"QMasterOfNoEntries",
     [](const fx::TempDir& d) {
         fx::WriteBytes(d / "QMASTER", fx::QMasterFile({}));
         return std::vector<std::string>{"open", "csi", P(d.Path())};
     },
     1, "tavo-batch: no entry 0 in the listing of {dir}\n"},
    {"LibraryIsAFifo",
     [](const fx::TempDir& d) {
         Fifo(d, "TAVO.LIB");
         return std::vector<std::string>{"--start-dir", P(d.Path()), "new", "indicator", "sma"};
     },
     1, std::string(kLibraryMissingMessage) + "\n"},
};

// The case's name becomes part of the test's name, so names in kCases must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Paths, HostilePaths, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tavo::batch
