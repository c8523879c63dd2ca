// The start directory of a program installed from a package: the current
// directory when it holds TAVO.LIB, otherwise the user's own, filled once
// from the shipped files.

#include "shell/StartDirectory.h"

#include "support/ScratchDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace tavo {
namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Dirs {
    tavo_test::ScratchDir root;
    fs::path current = root / "cwd";
    fs::path shipped = root / "share" / "tavoscope";
    fs::path user = root / "data" / "tavoscope";
    Dirs() {
        fs::create_directories(current);
        fs::create_directories(shipped);
        root.Write("share/tavoscope/TAVO.LIB", "shipped tavo");
        root.Write("share/tavoscope/USER.LIB", "shipped user");
        root.Write("share/tavoscope/TAVO.html", "guide");
        fs::permissions(shipped / "TAVO.LIB", fs::perms::owner_read | fs::perms::group_read);
    }
};

TEST(StartDirectory, CurrentDirectoryWithTheLibraryIsKept) {
    Dirs d;
    d.root.Write("cwd/TAVO.LIB", "mine");
    const StartDirectoryChoice c = ChooseStartDirectory(d.current, d.shipped, d.user);
    EXPECT_EQ(c.dir, d.current);
    EXPECT_FALSE(c.perUser);
    EXPECT_FALSE(fs::exists(d.user));
}

TEST(StartDirectory, FirstStartCopiesTheShippedFilesOnce) {
    Dirs d;
    StartDirectoryChoice c = ChooseStartDirectory(d.current, d.shipped, d.user);
    EXPECT_EQ(c.dir, d.user);
    EXPECT_TRUE(c.perUser);
    EXPECT_EQ(ReadAll(d.user / "TAVO.LIB"), "shipped tavo");
    EXPECT_EQ(ReadAll(d.user / "USER.LIB"), "shipped user");
    EXPECT_EQ(ReadAll(d.user / "TAVO.html"), "guide");
    // The user's copy is the user's to edit.
    EXPECT_NE(fs::status(d.user / "TAVO.LIB").permissions() & fs::perms::owner_write,
              fs::perms::none);

    // Later starts keep what the user changed; a removed file comes back.
    std::ofstream(d.user / "USER.LIB") << "edited";
    fs::remove(d.user / "TAVO.html");
    c = ChooseStartDirectory(d.current, d.shipped, d.user);
    EXPECT_EQ(c.dir, d.user);
    EXPECT_EQ(ReadAll(d.user / "USER.LIB"), "edited");
    EXPECT_EQ(ReadAll(d.user / "TAVO.html"), "guide");
}

TEST(StartDirectory, NothingShippedOrNoUserDirectoryKeepsTheCurrent) {
    Dirs d;
    EXPECT_EQ(ChooseStartDirectory(d.current, d.root / "none", d.user).dir, d.current);
    EXPECT_FALSE(fs::exists(d.user));
    EXPECT_EQ(ChooseStartDirectory(d.current, d.shipped, {}).dir, d.current);
    // A user directory that cannot be made: the current one, as before.
    d.root.Write("blocked", "a file");
    EXPECT_EQ(ChooseStartDirectory(d.current, d.shipped, d.root / "blocked" / "t").dir, d.current);
}

} // namespace
} // namespace tavo
