// Every writer of tavo-batch on targets that are not regular files: a
// device, a FIFO, a link to a FIFO and a directory are refused with the
// reason and stay what they were; a link to a regular file is written
// through; "-" writes the same bytes to standard output.

#include "batch/Batch.h"
#include "formats/TextReaders.h"
#include "support/ScratchDir.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace tavo::batch {
namespace {

namespace fs = std::filesystem;
using tavo_test::ScratchDir;

struct Result {
    int code;
    std::string out, err;
};

Result RunSteps(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = RunBatch(args, out, err);
    return {code, out.str(), err.str()};
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The kind of node a path names, without following a link.
mode_t KindAt(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

struct Writer {
    const char* name;
    // The steps after the open step; "{}" is the target.
    std::vector<std::string> steps;
    // The name a hostile node takes for a target "t.EXT": the target itself,
    // or for a split set its first part.
    std::string hostileName;
    const char* target;
};

const Writer kWriters[] = {
    {"ascii", {"save", "ascii", "{}"}, "t.txt", "t.txt"},
    {"brainmaker", {"save", "brainmaker", "{}"}, "t.dat", "t.dat"},
    {"synaptrix", {"save", "synaptrix", "{}"}, "t.syn", "t.syn"},
    {"csv", {"save", "csv", "{}"}, "t.csv", "t.csv"},
    {"chart", {"chart", "{}"}, "t.svg", "t.svg"},
    {"recipe", {"recipe", "{}"}, "t.tav", "t.tav"},
    {"split", {"export-split", "csv", "{}"}, "t-train.csv", "t.csv"},
};

class HostileTargets : public ::testing::TestWithParam<Writer> {
protected:
    void SetUp() override {
        std::ofstream(dir_ / "p.txt") << "950103 10\n950104 11\n950105 12\n950106 13\n";
    }
    Result Write(const std::string& target) const {
        std::vector<std::string> args = {"open", "ascii", (dir_ / "p.txt").string()};
        for (const std::string& w : GetParam().steps)
            args.push_back(w == "{}" ? target : w);
        return RunSteps(args);
    }
    ScratchDir dir_;
};

TEST_P(HostileTargets, AreRefusedAndStayAsTheyWere) {
    const Writer& w = GetParam();
    const fs::path node = dir_ / w.hostileName;
    const std::string target = (dir_ / w.target).string();
    struct Node {
        const char* what;
        mode_t kind;
        std::function<bool()> make;
    };
    const Node nodes[] = {
        {"a FIFO", S_IFIFO, [&] { return ::mkfifo(node.c_str(), 0600) == 0; }},
        {"a directory", S_IFDIR, [&] { return fs::create_directory(node); }},
        {"a FIFO", S_IFLNK,
         [&] {
             return ::mkfifo((dir_ / "fifo").c_str(), 0600) == 0 &&
                    ::symlink("fifo", node.c_str()) == 0;
         }},
        // A null device of our own where the system lets us make one.
        {"a device", S_IFCHR,
         [&] { return ::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
    };
    for (const Node& n : nodes) {
        SCOPED_TRACE(n.what);
        fs::remove_all(node);
        fs::remove_all(dir_ / "fifo");
        if (!n.make()) {
            EXPECT_EQ(n.kind, S_IFCHR) << "cannot make the node";
            continue;
        }
        const Result r = Write(target);
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_EQ(r.err.rfind(std::string(kCannotOpenFile) + "\n", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(node.string() + " is " + n.what +
                             ", not a regular file; nothing was replaced."),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(KindAt(node), n.kind);
        if (n.kind == S_IFLNK) {
            EXPECT_EQ(KindAt(dir_ / "fifo"), static_cast<mode_t>(S_IFIFO));
        }
        // Nothing else was made beside it.
        for (const auto& e : fs::directory_iterator(dir_.Path())) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name == "p.txt" || name == "fifo" || e.path() == node) << name;
        }
    }
    // A device of the system's own, where we could not make one.
    if (w.hostileName == w.target && ::geteuid() != 0) {
        std::vector<std::string> args = {"open", "ascii", (dir_ / "p.txt").string()};
        for (const std::string& s : w.steps)
            args.push_back(s == "{}" ? "/dev/null" : s);
        const Result r = RunSteps(args);
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(r.err.find("/dev/null is a device"), std::string::npos) << r.err;
    }
}

TEST_P(HostileTargets, ALinkToAFileIsWrittenThrough) {
    const Writer& w = GetParam();
    const fs::path node = dir_ / w.hostileName;
    std::ofstream(dir_ / "real") << "old";
    fs::create_symlink("real", node);
    const Result r = Write((dir_ / w.target).string());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(KindAt(node), static_cast<mode_t>(S_IFLNK));
    EXPECT_NE(ReadAll(dir_ / "real"), "old");
}

TEST_P(HostileTargets, DashIsStandardOutput) {
    const Writer& w = GetParam();
    const Result r = Write("-");
    if (w.hostileName != w.target) {
        // A split set is three files: no standard output for it.
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, "tavo-batch: export-split writes three files: its FILE cannot be -\n");
        return;
    }
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "-"));
    const Result file = Write((dir_ / w.target).string());
    ASSERT_EQ(file.code, 0) << file.err;
    if (std::string(w.name) == "recipe")
        // Paths of a recipe are relative to where it is written.
        EXPECT_NE(r.out.find("open ascii "), std::string::npos) << r.out;
    else if (std::string(w.name) == "synaptrix")
        // Its header names the time of writing; the rest is the same.
        EXPECT_EQ(r.out.substr(r.out.find("\r\nDATA")),
                  ReadAll(dir_ / w.target).substr(ReadAll(dir_ / w.target).find("\r\nDATA")));
    else
        EXPECT_EQ(r.out, ReadAll(dir_ / w.target));
}

TEST(HostileTargets, DashFollowsWhatEarlierStepsPrinted) {
    ScratchDir dir;
    std::ofstream(dir / "p.txt") << "950103 10\n950104 11\n";
    const Result r =
        RunSteps({"open", "ascii", (dir / "p.txt").string(), "dump", "save", "csv", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The dump's lines end in LF, the CSV's in CR LF, and come first.
    const std::size_t crlf = r.out.find("\r\n");
    ASSERT_NE(crlf, std::string::npos) << r.out;
    EXPECT_LT(r.out.find("950103"), crlf) << r.out;
    EXPECT_EQ(r.out.find('\r'), crlf) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Writers, HostileTargets, ::testing::ValuesIn(kWriters),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tavo::batch
