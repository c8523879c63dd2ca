// Outside files are opened for reading only when they are regular files;
// everything else is refused at once, without blocking.

#include "support/RegularFile.h"

#include "support/ScratchDir.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using tavo_test::ScratchDir;

// One path to open and what must come of it: a readable file, or a refusal with the given errno.
struct KindCase {
    const char* name;
    // Makes the path to open in the scratch directory (or names one).
    std::function<fs::path(const ScratchDir&)> make;
    bool opens;
    int error; // errno when refused
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class RegularFileKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(RegularFileKinds, OpensOnlyRegularFiles) {
    ScratchDir dir;
    const fs::path path = GetParam().make(dir);
    // Cleared after the path is made, so that an errno left by that work cannot pass for the
    // refusal's own.
    errno = 0;
    std::FILE* f = tavo::OpenRegularFile(path);
    if (GetParam().opens) {
        ASSERT_NE(f, nullptr) << path;
        // Zeroed and longer than the three bytes read, so it can be taken as a terminated string.
        char buf[8] = {};
        EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 3u);
        EXPECT_EQ(std::string(buf), "abc");
        std::fclose(f);
        return;
    }
    EXPECT_EQ(f, nullptr);
    if (f) std::fclose(f);
    EXPECT_EQ(errno, GetParam().error);
}

// No writer ever opens this FIFO, so a plain blocking open for reading would hang the test.
fs::path MakeFifo(const ScratchDir& dir) {
    const fs::path p = dir / "f.txt";
    EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
    return p;
}

// A link gives the result of its target. A directory has its own error, EISDIR, while FIFOs and
// devices give EINVAL. The names of 250 and 300 characters lie on either side of the usual limit
// of 255.
const KindCase kKinds[] = {
    {"RegularFile", [](const ScratchDir& d) { return d.Write("a.txt", "abc"); }, true, 0},
    {"LinkToARegularFile",
     [](const ScratchDir& d) {
         d.Write("a.txt", "abc");
         fs::create_symlink(d / "a.txt", d / "link.txt");
         return d / "link.txt";
     },
     true, 0},
    {"LongestName", [](const ScratchDir& d) { return d.Write(std::string(250, 'n'), "abc"); }, true,
     0},
    {"Fifo", MakeFifo, false, EINVAL},
    {"LinkToAFifo",
     [](const ScratchDir& d) {
         const fs::path fifo = MakeFifo(d);
         fs::create_symlink(fifo, d / "link.txt");
         return d / "link.txt";
     },
     false, EINVAL},
    {"Device", [](const ScratchDir&) { return fs::path("/dev/zero"); }, false, EINVAL},
    {"Directory", [](const ScratchDir& d) { return d.Path(); }, false, EISDIR},
    {"Missing", [](const ScratchDir& d) { return d / "none"; }, false, ENOENT},
    {"NameTooLong", [](const ScratchDir& d) { return d / std::string(300, 'n'); }, false,
     ENAMETOOLONG},
};

// The names become part of the test names, so they must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Paths, RegularFileKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
