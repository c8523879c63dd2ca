// Where tavo-batch finds its libraries when no --start-dir is given: as the
// installed tavo does, but reading the installed files where they are
// rather than copying them.

#include "shell/StartDirectory.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tavo {
namespace {

TEST(LibraryDirectory, CurrentThenTheUsersThenTheShipped) {
    struct Case {
        bool inCurrent, inUser, inShipped;
        const char* expected;
    } cases[] = {
        {true, true, true, "cwd"},
        {false, true, true, "user"},
        {false, false, true, "shipped"},
        // Not installed (a build tree): the current directory, whatever
        // the user's folder holds.
        {false, true, false, "cwd"},
        {false, false, false, "cwd"},
    };
    for (const Case& c : cases) {
        tavo_test::ScratchDir root;
        const fs::path cwd = root / "cwd", user = root / "user", shipped = root / "shipped";
        for (const fs::path& p : {cwd, user, shipped})
            fs::create_directories(p);
        if (c.inCurrent) root.Write("cwd/TAVO.LIB", "x");
        if (c.inUser) root.Write("user/TAVO.LIB", "x");
        if (c.inShipped) root.Write("shipped/TAVO.LIB", "x");
        EXPECT_EQ(FindLibraryDirectory(cwd, shipped, user), root / c.expected)
            << c.inCurrent << c.inUser << c.inShipped;
        // Nothing is copied or made.
        EXPECT_EQ(fs::exists(user / "TAVO.LIB"), c.inUser);
        EXPECT_EQ(fs::exists(cwd / "TAVO.LIB"), c.inCurrent);
    }
    // No user folder known (neither XDG_DATA_HOME nor HOME).
    tavo_test::ScratchDir root;
    fs::create_directories(root / "cwd");
    fs::create_directories(root / "shipped");
    root.Write("shipped/TAVO.LIB", "x");
    EXPECT_EQ(FindLibraryDirectory(root / "cwd", root / "shipped", {}), root / "shipped");
}

TEST(SampleData, OfferedOnTheFirstStartAndCopiedBesideTheLibraries) {
    tavo_test::ScratchDir root;
    const fs::path shipped = root / "share", user = root / "user", cwd = root / "cwd";
    for (const fs::path& p : {shipped / "samples" / "MS", shipped / "samples" / "ASCII", cwd})
        fs::create_directories(p);
    root.Write("share/TAVO.LIB", "lib");
    root.Write("share/samples/MS/MASTER", "master");
    root.Write("share/samples/ASCII/SAMPLE.TXT", "table");
    fs::permissions(shipped / "samples" / "MS" / "MASTER", fs::perms::owner_read);
    ASSERT_TRUE(HasSampleData(shipped));
    EXPECT_FALSE(HasSampleData(cwd));

    // The first start fills the user's directory; the next does not.
    EXPECT_TRUE(ChooseStartDirectory(cwd, shipped, user).filled);
    EXPECT_FALSE(ChooseStartDirectory(cwd, shipped, user).filled);

    // A folder the user already has is kept as it is.
    fs::create_directories(user / "ASCII");
    root.Write("user/ASCII/MINE.TXT", "mine");
    ASSERT_TRUE(CopySampleData(shipped, user));
    EXPECT_TRUE(fs::is_regular_file(user / "MS" / "MASTER"));
    EXPECT_FALSE(fs::exists(user / "ASCII" / "SAMPLE.TXT"));
    EXPECT_TRUE(fs::exists(user / "ASCII" / "MINE.TXT"));
    // The copy is the user's to change, whatever the shipped file's mode.
    EXPECT_NE(fs::status(user / "MS" / "MASTER").permissions() & fs::perms::owner_write,
              fs::perms::none);
    // No temporary folder is left.
    for (const auto& e : fs::directory_iterator(user))
        EXPECT_EQ(e.path().filename().string().find(".new-"), std::string::npos) << e.path();

    // A start directory that cannot be written: false, nothing half there.
    const fs::path blocked = root / "blocked";
    fs::create_directories(blocked);
    fs::permissions(blocked, fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(blocked.c_str(), W_OK) != 0) {
        EXPECT_FALSE(CopySampleData(shipped, blocked));
        EXPECT_FALSE(fs::exists(blocked / "MS"));
    }
}

} // namespace
} // namespace tavo
