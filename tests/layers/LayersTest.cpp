// Every #include of the tree goes in a direction tools/layers.txt allows:
// the core's parts only downwards, no Qt header below the programs.

#include "support/ScratchDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Relative to the root given to CheckTree. It is also the name printed in the messages, so they
// read "tools/layers.txt:3: ..." even when ReadRules was handed a file from another place.
constexpr const char* kRulesFile = "tools/layers.txt";
// A target without a folder or an entry of its own: ReadRules accepts it on the right of a colon
// though no part has that name, and CheckTree uses it for an include in angle brackets whose name
// starts with Q.
constexpr const char* kQtPart = "qt";

// One line of the rules file. The line "engine core/engine : support" gives the name engine, the
// folder core/engine and the one allowed part support. A part's own files need no mention, as
// CheckTree lets includes within a part pass.
struct Part {
    std::string name;
    std::vector<std::string> folders; // relative to the root, '/' separated
    std::set<std::string> mayInclude;
    // Set by a "*" after the colon. CheckTree then does not open the part's files, but its folders
    // still count when PartOf looks for the owner of a file.
    bool any = false;
};

// Problems are collected here instead of thrown, so one run shows them together. A line that fails
// to parse adds no part, which is why the tests look at errors before they rely on parts.
struct Rules {
    std::vector<Part> parts;
    std::vector<std::string> errors; // lines of the rules file that do not parse
};

// Reads line by line and checks the names on the right of the colons only when the whole file is
// in, so a part may name one defined further down. Errors of single lines therefore come before
// those about unknown names, whatever their order in the file.
Rules ReadRules(const fs::path& file) {
    Rules rules;
    std::ifstream in(file);
    if (!in) {
        rules.errors.push_back(file.string() + ": cannot be read");
        return rules;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Without a '#' find gives npos, and substr then keeps the whole line.
        line = line.substr(0, line.find('#'));
        // The '\r' is in the set so that an empty line of a file with CR LF line ends is skipped
        // too.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::size_t colon = line.find(':');
        // With no colon this takes the whole line. The test below refuses such a line before colon
        // + 1 is used.
        std::istringstream head(line.substr(0, colon));
        Part part;
        head >> part.name;
        for (std::string folder; head >> folder;)
            part.folders.push_back(folder);
        // Only the left side must be filled. Nothing after the colon is valid and means that the
        // part may include no other part.
        if (colon == std::string::npos || part.folders.empty()) {
            rules.errors.push_back(std::string(kRulesFile) + ":" + std::to_string(number) +
                                   ": want \"part folder... : parts...\"");
            continue;
        }
        std::istringstream tail(line.substr(colon + 1));
        for (std::string name; tail >> name;) {
            if (name == "*")
                part.any = true;
            else
                part.mayInclude.insert(name);
        }
        rules.parts.push_back(std::move(part));
    }
    // A part may only name parts that exist, or a typo would allow nothing.
    for (const Part& part : rules.parts)
        for (const std::string& name : part.mayInclude)
            if (name != kQtPart && std::none_of(rules.parts.begin(), rules.parts.end(),
                                                [&](const Part& p) { return p.name == name; }))
                rules.errors.push_back(std::string(kRulesFile) + ": " + part.name +
                                       " names no part " + name);
    return rules;
}

// The part a file belongs to: the longest folder that holds it.
const Part* PartOf(const Rules& rules, const std::string& relative) {
    const Part* best = nullptr;
    std::size_t bestLength = 0;
    for (const Part& part : rules.parts)
        for (const std::string& folder : part.folders) {
            // The added '/' keeps core/engine from claiming core/engine2/X.h. The equality is for
            // an entry that names a single file instead of a folder.
            const bool holds = relative == folder || relative.starts_with(folder + "/");
            // With the folders core and core/engine, core/engine/Run.h goes to the second, since
            // 11 characters beat 4. On equal lengths the part listed first stays.
            if (holds && folder.size() > bestLength) {
                best = &part;
                bestLength = folder.size();
            }
        }
    return best;
}

// Applied to files found by walking a folder. A file that the rules name directly is checked
// whatever its extension.
bool IsCpp(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".cc" || ext == ".inc";
}

// Works on the text of the paths alone, without the disk, and gives '/' separators so that the
// result can be compared with the folders in the rules.
std::string Relative(const fs::path& path, const fs::path& root) {
    return path.lexically_relative(root).generic_string();
}

// Where an include in quotes is found, as the build's include paths find it.
fs::path Resolve(const fs::path& root, const fs::path& from, const std::string& name) {
    // The order matters, as the first base that holds the file wins: the including file's own
    // folder, the two setup folders for files under setup/, then core, the root and tests.
    std::vector<fs::path> bases = {from.parent_path()};
    if (Relative(from, root).starts_with("setup/")) {
        bases.push_back(root / "setup/core");
        bases.push_back(root / "setup");
    }
    for (const char* base : {"core", "", "tests"})
        bases.push_back(root / base);
    for (const fs::path& base : bases) {
        std::error_code ec;
        // Normalized so that "../engine/Run.h" from core/indicators becomes core/engine/Run.h.
        // PartOf compares text and would otherwise find the file under core/indicators.
        const fs::path candidate = (base / name).lexically_normal();
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

// "file:line: part may not include other (name)" for each wrong include.
std::vector<std::string> CheckTree(const fs::path& root, const Rules& rules) {
    // Collects the files of the parts first, then reports files under core without a part, then
    // reads the collected files and judges each include.
    std::vector<std::string> faults;
    std::vector<fs::path> files;
    for (const Part& part : rules.parts)
        for (const std::string& folder : part.folders) {
            const fs::path at = root / folder;
            std::error_code ec;
            if (fs::is_regular_file(at, ec)) {
                files.push_back(at);
                continue;
            }
            // A folder from the rules that is absent is passed over, so the rules may name more
            // than a small test tree holds.
            if (!fs::is_directory(at, ec)) continue;
            for (const auto& entry : fs::recursive_directory_iterator(at))
                if (entry.is_regular_file() && IsCpp(entry.path())) files.push_back(entry.path());
        }
    std::error_code ec;
    // Under core a file without a part is itself an error, or a new folder there would escape the
    // rules unnoticed. Elsewhere such files are left alone.
    if (fs::is_directory(root / "core", ec))
        for (const auto& entry : fs::recursive_directory_iterator(root / "core"))
            if (entry.is_regular_file() && IsCpp(entry.path()) &&
                !PartOf(rules, Relative(entry.path(), root)))
                faults.push_back(Relative(entry.path(), root) + ": in no part of " + kRulesFile);
    // Folders of the rules may overlap, which lists a file twice and would report its includes
    // twice. unique drops only neighbours, so the sort must come first.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());

    // Group 1 is the opening sign, which tells the two kinds of include apart, and group 2 the
    // name. The anchor at the line start leaves out an include behind "//".
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    for (const fs::path& file : files) {
        const std::string relative = Relative(file, root);
        const Part* part = PartOf(rules, relative);
        if (!part || part->any) continue;
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, kInclude)) continue;
            const std::string name = m[2];
            std::string target;
            if (m[1] == "<") {
                if (!name.starts_with("Q")) continue; // the system's and other libraries' headers
                target = kQtPart;
            } else {
                const fs::path found = Resolve(root, file, name);
                if (found.empty()) continue; // made by the build (moc, resources)
                const Part* to = PartOf(rules, Relative(found, root));
                // A header that no part owns is not judged, and one of the same part may be
                // included without a rule.
                if (!to || to == part) continue;
                target = to->name;
            }
            if (!part->mayInclude.contains(target))
                faults.push_back(relative + ":" + std::to_string(number) + ": " + part->name +
                                 " may not include " + target + " (" + name + ")");
        }
    }
    return faults;
}

// Puts one entry on each line for the failure messages.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(Layers, EveryIncludeGoesAnAllowedWay) {
    const fs::path root = TAVO_SOURCE_DIR;
    const Rules rules = ReadRules(root / kRulesFile);
    ASSERT_TRUE(rules.errors.empty()) << Joined(rules.errors);
    // Without parts CheckTree would open no file and judge no include.
    ASSERT_FALSE(rules.parts.empty());
    const std::vector<std::string> faults = CheckTree(root, rules);
    EXPECT_TRUE(faults.empty()) << Joined(faults);
}

// The check itself: a copy of the rules over a small tree with one include
// upwards, one sideways into Qt, one in a folder no rule names, and
// includes that are allowed.
TEST(Layers, NamesFileLineAndDirectionOfAWrongInclude) {
    const fs::path root = TAVO_SOURCE_DIR;
    tavo_test::ScratchDir dir;
    for (const char* folder :
         {"tools", "core/support", "core/engine", "core/indicators", "core/extra", "app"})
        fs::create_directories(dir.Path() / folder);
    // The real rules are used, so the expected lines below also depend on what they say about
    // support, engine, indicators and app.
    fs::copy_file(root / kRulesFile, dir.Path() / kRulesFile);
    dir.Write("core/support/Text.h", "#pragma once\n");
    dir.Write("core/engine/Run.h", "#pragma once\n#include \"support/Text.h\"\n");
    // The include of engine is the fourth line, hence ":4:" in the expected text. <vector> must
    // pass without a word.
    dir.Write("core/indicators/Sma.h", "#pragma once\n"
                                       "#include \"support/Text.h\"\n"
                                       "#include <vector>\n"
                                       "#include \"engine/Run.h\"\n");
    dir.Write("core/support/Text.cpp", "#include \"Text.h\"\n"
                                       "#include <QString>\n");
    dir.Write("core/extra/Loose.h", "#pragma once\n");
    // Both includes are allowed for app, so the expected list has no line for this file.
    dir.Write("app/Window.cpp", "#include <QWidget>\n#include \"engine/Run.h\"\n");

    const Rules rules = ReadRules(dir.Path() / kRulesFile);
    ASSERT_TRUE(rules.errors.empty()) << Joined(rules.errors);
    std::vector<std::string> faults = CheckTree(dir.Path(), rules);
    std::sort(faults.begin(), faults.end());
    const std::vector<std::string> expected = {
        "core/extra/Loose.h: in no part of tools/layers.txt",
        "core/indicators/Sma.h:4: indicators may not include engine (engine/Run.h)",
        "core/support/Text.cpp:2: support may not include qt (QString)",
    };
    EXPECT_EQ(faults, expected) << Joined(faults);
}

TEST(Layers, RulesNamingAnUnknownPartAreRefused) {
    tavo_test::ScratchDir dir;
    // The first line is valid with an empty right side, the second names a part that does not
    // exist, and the third has no colon.
    const fs::path file = dir.Write("layers.txt", "support core/support :\n"
                                                  "engine core/engine : suport\n"
                                                  "broken\n");
    const Rules rules = ReadRules(file);
    ASSERT_EQ(rules.errors.size(), 2u) << Joined(rules.errors);
    EXPECT_NE(rules.errors[0].find(":3:"), std::string::npos) << rules.errors[0];
    EXPECT_NE(rules.errors[1].find("engine names no part suport"), std::string::npos)
        << rules.errors[1];
}

} // namespace
