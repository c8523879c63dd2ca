// Where tavo-batch finds its libraries when no --start-dir is given: as the
// installed tavo does, but reading the installed files where they are
// rather than copying them.

#include "shell/StartDirectory.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace tavo
