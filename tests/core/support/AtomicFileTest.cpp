// Atomic saves: links written through, failures that keep the old bytes
// and leave nothing beside them, long names, leftovers of earlier saves.

#include "support/AtomicFile.h"

#include "support/ScratchDir.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavo;
using tavo_test::ScratchDir;

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing target shows up as a
// mismatch with the expected bytes rather than as an error of its own.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Directory iteration has no defined order, so the names are sorted to compare with a fixed list.
// Comparing the whole list is how the tests notice a temporary file left behind. Subdirectories
// are listed but not entered.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFile, ReplacesTheFileAndKeepsItsPermissions) {
    ScratchDir dir;
    const fs::path target = dir.Write("out.txt", "old");
    ::chmod(target.c_str(), 0640);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target, "new bytes", &error)) << error;
    EXPECT_EQ(ReadAll(target), "new bytes");
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits that stat returns beside the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.txt"});
}

TEST(AtomicFile, WritesThroughSymbolicLinks) {
    ScratchDir dir;
    fs::create_directory(dir.Path() / "real");
    const fs::path real = dir.Write("real/data.txt", "old");
    // A relative link, and a link to that link.
    fs::create_symlink("real/data.txt", dir.Path() / "link.txt");
    // This link holds an absolute path and the first a relative one, so a save through link2.txt
    // has to follow both kinds in turn.
    fs::create_symlink(dir.Path() / "link.txt", dir.Path() / "link2.txt");
    // Each pass writes the link's own name as the content, so the second pass cannot succeed on
    // bytes left by the first.
    for (const char* name : {"link.txt", "link2.txt"}) {
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(dir.Path() / name, name, &error)) << error;
        EXPECT_TRUE(fs::is_symlink(dir.Path() / name));
        EXPECT_EQ(ReadAll(real), name);
    }
    // Neither the links' directory nor the real file's directory may keep a temporary file.
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"link.txt", "link2.txt", "real"}));
    EXPECT_EQ(Names(dir.Path() / "real"), std::vector<std::string>{"data.txt"});

    // A link to a file not there yet creates that file.
    fs::create_symlink("real/later.txt", dir.Path() / "dangling");
    ASSERT_TRUE(WriteFileAtomically(dir.Path() / "dangling", "made"));
    EXPECT_EQ(ReadAll(dir.Path() / "real" / "later.txt"), "made");
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "dangling"));
}

TEST(AtomicFile, NamesUpToTheSystemLimitSave) {
    ScratchDir dir;
    // 255 bytes is the usual limit for one file name on Linux. At that length nothing can be
    // appended to the target's name, so the temporary name must not be built by extending it. The
    // first save creates the file and the second replaces it.
    for (std::size_t length : {244u, 250u, 255u}) {
        const fs::path target = dir.Path() / std::string(length, 'n');
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(target, "x", &error)) << length << ": " << error;
        ASSERT_TRUE(WriteFileAtomically(target, "y", &error)) << length << ": " << error;
        EXPECT_EQ(ReadAll(target), "y");
        // Removed so that anything still in the directory at the end is a leftover of a save.
        fs::remove(target);
    }
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

// The file size limit makes a write fail part way, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // By default SIGXFSZ ends the process. Ignored, it lets the write return an error instead,
        // so this must come before the limit is lowered.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = old_;
        // Only the soft limit is lowered. The hard limit stays, which lets the destructor raise
        // the soft one again without privileges.
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    // The limit goes back first and the handler second, so the signal is never deadly while the
    // low limit holds.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(AtomicFile, AFailedWriteKeepsTheOldBytesAndLeavesNothing) {
    ScratchDir dir;
    const fs::path target = dir.Write("out.txt", "the old bytes");
    {
        // Declared before the AtomicFile, so it is destroyed after it: the abandoned file is
        // cleaned up while the limit is still in force.
        FileSizeLimit limit(64 * 1024);
        AtomicFile file;
        std::string error;
        ASSERT_TRUE(file.Open(target, &error)) << error;
        const std::string block(16 * 1024, 'z');
        bool ok = true;
        // Four blocks of 16 KiB reach the 64 KiB limit exactly, and eight would need 128 KiB, so a
        // write must fail within the loop. Stopping at the first failure keeps its message in
        // error for the comparison with the commit's.
        for (int i = 0; i < 8 && ok; ++i)
            ok = file.Write(block, &error);
        EXPECT_FALSE(ok);
        // rfind with position 0 matches only at the start, so this is a prefix test; the rest of
        // the message is free to vary.
        EXPECT_EQ(error.rfind("write failed", 0), 0u) << error;
        // Later writes and the commit report the first failure.
        EXPECT_FALSE(file.Write("more"));
        std::string commitError;
        EXPECT_FALSE(file.Commit(&commitError));
        EXPECT_EQ(commitError, error);
    }
    EXPECT_EQ(ReadAll(target), "the old bytes");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.txt"});

    // Abandoned without a commit: the same.
    {
        AtomicFile file;
        ASSERT_TRUE(file.Open(target));
        ASSERT_TRUE(file.Write("half"));
    }
    EXPECT_EQ(ReadAll(target), "the old bytes");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"out.txt"});
}

TEST(AtomicFile, LeftoversOfEarlierSavesAreRemovedUnlessInUse) {
    ScratchDir dir;
    const fs::path target = dir.Write("out.txt", "old");
    const std::string prefix = TemporaryNamePrefix("out.txt");
    // The 6 is the length of the varying part, such as 123456 below.
    EXPECT_LT(prefix.size() + 6 + kTemporaryNameEnd.size(), 40u);
    const fs::path stale = dir.Write(prefix + "123456.tmp", "stale");
    const fs::path busy = dir.Write(prefix + "654321.tmp", "being written");
    // Files of other names and other targets stay.
    const fs::path other = dir.Write(TemporaryNamePrefix("other.txt") + "123456.tmp", "other");
    const fs::path mine = dir.Write("notes.tmp", "mine");
    // A flock lock belongs to the open file description, so this one conflicts with a separate
    // open even within the same process. A read-only descriptor is enough for an exclusive lock.
    // It must stay open until the save is over, since closing it releases the lock.
    const int fd = ::open(busy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    ASSERT_TRUE(WriteFileAtomically(target, "new"));
    ::close(fd);
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(busy));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(mine));
}

TEST(AtomicFile, AMissingDirectoryIsACreateFailure) {
    ScratchDir dir;
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir.Path() / "none" / "out.txt", "x", &error));
    EXPECT_EQ(error.rfind("cannot create", 0), 0u) << error;
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(AtomicFile, ALinkAtTheNameIsReplacedWhenAsked) {
    ScratchDir dir;
    const fs::path victim = dir.Write("victim", "keep");
    fs::create_symlink(victim, dir.Path() / "out.txt");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(dir.Path() / "out.txt", "mine", &error, LinkAtTarget::Replace))
        << error;
    EXPECT_FALSE(fs::is_symlink(dir.Path() / "out.txt"));
    EXPECT_EQ(ReadAll(dir.Path() / "out.txt"), "mine");
    EXPECT_EQ(ReadAll(victim), "keep");
    struct stat st;
    ASSERT_EQ(::stat((dir.Path() / "out.txt").c_str(), &st), 0);
    // On Linux a symbolic link itself reports mode 0777; taking that over would make the new file
    // writable by everyone.
    EXPECT_NE(st.st_mode & 0777, 0777u) << "a link's permissions are not a file's";
}

// Opening a FIFO for writing can block until a reader appears, and a rename over it would replace
// the node with a plain file. The kind is also found through a link, as to-fifo shows.
TEST(AtomicFile, NodesThatAreNoFilesAreRefusedBeforeAnythingIsMade) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo((dir.Path() / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir.Path() / "sub");
    fs::create_symlink("fifo", dir.Path() / "to-fifo");
    const struct {
        const char* name;
        const char* kind;
    } cases[] = {{"fifo", "a FIFO"}, {"sub", "a directory"}, {"to-fifo", "a FIFO"}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(dir.Path() / c.name, "x", &error)) << c.name;
        EXPECT_EQ(error, std::string(kNotRegularError) + ": " + c.kind);
        EXPECT_STREQ(NotRegularKind(dir.Path() / c.name), c.kind);
    }
    // Asked to replace a link, the link is what counts.
    EXPECT_EQ(NotRegularKind(dir.Path() / "to-fifo", LinkAtTarget::Replace), nullptr);
    // A null result means nothing stands in the way of a save, which includes a path where nothing
    // exists yet.
    EXPECT_EQ(NotRegularKind(dir.Path() / "none"), nullptr);
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"fifo", "sub", "to-fifo"}));
    EXPECT_TRUE(fs::is_fifo(dir.Path() / "fifo"));
}

// Finish and Commit are separate steps so that several files can be written completely before the
// first target changes.
TEST(AtomicFile, AFinishedFileReplacesNothingUntilCommitted) {
    ScratchDir dir;
    const fs::path a = dir.Write("a", "old a"), b = dir.Write("b", "old b");
    {
        AtomicFile fa, fb;
        std::string error;
        ASSERT_TRUE(fa.Open(a, &error) && fa.Write("new a") && fa.Finish(&error)) << error;
        ASSERT_TRUE(fb.Open(b, &error) && fb.Write("new b") && fb.Finish(&error)) << error;
        EXPECT_EQ(ReadAll(a), "old a");
        EXPECT_EQ(ReadAll(b), "old b");
        ASSERT_TRUE(fa.Commit(&error)) << error;
        EXPECT_EQ(ReadAll(a), "new a");
        // fb is abandoned.
    }
    // Finishing does not bind: destroying the object without a commit still discards the new bytes
    // and the temporary file.
    EXPECT_EQ(ReadAll(b), "old b");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a", "b"}));
}

} // namespace
